// The editing windows of a multi-zone project in the real main window: the
// virtual-button list's read-only state, window places kept over edit-mode
// changes, first places that leave each window visible, and the key-mode
// buttons of the model toolbar.
// Also tests CFuncListView.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/CJyCmd42.h"
#include "model/AppGlobals.h"
#include "model/CExpDevice.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/settings/Profile.h"
#include "platform/doc/CommandIds.h"
#include "shell/Utility.h"
#include "commands/ui/CCommandListDlg.h"
#include "shell/ui/CFuncListView.h"
#include "shell/ui/CInPlaceEdit.h"
#include "shell/ui/CTabbedDialogView.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTreeCtrl.h"
#include "shell/ui/CTabBar.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Works the main window as a user would: a click on a tree item puts the document in an edit mode,
// the mode opens its MDI windows, and the checks read those windows, the document and the stored
// profile. Project() comes first in each test, because the other helpers need its document and the
// tree it shows. Commands go through the router, while the prompts, file choices and message boxes
// they raise are answered from queues in fakes, which have to be filled beforehand. A command
// added with AddCommand lands on the button selected at that moment, so selecting comes before
// adding.
class EditWindows : public MultiZoneOnFirstHourScreen {
protected:
    // A QRV-66 whose zone 1 has sources 0 and 2 on keys 0 and 1, a Jy-Pad
    // at address 0 and a VEXA at address 5 with a menu list per source.
    CQRV66Doc* Project()
    {
        // FileNew may fail, and a helper that returns a value cannot use ASSERT, so null is handed
        // on and the tests check it.
        CQRV66Doc* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        if (!doc) return nullptr;
        CJyPZone* z = doc->FindZone(0);
        z->SetJyPad(std::make_unique<CJyPad>());
        z->SetVEXA3(std::make_unique<CVEXA3>());
        // All four sources get an icon and a list here, although only 0 and 2 are given keys
        // below.
        for (int s : {0, 1, 2, 3}) {
            doc->GetSources()[s]->m_nIconImageId = 0x10010;   // assigned: a row of the VEXA's panel
            z->AddVirtualButtonList(s);
        }
        // The source comes first and the key second, so source 2 sits on key 1.
        z->SetSourceKey(0, 0);
        z->SetSourceKey(2, 1);
        z->AddKeypad(0, keypadModelJyPad);
        z->AddKeypad(5, keypadModelVEXA3);
        // The zone was filled behind the views' backs, so they are told to rebuild before anything
        // is looked up in the tree by its text.
        doc->UpdateViews(HINT_STRUCTURE);
        frame()->TabBar()->ActivateTab(0);
        return doc;
    }
    void Click(CQRV66Doc& doc, const std::string& text)
    {
        // A failed ASSERT leaves only this helper and not the test that called it, so a missing
        // tree item also shows up in the checks after the click.
        ASSERT_TRUE(ClickTreeItemAndSettle(dynamic_cast<CProjectView*>(doc.FindViewOfClass("CProjectView")), text))
            << text;
    }
    // Zone 1's free VEXA 3.1 list shown, source 0 an IR source; the list.
    CFuncListView* FreeVexaList(CQRV66Doc& doc)
    {
        // Kind and current source are set before the click, because the list opens in the state
        // they call for: a source of kind 0 gives an enabled list, one of kind 2 a read-only one.
        doc.GetSources()[0]->m_nKind = 0;
        doc.FindZone(0)->SetCurrentSource(0);
        Click(doc, "VEXA3.1/Free - 5");
        return dynamic_cast<CFuncListView*>(doc.FindViewOfClass("CFuncListView"));
    }
    // The shown frame of that caption, or null.
    QMdiSubWindow* Window(const std::string& title)
    {
        // A CLimitFrame is matched by its fixed title and any other frame by its window title. The
        // match is exact and hidden frames are passed over, so null means closed, hidden or
        // captioned differently, for instance with " - NOT EDITABLE" added.
        for (QMdiSubWindow* sub : frame()->findChild<QMdiArea*>()->subWindowList()) {
            auto* limit = qobject_cast<CLimitFrame*>(sub);
            const QString caption = limit ? limit->FixedTitle() : sub->windowTitle();
            if (sub->isVisible() && caption.toStdString() == title) return sub;
        }
        return nullptr;
    }
    static QMdiSubWindow* FrameOf(CView* view)
    {
        // CView and QWidget are separate bases of a view, hence the dynamic cast. A null view, or
        // one whose direct parent is no MDI frame, gives null.
        auto* w = dynamic_cast<QWidget*>(view);
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    }

};

