#include "commands/CJyCmd42.h"

#include "commands/CommandDialogs.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"

#include <string>
#include <vector>

IMPLEMENT_SERIAL(CJyCmd42, CJyCommand, 1)

CJyCmd42::CJyCmd42()
{
    m_nOpcode = 0x42;
    SetDelay(0);
}

CJyCmd42::CJyCmd42(uint8_t delay)
{
    m_nOpcode = 0x42;
    SetDelay(delay);
}

namespace {
// "Delay 2.5 seconds" for every delay, made once: every command read from a
// file is made with a name first, and a large project's undo reads tens of
// thousands of them.
const std::string& DelayName(uint8_t delay)
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int d = 0; d < 256; ++d)
            n.push_back("Delay " + std::to_string(d / 10) + "." + std::to_string(d % 10) +
                        (d != 10 ? " seconds" : " second"));
        return n;
    }();
    return names[delay];
}
} // namespace

void CJyCmd42::SetDelay(uint8_t delay)
{
    m_nDelay = delay;
    m_strName = DelayName(delay);
}

int CJyCmd42::Test(CJyProtocol& protocol) { return TestWithReply(protocol, (m_nDelay + 10u) * 100u); }

bool CJyCmd42::Edit(bool show)
{
    if (!show) return true;
    CJyCmd42 before;
    before.CopyFrom(*this);
    CJyCmd42 working;
    if (!working.CopyFrom(*this)) return false;   // no dialog on a copy that failed
    if (!CommandDialogs::Get().RunDelayDialog(working)) return false;
    SetDelay(working.GetDelay());
    WriteProfileInt("Settings", "Last Delay", m_nDelay);
    return !IsEqual(before, false);
}
