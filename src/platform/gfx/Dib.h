#pragma once
// Device-independent bitmaps: a header, a colour table and bottom-up rows
// padded to 4 bytes. CDib stands for a bitmap handle at its own depth; the
// converters turn DIB bits into the 32-bit drawing form and back.
#include "platform/core/Types.h"
#include "platform/gfx/ArgbBitmap.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/Palette.h"

#include <string>
#include <vector>

struct CDib {
    BITMAPINFOHEADER header;      // biSizeImage = stride x height
    std::vector<RGBQUAD> colors;  // the colour table (at most 256 entries)
    Bytes bits;

    bool IsNull() const { return bits.empty(); }
};

// Why a header cannot be drawn, or empty when it can: a positive width, a
// non-zero height, one plane or zero (old files leave it zero), a depth of
// 1, 4, 8, 16, 24 or 32 without compression, at most 16384 pixels a side,
// and at least stride x |height| bytes of bits.
std::string CheckDibLayout(const BITMAPINFOHEADER& h, size_t bitsSize);

// The DIB drawn 1:1 into a 32-bit bitmap, top row first. Depths up to 8 bits
// look their colours up in `palette` (256 entries); 16-bit is 5-5-5. Pixels
// are opaque; with a colour key, pixels whose colour equals the key's red,
// green and blue become fully transparent. A null bitmap when the layout
// check fails.
CArgbBitmap DibToArgb(const BITMAPINFOHEADER& h, const RGBQUAD* palette256, const uint8_t* bits, size_t bitsSize,
                      bool colorKey = false, ARGB key = 0);

// A 32-bit bottom-up DIB of the bitmap with each pixel laid over `background`
// by its alpha (the reserved byte is 0).
CDib ArgbToDib32(const CArgbBitmap& bmp, ARGB background);

// An 8-bit bottom-up DIB of the bitmap: each pixel the nearest palette
// entry's index; its colour table is the palette.
CDib ArgbToDib8(const CArgbBitmap& bmp, const CPalette& palette);

// A bitmap file (".bmp" when bmpOnly, else any format the platform reads)
// or a program resource (":/bitmaps/<id>.bmp") as a DIB: 8 bits with its
// colour table when the file is palette-based, else 32 bits. Null when it
// cannot be read, or when it states more than `maxPixels` pixels.
CDib LoadDibFromFile(const std::string& path, bool bmpOnly, int64_t maxPixels = int64_t(CArgbBitmap::kMaxSide) * CArgbBitmap::kMaxSide);
CDib LoadDibFromResource(int id);