TEST_F(EditWindows, VirtualButtonListIsReadOnlyForASourceOfItsOwnMenu)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    doc->GetSources()[0]->m_nKind = 2;   // a source that brings its own menu
    doc->GetSources()[2]->m_nKind = 0;
    CJyPZone* z = doc->FindZone(0);
    // Source 0 has to be current before the list opens, since its kind decides whether the list
    // comes up read-only.
    z->SetCurrentSource(0);
    Click(*doc, "VEXA3.1/Free - 5");
    ASSERT_EQ(doc->GetEditMode(), keypadTypeVEXA3);
    auto* list = dynamic_cast<CFuncListView*>(doc->FindViewOfClass("CFuncListView"));
    ASSERT_NE(list, nullptr);
    auto* listFrame = qobject_cast<CLimitFrame*>(FrameOf(list));
    ASSERT_NE(listFrame, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(listFrame->FixedTitle().toStdString(), "Virtual Button List - NOT EDITABLE");

    // The source panel's third row picks source 2: its list can be edited.
    auto* keypad = dynamic_cast<CQRV66View*>(doc->FindViewOfClass("CQRV66View"));
    ASSERT_NE(keypad, nullptr);
    ASSERT_TRUE(keypad->isVisible());
    // The point is in the view's own drawing coordinates and Mapping() turns it into widget
    // pixels, so the click does not depend on the scale. The first row is hit at y 14.5 further
    // down and the third here at 50.5, which is 36 units for two rows.
    QTest::mouseClick(keypad, Qt::LeftButton, {}, keypad->Mapping().map(QPointF(30.5, 50.5)).toPoint());
    ASSERT_EQ(z->GetCurrentSource(), 2);
    // The list and its frame are the objects found earlier: picking another source changes their
    // state and caption without opening a new window.
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(listFrame->FixedTitle().toStdString(), "Virtual Button List");

    // An item added and given a command keeps both through a compile.
    fakes.dialogs.promptAnswers = {"Play"};
    // The queued answer "Play" becomes the name of the new item.
    ASSERT_TRUE(router().Execute(ID_ADD_VIRTUAL_BUTTON));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Making the item current selects its button data in the document, and that is where
    // AddCommand puts the delay.
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    // The key number is kept so that the entry can be looked up afresh after the compile, without
    // relying on a pointer from before it.
    const int id = doc->GetCurrentButtonData()->m_nKey;
    std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(3);
    ASSERT_TRUE(doc->AddCommand(delay));
    // Emptied so that the check after the command sees only what the command itself reports.
    fakes.messages.shown.clear();
    ASSERT_TRUE(router().Execute(32776));   // Check Project's Memory Usage compiles
    EXPECT_FALSE(fakes.messages.shown.empty());
    const VirtualButtonList* items = z->FindVirtualButtonList(2);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->m_names, std::vector<std::string>{"Play"});
    // Looked up under source 2, the source whose list was edited, with the key number kept above.
    const CButtonData* key = doc->m_buttonBag.Find(0, 2, 0, id);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_macro.GetSize(), 1);

    // Back on source 0 the list is read-only again.
    QTest::mouseClick(keypad, Qt::LeftButton, {}, keypad->Mapping().map(QPointF(30.5, 14.5)).toPoint());
    ASSERT_EQ(z->GetCurrentSource(), 0);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(listFrame->FixedTitle().toStdString(), "Virtual Button List - NOT EDITABLE");
}

