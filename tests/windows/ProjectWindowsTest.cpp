// A multi-zone project in the real main window: made through File > New,
// its panes and editing windows opened by tree clicks, and its model's
// commands run through the command router against the simulated controller.
// Also tests CClickSelectTree and CMacroSetupView.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "device/CMyComm.h"
#include "model/AppClipboard.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/EventKeys.h"
#include "commands/Commands.h"
#include "multizone/MultiZoneTransfer.h"
#include "platform/concurrency/DeferredRelease.h"
#include "platform/ui/CDragListCtrl.h"
#include "platform/doc/CommandIds.h"
#include "shell/CDocTemplateProject.h"
#include "commands/ui/CCommandListDlg.h"
#include "commands/ui/CommandPopup.h"
#include "shell/ListRules.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMacroSetupView.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/Pictures.h"
#include "support/ShellFixture.h"
#include "support/SimulatedPort.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// Shared setup for the tests below: each makes a project with NewProject, reaches its views
// through the document by class name, and clicks in them or runs commands through the router. The
// helpers hand back null when a document or view is not there, so a test has to check the pointer
// before it goes on.
class ProjectWindows : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }

    // All three models come back as their common base type. The command alone picks the model, and
    // a test that needs the derived class casts the result itself.
    CQRV66Doc* NewProject(unsigned command) { return FileNew<CQRV66Doc>(command, "House.jtp"); }
    // Zone 1 set up, with a Jy-Pad picture but no Jy-Pad on the bus yet.
    static CJyPZone* ZoneOneWithJyPadPicture(CQRV66Doc& doc)
    {
        // Zones count from 0 in the model and from 1 on screen: FindZone(0) is the item the tree
        // calls "ZONE 1".
        CJyPZone* zone = doc.FindZone(0);
        zone->SetSourceKey(0, 1);
        zone->SetJyPad(std::make_unique<CJyPad>());
        // The zone was changed directly in the model, so the views have to be told. The tests then
        // look for the new items in the tree by their text.
        doc.UpdateViews(HINT_STRUCTURE);
        return zone;
    }

    std::vector<std::string> TabTitles() { return ::TabTitles(frame()); }
    std::set<std::string> EditWindows() { return ::EditWindows(frame()); }
    // The cast also passes a null on, so a missing view and a view of another class both end as
    // null.
    CProjectView* Tree(CQRV66Doc& doc) { return dynamic_cast<CProjectView*>(doc.FindViewOfClass("CProjectView")); }
    // ASSERT_TRUE leaves only this helper. A failed click marks the test as failed, but the caller
    // carries on with its next line.
    void Click(CProjectView* tree, const std::string& text)
    {
        ASSERT_TRUE(ClickTreeItem(tree, text)) << text;
    }
    // A new QRV-66 project's events window, opened from its tree; or null.
    CMacroSetupView* NewProjectsEventsWindow(CQRV66Doc*& doc)
    {
        // The document goes out through the reference, so a caller can tell a project that was not
        // made (doc is null) from an events window that did not open (only the result is null).
        doc = NewProject(ID_FILE_NEW_QRV66);
        if (!doc) return nullptr;
        // Tab 0 is the "Project Content" pane. It is brought to the front so that its tree is on
        // show before the click.
        frame()->TabBar()->ActivateTab(0);
        Click(Tree(*doc), "EVENTS SETUP");
        auto* events = dynamic_cast<CMacroSetupView*>(doc->FindViewOfClass("CMacroSetupView"));
        QApplication::processEvents();   // its initial update
        return events;
    }
};

