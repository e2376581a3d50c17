// The commands of a key's command list in the real main window: the
// toolbar of Button Properties, the list's popup and the main menu answer
// each command alike, whichever window is active.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/Commands.h"
#include "commands/ui/CCommandListDlg.h"
#include "commands/ui/CommandPopup.h"
#include "model/AppClipboard.h"
#include "model/CBtnGalleryImage.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/ui/CDragListCtrl.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Opens a multi-zone project with one DLVP keypad in the real main window, makes a key current by
// clicking in the keypad view, and compares what the toolbar, the popup and the Edit menu show for
// the command list's commands. The toolbars are mostly read after an idle pass and the Edit menu
// after its aboutToShow signal, as these are the moments a user would see them refreshed. The
// application clipboard and the keypad gallery are globals that outlive a test, so they are
// emptied around it. Button Properties and the keypad view are found through the document, and
// either may be made the active window.
class CommandListStates : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        g_appClipboard.Clear();
        // A fatal failure inside a called function leaves only that function; the wrapper makes
        // this one return too, before a project is opened in a half-built program.
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        SquareGallery();
        CJyPZone* z = doc->FindZone(0);
        z->SetDLVP(std::make_unique<CDLVP>());
        z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
        z->SetSourceKey(0, 0);
        z->AddKeypad(3, keypadModelDLVP11);
        z->SelectKeypad(3, keypadTypeDLVP);
        doc->SetCurrentZone(0);
        z->SetCurrentSource(0);
        doc->SetEditMode(keypadTypeDLVP);
        doc->UpdateViews(0x03);
        QCoreApplication::processEvents();
        // The zone edits above count as preparation, so each test starts with an unmodified
        // project.
        doc->SetModifiedFlag(false);
    }
    void TearDown() override
    {
        // The program is ended first; only then are the globals emptied, so that nothing stored
        // here reaches the next test.
        ShownProgram::TearDown();
        g_appClipboard.Clear();
        g_keypadGallery.RemoveAll();
    }
    // A dynamic_cast of null gives null, so a view that is not found comes back as null and the
    // tests assert on it before use.
    CQRV66View* Keypad() { return dynamic_cast<CQRV66View*>(doc->FindViewOfClass("CQRV66View")); }
    CTabbedDialogView* Properties() { return dynamic_cast<CTabbedDialogView*>(doc->FindViewOfClass("CTabbedDialogView")); }
    // The command list page Button Properties shows, or null.
    static CCommandListDlg* ListPage(CTabbedDialogView& props)
    {
        return dynamic_cast<CCommandListDlg*>(props.GetActivePage());
    }

    CQRV66Doc* doc = nullptr;
};

// Climbs from w through its parents to the MDI sub-window that holds it, or null when there is
// none. The MDI area activates such frames, not the views inside them.
QMdiSubWindow* FrameOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(w)) return f;
    return nullptr;
}

// What the Edit menu and every toolbar show for Cut and Copy: "" when they
// agree, else the surfaces that differ.
std::string Disagreements(CMainFrame& frame, bool expected)
{
    std::string out;
    auto check = [&](const std::string& where, QAction* a) {
        // An action without data reads as id 0, so separators and submenus drop out here without a
        // check of their own.
        const unsigned id = a->data().toUInt();
        if ((id == ID_EDIT_COPY || id == ID_EDIT_CUT) && a->isEnabled() != expected)
            out += where + " " + a->text().toStdString() + (a->isEnabled() ? " enabled; " : " grey; ");
    };
    QMenu* edit = nullptr;
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == "&Edit") edit = a->menu();
    // Any text that is not empty counts as a disagreement, so a missing menu fails the caller's
    // comparison with "".
    if (!edit) return "no Edit menu";
    // Stands in for the user opening the menu: its items can be brought up to date without a popup
    // on the screen.
    emit edit->aboutToShow();
    for (QAction* a : edit->actions()) check("menu", a);
    // The menu above was read before this pass, so it has to be right by its own update and not by
    // the toolbars'.
    frame.IdlePass();
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) check("toolbar " + bar->objectName().toStdString(), a);
    return out;
}

// Every surface of one command list command, asked as the user meets them.
struct Surfaces {
    bool toolbar, popup;
};

