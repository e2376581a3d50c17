#pragma once
// The program's widget style: the style Qt chose, drawing the same pixels
// at less cost. It is installed in one place, as the main frame is built
// (CMDIFrameWnd), and stands alone over a fresh style of the same name, so
// nothing depends on what was installed before it.
//
// Title-bar icons are kept once made. Every child frame asks for them as it
// is built (its system menu), and the style reads them from image files each
// time: a project's dozen frames read about a hundred files on every open.
//
// Large fills stay on the painting thread. Qt's raster engine splits any
// fill taller than 95 rows across its thread pool and waits for the
// workers; for the frames and bars of these windows the wakes cost many
// times the drawing, and on a busy machine far more.
// - An upright scroll bar taller than a band is drawn band by band, each
//   into a small image.
// - Any other element taller than Qt splits, and a lying scroll bar longer
//   than that, is drawn under a clip of its own where the painter has none:
//   under a clip rectangle the engine fills rectangles and strokes lines on
//   the painting thread. In a window partly covered, whose region is more
//   than a rectangle, frames and panels are drawn in bands of rows instead.
// - A tall group box's frame, a stretched picture no clip keeps whole, is
//   drawn in bands of rows.
#include <QIcon>
#include <QProxyStyle>

#include <map>

class ProgramStyle : public QProxyStyle {
public:
    static constexpr int kBand = 64;        // rows: below the height at which Qt splits a fill
    static constexpr int kSplitRows = 95;   // the tallest fill Qt keeps on the painting thread

    // Over a new style of the factory's name `key` (Qt's default style for a
    // name the factory does not know).
    explicit ProgramStyle(const QString& key) : QProxyStyle(key), m_key(key) {}

    // The factory's name of the style it stands over.
    const QString& Key() const { return m_key; }

    // Makes one of these the application's style, over a fresh style of the
    // name in use; once: an installed one stays.
    static void Install();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    QString m_key;
    mutable std::map<StandardPixmap, QIcon> m_kept;
};