TEST_F(ProjectWindows, NewProjectOpensItsPanesAndTreeClicksWalkTheEditModes)
{
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV66);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame()->CurrentToolBar(), unsigned(IDR_QRV66));
    // The panes of the build, in their order; the built-in commands and the
    // library join when their views are part of it.
    std::vector<std::string> panes{"Project Content"};
    // The optional views are looked up by name at run time, so the test itself does not need their
    // classes. The vectors are compared in order, so these names have to be added between the
    // first pane and "Button Bucket".
    if (CRuntimeClass::FromName("CCmdView")) panes.push_back("QRV-66 Cmds");
    if (CRuntimeClass::FromName("CCmdLibView")) panes.push_back("Library");
    panes.push_back("Button Bucket");
    EXPECT_EQ(TabTitles(), panes);
    EXPECT_EQ(doc->GetEditMode(), 1);
    frame()->IdlePass();
    EXPECT_EQ(frame()->windowTitle().toStdString(), "Jy Tools - " + std::filesystem::path(doc->GetPathName()).filename().string());

    // The zone is kept because a keypad is added to it further down, which moves the same tree
    // item from its "Not Setup" text to "Jy-Pad - 0" and the edit mode from 3 to 6.
    CJyPZone* zone = ZoneOneWithJyPadPicture(*doc);
    CProjectView* tree = Tree(*doc);
    ASSERT_NE(tree, nullptr);
    frame()->TabBar()->ActivateTab(0);

    Click(tree, "ZONE 1");
    EXPECT_EQ(doc->GetEditMode(), 2);
    EXPECT_EQ(doc->GetCurrentZoneId(), 0);
    // The current zone's popup copies it through the tree.
    {
        QMenu popup;
        QAction* copy = PopupItem(popup, 86, "Tree Zone", "Copy Zone\tCtrl+C");
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isEnabled());
        // The clipboard is global, so something copied earlier could satisfy the check below.
        // Clearing it first means the kind has to come from this copy.
        g_appClipboard.Clear();
        copy->trigger();
        EXPECT_EQ(g_appClipboard.m_nKind, doc->GetClipZone());
    }
    Click(tree, "Jy-Pad (Not Setup)");
    EXPECT_EQ(doc->GetEditMode(), 3);
    zone->AddKeypad(0, 1);
    doc->UpdateViews(HINT_STRUCTURE);
    Click(tree, "Jy-Pad - 0");
    EXPECT_EQ(doc->GetEditMode(), 6);
    // The names are compared as a set: the order of the windows does not matter, but one too many
    // or one missing fails.
    EXPECT_EQ(EditWindows(), (std::set<std::string>{"Jy-Pad - Zone 1, Address 0", "Button Properties"}));
    Click(tree, "EVENTS SETUP");
    EXPECT_EQ(doc->GetEditMode(), 8);
    EXPECT_EQ(EditWindows(), (std::set<std::string>{"Events Setup", "Button Properties"}));
    // Events belong to no zone, so the current zone goes from 0, which is a real zone, to -1,
    // which stands for none.
    EXPECT_EQ(doc->GetCurrentZoneId(), -1);
    Click(tree, "SOURCE SETUP");
    EXPECT_EQ(doc->GetEditMode(), 1);
    EXPECT_EQ(EditWindows(), (std::set<std::string>{"QRV-66 Setup"}));
    // The keypad view is only hidden: it is still the document's.
    EXPECT_NE(doc->FindViewOfClass("CQRV66View"), nullptr);
}

TEST_F(ProjectWindows, TheProjectTreePicturesEachKindOfItem)
{
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV66);
    ASSERT_NE(doc, nullptr);
    ZoneOneWithJyPadPicture(*doc);
    CProjectView* tree = Tree(*doc);
    ASSERT_NE(tree, nullptr);
    // Holds the pictures seen so far. Each new one is compared with all before it, so the five
    // items give 0 + 1 + 2 + 3 + 4 = 10 comparisons and every pair is covered once.
    std::vector<QImage> kinds;
    for (const char* text : {"QRV-66 - Standalone", "SOURCE SETUP", "ZONE SETUP", "Jy-Pad (Not Setup)", "EVENTS SETUP"}) {
        HTREEITEM item = tree->FindItem(nullptr, text);
        ASSERT_NE(item, nullptr) << text;
        const QIcon icon = CTreeCtrl::Q(item)->icon(0);
        // Being different is not enough, as a single blank icon would also differ from the others.
        // The painted pixels are therefore counted too.
        EXPECT_GT(PaintedPixels(icon), 40) << text;
        for (const QImage& other : kinds) EXPECT_NE(Picture(icon), other) << text;
        kinds.push_back(Picture(icon));
    }
    // The current zone and unit are marked too.
    Click(tree, "ZONE 1");
    EXPECT_TRUE(tree->IsItemBold(tree->GetBoldItem()));
    EXPECT_EQ(tree->GetItemImage(tree->GetBoldItem()), 1);
}

