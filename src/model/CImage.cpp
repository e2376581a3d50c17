/*
 * Keeps a picture as bitmap header, 256-entry colour table and pixel bytes, with an optional key
 * colour, and draws it from a 32-bit copy. Loaders and converters end in SetFromBitmap or
 * LoadBitmapData, which check the data, replace the parts and call RebuildCache. That call only
 * marks the copy as due; the first GetCache makes it. Code that changes pixels, header, colours or
 * key must call RebuildCache afterwards, or the old copy goes on being drawn.
 */
#include "model/CImage.h"

#include "platform/services/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

IMPLEMENT_SERIAL(CImage, CObject, 1)

namespace {
constexpr uint8_t kImageVersion = 1;
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kHeadersBytes = kFileHeaderBytes + BITMAPINFOHEADER::kBytes;   // 54

// 8-bit pixels at the largest size, the headers and colour table, and room
// for what writers append.
constexpr uintmax_t kMaxBitmapFileBytes = uintmax_t(CImage::kMaxPixels) + CImage::kMaxSide * 4 + (1u << 20);
const char* const kMsgTooSmall = "File size appears smaller than expected!";
const char* const kMsgNot256 = "The file is either corrupt or not a 256-Color Bitmap file!";
const char* const kMsgCompressed = "The file is either corrupt or not a 256-Color uncompressed Bitmap file!";

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters:
// 0x42, 0x4D gives 0x4D42.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

CImage::CImage() { Reset(); }
CImage::~CImage() = default;

void CImage::Reset()
{
    FreeBits();
    m_bColorKey = 0;
    m_colorKey = 0;
    m_header = BITMAPINFOHEADER{};
    m_palette.fill(RGBQUAD{});
}

// The drawing copy goes with the pixels it was made from. Header, colour table and key stay; Reset
// clears those as well.
void CImage::FreeBits()
{
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_cache = CArgbBitmap();
    m_cacheDue = false;
}

int CImage::GetWidth() const { return m_header.biWidth; }
int CImage::GetHeight() const { return int(std::llabs(int64_t(m_header.biHeight))); }

void CImage::Serialize(CArchive& ar)
{
    uint8_t header[BITMAPINFOHEADER::kBytes];
    uint8_t palette[256 * 4];
    if (ar.IsStoring()) {
        ar << kImageVersion;
        ar << m_bColorKey;
        ar << m_colorKey;
        m_header.ToBytes(header);
        ar.Write(header, sizeof header);
        // The header's image size is what the reader takes; keep the two equal.
        Bytes bits = m_bits;
        // Pads with zeros or cuts. This works on a copy, so storing leaves m_bits as it is.
        bits.resize(m_header.biSizeImage, 0);
        ar.Write(bits.data(), bits.size());
        std::memcpy(palette, m_palette.data(), sizeof palette);
        ar.Write(palette, sizeof palette);
        return;
    }

    if (ar.ReadByte() != kImageVersion) ar.Throw(CArchiveException::generic, "unknown image version");
    // From here a failed read leaves an empty image: the members are set only after the last
    // check.
    Reset();
    int32_t keyFlag = ar.ReadInt();
    uint32_t key = ar.ReadDWord();
    ar.Read(header, sizeof header);
    BITMAPINFOHEADER h = BITMAPINFOHEADER::FromBytes(header);
    // The count comes from the data: it must be there before we allocate.
    ar.Require(uint64_t(h.biSizeImage) + sizeof palette);
    Bytes bits(h.biSizeImage);
    if (!bits.empty()) ar.Read(bits.data(), bits.size());
    ar.Read(palette, sizeof palette);
    // A header that states a picture needs its pixels, whatever its size
    // field says; only an empty image has neither.
    if (!bits.empty() || h.biWidth != 0 || h.biHeight != 0) {
        // The height is checked as a 64-bit magnitude, because the lowest 32-bit value has no
        // positive counterpart in 32 bits.
        if (!FitsBounds(h.biWidth, std::llabs(int64_t(h.biHeight))))
            ar.Throw(CArchiveException::generic, "image: too large");
        // The layout check answers with the reason as text; an empty text means that header and
        // pixels fit together.
        std::string why = CheckDibLayout(h, bits.size());
        if (!why.empty()) ar.Throw(CArchiveException::generic, "image: " + why);
    }
    m_bColorKey = keyFlag;
    m_colorKey = key;
    m_header = h;
    m_bits = std::move(bits);
    std::memcpy(m_palette.data(), palette, sizeof palette);
    RebuildCache();
}

void CImage::RebuildCache()
{
    m_cache = CArgbBitmap();
    // Converts nothing yet, so a gallery full of images costs no drawing copies until they are
    // drawn. Data that fails these checks leaves the copy null, and the drawing methods then do
    // nothing.
    m_cacheDue = !m_bits.empty() && FitsBounds(GetWidth(), GetHeight()) && CheckDibLayout(m_header, m_bits.size()).empty();
}

const CArgbBitmap& CImage::GetCache() const
{
    if (m_cacheDue) {
        // Cleared before the conversion, so a conversion that gives no bitmap is not repeated at
        // every draw. This const method writes members on its first call, so threads that share an
        // image need a lock.
        m_cacheDue = false;
        m_cache = DibToArgb(m_header, m_palette.data(), m_bits.data(), m_bits.size(), m_bColorKey > 0, m_colorKey);
    }
    return m_cache;
}

uint64_t CImage::MemoryCost() const
{
    uint64_t cost = m_bits.size();
    // Four bytes for each pixel of the drawing copy, worked out from the size, not from a finished
    // copy. A 64 x 64 picture of 8 bits costs 4096 + 16384 = 20480 bytes.
    if (HasCache()) cost += uint64_t(GetWidth()) * uint64_t(GetHeight()) * 4;
    return cost;
}

CArgbBitmap CImage::ToArgb() const
{
    if (m_bits.empty() || !FitsBounds(GetWidth(), GetHeight())) return CArgbBitmap();
    // No key colour is passed, so key pixels keep their colour here, unlike in the drawing copy.
    return DibToArgb(m_header, m_palette.data(), m_bits.data(), m_bits.size(), false, 0);
}

bool CImage::SetFromBitmap(const CDib* bitmap)
{
    if (!bitmap) return false;
    // From here a refusal leaves the image without pixels. The key settings are not touched, so
    // callers set them before the call.
    FreeBits();
    m_header = BITMAPINFOHEADER{};
    m_palette.fill(RGBQUAD{});
    if (bitmap->bits.empty() || !CheckDibLayout(bitmap->header, bitmap->bits.size()).empty()) return false;
    if (!FitsBounds(bitmap->header.biWidth, std::llabs(int64_t(bitmap->header.biHeight)))) return false;
    m_header = bitmap->header;
    m_header.biSize = 40;
    // Worked out anew instead of taken from the source. Rows are padded to four bytes: 10 pixels
    // of 8 bits take 12 bytes, and 5 rows take 60.
    m_header.biSizeImage = uint32_t(DibStride(m_header.biWidth, m_header.biBitCount) * GetHeight());
    for (size_t i = 0; i < bitmap->colors.size() && i < m_palette.size(); ++i) m_palette[i] = bitmap->colors[i];
    // Takes just the bytes of the rows and drops any surplus. The layout check above must have
    // made sure that the source holds that many.
    m_bits.assign(bitmap->bits.begin(), bitmap->bits.begin() + m_header.biSizeImage);
    RebuildCache();
    return HasCache();
}

bool CImage::SetFromGdiplusBitmap(const CArgbBitmap& bitmap, ARGB background)
{
    // Refused before anything changes, so the old picture survives a null or oversized bitmap.
    if (bitmap.IsNull() || !FitsBounds(bitmap.GetWidth(), bitmap.GetHeight())) return false;
    CDib dib = ArgbToDib32(bitmap, background);
    return SetFromBitmap(&dib);
}

bool CImage::CreateFromBitmap(const CArgbBitmap& bitmap, const CPalette& palette)
{
    if (bitmap.IsNull() || !FitsBounds(bitmap.GetWidth(), bitmap.GetHeight())) return false;
    // Gives 8-bit pixels with a colour table, where SetFromGdiplusBitmap gives 32-bit pixels.
    CDib dib = ArgbToDib8(bitmap, palette);
    return SetFromBitmap(&dib);
}

bool CImage::LoadFromResource(int id)
{
    Reset();
    // Set after Reset, which clears the key, and before SetFromBitmap, which leaves it alone.
    m_colorKey = kOpaqueMagenta;
    m_bColorKey = 1;
    CDib dib = LoadDibFromResource(id);
    if (dib.IsNull()) return false;
    return SetFromBitmap(&dib);
}

bool CImage::LoadFromFile(const std::string& path)
{
    Reset();
    m_colorKey = kOpaqueMagenta;
    m_bColorKey = 1;
    CArgbBitmap bmp = CArgbBitmap::LoadFile(path, kMaxPixels);
    if (!bmp.IsNull() && SetFromGdiplusBitmap(bmp, kOpaqueMagenta)) return true;
    // The second loader gets its turn when the first cannot read the file or its result is
    // refused. It begins with Reset, so nothing of the first attempt remains.
    return LoadFileWithGdi(path);
}

bool CImage::LoadFileWithGdi(const std::string& path)
{
    Reset();
    m_colorKey = kOpaqueMagenta;
    m_bColorKey = 1;
    CDib dib = LoadDibFromFile(path, true, kMaxPixels);
    if (dib.IsNull()) return false;
    return SetFromBitmap(&dib);
}

bool CImage::LoadBitmapFile(const std::string& path, std::string& error)
{
    error.clear();
    FreeBits();
    Bytes file;
    try {
        // The largest bitmap the bounds allow is a few megabytes: a larger
        // file is refused before it is read.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        // If the size cannot be found out, the read below still has the same limit and reports its
        // own error.
        if (!ec && size > kMaxBitmapFileBytes) {
            error = kMsgNot256;
            return false;
        }
        file = ReadWholeFile(path, size_t(kMaxBitmapFileBytes));
    } catch (const CFileException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        // The error text stays empty here because the message has been shown already; the refusals
        // set it and show nothing.
        return false;
    }
    return LoadBitmapData(file, error);
}

bool CImage::LoadBitmapData(const Bytes& file, std::string& error)
{
    error.clear();
    FreeBits();
    // Sets the caller's text and drops the pixels. Header and colour table are replaced only after
    // the last check, so a refusal does not change them.
    auto refuse = [&](const char* why) {
        error = why;
        FreeBits();
        return false;
    };
    const uint64_t length = file.size();
    // The reads below use fixed offsets within these 54 bytes, so this test must come first.
    if (length < kHeadersBytes) return refuse(kMsgTooSmall);

    const uint8_t* p = file.data();
    const uint16_t type = Le16(p);
    const uint32_t fileSize = Le32(p + 2);
    const uint32_t pixelOffset = Le32(p + 10);
    BITMAPINFOHEADER h = BITMAPINFOHEADER::FromBytes(p + kFileHeaderBytes);

    // Only a file shorter than its stated size is refused; extra bytes at the end are accepted.
    if (length < fileSize) return refuse(kMsgTooSmall);
    if (type != 0x4D42 || h.biSize != 40 || h.biBitCount > 8) return refuse(kMsgNot256);
    if (h.biCompression != 0) return refuse(kMsgCompressed);
    if (h.biPlanes != 1) return refuse(kMsgNot256);
    // Only the depths a colour table can describe, and a picture that has
    // pixels and fits what the program draws.
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8) return refuse(kMsgNot256);
    if (h.biHeight == 0 || !FitsBounds(h.biWidth, std::llabs(int64_t(h.biHeight)))) return refuse(kMsgNot256);
    // The colour table lies between the headers and the pixels.
    if (pixelOffset < kHeadersBytes) return refuse(kMsgNot256);

