/*
 * Maps the sub-address and four parameters to seven bytes and back. The target address is not
 * among them, so a copy gets it from CopyLabelsFrom.
 */
#include "commands/CJyCmd90.h"

IMPLEMENT_SERIAL(CJyCmd90, CJyCommand, 1)

// 0x90: byte 3 is always 0 and is not read back.
void CJyCmd90::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_p1, &m_p2, &m_p3, &m_p4});
}

bool CJyCmd90::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nSubAddress, m_p1, 0, m_p2, m_p3, m_p4};
    return true;
}

bool CJyCmd90::Decode(const Bytes& in)
{
    // Longer strings pass too; what follows the seventh byte is ignored.
    if (!HasLayout(in, 7, false)) return false;
    m_nSubAddress = in[1];
    m_p1 = in[2];
    m_p2 = in[4];
    m_p3 = in[5];
    m_p4 = in[6];
    return true;
}