TEST_F(EditWindows, AMovedWindowComesBackWhereItWasLeft)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    struct Case {
        const char* item;      // the tree item that opens the window
        const char* title;
        const char* placement;
    } cases[] = {
        {"SOURCE SETUP", "QRV-66 Setup", "QRV66BaseSetupDlg"},
        {"Jy-Pad - 0", "Button Properties", "PropView"},
        {"EVENTS SETUP", "Events Setup", "MacroSetup"},
        {"VEXA3.1/Free - 5", "Virtual Button List", "FuncListView"},
    };
    // Each round moves its window ten pixels further than the last: by 41 and 37 first, then 51
    // and 47, up to 71 and 67. The expected places are worked out from each window's own start.
    int shift = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Click(*doc, c.item);
        QMdiSubWindow* window = Window(c.title);
        ASSERT_NE(window, nullptr);
        // Somewhere else that covers no other window (a window never stays
        // on another it opens with).
        QPoint moved = window->pos() + QPoint(41 + shift, 37 + shift);
        shift += 10;
        // Leaves out the window itself, hidden frames and frames marked as being in the tab bar.
        // If a place is taken, the loop below tries 25 pixels lower until it is free or y reaches
        // 2000.
        auto coversAnother = [&](QPoint at) {
            for (QMdiSubWindow* f : frame()->MDIClient()->subWindowList())
                if (f != window && f->isVisible() && !f->property("inTabBar").toBool() &&
                    f->geometry().intersects(QRect(at, window->size())))
                    return true;
            return false;
        };
        while (coversAnother(moved) && moved.y() < 2000) moved.ry() += 25;
        window->move(moved);
        Click(*doc, "ZONE 1");   // another edit mode closes it
        ASSERT_EQ(Window(c.title), nullptr);
        // The default of -1 makes an entry that was never written show up as a mismatch. The place
        // is read while the window is closed, so closing it must have stored it.
        EXPECT_EQ(GetProfileInt(std::string("Settings\\") + c.placement, ".Left", -1), moved.x());
        EXPECT_EQ(GetProfileInt(std::string("Settings\\") + c.placement, ".Top", -1), moved.y());
        // The same tree item opens the window again. It is looked up anew because the earlier
        // pointer belongs to the frame that was closed.
        Click(*doc, c.item);
        window = Window(c.title);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->pos(), moved);
    }
    // Closing the project keeps the place of the window still open.
    QMdiSubWindow* list = Window("Virtual Button List");
    ASSERT_NE(list, nullptr);
    list->move(list->pos() + QPoint(13, 11));
    // Read back after the move and copied before the project closes, as the frame does not outlive
    // it.
    const QPoint last = list->pos();
    app->CloseAllProjects();
    EXPECT_EQ(GetProfileInt("Settings\\FuncListView", ".Left", -1), last.x());
    EXPECT_EQ(GetProfileInt("Settings\\FuncListView", ".Top", -1), last.y());
}

TEST_F(EditWindows, EditingWindowsHaveNoSystemMenu)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    for (auto [item, title] : {std::pair{"Jy-Pad - 0", "Button Properties"},
                               {"EVENTS SETUP", "Events Setup"},
                               {"VEXA3.1/Free - 5", "Virtual Button List"}}) {
        Click(*doc, item);
        QMdiSubWindow* window = Window(title);
        ASSERT_NE(window, nullptr) << title;
        // The frame must offer neither a system menu nor a close button. In these tests the
        // windows go away when the edit mode changes.
        EXPECT_FALSE(window->windowFlags() & Qt::WindowSystemMenuHint) << title;
        EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint) << title;
    }
}

