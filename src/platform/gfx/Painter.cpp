/*
 * Carries out drawing calls on a QPainter that is either made here for a bitmap or lent by the
 * caller. Apart from Platform, the drawing and state calls do nothing when no active painter is
 * there. Shapes and text set their pen, brush or font between save and restore, so one call leaves
 * no trace in the next; transform, clip and smoothing persist until changed or restored. Text
 * passes through MakeFont for both drawing and measuring, so the two agree on size.
 */
#include "platform/gfx/Painter.h"

#include "platform/gfx/ImageBands.h"
#include "platform/text/Text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

struct CPainter::Impl {
    // Set only for a bitmap target. For a lent painter it stays null, and the destructor then
    // leaves that painter running.
    std::unique_ptr<QPainter> owned;
    QPainter* p = nullptr;
};

namespace {
QColor Q(ARGB c) { return QColor::fromRgba(c); }
QRectF Q(const RectF& r) { return QRectF(r.x, r.y, r.width, r.height); }

// Each group of bits is compared as a whole, so an unlisted value such as 0x03 falls back to left
// or top. Format 0x121 gives centred, bottom and, in Flags, a single line.
Qt::Alignment Alignment(unsigned format)
{
    Qt::Alignment a;
    switch (format & 0x0F) {
    case TextAlignCenter: a |= Qt::AlignHCenter; break;
    case TextAlignFar: a |= Qt::AlignRight; break;
    default: a |= Qt::AlignLeft; break;
    }
    switch (format & 0xF0) {
    case TextLineCenter: a |= Qt::AlignVCenter; break;
    case TextLineFar: a |= Qt::AlignBottom; break;
    default: a |= Qt::AlignTop; break;
    }
    return a;
}

int Flags(unsigned format)
{
    int f = int(Alignment(format));
    f |= (format & TextNoWrap) ? Qt::TextSingleLine : Qt::TextWordWrap;
    return f;
}
} // namespace

CPainter::CPainter(CArgbBitmap& target) : m(std::make_unique<Impl>())
{
    // A null bitmap leaves p null, which makes IsValid false.
    if (target.IsNull()) return;
    m->owned = std::make_unique<QPainter>(&target.Image());
    m->p = m->owned.get();
}

CPainter::CPainter(QPainter& painter) : m(std::make_unique<Impl>()) { m->p = &painter; }

CPainter::~CPainter()
{
    if (m->owned) m->owned->end();
}

bool CPainter::IsValid() const { return m->p && m->p->isActive(); }
// Dereferences without a check: call IsValid first, since p is null after construction on a null
// bitmap.
QPainter& CPainter::Platform() { return *m->p; }

void CPainter::Save() { if (IsValid()) m->p->save(); }
void CPainter::Restore() { if (IsValid()) m->p->restore(); }
void CPainter::Translate(float dx, float dy) { if (IsValid()) m->p->translate(dx, dy); }
void CPainter::Scale(float sx, float sy) { if (IsValid()) m->p->scale(sx, sy); }
void CPainter::ResetTransform() { if (IsValid()) m->p->resetTransform(); }

void CPainter::SetMapping(const RectF& logical, const RectF& device)
{
    if (!IsValid() || logical.width == 0 || logical.height == 0) return;
    // Qt applies the last added step to a point first: move the logical origin to zero, scale,
    // then move to the device origin. Mapping (0, 0, 100, 50) onto (10, 20, 200, 200) sends (50,
    // 25) to (10 + 50 * 2, 20 + 25 * 4) = (110, 120).
    QTransform t;
    t.translate(device.x, device.y);
    t.scale(device.width / logical.width, device.height / logical.height);
    t.translate(-logical.x, -logical.y);
    // Replaces the world transform, so earlier Translate and Scale calls no longer count.
    m->p->setTransform(t);
}

// Replaces the current clip rather than narrowing it, and is read in logical units under the
// current transform.
void CPainter::SetClipRect(const RectF& r) { if (IsValid()) m->p->setClipRect(Q(r)); }

