// Scroll bars drawn in bands show what the style draws them whole, in every
// state, either way round and at any pixel ratio.
#include "platform/ui/SerialFillStyle.h"
#include "platform/ui/TitleBarIconStyle.h"
#include "support/WidgetTestApp.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares scroll bars painted by a banded style with the same bars painted whole by a plain
// fusion style, pixel for pixel. Each row of the table is drawn twice per style: once by the
// widget's own paint, which uses the enabled flag, and once by a direct style call, which uses the
// active part and the sunken flag. Both ways paint into an image scaled by the row's pixel ratio.
// A second test checks how the style is installed over the one that keeps the title-bar icons, and
// puts the application's style back at the end.
struct Case {
    const char* name;
    Qt::Orientation orientation;
    int length;   // pixels along the bar
    int value;    // of 0..300
    QStyle::SubControl active;
    bool sunken;
    bool enabled;
    qreal ratio;
};

// The bar drawn by `style` through its own paint, on an opaque ground.
QImage Drawn(QStyle& style, const Case& c)
{
    // The bar is a local that does not own the style set on it, so one style object can serve
    // every row.
    QScrollBar bar(c.orientation);
    bar.setStyle(&style);
    bar.setRange(0, 300);
    bar.setPageStep(40);
    bar.setValue(c.value);
    bar.setEnabled(c.enabled);
    bar.resize(c.orientation == Qt::Vertical ? QSize(14, c.length) : QSize(c.length, 14));
    // The image is sized in device pixels: a 390 by 14 bar at ratio 1.5 needs 585 by 21. Setting
    // the ratio on the image then lets painting go on in the bar's own coordinates.
    QImage image(bar.size() * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    // A new QImage holds uninitialised memory. Without the fill, any pixel the style leaves alone
    // could differ between two images at random.
    image.fill(Qt::darkCyan);
    bar.render(&image);
    return image;
}

// The same through the style call with a pressed or hovered part, which a
// paint of the widget alone does not give.
QImage Pressed(QStyle& style, const Case& c)
{
    QScrollBar bar(c.orientation);
    bar.setStyle(&style);
    bar.setRange(0, 300);
    bar.setPageStep(40);
    bar.setValue(c.value);
    bar.resize(c.orientation == Qt::Vertical ? QSize(14, c.length) : QSize(c.length, 14));
    // The option is filled by hand because QScrollBar keeps its own initStyleOption protected.
    // initFrom supplies the rectangle, palette and general state; the slider fields must repeat
    // the values set on the bar above.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = c.orientation;
    option.minimum = 0;
    option.maximum = 300;
    option.pageStep = 40;
    option.singleStep = 1;
    // Position and value are kept equal, as for a handle that is not being dragged away from its
    // value.
    option.sliderPosition = option.sliderValue = c.value;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = c.active;
    if (c.sunken) option.state |= QStyle::State_Sunken;
    // Set for every row, so even a row with no active part differs from the plain paint by being
    // hovered.
    option.state |= QStyle::State_MouseOver;
    QImage image(bar.size() * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    image.fill(Qt::darkCyan);
    QPainter p(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &bar);
    return image;
}

TEST(SerialFillStyle, BandsDrawWhatTheStyleDrawsWhole)
{
    WidgetTestApp();
    const std::unique_ptr<QStyle> whole(QStyleFactory::create("fusion"));
    SerialFillStyle banded(QStyleFactory::create("fusion"));
    // Lengths of exactly kBand and kBand + 1 test the edge where a second band begins, one pixel
    // long. Value 300 is the top of the range and puts the handle at the far end.
    const Case cases[] = {
        {"vertical, a dozen bands", Qt::Vertical, 370, 120, QStyle::SC_None, false, true, 1},
        {"vertical, a band and a row", Qt::Vertical, SerialFillStyle::kBand + 1, 0, QStyle::SC_None, false, true, 1},
        {"vertical, at the end", Qt::Vertical, 1000, 300, QStyle::SC_None, false, true, 1},
        {"vertical, one band", Qt::Vertical, SerialFillStyle::kBand, 150, QStyle::SC_None, false, true, 1},
        {"vertical, switched off", Qt::Vertical, 370, 120, QStyle::SC_None, false, false, 1},
        {"vertical, handle held", Qt::Vertical, 370, 120, QStyle::SC_ScrollBarSlider, true, true, 1},
        {"vertical, arrow pressed", Qt::Vertical, 370, 0, QStyle::SC_ScrollBarAddLine, true, true, 1},
        {"vertical, twice the pixels", Qt::Vertical, 370, 120, QStyle::SC_None, false, true, 2},
        {"horizontal", Qt::Horizontal, 390, 200, QStyle::SC_None, false, true, 1},
        {"horizontal, page pressed", Qt::Horizontal, 390, 200, QStyle::SC_ScrollBarSubPage, true, true, 1},
        {"horizontal, one and a half pixels", Qt::Horizontal, 390, 60, QStyle::SC_None, false, true, 1.5},
    };
    for (const Case& c : cases) {
        const QImage expected = Drawn(*whole, c);
        EXPECT_EQ(Drawn(banded, c), expected) << c.name;
        EXPECT_EQ(Pressed(banded, c), Pressed(*whole, c)) << c.name;
    }
}

TEST(SerialFillStyle, TheMainFrameMakesItTheProgramsStyleOnce)
{
    WidgetTestApp();
    // Remembered so that the last line can restore the style for other tests in the same process.
    const QString key = QApplication::style()->name();
    // The shell first makes the style keep the title-bar icons; it stays under this one.
    TitleBarIconStyle::Install();
    SerialFillStyle::Install();
    QStyle* installed = QApplication::style();
    ASSERT_NE(dynamic_cast<SerialFillStyle*>(installed), nullptr);
    // The base style is reached through QProxyStyle, as QStyle itself has no such accessor.
    auto* under = dynamic_cast<TitleBarIconStyle*>(static_cast<QProxyStyle*>(installed)->baseStyle());
    ASSERT_NE(under, nullptr);
    // Compared in lower case because style names are matched without regard to case.
    EXPECT_EQ(under->Key().toLower(), key.toLower());
    SerialFillStyle::Install();
    EXPECT_EQ(QApplication::style(), installed);
    // QApplication owns its style and deletes the old one here, so the pointers taken above must
    // not be used after this line.
    QApplication::setStyle(QStyleFactory::create(key));
}

} // namespace
