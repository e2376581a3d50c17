#include "model/CVEXA3.h"

#include "model/CJyButton.h"
#include "model/Galleries.h"
#include "model/KeyDrawing.h"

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

int CVEXA3::HitTest(int x, int y) const
{
    // Key 0x4A's face overlaps its neighbours: it is tested first.
    if (m_nKeyCount > 2) {
        const KeyLayoutEntry& e = g_vexa3Layout[2];
        if (GetGalleryImageRect(g_keypadGallery, e.faceImageId, e.x, e.y).Contains(x, y)) return e.keyCode;
    }
    return HitTestLayout(g_vexa3Layout, m_nKeyCount, x, y);
}

void CVEXA3::Draw(CPainter& g) const { DrawLayoutPicture(g, GetBackgroundImageId(), g_vexa3Layout, m_values, m_nKeyCount); }

void CVEXA3::DrawKeyNumbers(CPainter& g) const
{
    DrawLayoutKeyNumbers(g, GetBackgroundImageId(), g_vexa3Layout, m_nKeyCount);
}

void CVEXA3::DrawKey(int keyCode, const CButtonGallery& gallery, CPainter& g,
                    const CImageAttributes* attributes) const
{
    int i = FindKeyIndex(keyCode);
    if (i < 0) return;
    CJyButton key;
    MakeLayoutKey(key, g_vexa3Layout[i], m_values[i]);
    key.Draw(gallery, g, 0, 0, attributes);
}

void CVEXA3::DrawKeyAt(int keyCode, const CButtonGallery& gallery, CPainter& g, int x, int y,
                      const CImageAttributes* attributes) const
{
    int i = FindKeyIndex(keyCode);
    if (i < 0) return;
    CJyButton key;
    MakeLayoutKey(key, g_vexa3Layout[i], m_values[i]);
    key.m_nX = key.m_nY = 0;
    key.Draw(gallery, g, x, y, attributes);
}

void CVEXA3::DrawKeyInRect(int keyCode, const CButtonGallery& gallery, CPainter& g, float x, float y, float width,
                          float height, const CImageAttributes* attributes) const
{
    int i = FindKeyIndex(keyCode);
    if (i < 0) return;
    CJyButton key;
    MakeLayoutKey(key, g_vexa3Layout[i], m_values[i]);
    key.DrawInRect(gallery, g, x, y, width, height, attributes);
}
