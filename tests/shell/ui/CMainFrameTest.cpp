// The main frame's tab bar and splitter, the limit frame, and the command
// routing of menus, toolbars and shortcuts.
// Also tests CTabBar.
#include "shell/ShellTestSupport.h"

#include "platform/settings/Profile.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CMyMDIClient.h"
#include "shell/ui/CTabBar.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QMdiArea>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// These tests drive a real CMainFrame with its tab bar, splitter, MDI client and command router,
// sending mouse events and commands and reading back the resulting state. Each test builds its own
// frame after the fixture has made the application object, because Qt widgets need one. Panes
// enter through AddPane, which puts a frame into the MDI client and then hands it to the tab bar.
// The fixture's profile is the only link between successive frames: the bar width one frame leaves
// there is what the next one reads.
struct FrameFixture : ::testing::Test {
    FrameFixture() { TestApp(); }
    FakeServices fakes;
    TempProfile profile;
};

struct Pane {
    CLimitFrame* frame;
    QWidget* view;
};

// The frame is shown before it gets its tab, yet ends up hidden: a pane under the bar appears only
// when its tab is activated. The MDI client owns the frame and the frame owns the view, so the
// returned pointers are only borrowed. An image of -1 gives a tab without an icon.
Pane AddPane(CMainFrame& main, const QString& title, int image = 0)
{
    auto* frame = new CLimitFrame;
    auto* view = new QWidget;
    view->setFocusPolicy(Qt::StrongFocus);
    frame->setWidget(view);
    main.MDIClient()->addSubWindow(frame);
    frame->show();
    main.TabBar()->AddTab(frame, view, title, image);
    return {frame, view};
}
} // namespace

TEST_F(FrameFixture, BarWidthIsClampedWhenReadAndWritten)
{
    // Allowed widths run from 150 to 500: 700 comes down to 500, 20 goes up to 150, and 300 passes
    // unchanged.
    struct Case { int stored; int width; } cases[] = {{700, 500}, {20, 150}, {300, 300}};
    for (const auto& c : cases) {
        WriteProfileInt("Settings\\Main", "BarWidth", c.stored);
        {
            CMainFrame frame;
            EXPECT_EQ(frame.TabBar()->BarWidth(), c.width) << c.stored;
        }
        // Read only after the frame is gone, so this sees what the frame left in the profile: a
        // stored 700 has become 500 there too, not just in memory.
        EXPECT_EQ(GetProfileInt("Settings\\Main", "BarWidth", 0), c.width) << c.stored;
    }
}

TEST_F(FrameFixture, SplitterDragClampsTheWidth)
{
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    CTabBar* bar = frame.TabBar();
    CSplitterBar* splitter = bar->Splitter();
    // Each drag starts where the one before left the splitter: down to 150, up to 500, then back
    // to 321.
    struct Case { int x; int width; } cases[] = {{40, 150}, {900, 500}, {321, 321}};
    for (const auto& c : cases) {
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 10));
        // The x of a case is in the coordinates of the splitter's parent, the same in which the
        // width is measured, so a drag to 321 gives a width of 321 wherever the splitter stood.
        QPoint target = splitter->mapFromParent(QPoint(c.x, 10));
        QTest::mouseMove(splitter, target);
        // The splitter follows the mouse: the release is where the mouse now is over it.
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, splitter->mapFromParent(QPoint(c.x, 10)));
        EXPECT_EQ(bar->BarWidth(), c.width) << c.x;
        EXPECT_EQ(bar->width(), c.width) << c.x;
        EXPECT_EQ(splitter->x(), c.width) << c.x;
        // Floating frames begin 6 pixels right of the bar, so a bar of 500 puts their left limit
        // at 506.
        EXPECT_EQ(frame.Client()->FramesLeft(), c.width + 6);
    }
}

