#include "commands/CJyCmd42.h"

#include "commands/CommandDialogs.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"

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

void CJyCmd42::SetDelay(uint8_t delay)
{
    m_nDelay = delay;
    m_strName = Format("Delay %.1f second", delay * 0.1);
    if (delay != 10) m_strName += "s";
}

void CJyCmd42::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_nDelay});
}

bool CJyCmd42::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nDelay};
    return true;
}

bool CJyCmd42::Decode(const Bytes& in)
{
    if (!HasLayout(in, 2, true)) return false;
    m_nDelay = in[1];
    return true;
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