    h.biXPelsPerMeter = 0;
    h.biYPelsPerMeter = 0;
    // Five pixels of 4 bits need 20 bits, so 3 bytes, padded to a stride of 4; with a height of -3
    // that makes 3 rows and 12 bytes.
    const int64_t stride = DibStride(h.biWidth, h.biBitCount);
    const int64_t rows = std::llabs(int64_t(h.biHeight));
    const int64_t pixelSize = rows * stride;
    // Added in 64 bits, so a large offset cannot wrap round and pass the test.
    if (uint64_t(pixelOffset) + uint64_t(pixelSize) > length) return refuse(kMsgTooSmall);

    // The buffer always holds the rows, bottom row first, and the header says
    // exactly that, so that what we store reads back the same.
    h.biSizeImage = uint32_t(pixelSize);
    const uint8_t* pixels = p + pixelOffset;
    Bytes bits(static_cast<size_t>(pixelSize));
    if (h.biHeight > 0) {
        std::memcpy(bits.data(), pixels, bits.size());
    } else {
        // A negative height means that the top row comes first. With 3 rows, row 0 goes to place
        // 2, row 1 stays and row 2 goes to place 0; the height then turns positive to match.
        for (int64_t y = 0; y < rows; ++y)
            std::memcpy(bits.data() + (rows - 1 - y) * stride, pixels + y * stride, size_t(stride));
        h.biHeight = int32_t(rows);
    }
    // A colour table longer than 256 entries: the first 256 are used.
    size_t tableBytes = std::min<size_t>(pixelOffset - kHeadersBytes, m_palette.size() * 4);
    // The file keeps blue, green, red and a spare byte, the same order as RGBQUAD, so the bytes
    // are copied straight. A pixel offset of 118 leaves 64 bytes, which is 16 entries.
    std::memcpy(m_palette.data(), p + kHeadersBytes, tableBytes);

