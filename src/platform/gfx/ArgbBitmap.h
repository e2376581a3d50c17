#pragma once
// A 32-bit ARGB bitmap (straight, not premultiplied alpha), top row first:
// the drawing cache of images, thumbnails and off-screen pictures.
#include "platform/gfx/GdiTypes.h"

#include <memory>
#include <string>

class QImage;

class CArgbBitmap {
public:
    CArgbBitmap();
    // A bitmap of that size cleared to `fill`; null when a side is not
    // positive or the size is beyond what the program ever draws.
    CArgbBitmap(int width, int height, ARGB fill = 0);
    CArgbBitmap(const CArgbBitmap& other);
    CArgbBitmap& operator=(const CArgbBitmap& other);
    CArgbBitmap(CArgbBitmap&&) noexcept;
    CArgbBitmap& operator=(CArgbBitmap&&) noexcept;
    ~CArgbBitmap();

    static constexpr int kMaxSide = 16384;

    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    // Transparent black outside the bitmap.
    ARGB GetPixel(int x, int y) const;
    void SetPixel(int x, int y, ARGB c);
    void Clear(ARGB c);
    // Row y, top row first: width pixels.
    const ARGB* Row(int y) const;
    ARGB* Row(int y);

    // Any image format the platform reads; a null bitmap when it cannot.
    // Null when the file cannot be read or states more than `maxPixels`
    // pixels (checked before anything is decoded).
    static CArgbBitmap LoadFile(const std::string& path, int64_t maxPixels = int64_t(kMaxSide) * kMaxSide);
    // Resampled to width x height with bilinear interpolation on pixel
    // centres, computed here so that the result never depends on the
    // platform's scaler.
    CArgbBitmap ScaledBilinear(int width, int height) const;

    // For the platform's own drawing code.
    const QImage& Image() const;
    QImage& Image();
    explicit CArgbBitmap(const QImage& image);

private:
    std::unique_ptr<QImage> m_image;
};

// Decodes an image file (`format` null: any the platform reads) only when the
// size its header states is at most `maxPixels` pixels, so that a hostile
// header costs nothing. False when it cannot be read or is larger.
bool ReadBoundedImage(const std::string& path, const char* format, int64_t maxPixels, QImage& out);
