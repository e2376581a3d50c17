// An image drawn in bands shows what the painter draws it whole: any height
// about the band, any place, opacity, scale, smoothing, clip and format.
#include "platform/gfx/ImageBands.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Every pixel apart, alpha included, so that a band drawn one row off or
// blended twice shows.
QImage Picture(int width, int height, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    // Neighbouring pixels differ in several channels at once. Pixel (10, 20) gets red 70, green
    // 100, blue 200, alpha 70, and the one below it gets green 105, blue 210, alpha 73.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, (x * y) % 256, (x + 3 * y) % 256));
    return image;
}

// The cases below fill this by position, so a new field belongs at the end, with a default that
// leaves the existing rows unchanged.
struct Case {
    const char* name;
    int height;
    QPointF at;
    QImage::Format target = QImage::Format_ARGB32;
    qreal opacity = 1;
    QTransform transform = {};
    bool clip = false;
    QImage::Format source = QImage::Format_ARGB32;
    // At 2, a picture of 150 by 500 pixels covers 75 by 250 units of the painter's space.
    qreal sourceRatio = 1;
    bool smooth = false;
};

// Both calls for a case share all the setup, so a difference between the two results can only come
// from the drawing call.
QImage Drawn(const Case& c, bool banded)
{
    QImage target(260, 720, c.target);
    // The ground is partly transparent, so a target with alpha also shows errors in the blended
    // alpha, not just in the colour.
    target.fill(QColor(0, 128, 128, 200));
    QImage picture = Picture(150, c.height, c.source);
    picture.setDevicePixelRatio(c.sourceRatio);
    QPainter p(&target);
    p.setOpacity(c.opacity);
    p.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth);
    p.setTransform(c.transform);
    // The clip is given in the painter's coordinates, so it must follow setTransform: under the
    // 0.9 by 1.2 scale it covers 90 by 360 target pixels from (18, 60).
    if (c.clip) p.setClipRect(QRect(20, 50, 100, 300));
    if (banded) DrawImageInBands(p, c.at, picture);
    else p.drawImage(c.at, picture);
    p.end();
    return target;
}

TEST(ImageBands, BandsDrawWhatThePainterDrawsWhole)
{
    // Heights 95 and 96 are literals, while "one band" and "bands and a row" follow
    // kImageBandRows. If that constant changes, check that these two still straddle the limit they
    // are named for.
    const Case cases[] = {
        {"one band", kImageBandRows, {10, 20}},
        {"the tallest image drawn whole", 95, {10, 20}},
        {"one row past it", 96, {10, 20}},
        {"bands and a row", 3 * kImageBandRows + 1, {10, 20}},
        {"tall, at half pixels", 500, {10.5, 20.5}},
        {"tall, above and left of the target", 500, {-30, -70}},
        {"onto a premultiplied target", 500, {10, 20}, QImage::Format_ARGB32_Premultiplied},
        {"onto an opaque target", 500, {10, 20}, QImage::Format_RGB32},
        {"half opaque", 500, {10, 20}, QImage::Format_ARGB32, 0.5},
        {"moved painter", 500, {10, 20}, QImage::Format_ARGB32, 1, QTransform::fromTranslate(7, -11)},
        {"clipped painter", 500, {10, 20}, QImage::Format_ARGB32, 1, {}, true},
        {"premultiplied picture", 500, {10, 20}, QImage::Format_RGB32, 1, {}, false,
         QImage::Format_ARGB32_Premultiplied},
        {"scaled painter", 300, {10, 20}, QImage::Format_ARGB32, 1, QTransform::fromScale(1.5, 2)},
        {"shrunk, at half pixels", 500, {10.5, 20.5}, QImage::Format_ARGB32, 1, QTransform::fromScale(0.73, 0.61)},
        {"grown, smoothed", 300, {3, 5}, QImage::Format_ARGB32, 1, QTransform(1.3, 0, 0, 1.7, 4.25, -3.5), false,
         QImage::Format_ARGB32, 1, true},
        {"scaled and clipped, half opaque", 500, {10, 20}, QImage::Format_ARGB32, 0.5,
         QTransform::fromScale(0.9, 1.2), true},
        {"scaled so that it lies below a band", 500, {10, 20}, QImage::Format_ARGB32, 1, QTransform::fromScale(1, 0.15)},
        {"mirrored", 300, {-160, 20}, QImage::Format_ARGB32, 1, QTransform::fromScale(-1, 1)},
        {"turned", 300, {100, 20}, QImage::Format_ARGB32, 1, QTransform().rotate(30)},
        {"picture of twice the pixels", 500, {10, 20}, QImage::Format_ARGB32, 1, {}, false, QImage::Format_ARGB32,
         2},
    };
    // Images must match exactly, with no tolerance. A mismatch prints the case name and the loop
    // goes on to the rest.
    for (const Case& c : cases) EXPECT_EQ(Drawn(c, true), Drawn(c, false)) << c.name;
}

} // namespace