    m_header = h;
    m_bits = std::move(bits);
    RebuildCache();
    return true;
}

void CImage::CopyTo(CImage& destination) const
{
    // Without this, FreeBits below would drop the very pixels that are to be copied.
    if (&destination == this) return;
    destination.FreeBits();
    destination.m_header = m_header;
    destination.m_palette = m_palette;
    destination.m_bits = m_bits;
    destination.m_bColorKey = m_bColorKey;
    destination.m_colorKey = m_colorKey;
    // The destination makes its own drawing copy when it is first drawn; ours is not shared.
    destination.RebuildCache();
}

void CImage::Draw(CPainter& g, int x, int y, const CImageAttributes* attributes) const
{
    const CArgbBitmap& cache = GetCache();
    if (cache.IsNull()) return;
    g.DrawImage(cache, float(x), float(y), attributes);
}

void CImage::DrawCentered(CPainter& g, int x, int y, const CImageAttributes* attributes) const
{
    // Halves round down: a picture 15 wide centred on x = 100 starts at 93 and ends with pixel
    // 107.
    Draw(g, x - GetWidth() / 2, y - GetHeight() / 2, attributes);
}

void CImage::DrawDib(CPainter& g, int x, int y, const CImageAttributes* attributes) const
{
    // Converts the pixels anew at every call and shows the key colour as a colour, so it costs
    // more than Draw.
    CArgbBitmap bmp = ToArgb();
    if (!bmp.IsNull()) g.DrawImage(bmp, float(x), float(y), attributes);
}