TEST_F(EditWindows, WindowsOfOneEditModeDoNotCoverEachOtherAtFirst)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    // Window() needs the caption to be exactly "Virtual Button List", which a source of kind 2
    // would lengthen with " - NOT EDITABLE".
    doc->GetSources()[0]->m_nKind = 0;
    struct Case {
        const char* item;
        std::vector<std::string> titles;
    } cases[] = {
        {"Jy-Pad - 0", {"Jy-Pad - Zone 1, Address 0", "Button Properties"}},
        {"VEXA3.1/Free - 5", {"VEXA-3.1/Free - Zone 1, Address 5", "Button Properties", "Virtual Button List"}},
        {"EVENTS SETUP", {"Events Setup", "Button Properties"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Click(*doc, c.item);
        std::vector<QRect> places;
        for (const std::string& title : c.titles) {
            QMdiSubWindow* window = Window(title);
            ASSERT_NE(window, nullptr) << title;
            // The geometry is copied, so all windows of the mode are compared as they stood right
            // after the click.
            places.push_back(window->geometry());
        }
        // Starting b after a compares each pair once and no window with itself: three windows give
        // three pairs.
        for (size_t a = 0; a < places.size(); ++a)
            for (size_t b = a + 1; b < places.size(); ++b)
                EXPECT_FALSE(places[a].intersects(places[b]))
                    << c.titles[a] << " and " << c.titles[b] << ": " << places[a].x() << "," << places[a].y() << " "
                    << places[a].width() << "x" << places[a].height() << " / " << places[b].x() << "," << places[b].y()
                    << " " << places[b].width() << "x" << places[b].height();
    }
}

TEST_F(EditWindows, KeyModeButtonsOfTheToolbarShowAndChooseTheTier)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    Click(*doc, "Jy-Pad - 0");
    // The buttons of the model toolbar are the router's actions.
    std::vector<QAction*> buttons;
    // Only visible toolbars count. The ids are tried in rising order, so on a single toolbar the
    // index in buttons is also the tier, which the loops below rely on.
    for (QToolBar* bar : frame()->findChildren<QToolBar*>())
        for (unsigned id : {32951u, 32952u, 32953u})
            if (bar->isVisible() && bar->actions().contains(router().Action(id))) buttons.push_back(router().Action(id));
    ASSERT_EQ(buttons.size(), 3u);
    // Checked and enabled states are brought up to date in the idle pass, so one has to run after
    // each change and before the actions are read.
    frame()->IdlePass();
    for (int tier = 0; tier < 3; ++tier) EXPECT_EQ(buttons[tier]->isChecked(), tier == 0) << tier;
    // The second button stands for tier 1, as the tiers count from 0.
    buttons[1]->trigger();
    frame()->IdlePass();
    EXPECT_EQ(doc->m_nCurrentTier, 1);
    for (int tier = 0; tier < 3; ++tier) EXPECT_EQ(buttons[tier]->isChecked(), tier == 1) << tier;
    // Events have no tiers.
    Click(*doc, "EVENTS SETUP");
    frame()->IdlePass();
    for (QAction* b : buttons) EXPECT_FALSE(b->isEnabled());
}

TEST_F(EditWindows, DelInTheKeypadViewDeletesTheKeysCommands)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    Click(*doc, "Jy-Pad - 0");
    QWidget* keypad = dynamic_cast<QWidget*>(doc->FindViewOfClass("CQRV66View"));
    ASSERT_NE(keypad, nullptr);
    // Selects key 9 first, since AddCommand works on the current button.
    doc->SelectButtonData(0, 0, 0, 9);
    std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(3);
    ASSERT_TRUE(doc->AddCommand(delay));
    ASSERT_EQ(doc->GetCurrentButtonData()->m_macro.GetSize(), 1);
    // Several panes answer to Del, so the keypad's frame is made active and its view given the
    // focus before the idle pass. The shortcut is checked only after that, and the key press goes
    // to the same view.
    QApplication::setActiveWindow(frame());
    frame()->findChild<QMdiArea*>()->setActiveSubWindow(FrameOf(doc->FindViewOfClass("CQRV66View")));
    keypad->setFocus();
    frame()->IdlePass();
    EXPECT_EQ(router().Action(57632)->shortcut(), QKeySequence(Qt::Key_Delete));
    // Queued before the key press, because the delete asks for confirmation before it removes
    // anything.
    fakes.messages.answers = {IDYES};
    QTest::keyClick(keypad, Qt::Key_Delete);
    ASSERT_FALSE(fakes.messages.shown.empty());
    EXPECT_EQ(fakes.messages.Last(), "This will delete all associated commands. Continue?");
    // The entry of the key stays in the bag and only its macro is emptied, so Find still returns
    // it here.
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 9)->m_macro.GetSize(), 0);
}

