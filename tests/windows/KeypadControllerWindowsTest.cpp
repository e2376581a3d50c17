// A keypad-controller project in the real main window: made through File >
// New, its windows opened by tree clicks, its toolbar's icon-layout export,
// its installation report and Installation Information.
// Also tests CJyPView and KeypadControllerPages.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/Commands.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/ui/CJyPView.h"
#include "keypadctl/ui/KeypadControllerPages.h"
#include "model/AppGlobals.h"
#include "model/CJyPad.h"
#include "model/AppClipboard.h"
#include "model/Galleries.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "platform/archive/CMemFile.h"
#include "platform/settings/Profile.h"
#include "platform/doc/CommandIds.h"
#include "shell/CDocTemplateProject.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/FakePrintDialog.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"
#include "shell/Utility.h"
#include "support/Pictures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Drives a keypad-controller project through the real main window and checks both what the windows
// show and what the document then holds. SetUp makes one project and keeps its document in doc; a
// test usually fills zone 1 with SetUpZoneOne, clicks a tree item to change the edit mode, then
// finds the window that opened and works its controls. Views are looked up afresh because a click
// can replace them. Commands go through the router, and answers for faked dialogs are queued
// before the command that asks for them. A test that closes or replaces the project must repoint
// or clear doc.
class KeypadControllerWindows : public ShownProgram {
protected:
    void RegisterFamily() override
    {
        RegisterKeypadControllerTemplate();
        RegisterMultiZoneTemplates();   // a multi-zone project may replace this one
    }
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so the wrapper is
        // what stops here before a project is made in a half-built program.
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
    }

    // Returns the new document without storing it, so the caller must assign it to doc. Villa.jtp
    // is the file name the new project gets.
    CJyPDoc* NewProject() { return FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "Villa.jtp"); }
    // The leading :: is needed because this member hides the free function of the same name.
    std::vector<std::string> TabTitles() { return ::TabTitles(frame()); }
    std::set<std::string> EditWindows() { return ::EditWindows(frame()); }
    // Gives null when no tabbed window is open. Fetch it again after a tree click: choosing the
    // same item twice builds a new window, and a pointer kept from before is then stale.
    CTabbedDialogView* Tabbed() { return dynamic_cast<CTabbedDialogView*>(doc->FindViewOfClass("CTabbedDialogView")); }
    CProjectView* Tree() { return dynamic_cast<CProjectView*>(doc->FindViewOfClass("CProjectView")); }
    // The text is the item's present label, which changes with the data: "ZONE 1 (Not Setup)"
    // becomes "ZONE 1" once the zone is set up. The assertions return only from this helper, so a
    // missed click is reported but the calling test runs on.
    void Click(const std::string& text)
    {
        ASSERT_NE(Tree(), nullptr);
        // Tab 0 is the Project Content pane. It is brought to the front first so that the tree is
        // showing when the click lands.
        frame()->TabBar()->ActivateTab(0);
        ASSERT_TRUE(ClickTreeItem(Tree(), text)) << text;
    }
    // The tabbed window: its remembered name, its limits and its page classes.
    void ExpectTabbed(const char* name, const char* title, QSize min, QSize max, std::vector<const CRuntimeClass*> pages)
    {
        CTabbedDialogView* view = Tabbed();
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(view->GetName(), name);
        auto* limit = qobject_cast<CLimitFrame*>(view->parentWidget());
        ASSERT_NE(limit, nullptr);
        EXPECT_EQ(limit->FixedTitle().toStdString(), title);
        EXPECT_EQ(limit->minimumSize(), min);
        EXPECT_EQ(limit->maximumSize(), max);
        // No system menu, so no close box.
        EXPECT_TRUE(limit->windowFlags().testFlag(Qt::CustomizeWindowHint)) << name;
        EXPECT_FALSE(limit->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << name;
        // Fatal, because the loop below indexes the pages by the expected count and must not run
        // past the real one.
        ASSERT_EQ(view->GetPageCount(), int(pages.size()));
        // Classes are compared by the address of their runtime class object. Pages whose headers
        // are not included are named by the callers through FromName.
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(view->GetPage(int(i))->GetRuntimeClass(), pages[i]) << i;
    }
    // Zone 1 set up with source 1 on key 0, a master plate and one Jy-Pad at A.
    void SetUpZoneOne()
    {
        // Zones count from 0 in the code and from 1 on screen, so index 0 is ZONE 1.
        CJyPZone& zone = *doc->FindZone(0);
        auto pad = std::make_unique<CJyPad>();
        // Plate 0 fills the first place and -1 leaves the other two empty; the widest pad used
        // further down is 0, 1, 2.
        pad->SetPlates(0, -1, -1, false);
        // The zone takes ownership here, so pad is null from this line on.
        zone.SetJyPad(std::move(pad));
        // The address 0xA is what the tree shows as the letter in "Jy-Pad - A".
        zone.AddKeypad(0xA, keypadModelJyPad);
        // Source first, then key, both from 0. A source without a key reads back as -1.
        zone.SetSourceKey(0, 0);
        // Key 9 counted from 0 is the tenth key, which the printed report calls "Key 10 (Mute
        // Relay Key)".
        zone.SetMuteKey(keypadTypeJyPad, 9);
        doc->m_sources[0].m_strSourceName = "CD";
        // The changes above go straight into the model, past the setup pages, so the button
        // records and the views have to be brought up to date by hand. Tests look up records such
        // as Find(0, 0, 0, 3) right after this helper.
        doc->RemoveOrphanButtons();
        doc->UpdateViews(HINT_ALL);
    }

    // That key of zone 1's source 1 chosen, as a click on the keypad does.
    bool ChooseKey(int key)
    {
        // The first argument is the zone and the last the key, both from 0.
        doc->SelectButtonData(0, 0, 0, key);
        doc->UpdateViews(HINT_CURRENT);
        // The null test comes first because a selection can leave no current button; the caller
        // then gets false instead of a crash.
        return doc->GetCurrentButtonData() && doc->GetCurrentButtonData()->m_nKey == key;
    }

    // Not owned by the fixture. It becomes stale when the project is closed or replaced, so such
    // tests assign it again or set it to null.
    CJyPDoc* doc = nullptr;
};