TEST_F(ProjectWindows, AnEventShowsTheMarkWhileItHoldsCommands)
{
    CQRV66Doc* doc = nullptr;
    CMacroSetupView* events = NewProjectsEventsWindow(doc);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(events, nullptr);
    CClickSelectTree* tree = events->Tree();
    HTREEITEM party = FindTreeItem(*tree, nullptr, "Party Mode Start-Up");
    ASSERT_NE(party, nullptr);
    // Looks the item up again at each call, so it reads the icon of the item now in the tree and
    // does not depend on a handle taken before the commands changed.
    auto mark = [&] { return CTreeCtrl::Q(FindTreeItem(*tree, nullptr, "Party Mode Start-Up"))->icon(0); };
    EXPECT_TRUE(mark().isNull());
    // visualItemRect gives viewport coordinates, which is why the click is sent to the viewport
    // and not to the tree widget.
    const QRect r = tree->visualItemRect(CTreeCtrl::Q(party));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    // Selecting the event has to give the document current button data even though the event holds
    // no commands yet; the insert below works on the selected event.
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);

    // "Insert Delay" from the command list's popup places the first command.
    auto* page = dynamic_cast<CCommandListDlg*>(doc->FindSetupPage(RUNTIME_CLASS(CCommandListDlg)));
    ASSERT_NE(page, nullptr);
    // The test owns the popup and must keep it alive until the insert action, which belongs to it,
    // has been triggered.
    std::unique_ptr<CommandPopup> popup(page->MakeContextMenu());
    // The popup is never shown here, so its items are brought up to date by hand before the
    // enabled state is read.
    popup->UpdateStates();
    QAction* insert = popup->Action(ID_INSERT_DELAY);
    ASSERT_TRUE(insert && insert->isEnabled());
    insert->trigger();
    ASSERT_EQ(page->List()->GetItemCount(), 1);
    EXPECT_GT(PaintedPixels(mark()), 40);
    EXPECT_EQ(tree->GetItemImage(FindTreeItem(*tree, nullptr, "Party Mode Start-Up")), 6);

    // Delete on that row in the list takes the last command and the mark.
    page->List()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Qt gives a widget the keyboard focus only while its window is the active one, so the frame
    // is activated before setFocus.
    QApplication::setActiveWindow(frame());
    page->List()->setFocus();
    QTest::keyClick(page->List(), Qt::Key_Delete);
    EXPECT_EQ(page->List()->GetItemCount(), 0);
    EXPECT_TRUE(mark().isNull());
}

