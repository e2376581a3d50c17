#pragma once
// The ten-key VEXA 3.1 keypad picture of a zone, with its fixed layout. Per
// layout entry it keeps the icon shown on the key (the key's value).
#include "model/KeypadLayouts.h"
#include "platform/gfx/ImageAttributes.h"
#include "platform/gfx/Painter.h"
#include "platform/archive/CArchive.h"

#include <cstdint>
#include <string>

class CButtonGallery;

class CVEXA3 : public CObject {
    DECLARE_DYNCREATE(CVEXA3)
public:
    static constexpr int kMaxKeys = 10;

    CVEXA3();

    void Serialize(CArchive& ar) override;
    // Values, key count and name; not the bus address.
    void CopyTo(CVEXA3& destination) const;

    int GetBackgroundImageId() const { return 0x1000000; }
    int GetKeyCount() const { return m_nKeyCount; }
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }
    // The keypad address the picture stands for; -1 none. Editing state only.
    int GetAddress() const { return m_nAddress; }
    void SetAddress(int address) { m_nAddress = address; }

    int GetKeyCodeAt(int index) const;
    int FindKeyIndex(int keyCode) const;
    bool HasKey(int keyCode) const { return FindKeyIndex(keyCode) >= 0; }
    int GetKeyImageId(int keyCode) const;
    POINT GetKeyPosition(int keyCode) const;
    int GetKeyValue(int keyCode) const;
    bool SetKeyValue(int keyCode, int value);
    // The key code whose face contains the point (picture pixels); -1.
    int HitTest(int x, int y) const;
    // The keypad picture from the key-image gallery: background, then every
    // key dimmed.
    void Draw(CPainter& g) const;
    // The layout picture of the printed reports: faces numbered key code + 1.
    void DrawKeyNumbers(CPainter& g) const;
    // One key: at its place in the picture; at (x, y); scaled into a rectangle.
    void DrawKey(int keyCode, const CButtonGallery& gallery, CPainter& g,
                 const CImageAttributes* attributes = nullptr) const;
    void DrawKeyAt(int keyCode, const CButtonGallery& gallery, CPainter& g, int x, int y,
                   const CImageAttributes* attributes = nullptr) const;
    void DrawKeyInRect(int keyCode, const CButtonGallery& gallery, CPainter& g, float x, float y, float width,
                       float height, const CImageAttributes* attributes = nullptr) const;

    int GetValueAt(int index) const { return index >= 0 && index < kMaxKeys ? m_values[index] : -1; }

    const KeyLayoutEntry* GetLayout() const { return g_vexa3Layout; }

private:
    int32_t m_values[kMaxKeys];
    uint8_t m_nKeyCount = kMaxKeys;
    std::string m_strName;
    int m_nAddress = -1;
};