// Walks the edit modes in turn: 1 for the base setup, 2 for a zone, 3 for a zone's missing pad, 6
// for the keys of a pad, then back to 1. After each step it checks which window is left open,
// since a mode change swaps one setup window for another.
TEST_F(KeypadControllerWindows, NewProjectOpensItsPanesAndTreeClicksWalkTheEditModes)
{
    EXPECT_EQ(frame()->CurrentToolBar(), unsigned(IDR_JYP));
    std::vector<std::string> panes{"Project Content"};
    // The Library pane is expected only if its class is registered in this build, and it then
    // stands between the other two.
    if (CRuntimeClass::FromName("CCmdLibView")) panes.push_back("Library");
    panes.push_back("Button Bucket");
    EXPECT_EQ(TabTitles(), panes);
    // A new project starts in the base setup.
    EXPECT_EQ(doc->GetEditMode(), 1);
    EXPECT_EQ(EditWindows(), std::set<std::string>{"JYC-1.0 Setup"});
    ExpectTabbed("JYC10BaseSetupDlg", "JYC-1.0 Setup", {385, 400}, {390, 550},
                 {RUNTIME_CLASS(CSourceSetupDlg), RUNTIME_CLASS(CJYC10SetupDlg)});

    Click("ZONE 2 (Not Setup)");
    EXPECT_EQ(doc->GetEditMode(), 2);
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 1);
    EXPECT_EQ(EditWindows(), std::set<std::string>{"Zone 2 Setup"});
    ExpectTabbed("JYC10ZoneSetupDlg", "Zone 2 Setup", {315, 393}, {325, 503},
                 {CRuntimeClass::FromName("CZoneSetupDlg"), RUNTIME_CLASS(CJYC10ZoneSetupDlg)});
    CProjectView* tree = Tree();
    // The bold item marks the zone being edited. Back in the base setup, at the end of this test,
    // no item is bold.
    EXPECT_EQ(tree->GetBoldItem(), tree->FindItem(nullptr, "ZONE 2 (Not Setup)"));

    SetUpZoneOne();
    // Takes away only the pad and leaves the source key in place, which gives a zone that is set
    // up but still has the "Jy-Pad (Not Setup)" item clicked next.
    doc->FindZone(0)->SetJyPad(nullptr);
    doc->UpdateViews(HINT_ALL);
    Click("Jy-Pad (Not Setup)");
    EXPECT_EQ(doc->GetEditMode(), 3);
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 0);
    EXPECT_EQ(EditWindows(), std::set<std::string>{"Zone 1 Jy-Pad"});
    ExpectTabbed("JyPadSetupDlg", "Zone 1 Jy-Pad", {300, 334}, {400, 600}, {CRuntimeClass::FromName("CJyPadSetupDlg")});

    SetUpZoneOne();
    // Each kind of item has its own picture.
    {
        HTREEITEM pad = tree->FindItem(nullptr, "Jy-Pad - A");
        ASSERT_NE(pad, nullptr);
        std::vector<QImage> kinds;
        for (HTREEITEM item : {tree->FindItem(nullptr, "JYC-1.0"), tree->FindItem(nullptr, "SOURCE SETUP"),
                               tree->GetParentItem(pad), pad}) {
            ASSERT_NE(item, nullptr);
            const QIcon icon = CTreeCtrl::Q(item)->icon(0);
            // More than 40 painted pixels rules out an icon that is empty or nearly so; two blank
            // icons would otherwise only be caught by the comparison below.
            EXPECT_GT(PaintedPixels(icon), 40) << tree->GetItemText(item);
            // Each picture is compared with those before it, so the four items give 0 + 1 + 2 + 3
            // = 6 comparisons and cover all pairs.
            for (const QImage& other : kinds) EXPECT_NE(Picture(icon), other) << tree->GetItemText(item);
            kinds.push_back(Picture(icon));
        }
    }
    Click("Jy-Pad - A");
    EXPECT_EQ(doc->GetEditMode(), 6);
    EXPECT_TRUE(EditWindows().count("Button Properties"));
    ExpectTabbed("PropView", "Button Properties", {210, 205}, {700, 600}, {CRuntimeClass::FromName("CCommandListDlg")});
    EXPECT_EQ(Tabbed()->LoadedToolBar(), 74u);
    // Chosen again: a new window in place of the old one.
    CTabbedDialogView* first = Tabbed();
    Click("Jy-Pad - A");
    EXPECT_NE(Tabbed(), first);
    EXPECT_EQ(EditWindows().count("Button Properties"), 1u);

    Click("JYC-1.0");
    EXPECT_EQ(doc->GetEditMode(), 1);
    EXPECT_EQ(doc->GetCurrentZone(), nullptr);
    EXPECT_EQ(EditWindows(), std::set<std::string>{"JYC-1.0 Setup"});
    EXPECT_EQ(Tree()->GetBoldItem(), nullptr);
}

