// The keypad controller's setup windows wait as the other families' do: a
// zone setup window put away when its mode ends is the one its mode shows
// next, titled and filled for the zone chosen then; its mode chosen again
// still makes a new one. The windows made while the user pauses are the ones
// the first clicks show.
#include "WindowsTestSupport.h"
#include "app/ProjectTypes.h"
#include "keypadctl/CJyPDoc.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

#include <set>

namespace {

class KeypadControllerKeptSetupWindows : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterKeypadControllerTemplate(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        doc = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "Villa.jtp");
        ASSERT_NE(doc, nullptr);
    }
    CTabbedDialogView* Tabbed() { return dynamic_cast<CTabbedDialogView*>(doc->FindViewOfClass("CTabbedDialogView")); }
    void Click(const std::string& text)
    {
        auto* tree = dynamic_cast<CProjectView*>(doc->FindViewOfClass("CProjectView"));
        ASSERT_NE(tree, nullptr);
        frame()->TabBar()->ActivateTab(0);
        ASSERT_TRUE(ClickTreeItem(tree, text)) << text;
    }
    CJyPDoc* doc = nullptr;
};

TEST_F(KeypadControllerKeptSetupWindows, TheZoneSetupWindowMadeInAPauseIsTheOneTheFirstZoneClickShows)
{
    ASSERT_NO_FATAL_FAILURE(PauseOfTheUser(frame()));
    EXPECT_EQ(frame()->Shelf().Waiting("JYC10ZoneSetupDlg"), 1u);
    EXPECT_EQ(frame()->Shelf().Waiting("JyPadSetupDlg"), 1u);
    std::set<QWidget*> hidden;
    for (QMdiSubWindow* w : frame()->MDIClient()->subWindowList())
        if (!w->isVisible()) hidden.insert(w->widget());
    const int frames = frame()->MDIClient()->subWindowList().size();
    Click("ZONE 2 (Not Setup)");
    ASSERT_NE(Tabbed(), nullptr);
    EXPECT_TRUE(hidden.count(Tabbed()));
    EXPECT_EQ(frame()->MDIClient()->subWindowList().size(), frames);
    EXPECT_EQ(::EditWindows(frame()), std::set<std::string>{"Zone 2 Setup"});
    EXPECT_EQ(frame()->Shelf().Waiting("JYC10ZoneSetupDlg"), 0u);
}

TEST_F(KeypadControllerKeptSetupWindows, AZoneSetupWindowWaitsForItsModeAndIsMadeAnewWhenItsModeIsChosenAgain)
{
    Click("ZONE 2 (Not Setup)");
    QPointer<CTabbedDialogView> zone = Tabbed();
    ASSERT_FALSE(zone.isNull());
    Click("JYC-1.0");
    EXPECT_EQ(::EditWindows(frame()), std::set<std::string>{"JYC-1.0 Setup"});
    ASSERT_FALSE(zone.isNull()) << "put away, not closed";
    EXPECT_EQ(zone->GetDocument(), nullptr);
    Click("ZONE 3 (Not Setup)");
    EXPECT_EQ(Tabbed(), zone.data());
    EXPECT_EQ(::EditWindows(frame()), std::set<std::string>{"Zone 3 Setup"});
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 2);
    // The same mode chosen again: a new window in place of the old one.
    Click("ZONE 2 (Not Setup)");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(zone.isNull());
    ASSERT_NE(Tabbed(), nullptr);
    EXPECT_EQ(::EditWindows(frame()), std::set<std::string>{"Zone 2 Setup"});
}

} // namespace
