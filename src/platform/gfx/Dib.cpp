/*
 * Converts between DIB rows, padded to 4 bytes and stored bottom row first unless the height is
 * negative, and the top-down CArgbBitmap. DibToArgb accepts only what CheckDibLayout passes; the
 * opposite direction writes bottom-up, uncompressed DIBs of 8 or 32 bits with a header from
 * HeaderFor. The loaders decode to a QImage, and FromQImage picks the depth, keeping a palette
 * picture at 8 bits and sending the rest through ArgbToDib32.
 */
#include "platform/gfx/Dib.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>

std::string CheckDibLayout(const BITMAPINFOHEADER& h, size_t bitsSize)
{
    if (h.biWidth <= 0 || h.biHeight == 0) return "no pixels";
    // The height is widened before llabs, since the most negative 32-bit value has no positive
    // counterpart in 32 bits.
    if (h.biWidth > CArgbBitmap::kMaxSide || std::llabs(int64_t(h.biHeight)) > CArgbBitmap::kMaxSide)
        return "too large";
    if (h.biPlanes > 1) return "more than one plane";
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return "unsupported depth";
    }
    if (h.biCompression != BI_RGB) return "compressed";
    // With the padding, a 24-bit row of 3 pixels holds 9 bytes and takes 12, so 2 such rows need
    // 24.
    int64_t need = DibStride(h.biWidth, h.biBitCount) * std::llabs(int64_t(h.biHeight));
    if (int64_t(bitsSize) < need) return "too few pixel bytes";
    return {};
}

CArgbBitmap DibToArgb(const BITMAPINFOHEADER& h, const RGBQUAD* pal, const uint8_t* bits, size_t bitsSize,
                      bool colorKey, ARGB key)
{
    if (!CheckDibLayout(h, bitsSize).empty()) return CArgbBitmap();
    const int w = h.biWidth;
    const int height = int(std::llabs(int64_t(h.biHeight)));
    const bool bottomUp = h.biHeight > 0;
    const int64_t stride = DibStride(w, h.biBitCount);
    CArgbBitmap out(w, height);
    if (out.IsNull()) return out;
    auto fromQuad = [](const RGBQUAD& q) { return MakeARGB(255, q.rgbRed, q.rgbGreen, q.rgbBlue); };
    const uint32_t keyRgb = key & 0x00FFFFFFu;
    for (int y = 0; y < height; ++y) {
        // With 10 rows stored bottom-up, target row 0 reads stored row 9.
        const uint8_t* src = bits + stride * (bottomUp ? height - 1 - y : y);
        ARGB* dst = out.Row(y);
        for (int x = 0; x < w; ++x) {
            ARGB c = 0;
            switch (h.biBitCount) {
            // The leftmost pixel is in the highest bit: x = 10 reads byte 1 and shifts by 5. pal
            // must cover each index the bits can hold: 2, 16 or 256 entries by depth.
            case 1: c = fromQuad(pal[(src[x >> 3] >> (7 - (x & 7))) & 1]); break;
            case 4: c = fromQuad(pal[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)]); break;
            case 8: c = fromQuad(pal[src[x]]); break;
            case 16: {
                uint16_t v = uint16_t(src[2 * x] | (src[2 * x + 1] << 8));
                // Repeats the top bits in the low ones so that 5 bits span 0 to 255: 31 becomes
                // 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
                auto five = [](unsigned f) { return uint8_t((f << 3) | (f >> 2)); };
                c = MakeARGB(255, five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
                break;
            }
            case 24: c = MakeARGB(255, src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
            // The fourth byte is ignored, so the pixel is opaque whatever it holds.
            case 32: c = MakeARGB(255, src[4 * x + 2], src[4 * x + 1], src[4 * x]); break;
            }
            // Only the alpha is cleared; the colour bits stay.
            if (colorKey && (c & 0x00FFFFFFu) == keyRgb) c &= 0x00FFFFFFu;
            dst[x] = c;
        }
    }
    return out;
}

namespace {
BITMAPINFOHEADER HeaderFor(int w, int h, int bpp, size_t colors)
{
    BITMAPINFOHEADER hd;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biPlanes = 1;
    hd.biBitCount = uint16_t(bpp);
    hd.biCompression = BI_RGB;
    hd.biSizeImage = uint32_t(DibStride(w, bpp) * h);
    hd.biClrUsed = uint32_t(colors);
    return hd;
}
} // namespace

CDib ArgbToDib32(const CArgbBitmap& bmp, ARGB bg)
{
    CDib dib;
    if (bmp.IsNull()) return dib;
    const int w = bmp.GetWidth(), h = bmp.GetHeight();
    dib.header = HeaderFor(w, h, 32, 0);
    dib.bits.assign(dib.header.biSizeImage, 0);
    const int64_t stride = DibStride(w, 32);
    for (int y = 0; y < h; ++y) {
        const ARGB* src = bmp.Row(y);
        uint8_t* dst = dib.bits.data() + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            ARGB c = src[x];
            unsigned a = ArgbA(c);
            // Adding 127 rounds to the nearest value: 150 at alpha 100 over black is 15127 / 255 =
            // 59, where plain division gives 58. Alpha 255 returns fg and alpha 0 returns back
            // exactly.
            auto mix = [a](unsigned fg, unsigned back) { return uint8_t((fg * a + back * (255 - a) + 127) / 255); };
            dst[4 * x + 0] = mix(ArgbB(c), ArgbB(bg));
            dst[4 * x + 1] = mix(ArgbG(c), ArgbG(bg));
            dst[4 * x + 2] = mix(ArgbR(c), ArgbR(bg));
            dst[4 * x + 3] = 0;
        }
    }
    return dib;
}