// Saves a filled project, opens it again over itself and expects the same panes as a new project
// shows, with the pad back in the tree.
TEST_F(KeypadControllerWindows, AnOpenedProjectShowsItsPanesAndTheBaseSetupAsNewDoes)
{
    SetUpZoneOne();
    const std::string path = doc->GetPathName();
    ASSERT_TRUE(doc->DoSave(path));
    const std::vector<std::string> panes = TabTitles();
    // The faked file dialog takes its answer from this queue, so the path must be there before the
    // command runs.
    fakes.files.choices.push_back(path);
    ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
    // Qt holds back objects released with deleteLater until such events are delivered. Sending
    // them now clears the replaced project's windows before the tabs are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The application hands out a project wrapper, and the keypad document sits inside it. The old
    // doc belonged to the project just replaced, so it is fetched anew.
    auto* project = dynamic_cast<CDocProject*>(app->GetOpenDocument());
    ASSERT_NE(project, nullptr) << fakes.messages.Last();
    doc = dynamic_cast<CJyPDoc*>(project->Document());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(TabTitles(), panes);
    EXPECT_EQ(doc->GetEditMode(), 1);
    EXPECT_EQ(EditWindows(), std::set<std::string>{"JYC-1.0 Setup"});
    ASSERT_NE(Tree(), nullptr);
    EXPECT_NE(Tree()->FindItem(nullptr, "Jy-Pad - A"), nullptr);
}

TEST_F(KeypadControllerWindows, ZonePopupCommandsWorkOnTheTreeJustClicked)
{
    SetUpZoneOne();
    Click("ZONE 1");
    ASSERT_EQ(doc->GetCurrentZoneIndex(), 0);
    // The zone window opened beside the tree; the tree stays the active view.
    QMenu popup;
    // Looks the entry up in popup table 86, menu "Tree Zone", as a right click on the zone would
    // offer it.
    QAction* remove = PopupItem(popup, 86, "Tree Zone", "Delete Zone");
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isEnabled());
    remove->trigger();
    // Deleting a zone does not remove its item: the zone falls back to its unset label and loses
    // its pad.
    EXPECT_NE(Tree()->FindItem(nullptr, "ZONE 1 (Not Setup)"), nullptr);
    EXPECT_EQ(doc->FindZone(0)->GetJyPad(), nullptr);
}

TEST_F(KeypadControllerWindows, DraggingAZoneOntoAnotherOffersCloneAndMove)
{
    SetUpZoneOne();
    // Puts one command on a key of zone 1, so that finding one command on the same key of zone 4
    // later proves the clone copied the macros and not only the pad.
    doc->m_buttonBag.Find(0, 0, 0, 3)->m_macro.Add(std::make_unique<CJyCmd42>());
    Click("ZONE 1");
    ASSERT_EQ(EditWindows(), std::set<std::string>{"Zone 1 Setup"});
    CProjectView* tree = Tree();
    frame()->TabBar()->ActivateTab(0);
    // Scrolls the item into view before measuring, because the rectangle is relative to the
    // viewport, which is also where the mouse events are sent.
    auto centre = [&](const char* text) {
        QTreeWidgetItem* q = CTreeCtrl::Q(tree->FindItem(nullptr, text));
        tree->scrollToItem(q);
        return tree->visualItemRect(q).center();
    };
    const QPoint from = centre("ZONE 1");
    const QPoint to = centre("ZONE 4 (Not Setup)");
    std::vector<std::string> offered;
    // Set before the mouse events because the drop menu holds up the release until it is closed;
    // the timer fires while the menu is open. If no menu appears, offered stays empty and the
    // check after the release fails.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        QAction* clone = nullptr;
        for (QAction* a : menu->actions()) {
            offered.push_back(a->text().toStdString());
            if (a->text() == "Clone") clone = a;
        }
        // The menu is closed first so that the waiting release can return, and the command is then
        // triggered directly on its action.
        menu->close();
        if (clone) clone->trigger();
    });
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
    // A small move comes before the jump to the target, so the tree sees the drag begin while the
    // pointer is still near the zone it picked up.
    QTest::mouseMove(tree->viewport(), from + QPoint(0, 4));
    QTest::mouseMove(tree->viewport(), to);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(offered, (std::vector<std::string>{"Clone", "Move"}));
    ASSERT_NE(doc->FindZone(3)->GetJyPad(), nullptr);
    ASSERT_NE(doc->m_buttonBag.Find(3, 0, 0, 3), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(3, 0, 0, 3)->m_macro.GetSize(), 1);
    EXPECT_NE(doc->FindZone(0)->GetJyPad(), nullptr);   // a clone keeps its source
    // The target is the current zone now: the zone window names it.
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 3);
    EXPECT_EQ(EditWindows(), std::set<std::string>{"Zone 4 Setup"});
}

TEST_F(KeypadControllerWindows, KeyEditingShowsTheKeypadView)
{
    // The view's class is looked up by name at run time, so a build without it skips the test
    // instead of failing.
    if (!CRuntimeClass::FromName("CJyPView")) GTEST_SKIP() << "the keypad view is not part of this build";
    SetUpZoneOne();
    Click("Jy-Pad - A");
    CView* view = doc->FindViewOfClass("CJyPView");
    ASSERT_NE(view, nullptr);
    auto* w = dynamic_cast<QWidget*>(view);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    Click("JYC-1.0");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(doc->FindViewOfClass("CJyPView"), view);   // hidden, not closed
}

