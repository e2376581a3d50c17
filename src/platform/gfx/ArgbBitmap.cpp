/*
 * Wraps a QImage that the constructors here leave either null or as 32-bit ARGB at 96 dpi, so
 * pixels can be handled as plain ARGB words. Images from outside pass through Normalised; files
 * first pass through ReadBoundedImage, which checks the stated size before decoding. m_image
 * points to a QImage even in a null or moved-from bitmap, so the methods need no pointer check.
 */
#include "platform/gfx/ArgbBitmap.h"

#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {
QImage Normalised(const QImage& in)
{
    if (in.isNull()) return QImage();
    // Row reads pixels as straight ARGB words, so other formats, premultiplied ones included, are
    // converted.
    QImage out = in.format() == QImage::Format_ARGB32 ? in : in.convertToFormat(QImage::Format_ARGB32);
    out.setDotsPerMeterX(3780);   // 96 dpi: text sizes in points come out the same everywhere
    out.setDotsPerMeterY(3780);
    return out;
}
} // namespace

CArgbBitmap::CArgbBitmap() : m_image(std::make_unique<QImage>()) {}

CArgbBitmap::CArgbBitmap(int width, int height, ARGB fill) : m_image(std::make_unique<QImage>())
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    *m_image = QImage(width, height, QImage::Format_ARGB32);
    if (m_image->isNull()) return;
    m_image->setDotsPerMeterX(3780);
    m_image->setDotsPerMeterY(3780);
    // fromRgba keeps the alpha of the value; QColor's constructor from a QRgb would make it
    // opaque.
    m_image->fill(QColor::fromRgba(fill));
}

CArgbBitmap::CArgbBitmap(const QImage& image) : m_image(std::make_unique<QImage>(Normalised(image))) {}
// QImage shares its pixels until one side writes, so copying is cheap; the non-const Row detaches
// them.
CArgbBitmap::CArgbBitmap(const CArgbBitmap& other) : m_image(std::make_unique<QImage>(*other.m_image)) {}
CArgbBitmap& CArgbBitmap::operator=(const CArgbBitmap& other)
{
    if (this != &other) *m_image = *other.m_image;
    return *this;
}
CArgbBitmap::CArgbBitmap(CArgbBitmap&& other) noexcept : m_image(std::make_unique<QImage>())
{
    // The source receives the fresh null image and remains usable as a null bitmap.
    m_image->swap(*other.m_image);
}
CArgbBitmap& CArgbBitmap::operator=(CArgbBitmap&& other) noexcept
{
    if (this != &other) {
        *m_image = QImage();
        m_image->swap(*other.m_image);
    }
    return *this;
}
CArgbBitmap::~CArgbBitmap() = default;

bool CArgbBitmap::IsNull() const { return m_image->isNull(); }
int CArgbBitmap::GetWidth() const { return m_image->width(); }
int CArgbBitmap::GetHeight() const { return m_image->height(); }

ARGB CArgbBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image->width() || y >= m_image->height()) return 0;
    return Row(y)[x];
}

void CArgbBitmap::SetPixel(int x, int y, ARGB c)
{
    if (x < 0 || y < 0 || x >= m_image->width() || y >= m_image->height()) return;
    Row(y)[x] = c;
}

void CArgbBitmap::Clear(ARGB c)
{
    if (!m_image->isNull()) m_image->fill(QColor::fromRgba(c));
}

// Neither overload checks y, so callers keep it within 0 to height - 1.
const ARGB* CArgbBitmap::Row(int y) const { return reinterpret_cast<const ARGB*>(m_image->constScanLine(y)); }
ARGB* CArgbBitmap::Row(int y) { return reinterpret_cast<ARGB*>(m_image->scanLine(y)); }

bool ReadBoundedImage(const std::string& path, const char* format, int64_t maxPixels, QImage& out)
{
    // Cleared first, so a refusal before decoding does not leave the caller's old picture in
    // place.
    out = QImage();
    // Only a regular file is read: a FIFO or a device would hold the reader.
    QFile file;
    try {
        OpenForReading(file, path);
    } catch (const CFileException&) {
        return false;
    }
    QImageReader reader(&file, format);
    const QSize size = reader.size();
    // A reader that cannot tell the size before decoding is not trusted either.
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) return false;
    if (size.width() > CArgbBitmap::kMaxSide || size.height() > CArgbBitmap::kMaxSide) return false;
    if (int64_t(size.width()) * size.height() > maxPixels) return false;
    return reader.read(&out) && !out.isNull();
}

CArgbBitmap CArgbBitmap::LoadFile(const std::string& path, int64_t maxPixels)
{
    QImage img;
    if (!ReadBoundedImage(path, nullptr, maxPixels, img)) return CArgbBitmap();
    // The earlier check used the size the reader stated; this one uses the decoded picture.
    if (img.width() > kMaxSide || img.height() > kMaxSide) return CArgbBitmap();
    return CArgbBitmap(img);
}

CArgbBitmap CArgbBitmap::ScaledBilinear(int width, int height) const
{
    CArgbBitmap out(width, height);
    if (out.IsNull() || IsNull()) return out;
    const int sw = GetWidth(), sh = GetHeight();
    const double fx = double(sw) / width, fy = double(sh) / height;
    for (int y = 0; y < height; ++y) {
        // Maps the centre of a target row to a source position. Going from 2 to 4 pixels, target 0
        // gives -0.25 and target 1 gives 0.25, a quarter of the way from source 0 to source 1.
        double sy = (y + 0.5) * fy - 0.5;
        int y0 = int(std::floor(sy));
        double wy = sy - y0;
        // At a border both neighbours clamp to the same edge row, so position -0.25 yields row 0
        // unchanged.
        int ya = std::clamp(y0, 0, sh - 1), yb = std::clamp(y0 + 1, 0, sh - 1);
        ARGB* dst = out.Row(y);
        const ARGB* ra = Row(ya);
        const ARGB* rb = Row(yb);
        for (int x = 0; x < width; ++x) {
            double sx = (x + 0.5) * fx - 0.5;
            int x0 = int(std::floor(sx));
            double wx = sx - x0;
            int xa = std::clamp(x0, 0, sw - 1), xb = std::clamp(x0 + 1, 0, sw - 1);
            ARGB p00 = ra[xa], p01 = ra[xb], p10 = rb[xa], p11 = rb[xb];
            ARGB r = 0;
            // Each 8-bit channel, alpha too, is blended alone: along x in both rows, then along y.
            // With neighbours 0 and 200 and wx 0.25, top is 50.
            for (int shift = 0; shift < 32; shift += 8) {
                double c00 = (p00 >> shift) & 0xFF, c01 = (p01 >> shift) & 0xFF;
                double c10 = (p10 >> shift) & 0xFF, c11 = (p11 >> shift) & 0xFF;
                double top = c00 + (c01 - c00) * wx, bottom = c10 + (c11 - c10) * wx;
                int v = int(std::lround(top + (bottom - top) * wy));
                r |= uint32_t(std::clamp(v, 0, 255)) << shift;
            }
            dst[x] = r;
        }
    }
    return out;
}

const QImage& CArgbBitmap::Image() const { return *m_image; }
QImage& CArgbBitmap::Image() { return *m_image; }
