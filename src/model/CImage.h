#pragma once
// A device-independent bitmap with a colour table of up to 256 entries, an
// optional colour key and a 32-bit copy that every paint draws from, made
// when the image is first drawn after a change: a gallery holds many images
// that are never shown, and the copy is up to 32 times their pixels. Images
// imported from bitmap files and the touch panel's images have 256 colours;
// images loaded from other formats keep the depth they were loaded with.
#include "platform/archive/CArchive.h"
#include "platform/gfx/ArgbBitmap.h"
#include "platform/gfx/Dib.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/ImageAttributes.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Palette.h"
#include "platform/gfx/Region.h"

#include <array>
#include <string>

class CImage : public CObject {
    DECLARE_SERIAL(CImage)
public:
    // Key faces and panel pictures are far smaller: larger images are
    // refused wherever they come from, so that no header can make the
    // program allocate more than a few megabytes for one picture.
    static constexpr int kMaxSide = 4096;
    static constexpr int64_t kMaxPixels = int64_t(2048) * 2048;
    static bool FitsBounds(int64_t width, int64_t height)
    {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
    }

    CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    ~CImage() override;

    // version byte 1, key flag, key, 40-byte header, the header's image size
    // of pixel bytes, 1024 bytes of colour table.
    void Serialize(CArchive& ar) override;

    void Reset();
    void FreeBits();

    int GetWidth() const;
    int GetHeight() const;
    SIZE GetSize() const { return {GetWidth(), GetHeight()}; }
    void GetSize(SIZE* out) const { if (out) *out = GetSize(); }
    RECT GetRect() const { return {0, 0, GetWidth(), GetHeight()}; }
    bool IsEmpty() const { return m_bits.empty(); }
    // A drawing copy exists or will be made on first use.
    bool HasCache() const { return m_cacheDue || !m_cache.IsNull(); }
    // What the image holds in memory once drawn: its pixels and the copy.
    uint64_t MemoryCost() const;

    // Bitmap resource `id` of the program (":/bitmaps/<id>.bmp").
    bool LoadFromResource(int id);
    // Any image format; falls back to the plain ".bmp" loader.
    bool LoadFromFile(const std::string& path);
    bool LoadFileWithGdi(const std::string& path);
    // An uncompressed bitmap file of at most 256 colours; FALSE with the
    // reason in `error` (empty when the file could not be opened, after the
    // file message was shown).
    bool LoadBitmapFile(const std::string& path, std::string& error);
    // The same on the file's bytes.
    bool LoadBitmapData(const Bytes& file, std::string& error);

    // Takes the bitmap at its own depth; the colour key is left as it was.
    bool SetFromBitmap(const CDib* bitmap);
    // The bitmap with transparent pixels laid over `background`, 32 bits.
    bool SetFromGdiplusBitmap(const CArgbBitmap& bitmap, ARGB background);
    // An 8-bit image of the bitmap: each pixel the nearest palette colour.
    bool CreateFromBitmap(const CArgbBitmap& bitmap, const CPalette& palette);
    bool QuantizeFrom(const CArgbBitmap& bitmap, const CPalette& palette) { return CreateFromBitmap(bitmap, palette); }

    // Bits, header, colour table, key and key flag; the destination's cache
    // is rebuilt.
    void CopyTo(CImage& destination) const;

    // Natural size, top-left at (x, y); nothing without a cache.
    void Draw(CPainter& g, int x, int y, const CImageAttributes* attributes = nullptr) const;
    // Centred on (x, y).
    void DrawCentered(CPainter& g, int x, int y, const CImageAttributes* attributes = nullptr) const;
    // Straight from the bits, without the colour key.
    void DrawDib(CPainter& g, int x, int y, const CImageAttributes* attributes = nullptr) const;
    // Scaled into a rectangle through the cache (reports, previews).
    void DrawInRect(CPainter& g, const RectF& dest, const CImageAttributes* attributes = nullptr) const;

    // Thumbnails of width x height on `background`.
    bool RenderFitted(CImage& destination, int width, int height, ARGB background) const;
    bool RenderCentered(CImage& destination, int width, int height, ARGB background) const;
    // Stretches the picture; an 8-bit picture stays 8-bit with its palette.
    bool ResizeTo(int width, int height);

    // 8-bit images: the rows top row first, each width bytes padded with a
    // zero to an even length; nothing for other images.
    void GetPixelRowsTopDown(Bytes& out) const;
    // The pixels that are (keyPixels) or are not of the colour key, placed
    // with the image's top-left at (x, y): one rectangle per run.
    CRegion CreateColorKeyRegion(int x, int y, bool keyPixels) const;
    // The first colour-table entry of that red, green and blue; 0 when none.
    int FindPaletteIndex(ARGB color) const;

    // The 32-bit drawing copy (null when empty), made here on first use.
    const CArgbBitmap& GetCache() const;
    // The pixels as drawn straight from the bits (no key).
    CArgbBitmap ToArgb() const;
    // Drops the drawing copy; the next use makes it from the bits.
    void RebuildCache();

    BITMAPINFOHEADER m_header;
    std::array<RGBQUAD, 256> m_palette{};
    Bytes m_bits;
    int32_t m_bColorKey = 0;
    ARGB m_colorKey = 0;

private:
    // -1 when the colour is not in the colour table.
    int PaletteIndexOrNone(ARGB color) const;

    mutable CArgbBitmap m_cache;
    mutable bool m_cacheDue = false;   // the bits can be drawn and the copy is not made yet
};