// Whether the frame is active or not, with its icon and close button, the
// title bar leaves room for the whole caption.
TEST_F(KeypadControllerWindows, TheKeypadViewsCaptionShowsWholeWhenItFirstOpens)
{
    if (!CRuntimeClass::FromName("CJyPView")) GTEST_SKIP() << "the keypad view is not part of this build";
    // A desktop whose title bars use a larger font than the windows.
    const QFont desktop = QApplication::font("QMdiSubWindowTitleBar");
    QFont large = desktop;
    // Half as large again, and set before the window opens: a frame whose width was worked out
    // from the ordinary window font would then cut the caption short.
    large.setPointSizeF(desktop.pointSizeF() * 1.5);
    QApplication::setFont(large, "QMdiSubWindowTitleBar");
    // The title bar font belongs to the whole application. Putting it back in a destructor also
    // covers the early return of a failed ASSERT, which would otherwise leave later tests with the
    // large font.
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font, "QMdiSubWindowTitleBar"); }
    } restore{desktop};
    SetUpZoneOne();
    Click("Jy-Pad - A");
    QCoreApplication::processEvents();
    auto* keypad = qobject_cast<CLimitFrame*>(dynamic_cast<QWidget*>(doc->FindViewOfClass("CJyPView"))->parentWidget());
    ASSERT_NE(keypad, nullptr);
    const QString title = keypad->windowTitle();
    ASSERT_TRUE(title.startsWith("Jy-Pad - Zone 1")) << title.toStdString();
    // The caption is measured in bold in both passes, which normally needs more width than the
    // plain font.
    QFont bold = large;
    bold.setBold(true);
    constexpr int kBorder = 4;
    for (const bool active : {true, false}) {
        // Rebuilds the option a title bar is drawn from, then asks the style itself how wide the
        // label may be. The flags and the icon matter, since buttons and icon take their space
        // from the caption.
        QStyleOptionTitleBar opt;
        opt.initFrom(keypad);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = keypad->windowFlags();
        opt.icon = keypad->windowIcon();
        opt.titleBarState = int(keypad->windowState()) | (active ? int(QStyle::State_Active) : 0);
        if (active) opt.state |= QStyle::State_Active;
        else opt.state &= ~QStyle::State_Active;
        // The title bar lies inside the border on both sides, so a frame 300 pixels wide leaves it
        // 300 - 2 * 4 = 292.
        opt.rect = QRect(kBorder, kBorder, keypad->width() - 2 * kBorder,
                         keypad->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, keypad));
        const int room =
            keypad->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, keypad).width();
        // elidedText gives the text back unchanged when it fits and puts in an ellipsis when it
        // does not, so equality means that nothing was cut.
        EXPECT_EQ(QFontMetrics(bold).elidedText(title, Qt::ElideRight, room).toStdString(), title.toStdString())
            << "active " << active;
    }
}

TEST_F(KeypadControllerWindows, DelInTheKeypadViewDeletesTheKeysCommands)
{
    SetUpZoneOne();
    Click("Jy-Pad - A");
    auto* view = dynamic_cast<QWidget*>(doc->FindViewOfClass("CJyPView"));
    ASSERT_NE(view, nullptr);
    // The record is kept so that its macro can be read after the key press: Del empties the macro
    // and leaves the button itself in place.
    CButtonData* key = doc->SelectButtonData(0, 0, 0, 12);
    ASSERT_NE(key, nullptr);
    std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(3);
    ASSERT_TRUE(doc->AddCommand(delay));
    // The main window, then the keypad's subwindow, then the view: the key press has to find the
    // view focused inside the active window.
    QApplication::setActiveWindow(frame());
    frame()->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    view->setFocus();
    // The question is asked while keyClick is still running, so the answer must already be
    // waiting.
    fakes.messages.answers = {IDYES};
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(fakes.messages.Texts(), std::vector<std::string>{"This will delete all associated commands. Continue?"});
    EXPECT_EQ(key->m_macro.GetSize(), 0);
}

TEST_F(KeypadControllerWindows, TheKeypadViewAndButtonPropertiesDoNotCoverEachOtherAtFirst)
{
    if (!CRuntimeClass::FromName("CJyPView")) GTEST_SKIP() << "the keypad view is not part of this build";
    // Pretends a 1600 by 1000 screen so that the first placement does not depend on the machine
    // running the test. The provider is global and is reset at the end.
    SetScreenSizeProvider([] { return std::optional<ScreenSize>(ScreenSize{1600, 1000}); });
    frame()->resize(1600, 1000);
    SetUpZoneOne();
    doc->FindZone(0)->GetJyPad()->SetPlates(0, 1, 2, false);   // the widest Jy-Pad
    Click("Jy-Pad - A");
    QCoreApplication::processEvents();
    auto* keypad = qobject_cast<QMdiSubWindow*>(dynamic_cast<QWidget*>(doc->FindViewOfClass("CJyPView"))->parentWidget());
    CTabbedDialogView* props = Tabbed();
    ASSERT_NE(keypad, nullptr);
    ASSERT_NE(props, nullptr);
    EXPECT_TRUE(keypad->isVisible());
    EXPECT_TRUE(props->parentWidget()->isVisible());
    // Both rectangles belong to subwindows of the same MDI area, so they share one coordinate
    // system and can be compared directly.
    EXPECT_FALSE(keypad->geometry().intersects(props->parentWidget()->geometry()));
    SetScreenSizeProvider(nullptr);
}

// What was typed and ticked and not applied stays on its page across tab
// switches; a change of the project refills the pages.
TEST_F(KeypadControllerWindows, EntriesNotAppliedStayAcrossATabSwitch)
{
    doc->m_sources[0].m_strSourceName = "CD";
    Click("ZONE 1 (Not Setup)");
    CTabbedDialogView* view = Tabbed();
    ASSERT_NE(view, nullptr);
    ASSERT_GE(view->GetPageCount(), 2);
    QWidget* names = view->GetPage(0);
    auto* name = names->findChild<QLineEdit*>();
    // Controls are found by object names built from their numeric ids; id140 is the tick box of
    // source 1.
    auto* cd = names->findChild<QCheckBox*>("id140");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(cd, nullptr);
    // Remembers the zone name as the page first showed it, to tell a refill from a leftover entry
    // at the end.
    const QString before = name->text();
    name->selectAll();
    QTest::keyClicks(name, "Lounge");
    cd->click();
    ASSERT_TRUE(cd->isChecked());

    QTabBar* tabs = view->TabControl();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(view->GetActivePage(), view->GetPage(1));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    ASSERT_EQ(view->GetActivePage(), names);
    EXPECT_EQ(name->text(), "Lounge");
    EXPECT_TRUE(cd->isChecked());
    EXPECT_EQ(doc->FindZone(0)->GetSourceKey(0), -1);   // nothing applied

    // A refresh of the whole project, unlike a tab switch, reads the page again from the document
    // and so drops the unapplied name and tick.
    doc->UpdateViews(HINT_ALL);
    EXPECT_EQ(name->text(), before);
    EXPECT_FALSE(cd->isChecked());
}