void CImage::DrawInRect(CPainter& g, const RectF& dest, const CImageAttributes* attributes) const
{
    const CArgbBitmap& cache = GetCache();
    if (!cache.IsNull()) g.DrawImage(cache, dest, attributes);
}

namespace {
// Centred offset of a part inside a whole; one pixel further left or up when
// the part is odd.
int CentredStart(int whole, int part) { return whole / 2 - part / 2 - (part % 2 ? 1 : 0); }
} // namespace

bool CImage::RenderFitted(CImage& destination, int width, int height, ARGB background) const
{
    if (&destination == this) return false;
    CArgbBitmap thumb(width, height, background);
    if (thumb.IsNull()) return false;
    const CArgbBitmap& cache = GetCache();
    if (!cache.IsNull() && GetWidth() > 0 && GetHeight() > 0) {
        // The smaller ratio keeps the proportions, and small pictures are enlarged as well. A 200
        // x 100 picture in 50 x 50 gets 0.25, so 50 x 25, placed at left 0 and top 25 - 12 - 1 =
        // 12.
        float s = std::min(float(width) / float(GetWidth()), float(height) / float(GetHeight()));
        int sw = int(float(GetWidth()) * s), sh = int(float(GetHeight()) * s);
        CPainter g(thumb);
        g.DrawImage(cache, RectF{float(CentredStart(width, sw)), float(CentredStart(height, sh)), float(sw), float(sh)});
    }
    // SetFromGdiplusBitmap keeps the destination's key, so an old one would make matching pixels
    // of the new picture transparent.
    destination.m_bColorKey = 0;
    return destination.SetFromGdiplusBitmap(thumb, kOpaqueMagenta);
}

