#include "platform/ui/SerialFillStyle.h"
#include "platform/ui/TitleBarIconStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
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
    return painter && along > SerialFillStyle::kSplitRows && !painter->hasClipping() && Unscaled(painter);
}

// Draws under a clip wide enough to take nothing away from the drawing.
template <class Draw>
void Pinned(QPainter* painter, Draw draw)
{
    painter->save();
    painter->setClipRect(QRect(-32768, -32768, 65536, 65536));
    draw();
    painter->restore();
}

} // namespace

void SerialFillStyle::Install()
{
    QStyle* current = QApplication::style();
    if (dynamic_cast<SerialFillStyle*>(current)) return;
    // A fresh base of the same kind: the style in use goes when it is
    // replaced. One keeping the title-bar icons goes on keeping them.
    QStyle* base = nullptr;
    if (auto* kept = dynamic_cast<TitleBarIconStyle*>(current)) base = new TitleBarIconStyle(kept->Key());
    else base = QStyleFactory::create(current->name());
    QApplication::setStyle(new SerialFillStyle(base));
}

void SerialFillStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (option && Pins(option->rect, painter, false))
        return Pinned(painter, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SerialFillStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (option && Pins(option->rect, painter, false))
        return Pinned(painter, [&] { QProxyStyle::drawControl(element, option, painter, widget); });
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SerialFillStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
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
            for (int top = r.top() - 1; top <= r.bottom() + 1; top += kBand) {
                painter->save();
                painter->setClipRect(QRect(r.left() - 1, top, r.width() + 2, kBand), Qt::IntersectClip);
                QProxyStyle::drawComplexControl(control, &part, painter, widget);
                painter->restore();
            }
            part.subControls = box->subControls & ~SC_GroupBoxFrame;
            if (part.subControls) QProxyStyle::drawComplexControl(control, &part, painter, widget);
            return;
        }
    const bool bar = control == CC_ScrollBar;
    const bool lyingBar = bar && r.width() >= r.height();
    if (!bar || r.height() <= kBand || lyingBar || !painter || !Unscaled(painter)) {
        if (option && Pins(r, painter, lyingBar))
            return Pinned(painter, [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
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