TEST_F(KeypadControllerWindows, PagesWorkThroughTheirControls)
{
    doc->m_sources[0].m_strSourceName = "CD";
    // Agrees with the key-image ids made further down: 0x10000 | 20 is 0x10014, the image called
    // "CD".
    doc->m_sources[0].m_nIconImageId = 0x10014;
    Click("ZONE 1 (Not Setup)");
    CTabbedDialogView* view = Tabbed();
    ASSERT_NE(view, nullptr);
    QWidget* names = view->GetPage(0);
    auto* cd = names->findChild<QCheckBox*>("id140");
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->text(), "1- CD");
    cd->click();
    // id6 is the button that applies a page. Until it is clicked the document keeps its old
    // values.
    names->findChild<QAbstractButton*>("id6")->click();
    EXPECT_NE(doc->FindZone(0)->GetSourceKey(0), -1);
    view->ShowPage(1);
    QWidget* house = view->GetPage(1);
    auto* initiates = house->findChild<QCheckBox*>("id139");
    ASSERT_NE(initiates, nullptr);
    EXPECT_TRUE(initiates->isChecked());
    // The box starts ticked, so this one click clears it.
    initiates->click();
    house->findChild<QAbstractButton*>("id6")->click();
    EXPECT_FALSE(doc->FindZone(0)->m_bInitiatesWholeHouse);
    EXPECT_TRUE(doc->IsModified());

    // Source Assignments: a name from the key-image library, a description.
    g_keypadGallery.RemoveAll();
    // Added out of order so that the sorting of the list is really tested. The index goes into the
    // low bits of the id: 21 gives 0x10015 for "DVD" and 22 gives 0x10016 for "Tuner".
    for (auto [index, name] : {std::pair{21, "DVD"}, {20, "CD"}, {22, "Tuner"}}) {
        auto img = std::make_unique<CBtnGalleryImage>();
        img->m_dwId = 0x10000u | uint32_t(index);
        img->m_strName = name;
        g_keypadGallery.Add(std::move(img));
    }
    Click("JYC-1.0");
    view = Tabbed();
    ASSERT_NE(view, nullptr);
    QWidget* sources = view->GetPage(0);
    auto* row2 = sources->findChild<QComboBox*>("id108");
    ASSERT_NE(row2, nullptr);
    // The three images plus the "- - -" entry at the top.
    ASSERT_EQ(row2->count(), 4);
    EXPECT_EQ(row2->itemText(0), "- - -");
    EXPECT_EQ(row2->itemText(1), "CD");   // sorted
    EXPECT_EQ(row2->itemText(3), "TUNER");   // in capitals
    auto* row3 = sources->findChild<QComboBox*>("id109");
    row3->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to let the page react.
    emit row3->activated(3);
    // A choice in the third row must leave the first row's selection as it was.
    EXPECT_EQ(sources->findChild<QComboBox*>("id107")->currentText(), "CD");
    // Index 2 in the sorted list "- - -", CD, DVD, TUNER is DVD, so applying stores the name "DVD"
    // and the id 0x10015 in m_sources[1].
    row2->setCurrentIndex(2);
    emit row2->activated(2);
    sources->findChild<QLineEdit*>("id166")->setText("Den");
    sources->findChild<QAbstractButton*>("id6")->click();
    EXPECT_EQ(doc->m_sources[1].m_strSourceName, "DVD");
    EXPECT_EQ(doc->m_sources[1].m_nIconImageId, 0x10015);
    EXPECT_EQ(doc->m_sources[1].m_strDescription, "Den");
    EXPECT_EQ(doc->m_sources[2].m_strSourceName, "TUNER");
    EXPECT_EQ(doc->m_sources[2].m_nIconImageId, 0x10016);
    EXPECT_EQ(doc->m_sources[0].m_strSourceName, "CD");
    view->ShowPage(1);
    auto* group = view->GetPage(1)->findChild<QComboBox*>("id109");
    ASSERT_NE(group, nullptr);
    // One entry for each byte value, so the list index is the code group itself: entry 0x3C, the
    // 61st, is stored as 0x3C.
    EXPECT_EQ(group->count(), 256);
    EXPECT_EQ(group->itemText(255), "FF");
    group->setCurrentIndex(0x3C);
    view->GetPage(1)->findChild<QAbstractButton*>("id6")->click();
    EXPECT_EQ(doc->m_nCodeGroup, 0x3C);
}

