#pragma once
// The plain value types of the drawing layer: points, sizes, rectangles,
// colours, colour-table entries and the 40-byte bitmap information header.
// Record fields are fixed-width so they can be written byte for byte.
#include <cstddef>
#include <cstdint>

// 0xAARRGGBB, alpha in the top byte.
using ARGB = uint32_t;
// 0x00BBGGRR, the Windows colour value kept in records and dialogs.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return uint8_t(c); }
constexpr uint8_t GetGValue(COLORREF c) { return uint8_t(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return uint8_t(c >> 16); }

constexpr ARGB MakeARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
constexpr uint8_t ArgbA(ARGB c) { return uint8_t(c >> 24); }
constexpr uint8_t ArgbR(ARGB c) { return uint8_t(c >> 16); }
constexpr uint8_t ArgbG(ARGB c) { return uint8_t(c >> 8); }
constexpr uint8_t ArgbB(ARGB c) { return uint8_t(c); }
// An opaque ARGB colour of a COLORREF.
constexpr ARGB ArgbFromColorRef(COLORREF c, uint8_t alpha = 255)
{
    return MakeARGB(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

constexpr ARGB kOpaqueMagenta = 0xFFFF00FFu;
constexpr ARGB kOpaqueWhite = 0xFFFFFFFFu;

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// Right and bottom edges are outside the rectangle.
struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    RECT Offset(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    RECT Inflate(int32_t d) const { return {left - d, top - d, right + d, bottom + d}; }
    // Empty (all zero) when they do not overlap.
    RECT Intersect(const RECT& o) const;
    friend bool operator==(const RECT&, const RECT&) = default;
};

struct PointF {
    float x = 0;
    float y = 0;
};

struct SizeF {
    float width = 0;
    float height = 0;
};

struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    static RectF From(const RECT& r) { return {float(r.left), float(r.top), float(r.Width()), float(r.Height())}; }
};

// A DIB colour-table entry, in file order.
struct RGBQUAD {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

// A logical-palette entry, in file order.
struct PALETTEENTRY {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
    friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

constexpr uint32_t BI_RGB = 0;

// The 40-byte bitmap information header. A positive height means the rows
// are stored bottom row first.
struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;

    static constexpr std::size_t kBytes = 40;
    void ToBytes(uint8_t out[kBytes]) const;
    static BITMAPINFOHEADER FromBytes(const uint8_t in[kBytes]);
    friend bool operator==(const BITMAPINFOHEADER&, const BITMAPINFOHEADER&) = default;
};

// Bytes per row of a DIB: rows are padded to a multiple of 4 bytes. Zero for
// a width or depth that is not positive; 64-bit so that no header can make it
// wrap.
int64_t DibStride(int64_t width, int64_t bitsPerPixel);
