#include "platform/ui/ProgramStyle.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

bool Unscaled(const QPainter* painter) { return painter->deviceTransform().type() <= QTransform::TxTranslate; }

// Unscaled and moved by whole pixels: a clip rectangle then covers whole pixels.
bool OnWholePixels(const QPainter* painter)
{
    const QTransform t = painter->deviceTransform();
    return Unscaled(painter) && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

// Whether an element drawn in `r` gets a clip of its own: it is tall enough
// for a split fill, and the painter has no clip that would keep it whole.
bool Pins(const QRect& r, const QPainter* painter, bool lyingBar)
{
    const int along = lyingBar ? r.width() : r.height();
    return painter && along > ProgramStyle::kSplitRows && !painter->hasClipping() && Unscaled(painter);
}

constexpr int kFar = 32768;

// Draws `r` row band by row band (and what lies above and below it once
// each), each band clipped on whole pixels within the painter's clip.
template <class Draw>
void InRowBands(QPainter* painter, const QRect& r, int rows, Draw draw)
{
    auto band = [&](int top, int bottom) {
        painter->save();
        painter->setClipRect(QRect(-kFar, top, 2 * kFar, bottom - top), Qt::IntersectClip);
        draw();
        painter->restore();
    };
    band(-kFar, r.top());
    for (int top = r.top(); top <= r.bottom(); top += rows) band(top, std::min(top + rows, r.bottom() + 1));
    band(r.bottom() + 1, kFar);
}

// Draws under a clip wide enough to take nothing away from the drawing.
// Where the painter's own region is more than a rectangle (a window partly
// covered), fills follow that region and split again; there an element
// that keeps to the clip it is given (`banded`: not a complex control,
// whose parts set clips of their own) is drawn in row bands instead.
template <class Draw>
void Pinned(QPainter* painter, const QRect& r, bool banded, Draw draw)
{
    const QPaintEngine* engine = painter->paintEngine();
    if (banded && engine && engine->systemClip().rectCount() > 1 && OnWholePixels(painter))
        return InRowBands(painter, r, ProgramStyle::kBand / 2, draw);   // room for two pieces on a row
    painter->save();
    painter->setClipRect(QRect(-kFar, -kFar, 2 * kFar, 2 * kFar));
    draw();
    painter->restore();
}

} // namespace

void ProgramStyle::Install()
{
    QStyle* current = QApplication::style();
    if (!current || dynamic_cast<ProgramStyle*>(current)) return;
    // A fresh base of the same name: the style in use goes when it is
    // replaced. A proxy has no name of its own; the style it stands over does.
    QString key;
    for (const QStyle* s = current; s && key.isEmpty();) {
        key = s->name();
        const auto* proxy = qobject_cast<const QProxyStyle*>(s);
        s = proxy ? proxy->baseStyle() : nullptr;
    }
    QApplication::setStyle(new ProgramStyle(key));
}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // The title-bar icons depend on nothing but their kind; an option may
    // ask for another look, so those are made each time.
    switch (icon) {
    case SP_TitleBarMenuButton:
    case SP_TitleBarMinButton:
    case SP_TitleBarMaxButton:
    case SP_TitleBarCloseButton:
    case SP_TitleBarNormalButton:
    case SP_TitleBarShadeButton:
    case SP_TitleBarUnshadeButton:
    case SP_TitleBarContextHelpButton:
        if (!option) {
            auto it = m_kept.find(icon);
            if (it == m_kept.end()) it = m_kept.emplace(icon, QProxyStyle::standardIcon(icon, nullptr, widget)).first;
            return it->second;
        }
        break;
    default:
        break;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (option && Pins(option->rect, painter, false))
        return Pinned(painter, option->rect, true,
                      [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (option && Pins(option->rect, painter, false))
        return Pinned(painter, option->rect, true, [&] { QProxyStyle::drawControl(element, option, painter, widget); });
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const
{
    // Bands for upright bars on an unscaled device only: the style draws a
    // lying bar turned, which no band of ours reaches, and bands on a scaled
    // device would not meet pixel for pixel.
    const QRect r = option ? option->rect : QRect();
    if (control == CC_GroupBox && r.height() > kSplitRows && painter && OnWholePixels(painter))
        if (auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
            box && (box->subControls & SC_GroupBoxFrame)) {
            // The style stretches its frame picture over the box's height, a
            // scaled blend no clip keeps whole: the frame goes in bands of
            // rows, and the title and check box, drawn over it, once.
            QStyleOptionGroupBox part = *box;
            part.subControls = SC_GroupBoxFrame;
            InRowBands(painter, r, kBand / 2,
                       [&] { QProxyStyle::drawComplexControl(control, &part, painter, widget); });
            part.subControls = box->subControls & ~SC_GroupBoxFrame;
            if (part.subControls) QProxyStyle::drawComplexControl(control, &part, painter, widget);
            return;
        }
    const bool bar = control == CC_ScrollBar;
    const bool lyingBar = bar && r.width() >= r.height();
    if (!bar || r.height() <= kBand || lyingBar || !painter || !Unscaled(painter)) {
        if (option && Pins(r, painter, lyingBar))
            return Pinned(painter, option->rect, false,
                          [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    for (int top = r.top(); top <= r.bottom(); top += kBand) {
        const QRect band(r.left(), top, r.width(), std::min(kBand, r.bottom() + 1 - top));
        QImage image(band.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The band's painter starts as the caller's: the style sets the rest.
            QPainter p(&image);
            p.setRenderHints(painter->renderHints());
            p.setFont(painter->font());
            p.setPen(painter->pen());
            p.setBrush(painter->brush());
            p.setLayoutDirection(painter->layoutDirection());
            p.translate(-band.topLeft());
            QProxyStyle::drawComplexControl(control, option, &p, widget);
        }
        painter->drawImage(band.topLeft(), image);
    }
}