// In test mode each selection of an event runs its macro: four clicks on one
// event, the first selecting it and each other one selecting it again, send
// its command four times.
TEST_F(ProjectWindows, EveryClickOnTheSelectedEventSelectsItAgain)
{
    CQRV66Doc* doc = nullptr;
    CMacroSetupView* events = NewProjectsEventsWindow(doc);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(events, nullptr);
    auto closure = std::make_unique<CJyCmd4C>();
    closure->m_nClosure = 1;
    closure->m_nAction = 1;
    // The command goes straight into the model, past the command list. The event's macro sits in
    // the same bag as those of the keys, under a tier of its own, and FindOrAdd makes the entry if
    // there is none. The macro takes over the command, so closure is empty afterwards.
    doc->m_buttonBag.FindOrAdd(0, 0, kEventTier, kEventPartyMode)->m_macro.Add(std::move(closure));
    // Test mode has to be on before the first click, or that click would only select the event and
    // the counts below would be one short.
    ASSERT_TRUE(router().Execute(ID_TOGGLE_TEST_MODE));

    SimulatedPort port;
    ASSERT_TRUE(port.open);
    // The version number and the text agree: 0x0201 has 2 in its high byte and 01 in its low byte,
    // as in "V2.01".
    port.sim.SetIdentity(5, 0x0201, "QRV-66 V2.01");
    CClickSelectTree* tree = events->Tree();
    for (int click = 1; click <= 4; ++click) {
        HTREEITEM party = FindTreeItem(*tree, nullptr, "Party Mode Start-Up");
        ASSERT_NE(party, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(CTreeCtrl::Q(party)).center());
        // The total is checked after every click: 1, 2, 3, then 4 requests. If a click on the
        // event already selected did nothing, the count would stay at 1 and the second pass would
        // fail.
        EXPECT_EQ(RequestsOf(port.sim, 0x4C).size(), size_t(click)) << fakes.messages.Last();
    }
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, kEventPartyMode);
}

TEST_F(ProjectWindows, EveryPaneTabIsSeenWholeAtTheDefaultBarWidth)
{
    // A fixed size keeps the geometry checked below from depending on how large the window happens
    // to open.
    frame()->resize(1024, 700);
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV66);
    ASSERT_NE(doc, nullptr);
    CTabBar* bar = frame()->TabBar();
    ASSERT_EQ(bar->BarWidth(), 300);
    // Layout changes wait in the event queue, so they are let through before any rectangle is
    // read.
    QApplication::processEvents();
    CRowTabBar* tabs = bar->Tabs();
    // Two panes are always expected, "Project Content" and "Button Bucket", so a count of three
    // needs at least one of the optional ones in the build.
    ASSERT_GE(tabs->count(), 3);
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect r = tabs->RowTabRect(i);
        EXPECT_TRUE(tabs->rect().contains(r)) << tabs->tabText(i).toStdString();
        // The least a tab needs is the width of its text plus its icon. The tab has to be wider
        // than that, not just equal, so some margin is left.
        const int content = QFontMetrics(tabs->font()).horizontalAdvance(tabs->tabText(i)) + tabs->iconSize().width();
        EXPECT_GT(r.width(), content) << tabs->tabText(i).toStdString();
    }
    // The panes lie below every row of tabs.
    bar->ActivateTab(0);
    QMdiSubWindow* pane = bar->Item(0).frame;
    ASSERT_NE(pane, nullptr);
    // Both heights need the same origin, so the bottom of the tabs is mapped into the coordinates
    // of the bar's parent before the two are compared.
    EXPECT_GT(pane->y(), bar->mapTo(bar->parentWidget(), tabs->geometry().bottomLeft()).y());
    // A click on each tab shows its own pane.
    for (int i = tabs->count() - 1; i >= 0; --i) {
        // Tab 0 was activated above, so going from the last tab to the first makes every click a
        // real change of pane. With three tabs the order is 2, 1, 0.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->RowTabRect(i).center());
        EXPECT_EQ(bar->ActiveView(), bar->Item(i).view) << i;
    }
}

