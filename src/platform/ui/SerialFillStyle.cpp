#include "platform/ui/SerialFillStyle.h"
#include "platform/ui/TitleBarIconStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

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

void SerialFillStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const
{
    // Upright bars on an unscaled device only: the style draws a lying bar in
    // an image of its own, turned, which no band of ours reaches, and bands
    // on a scaled device would not meet pixel for pixel.
    const QRect r = option ? option->rect : QRect();
    if (control != CC_ScrollBar || r.height() <= kBand || r.width() >= r.height() || !painter ||
        painter->deviceTransform().type() > QTransform::TxTranslate)
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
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
