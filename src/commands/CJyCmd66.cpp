/*
 * Carries a parameter byte and data of free length through the archive and the byte string; both
 * archive versions fill the same two members.
 */
#include "commands/CJyCmd66.h"

IMPLEMENT_SERIAL(CJyCmd66, CJyCommand, 1)

// 'f': version 1 of the archive part kept the parameter as the data's first byte.
void CJyCmd66::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    if (ar.IsStoring()) {
        ar << uint8_t(2) << m_nParam;
        ar.WriteByteArray(m_data);
        return;
    }
    const uint8_t version = ar.ReadByte();
    if (version == 1) {
        const std::span<const uint8_t> b = ar.TakeByteArray();
        // An array 05 10 20 becomes parameter 05 and data 10 20. An empty one has no first byte to
        // take, hence the two checks.
        m_nParam = b.empty() ? 0 : b.front();
        m_data.assign(b.empty() ? b : b.subspan(1));
    } else if (version == 2) {
        ar >> m_nParam;
        m_data.assign(ar.TakeByteArray());
    } else {
        ar.ThrowFormat("expansion packet version");
    }
}

bool CJyCmd66::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nParam};
    out.insert(out.end(), m_data.begin(), m_data.end());
    return true;
}

bool CJyCmd66::Decode(const Bytes& in)
{
    // Two bytes are enough: a packet without data leaves m_data empty.
    if (!HasLayout(in, 2, false)) return false;
    m_nParam = in[1];
    m_data.assign(in.begin() + 2, in.end());
    return true;
}
