/*
 * Intersects rectangles, turns the bitmap header into bytes and back, and computes DIB row sizes.
 * The byte helpers advance the pointer they are given, so ToBytes and FromBytes must name the
 * fields in the same order.
 */
#include "platform/gfx/GdiTypes.h"

#include <algorithm>

RECT RECT::Intersect(const RECT& o) const
{
    RECT r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    // Rectangles that merely touch, such as right 10 against left 10, count as not overlapping.
    if (r.IsEmpty()) return RECT{};
    return r;
}

namespace {
void Put16(uint8_t*& p, uint16_t v)
{
    *p++ = uint8_t(v);
    *p++ = uint8_t(v >> 8);
}
void Put32(uint8_t*& p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) *p++ = uint8_t(v >> (8 * i));
}
uint16_t Get16(const uint8_t*& p)
{
    uint16_t v = uint16_t(p[0] | (p[1] << 8));
    p += 2;
    return v;
}
uint32_t Get32(const uint8_t*& p)
{
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    p += 4;
    return v;
}
} // namespace

void BITMAPINFOHEADER::ToBytes(uint8_t out[kBytes]) const
{
    uint8_t* p = out;
    Put32(p, biSize);
    // The cast keeps the sign bits: a width of -2 is written FE FF FF FF, and FromBytes reads -2
    // back.
    Put32(p, uint32_t(biWidth));
    Put32(p, uint32_t(biHeight));
    Put16(p, biPlanes);
    Put16(p, biBitCount);
    Put32(p, biCompression);
    Put32(p, biSizeImage);
    Put32(p, uint32_t(biXPelsPerMeter));
    Put32(p, uint32_t(biYPelsPerMeter));
    Put32(p, biClrUsed);
    Put32(p, biClrImportant);
}

BITMAPINFOHEADER BITMAPINFOHEADER::FromBytes(const uint8_t in[kBytes])
{
    const uint8_t* p = in;
    BITMAPINFOHEADER h;
    h.biSize = Get32(p);
    h.biWidth = int32_t(Get32(p));
    h.biHeight = int32_t(Get32(p));
    h.biPlanes = Get16(p);
    h.biBitCount = Get16(p);
    h.biCompression = Get32(p);
    h.biSizeImage = Get32(p);
    h.biXPelsPerMeter = int32_t(Get32(p));
    h.biYPelsPerMeter = int32_t(Get32(p));
    h.biClrUsed = Get32(p);
    h.biClrImportant = Get32(p);
    return h;
}

int64_t DibStride(int64_t width, int64_t bitsPerPixel)
{
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    // Three pixels of 24 bits make 72 bits; (72 + 31) / 32 gives 3 words, so 12 bytes.
    return ((width * bitsPerPixel + 31) / 32) * 4;
}