TEST_F(KeypadControllerWindows, IconLayoutExportFromTheToolbarIsTheGoldenFile)
{
    SetUpZoneOne();
    doc->SetCurrentZone(0);
    QAction* exportLayout = router().Action(CJyPDoc::ID_JYP_EXPORT_ICON_LAYOUT);
    ASSERT_NE(exportLayout, nullptr);
    // The toolbar is searched for the very action the router holds, so the button found there is
    // the one triggered below.
    bool onToolBar = false;
    for (QToolBar* bar : frame()->findChildren<QToolBar*>())
        if (bar->actions().contains(exportLayout)) onToolBar = true;
    EXPECT_TRUE(onToolBar);
    // Refreshes the enabled state from the document first, because trigger does nothing on a
    // disabled action.
    ASSERT_TRUE(router().UpdateAction(CJyPDoc::ID_JYP_EXPORT_ICON_LAYOUT));
    EXPECT_TRUE(exportLayout->isEnabled());
    const std::string path = dir.File("Layout.tem");
    fakes.files.choices.push_back(path);
    exportLayout->trigger();
    // The first byte, 0x14, is 20, the length of the text that follows it.
    Bytes want{0x14, 'J', 'y', 'P', '-', 'E', 'X', 'P', 'O', 'R', 'T', 'I', 'C', 'O', 'N', 'L', 'A', 'Y', 'O', 'U', 'T', 0x02};
    // 64 groups of four 0xFF bytes, 256 in all. With the length byte, the 20 letters and the 0x02
    // this makes 1 + 20 + 1 + 256 = 278, the size checked below.
    want.insert(want.end(), 64 * 4, 0xFF);
    EXPECT_EQ(ReadWholeFile(path), want);
    EXPECT_EQ(ReadWholeFile(path).size(), 278u);
}