void CPainter::SetClipRegion(const CRegion& r)
{
    if (!IsValid()) return;
    QRegion q;
    // Built from width and height, because QRect's own right and bottom lie inside the rectangle,
    // unlike RECT's.
    for (const RECT& rc : r.GetRects()) q += QRect(rc.left, rc.top, rc.Width(), rc.Height());
    m->p->setClipRegion(q);
}

void CPainter::ResetClip() { if (IsValid()) m->p->setClipping(false); }

void CPainter::SetSmoothing(bool on)
{
    if (IsValid()) m->p->setRenderHint(QPainter::Antialiasing, on);
}

void CPainter::SetTextDpi(float dpi)
{
    if (dpi > 0) m_textDpi = dpi;
}

void CPainter::DrawImage(const CArgbBitmap& bmp, float x, float y, const CImageAttributes* attributes)
{
    if (!IsValid() || bmp.IsNull()) return;
    // Apply works on a full copy of the bitmap, so attributes that change nothing take the direct
    // path.
    if (attributes && !attributes->IsIdentity()) DrawImageInBands(*m->p, QPointF(x, y), attributes->Apply(bmp).Image());
    else DrawImageInBands(*m->p, QPointF(x, y), bmp.Image());
}

void CPainter::DrawImage(const CArgbBitmap& bmp, const RectF& dest, const RectF& source,
                         const CImageAttributes* attributes)
{
    if (!IsValid() || bmp.IsNull() || dest.width <= 0 || dest.height <= 0) return;
    m->p->save();
    // Turns on bilinear scaling for this call only; the restore below puts the caller's hint back.
    m->p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (attributes && !attributes->IsIdentity()) m->p->drawImage(Q(dest), attributes->Apply(bmp).Image(), Q(source));
    else m->p->drawImage(Q(dest), bmp.Image(), Q(source));
    m->p->restore();
}

void CPainter::DrawImage(const CArgbBitmap& bmp, const RectF& dest, const CImageAttributes* attributes)
{
    DrawImage(bmp, dest, RectF{0, 0, float(bmp.GetWidth()), float(bmp.GetHeight())}, attributes);
}

void CPainter::FillRect(const RectF& r, ARGB color) { if (IsValid()) m->p->fillRect(Q(r), Q(color)); }

void CPainter::DrawRect(const RectF& r, ARGB color, float penWidth)
{
    if (!IsValid()) return;
    m->p->save();
    QPen pen(Q(color));
    pen.setWidthF(penWidth);
    // Qt's default join is bevelled, which would cut the corners of a wide outline.
    pen.setJoinStyle(Qt::MiterJoin);
    m->p->setPen(pen);
    m->p->setBrush(Qt::NoBrush);
    m->p->drawRect(Q(r));
    m->p->restore();
}

void CPainter::DrawLine(float x1, float y1, float x2, float y2, ARGB color, float penWidth)
{
    if (!IsValid()) return;
    m->p->save();
    QPen pen(Q(color));
    pen.setWidthF(penWidth);
    m->p->setPen(pen);
    m->p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    m->p->restore();
}

void CPainter::FillEllipse(const RectF& r, ARGB color)
{
    if (!IsValid()) return;
    m->p->save();
    m->p->setPen(Qt::NoPen);
    m->p->setBrush(Q(color));
    m->p->drawEllipse(Q(r));
    m->p->restore();
}

void CPainter::DrawEllipse(const RectF& r, ARGB color, float penWidth)
{
    if (!IsValid()) return;
    m->p->save();
    QPen pen(Q(color));
    pen.setWidthF(penWidth);
    m->p->setPen(pen);
    m->p->setBrush(Qt::NoBrush);
    m->p->drawEllipse(Q(r));
    m->p->restore();
}

void CPainter::FillPolygon(const std::vector<PointF>& points, ARGB color)
{
    // Fewer than three points enclose no area. The outline need not repeat its first point, as
    // drawPolygon closes it.
    if (!IsValid() || points.size() < 3) return;
    QPolygonF poly;
    for (const PointF& pt : points) poly << QPointF(pt.x, pt.y);
    m->p->save();
    m->p->setPen(Qt::NoPen);
    m->p->setBrush(Q(color));
    m->p->drawPolygon(poly);
    m->p->restore();
}

