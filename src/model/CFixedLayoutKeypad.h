#pragma once
// What the keypad pictures of a fixed key layout (DLVP, VEXA 3.1) share. The
// keys in use are the layout's first key-count entries; each keeps its value,
// the icon shown on the key. Each keypad keeps its own record fields and
// archive code; this part only reads and sets them.
#include "model/KeypadLayouts.h"
#include "platform/archive/CArchive.h"
#include "platform/gfx/ImageAttributes.h"
#include "platform/gfx/Painter.h"

#include <cstdint>

class CButtonGallery;

// The look-ups, hit test and drawing over the keys in use of one layout.
struct FixedLayoutKeys {
    const KeyLayoutEntry* layout;
    const int32_t* values;
    int count;
    // The entry whose face is tested before the others (a face that overlaps
    // its neighbours); -1 none.
    int testedFirst;

    int KeyCodeAt(int index) const;
    int FindIndex(int keyCode) const;
    int KeyImageId(int keyCode) const;
    POINT KeyPosition(int keyCode) const;
    int KeyValue(int keyCode) const;
    int HitTest(int x, int y) const;
    void Draw(CPainter& g, int32_t backgroundId) const;
    void DrawKeyNumbers(CPainter& g, int32_t backgroundId) const;
    void DrawKey(int keyCode, const CButtonGallery& gallery, CPainter& g, const CImageAttributes* attributes) const;
    void DrawKeyAt(int keyCode, const CButtonGallery& gallery, CPainter& g, int x, int y,
                   const CImageAttributes* attributes) const;
    void DrawKeyInRect(int keyCode, const CButtonGallery& gallery, CPainter& g, float x, float y, float width,
                       float height, const CImageAttributes* attributes) const;
};

// The keypad names its layout (GetLayout), its key count (GetKeyCount), its
// background image (GetBackgroundImageId) and its values (m_values, open to
// this base as a friend); it may name kKeyTestedFirst.
template <class Keypad>
class CFixedLayoutKeypad : public CObject {
public:
    static constexpr int kKeyTestedFirst = -1;

    // Key code of a layout entry; -1 at or past the key count.
    int GetKeyCodeAt(int index) const { return Keys().KeyCodeAt(index); }
    // Layout entry of a key code among the keys in use; -1.
    int FindKeyIndex(int keyCode) const { return Keys().FindIndex(keyCode); }
    bool HasKey(int keyCode) const { return FindKeyIndex(keyCode) >= 0; }
    int GetKeyImageId(int keyCode) const { return Keys().KeyImageId(keyCode); }
    // (0, 0) for a key that is not in the layout.
    POINT GetKeyPosition(int keyCode) const { return Keys().KeyPosition(keyCode); }
    int GetKeyValue(int keyCode) const { return Keys().KeyValue(keyCode); }
    bool SetKeyValue(int keyCode, int value)
    {
        const int i = FindKeyIndex(keyCode);
        if (i < 0) return false;
        static_cast<Keypad&>(*this).m_values[i] = value;
        return true;
    }
    // The key code whose face contains the point (picture pixels); -1.
    int HitTest(int x, int y) const { return Keys().HitTest(x, y); }
    // The keypad picture from the key-image gallery: background, then every
    // key dimmed.
    void Draw(CPainter& g) const { Keys().Draw(g, Self().GetBackgroundImageId()); }
    // The layout picture of the printed reports: faces numbered key code + 1.
    void DrawKeyNumbers(CPainter& g) const { Keys().DrawKeyNumbers(g, Self().GetBackgroundImageId()); }
    // One key: at its place in the picture; at (x, y); scaled into a rectangle.
    void DrawKey(int keyCode, const CButtonGallery& gallery, CPainter& g,
                 const CImageAttributes* attributes = nullptr) const
    {
        Keys().DrawKey(keyCode, gallery, g, attributes);
    }
    void DrawKeyAt(int keyCode, const CButtonGallery& gallery, CPainter& g, int x, int y,
                   const CImageAttributes* attributes = nullptr) const
    {
        Keys().DrawKeyAt(keyCode, gallery, g, x, y, attributes);
    }
    void DrawKeyInRect(int keyCode, const CButtonGallery& gallery, CPainter& g, float x, float y, float width,
                       float height, const CImageAttributes* attributes = nullptr) const
    {
        Keys().DrawKeyInRect(keyCode, gallery, g, x, y, width, height, attributes);
    }

protected:
    CFixedLayoutKeypad() = default;

private:
    const Keypad& Self() const { return static_cast<const Keypad&>(*this); }
    FixedLayoutKeys Keys() const
    {
        return {Self().GetLayout(), Self().m_values, Self().GetKeyCount(), Keypad::kKeyTestedFirst};
    }
};
