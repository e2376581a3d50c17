/*
 * Builds the name from the tuner and an action counted from 1: tuner 0 with action 4 gives "Tuner
 * 1 Next Preset". Action 0 or one above 12 adds no text.
 */
#include "commands/CJyCmd63.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd63, CJyCommand, 1)

// 'c'
void CJyCmd63::UpdateName()
{
    static const char* const kActions[] = {"AM",        "FM",        "AM/FM",  "Next Preset",
                                           "Prev Preset", "Seek Up", "Seek Down", "Mono",
                                           "Stereo",    "Mono/Stereo", "Tune Up", "Tune Down"};
    m_strName = Format("Tuner %d ", m_nTuner + 1);
    if (m_nAction >= 1 && m_nAction <= 12) m_strName += kActions[m_nAction - 1];
}