void CPainter::FillRegion(const CRegion& region, ARGB color)
{
    if (!IsValid()) return;
    for (const RECT& r : region.GetRects()) m->p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Q(color));
}

void CPainter::DrawFocusRect(const RECT& r)
{
    if (!IsValid() || r.IsEmpty()) return;
    m->p->save();
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    m->p->setPen(pen);
    m->p->setBrush(Qt::NoBrush);
    // White XORed with the pixels beneath inverts their colours, so the dots show on light and
    // dark grounds alike.
    m->p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // A one-pixel outline reaches one pixel past the given size. With left 10 and right 20 the
    // width passed is 9, and the last column drawn is 19, still inside the RECT.
    m->p->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    m->p->restore();
}

namespace {
QFont MakeFont(const FontSpec& spec, float textDpi, const QPaintDevice* device)
{
    QFont f(ToQString(spec.face));
    // A point is textDpi/72 logical units whatever the device's own dpi.
    double deviceDpi = device ? device->logicalDpiY() : 96.0;
    if (deviceDpi <= 0) deviceDpi = 96.0;
    // Qt multiplies points by the device's dpi, so that dpi is divided out here. At 10 points,
    // textDpi 300 and a 96 dpi device this gives 31.25, which Qt draws as 31.25 * 96 / 72, about
    // 41.7 units, the same as 10 * 300 / 72.
    double pts = spec.points * textDpi / deviceDpi;
    // Qt rejects a point size of zero or less, so such sizes become 1.
    f.setPointSizeF(pts > 0 ? pts : 1.0);
    f.setBold(spec.style & FontStyleBold);
    f.setItalic(spec.style & FontStyleItalic);
    f.setUnderline(spec.style & FontStyleUnderline);
    f.setStrikeOut(spec.style & FontStyleStrikeout);
    return f;
}
} // namespace

void CPainter::DrawString(const std::string& text, const FontSpec& font, const RectF& layout, ARGB color,
                          unsigned format)
{
    if (!IsValid() || text.empty()) return;
    m->p->save();
    m->p->setFont(MakeFont(font, m_textDpi, m->p->device()));
    m->p->setPen(Q(color));
    m->p->drawText(Q(layout), Flags(format), ToQString(text));
    m->p->restore();
}

void CPainter::DrawString(const std::string& text, const FontSpec& font, const PointF& origin, ARGB color)
{
    if (!IsValid() || text.empty()) return;
    m->p->save();
    m->p->setFont(MakeFont(font, m_textDpi, m->p->device()));
    m->p->setPen(Q(color));
    // The huge rectangle only anchors the top-left corner. No wrap flag is passed, so lines break
    // just at newlines in the text.
    m->p->drawText(QRectF(origin.x, origin.y, 100000.0, 100000.0), Qt::AlignLeft | Qt::AlignTop, ToQString(text));
    m->p->restore();
}

SizeF CPainter::MeasureString(const std::string& text, const FontSpec& font, unsigned format) const
{
    const QPaintDevice* device = (m->p && m->p->isActive()) ? m->p->device() : nullptr;
    QFontMetricsF fm(MakeFont(font, m_textDpi, device), const_cast<QPaintDevice*>(device));
    // No-wrap is forced, so the text is measured as one line, newlines counting as spaces, even
    // where DrawString with the same format would wrap it. The empty rectangle sets no limit; only
    // the size of the result is used.
    QRectF r = fm.boundingRect(QRectF(0, 0, 0, 0), Flags(format | TextNoWrap), ToQString(text));
    return {float(r.width()), float(r.height())};
}

float CPainter::GetFontHeight(const FontSpec& font) const
{
    const QPaintDevice* device = (m->p && m->p->isActive()) ? m->p->device() : nullptr;
    QFontMetricsF fm(MakeFont(font, m_textDpi, device), const_cast<QPaintDevice*>(device));
    return float(fm.lineSpacing());
}

SizeF CPainter::MeasureText(const std::string& text, const FontSpec& font, unsigned format)
{
    // The fresh painter has the default text dpi of 96, so the result does not fit a painter given
    // another value by SetTextDpi.
    CArgbBitmap surface(100, 100);
    CPainter p(surface);
    return p.MeasureString(text, font, format);
}
