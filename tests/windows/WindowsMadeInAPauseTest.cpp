// While the user pauses after an open, the program makes the editing windows
// the project's other edit modes show, out of sight: nothing on the screen
// changes or is painted, the first click of a kind takes its window back
// instead of building one, input and a modal dialog put the making off, and
// a window never shown stores no place. Also tests MainFrameWindowHost,
// WindowShelf, WaitingWindows and ViewPlacement.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneModels.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "shell/ui/CMacroSetupView.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/ViewPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class WindowsMadeInAPause : public MultiZoneOnFirstHourScreen {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MultiZoneOnFirstHourScreen::SetUp());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        CJyPZone* zone = doc->FindZone(0);
        zone->m_strName = "Hall";
        zone->SetJyPad(std::make_unique<CJyPad>());
        zone->SetSourceKey(0, 0);
        zone->AddKeypad(0, keypadModelJyPad);
        doc->UpdateViews(HINT_STRUCTURE);
        frame()->TabBar()->ActivateTab(0);
        // Only the passes the test runs: the periodic one would paint panes
        // inside a counted pause on a slow run.
        for (QTimer* t : frame()->findChildren<QTimer*>())
            if (!t->isSingleShot()) t->stop();
        frame()->IdlePass();
        // Painted as it stands now.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        frame()->repaint();
    }
    void Click(const std::string& text) { ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), text)) << text; }
    QTimer* Quiet() { return frame()->findChild<QTimer*>("quietStep"); }
    std::string ZonePlacement() { return doc->GetSetupWindowModel().zonePlacement; }
    std::set<QMdiSubWindow*> Shown()
    {
        std::set<QMdiSubWindow*> shown;
        for (QMdiSubWindow* w : frame()->MDIClient()->subWindowList())
            if (w->isVisible()) shown.insert(w);
        return shown;
    }
    // The hidden frame that holds a view of that class, or null.
    QMdiSubWindow* HiddenFrameOf(const char* className)
    {
        for (QMdiSubWindow* w : frame()->MDIClient()->subWindowList())
            if (!w->isVisible() && w->widget() && w->widget()->inherits(className)) return w;
        return nullptr;
    }

    CQRV66Doc* doc = nullptr;
};

TEST_F(WindowsMadeInAPause, TheOtherModesWindowsAreMadeOutOfSightAndTheFirstClickTakesOneBack)
{
    const std::set<QMdiSubWindow*> shown = Shown();
    QMdiSubWindow* active = frame()->MDIClient()->activeSubWindow();
    ASSERT_EQ(frame()->Shelf().Waiting("CMacroSetupView"), 0u);
    ASSERT_FALSE(ProfileValueExists("Settings\\MacroSetup", ".Left"));
    std::vector<QWidget*> onScreen;
    for (QWidget* w : frame()->findChildren<QWidget*>())
        if (w->isVisible()) onScreen.push_back(w);
    {
        PaintCounter paints;
        ASSERT_NO_FATAL_FAILURE(PauseOfTheUser(frame()));
        // Nothing on the screen moved, changed its activation or was
        // painted, but the menu bar, which Qt repaints for a new MDI frame.
        EXPECT_EQ(Shown(), shown);
        EXPECT_EQ(frame()->MDIClient()->activeSubWindow(), active);
        for (QWidget* w : onScreen) {
            if (w == frame()->menuBar()) continue;
            EXPECT_EQ(paints.Paints(w), 0) << w->metaObject()->className();
        }
    }
    // A window of each kind the source setup does not show waits for the
    // document; the keypad view, which lives with it, is its hidden view.
    for (const std::string& kind : {std::string("CMacroSetupView"), ZonePlacement(), std::string("JyPadSetupDlg"),
                                   std::string("DLVPSetupDlg"), std::string("VEXA3SetupDlg"),
                                   std::string("CFuncListView")})
        EXPECT_EQ(frame()->Shelf().Waiting(kind), 1u) << kind;
    auto* keypad = dynamic_cast<QWidget*>(doc->FindViewOfClass("CQRV66View"));
    ASSERT_NE(keypad, nullptr);
    EXPECT_FALSE(keypad->isVisible());
    EXPECT_FALSE(ProfileValueExists("Settings\\MacroSetup", ".Left"));
    // A second pause has nothing left to make.
    const int frames = frame()->MDIClient()->subWindowList().size();
    ASSERT_NO_FATAL_FAILURE(PauseOfTheUser(frame()));
    EXPECT_EQ(frame()->MDIClient()->subWindowList().size(), frames);

    // The click takes the events window made in the pause: no frame is
    // built, and it shows the project's events at a place in the client.
    QPointer<QMdiSubWindow> made = HiddenFrameOf("CMacroSetupView");
    ASSERT_NE(made, nullptr);
    Click("EVENTS SETUP");
    auto* events = dynamic_cast<CMacroSetupView*>(doc->FindViewOfClass("CMacroSetupView"));
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(FrameOf(events), made.data());
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(frame()->MDIClient()->subWindowList().size(), frames);
    EXPECT_EQ(frame()->Shelf().Waiting("CMacroSetupView"), 0u);
    auto* tree = events->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_GT(tree->topLevelItemCount(), 0);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "System Turning ON (1st Zone ON)");
    EXPECT_GE(made->x(), ProjectWindowLeftLimit());
    EXPECT_GE(made->y(), 0);
    EXPECT_TRUE(frame()->MDIClient()->viewport()->rect().intersects(made->geometry()));
}

