/*
 * Stores, loads and copies the ten-key picture; the keypad address takes no part in any of them.
 */
#include "model/CVEXA3.h"

IMPLEMENT_DYNCREATE(CVEXA3, CObject)

CVEXA3::CVEXA3()
{
    for (int32_t& v : m_values) v = -1;
}

void CVEXA3::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_strName << m_nKeyCount;
        // All ten values are written whatever m_nKeyCount says, so the load loop can read a fixed
        // number.
        for (int32_t v : m_values) ar << v;
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("VEXA 3.1 version");
    ar >> m_strName >> m_nKeyCount;
    for (int32_t& v : m_values) ar >> v;
    // The layout has ten keys; a larger stored count must not reach past it.
    if (m_nKeyCount > kMaxKeys) m_nKeyCount = kMaxKeys;
}

void CVEXA3::CopyTo(CVEXA3& destination) const
{
    for (int i = 0; i < kMaxKeys; ++i) destination.m_values[i] = m_values[i];
    destination.m_nKeyCount = m_nKeyCount;
    destination.m_strName = m_strName;
}
