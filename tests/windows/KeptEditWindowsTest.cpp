// Windows an edit-mode change keeps: the new mode's content and title in
// the same window, the windows the new mode does not show gone, and the
// places they store reaching the settings file at the idle pass only.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/CJyCmd42.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/SetupPageRules.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "platform/ui/CCommandRouter.h"
#include "shell/Utility.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "shell/ui/ViewPlacement.h"
#include "support/ShellFixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

class KeptEditWindows : public MultiZoneOnFirstHourScreen {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MultiZoneOnFirstHourScreen::SetUp());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        // Zones 1 and 2 set up, each with a Jy-Pad at its own address.
        for (int z : {0, 1}) {
            CJyPZone* zone = doc->FindZone(z);
            zone->m_strName = z == 0 ? "Hall" : "Den";
            zone->SetJyPad(std::make_unique<CJyPad>());
            zone->SetSourceKey(0, 0);
            zone->AddKeypad(z, keypadModelJyPad);
        }
        doc->UpdateViews(HINT_STRUCTURE);
        frame()->TabBar()->ActivateTab(0);
    }
    void Click(const std::string& text) { ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), text)) << text; }
    CTabbedDialogView* Tabbed() { return ViewOf<CTabbedDialogView>(*doc); }
    // A delay placed on the first zone's key 9: the zone's keys and Button
    // Properties shown with one command listed.
    void KeyWithOneCommand()
    {
        doc->SelectButtonData(0, 0, 0, 9);
        std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(3);
        ASSERT_TRUE(doc->AddCommand(delay));
    }

    CQRV66Doc* doc = nullptr;
};

TEST_F(KeptEditWindows, ButtonPropertiesStayOverKeyModesAndShowTheNewModesList)
{
    Click("Jy-Pad - 0");
    CTabbedDialogView* props = Tabbed();
    ASSERT_NE(props, nullptr);
    ASSERT_NO_FATAL_FAILURE(KeyWithOneCommand());
    ASSERT_EQ(props->GetCommandList()->GetItemCount(), 1);

    // Another zone's Jy-Pad: the same window, the current key gone with the
    // change, so its list is empty; the keypad view names zone 2's keypad.
    Click("Jy-Pad - 1");
    EXPECT_EQ(Tabbed(), props);
    EXPECT_EQ(LimitFrameCaption(props), "Button Properties");
    EXPECT_EQ(props->GetCommandList()->GetItemCount(), 0);
    EXPECT_EQ(EditWindows(frame()), (std::set<std::string>{"Button Properties", "Jy-Pad - Zone 2, Address 1"}));

    // The events: the same window beside the events window; the keypad view
    // is hidden.
    Click("EVENTS SETUP");
    EXPECT_EQ(Tabbed(), props);
    EXPECT_EQ(EditWindows(frame()), (std::set<std::string>{"Button Properties", "Events Setup"}));

    // A setup mode does not show it: it goes.
    Click("SOURCE SETUP");
    ASSERT_NE(Tabbed(), nullptr);
    EXPECT_NE(Tabbed(), props);
    EXPECT_EQ(EditWindows(frame()), std::set<std::string>{"QRV-66 Setup"});
}