// The other panes that own Del, each with the focus: the virtual button list
// deletes the item's commands, the command list the selected command only.
TEST_F(EditWindows, DelInTheListsDeletesWhatEachListShows)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    auto* list = FreeVexaList(*doc);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled());
    fakes.dialogs.promptAnswers = {"Play"};
    ASSERT_TRUE(router().Execute(ID_ADD_VIRTUAL_BUTTON));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    CButtonData* key = doc->GetCurrentButtonData();
    ASSERT_NE(key, nullptr);
    // The two delays differ so that the one left over tells which was deleted.
    for (int tenths : {3, 4}) {
        std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(tenths);
        ASSERT_TRUE(doc->AddCommand(delay));
    }
    QApplication::setActiveWindow(frame());

    auto* props = dynamic_cast<CTabbedDialogView*>(doc->FindViewOfClass("CTabbedDialogView"));
    ASSERT_NE(props, nullptr);
    auto* page = dynamic_cast<CCommandListDlg*>(props->FindPageOfClass(RUNTIME_CLASS(CCommandListDlg)));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->List()->GetItemCount(), 2);
    // The frame is activated before its list takes the focus, because the pane in focus decides
    // what Del acts on.
    frame()->MDIClient()->setActiveSubWindow(FrameOf(props));
    // The item is selected as well as focused; the command list deletes the selected command only.
    page->List()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    page->List()->setFocus();
    fakes.messages.answers = {IDYES};
    QTest::keyClick(page->List(), Qt::Key_Delete);
    // Deleting index 0 moves the second command up, so the delay of 4 is now found at index 0.
    ASSERT_EQ(key->m_macro.GetSize(), 1);
    EXPECT_EQ(static_cast<CJyCmd42*>(key->m_macro.GetAt(0))->GetDelay(), 4);

    frame()->MDIClient()->setActiveSubWindow(FrameOf(list));
    list->setFocus();
    // Cleared so that Texts() holds the prompt of the second delete alone.
    fakes.messages.shown.clear();
    fakes.messages.answers = {IDYES};
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(fakes.messages.Texts(), std::vector<std::string>{"This will delete all associated commands. Continue?"});
    EXPECT_EQ(key->m_macro.GetSize(), 0);
    EXPECT_EQ(list->topLevelItemCount(), 1);   // the item stays
}

// An item of a popup by its command id, submenus included.
QAction* FindItem(QMenu& menu, unsigned id)
{
    // Goes depth first in menu order. An entry that opens a submenu is searched but never returned
    // itself, even if its own data equals the id. An item without data reads as 0, so 0 is no id
    // to search for.
    for (QAction* a : menu.actions()) {
        if (a->menu())
            if (QAction* inner = FindItem(*a->menu(), id)) return inner;
        if (!a->menu() && a->data().toUInt() == id) return a;
    }
    return nullptr;
}

// What the item shows: its text and, after a tab, its key.
std::string Shown(const QAction* a)
{
    QString text = a->text();
    // A key already written into the text after a tab wins. Otherwise the shortcut is appended, so
    // "Delete Commands" with the shortcut Del gives "Delete Commands\tDel".
    if (!text.contains('\t') && !a->shortcut().isEmpty()) text += "\t" + a->shortcut().toString();
    return text.toStdString();
}

// A virtual button's name confirmed as it was is no edit; a new name is.
TEST_F(EditWindows, AVirtualButtonNameConfirmedUnchangedIsNoEdit)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    auto* list = FreeVexaList(*doc);
    ASSERT_NE(list, nullptr);
    fakes.dialogs.promptAnswers = {"Play"};
    ASSERT_TRUE(router().Execute(ID_ADD_VIRTUAL_BUTTON));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Adding the item was an edit, so the project is saved first; from here on the modified flag
    // can only come from the renaming.
    ASSERT_TRUE(doc->DoSave(doc->GetPathName()));
    ASSERT_FALSE(doc->IsModified());
    // A null string leaves the text in the editor untouched, which is the unchanged confirmation.
    // An empty but non-null string would clear it instead.
    auto rename = [&](const QString& name) {
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        // The row's rectangle gives the height and column 1 the horizontal place, ten pixels in
        // from its left edge, so the double click lands on the name cell.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->columnViewportPosition(1) + 10, row.center().y()));
        ASSERT_TRUE(list->IsRenaming());
        if (!name.isNull()) list->Editor()->setText(name);
        QTest::keyClick(list->Editor(), Qt::Key_Return);
    };
    rename(QString());
    EXPECT_FALSE(doc->IsModified());
    rename("Pause");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->FindZone(0)->FindVirtualButtonList(0)->m_names, std::vector<std::string>{"Pause"});
}

