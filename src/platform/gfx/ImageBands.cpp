#include "platform/gfx/ImageBands.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>

void DrawImageInBands(QPainter& painter, const QPointF& at, const QImage& image)
{
    // Bands meet pixel for pixel only where nothing scales: not on a scaled
    // device or transform, nor for an image of another pixel ratio.
    if (image.height() <= 95 || image.devicePixelRatio() != 1 ||
        painter.deviceTransform().type() > QTransform::TxTranslate)
        return painter.drawImage(at, image);
    for (int top = 0; top < image.height(); top += kImageBandRows) {
        const int rows = std::min(kImageBandRows, image.height() - top);
        painter.drawImage(QPointF(at.x(), at.y() + top), image, QRectF(0, top, image.width(), rows));
    }
}