TEST_F(KeptEditWindows, ZoneSetupWindowStaysForAnotherZoneWithItsTitleAndPages)
{
    Click("ZONE 1 - Hall");
    CTabbedDialogView* setup = Tabbed();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(LimitFrameCaption(setup), "Zone 1 Setup");
    SetupPage* names = setup->FindPage(CRuntimeClass::FromName("CZoneSetupDlg"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetText(SetupCtl::kZoneName), "Hall");

    Click("ZONE 2 - Den");
    EXPECT_EQ(Tabbed(), setup);
    EXPECT_EQ(LimitFrameCaption(setup), "Zone 2 Setup");
    EXPECT_EQ(setup->FindPage(CRuntimeClass::FromName("CZoneSetupDlg"))->GetText(SetupCtl::kZoneName), "Den");
    EXPECT_EQ(EditWindows(frame()), std::set<std::string>{"Zone 2 Setup"});

    // The Jy-Pad keys: the zone window goes, the key windows come.
    Click("Jy-Pad - 1");
    EXPECT_TRUE(EditWindows(frame()).count("Button Properties"));
    EXPECT_FALSE(EditWindows(frame()).count("Zone 2 Setup"));
}

TEST_F(KeptEditWindows, PlacesStoredOnAClickReachTheFileAtTheIdlePassOnly)
{
    // Only the passes this test runs: on a slow machine a click can outlast
    // the frame's idle interval.
    auto* idle = frame()->findChild<QTimer*>("idlePass", Qt::FindDirectChildrenOnly);
    ASSERT_NE(idle, nullptr);
    idle->stop();
    struct Restart { QTimer* t; ~Restart() { t->start(); } } restart{idle};
    Click("ZONE 1 - Hall");
    QMdiSubWindow* frameOfSetup = FrameOf(static_cast<QWidget*>(Tabbed()));
    ASSERT_NE(frameOfSetup, nullptr);
    frameOfSetup->move(frameOfSetup->x() + 37, frameOfSetup->y() + 11);
    const int left = frameOfSetup->x();
    frame()->IdlePass();

    // The zone window closes and stores its place and page: read back at
    // once, but the file (what a crash leaves) does not hold it yet.
    Click("EVENTS SETUP");
    EXPECT_EQ(GetProfileInt("Settings\\QRV66ZoneSetupDlg", ".Left", -1), left);
    const QString file = QString::fromStdString(Profile::FilePath());
    EXPECT_NE(QSettings(file, QSettings::IniFormat).value("Settings/QRV66ZoneSetupDlg/.Left", -1).toInt(), left);

    frame()->IdlePass();
    Profile::AwaitWriter();   // the idle pass hands them to the settings writer
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("Settings/QRV66ZoneSetupDlg/.Left", -1).toInt(), left);
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("Settings/QRV66ZoneSetupDlg/Tab", -1).toInt(), 0);

    // Stored on the way to exit: written by the exit's own write.
    Click("ZONE 1 - Hall");
    QMdiSubWindow* again = FrameOf(static_cast<QWidget*>(Tabbed()));
    again->move(left + 5, again->y());
    Click("SOURCE SETUP");
    Profile::Sync();
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("Settings/QRV66ZoneSetupDlg/.Left", -1).toInt(), left + 5);
}

TEST_F(KeptEditWindows, ButtonPropertiesOutOfSightComesBackWithTheNewModesListAndStoredPlace)
{
    Click("Jy-Pad - 0");
    CTabbedDialogView* props = Tabbed();
    ASSERT_NE(props, nullptr);
    QPointer<QMdiSubWindow> propsFrame = FrameOf(static_cast<QWidget*>(props));
    ASSERT_NE(propsFrame, nullptr);
    ASSERT_NO_FATAL_FAILURE(KeyWithOneCommand());
    ASSERT_EQ(props->GetCommandList()->GetItemCount(), 1);
    const QRect was = propsFrame->geometry();

    // A setup mode: out of sight, out of the project's windows and tabs.
    Click("ZONE 1 - Hall");
    ASSERT_FALSE(propsFrame.isNull());
    EXPECT_FALSE(propsFrame->isVisible());
    EXPECT_EQ(EditWindows(frame()), std::set<std::string>{"Zone 1 Setup"});
    const std::vector<CView*>& views = doc->GetViews();
    EXPECT_EQ(std::find(views.begin(), views.end(), static_cast<CView*>(props)), views.end());
    for (const std::string& tab : TabTitles(frame())) EXPECT_NE(tab, "Button Properties");
    EXPECT_NE(frame()->MDIClient()->activeSubWindow(), propsFrame.data());

    // Its stored place changes meanwhile (as another window of its kind would).
    WriteProfileInt("Settings\\PropView", ".Left", was.left() + 40);
    WriteProfileInt("Settings\\PropView", ".Right", was.left() + 40 + was.width());

    // Another zone's keys: the same window, shown, titled and placed as a
    // new one, with that mode's (empty) list, not the one it left with.
    Click("Jy-Pad - 1");
    EXPECT_EQ(Tabbed(), props);
    EXPECT_TRUE(propsFrame->isVisible());
    EXPECT_EQ(LimitFrameCaption(props), "Button Properties");
    EXPECT_EQ(props->GetCommandList()->GetItemCount(), 0);
    EXPECT_EQ(propsFrame->x(), was.left() + 40);
    EXPECT_EQ(EditWindows(frame()), (std::set<std::string>{"Button Properties", "Jy-Pad - Zone 2, Address 1"}));
    doc->SelectButtonData(0, 0, 0, 9);
    doc->UpdateViews(HINT_MACRO);
    EXPECT_EQ(props->GetCommandList()->GetItemCount(), 1);

    // Out of sight again, then the project closes: the window waits, of no
    // document, for the next project of the model, which shows it as new.
    Click("SOURCE SETUP");
    ASSERT_FALSE(propsFrame.isNull());
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(frame()->Router().Execute(ID_FILE_CLOSE));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(propsFrame.isNull());
    EXPECT_FALSE(propsFrame->isVisible());
    EXPECT_EQ(props->GetDocument(), nullptr);
    WriteProfileInt("Settings\\PropView", ".Left", was.left() + 20);
    WriteProfileInt("Settings\\PropView", ".Right", was.left() + 20 + was.width());
    doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "Flat.jtp");
    ASSERT_NE(doc, nullptr);
    CJyPZone* zone = doc->FindZone(0);
    zone->m_strName = "Hall";
    zone->SetJyPad(std::make_unique<CJyPad>());
    zone->SetSourceKey(0, 0);
    zone->AddKeypad(0, keypadModelJyPad);
    doc->UpdateViews(HINT_STRUCTURE);
    frame()->TabBar()->ActivateTab(0);
    Click("Jy-Pad - 0");
    EXPECT_EQ(Tabbed(), props);
    EXPECT_TRUE(propsFrame->isVisible());
    EXPECT_EQ(props->GetDocument(), doc);
    EXPECT_EQ(propsFrame->x(), was.left() + 20);
    EXPECT_EQ(props->GetCommandList()->GetItemCount(), 0);
    doc->SelectButtonData(0, 0, 0, 9);
    std::unique_ptr<CJyCommand> again = std::make_unique<CJyCmd42>(5);
    ASSERT_TRUE(doc->AddCommand(again));
    EXPECT_EQ(props->GetCommandList()->GetItemCount(), 1);
}

