/*
 * Sizes and paints the images of a text document. The layout asks intrinsicSize for the room and
 * painting calls drawObject; both fetch the image anew through Picture, which never returns a null
 * one.
 */
#include "platform/ui/HelpPictures.h"

#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

QImage CHelpPictures::Picture(QTextDocument* doc, const QTextFormat& format)
{
    const QVariant r = doc ? doc->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                           : QVariant();
    QImage picture;
    if (r.userType() == QMetaType::QImage) picture = r.value<QImage>();
    if (r.userType() == QMetaType::QPixmap) picture = r.value<QPixmap>().toImage();
    // Catches a null document, a missing resource, an answer of another type and an empty picture
    // alike. One pixel, not none, keeps the divisions in intrinsicSize away from zero.
    if (picture.isNull()) {
        picture = QImage(1, 1, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
    }
    return picture;
}

// The size the page asks (one side alone keeps the picture's proportions),
// else the picture's own.
QSizeF CHelpPictures::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format)
{
    const QTextImageFormat image = format.toImageFormat();
    const QSizeF own = Picture(doc, format).size();
    const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth) && image.width() > 0;
    const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight) && image.height() > 0;
    if (hasWidth && hasHeight) return {image.width(), image.height()};
    // A picture of 200 by 100 asked for at width 50 gets the height 100 * 50 / 200 = 25.
    if (hasWidth) return {image.width(), own.height() * image.width() / own.width()};
    if (hasHeight) return {own.width() * image.height() / own.height(), image.height()};
    return own;
}

void CHelpPictures::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                               const QTextFormat& format)
{
    painter->drawImage(rect, Picture(doc, format));
}