TEST_F(ProjectWindows, AnOpenedProjectHasItsPanesAgain)
{
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV64);
    ASSERT_NE(doc, nullptr);
    // The path and the tab titles are copied now, because the open below replaces this project and
    // doc must not be used after it.
    const std::string path = doc->GetPathName();
    const std::vector<std::string> panes = TabTitles();
    // The open command asks for a file, and the queued path is the answer it gets.
    fakes.files.choices.push_back(path);
    ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
    // Widgets handed to deleteLater live on until their deferred delete event arrives. Delivering
    // those events here keeps leftovers of the closed project out of the tabs and windows listed
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* project = dynamic_cast<CDocProject*>(app->GetOpenDocument());
    ASSERT_NE(project, nullptr) << fakes.messages.Last();
    // The cast to the model's own class shows that the file was opened as a QRV-64 project and not
    // merely as some multi-zone document.
    auto* opened = dynamic_cast<CQRV64Doc*>(project->Document());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(TabTitles(), panes);
    // Base setup, as a new project: no Button Properties without its keys.
    EXPECT_EQ(EditWindows(), std::set<std::string>{"QRV-64 Setup"});
    EXPECT_EQ(opened->GetEditMode(), 1);
    EXPECT_EQ(frame()->CurrentToolBar(), unsigned(IDR_QRV64));
}

// The idle pass after the open frees nothing itself: the turns of the event
// loop after it free what the closed project let go of, a slice each.
TEST_F(ProjectWindows, WhatTheClosedProjectLetGoOfIsFreedAfterTheNextIdlePass)
{
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV66);
    ASSERT_NE(doc, nullptr);
    const std::string path = doc->GetPathName();
    // Empties the queue first, so that what is pending later comes from the open alone.
    DeferredRelease::ReleaseNow();
    fakes.files.choices.push_back(path);
    ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
    ASSERT_NE(app->GetOpenDocument(), nullptr) << fakes.messages.Last();
    const size_t pending = DeferredRelease::Pending();
    EXPECT_GT(pending, 0u);
    frame()->IdlePass();
    EXPECT_EQ(DeferredRelease::Pending(), pending);
    // The limit of 1000 turns lets the test end with a failed check instead of hanging if the
    // queue never empties.
    for (int turn = 0; turn < 1000 && DeferredRelease::Pending() > 0; ++turn) QApplication::processEvents();
    EXPECT_EQ(DeferredRelease::Pending(), 0u);
}

// The menus of the bar as shown: each title with its items' texts.
std::vector<std::string> MenuBarItems(QMenuBar* bar)
{
    // Titles and items go into one flat list. Items get two leading spaces, so an item can never
    // pass for a title of the same text, and a changed order shows up as a difference too.
    std::vector<std::string> items;
    for (QAction* top : bar->actions()) {
        items.push_back(top->text().toStdString());
        // A title without a menu adds only itself. Items are read one level deep, so a submenu
        // counts by its own text and not by its contents.
        if (top->menu())
            for (QAction* a : top->menu()->actions())   // the recent files' texts change with the list
                items.push_back(a->data().toUInt() >= ID_FILE_MRU_FILE1 && a->data().toUInt() <= ID_FILE_MRU_FILE5
                                    ? std::string("  (recent file)")
                                    : "  " + a->text().toStdString());
    }
    return items;
}

TEST_F(ProjectWindows, OpeningAndClosingProjectsShowsEachMenuBarAsFirstBuiltAndBuildsItOnce)
{
    QMenuBar* bar = frame()->menuBar();
    const std::vector<std::string> none = MenuBarItems(bar);
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV66);
    ASSERT_NE(doc, nullptr);
    const std::string path = doc->GetPathName();
    const std::vector<std::string> project = MenuBarItems(bar);
    // Guards the loop below: if the bar looked the same with and without a project, its
    // comparisons would prove nothing.
    ASSERT_NE(project, none);
    // Only menus whose parent is the bar itself are counted. The count is taken once the project's
    // menus exist, so any growth by the end means that menus were built again.
    const auto menus = bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size();
    // The first pass opens the file while the new project is still open; the other two start with
    // no project. Both ways have to lead to the same bar.
    for (int i = 0; i < 3; ++i) {
        fakes.files.choices.push_back(path);
        ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
        ASSERT_NE(app->GetOpenDocument(), nullptr) << fakes.messages.Last();
        EXPECT_EQ(MenuBarItems(bar), project);
        ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
        EXPECT_EQ(MenuBarItems(bar), none);
    }
    EXPECT_EQ(bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), menus);
}

