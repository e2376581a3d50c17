#pragma once
// The program's style: the application's own style, drawn so that its large
// fills stay on the painting thread. Qt's raster engine splits any fill
// taller than 95 rows across its thread pool and waits for the workers; for
// the frames and bars of these windows the wakes cost many times the
// drawing, and on a busy machine far more. The pixels are the same.
// - An upright scroll bar taller than a band is drawn band by band, each
//   into a small image.
// - Any other element taller than Qt splits, and a lying scroll bar longer
//   than that, is drawn under a clip of its own where the painter has none:
//   under a clip rectangle the engine fills rectangles and strokes lines on
//   the painting thread. In a window partly covered, whose region is more
//   than a rectangle, frames and panels are drawn in bands of rows instead.
// - A tall group box's frame, a stretched picture no clip keeps whole, is
//   drawn in bands of rows.
#include <QProxyStyle>

class SerialFillStyle : public QProxyStyle {
public:
    static constexpr int kBand = 64;        // rows: below the height at which Qt splits a fill
    static constexpr int kSplitRows = 95;   // the tallest fill Qt keeps on the painting thread

    explicit SerialFillStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    // Makes the application's style one of these over the style in use
    // (once); a style keeping the title-bar icons stays under it.
    static void Install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
