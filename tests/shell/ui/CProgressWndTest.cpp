// Also tests CSplashWnd and CProgressDlg.
#include "shell/ui/CProgressWnd.h"
#include "platform/services/CProgressDlg.h"
#include "shell/ui/CSplashWnd.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// The tests check the global progress model g_progressDlg, first with a view that only counts
// calls, then with the real progress window and the splash screen beside it. A CProgressScope
// opens a level when constructed and closes it when destroyed; the first level drives the outer
// bar, and deeper levels share the inner one. The model outlives each test, so levels must be
// closed and views detached before the next test starts. EnsureApp makes the application the
// window tests need.
void EnsureApp()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    // Made once and never deleted, so later tests in the same process reuse it.
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Records what the model asked of its window.
struct RecordingView : ProgressView {
    void Create() override { ++creates; }
    void Destroy() override { ++destroys; }
    void Refresh(bool) override { ++refreshes; }
    int creates = 0, destroys = 0, refreshes = 0;
};

class Progress : public ::testing::Test {
protected:
    Progress()
    {
        while (g_progressDlg.Level() > 0) g_progressDlg.End();
        // Attached only after leftover levels are closed, so their closing does not show up in
        // this test's counts.
        g_progressDlg.AttachView(&view);
    }
    // The view is a member and dies right after this body, so the global model must let go of it
    // here. Beeps are switched back on because a test may leave them off.
    ~Progress() override
    {
        while (g_progressDlg.Level() > 0) g_progressDlg.End();
        g_progressDlg.AttachView(nullptr);
        g_bBeeps = true;
    }
    FakeServices fakes;
    RecordingView view;
};

TEST_F(Progress, NestedLevelsUseTheInnerBarAndRestoreIt)
{
    CProgressScope outer(5, "Jy Tools Startup", "Initializing Jy Tools...");
    EXPECT_EQ(view.creates, 1);
    outer.Step();
    EXPECT_FALSE(g_progressDlg.InnerBar().visible);
    {
        // The caption belongs to the first level, so the one given here has no effect, while the
        // text does replace the current one.
        CProgressScope inner(50, "Ignored", "Compiling Commands...");
        EXPECT_EQ(g_progressDlg.Caption(), "Jy Tools Startup");
        EXPECT_EQ(g_progressDlg.Text(), "Compiling Commands...");
        EXPECT_TRUE(g_progressDlg.InnerBar().visible);
        // Three quarters of 50 steps is 37.5, cut to the whole number 37.
        inner.SetProgress(3, 4);
        EXPECT_EQ(g_progressDlg.InnerBar().pos, 37);
        {
            // The third level has no bar of its own and takes over the inner one, with a range of
            // 10. The state of the second level must therefore be kept and put back when this
            // scope ends.
            CProgressScope third(10, nullptr, "Erasing...");
            third.Step();
            third.Complete();
            EXPECT_EQ(g_progressDlg.InnerBar().pos, 10);
        }
        // The inner bar and text as they were before the third level.
        EXPECT_EQ(g_progressDlg.InnerBar().upper, 50);
        EXPECT_EQ(g_progressDlg.InnerBar().pos, 37);
        EXPECT_EQ(g_progressDlg.Text(), "Compiling Commands...");
        EXPECT_TRUE(g_progressDlg.InnerBar().visible);
        // Steps of the inner levels never move the outer bar; it still stands at its own single
        // step.
        EXPECT_EQ(g_progressDlg.OuterBar().pos, 1);
    }
    EXPECT_FALSE(g_progressDlg.InnerBar().visible);
    EXPECT_EQ(g_progressDlg.Text(), "Initializing Jy Tools...");
    outer.Complete();
    EXPECT_EQ(g_progressDlg.OuterBar().pos, 5);
    // Complete only fills the bar. The window stays until the outer scope itself ends.
    EXPECT_EQ(view.destroys, 0);
}

TEST_F(Progress, WindowGoesWithTheLastLevelAndTextsStay)
{
    {
        CProgressScope s(2, "IR Command Capture", "Capturing...");
    }
    EXPECT_EQ(view.destroys, 1);
    EXPECT_FALSE(g_progressDlg.WindowExists());
    // Opened without texts, so caption and text stay as the last level left them, while range and
    // position start anew.
    CProgressScope again(2);
    EXPECT_EQ(g_progressDlg.Caption(), "IR Command Capture");
    EXPECT_EQ(g_progressDlg.Text(), "Capturing...");
    EXPECT_EQ(g_progressDlg.OuterBar().upper, 2);
    EXPECT_EQ(g_progressDlg.OuterBar().pos, 0);
}

TEST_F(Progress, SetProgressRepaintsOnlyWhenThePositionMoves)
{
    CProgressScope s(50);
    s.SetProgress(3, 4);
    const int repaints = g_progressDlg.Repaints();
    const int paints = fakes.input.paints;
    // The same fraction gives position 37 again, so neither the model nor the fake input service
    // counts another paint. Long loops can thus report often at little cost.
    s.SetProgress(3, 4);
    EXPECT_EQ(g_progressDlg.Repaints(), repaints);
    EXPECT_EQ(fakes.input.paints, paints);
    s.SetProgress(4, 4);
    EXPECT_EQ(g_progressDlg.OuterBar().pos, 50);
    EXPECT_EQ(fakes.input.paints, paints + 1);
    // A total of zero would mean a division by zero, so the call is ignored and the bar stays at
    // 50.
    s.SetProgress(1, 0);   // no total: nothing moves
    EXPECT_EQ(g_progressDlg.OuterBar().pos, 50);
}

