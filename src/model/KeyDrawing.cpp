/*
 * Draws keys from gallery images and finds the key under a point. An image id leads to a gallery
 * image, whose hot spot places the icon or number; an id the gallery lacks draws nothing. The
 * layout functions go through a table of key entries and look only in g_keypadGallery, so the hit
 * test measures the same faces that the pictures are made from.
 */
#include "model/KeyDrawing.h"

#include "model/CButtonGallery.h"
#include "model/CJyButton.h"
#include "model/Galleries.h"
#include "platform/text/Text.h"

void DrawButtonImages(const CButtonGallery& gallery, CPainter& g, int32_t faceId, int32_t iconId, int x, int y,
                      const CImageAttributes* attributes)
{
    const CBtnGalleryImage* face = gallery.FindImage(static_cast<uint32_t>(faceId));
    if (!face) return;
    face->Draw(g, x, y, attributes);
    if (iconId == -1) return;
    if (const CBtnGalleryImage* icon = gallery.FindImage(static_cast<uint32_t>(iconId)))
        icon->DrawCentered(g, x + face->m_ptHotSpot.x, y + face->m_ptHotSpot.y, nullptr);
}

void DrawNumberedKeyImage(const CButtonGallery& gallery, CPainter& g, int32_t imageId, int number, int x, int y,
                          const CImageAttributes* attributes)
{
    const CBtnGalleryImage* image = gallery.FindImage(static_cast<uint32_t>(imageId));
    if (!image) return;
    image->Draw(g, x, y, attributes);
    const FontSpec font{"Arial", 11.0f, FontStyleBold};
    std::string text = Format("%d", number + 1);
    SizeF box = g.MeasureString(text, font);
    // Half the box is cut to whole pixels: a width of 15.6 gives 7, so the number starts at a
    // whole coordinate.
    int halfW = static_cast<int>(box.width) / 2;
    int halfH = static_cast<int>(box.height) / 2;
    g.DrawString(text, font, PointF{float(x + image->m_ptHotSpot.x - halfW), float(y + image->m_ptHotSpot.y - halfH)},
                 MakeARGB(255, 0, 0, 0));
}

void DrawCenteredLabel(CPainter& g, const std::string& text, POINT centre, ARGB colour, float size, int style)
{
    const FontSpec font{"Arial", size, style};
    SizeF box = g.MeasureString(text, font);
    // Fractions are kept here: a box 15 wide centred on x 40 starts at 32.5.
    g.DrawString(text, font, PointF{centre.x - box.width / 2, centre.y - box.height / 2}, colour);
}

// A value of -1 becomes the icon id that DrawButtonImages takes as no icon.
void MakeLayoutKey(CJyButton& key, const KeyLayoutEntry& entry, int32_t value)
{
    key.m_nFaceImageId = entry.faceImageId;
    key.m_nIconImageId = value;
    key.m_nKeyNumber = entry.keyCode;
    key.m_nX = entry.x;
    key.m_nY = entry.y;
}

void DrawLayoutPicture(CPainter& g, int32_t backgroundId, const KeyLayoutEntry* layout, const int32_t* values,
                       int count)
{
    CImageAttributes dim;
    SetDimMatrix(dim, 0.8f);
    if (const CBtnGalleryImage* bg = g_keypadGallery.FindImage(static_cast<uint32_t>(backgroundId)))
        bg->Draw(g, 0, 0, nullptr);
    // Both arrays must hold at least count entries; values[i] belongs to layout[i].
    for (int i = 0; i < count; ++i) {
        CJyButton key;
        MakeLayoutKey(key, layout[i], values[i]);
        key.Draw(g_keypadGallery, g, 0, 0, &dim);
    }
}

void DrawLayoutKeyNumbers(CPainter& g, int32_t backgroundId, const KeyLayoutEntry* layout, int count)
{
    CImageAttributes dim;
    SetDimMatrix(dim, 0.8f);
    if (const CBtnGalleryImage* bg = g_keypadGallery.FindImage(static_cast<uint32_t>(backgroundId)))
        bg->Draw(g, 0, 0, nullptr);
    // The label comes from the key code, not from the position in the table: key code 4 shows 5.
    for (int i = 0; i < count; ++i)
        DrawNumberedKeyImage(g_keypadGallery, g, layout[i].faceImageId, layout[i].keyCode, layout[i].x, layout[i].y,
                             &dim);
}

RECT GetGalleryImageRect(const CButtonGallery& gallery, int32_t imageId, int x, int y)
{
    if (imageId == -1) return {};
    const CBtnGalleryImage* image = gallery.FindImage(static_cast<uint32_t>(imageId));
    if (!image) return {};
    // A 30 by 20 image at (10, 5) gives left 10, top 5, right 40, bottom 25.
    return RECT{x, y, x + image->GetWidth(), y + image->GetHeight()};
}

int HitTestLayout(const KeyLayoutEntry* layout, int count, int x, int y)
{
    // Where faces overlap, the entry earlier in the table wins, so the table's order matters.
    for (int i = 0; i < count; ++i)
        if (GetGalleryImageRect(g_keypadGallery, layout[i].faceImageId, layout[i].x, layout[i].y).Contains(x, y))
            return layout[i].keyCode;
    return -1;
}
