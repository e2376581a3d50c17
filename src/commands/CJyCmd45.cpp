/*
 * Keeps bit 7 of m_p4 in step with the minimum output time whenever the command is encoded or
 * decoded, and lets a dialog change that time.
 */
#include "commands/CJyCmd45.h"

#include "commands/CommandDialogs.h"

IMPLEMENT_SERIAL(CJyCmd45, CJyCommand, 1)

CJyCmd45::CJyCmd45() { m_nOpcode = 0x45; }

void CJyCmd45::ApplyNoMinimumBit()
{
    // With time 0 a p4 of 0x05 becomes 0x85; with another time 0x85 goes back to 0x05.
    if (m_nMinOutputTime == 0) m_p4 |= 0x80;
    else m_p4 &= 0x7F;
}

bool CJyCmd45::Encode(Bytes& out)
{
    ApplyNoMinimumBit();
    return CByteFieldCmd::Encode(out);
}

bool CJyCmd45::Decode(const Bytes& in)
{
    if (!CByteFieldCmd::Decode(in)) return false;
    ApplyNoMinimumBit();
    return true;
}

// The output time plus two seconds: 5 waits (5 + 20) * 100 = 2500 ms.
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
