#include "model/CVEXA3.h"

IMPLEMENT_DYNCREATE(CVEXA3, CObject)

CVEXA3::CVEXA3()
{
    for (int32_t& v : m_values) v = -1;
}

int CVEXA3::GetKeyCodeAt(int index) const
{
    if (index < 0 || index >= m_nKeyCount) return -1;
    return g_vexa3Layout[index].keyCode;
}

int CVEXA3::FindKeyIndex(int keyCode) const
{
    for (int i = 0; i < m_nKeyCount; ++i)
        if (g_vexa3Layout[i].keyCode == keyCode) return i;
    return -1;
}

int CVEXA3::GetKeyImageId(int keyCode) const
{
    int i = FindKeyIndex(keyCode);
    return i < 0 ? -1 : g_vexa3Layout[i].faceImageId;
}

POINT CVEXA3::GetKeyPosition(int keyCode) const
{
    int i = FindKeyIndex(keyCode);
    if (i < 0) return {};
    return {g_vexa3Layout[i].x, g_vexa3Layout[i].y};
}

int CVEXA3::GetKeyValue(int keyCode) const
{
    int i = FindKeyIndex(keyCode);
    return i < 0 ? -1 : m_values[i];
}

bool CVEXA3::SetKeyValue(int keyCode, int value)
{
    int i = FindKeyIndex(keyCode);
    if (i < 0) return false;
    m_values[i] = value;
    return true;
}

void CVEXA3::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_strName << m_nKeyCount;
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