TEST_F(ProjectWindows, InstallationInformationFromTheProjectMenu)
{
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV66);
    ASSERT_NE(doc, nullptr);
    // A new project may already count as modified, so the flag is cleared to make the final check
    // depend on the dialog alone.
    doc->SetModifiedFlag(false);
    // The dialog is modal, so trigger() does not return until it is closed. What fills it in has
    // to be arranged beforehand and runs while the dialog is up.
    WhenShown([] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        auto* company = dlg->findChild<QLineEdit*>("id167");
        ASSERT_NE(company, nullptr);
        company->setText("Acme");
        // The dialog is known here only as a QWidget, so its accept slot is called by name.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    router().Action(ID_PROJECT_INSTALLATION_INFO)->trigger();
    EXPECT_EQ(doc->m_strCompanyName, "Acme");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ProjectWindows, ModelCommandsReachTheDocumentThroughTheRouter)
{
    // The cast checks that the QRV-88 command makes its own document class. It gives null as well
    // when no project was made, so one assertion covers both.
    auto* doc = dynamic_cast<CQRV88Doc*>(NewProject(ID_FILE_NEW_QRV88));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_strModelName, "QRV-88");
    // Test mode is checked while on.
    EXPECT_EQ(router().Query(ID_TOGGLE_TEST_MODE).m_nCheck, 0);
    EXPECT_TRUE(router().Execute(ID_TOGGLE_TEST_MODE));
    EXPECT_TRUE(doc->m_bTestMode);
    EXPECT_EQ(router().Query(ID_TOGGLE_TEST_MODE).m_nCheck, 1);
    // The tuner region commands of the QRV-88 menu carry their check mark.
    const auto* regions = router().Query(ID_TUNER_REGION_EUROPE).m_nCheck ? "EU" : "NA";
    // The region a new project starts with is not assumed. The check mark only has to agree with
    // the document, where region 1 is Europe.
    EXPECT_STREQ(regions, doc->GetTunerRegion() == 1 ? "EU" : "NA");
    EXPECT_TRUE(router().Execute(ID_TUNER_REGION_EUROPE));
    EXPECT_EQ(doc->GetTunerRegion(), 1);
    EXPECT_EQ(router().Query(ID_TUNER_REGION_EUROPE).m_nCheck, 1);
    // The two regions exclude each other, so choosing Europe has to take the mark off North
    // America.
    EXPECT_EQ(router().Query(ID_TUNER_REGION_NORTH_AMERICA).m_nCheck, 0);
    // Never while a multi-zone project is open.
    EXPECT_FALSE(router().Query(ID_COMMAND_LIBRARY_MERGE).m_bEnabled);
    // Key commands wait for a key.
    EXPECT_FALSE(router().Query(ID_PRIORITY_ON).m_bEnabled);
    EXPECT_FALSE(router().Query(ID_DELETE_KEY_COMMANDS).m_bEnabled);
}

