#pragma once
// The program's style: the application's own style, except that an upright
// scroll bar taller than a band is drawn band by band, each into a small
// image. Qt's raster engine splits any fill taller than 95 rows across its
// thread pool and waits for the workers; for a 14-pixel-wide scroll bar the
// wakes cost ten times the drawing, and on a busy machine far more. Drawn in
// bands, every fill stays on the painting thread; the pixels are the same.
#include <QProxyStyle>

class SerialFillStyle : public QProxyStyle {
public:
    static constexpr int kBand = 64;   // rows: below the height at which Qt splits a fill

    explicit SerialFillStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    // Makes the application's style one of these over the style in use
    // (once); a style keeping the title-bar icons stays under it.
    static void Install();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
