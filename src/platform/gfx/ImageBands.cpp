#include "platform/gfx/ImageBands.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>

void DrawImageInBands(QPainter& painter, const QPointF& at, const QImage& image)
{
    // Turned, or an image of another pixel ratio: drawn whole.
    const QTransform device = painter.deviceTransform();
    if (image.height() <= 95 || image.devicePixelRatio() != 1 || device.type() > QTransform::TxScale)
        return painter.drawImage(at, image);
    if (device.type() <= QTransform::TxTranslate) {
        // Unscaled: each band is a strip of the image's own rows.
        for (int top = 0; top < image.height(); top += kImageBandRows) {
            const int rows = std::min(kImageBandRows, image.height() - top);
            painter.drawImage(QPointF(at.x(), at.y() + top), image, QRectF(0, top, image.width(), rows));
        }
        return;
    }
    // Scaled: the whole image each time, clipped to a band of the target's
    // rows. The clip is set in the target's own pixels, so that bands meet
    // pixel for pixel; that needs a painter whose world is its device.
    if (painter.worldTransform() != device) return painter.drawImage(at, image);
    const QRect target = device.mapRect(QRectF(at, QSizeF(image.size()))).toAlignedRect();
    if (target.height() <= 95) return painter.drawImage(at, image);
    for (int top = target.top(); top <= target.bottom(); top += kImageBandRows) {
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.setClipRect(QRect(target.left(), top, target.width(), kImageBandRows), Qt::IntersectClip);
        painter.setWorldTransform(device);
        painter.drawImage(at, image);
        painter.restore();
    }
}