// A device pressed with the left button and then the right one, as a user
// reaches its popup: it stays selected, the zone stays current, and the
// popup's Delete removes it.
TEST_F(EditWindows, TheExpansionDevicePressedTwiceCanBeDeleted)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    // Two devices of one type that differ only in address: if the wrong one were deleted, address
    // 3 would be left over instead of 4.
    doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, 3));
    doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, 4));
    // The devices were added straight to the document, so the tree has to be rebuilt before they
    // can be clicked.
    doc->UpdateViews(HINT_STRUCTURE);
    auto* tree = dynamic_cast<CProjectView*>(doc->FindViewOfClass("CProjectView"));
    ASSERT_NE(tree, nullptr);
    Click(*doc, "ZONE 1");
    ASSERT_EQ(doc->GetCurrentZoneId(), 0);
    const std::string device = doc->GetExpDevices()[0]->GetDisplayName() + " - 3";
    Click(*doc, device);
    // Choosing a device sets the RS-232 target but must leave the current zone alone.
    EXPECT_EQ(doc->GetCurrentZoneId(), 0);
    EXPECT_EQ(doc->GetRS232TargetType(), kKda10ProductCode);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 3);

    // The item's text carries " SELECTED" once it is chosen, so finding it under this text also
    // proves that the first click took effect.
    HTREEITEM item = tree->FindItem(nullptr, device + " SELECTED");
    ASSERT_NE(item, nullptr);
    const QPoint at = tree->visualItemRect(CTreeCtrl::Q(item)).center();
    bool offered = false, enabled = false;
    // Runs from a timer while the popup is open. It notes whether Delete is offered and enabled,
    // then closes the menu before triggering it, so that the delete does not run under an open
    // popup. With no popup on screen it does nothing.
    auto choose = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        offered = true;
        QAction* del = FindItem(*menu, 32828);
        enabled = del && del->isEnabled();
        menu->close();
        if (enabled) del->trigger();
    };
    // Armed before the click: a popup run modally would hold the click until it closes, and only
    // its own event loop could then run the timer.
    QTimer::singleShot(0, choose);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    // A synthetic right click need not lead to a context menu event, so if no popup came up the
    // event is sent directly, with a new timer armed for it.
    if (!offered) {
        QTimer::singleShot(0, choose);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &e);
    }
    ASSERT_TRUE(offered);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(doc->GetExpDevices().size(), 1u);
    EXPECT_EQ(doc->GetExpDevices()[0]->m_nAddress, 4);
    // Deleting the chosen device also clears the target; -1 means none.
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditWindows, KeyPopupsShowTheirTextsAndPrompts)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    Click(*doc, "Jy-Pad - 0");
    const std::string clipboard = "Jy Tools' Clipboard";
    for (const char* popup : {"JyPad Reg", "JyPad Source", "SourceMenuList"}) {
        SCOPED_TRACE(popup);
        QMenu menu;
        ASSERT_TRUE(router().BuildPopup(&menu, 86, popup));
        QAction* tx = FindItem(menu, 32958);
        ASSERT_NE(tx, nullptr);
        // The item's own text names the key, as the menu shows it.
        EXPECT_EQ(tx->text().toStdString(), "TX Button's Jy-Code\tF8");
        EXPECT_EQ(tx->statusTip().toStdString(), "Transmits Jy-Code associated with the selected Button");
        QAction* clear = FindItem(menu, 32825);
        ASSERT_NE(clear, nullptr);
        // Compared through Shown() because the key may come from the action's shortcut and not
        // from its text.
        EXPECT_EQ(Shown(clear), "Delete Commands\tDel");
        QAction* pronto = FindItem(menu, 32838);
        ASSERT_NE(pronto, nullptr);
        EXPECT_EQ(pronto->text().toStdString(), "Export Button's Jy-Code to the Clipboard as a Pronto Hex Code");
        for (unsigned id : {57634u, 57635u, 57637u}) {
            QAction* item = FindItem(menu, id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_NE(item->statusTip().toStdString().find(clipboard), std::string::npos) << id;
        }
        // The address items are looked for only in the two popups of the pad, not in the source
        // menu list.
        if (std::string(popup) != "SourceMenuList")
            for (unsigned n = 0; n < 16; ++n) {
                // Sixteen ids in a row carry the hex digits: n = 10 gives id 32932 and the text
                // "A", n = 15 gives 32937 and "F".
                QAction* address = FindItem(menu, 32922 + n);
                ASSERT_NE(address, nullptr) << n;
                EXPECT_EQ(address->text(), QString("0123456789ABCDEF").mid(int(n), 1));
            }
    }
    QMenu source;
    ASSERT_TRUE(router().BuildPopup(&source, 86, "JyPad Source"));
    QAction* bank = FindItem(source, 32785);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->text().toStdString(), "Copy All Source Bank Commands");
    EXPECT_EQ(bank->statusTip().toStdString(),
              "Copies all commands related to the selected Source to the Jy Tools' Clipboard");
}

