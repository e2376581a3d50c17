#pragma once
// What an item's icon shows, for the tests of the tree and list pictures.
#include <QIcon>
#include <QImage>

// The icon as a 16-pixel picture; null when the item shows none.
inline QImage Picture(const QIcon& icon)
{
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The number of pixels the icon paints (not transparent).
inline int PaintedPixels(const QIcon& icon)
{
    const QImage image = Picture(icon);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}
