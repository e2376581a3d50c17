#pragma once
// The painter every drawing hook receives: images through attributes,
// rectangles, lines, ellipses, polygons, regions and text in points. It
// draws onto an off-screen bitmap or, for windows and printer pages, onto a
// platform painter that the window code sets up.
#include "platform/gfx/ArgbBitmap.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/ImageAttributes.h"
#include "platform/gfx/Region.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;

enum FontStyle : int {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

struct FontSpec {
    std::string face = "Arial";   // Windows-1252
    float points = 10.0f;
    int style = FontStyleRegular;
};

// String format bits of DrawString and MeasureString.
enum TextFormat : unsigned {
    TextAlignNear = 0x00,
    TextAlignCenter = 0x01,
    TextAlignFar = 0x02,
    TextLineNear = 0x00,
    TextLineCenter = 0x10,
    TextLineFar = 0x20,
    TextNoWrap = 0x100,
};

class CPainter {
public:
    // Draws onto the bitmap, which must outlive the painter.
    explicit CPainter(CArgbBitmap& target);
    // Draws through a painter that the caller has begun (window, printer).
    explicit CPainter(QPainter& painter);
    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;
    ~CPainter();

    bool IsValid() const;
    QPainter& Platform();

    // State.
    void Save();
    void Restore();
    void Translate(float dx, float dy);
    void Scale(float sx, float sy);
    void ResetTransform();
    // Maps the logical rectangle onto the device rectangle (anisotropic).
    void SetMapping(const RectF& logical, const RectF& device);
    void SetClipRect(const RectF& r);
    void SetClipRegion(const CRegion& r);
    void ResetClip();
    void SetSmoothing(bool on);
    // Pixels per inch of the logical units, used for text sizes in points;
    // 96 unless set.
    void SetTextDpi(float dpi);
    float GetTextDpi() const { return m_textDpi; }

    // Images: natural size with the top-left at (x, y); or the source part
    // scaled into the destination, bilinear.
    void DrawImage(const CArgbBitmap& bmp, float x, float y, const CImageAttributes* attributes = nullptr);
    void DrawImage(const CArgbBitmap& bmp, const RectF& dest, const RectF& source,
                   const CImageAttributes* attributes = nullptr);
    void DrawImage(const CArgbBitmap& bmp, const RectF& dest, const CImageAttributes* attributes = nullptr);

    // Shapes. Pen widths in logical units.
    void FillRect(const RectF& r, ARGB color);
    void DrawRect(const RectF& r, ARGB color, float penWidth = 1.0f);
    void DrawLine(float x1, float y1, float x2, float y2, ARGB color, float penWidth = 1.0f);
    void FillEllipse(const RectF& r, ARGB color);
    void DrawEllipse(const RectF& r, ARGB color, float penWidth = 1.0f);
    void FillPolygon(const std::vector<PointF>& points, ARGB color);
    void FillRegion(const CRegion& region, ARGB color);
    // A dotted rectangle in the inverse of what is beneath, as focus marks are.
    void DrawFocusRect(const RECT& r);

    // Text (Windows-1252). Into a layout rectangle with the format bits, or
    // from a point (top-left of the text).
    void DrawString(const std::string& text, const FontSpec& font, const RectF& layout, ARGB color,
                    unsigned format = 0);
    void DrawString(const std::string& text, const FontSpec& font, const PointF& origin, ARGB color);
    SizeF MeasureString(const std::string& text, const FontSpec& font, unsigned format = 0) const;
    // Line height of the font in logical units.
    float GetFontHeight(const FontSpec& font) const;

    // Measured on a 100 x 100 off-screen bitmap at 96 dpi.
    static SizeF MeasureText(const std::string& text, const FontSpec& font, unsigned format = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    float m_textDpi = 96.0f;
};
