// The program's style draws what the style under it draws: scroll bars
// drawn in bands, and tall elements drawn under a clip of their own, show
// what the style draws them whole, in every state, either way round and at
// any pixel ratio; each kept title-bar icon is the one the style under it
// makes, and a child frame looks as under that style. The main frame makes
// it the program's style, once.
// Also tests CMDIFrameWnd.
#include "platform/ui/ProgramStyle.h"
#include "platform/ui/CMDIChildWnd.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "support/WidgetTestApp.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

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
    QScrollBar bar(c.orientation);
    bar.setStyle(&style);
    bar.setRange(0, 300);
    bar.setPageStep(40);
    bar.setValue(c.value);
    bar.setEnabled(c.enabled);
    bar.resize(c.orientation == Qt::Vertical ? QSize(14, c.length) : QSize(c.length, 14));
    QImage image(bar.size() * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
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
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = c.orientation;
    option.minimum = 0;
    option.maximum = 300;
    option.pageStep = 40;
    option.singleStep = 1;
    option.sliderPosition = option.sliderValue = c.value;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = c.active;
    if (c.sunken) option.state |= QStyle::State_Sunken;
    option.state |= QStyle::State_MouseOver;
    QImage image(bar.size() * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    image.fill(Qt::darkCyan);
    QPainter p(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &bar);
    return image;
}

TEST(ProgramStyle, BandsDrawWhatTheStyleDrawsWhole)
{
    WidgetTestApp();
    const std::unique_ptr<QStyle> whole(QStyleFactory::create("fusion"));
    ProgramStyle banded("fusion");
    const Case cases[] = {
        {"vertical, a dozen bands", Qt::Vertical, 370, 120, QStyle::SC_None, false, true, 1},
        {"vertical, a band and a row", Qt::Vertical, ProgramStyle::kBand + 1, 0, QStyle::SC_None, false, true, 1},
        {"vertical, at the end", Qt::Vertical, 1000, 300, QStyle::SC_None, false, true, 1},
        {"vertical, one band", Qt::Vertical, ProgramStyle::kBand, 150, QStyle::SC_None, false, true, 1},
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

// A widget and every child drawn by `style`: on its own ground, moved,
// through a painter that already clips the drawing, and only in a region of
// several pieces (as a window partly covered).
struct Rendered {
    QImage alone;
    QImage moved;
    QImage clipped;
    QImage region;
};
Rendered Render(QStyle& style, const std::function<QWidget*()>& make, qreal ratio)
{
    std::unique_ptr<QWidget> w(make());
    w->setStyle(&style);
    for (QWidget* child : w->findChildren<QWidget*>()) child->setStyle(&style);
    w->ensurePolished();
    Rendered out;
    out.alone = QImage(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    out.alone.setDevicePixelRatio(ratio);
    out.alone.fill(Qt::darkCyan);
    w->render(&out.alone);
    out.moved = QImage((w->size() + QSize(20, 20)) * ratio, QImage::Format_ARGB32_Premultiplied);
    out.moved.setDevicePixelRatio(ratio);
    out.moved.fill(Qt::darkCyan);
    {
        QPainter p(&out.moved);
        p.translate(-40, 10);
        w->render(&p, QPoint(50, 0));
    }
    out.clipped = QImage((w->size() + QSize(20, 20)) * ratio, QImage::Format_ARGB32_Premultiplied);
    out.clipped.setDevicePixelRatio(ratio);
    out.clipped.fill(Qt::darkCyan);
    {
        QPainter p(&out.clipped);
        p.setClipRect(QRect(15, 25, w->width() - 30, w->height() - 60));
        w->render(&p, QPoint(10, 10));
    }
    out.region = QImage(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    out.region.setDevicePixelRatio(ratio);
    out.region.fill(Qt::darkCyan);
    const int half = w->width() / 2;
    const QRegion pieces = QRegion(0, 0, half - 3, w->height()) + QRegion(half + 4, 9, half - 12, w->height() - 25) +
                           QRegion(half + 1, w->height() - 7, 5, 7);
    w->render(&out.region, QPoint(), pieces);
    return out;
}

TEST(ProgramStyle, TallElementsUnderAClipDrawWhatTheStyleDrawsWhole)
{
    WidgetTestApp();
    const std::unique_ptr<QStyle> whole(QStyleFactory::create("fusion"));
    ProgramStyle pinned("fusion");
    struct Widget {
        const char* name;
        std::function<QWidget*()> make;
    };
    const Widget widgets[] = {
        {"tab widget, tall and wide",
         [] {
             auto* tabs = new QTabWidget;
             tabs->addTab(new QLabel("one"), "First");
             tabs->addTab(new QWidget, "Second");
             tabs->resize(700, 600);
             return tabs;
         }},
        {"tab widget, just past a split fill",
         [] {
             auto* tabs = new QTabWidget;
             tabs->addTab(new QWidget, "Only");
             tabs->resize(180, ProgramStyle::kSplitRows + 1 + 30);
             return tabs;
         }},
        {"framed panel",
         [] {
             auto* frame = new QFrame;
             frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
             frame->resize(300, 500);
             return frame;
         }},
        {"tree with rows and bars both ways",
         [] {
             auto* tree = new QTreeWidget;
             tree->setColumnCount(2);
             for (int i = 0; i < 60; ++i)
                 new QTreeWidgetItem(tree, {QString("row %1 with a long first column").arg(i), "second"});
             tree->setColumnWidth(0, 500);
             tree->setCurrentItem(tree->topLevelItem(3));
             tree->resize(320, 400);
             return tree;
         }},
        {"group box with a title",
         [] {
             auto* box = new QGroupBox("Events of the zone");
             box->resize(400, 500);
             return box;
         }},
        {"group box with a check, flat, off",
         [] {
             auto* box = new QGroupBox("Checked");
             box->setCheckable(true);
             box->setChecked(false);
             box->setFlat(true);
             box->resize(250, ProgramStyle::kSplitRows + 5);
             return box;
         }},
        {"group box with a check, on, no title",
         [] {
             auto* box = new QGroupBox;
             box->setCheckable(true);
             box->resize(250, 3 * ProgramStyle::kBand + 7);
             return box;
         }},
        {"tall button",
         [] {
             auto* button = new QPushButton("Tall");
             button->resize(120, 300);
             return button;
         }},
        {"long tool bar",
         [] {
             auto* bar = new QToolBar;
             bar->addAction("One");
             bar->addSeparator();
             bar->addAction("Two");
             bar->resize(1200, 30);
             return bar;
         }},
    };
    for (const Widget& w : widgets)
        for (qreal ratio : {1.0, 2.0}) {
            const Rendered expected = Render(*whole, w.make, ratio);
            const Rendered got = Render(pinned, w.make, ratio);
            EXPECT_EQ(got.alone, expected.alone) << w.name << " at " << ratio;
            EXPECT_EQ(got.moved, expected.moved) << w.name << " at " << ratio << ", moved";
            EXPECT_EQ(got.clipped, expected.clipped) << w.name << " at " << ratio << ", clipped";
            EXPECT_EQ(got.region, expected.region) << w.name << " at " << ratio << ", in pieces";
        }
}

QImage Image(const QIcon& icon, int size) { return icon.pixmap(size, size).toImage(); }

// A frame with a view in an area, drawn.
QImage FrameDrawn()
{
    QMdiArea area;
    area.resize(400, 300);
    auto* frame = new CMDIChildWnd;
    frame->setWidget(new QLabel("view"));
    area.addSubWindow(frame);
    frame->setGeometry(10, 10, 300, 200);
    area.show();
    QApplication::processEvents();
    return area.grab().toImage();
}

TEST(ProgramStyle, EachKeptIconIsTheOneItsStyleMakes)
{
    WidgetTestApp();
    const QString key = QApplication::style()->name();
    ASSERT_FALSE(key.isEmpty());
    ProgramStyle kept(key);
    std::unique_ptr<QStyle> plain(QStyleFactory::create(key));
    ASSERT_TRUE(plain);
    for (QStyle::StandardPixmap sp :
         {QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton,
          QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarShadeButton,
          QStyle::SP_TitleBarUnshadeButton, QStyle::SP_TitleBarContextHelpButton, QStyle::SP_DirIcon})
        for (int pass = 0; pass < 2; ++pass)
            for (int size : {16, 32}) {
                const QIcon made = plain->standardIcon(sp, nullptr, nullptr);
                const QIcon got = kept.standardIcon(sp, nullptr, nullptr);
                EXPECT_EQ(got.availableSizes(), made.availableSizes()) << sp;
                EXPECT_EQ(Image(got, size), Image(made, size)) << sp << " " << size;
            }
}

// Whatever style is in use when the first main frame is built, the
// program's style stands over a fresh one of its name, keeps the title-bar
// icons and draws frames as that style does; a later frame keeps it.
TEST(ProgramStyle, TheMainFrameMakesItTheProgramsStyleOnce)
{
    WidgetTestApp();
    const QString key = QApplication::style()->name();
    const QImage before = FrameDrawn();
    // A style standing over the one in use, as another part of the program
    // might have installed before the frame: it does not stay under ours.
    QApplication::setStyle(new QProxyStyle(QStyleFactory::create(key)));
    QStyle* installed = nullptr;
    {
        CMDIFrameWnd frame;
        installed = QApplication::style();
        auto* program = dynamic_cast<ProgramStyle*>(installed);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->Key().toLower(), key.toLower());
        EXPECT_EQ(dynamic_cast<QProxyStyle*>(program->baseStyle()), nullptr);
        const QIcon close = installed->standardIcon(QStyle::SP_TitleBarCloseButton);
        EXPECT_EQ(installed->standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey(), close.cacheKey());
    }
    CMDIFrameWnd second;
    EXPECT_EQ(QApplication::style(), installed);
    // Twice, the second time with the icons kept.
    EXPECT_EQ(FrameDrawn(), before);
    EXPECT_EQ(FrameDrawn(), before);
    QApplication::setStyle(QStyleFactory::create(key));
}

} // namespace
