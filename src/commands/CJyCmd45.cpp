#include "commands/CJyCmd45.h"

#include "commands/CommandDialogs.h"

IMPLEMENT_SERIAL(CJyCmd45, CJyCommand, 1)

CJyCmd45::CJyCmd45() { m_nOpcode = 0x45; }

void CJyCmd45::ApplyNoMinimumBit()
{
    if (m_nMinOutputTime == 0) m_p4 |= 0x80;
    else m_p4 &= 0x7F;
}

void CJyCmd45::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_nMinOutputTime, &m_p1, &m_p2, &m_p3, &m_p4, &m_p5, &m_p6});
}

bool CJyCmd45::Encode(Bytes& out)
{
    ApplyNoMinimumBit();
    out = {m_nOpcode, m_nMinOutputTime, m_p1, m_p2, m_p3, m_p4, m_p5, m_p6};
    return true;
}

bool CJyCmd45::Decode(const Bytes& in)
{
    if (!HasLayout(in, 8, true)) return false;
    m_nMinOutputTime = in[1];
    m_p1 = in[2];
    m_p2 = in[3];
    m_p3 = in[4];
    m_p4 = in[5];
    m_p5 = in[6];
    m_p6 = in[7];
    ApplyNoMinimumBit();
    return true;
}

int CJyCmd45::Test(CJyProtocol& protocol) { return TestWithReply(protocol, (m_nMinOutputTime + 20u) * 100u); }

bool CJyCmd45::Edit(bool show)
{
    if (!show) return true;
    CJyCmd45 before;
    before.CopyFrom(*this);
    CJyCmd45 working;
    if (!working.CopyFrom(*this)) return false;   // no dialog on a copy that failed
    if (!CommandDialogs::Get().RunMinOutputTimeDialog(working)) return false;
    m_nMinOutputTime = working.m_nMinOutputTime;
    return !IsEqual(before, false);
}
