// Where the main window opens, and the tab bar's place among the frames of
// the MDI client: always over the floating frames, never under them.
// Also tests CLimitFrame.
#include "shell/ShellTestSupport.h"

#include "platform/settings/Profile.h"
#include "shell/Utility.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CMyMDIClient.h"
#include "shell/ui/CTabBar.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct FramePlacement : ::testing::Test {
    FramePlacement() { TestApp(); }
    FakeServices fakes;
    TempProfile profile;
};

// Stacking order among the viewport's children: larger is nearer the top.
int Depth(QWidget* w) { return static_cast<int>(w->parentWidget()->children().indexOf(w)); }

CLimitFrame* AddFloating(CMainFrame& main, QRect place)
{
    auto* frame = new CLimitFrame;
    frame->setWidget(new QWidget);
    main.MDIClient()->addSubWindow(frame);
    frame->setGeometry(place);
    frame->show();
    return frame;
}

void DragBarTo(CTabBar* bar, int x)
{
    CSplitterBar* splitter = bar->Splitter();
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(splitter, splitter->mapFromParent(QPoint(x, 10)));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, splitter->mapFromParent(QPoint(x, 10)));
}
} // namespace

TEST_F(FramePlacement, FirstStartTakesTheScreensFreeAreaLaterStartsTheStoredPlace)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        CMainFrame frame;
        frame.RestorePlacement();
        QCoreApplication::processEvents();
        // With its border (the test platform draws one too).
        EXPECT_EQ(frame.frameGeometry(), area);
        EXPECT_FALSE(frame.isMaximized());
        frame.close();
    }
    // Closing stored the outer frame's place, its caption included.
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Left", -1), area.left());
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Top", -1), area.top());
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Right", 0), area.right() + 1);
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Bottom", 0), area.bottom() + 1);
    // A later start puts the outer frame where the stored place says: a top
    // of 0 keeps the caption on the screen.
    WriteProfileInt("Settings\\Main", ".Left", 30);
    WriteProfileInt("Settings\\Main", ".Top", 0);
    WriteProfileInt("Settings\\Main", ".Right", 30 + 500);
    WriteProfileInt("Settings\\Main", ".Bottom", 400);
    SetScreenSizeProvider([] { return std::optional<ScreenSize>(ScreenSize{1600, 1000}); });
    {
        CMainFrame frame;
        frame.RestorePlacement();
        QCoreApplication::processEvents();
        ASSERT_FALSE(frame.Border().isNull());   // the test platform's border stands in for the window manager's
        EXPECT_EQ(frame.frameGeometry(), QRect(30, 0, 500, 400));
        EXPECT_EQ(frame.geometry(), ClientRectOfFrame(QRect(30, 0, 500, 400), frame.Border()));
        EXPECT_TRUE(frame.FrameTarget().isEmpty());
        // Moved by the user, the window stores where its frame now stands.
        frame.move(100, 50);
        QCoreApplication::processEvents();
        frame.close();
    }
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Left", -1), 100);
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Top", -1), 50);
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Right", 0), 600);
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Bottom", 0), 450);
    SetScreenSizeProvider(nullptr);
}

// A border told late (some window managers set it only after the first
// show) is taken in when it comes: the client is what the place leaves
// inside that border.
TEST(FramePlacementArithmetic, TheClientIsTheOuterPlaceLessTheBorder)
{
    struct Case {
        QRect outer;
        QMargins border;
        QRect client;
    } cases[] = {
        {QRect(0, 0, 1600, 1000), QMargins(1, 20, 1, 1), QRect(1, 20, 1598, 979)},
        {QRect(30, 0, 500, 400), QMargins(4, 24, 4, 4), QRect(34, 24, 492, 372)},
        {QRect(10, 10, 300, 200), QMargins(), QRect(10, 10, 300, 200)},
    };
    for (const Case& c : cases) EXPECT_EQ(ClientRectOfFrame(c.outer, c.border), c.client);
}

TEST_F(FramePlacement, TheBarStaysOverTheFloatingFramesAndAWiderBarMovesThemRightOfIt)
{
    CMainFrame main;
    main.resize(1200, 800);
    main.show();
    CTabBar* bar = main.TabBar();
    ASSERT_EQ(bar->BarWidth(), 300);
    // A pane of the bar and two floating frames.
    auto* paneFrame = new CLimitFrame;
    auto* paneView = new QWidget;
    paneFrame->setWidget(paneView);
    main.MDIClient()->addSubWindow(paneFrame);
    bar->AddTab(paneFrame, paneView, "Pane", 0);
    bar->ActivateTab(0);
    CLimitFrame* setup = AddFloating(main, QRect(306, 10, 300, 300));
    CLimitFrame* other = AddFloating(main, QRect(700, 10, 300, 300));

    // Activating and raising a frame, by code or by a click, puts it right
    // behind the bar: over the other frames, under the bar.
    for (CLimitFrame* f : {setup, other, setup}) {
        main.MDIClient()->setActiveSubWindow(f);
        f->raise();
        QTest::mouseClick(f->widget(), Qt::LeftButton);
        EXPECT_LT(Depth(f), Depth(bar));
        EXPECT_GT(Depth(f), Depth(f == setup ? other : setup));
    }
    // The shown pane lies over the bar, the splitter over everything.
    EXPECT_GT(Depth(paneFrame), Depth(bar));
    EXPECT_GT(Depth(bar->Splitter()), Depth(paneFrame));

    DragBarTo(bar, 500);
    ASSERT_EQ(bar->BarWidth(), 500);
    EXPECT_EQ(setup->pos(), QPoint(506, 10));   // was under the wider bar
    EXPECT_EQ(other->pos(), QPoint(700, 10));   // clear of it: stays
    EXPECT_LT(Depth(setup), Depth(bar));
}