bool CImage::RenderCentered(CImage& destination, int width, int height, ARGB background) const
{
    if (&destination == this) return false;
    CArgbBitmap thumb(width, height, background);
    if (thumb.IsNull()) return false;
    const CArgbBitmap& cache = GetCache();
    if (!cache.IsNull()) {
        RECT r{CentredStart(width, GetWidth()), CentredStart(height, GetHeight()), 0, 0};
        r.right = r.left + GetWidth();
        r.bottom = r.top + GetHeight();
        // A 60-pixel width in 40 starts at 20 - 30 = -10 and ends at 50, which is cut to 0 to 40.
        r = r.Intersect(RECT{0, 0, width, height});
        if (!r.IsEmpty()) {
            CPainter g(thumb);
            // A picture that fits is drawn at its own size. Otherwise the whole picture is scaled
            // into the rectangle that is left, not cropped to it.
            if (r.Width() == GetWidth() && r.Height() == GetHeight()) g.DrawImage(cache, float(r.left), float(r.top));
            else g.DrawImage(cache, RectF::From(r));
        }
    }
    destination.m_bColorKey = 0;
    return destination.SetFromGdiplusBitmap(thumb, kOpaqueMagenta);
}

bool CImage::ResizeTo(int width, int height)
{
    if (width == GetWidth() && height == GetHeight()) return true;
    if (!FitsBounds(width, height)) return false;
    // Scales from pixels without transparency, so the key colour is still in the result and the
    // key settings go on applying.
    CArgbBitmap source = ToArgb();
    if (source.IsNull()) return false;
    CArgbBitmap scaled = source.ScaledBilinear(width, height);
    if (scaled.IsNull()) return false;
    if (m_header.biBitCount == 8) {
        // A count of 0 in the header stands for the full table of 256.
        size_t n = (m_header.biClrUsed > 0 && m_header.biClrUsed <= 256) ? m_header.biClrUsed : 256;
        std::vector<PALETTEENTRY> entries;
        for (size_t i = 0; i < n; ++i)
            entries.push_back(PALETTEENTRY{m_palette[i].rgbRed, m_palette[i].rgbGreen, m_palette[i].rgbBlue, 0});
        // The colours were copied out first because SetFromBitmap, reached through this call,
        // clears m_palette. Pictures of other depths become 32-bit below.
        return CreateFromBitmap(scaled, CPalette(entries));
    }
    return SetFromGdiplusBitmap(scaled, kOpaqueMagenta);
}