TEST_F(ProjectWindows, DownloadFromTheModelMenuReachesTheController)
{
    DeviceSimulator sim;
    // The simulated controller presents itself as the same model as the project made below.
    sim.SetIdentity(5, 0x0201, "QRV-66 V2.01");
    ASSERT_TRUE(OpenSimulatedPort(sim));
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV66);
    ASSERT_NE(doc, nullptr);
    // The item of the model menu is the router's action.
    QMenu* modelMenu = nullptr;
    for (QAction* a : frame()->menuBar()->actions())
        if (a->text() == "QRV-66") modelMenu = a->menu();
    ASSERT_NE(modelMenu, nullptr);
    // The menu holds the very action the router hands out, so triggering that action below is the
    // same as choosing the item in the menu.
    ASSERT_TRUE(modelMenu->actions().contains(router().Action(ID_MZ_DOWNLOAD)));
    // A disabled QAction ignores trigger(), so the state is refreshed first; otherwise the
    // download might silently not start.
    ASSERT_TRUE(router().UpdateAction(ID_MZ_DOWNLOAD));

    router().Action(ID_MZ_DOWNLOAD)->trigger();
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    Bytes image;
    int unique = 0;
    uint32_t start = 0, limit = 0;
    // The start address is read from the controller, then the project is compiled afresh for that
    // address. The simulator's memory from there on has to match this image byte for byte, which
    // checks both the place and the content of the download.
    ASSERT_TRUE(doc->ReadStorageInfo(&start, &limit, false));
    ASSERT_TRUE(doc->CompileProject(image, start, true, &unique));
    EXPECT_EQ(sim.Memory(start, image.size()), image);
    // The binary image commands of the same menu answer too.
    EXPECT_TRUE(router().Query(ID_MZ_UPLOAD_BINARY).m_bEnabled);
    EXPECT_TRUE(router().Query(ID_MZ_DOWNLOAD_BINARY).m_bEnabled);
}

TEST_F(ProjectWindows, EveryCommandOfTheModelsReachesAHandler)
{
    const QJsonObject menus = Table("menus.json");
    const QJsonObject toolbars = Table("toolbars.json");
    // Pairs each command with the number its menu bar and toolbar have in the tables; the numbers
    // do not follow the order of the models. Only the first element names the pair type, and the
    // others take theirs from it.
    for (auto [command, resource] : {std::pair{ID_FILE_NEW_QRV66, 84}, {ID_FILE_NEW_QRV64, 83}, {ID_FILE_NEW_QRV88, 85}}) {
        CQRV66Doc* doc = NewProject(command);
        ASSERT_NE(doc, nullptr);
        // A command often sits in a menu, a toolbar and the accelerators at once. The set makes
        // sure it is checked once for each model.
        std::set<unsigned> ids;
        for (const auto& menu : menus.value(QString::number(resource)).toArray())
            CollectIds(menu.toObject().value("items").toArray(), ids);
        // The project's own popups; those of other windows answer where they open.
        const std::set<QString> own{"Tree Unit", "Tree Zone", "Tree Expansion Devices", "Clone Move", "SourceMenuList",
                                    "Macro View", "Tree Jy-Pad", "Tree DLVP", "Tree VEXA", "JyPad None",
                                    "JyPad Source", "JyPad Reg"};
        for (const auto& popup : menus.value("86").toArray())
            if (own.count(popup.toObject().value("menu").toString()))
                CollectIds(popup.toObject().value("items").toArray(), ids);
        // The toolbar is filed under the same number as the menu bar, while the accelerators are
        // one list shared by the models.
        CollectIds(toolbars.value(QString::number(resource)).toArray(), ids);
        CollectIds(toolbars.value("accelerators").toArray(), ids);
        for (const char* popup : {"Tree Unit", "Tree Zone", "Tree Expansion Devices", "Clone Move", "SourceMenuList",
                                  "Macro View"}) {
            // A fresh menu for each popup, so that none is built on top of the items of the one
            // before. These are six of the twelve popups whose commands were collected above.
            QMenu menu;
            EXPECT_TRUE(router().BuildPopup(&menu, 86, popup)) << popup;
        }
        // Added by hand, so the binary image commands are checked whether or not the tables list
        // them.
        ids.insert({ID_MZ_UPLOAD_BINARY, ID_MZ_DOWNLOAD_BINARY});
        for (unsigned id : ids) {
            // Asks whether a command is handled, not whether it is enabled: many have nothing to
            // act on in a new project but still need a handler. EXPECT lets the loop go on, so one
            // run names every command that fails.
            EXPECT_TRUE(router().Query(id).m_bHandled) << resource << ": " << id;
            EXPECT_NE(FindCommandInfo(id), nullptr) << id;
        }
    }
}

} // namespace