TEST_F(WindowsMadeInAPause, InputAndAModalDialogPutTheMakingOff)
{
    QTimer* quiet = Quiet();
    ASSERT_NE(quiet, nullptr);
    // A key on the project tree: the pause starts again from it.
    quiet->stop();
    QTest::keyClick(ViewOf<CProjectView>(*doc)->viewport(), Qt::Key_Down);
    ASSERT_TRUE(quiet->isActive());
    EXPECT_GT(quiet->remainingTime(), frame()->QuietDelay() / 2);

    // While a modal dialog waits on the user, nothing is made.
    const size_t before = frame()->Shelf().Waiting();
    size_t waitingInDialog = 99;
    bool stillPutOff = false;
    WhenShown([&] {
        quiet->start(0);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        waitingInDialog = frame()->Shelf().Waiting();
        stillPutOff = quiet->isActive() && quiet->remainingTime() > 0;
        if (QWidget* dlg = QApplication::activeModalWidget()) QMetaObject::invokeMethod(dlg, "reject");
    });
    ASSERT_TRUE(router().Execute(ID_APP_ABOUT));
    EXPECT_EQ(waitingInDialog, before);
    EXPECT_TRUE(stillPutOff);
    // Its end lets the next pause make them.
    ASSERT_NO_FATAL_FAILURE(PauseOfTheUser(frame()));
    EXPECT_EQ(frame()->Shelf().Waiting("CMacroSetupView"), 1u);
}

TEST_F(WindowsMadeInAPause, AWindowNeverShownStoresNoPlace)
{
    const std::vector<std::string> neverShown = {"Settings\\" + ZonePlacement(), "Settings\\JyPadSetupDlg"};
    ASSERT_NO_FATAL_FAILURE(PauseOfTheUser(frame()));
    Click("EVENTS SETUP");
    // The project closes: the events window shown stores its place, the zone
    // and Jy-Pad setup windows made in the pause store neither place nor tab.
    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProfileValueExists("Settings\\MacroSetup", ".Left"));
    auto storedNothing = [&] {
        for (const std::string& section : neverShown) {
            EXPECT_FALSE(ProfileValueExists(section, ".Left")) << section;
            EXPECT_FALSE(ProfileValueExists(section, "Tab")) << section;
        }
    };
    storedNothing();
    // Nor when the program ends and they are destroyed.
    EndProgram();
    storedNothing();
}

} // namespace
