/*
 * Builds the name from the zone, with 255 standing for all zones.
 */
#include "commands/CJyCmdA1.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmdA1, CJyCommand, 1)

// 0xA1
void CJyCmdA1::UpdateName()
{
    m_strName = m_nZone == kAllZones ? std::string("All Zones Off") : Format("Zone %d Off", m_nZone + 1);
}
