/*
 * Builds the name from zone and action: zone 0 with action 2 gives "Zone 1 Bass Up", and an action
 * above 5 adds nothing.
 */
#include "commands/CJyCmd58.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd58, CJyCommand, 1)

// 'X'
void CJyCmd58::UpdateName()
{
    static const char* const kActions[] = {"Bass Down", "Treble Down", "Bass Up",
                                           "Treble Up", "Bass Flat",   "Treble Flat"};
    m_strName = Format("Zone %d ", m_nZone + 1);
    if (m_nAction < 6) m_strName += kActions[m_nAction];
}