// Counts the raises of one window.
struct RaiseCount : QObject {
    int raises = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ZOrderChange) ++raises;
        return false;
    }
};

TEST_F(KeptEditWindows, ThePaneClickedInStaysActiveAndInPlaceWhileTheModesWindowsOpenBesideIt)
{
    QMdiSubWindow* pane = FrameOf(static_cast<QWidget*>(ViewOf<CProjectView>(*doc)));
    ASSERT_NE(pane, nullptr);
    Click("SOURCE SETUP");
    ASSERT_EQ(frame()->MDIClient()->activeSubWindow(), pane);
    RaiseCount count;
    pane->installEventFilter(&count);
    // New windows, kept ones and Button Properties coming back from out of sight.
    for (const char* item : {"Jy-Pad - 0", "ZONE 1 - Hall", "Jy-Pad - 1", "EVENTS SETUP", "ZONE 2 - Den", "Jy-Pad - 0"}) {
        Click(item);
        EXPECT_EQ(frame()->MDIClient()->activeSubWindow(), pane) << item;
        EXPECT_FALSE(EditWindows(frame()).empty()) << item;
    }
    EXPECT_EQ(count.raises, 0);
    pane->removeEventFilter(&count);
}

} // namespace

namespace {

TEST_F(KeptEditWindows, ButtonPropertiesTakenBackShowItsToolbarsStatesBeforeTheNextInput)
{
    Click("Jy-Pad - 0");
    CTabbedDialogView* props = Tabbed();
    ASSERT_NE(props, nullptr);
    ASSERT_NO_FATAL_FAILURE(KeyWithOneCommand());
    props->UpdateToolBar();
    Click("ZONE 1 - Hall");
    // The click that takes the window back, and nothing after it: a second
    // click may come before the loop turns again.
    CProjectView* tree = ViewOf<CProjectView>(*doc);
    QTreeWidgetItem* item = CTreeCtrl::Q(tree->FindItem(nullptr, "Jy-Pad - 1"));
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(tree->viewport(), &press);
    QCoreApplication::sendEvent(tree->viewport(), &release);
    ASSERT_EQ(Tabbed(), props);
    ASSERT_NE(props->ToolBar(), nullptr);
    int commands = 0;
    for (QAction* a : props->ToolBar()->actions()) {
        const unsigned id = a->data().toUInt();
        if (a->isSeparator() || id == 0) continue;
        ++commands;
        EXPECT_EQ(a->isEnabled(), CCommandRouter::Query(props->CommandChain(), id).m_bEnabled) << id;
    }
    EXPECT_GT(commands, 0);
}

} // namespace
