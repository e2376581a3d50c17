/*
 * Does the look-ups, hit test and drawing for keypads with a fixed layout, over the first count
 * entries of a layout table and the values beside it. Most methods turn a key code into an entry
 * index with FindIndex and answer -1, a zero point or nothing drawn when it is missing. The three
 * single-key methods build a temporary button from the entry and let it draw itself.
 */
#include "model/CFixedLayoutKeypad.h"

#include "model/CJyButton.h"
#include "model/Galleries.h"
#include "model/KeyDrawing.h"

namespace {

// The key as a button: the entry's face and place, its value as the icon.
bool MakeKey(const FixedLayoutKeys& keys, int keyCode, CJyButton& key)
{
    const int i = keys.FindIndex(keyCode);
    if (i < 0) return false;
    MakeLayoutKey(key, keys.layout[i], keys.values[i]);
    return true;
}

} // namespace

int FixedLayoutKeys::KeyCodeAt(int index) const
{
    if (index < 0 || index >= count) return -1;
    return layout[index].keyCode;
}

int FixedLayoutKeys::FindIndex(int keyCode) const
{
    // Entries past the count are not searched, so a key that is in the table but not in use counts
    // as missing.
    for (int i = 0; i < count; ++i)
        if (layout[i].keyCode == keyCode) return i;
    return -1;
}

int FixedLayoutKeys::KeyImageId(int keyCode) const
{
    const int i = FindIndex(keyCode);
    return i < 0 ? -1 : layout[i].faceImageId;
}

POINT FixedLayoutKeys::KeyPosition(int keyCode) const
{
    const int i = FindIndex(keyCode);
    if (i < 0) return {};
    return {layout[i].x, layout[i].y};
}

int FixedLayoutKeys::KeyValue(int keyCode) const
{
    const int i = FindIndex(keyCode);
    // A key can hold -1 as its value too, so -1 here does not prove that the key is missing.
    return i < 0 ? -1 : values[i];
}

int FixedLayoutKeys::HitTest(int x, int y) const
{
    // The chosen face wins where faces overlap. An index outside the keys in use skips this test
    // and leaves the point to the common one.
    if (testedFirst >= 0 && testedFirst < count) {
        const KeyLayoutEntry& e = layout[testedFirst];
        if (GetGalleryImageRect(g_keypadGallery, e.faceImageId, e.x, e.y).Contains(x, y)) return e.keyCode;
    }
    return HitTestLayout(layout, count, x, y);
}

void FixedLayoutKeys::Draw(CPainter& g, int32_t backgroundId) const
{
    DrawLayoutPicture(g, backgroundId, layout, values, count);
}

void FixedLayoutKeys::DrawKeyNumbers(CPainter& g, int32_t backgroundId) const
{
    DrawLayoutKeyNumbers(g, backgroundId, layout, count);
}

void FixedLayoutKeys::DrawKey(int keyCode, const CButtonGallery& gallery, CPainter& g,
                              const CImageAttributes* attributes) const
{
    CJyButton key;
    // The offset is 0, 0, so the button's own place from the layout decides where it appears.
    if (MakeKey(*this, keyCode, key)) key.Draw(gallery, g, 0, 0, attributes);
}

void FixedLayoutKeys::DrawKeyAt(int keyCode, const CButtonGallery& gallery, CPainter& g, int x, int y,
                                const CImageAttributes* attributes) const
{
    CJyButton key;
    if (!MakeKey(*this, keyCode, key)) return;
    // The button carries its layout place; clearing it makes x and y alone decide the position.
    key.m_nX = key.m_nY = 0;
    key.Draw(gallery, g, x, y, attributes);
}

void FixedLayoutKeys::DrawKeyInRect(int keyCode, const CButtonGallery& gallery, CPainter& g, float x, float y,
                                    float width, float height, const CImageAttributes* attributes) const
{
    CJyButton key;
    if (MakeKey(*this, keyCode, key)) key.DrawInRect(gallery, g, x, y, width, height, attributes);
}