// The unit current at the save is in base setup after the project is
// opened again, as every other unit: its click opens the setup window.
TEST_F(EditWindows, TheUnitCurrentAtTheSaveOpensInBaseSetup)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    doc->SaveWorkingSetToUnit(0);
    // The unit is appended before the working set is saved to it, because index u must exist by
    // then. All three units thus start with the same content.
    for (int u : {1, 2}) {
        doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
        doc->SaveWorkingSetToUnit(u);
    }
    doc->UpdateViews(HINT_STRUCTURE);
    Click(*doc, "QRV-66 - Slave 2");
    ASSERT_EQ(doc->GetCurrentUnit(), 2);
    // Copied before the close, since the document is gone afterwards.
    const std::string path = doc->GetPathName();
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    // Lets the work queued by the close run before the same file is opened again.
    QCoreApplication::processEvents();
    fakes.files.choices.push_back(path);
    ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
    QCoreApplication::processEvents();
    // The old pointer belongs to the closed project, so the reopened document is fetched anew.
    doc = OpenProject<CQRV66Doc>();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    frame()->TabBar()->ActivateTab(0);
    // Slave 2 was current at the save. It is clicked after another unit and once more at the end,
    // coming from the master.
    for (const char* unit : {"QRV-66 - Slave 1", "QRV-66 - Slave 2", "QRV-66 - Master", "QRV-66 - Slave 2"}) {
        SCOPED_TRACE(unit);
        Click(*doc, unit);
        EXPECT_EQ(doc->GetEditMode(), 1);
        EXPECT_NE(Window("QRV-66 Setup"), nullptr);
    }
}

// A project saved on one unit and brought back to the saved content by
// Undo on another is unmodified: closing it asks nothing.
TEST_F(EditWindows, UndoBackToTheSavedProjectOnAnotherUnitIsUnmodified)
{
    CQRV66Doc* doc = Project();
    ASSERT_NE(doc, nullptr);
    doc->SaveWorkingSetToUnit(0);
    doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
    doc->SaveWorkingSetToUnit(1);
    doc->UpdateViews(HINT_STRUCTURE);
    // An ASSERT inside a lambda ends only the lambda, which is why its calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE. The click comes first so that the key is chosen in the edit mode of
    // the current unit's pad.
    auto placeDelay = [&](int key) {
        Click(*doc, "Jy-Pad - 0");
        doc->SelectButtonData(0, 0, 0, key);
        std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(3);
        ASSERT_TRUE(doc->AddCommand(delay));
    };
    ASSERT_NO_FATAL_FAILURE(placeDelay(5));   // on the master
    Click(*doc, "QRV-66 - Slave 1");
    ASSERT_EQ(doc->GetCurrentUnit(), 1);
    // The file now holds the master's delay on key 5, with slave 1 as the current unit. This is
    // the state that the steps below leave and return to.
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    ASSERT_FALSE(doc->IsModified());
    ASSERT_NO_FATAL_FAILURE(placeDelay(6));   // on slave 1
    ASSERT_TRUE(doc->IsModified());
    // Takes back the delay on key 6, which is the only difference from the file, so the modified
    // flag has to clear.
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetCurrentUnit(), 1);
    ASSERT_TRUE(router().Execute(ID_EDIT_REDO));
    EXPECT_TRUE(doc->IsModified());
    // The first of two undos reaches the saved state again; the second goes past it, so the
    // project differs from the file even though something was undone.
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));   // the master's delay gone: not the file
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(router().Execute(ID_EDIT_REDO));
    EXPECT_FALSE(doc->IsModified());
    // The redo must have put the delay back into the master's own keys.
    const CButtonData* master = doc->GetUnit(0)->m_keys.Find(0, 0, 0, 5);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->m_macro.GetSize(), 1);
    // Cleared so that a question about saving, if the close asked one, would be the only message.
    fakes.messages.shown.clear();
    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    EXPECT_EQ(OpenProject<CQRV66Doc>(), nullptr);
}

} // namespace