TEST_F(CommandListStates, ToolbarPopupAndMenuFollowTheListsRule)
{
    CQRV66View* keypad = Keypad();
    CTabbedDialogView* props = Properties();
    ASSERT_TRUE(keypad && props);
    CCommandListDlg* page = ListPage(*props);
    ASSERT_NE(page, nullptr);
    QToolBar* bar = props->ToolBar();
    ASSERT_NE(bar, nullptr);
    auto button = [bar](unsigned id) -> QAction* {
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && a->data().toUInt() == id) return a;
        return nullptr;
    };
    // Asks both surfaces afresh: the idle pass updates the toolbar, and a new popup is made for
    // each question so that no state is left over from an earlier one.
    auto states = [&](unsigned id) {
        frame()->IdlePass();
        std::unique_ptr<CommandPopup> popup(page->MakeContextMenu());
        QAction* b = button(id);
        EXPECT_NE(b, nullptr) << id;
        return Surfaces{b && b->isEnabled(), popup->Action(id)->isEnabled()};
    };
    // The text in `when` names the situation in the failure message, since the same ids are asked
    // several times.
    auto expect = [&](unsigned id, bool on, const char* when) {
        const Surfaces s = states(id);
        EXPECT_EQ(s.toolbar, on) << id << " toolbar, " << when;
        EXPECT_EQ(s.popup, on) << id << " popup, " << when;
    };

    // The user picks a key in the keypad view, which becomes the active window.
    QTest::mouseClick(keypad, Qt::LeftButton, {}, keypad->Mapping().map(QPointF(240.5, 60.5)).toPoint());
    // Proves that the mapped point (240.5, 60.5) hit a key; everything below needs a current key.
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    frame()->MDIClient()->setActiveSubWindow(FrameOf(keypad));
    // Insert Delay needs only a key, while Copy, Delete and Properties also need a selected row
    // and Paste needs a stored command.
    expect(ID_INSERT_DELAY, true, "a key current");
    expect(ID_EDIT_COPY, false, "no row");
    expect(ID_COMMAND_DELETE, false, "no row");
    expect(ID_COMMAND_PROPERTIES, false, "no row");
    expect(ID_EDIT_PASTE, false, "an empty clipboard");

    // The toolbar's Insert Delay adds to the key.
    button(ID_INSERT_DELAY)->trigger();
    ASSERT_EQ(page->List()->GetItemCount(), 1);
    // This command goes straight into the macro, past the page, so the list shows it only after
    // UpdateAllViews. The delay is then row 0 and the IR command row 1.
    auto ir = std::make_unique<CJyCmd46>();
    ir->m_strName = "Power";
    doc->GetCurrentMacro()->Add(std::move(ir));
    doc->UpdateAllViews(nullptr);
    // Pairs with the check after the selection: the button must go from grey to enabled through
    // SetItemState alone.
    EXPECT_FALSE(button(ID_EDIT_COPY)->isEnabled());
    page->List()->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(button(ID_EDIT_COPY)->isEnabled());   // at once, before any idle pass
    expect(ID_COMMAND_PROPERTIES, true, "an IR row");
    expect(ID_EDIT_COPY, true, "an IR row");
    expect(ID_COMMAND_DELETE, true, "an IR row");
    button(ID_EDIT_COPY)->trigger();
    expect(ID_EDIT_PASTE, true, "a command stored");
    // Paste goes by the kind of what is stored: an image makes the clipboard non-empty but is no
    // command.
    g_appClipboard.Set(CAppClipboard::modeCopy, nullptr, nullptr, CAppClipboard::kindGalleryImage, 3);
    expect(ID_EDIT_PASTE, false, "an image stored");

    // With Button Properties active the Edit menu's items are the list's too.
    frame()->MDIClient()->setActiveSubWindow(FrameOf(props));
    QMenu* edit = nullptr;
    for (QAction* a : frame()->menuBar()->actions())
        if (a->text() == "&Edit") edit = a->menu();
    ASSERT_NE(edit, nullptr);
    // Here -1 stands for no row selected and 0 for the first row, so the menu is compared once
    // grey and once enabled.
    for (int row : {-1, 0}) {
        page->List()->clearSelection();
        if (row >= 0) page->List()->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        emit edit->aboutToShow();
        // The menu got its signal just before, and states() now refreshes the toolbar, so the two
        // answers come from separate updates of the same selection.
        const bool copy = states(ID_EDIT_COPY).toolbar;
        EXPECT_EQ(copy, row >= 0);
        for (QAction* a : edit->actions())
            if (a->data().toUInt() == ID_EDIT_COPY) {
                EXPECT_EQ(a->isEnabled(), copy) << row;
            }
    }
}

