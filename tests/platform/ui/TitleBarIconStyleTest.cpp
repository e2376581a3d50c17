// The program's style keeps the title-bar icons once made: each is the one
// the style it stands over makes, and a child frame built under it looks
// exactly as one built under that style.
#include "platform/ui/TitleBarIconStyle.h"
#include "platform/ui/CMDIChildWnd.h"
#include "support/WidgetTestApp.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>

namespace {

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

TEST(TitleBarIconStyle, EachKeptIconIsTheOneItsStyleMakes)
{
    WidgetTestApp();
    const QString key = QApplication::style()->name();
    ASSERT_FALSE(key.isEmpty());
    TitleBarIconStyle kept(key);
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

TEST(TitleBarIconStyle, AFrameLooksAsUnderTheStyleItStandsOver)
{
    WidgetTestApp();
    const QString key = QApplication::style()->name();
    const QImage before = FrameDrawn();
    TitleBarIconStyle::Install();
    QStyle* installed = QApplication::style();
    ASSERT_NE(dynamic_cast<TitleBarIconStyle*>(installed), nullptr);
    TitleBarIconStyle::Install();   // once: the same style stays
    EXPECT_EQ(QApplication::style(), installed);
    // Twice, the second time with the icons kept.
    EXPECT_EQ(FrameDrawn(), before);
    EXPECT_EQ(FrameDrawn(), before);
    QApplication::setStyle(QStyleFactory::create(key));
    EXPECT_EQ(FrameDrawn(), before);
}

} // namespace