TEST_F(FrameFixture, TabsShowOnePaneAtATime)
{
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    CTabBar* bar = frame.TabBar();
    Pane tree = AddPane(frame, "Project");
    Pane lib = AddPane(frame, "Library");
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(1), "Library");
    EXPECT_FALSE(tree.frame->isVisible());   // not shown before its tab is activated

    bar->ActivateTab(0);
    EXPECT_TRUE(tree.frame->isVisible());
    EXPECT_EQ(bar->ActiveView(), tree.view);
    // Laid over the bar's page area, 9 pixels in.
    EXPECT_LT(tree.frame->geometry().right(), bar->BarWidth());
    EXPECT_GE(tree.frame->x(), 9);

    bar->ActivateTab(1);
    EXPECT_FALSE(tree.frame->isVisible());
    EXPECT_TRUE(lib.frame->isVisible());
    bar->ActivateTab(7);   // out of range: nothing
    EXPECT_TRUE(lib.frame->isVisible());

    // A press on the empty page area hides the pane and keeps the selection.
    lib.frame->hide();
    bar->ActivateTab(1);
    // The event is sent straight to the bar, at a point 20 pixels above its bottom edge, well away
    // from the tabs.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
    EXPECT_FALSE(lib.frame->isVisible());
    // The selected tab and the shown pane are separate states: tab 1 stays current while no view
    // is active.
    EXPECT_EQ(bar->ActiveView(), nullptr);
    EXPECT_EQ(bar->currentIndex(), 1);

    // A press on a tab shows its pane.
    QRect tab0 = bar->tabBar()->tabRect(0);
    QTest::mouseClick(bar->tabBar(), Qt::LeftButton, {}, tab0.center());
    EXPECT_TRUE(tree.frame->isVisible());
    EXPECT_EQ(bar->ActiveView(), tree.view);

    // A pane whose frame was closed leaves an empty tab behind.
    delete lib.frame;
    // The frame was deleted without telling the bar through RemoveTab, so the bar must not follow
    // a stale pointer here. It still hides the tree pane and answers null for the view.
    bar->ActivateTab(1);
    EXPECT_EQ(bar->ActiveView(), nullptr);
    EXPECT_FALSE(tree.frame->isVisible());
}

// Removing a tab drops only the bar's entry; the frame stays alive and visible for its owner to
// deal with. The selection then falls to tab 0, not to the neighbour at 1, and the pane of tab 0
// stays hidden until someone activates it.
TEST_F(FrameFixture, RemovingTheActiveTabLeavesItsFrameAndShowsNoPane)
{
    CMainFrame frame;
    frame.show();
    CTabBar* bar = frame.TabBar();
    Pane a = AddPane(frame, "A");
    Pane b = AddPane(frame, "B");
    Pane c = AddPane(frame, "C");
    bar->ActivateTab(2);
    bar->RemoveTab(2);
    EXPECT_EQ(bar->ActiveView(), nullptr);
    EXPECT_TRUE(c.frame->isVisible());
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_FALSE(a.frame->isVisible());
    // With two tabs left, index 5 is out of range and is ignored.
    bar->RemoveTab(5);
    EXPECT_EQ(bar->count(), 2);
    bar->RemoveAllTabs();
    EXPECT_EQ(bar->count(), 0);
    EXPECT_EQ(bar->ItemCount(), 0);
    (void)b;
}

TEST_F(FrameFixture, TabsAfterARemovedOneKeepTheirTextsAndIcons)
{
    CMainFrame frame;
    frame.show();
    CTabBar* bar = frame.TabBar();
    Pane a = AddPane(frame, "A");
    Pane b = AddPane(frame, "B");
    // The missing icon marks this tab, so icons that failed to move along with their texts would
    // be noticed.
    Pane c = AddPane(frame, "C", -1);   // no image
    bar->RemoveTab(0);
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(0), "B");
    EXPECT_EQ(bar->tabText(1), "C");
    EXPECT_FALSE(bar->tabIcon(0).isNull());
    EXPECT_TRUE(bar->tabIcon(1).isNull());
    // Removing tab 0 moves C from index 2 to 1. The bar's items must shift along with the visible
    // tabs, or activating C would bring up another pane.
    EXPECT_EQ(bar->Item(1).view, c.view);
    (void)a;
    (void)b;
}