TEST_F(KeypadControllerWindows, FilePrintWritesTheReportToPdf)
{
    SetUpZoneOne();
    // Cleared so that the last check of this test shows that printing does not mark the project as
    // changed.
    doc->SetModifiedFlag(false);
    FakePrintDialogService printDialog;
    const std::string pdf = dir.File("report.pdf");
    printDialog.choices = {pdf};
    QAction* print = router().Action(ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(router().UpdateAction(ID_FILE_PRINT));
    print->trigger();
    EXPECT_EQ(printDialog.titles, std::vector<std::string>{"Test Print"});
    // The fake dialog also records the text drawn, which lets whole report lines be checked
    // without reading the PDF; of the file itself only the opening signature is tested.
    std::vector<std::string> texts;
    for (const auto& r : printDialog.records) texts.push_back(r.text);
    for (const char* line : {"Jy-Pad Count:\t1 [Address: A]", "Key 10 (Mute Relay Key)", "Zone 2 (NOT SETUP)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(KeypadControllerWindows, InstallationInformationWritesTheThreeSettings)
{
    doc->SetModifiedFlag(false);
    // Prepared before the command, because the dialog is modal and trigger returns only after it
    // closes. The function runs while the dialog is up, fills in the fields and accepts it.
    WhenShown([] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        for (auto [id, text] : {std::pair{"id167", "Acme"}, {"id168", "Jo"}, {"id169", "555-0199"}}) {
            auto* edit = dlg->findChild<QLineEdit*>(id);
            ASSERT_NE(edit, nullptr) << id;
            edit->setText(text);
        }
        // The dialog is known here only as a QWidget, so its accept slot is called by name.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    router().Action(ID_PROJECT_INSTALLATION_INFO)->trigger();
    EXPECT_EQ(doc->m_strCompanyName, "Acme");
    EXPECT_EQ(GetProfileString("Settings", "Company Name", ""), "Acme");
    // Compared with the document's own fields, which shows that the stored setting and the project
    // got the same value.
    EXPECT_EQ(GetProfileString("Settings", "Contact Name", ""), doc->m_strContactName);
    EXPECT_EQ(GetProfileString("Settings", "Phone Number", ""), doc->m_strPhoneNumber);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(KeypadControllerWindows, UndoKeepsTheZoneItsWindowNames)
{
    Click("ZONE 3 (Not Setup)");
    ASSERT_EQ(doc->GetCurrentZoneIndex(), 2);
    // Finds the window and its page anew on each call, since applying or undoing may rebuild them,
    // and brings the second page to the front.
    auto wholeHouse = [&] {
        CTabbedDialogView* view = Tabbed();
        view->ShowPage(1);
        return view->GetPage(1);
    };
    wholeHouse()->findChild<QCheckBox*>("id139")->click();
    wholeHouse()->findChild<QAbstractButton*>("id6")->click();
    ASSERT_FALSE(doc->FindZone(2)->m_bInitiatesWholeHouse);
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
    EXPECT_TRUE(doc->FindZone(2)->m_bInitiatesWholeHouse);
    // The window still says "Zone 3": its page shows and stores zone 3.
    EXPECT_EQ(EditWindows(), std::set<std::string>{"Zone 3 Setup"});
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 2);
    QWidget* page = wholeHouse();
    EXPECT_TRUE(page->findChild<QCheckBox*>("id139")->isChecked());
    page->findChild<QCheckBox*>("id139")->click();
    page->findChild<QAbstractButton*>("id6")->click();
    EXPECT_FALSE(doc->FindZone(2)->m_bInitiatesWholeHouse);
    // Zone 1 must be untouched. Had undo silently moved the current zone back to the first one,
    // the last apply would have cleared the flag there instead.
    EXPECT_TRUE(doc->FindZone(0)->m_bInitiatesWholeHouse);
}

TEST_F(KeypadControllerWindows, ClosingWhileAWindowIsActiveLeavesNothingBehind)
{
    // Which window is active when the project closes: the keypad view, the
    // button properties, a setup window.
    for (const char* active : {"CJyPView", "Button Properties", "Zone 1 Setup"}) {
        SCOPED_TRACE(active);
        // The first pass uses the project made by SetUp; later passes need a new one because each
        // pass ends with doc set to null.
        if (!doc) doc = NewProject();
        ASSERT_NE(doc, nullptr);
        SetUpZoneOne();
        // The zone window opens from the zone's own item, while the keypad view and the button
        // properties both come from the pad's item.
        Click(std::string(active) == "Zone 1 Setup" ? "ZONE 1" : "Jy-Pad - A");
        QWidget* window = std::string(active) == "CJyPView" ? dynamic_cast<QWidget*>(doc->FindViewOfClass("CJyPView"))
                                                             : Tabbed();
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, 2));   // it becomes the active one
        // With key editing on, a key is selected as well, so the project closes while a button is
        // still current.
        if (doc->GetEditMode() == 6) doc->SelectButtonData(0, 0, 0, 3);
        // Answers the question about saving that closing a changed project brings up.
        fakes.messages.answers.push_back(IDNO);   // not saved
        ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
        // The document is gone once the command returns. Clearing the pointer also tells the next
        // pass to make a new project.
        doc = nullptr;
        EXPECT_EQ(app->GetOpenDocument(), nullptr);
        // Until the next idle pass the windows stand without their project:
        // their commands are asked, they repaint.
        router().UpdateAll();
        QCoreApplication::processEvents();
        // The window may still be used here, ahead of the idle pass and the deferred deletes that
        // follow; after those the pointer must not be touched.
        window->repaint();
        frame()->onIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        router().UpdateAll();
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList())
            EXPECT_FALSE(sub->isVisible()) << sub->windowTitle().toStdString();
    }
}

TEST_F(KeypadControllerWindows, AZonePastedOverTheZoneOfTheSelectedKeyLetsTheKeyGo)
{
    SetUpZoneOne();
    Click("Jy-Pad - A");
    doc->SelectButtonData(0, 0, 0, 3);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    // The arrow keys move the tree's selection up to the zone, without a mode switch.
    CProjectView* tree = Tree();
    frame()->TabBar()->ActivateTab(0);
    tree->setFocus();
    // Up goes from the pad to its parent item, the zone, so copy and paste now act on the whole
    // zone while the edit mode is still 6 and a key is still selected.
    QTest::keyClick(tree, Qt::Key_Up);
    ASSERT_EQ(tree->GetSelectedItem(), tree->FindItem(nullptr, "ZONE 1"));
    ASSERT_EQ(doc->GetEditMode(), 6);
    ASSERT_TRUE(router().Execute(ID_EDIT_COPY));
    // Pasting a zone over itself replaces its button records. The selected key's record goes with
    // them, so the selection has to become null, while a fresh record for key 3 is found in the
    // bag.
    ASSERT_TRUE(router().Execute(ID_EDIT_PASTE));
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_NE(doc->m_buttonBag.Find(0, 0, 0, 3), nullptr);
    // Commands are asked and the properties window is painted with no current key, the state in
    // which a leftover pointer to the old record would be used.
    router().UpdateAll();
    Tabbed()->repaint();
}

TEST_F(KeypadControllerWindows, AZoneSetUpThroughItsPagesIsEditedUndoneAndRedone)
{
    doc->m_sources[0].m_strSourceName = "CD";
    doc->m_sources[0].m_nIconImageId = 0x10014;
    // Shows the page before clicking its apply button, as a user would have to, and finds the
    // window anew because clicks on the tree replace it.
    auto apply = [&](int page) {
        CTabbedDialogView* view = Tabbed();
        view->ShowPage(page);
        view->GetPage(page)->findChild<QAbstractButton*>("id6")->click();
    };
    Click("ZONE 1 (Not Setup)");
    Tabbed()->GetPage(0)->findChild<QCheckBox*>("id140")->click();
    apply(0);
    Click("Jy-Pad (Not Setup)");
    ASSERT_EQ(EditWindows(), std::set<std::string>{"Zone 1 Jy-Pad"});
    Tabbed()->GetPage(0)->findChild<QCheckBox*>("id149")->click();   // address A
    apply(0);
    ASSERT_NE(doc->FindZone(0)->GetJyPad(), nullptr) << fakes.messages.Last();
    Click("Jy-Pad - A");
    auto* view = dynamic_cast<CJyPView*>(doc->FindViewOfClass("CJyPView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->GetTitle(), "Jy-Pad - Zone 1, Address A");
    // The view must take its picture size from the pad just set up in the zone.
    EXPECT_EQ(view->GetPictureSize(), CJyPDoc::GetKeypadPictureSize(doc->FindZone(0)));

    // Undone, the pad goes and key editing with it; redone, it comes back.
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(doc->FindZone(0)->GetJyPad(), nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(doc->GetEditMode(), 1);
    ASSERT_TRUE(router().Execute(ID_EDIT_REDO));
    ASSERT_NE(doc->FindZone(0)->GetJyPad(), nullptr);
    EXPECT_NE(Tree()->FindItem(nullptr, "Jy-Pad - A"), nullptr);
    // Redo restores the pad but is not relied on to reopen key editing, hence the new click. The
    // view was only hidden in between, so the same pointer is good again.
    Click("Jy-Pad - A");
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 0);
}

TEST_F(KeypadControllerWindows, ANewProjectInPlaceOfTheOpenOneKeepsItsKeyImages)
{
    const std::string root = g_strRootDir;
    // Points the program at the real resources so that a new project loads a filled key-image
    // library. The old root is put back at the end of the test.
    g_strRootDir = std::string(JY_SOURCE_DIR) + "/resources";
    doc = NewProject();   // made beside the open one, which closes after
    ASSERT_NE(doc, nullptr);
    // The count to compare with: a closing project that emptied the shared library after its
    // successor had loaded it would show up as a smaller number.
    const int images = g_keypadGallery.GetImageCount();
    EXPECT_GT(images, 0);
    // Each family in place of the other: the closing project leaves the
    // library its successor loaded.
    for (unsigned next : {ID_FILE_NEW_JYC10, ID_FILE_NEW_QRV66, ID_FILE_NEW_JYC10}) {
        fakes.files.choices.push_back(dir.File("Villa.jtp"));
        ASSERT_TRUE(router().Execute(next)) << next;
        EXPECT_EQ(g_keypadGallery.GetImageCount(), images) << next;
    }
    // The document made above was closed by the first replacement, so the pointer is dropped.
    doc = nullptr;
    g_strRootDir = root;
    // The library is global, so it is emptied to keep these images out of later tests.
    g_keypadGallery.RemoveAll();
}

TEST_F(KeypadControllerWindows, EveryCommandOfItsMenusToolbarAndTreePopupsReachesAHandler)
{
    SetUpZoneOne();
    const QJsonObject menus = Table("menus.json");
    // Ids from the menus, the tree popups and the toolbar go into one set, so a command offered in
    // several places is checked once.
    std::set<unsigned> ids;
    for (const auto& menu : menus.value("79").toArray()) CollectIds(menu.toObject().value("items").toArray(), ids);
    const std::set<QString> popups{"Tree Unit", "Tree Zone", "Clone Move", "Tree Jy-Pad"};
    for (const auto& popup : menus.value("86").toArray())
        if (popups.count(popup.toObject().value("menu").toString()))
            CollectIds(popup.toObject().value("items").toArray(), ids);
    CollectIds(Table("toolbars.json").value("79").toArray(), ids);
    for (const QString& name : popups) {
        QMenu menu;
        EXPECT_TRUE(router().BuildPopup(&menu, 86, name)) << name.toStdString();
    }
    // Offered by the popups, but no command of this project.
    for (unsigned id : {32770u, 32971u}) {
        EXPECT_FALSE(router().Query(id).m_bEnabled) << id;
        // Taken out so that the loop below does not ask for a handler for them.
        ids.erase(id);
    }
    // Tests handled and not enabled, because a command may have a handler and still be greyed in
    // the present state.
    for (unsigned id : ids) EXPECT_TRUE(router().Query(id).m_bHandled) << id;
}

TEST_F(KeypadControllerWindows, EveryEntryOfTheKeypadPopupsReachesAHandler)
{
    SetUpZoneOne();
    Click("Jy-Pad - A");
    auto* view = dynamic_cast<CJyPView*>(doc->FindViewOfClass("CJyPView"));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));   // the keypad window is the active one
    const QJsonObject menus = Table("menus.json");
    for (const char* name : {"JyP Source", "JyP Reg", "JyP None"}) {
        SCOPED_TRACE(name);
        std::set<unsigned> ids;
        for (const auto& popup : menus.value("86").toArray())
            if (popup.toObject().value("menu").toString() == name)
                CollectIds(popup.toObject().value("items").toArray(), ids);
        // Without this a popup name missing from the table would give an empty set, and the loops
        // below would prove nothing.
        ASSERT_FALSE(ids.empty());
        // The tier commands and the Pronto export belong to the multi-zone projects.
        for (unsigned id : {32948u, 32949u, 32838u}) {
            EXPECT_FALSE(router().Query(id).m_bEnabled) << id;
            ids.erase(id);
        }
        for (unsigned id : ids) EXPECT_TRUE(router().Query(id).m_bHandled) << id;
    }
}

// The mute key takes no paste of key commands, whatever the clipboard holds:
// the message ends the command and the clipboard stays as it was.
TEST_F(KeypadControllerWindows, APasteOntoTheMuteKeyIsRefusedAndKeepsTheClipboard)
{
    SetUpZoneOne();
    Click("Jy-Pad - A");
    auto* view = dynamic_cast<QWidget*>(doc->FindViewOfClass("CJyPView"));
    ASSERT_NE(view, nullptr);
    QApplication::setActiveWindow(frame());
    frame()->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    view->setFocus();
    ASSERT_TRUE(ChooseKey(4));
    std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(3);
    // Gives key 4 one command, while key 3 stays empty. The cases below need one key of each kind.
    ASSERT_TRUE(doc->AddCommand(delay));
    const struct {
        int key;
        unsigned command;
        // Cutting the empty key 3 still puts a macro on the clipboard, with 0 commands in it; the
        // two cases with key 4 put 1 there.
        int commands;   // what the clipboard holds
    } cases[] = {{3, ID_EDIT_CUT, 0}, {4, ID_EDIT_COPY, 1}, {4, ID_EDIT_CUT, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(ChooseKey(c.key));
        ASSERT_TRUE(router().Execute(c.command));
        // Saving clears the changed mark left by the cut, so the checks after the refused paste
        // can tell whether the paste itself changed anything.
        ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
        ASSERT_FALSE(doc->IsModified());
        const int undo = doc->UndoCount();
        ASSERT_TRUE(ChooseKey(9));
        // Empties the record of messages so that exactly one text, from this paste, is expected.
        fakes.messages.shown.clear();
        ASSERT_TRUE(router().Execute(ID_EDIT_PASTE));
        EXPECT_EQ(fakes.messages.Texts(), std::vector<std::string>{"Commands can not be placed on Mute (Relay) Keys!"});
        EXPECT_TRUE(g_appClipboard.Holds(4));
        const auto* held = dynamic_cast<const CMacro*>(g_appClipboard.m_pObject.get());
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->GetSize(), c.commands);
        // A refused paste must not use up a cut: the clipboard still has to know whether its
        // content was cut or copied.
        EXPECT_EQ(g_appClipboard.IsCut(), c.command == ID_EDIT_CUT);
        // The mute key may have no button record at all, which counts as 0 commands.
        EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 9) ? doc->m_buttonBag.Find(0, 0, 0, 9)->m_macro.GetSize() : 0, 0);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->UndoCount(), undo);
        // A cut empties key 4, so the command is pasted back. After the empty cut there is nothing
        // to restore, and a copy leaves the key as it was.
        if (c.command == ID_EDIT_CUT && c.commands) {   // back on key 4 for the next case
            ASSERT_TRUE(ChooseKey(4));
            ASSERT_TRUE(router().Execute(ID_EDIT_PASTE));
        }
    }
}

} // namespace