CDib ArgbToDib8(const CArgbBitmap& bmp, const CPalette& palette)
{
    CDib dib;
    if (bmp.IsNull()) return dib;
    const int w = bmp.GetWidth(), h = bmp.GetHeight();
    const auto& entries = palette.GetEntries();
    dib.header = HeaderFor(w, h, 8, entries.size());
    for (const PALETTEENTRY& e : entries) dib.colors.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    dib.bits.assign(dib.header.biSizeImage, 0);
    const int64_t stride = DibStride(w, 8);
    // A picture usually has few distinct colours: remember the last match.
    ARGB last = 0;
    int lastIndex = -1;
    for (int row = 0; row < h; ++row) {
        const ARGB* src = bmp.Row(h - 1 - row);   // DIB rows start at the bottom
        uint8_t* dst = dib.bits.data() + stride * row;
        for (int x = 0; x < w; ++x) {
            // Drawn onto a cleared copy, a fully transparent pixel is black.
            ARGB c = ArgbA(src[x]) ? (src[x] & 0x00FFFFFFu) : 0;
            // A lastIndex of -1 forces a search for the first pixel, which may be black and so
            // equal the initial `last`.
            if (lastIndex < 0 || c != last) {
                last = c;
                lastIndex = palette.GetNearestPaletteIndex(ArgbR(c), ArgbG(c), ArgbB(c));
            }
            dst[x] = uint8_t(lastIndex);
        }
    }
    return dib;
}


namespace {
CDib FromQImage(const QImage& in)
{
    CDib dib;
    if (in.isNull() || in.width() > CArgbBitmap::kMaxSide || in.height() > CArgbBitmap::kMaxSide) return dib;
    QImage img = in;
    // Mono images pack 8 pixels into a byte; Indexed8 has one byte per pixel, as the row copy
    // below needs.
    if (img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB)
        img = img.convertToFormat(QImage::Format_Indexed8);
    if (img.format() != QImage::Format_Indexed8 || img.colorCount() > 256)
        return ArgbToDib32(CArgbBitmap(img), 0xFF000000u);
    const int w = img.width(), h = img.height();
    dib.header = HeaderFor(w, h, 8, size_t(img.colorCount()));
    for (QRgb c : img.colorTable()) dib.colors.push_back(RGBQUAD{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)), 0});
    dib.bits.assign(dib.header.biSizeImage, 0);
    const int64_t stride = DibStride(w, 8);
    for (int y = 0; y < h; ++y) {
        const uchar* src = img.constScanLine(h - 1 - y);
        // Copies just the w pixel bytes, so the DIB's padding keeps the zeros set by assign.
        std::copy(src, src + w, dib.bits.begin() + stride * y);
    }
    return dib;
}
} // namespace

CDib LoadDibFromFile(const std::string& path, bool bmpOnly, int64_t maxPixels)
{
    QImage img;
    if (!ReadBoundedImage(path, bmpOnly ? "BMP" : nullptr, maxPixels, img)) return CDib();
    return FromQImage(img);
}

CDib LoadDibFromResource(int id)
{
    QImage img;
    // A resource is decoded without a pixel limit up front; FromQImage still rejects a side over
    // kMaxSide.
    if (!img.load(QStringLiteral(":/bitmaps/%1.bmp").arg(id))) return CDib();
    return FromQImage(img);
}