void CImage::GetPixelRowsTopDown(Bytes& out) const
{
    // Pictures that are not 8-bit, or have no pixels, leave the caller's buffer as it was.
    if (m_bits.empty() || m_header.biBitCount != 8) return;
    if (!CheckDibLayout(m_header, m_bits.size()).empty()) return;
    const int w = GetWidth(), h = GetHeight();
    const int64_t stride = DibStride(w, 8);
    // Output rows are padded to an even length, not to four bytes: width 5 gives 55 / 8 = 6, and
    // width 6 gives 63 / 8 = 7, cut to 6. The stored stride is 8 in both cases.
    const size_t padded = size_t(((int64_t(w) * 8 + 15) / 8) & ~int64_t(1));
    out.assign(padded * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        // With a positive height the bottom row is stored first, so output row 0 comes from stored
        // row h - 1.
        int64_t srcRow = m_header.biHeight > 0 ? h - 1 - y : y;
        std::memcpy(out.data() + padded * size_t(y), m_bits.data() + srcRow * stride, size_t(w));
    }
}

int CImage::FindPaletteIndex(ARGB color) const
{
    int i = PaletteIndexOrNone(color);
    // A missing colour gives entry 0, the same as a match there; PaletteIndexOrNone tells the two
    // apart.
    return i < 0 ? 0 : i;
}

int CImage::PaletteIndexOrNone(ARGB color) const
{
    for (size_t i = 0; i < m_palette.size(); ++i) {
        const RGBQUAD& q = m_palette[i];
        // Alpha takes no part, and of equal entries the lowest index is returned.
        if (q.rgbRed == ArgbR(color) && q.rgbGreen == ArgbG(color) && q.rgbBlue == ArgbB(color)) return int(i);
    }
    return -1;
}

CRegion CImage::CreateColorKeyRegion(int x, int y, bool keyPixels) const
{
    CRegion region;
    if (m_bits.empty() || !CheckDibLayout(m_header, m_bits.size()).empty()) return region;
    const int w = GetWidth(), h = GetHeight();
    const int bpp = m_header.biBitCount;
    const int64_t stride = DibStride(w, bpp);
    // A key colour missing from the colour table matches no pixel (it must
    // not fall back to entry 0, which real pixels use).
    const int keyIndex = bpp <= 8 ? PaletteIndexOrNone(m_colorKey) : -1;
    // Above 8 bits there is no index to compare, so the pixels are converted once here and
    // compared by colour without alpha.
    CArgbBitmap argb = bpp > 8 ? ToArgb() : CArgbBitmap();
    auto isKey = [&](const uint8_t* row, int yy, int xx) {
        // The leftmost pixel sits in the highest bits. At 1 bit, pixel 10 is in byte 1, shifted
        // right by 5; at 4 bits, a byte 0xA3 holds 10 for the even pixel and 3 for the odd one.
        switch (bpp) {
        case 1: return keyIndex >= 0 && ((row[xx >> 3] >> (7 - (xx & 7))) & 1) == keyIndex;
        case 4: return keyIndex >= 0 && ((xx & 1) ? (row[xx >> 1] & 0x0F) : (row[xx >> 1] >> 4)) == keyIndex;
        case 8: return keyIndex >= 0 && row[xx] == keyIndex;
        default: return (argb.GetPixel(xx, yy) & 0x00FFFFFFu) == (m_colorKey & 0x00FFFFFFu);
        }
    };
    for (int yy = 0; yy < h; ++yy) {
        const uint8_t* row = m_bits.data() + stride * (m_header.biHeight > 0 ? h - 1 - yy : yy);
        int run = -1;
        // Runs one step past the row to close a run that touches the right edge; isKey is not
        // called there. With w = 8 and pixels 3 to 7 matching, step 8 adds the rectangle from x +
        // 3 to x + 8, right edge excluded.
        for (int xx = 0; xx <= w; ++xx) {
            bool in = xx < w && isKey(row, yy, xx) == keyPixels;
            if (in && run < 0) run = xx;
            if (!in && run >= 0) {
                region.AddRun(RECT{x + run, y + yy, x + xx, y + yy + 1});
                run = -1;
            }
        }
    }
    return region;
}
