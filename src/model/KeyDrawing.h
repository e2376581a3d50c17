#pragma once
// Drawing of keys from the key-image gallery: a face with an icon or a label
// centred on the face's overlay hot spot.
#include "model/KeypadLayouts.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/ImageAttributes.h"
#include "platform/gfx/Painter.h"

#include <string>

class CButtonGallery;
class CJyButton;

// The face at (x, y) through the attributes; then the icon (when not -1)
// centred on the face's hot spot, without attributes. Nothing when the face is
// not in the gallery.
void DrawButtonImages(const CButtonGallery& gallery, CPainter& g, int32_t faceId, int32_t iconId, int x, int y,
                      const CImageAttributes* attributes);
// The image at (x, y), labelled number + 1 in black Arial 11 pt bold on its
// hot spot (layout pictures of the printed reports).
void DrawNumberedKeyImage(const CButtonGallery& gallery, CPainter& g, int32_t imageId, int number, int x, int y,
                          const CImageAttributes* attributes);
// The text in Arial with the centre of its measured box on the point.
void DrawCenteredLabel(CPainter& g, const std::string& text, POINT centre, ARGB colour, float size, int style);

// Keys of a fixed layout (DLVP, VEXA 3.1): each entry drawn as a key with the
// entry's face, the entry's value as its icon and no label.
void MakeLayoutKey(CJyButton& key, const KeyLayoutEntry& entry, int32_t value);
// Background (without attributes) and every entry up to count, dimmed.
void DrawLayoutPicture(CPainter& g, int32_t backgroundId, const KeyLayoutEntry* layout, const int32_t* values,
                       int count);
// Background and every entry's face labelled with its key code + 1.
void DrawLayoutKeyNumbers(CPainter& g, int32_t backgroundId, const KeyLayoutEntry* layout, int count);
// The key code of the first entry whose face contains the point; -1.
int HitTestLayout(const KeyLayoutEntry* layout, int count, int x, int y);
// The rectangle of a gallery image placed at (x, y); empty when the gallery
// does not hold it.
RECT GetGalleryImageRect(const CButtonGallery& gallery, int32_t imageId, int x, int y);