TEST_F(FrameFixture, LimitFrameKeepsItsTitleAndRefusesMaximise)
{
    CMainFrame main;
    main.resize(1000, 700);
    main.show();
    auto* frame = new CLimitFrame;
    frame->setWidget(new QWidget);
    main.MDIClient()->addSubWindow(frame);
    frame->show();
    frame->setWindowTitle("Something the framework says");
    // Titles set from outside are refused even before a fixed one exists, so the title is empty
    // until SetFixedTitle gives one.
    EXPECT_EQ(frame->windowTitle(), "");
    frame->SetFixedTitle("Keypad");
    frame->setWindowTitle("Other");
    EXPECT_EQ(frame->windowTitle(), "Keypad");

    frame->showMaximized();
    // Runs the event loop for a moment, so a window state change that is handled late has settled
    // before the check.
    QTest::qWait(20);
    EXPECT_FALSE(frame->isMaximized());

    frame->SetTrackSizes(200, 150, 400, 300);
    frame->EnableTrackLimits(true, true);
    frame->resize(1000, 50);
    // The limits are 200 x 150 to 400 x 300: the width of 1000 is cut to 400 and the height of 50
    // raised to 150.
    EXPECT_EQ(frame->size(), QSize(400, 150));
    frame->EnableTrackLimits(false, false);
    frame->resize(1000, 50);
    EXPECT_EQ(frame->width(), 1000);

    // A floating frame stays right of the tab bar.
    frame->move(10, 10);
    // An x of 10 would lie under the bar, so the frame is pushed to the left limit, 306 for a bar
    // of 300.
    EXPECT_EQ(frame->x(), main.Client()->FramesLeft());
}

TEST_F(FrameFixture, CommandsAreAskedBeforeTheyRun)
{
    CMainFrame frame;
    CCmdTarget app;
    int runs = 0;
    bool enabled = false;
    app.OnCommand(ID_FILE_OPEN, [&] { ++runs; });
    app.OnUpdate(ID_FILE_OPEN, [&](CCmdUI& ui) { ui.Enable(enabled); ui.SetText("Open Project"); });
    // Adds ten where File Open adds one, so the total tells which handler ran: 11 means each ran
    // once.
    app.OnCommand(ID_TOOLS_OPTIONS, [&] { runs += 10; });
    frame.SetAppTarget(&app);

    QAction* open = frame.Router().Action(ID_FILE_OPEN);
    // The trigger itself asks the update handler first. It answers disabled, so the command does
    // not run although no idle pass has come before.
    open->trigger();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(open->isEnabled());
    enabled = true;
    // Changing the flag alone does not touch the action; the idle pass asks the update handlers
    // again and carries their enabled state and text over to it.
    frame.IdlePass();
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(open->text(), "Open Project");
    open->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+O"));
    // Shortcuts that no menu carries live on the main window.
    QAction* transmit = frame.Router().Action(32958);
    // Qt fires a shortcut only through a widget that holds the action, so without this F8 would do
    // nothing.
    EXPECT_TRUE(frame.actions().contains(transmit));
    EXPECT_EQ(transmit->shortcut(), QKeySequence("F8"));

    // A handler without an update handler is enabled; an id nobody handles is not.
    EXPECT_TRUE(frame.Router().Execute(ID_TOOLS_OPTIONS));
    EXPECT_EQ(runs, 11);
    EXPECT_FALSE(frame.Router().Execute(ID_UPDATE_FIRMWARE));

    // A status pane shows what its update handler answers.
    app.OnUpdate(ID_INDICATOR_MODIFIED, [](CCmdUI& ui) { ui.SetText("Project Modified"); });
    frame.IdlePass();
    EXPECT_EQ(frame.PaneText(ID_INDICATOR_MODIFIED), "Project Modified");
    // No update handler answers for this pane, so it stays empty.
    EXPECT_EQ(frame.PaneText(ID_INDICATOR_STATUS1), "");
}

TEST_F(FrameFixture, ToolbarFollowsTheModel)
{
    CMainFrame frame;
    auto ids = [&] {
        std::vector<unsigned> v;
        // Separators are listed as 0 and buttons by the command id in their data. The actions are
        // read afresh on each call because LoadToolBar changes them.
        for (QAction* a : frame.MainToolBar()->actions()) v.push_back(a->isSeparator() ? 0 : a->data().toUInt());
        return v;
    };
    EXPECT_EQ(ids(), (std::vector<unsigned>{32849, 0, 32851, 32852, 32853, 0, 32850, 0, 57601}));
    for (unsigned model : {79u, 84u, 85u, 83u, 76u, 81u}) {
        frame.LoadToolBar(model);
        EXPECT_EQ(frame.CurrentToolBar(), model);
        auto v = ids();
        // The adapter's toolbar has no Undo and Redo; every other model's has.
        EXPECT_EQ(std::find(v.begin(), v.end(), ID_EDIT_UNDO) != v.end(), model != 81u) << model;
    }
    frame.LoadToolBar(172);
    // Separators count here as well.
    EXPECT_EQ(ids().size(), 9u);
    frame.LoadToolBar(9999);   // no such toolbar: the current one stays
    EXPECT_EQ(frame.CurrentToolBar(), 172u);
}