// Undo must reach the command list's change even though the keypad view, not Button Properties, is
// the active window. The delay is inserted by the toolbar button and taken back by the Edit menu's
// item.
TEST_F(CommandListStates, EditUndoWhileTheKeypadViewIsActive)
{
    CQRV66View* keypad = Keypad();
    CTabbedDialogView* props = Properties();
    ASSERT_TRUE(keypad && props);
    QTest::mouseClick(keypad, Qt::LeftButton, {}, keypad->Mapping().map(QPointF(240.5, 60.5)).toPoint());
    frame()->MDIClient()->setActiveSubWindow(FrameOf(keypad));
    CCommandListDlg* page = ListPage(*props);
    ASSERT_NE(page, nullptr);
    QAction* insert = nullptr;
    for (QAction* a : props->ToolBar()->actions())
        if (a->data().toUInt() == ID_INSERT_DELAY) insert = a;
    ASSERT_NE(insert, nullptr);
    frame()->IdlePass();
    insert->trigger();
    ASSERT_EQ(page->List()->GetItemCount(), 1);

    QMenu* edit = nullptr;
    for (QAction* a : frame()->menuBar()->actions())
        if (a->text() == "&Edit") edit = a->menu();
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    QAction* undo = nullptr;
    for (QAction* a : edit->actions())
        if (a->data().toUInt() == ID_EDIT_UNDO) undo = a;
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(page->List()->GetItemCount(), 0);
    // One entry is the base state with no step on top of it, so the insert was a single step and
    // the undo used it up.
    EXPECT_EQ(doc->UndoCount(), 1);
}

// Deleting the only row leaves a current key with nothing selected in its list. Cut and Copy must
// then turn grey in the menu and on every toolbar together.
TEST_F(CommandListStates, CutAndCopyAgreeAlsoOnceTheKeysLastCommandIsDeleted)
{
    CQRV66View* keypad = Keypad();
    CTabbedDialogView* props = Properties();
    ASSERT_TRUE(keypad && props);
    CCommandListDlg* page = ListPage(*props);
    ASSERT_NE(page, nullptr);
    const QPoint keyAt = keypad->Mapping().map(QPointF(240.5, 60.5)).toPoint();
    QTest::mouseClick(keypad, Qt::LeftButton, {}, keyAt);
    CButtonData* key = doc->GetCurrentButtonData();
    ASSERT_NE(key, nullptr);
    // The clicked key is set as source 0's key, and after the views have been refreshed the same
    // spot is clicked again, so the test goes on with a fresh selection.
    doc->FindZone(0)->SetSourceKey(0, key->m_nKey);
    doc->UpdateViews(0x03);
    QTest::mouseClick(keypad, Qt::LeftButton, {}, keyAt);
    QAction* insert = nullptr;
    for (QAction* a : props->ToolBar()->actions())
        if (a->data().toUInt() == ID_INSERT_DELAY) insert = a;
    ASSERT_NE(insert, nullptr);
    frame()->IdlePass();
    insert->trigger();
    ASSERT_EQ(page->List()->GetItemCount(), 1);

    frame()->MDIClient()->setActiveSubWindow(FrameOf(props));
    // The Delete key below is sent to this list, and the selection is checked with Button
    // Properties as the active window.
    page->List()->setFocus();
    page->List()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Checked enabled first, so that the grey result at the end shows a change and not a command
    // that was never available.
    EXPECT_EQ(Disagreements(*frame(), true), "");

    QTest::keyClick(page->List(), Qt::Key_Delete);
    ASSERT_EQ(page->List()->GetItemCount(), 0);
    // The key has to be current still; otherwise the grey items could come from the lost key
    // instead of the lost row.
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(Disagreements(*frame(), false), "");
}

} // namespace