TEST_F(Progress, FailAndDonePauseWithOrWithoutBeeps)
{
    for (bool beeps : {true, false}) {
        g_bBeeps = beeps;
        fakes.beeps.beeps.clear();
        // The fake clock adds up its sleeps, so it is cleared for each round.
        fakes.clock.slept = 0;
        CProgressScope s(4, "Download", "Downloading...");
        s.Fail("Download Unsuccessful!");
        EXPECT_EQ(g_progressDlg.Text(), "Download Unsuccessful!");
        // The pause does not depend on the beeps: Fail waits 1000 ms in both rounds, and Done adds
        // 750, which makes 1750.
        EXPECT_EQ(fakes.clock.slept, 1000u);
        s.Done("Download Successful!");
        EXPECT_EQ(g_progressDlg.OuterBar().pos, 4);
        EXPECT_EQ(fakes.clock.slept, 1750u);
        if (beeps) EXPECT_EQ(fakes.beeps.beeps, (std::vector<unsigned>{MB_ICONEXCLAMATION, 0xFFFFFFFF}));
        else EXPECT_TRUE(fakes.beeps.beeps.empty());
        EXPECT_EQ(g_progressDlg.Level(), 1);   // the scope closes the level, not Done
    }
}

TEST_F(Progress, StepCountIsASixteenBitRange)
{
    CProgressScope s(70000);
    // The count is limited, not wrapped: 70000 becomes 65535, where wrapping to sixteen bits would
    // give 4464.
    EXPECT_EQ(g_progressDlg.OuterBar().upper, 65535);
    // The first scope is still open, so this one is a nested level and its range shows on the
    // inner bar. A negative count becomes 0.
    CProgressScope t(-3);
    EXPECT_EQ(g_progressDlg.InnerBar().upper, 0);
}

TEST(ProgressWindow, ShowsTheModelCentredOverTheMainWindow)
{
    EnsureApp();
    FakeServices fakes;
    QWidget main;
    main.setGeometry(100, 80, 800, 600);
    main.show();
    {
        // The model draws on this window until it is destroyed, so the scopes that use it are
        // closed first.
        std::unique_ptr<CProgressWnd> w = CProgressWnd::Install(&main);
        {
            CProgressScope s(8, "Compile Commands", "Compiling Commands...");
            s.Step();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->windowTitle(), "Compile Commands");
            // The controls are found by object name: 231 is the text, 206 the outer bar and 207
            // the inner bar.
            EXPECT_EQ(w->findChild<QLabel*>("231")->text(), "Compiling Commands...");
            EXPECT_EQ(w->findChild<QProgressBar*>("206")->value(), 1);
            EXPECT_EQ(w->findChild<QProgressBar*>("206")->maximum(), 8);
            // isHidden tells whether the bar itself was hidden, whatever the state of its parent
            // window.
            EXPECT_TRUE(w->findChild<QProgressBar*>("207")->isHidden());
            const QRect f = main.frameGeometry();
            // Half of left plus right edge gives the middle of the main window: a frame from 100
            // to 900 has it at 500, and half the progress window's width is taken off that.
            EXPECT_EQ(w->x(), (f.left() + f.left() + f.width()) / 2 - w->width() / 2);
            {
                CProgressScope inner(4, nullptr, "Programming...");
                inner.Step();
                EXPECT_FALSE(w->findChild<QProgressBar*>("207")->isHidden());
                EXPECT_EQ(w->findChild<QProgressBar*>("207")->value(), 1);
                EXPECT_EQ(w->findChild<QLabel*>("231")->text(), "Programming...");
            }
            EXPECT_TRUE(w->findChild<QProgressBar*>("207")->isHidden());
        }
        // Closing the last level hides the window but does not destroy it; the test still owns it.
        EXPECT_FALSE(w->isVisible());
    }
    // The window is gone; the model must not use it.
    CProgressScope after(1);
}

// The start-up's progress window does not hide the start-up artwork.
TEST(SplashWindow, TheStartUpProgressShowsBesideIt)
{
    EnsureApp();
    FakeServices fakes;
    QWidget main;
    main.setGeometry(0, 0, 1000, 700);
    main.show();
    // The enabled flag is shared by the whole process, so it is set here and cleared again at the
    // end for the tests that follow.
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&main);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    {
        std::unique_ptr<CProgressWnd> w = CProgressWnd::Install(&main);
        // Declared after the window, so it is destroyed before it and the level closes while its
        // window still exists.
        CProgressScope s(5, "Jy Tools Startup", "Initializing Jy Tools...");
        ASSERT_TRUE(w->isVisible());
        EXPECT_FALSE(w->frameGeometry().intersects(splash->frameGeometry()))
            << "progress at " << w->y() << ", artwork " << splash->frameGeometry().top() << "-"
            << splash->frameGeometry().bottom();
    }
    CSplashWnd::HideSplashScreen();
    CSplashWnd::EnableSplashScreen(false);
}

TEST(SplashWindow, ShowsOnlyWhenEnabledAndOnce)
{
    EnsureApp();
    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(nullptr);
    CSplashWnd* first = CSplashWnd::Current();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(CSplashWnd::CreateArtwork().isNull());
    CSplashWnd::ShowSplashScreen(nullptr);
    // A second call while the artwork is up keeps the same window instead of making another.
    EXPECT_EQ(CSplashWnd::Current(), first);
    CSplashWnd::HideSplashScreen();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // Hiding with no splash screen up is allowed and does nothing.
    CSplashWnd::HideSplashScreen();
    CSplashWnd::EnableSplashScreen(false);
}

} // namespace
