/*
 * Packs a mute scope and a mute action into the mode byte and builds the name from the same two
 * numbers. A test just waits 200 ms and reports success.
 */
#include "commands/CJyCmd51.h"

#include "platform/services/Services.h"
#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd51, CJyCommand, 1)

// 'Q'
int CJyCmd51::Test(CJyProtocol&)
{
    // The relay acts only inside a running macro; there is nothing to send.
    Sleep(200);
    return 1;
}

void CJyCmd51::SetMute(int scope, int action)
{
    static const char* const kScopes[] = {"Keypad", "Zone", "Global"};
    static const char* const kActions[] = {"Off", "On", "Toggle"};
    static const char* const kSuffixes[] = {" (De-Energized)", " (Energized)", ""};
    const bool scopeOk = scope >= 0 && scope <= 2;
    // Scope 1 with action 2 gives 0x09. A bad scope leaves 255; a bad action sets neither bit, the
    // same byte as Off.
    m_nMode = kNotSet;
    if (scopeOk) {
        m_nMode = static_cast<uint8_t>(scope);
        if (action == 1) m_nMode |= 0x04;
        else if (action == 2) m_nMode |= 0x08;
    }
    const bool actionOk = action >= 0 && action <= 2;
    m_strName = Format("%s - Mute %s%s", scopeOk ? kScopes[scope] : "", actionOk ? kActions[action] : "",
                       actionOk ? kSuffixes[action] : "");
}
