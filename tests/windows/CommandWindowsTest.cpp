// The command list page, the built-in command pane and the command
// property dialogs, offscreen, on QRV-66 projects.
// Also tests CCommandListDlg, CCommandPropertiesDlg, CDelayPropertiesDlg,
// CIRCommandPropertiesDlg, CIRScopeWnd, CMinOutputTimeDlg,
// CommandDialogWindows and CommandPopup.
#include "WindowsTestSupport.h"
#include "commands/Commands.h"
#include "commands/ui/CCommandListDlg.h"
#include "commands/ui/CCommandPropertiesDlg.h"
#include "commands/ui/CDelayPropertiesDlg.h"
#include "commands/ui/CIRCommandPropertiesDlg.h"
#include "commands/ui/CIRScopeWnd.h"
#include "commands/ui/CMinOutputTimeDlg.h"
#include "commands/ui/CSerialPortDlg.h"
#include "commands/ui/CommandDialogWindows.h"
#include "commands/ui/CommandPopup.h"
#include "library/ui/CCmdView.h"
#include "model/AppClipboard.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "platform/ui/CByteGrid.h"
#include "platform/ui/CDragListCtrl.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/Bytes.h"
#include "support/DeviceFixture.h"
#include "support/FakeServices.h"
#include "support/MultiZoneDocument.h"
#include "support/SleepLogClock.h"
#include "support/TempDir.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the command list page, the built-in command pane and the command dialogs through their
// own widgets, on a project in a temporary profile with fake services. The fixtures build on each
// other: this one supplies a document with a current key, and two others hang a command list page
// or a catalogue pane on it. Modal dialogs block their caller, so what happens inside is handed to
// WhenShown before the call that opens the dialog. Undo is checked by counting snapshots from a
// mark. The last group talks to a simulated device and reads the requests it has logged.
class QrvProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        g_appClipboard.Clear();
        doc = NewMultiZoneDocument(profile.dir, services.files);
        ASSERT_TRUE(doc->OnNewDocument());
        // Drops whatever the new project reported, so that a test sees only its own messages.
        services.messages.shown.clear();
        // Makes a key current, because the tests use GetCurrentMacro() without checking it for
        // null.
        doc->SelectButtonData(0, 0, 0, 10);
    }
    void TearDown() override { g_appClipboard.Clear(); }

    // One undo step since the last mark.
    void Mark()
    {
        // Leaves exactly one snapshot, the base from which OneStep counts.
        doc->ClearSnapshots();
        doc->CheckPoint();
    }
    // The mark's snapshot plus one more. A command that took no step leaves 1, and one that took
    // two would leave 3.
    bool OneStep() const { return doc->UndoCount() == 2; }

    TempProfile profile;
    FakeServices services;
    // Declared last and so destroyed first, while the profile directory and the fake services it
    // was made with still exist.
    std::unique_ptr<CQRV66Doc> doc;
};

// ---- The command list page -----------------------------------------------------------

class CommandListPage : public QrvProject {
protected:
    void SetUp() override
    {
        QrvProject::SetUp();
        view = new CTabbedDialogView;
        doc->AddView(view);
        // Made by class name through the runtime class. The raw pointer taken by release() goes to
        // the view in AddPage, and TearDown deletes only the view.
        page = dynamic_cast<CCommandListDlg*>(CRuntimeClass::FromName("CCommandListDlg")->CreateObject().release());
        ASSERT_TRUE(page);
        ASSERT_TRUE(view->AddPage(page, 16, 75, "Command List"));
        view->ShowPage(0);
        view->resize(500, 300);
        // Fills the list from the current key's macro; the popup is made after that, for the
        // finished page.
        doc->UpdateAllViews(nullptr);
        menu.reset(page->MakeContextMenu());
    }
    void TearDown() override
    {
        // The popup was made by the page, so it goes before the view that holds the page, and the
        // view goes while the document still lives.
        menu.reset();
        delete view;
        QrvProject::TearDown();
    }
    // Chooses an item of the "CmdList" popup as the user does.
    bool Choose(unsigned id)
    {
        // One popup serves the whole test, so its states must be refreshed before each choice. A
        // missing or grey item answers false, which the tests use to prove that a command is
        // refused.
        menu->UpdateStates();
        QAction* a = menu->Action(id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    // Passes both flags as state and as mask, so the row becomes selected and focused together, as
    // after a click.
    void Select(int row) { page->List()->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> r;
        // Column 1 holds the command's text, such as "Delay 2.5 seconds".
        for (int i = 0; i < page->List()->GetItemCount(); ++i) r.push_back(page->List()->GetItemText(i, 1));
        return r;
    }
    void AddDelays()
    {
        // The values are tenths of a second, so 3 reads "Delay 0.3 seconds". They are added to the
        // macro directly and reach the list only through the update below.
        for (uint8_t t : {1, 2, 3, 4}) doc->GetCurrentMacro()->Add(std::make_unique<CJyCmd42>(t));
        doc->UpdateAllViews(nullptr);
    }

    CTabbedDialogView* view = nullptr;
    CCommandListDlg* page = nullptr;
    std::unique_ptr<CommandPopup> menu;
};

TEST_F(CommandListPage, PopupHoldsTheListsCommandsAndTheDocuments)
{
    std::vector<unsigned> ids;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) ids.push_back(a->data().toUInt());
    // Comparing whole vectors checks the order of the items as well as their presence.
    EXPECT_EQ(ids, (std::vector<unsigned>{32823, 32781, 57634, 57637, 57632, 32938, 32955}));
    EXPECT_EQ(menu->Action(57634)->text(), "Copy Command\tCtrl+C");
    // The tabbed view must hand out its page's list through the host interface.
    EXPECT_EQ(dynamic_cast<CommandListHost*>(view)->GetCommandList(), page->List());
}

TEST_F(CommandListPage, InsertDelayCopyPasteReorderDelete)
{
    // Insert Delay takes its length from this stored value: 25 tenths become 2.5 seconds.
    WriteProfileInt("Settings", "Last Delay", 25);
    Mark();
    ASSERT_TRUE(Choose(32823));
    ASSERT_EQ(page->List()->GetItemCount(), 1);
    EXPECT_EQ(page->List()->GetItemText(0, 1), "Delay 2.5 seconds");
    EXPECT_EQ(page->List()->GetItemImage(0), 4);
    EXPECT_TRUE(OneStep());

    EXPECT_FALSE(Choose(57634));   // nothing selected
    Select(0);
    ASSERT_TRUE(Choose(57634));
    for (int i = 0; i < 2; ++i) {
        // A new mark in each round, so each paste is shown to be a step of its own.
        Mark();
        ASSERT_TRUE(Choose(57637));
        EXPECT_TRUE(OneStep());
        // The first paste makes two rows and selects index 1, the second makes three and selects
        // index 2.
        EXPECT_EQ(page->GetSelectedIndex(), i + 1);   // the new last row
    }
    EXPECT_EQ(Rows(), (std::vector<std::string>(3, "Delay 2.5 seconds")));

    doc->GetCurrentMacro()->RemoveAll();
    AddDelays();
    Mark();
    Select(3);
    ASSERT_TRUE(Choose(57632));
    EXPECT_EQ(page->List()->GetItemCount(), 3);
    // Row 3 was the last of four; with it gone, the selection falls back to the new last row,
    // index 2.
    EXPECT_EQ(page->GetSelectedIndex(), 2);
    EXPECT_TRUE(OneStep());

    // DEL in the focused list deletes too.
    view->show();
    // Qt gives keyboard focus only within the active window, so the view is activated before the
    // list asks for focus.
    QApplication::setActiveWindow(view);
    page->List()->setFocus();
    QTest::keyClick(page->List(), Qt::Key_Delete);
    EXPECT_EQ(page->List()->GetItemCount(), 2);
    EXPECT_EQ(page->GetSelectedIndex(), 1);
}

TEST_F(CommandListPage, ADraggedCommandLandsWhereItsBandWasDrawn)
{
    AddDelays();   // 0.1 0.2 0.3 0.4
    view->show();
    CDragListCtrl* list = page->List();
    QWidget* port = list->viewport();
    // Looks the row up on each call, because a drop refills the list and old items may be gone.
    auto row = [list](int r) { return list->visualItemRect(list->topLevelItem(r)); };
    auto name = [](int tenths) { return Format("Delay 0.%d seconds", tenths); };
    // Drags row `from` onto row `to`; answers the band as drawn there.
    auto drag = [&](int from, int to) {
        // Two pixels are enough to start a drag, so moving to the centre of another row surely
        // counts as one.
        list->SetDragThreshold(2);
        Mouse(port, QEvent::MouseButtonPress, row(from).center(), Qt::LeftButton, Qt::LeftButton);
        Mouse(port, QEvent::MouseMove, row(to).center(), Qt::NoButton, Qt::LeftButton);
        // Has to be read between the move and the release, while the drag is still under way.
        const BandRect band = list->Band();
        Mouse(port, QEvent::MouseButtonRelease, row(to).center(), Qt::LeftButton, Qt::NoButton);
        return band;
    };

    // One row down: the band is under the drop row, the command goes behind it.
    Mark();
    BandRect band = drag(1, 2);
    // This runs after the drop, but a rectangle depends on the row's index and the rows look
    // alike, so row 2 is still where the band was drawn.
    EXPECT_EQ(band.top, row(2).bottom() + 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{name(1), name(3), name(2), name(4)}));
    EXPECT_EQ(page->GetSelectedIndex(), 2);
    EXPECT_TRUE(OneStep());

    // Onto the last row: to the end.
    drag(0, 3);
    // Delay 0.1 leaves row 0 and the other three move up: 3 2 4 1.
    EXPECT_EQ(Rows(), (std::vector<std::string>{name(3), name(2), name(4), name(1)}));
    EXPECT_EQ(page->GetSelectedIndex(), 3);

    // Up: the band is the drop row's top, the command goes before it.
    band = drag(3, 1);
    // Delay 0.1 goes from row 3 to before 0.2 in row 1, which gives 3 1 2 4. Downward drops go
    // behind the target row, upward drops before it.
    EXPECT_EQ(band.top, row(1).top());
    EXPECT_EQ(Rows(), (std::vector<std::string>{name(3), name(1), name(2), name(4)}));
    EXPECT_EQ(page->GetSelectedIndex(), 1);
}

TEST_F(CommandListPage, EnableRulesFollowTheKeyTheSelectionAndTheClipboard)
{
    AddDelays();
    menu->UpdateStates();
    EXPECT_TRUE(menu->Action(32823)->isEnabled());
    // Nothing is selected yet, so Properties is grey, and Paste is grey because the fixture
    // emptied the clipboard.
    EXPECT_FALSE(menu->Action(32781)->isEnabled());
    EXPECT_FALSE(menu->Action(57637)->isEnabled());
    // Something is stored now, but it is an image and no command, so Paste must stay grey.
    g_appClipboard.Set(CAppClipboard::modeCopy, nullptr, nullptr, CAppClipboard::kindGalleryImage, 3);
    menu->UpdateStates();
    EXPECT_FALSE(menu->Action(57637)->isEnabled());

    Select(1);
    menu->UpdateStates();
    EXPECT_TRUE(menu->Action(32781)->isEnabled());
    EXPECT_TRUE(menu->Action(57632)->isEnabled());

    // The row is gone from the macro while the list still shows it.
    doc->GetCurrentMacro()->RemoveAll();
    // Row 1 is still selected in the list, so the rules have to check the index against the macro
    // and not only ask whether a row is selected.
    EXPECT_FALSE(Choose(57632));
    EXPECT_FALSE(Choose(57634));

    doc->m_pCurrentButtonData = nullptr;
    menu->UpdateStates();
    EXPECT_FALSE(menu->Action(32823)->isEnabled());
}

TEST_F(CommandListPage, ADropBeyondTheMacroOnlyRefills)
{
    AddDelays();
    doc->SetModifiedFlag(false);
    // The macro holds rows 0 to 3, so 7 is no valid target. The page must show the four commands
    // again and leave the document unmodified.
    emit page->List()->itemMoved(1, 7);
    EXPECT_EQ(page->List()->GetItemCount(), 4);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(CommandListPage, DoubleClickOpensTheCommandsDialog)
{
    // Supplies the real dialog windows to the commands while it exists, so it is made before
    // anything is opened.
    CommandDialogWindows dialogs;
    AddDelays();
    Select(0);
    Mark();
    // Has to be arranged before the double click below, which does not return until the dialog has
    // closed.
    WhenShown([] {
        auto* dlg = qobject_cast<CDelayPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->Edit()->setText("1.5");
        dlg->accept();
    });
    QTreeWidgetItem* item = page->List()->topLevelItem(0);
    emit page->List()->itemDoubleClicked(item, 0);
    EXPECT_EQ(page->List()->GetItemText(0, 1), "Delay 1.5 seconds");
    EXPECT_TRUE(OneStep());
}

TEST_F(CommandListPage, SerialCommandOkWithoutAnEditChangesNothing)
{
    // The lists show at most their last entry; OK without a pick keeps what
    // the command holds, and only the character delay is limited.
    CommandDialogWindows dialogs;
    auto g = std::make_unique<CJyCmd47>();
    g->m_nFlags1 = 0x04;
    g->m_nFlags2 = 4;
    // 120 and 150 both lie beyond the lists' last index, 100. The dialog can show only 100, and OK
    // must not write that back.
    g->m_nRespLength = 120;
    g->m_nRespTimeout = 150;
    g->m_data = {'P', 'W', 'R'};
    // The macro takes over ownership in the next line; this pointer serves to look at the command
    // after the dialog has edited it.
    CJyCmd47* cmd = g.get();
    doc->GetCurrentMacro()->Add(std::move(g));
    doc->UpdateAllViews(nullptr);
    doc->SetModifiedFlag(false);
    Select(0);
    Mark();
    WhenShown([] {
        auto* w = qobject_cast<CCommandPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->List(IDC_RS232_RESP_LENGTH)->currentIndex(), 100);
        EXPECT_EQ(w->List(IDC_RS232_RESP_TIMEOUT)->currentIndex(), 100);
        w->accept();
    });
    emit page->List()->itemDoubleClicked(page->List()->topLevelItem(0), 0);
    EXPECT_EQ(cmd->m_nRespLength, 120);
    EXPECT_EQ(cmd->m_nRespTimeout, 150);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), 1);   // no step taken

    // A pick in a list is taken, and is one step.
    WhenShown([] {
        auto* w = qobject_cast<CCommandPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        // Qt sends activated for a choice by the user but not when code sets the index. Entry 100
        // was shown already, yet picking it counts and replaces 120.
        emit w->List(IDC_RS232_RESP_LENGTH)->activated(100);
        w->accept();
    });
    emit page->List()->itemDoubleClicked(page->List()->topLevelItem(0), 0);
    EXPECT_EQ(cmd->m_nRespLength, 100);
    // Only the list that was used is taken over; the untouched timeout keeps its 150.
    EXPECT_EQ(cmd->m_nRespTimeout, 150);
    EXPECT_TRUE(OneStep());
}

TEST(CommandListWidths, ClampedOnOpeningAndWrittenBackOnClosing)
{
    TestApp();
    TempProfile profile;
    // 5 is raised to 20, 1000 is cut to 400 and 21 fits as it is. W3 is not stored, so column 3
    // gets its default of 200.
    WriteProfileInt("Settings\\CommandListDlg", "W0", 5);
    WriteProfileInt("Settings\\CommandListDlg", "W1", 1000);
    WriteProfileInt("Settings\\CommandListDlg", "W2", 21);
    {
        // The page writes its widths as it is destroyed, so the inner block must end before the
        // profile is read.
        CCommandListDlg page;
        page.OnInitDialog();
        EXPECT_EQ(page.List()->GetColumnWidth(0), 20);
        EXPECT_EQ(page.List()->GetColumnWidth(1), 400);
        EXPECT_EQ(page.List()->GetColumnWidth(2), 21);
        EXPECT_EQ(page.List()->GetColumnWidth(3), 200);
        page.List()->SetColumnWidth(3, 1000);
    }
    EXPECT_EQ(GetProfileInt("Settings\\CommandListDlg", "W3", 0), 1000);   // no limit on writing
}

// ---- The built-in command pane -------------------------------------------------------

class BuiltInCommands : public QrvProject {
protected:
    void SetUp() override
    {
        QrvProject::SetUp();
        pane = dynamic_cast<CCmdView*>(CRuntimeClass::FromName("CCmdView")->CreateObject().release());
        ASSERT_TRUE(pane);
        doc->AddView(pane);
        pane->resize(300, 400);
        // Done last, because filling needs the pane that has just been added to the document.
        Fill();
    }
    void TearDown() override
    {
        // Deleted while the document it was added to still exists.
        delete pane;
        QrvProject::TearDown();
    }
    void Fill()
    {
        // Refills the way a host of the catalogue is filled: the old entries are cleared first,
        // then the document builds the tree and the commands. Tests may call it again at will.
        CatalogueHost* host = pane;
        host->ClearCatalogue();
        doc->BuildCommandCatalogue(host->GetCatalogueTree(), host->GetCatalogueCommands());
    }
    // The first item that carries a command.
    QTreeWidgetItem* FirstCommandItem() const
    {
        // Walks the whole tree, children included. Group items carry no data and are skipped; null
        // means that no command was found.
        QTreeWidgetItemIterator it(pane->Tree());
        for (; *it; ++it)
            if (pane->Tree()->GetItemData(CTreeCtrl::H(*it))) return *it;
        return nullptr;
    }
    CCmdView* pane = nullptr;
};

TEST_F(BuiltInCommands, RefillingLeavesOneSet)
{
    const size_t once = pane->GetCatalogueCommands().size();
    // Without this, two empty catalogues would also compare equal.
    ASSERT_GT(once, 0u);
    Fill();
    EXPECT_EQ(pane->GetCatalogueCommands().size(), once);
}

TEST_F(BuiltInCommands, EnterAndDoubleClickPlaceCopies)
{
    QTreeWidgetItem* group = pane->Tree()->topLevelItem(0);
    pane->Tree()->setCurrentItem(group);
    // A group carries no command, so nothing may be added to the macro.
    pane->AddSelectedCommand();
    EXPECT_TRUE(doc->GetCurrentMacro()->IsEmpty());

    QTreeWidgetItem* item = FirstCommandItem();
    ASSERT_TRUE(item);
    pane->Tree()->setCurrentItem(item);
    emit pane->Tree()->itemDoubleClicked(item, 0);
    QTest::keyClick(pane->Tree(), Qt::Key_Return);
    CMacro* macro = doc->GetCurrentMacro();
    // One copy comes from the double click and one from Enter.
    ASSERT_EQ(macro->GetSize(), 2);
    // The item's data is a pointer to the command the catalogue keeps. Different addresses with
    // equal encoded bytes show that the macro received copies.
    auto* own = reinterpret_cast<CJyCommand*>(pane->Tree()->GetItemData(CTreeCtrl::H(item)));
    EXPECT_NE(macro->GetAt(0), own);
    EXPECT_NE(macro->GetAt(0), macro->GetAt(1));
    EXPECT_EQ(macro->GetAt(0)->EncodedBytes(), own->EncodedBytes());

    // No current key: the copy is refused and the pane keeps its own.
    doc->m_pCurrentButtonData = nullptr;
    // If the pane handed over its own command instead of a copy, this count would fall.
    const size_t count = pane->GetCatalogueCommands().size();
    pane->AddSelectedCommand();
    EXPECT_EQ(pane->GetCatalogueCommands().size(), count);
}

TEST_F(BuiltInCommands, PopupHoldsTestCommand)
{
    std::unique_ptr<CommandPopup> menu(pane->MakeContextMenu());
    ASSERT_TRUE(menu->Action(ID_TEST_COMMAND));
    EXPECT_EQ(menu->Action(ID_TEST_COMMAND)->text(), "Test Command\tF9");
    EXPECT_TRUE(menu->Action(ID_TEST_COMMAND)->isEnabled());
}

// ---- Dialogs --------------------------------------------------------------------------

TEST(DelayDialog, ReadsTheEditAndSteps)
{
    TestApp();
    CDelayPropertiesDlg dlg;
    // The value is in tenths of a second, so 7 is shown as "0.7".
    dlg.m_nDelay = 7;
    WhenShown([&] {
        EXPECT_EQ(dlg.Edit()->text(), "0.7");
        // Text that is no number leaves the last good value, 7, in place.
        dlg.Edit()->setText("abc");
        dlg.ReadDelay();
        EXPECT_EQ(dlg.m_nDelay, 7);
        dlg.Edit()->setText("2.5");
        // From 2.5 the step gives 25 - 1 = 24; had the edit not been read, it would have started
        // from 7.
        dlg.OnSpin(-1);   // the edit is read before the step
        EXPECT_EQ(dlg.m_nDelay, 24);
        EXPECT_EQ(dlg.Edit()->text(), "2.4");
        // 24 + 500 is far above the top, which is 200 tenths, shown as "20.0".
        dlg.OnSpin(500);
        EXPECT_EQ(dlg.Edit()->text(), "20.0");
        // No ReadDelay is called after this, so accept has to read the edit itself for the result
        // to be 1.
        dlg.Edit()->setText("0.1");
        dlg.accept();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDelay, 1);
}

TEST(MinOutputTimeDialog, OnlyForCompactAndCodeIr)
{
    TestApp();
    CJyCmd42 delay(5);
    // A delay has no minimum output time, so DoModal must answer IDCANCEL by itself; no action is
    // arranged that could close a window.
    CMinOutputTimeDlg none(delay);
    EXPECT_EQ(none.DoModal(), IDCANCEL);

    CJyCmd45 e;
    e.m_nMinOutputTime = 250;
    CMinOutputTimeDlg dlg(e);
    WhenShown([&] {
        // 250 + 10 is limited to 255, again in tenths, so the edit shows "25.5".
        dlg.OnSpin(10);
        EXPECT_EQ(dlg.Edit()->text(), "25.5");
        dlg.accept();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nMinOutputTime, 255);
}

TEST(SerialCommandDialog, ModifyListsAndLongStrings)
{
    TestApp();
    TempProfile profile;
    CJyCmd47 g;
    g.m_nFlags1 = 0x04;
    g.m_nFlags2 = 4;
    // Lies beyond the delay list's last index, 50. Unlike the response fields, this one is cut to
    // the limit on OK.
    g.m_nCharDelay = 60;
    g.m_data.assign(110, 'a');   // a long library string
    CCommandPropertiesDlg dlg(g);
    WhenShown([&] {
        EXPECT_EQ(dlg.List(IDC_RS232_CHAR_DELAY)->currentIndex(), 50);
        // The grid's limit has to follow the 110 bytes of the command, or a long string would be
        // shortened merely by opening the dialog.
        EXPECT_EQ(dlg.Grid()->GetMaxLength(), 110);
        // Arranged from inside the first dialog, because OnModify opens a second modal one and
        // waits for it.
        WhenShown([] {
            auto* port = qobject_cast<CSerialPortDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(port);
            port->Group(IDC_BAUD)->button(5)->setChecked(true);
            port->Group(IDC_DATA_BITS)->button(0)->setChecked(true);
            port->Group(IDC_STOP_BITS)->button(1)->setChecked(true);
            port->Group(IDC_PARITY)->button(2)->setChecked(true);
            port->accept();
        });
        dlg.OnModify();
        // The labels must show the new port settings as soon as the inner dialog is accepted,
        // before OK in the outer one.
        EXPECT_EQ(dlg.findChild<QLabel*>("id232")->text(), "Baud: 19200");
        EXPECT_EQ(dlg.findChild<QLabel*>("id235")->text(), "Parity: Even");
        emit dlg.List(IDC_RS232_RESP_TIMEOUT)->activated(25);
        dlg.accept();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The four picks in the port dialog end up in these two fields of the dialog's working
    // command.
    EXPECT_EQ(dlg.m_working.m_nFlags1, 0x28);
    EXPECT_EQ(dlg.m_working.m_nFlags2, 5);
    EXPECT_EQ(dlg.m_working.m_nCharDelay, 50);
    EXPECT_EQ(dlg.m_working.m_nRespTimeout, 25);
    EXPECT_EQ(dlg.m_working.m_data.size(), 110u);

    // Through the command's own Edit and the installed dialogs.
    CommandDialogWindows dialogs;
    WhenShown([] {
        auto* w = qobject_cast<CCommandPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        w->accept();
    });
    EXPECT_TRUE(g.Edit(true));
    EXPECT_EQ(g.m_nCharDelay, 50);
    EXPECT_EQ(g.m_data.size(), 110u);
}

class IrDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // 239 is 255 - 16, so the fourth byte is the complement of the third, on which the NEC
        // tests rely.
        ASSERT_TRUE(nec.GenerateNecCode(0, 255, 16, 239, false));
        ASSERT_EQ(nec.m_code.size(), 50u);
        nec.m_strName = "POWER";
    }
    // Runs the dialog; `during` acts while it is open.
    int Run(CIRCommandPropertiesDlg& dlg, std::function<void()> during)
    {
        // `during` is captured by value so that the waiting action has its own copy; dlg may be a
        // reference because DoModal below does not return before the dialog is done.
        WhenShown([&dlg, during] {
            during();
            // Accepts only if the action has not closed the dialog itself.
            if (dlg.isVisible()) dlg.accept();
        });
        return dlg.DoModal();
    }
    TempProfile profile;
    FakeServices services;
    CJyCmd46 nec;
};

TEST_F(IrDialog, ShowsNecAndGeneratesTheSameCode)
{
    CIRCommandPropertiesDlg dlg(nec);
    Run(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), "Command Properties - POWER");
        EXPECT_EQ(dlg.Protocol()->currentText(), "NEC");
        std::vector<QString> shown;
        for (int i = 0; i < 4; ++i) shown.push_back(dlg.FieldEdit(i)->text());
        EXPECT_EQ(shown, (std::vector<QString>{"0", "255", "16", "239"}));
        // 16 and 239 add up to 255, so the option is ticked and the fourth field, which follows
        // from the third, cannot be typed in.
        EXPECT_TRUE(dlg.Option(2)->isChecked());
        EXPECT_FALSE(dlg.FieldEdit(3)->isEnabled());
        EXPECT_EQ(dlg.FormLabel()->text(), "Command is timings based!");

        dlg.FieldEdit(0)->setText("-5");   // unsigned: the maximum
        dlg.FieldEdit(2)->setText("16");
        dlg.FieldEdit(3)->setText("3");    // the complement rules
        dlg.ReadFields();
        EXPECT_EQ(dlg.FieldEdit(0)->text(), "255");
        // The typed 3 is replaced by 255 - 16 = 239 while the option is ticked.
        EXPECT_EQ(dlg.FieldEdit(3)->text(), "239");
        dlg.FieldEdit(0)->setText("0");
        dlg.OnGenerate();
    });
    // With field 0 back at 0, all four values are those of the fixture, so generating must give
    // the same bytes.
    EXPECT_EQ(dlg.WorkingCopy()->m_code, nec.m_code);
}

TEST_F(IrDialog, RadixFrequencyAndRc5)
{
    CIRCommandPropertiesDlg dlg(nec);
    Run(dlg, [&] {
        dlg.FieldEdit(1)->setText("200");
        dlg.findChild<QRadioButton*>("id209")->click();
        // Switching the radix rewrites the field at once: 200 is 0xC8.
        EXPECT_EQ(dlg.FieldEdit(1)->text(), "0xC8");
        dlg.FieldEdit(1)->setText("0x1f");
        dlg.ReadFields();
        // In this radix the typed 0x1f is read as 31.
        EXPECT_EQ(dlg.Fields().field[1], 31u);

        // Typing 5000: the setter clamps to 25 kHz; shown on leaving.
        dlg.Frequency()->setFocus();
        dlg.Frequency()->selectAll();
        // Each key changes the working copy. The edit keeps the text as typed, or the user could
        // not finish a number whose first digits lie below the limit.
        QTest::keyClicks(dlg.Frequency(), "5000");
        EXPECT_EQ(dlg.WorkingCopy()->GetCarrierFrequency(), 25000);
        EXPECT_EQ(dlg.Frequency()->text(), "5000");
        emit dlg.Frequency()->editingFinished();
        EXPECT_EQ(dlg.Frequency()->text(), "25000");
        // Showing the frequency again does not set it.
        dlg.RefreshAnalysis();
        EXPECT_EQ(dlg.WorkingCopy()->GetCarrierFrequency(), 25000);
    });

    CJyCmd46 rc5;
    ASSERT_TRUE(rc5.GenerateRc5Code(5, 70));
    CIRCommandPropertiesDlg rc(rc5);
    Run(rc, [&] {
        EXPECT_EQ(rc.Protocol()->currentText(), "Philips (RC5)");
        // RC5 uses two values, so the other two fields are hidden and not just disabled. Its
        // carrier is not the user's to set either.
        EXPECT_TRUE(rc.FieldEdit(2)->isHidden());
        EXPECT_TRUE(rc.FieldEdit(3)->isHidden());
        EXPECT_FALSE(rc.Frequency()->isEnabled());
        EXPECT_EQ(rc.FormLabel()->text(), "Command is protocol based!");
    });
}

TEST_F(IrDialog, ContextMenuRepairs)
{
    CIRCommandPropertiesDlg dlg(nec);
    Run(dlg, [&] {
        std::unique_ptr<CommandPopup> menu(dlg.MakeContextMenu());
        EXPECT_EQ(menu->Action(ID_IR_BURST_INFO)->text(), "Smallest Burst: 560uS");
        EXPECT_FALSE(menu->Action(ID_IR_INCREASE_BURSTS)->isEnabled());
        EXPECT_FALSE(menu->Action(ID_IR_DECREASE_BURSTS)->isEnabled());

        // The two prompts take these in turn, first the burst and then the space. Both are out of
        // range: 50 is raised to 80 and 60000 cut to 50000.
        services.dialogs.promptAnswers = {"50", "60000"};
        menu->Action(ID_IR_PREFIX_PAIR)->trigger();
        IrTimes once, repeat;
        // Decodes the code again, so the check covers the bytes really stored and not just the
        // prompt's values.
        ASSERT_TRUE(dlg.WorkingCopy()->DecodeIrTimings(once, repeat));
        EXPECT_EQ(once[0], 80u);
        EXPECT_EQ(once[1], 50000u);
        EXPECT_EQ(services.dialogs.promptTitles[0], "Prefix New Burst Space Pair");

        // With one answer left, the second question is cancelled. The pair must then be dropped
        // whole, with the code left byte for byte as it was.
        services.dialogs.promptAnswers = {"100"};   // Cancel at the second question
        const Bytes before = dlg.WorkingCopy()->m_code;
        menu->Action(ID_IR_PREFIX_PAIR)->trigger();
        EXPECT_EQ(dlg.WorkingCopy()->m_code, before);
    });

    CJyCmd46 slow;
    ASSERT_TRUE(slow.SetIrTimings({300, 700, 300, 700, 300, 5000}, {}, 40000, false));
    CIRCommandPropertiesDlg opt(slow);
    Run(opt, [&] {
        std::unique_ptr<CommandPopup> menu(opt.MakeContextMenu());
        ASSERT_TRUE(menu->Action(ID_IR_OPTIMIZE)->isEnabled());
        menu->Action(ID_IR_OPTIMIZE)->trigger();
        // 8000000 / 211 is about 37914.7, and the fraction is cut off.
        EXPECT_EQ(opt.Frequency()->text(), "37914");   // 8 MHz / 211
    });
}

TEST_F(IrDialog, ProntoThroughTheClipboard)
{
    CIRCommandPropertiesDlg dlg(nec);
    Run(dlg, [&] {
        const Bytes before = dlg.WorkingCopy()->m_code;
        // In turn: an empty clipboard, a header cut short, text that is not hex, and a header that
        // announces five pairs but is followed by one. Each must give the message and leave the
        // code alone.
        for (const char* bad : {"", "0000 006D 0002", "zz zz zz zz zz zz zz zz", "0000 006D 0005 0000 0010 0010"}) {
            services.clipboard.text = bad;
            services.messages.shown.clear();
            dlg.OnImportPronto();
            EXPECT_EQ(services.messages.Last(),
                      "The Pronto Hex Code is either invalid or it is of a type not recognized.")
                << bad;
            EXPECT_EQ(dlg.WorkingCopy()->m_code, before) << bad;
        }
        dlg.OnExportPronto();
        const std::string text = services.clipboard.text;
        ASSERT_FALSE(text.empty());
        CJyCmd46 back;
        ASSERT_TRUE(back.ImportProntoHex(text));
        // The exported text, read into a fresh command, must yield the same four NEC values.
        EXPECT_EQ(IrDialogRules::Analyse(back).field, (std::array<uint32_t, 4>{0, 255, 16, 239}));
    });
}

TEST_F(IrDialog, PreviewEndsWithCancel)
{
    CIRCommandPropertiesDlg dlg(nec);
    // Makes the dialog end by itself: it starts a timer of 1500 ms when shown.
    dlg.m_bPreview = true;
    WhenShown([&] {
        ASSERT_EQ(services.timers.timers.size(), 1u);
        EXPECT_EQ(services.timers.timers.begin()->second.interval, 1500u);
        dlg.WorkingCopy()->GenerateRc5Code(1, 2);
        // Nothing here accepts or cancels the dialog, so the timer has to close it.
        services.timers.FireAll();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The timer must be removed with the dialog, or it would later fire for a window that is gone.
    EXPECT_TRUE(services.timers.timers.empty());
}

TEST(IrScope, PanOfALongCodeStaysInsideTheCode)
{
    TestApp();
    CIRScopeWnd scope("Preview");
    CJyCmd46 cmd;
    ASSERT_TRUE(cmd.SetIrTimings({9000, 4500, 560, 60000}, {}, 38000, false));
    scope.SetCode(cmd);
    scope.UpdateTotalDuration();
    // The sum of the four timings: 9000 + 4500 + 560 + 60000.
    EXPECT_EQ(scope.TotalDuration(), 74060u);
    scope.SetTotalDuration(20000000);   // a common scale beyond 32 bits of pan x total
    // 500 times 20000000 is 10000000000, more than the 4294967295 that 32 bits can hold, so the
    // product has to be formed in a wider type.
    scope.SetPanZoom(500, 1);
    scope.resize(300, 100);
    QImage image(scope.size(), QImage::Format_ARGB32);
    scope.render(&image);   // paints without overflowing the window's start
    // A product that wrapped round would give a much smaller start than this.
    EXPECT_EQ(IrDialogRules::VisibleWindow(scope.Pan(), scope.Zoom(), scope.TotalDuration()).start, 20000000u);
}

// ---- On the simulated device --------------------------------------------------------

class CommandTestsOnDevice : public DeviceFixture {
protected:
    void SetUp() override
    {
        // Stops here if the simulated device could not be set up; the plain call would go on after
        // a fatal failure inside it.
        ASSERT_NO_FATAL_FAILURE(DeviceFixture::SetUp());
        TestApp();
    }
};

TEST_F(CommandTestsOnDevice, TestIrOnAKeypadControllerSendsTheContextFirst)
{
    sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
    CJyCmd46 nec;
    ASSERT_TRUE(nec.GenerateNecCode(1, 2, 3, 4, true));
    CMinOutputTimeDlg dlg(nec);
    // The spin moves the minimum output time to 7, which is looked for in the request below.
    dlg.OnSpin(7);
    // Forgets earlier traffic, so that requests[0] is the first one the test button sends.
    sim.ClearLog();
    dlg.OnTestIr();
    const std::vector<Bytes> requests = sim.Requests();
    // Asserted before the indexing below, which would otherwise read past the end of a short log.
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0], Hex("41"));
    EXPECT_EQ(requests[1], Hex("40"));
    EXPECT_EQ(requests[2], Hex("52 00 00 00 FF"));
    EXPECT_EQ(requests[3][0], 0x46);
    EXPECT_EQ(requests[3][1], 7);   // the dialog's minimum output time
}

TEST_F(CommandTestsOnDevice, TestInTheIrDialogSendsNoContext)
{
    sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
    CJyCmd46 nec;
    ASSERT_TRUE(nec.GenerateNecCode(1, 2, 3, 4, true));
    CIRCommandPropertiesDlg dlg(nec);
    dlg.m_nMinOutputTime = 9;
    sim.ClearLog();
    dlg.OnTest();
    const std::vector<Bytes> requests = sim.Requests();
    // Exactly two requests: the one starting with 0x41 and the IR command. The minimum output time
    // dialog sends two more in between.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], Hex("41"));
    EXPECT_EQ(requests[1][0], 0x46);
    EXPECT_EQ(requests[1][1], 9);
}

TEST_F(CommandTestsOnDevice, CaptureReplacesTheWorkingCopysCode)
{
    CJyCmd46 captured;
    ASSERT_TRUE(captured.GenerateNecCode(0, 255, 16, 239, false));
    // The dialog starts with a different protocol, so the NEC result can only come from the
    // capture.
    CJyCmd46 rc5;
    ASSERT_TRUE(rc5.GenerateRc5Code(1, 2));
    CIRCommandPropertiesDlg dlg(rc5);
    WhenShown([&] {
        // The simulated device must hold the code before OnCapture asks for it.
        sim.QueueCapture(captured.m_code);
        dlg.OnCapture();
        dlg.accept();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.WorkingCopy()->m_code, captured.m_code);
    // The RC5 copy was protocol based, so format and carrier have to change along with the bytes,
    // or the new code would be read wrongly.
    EXPECT_EQ(dlg.WorkingCopy()->m_nFormat, CJyCmd46::kFormatTimings);
    EXPECT_EQ(dlg.WorkingCopy()->m_nCarrier, CJyCmd46::kCarrierTimings);
    EXPECT_EQ(dlg.Protocol()->currentText(), "NEC");
    // Back at level 0, so each progress note that was put up has also been taken down.
    EXPECT_EQ(g_progressDlg.Level(), 0);
}

TEST_F(CommandTestsOnDevice, FailedCaptureKeepsItsNoteUpAnotherSecond)
{
    SleepLogClock clock;
    // Records the pauses the code asks for, so they can be checked afterwards.
    Services::Install(&clock);
    CJyCmd46 rc5;
    ASSERT_TRUE(rc5.GenerateRc5Code(1, 2));
    const Bytes before = rc5.m_code;
    CIRCommandPropertiesDlg dlg(rc5);
    SimFaultRule noCode;
    // Replaces the device's answer to the 'M' command with the bytes below.
    noCode.kind = SimFault::Replace;
    noCode.command = 'M';
    noCode.bytes = Hex("03 01 00");   // a capture record that holds no code
    sim.Inject(noCode);
    dlg.OnCapture();
    // Taken out before the checks, since a failing ASSERT returns at once and the local clock is
    // then destroyed.
    Services::Install(static_cast<Clock*>(nullptr));
    // The failure note's own pause, then one more second.
    ASSERT_GE(clock.log.size(), 2u);
    // Looks only at the last two pauses, because the capture itself may have slept before them.
    EXPECT_EQ(std::vector<uint32_t>(clock.log.end() - 2, clock.log.end()), (std::vector<uint32_t>{1000, 1000}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(dlg.WorkingCopy()->m_code, before);
    EXPECT_EQ(g_progressDlg.Level(), 0);
}

TEST_F(CommandTestsOnDevice, F9TestsACopyOfTheCatalogueCommand)
{
    FakeFileDialogService files;
    FakeClipboardService clipboard;
    // This fixture's own test supplies the file service. The object is local, so it is taken out
    // again at the end of the test.
    Services::Install(&files);
    std::unique_ptr<CQRV66Doc> doc = NewMultiZoneDocument(profile.dir, files);
    ASSERT_TRUE(doc->OnNewDocument());
    {
        // Lives in an inner block so that it is gone before the document it was added to.
        CCmdView pane;
        doc->AddView(&pane);
        doc->BuildCommandCatalogue(pane.GetCatalogueTree(), pane.GetCatalogueCommands());
        QTreeWidgetItemIterator it(pane.Tree());
        while (*it && !pane.Tree()->GetItemData(CTreeCtrl::H(*it))) ++it;
        ASSERT_TRUE(*it);
        pane.Tree()->setCurrentItem(*it);
        std::vector<Bytes> before;
        // Keeps the two address bytes of each catalogue command, the part that testing against
        // this device would rewrite.
        for (const auto& c : pane.GetCatalogueCommands()) before.push_back(Bytes{c->m_nTargetAddress, c->m_nSubAddress});
        sim.SetIdentity(9, 0x0200, "other");   // rewrites the target of what it tests
        sim.ClearLog();
        pane.show();
        // The tree can get the focus for F9 only in the active window.
        QApplication::setActiveWindow(&pane);
        pane.Tree()->setFocus();
        QTest::keyClick(pane.Tree(), Qt::Key_F9);
        // Shows that a test really ran; otherwise unchanged addresses would prove nothing.
        EXPECT_FALSE(sim.Requests().empty());
        std::vector<Bytes> after;
        for (const auto& c : pane.GetCatalogueCommands()) after.push_back(Bytes{c->m_nTargetAddress, c->m_nSubAddress});
        EXPECT_EQ(after, before);
    }
    Services::Install(static_cast<FileDialogService*>(nullptr));
}

TEST_F(CommandTestsOnDevice, MacroTestWalksTheListOfTheTabbedWindow)
{
    FakeFileDialogService files;
    Services::Install(&files);
    std::unique_ptr<CQRV66Doc> doc = NewMultiZoneDocument(profile.dir, files);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SelectButtonData(0, 0, 0, 10);
    auto closure = std::make_unique<CJyCmd4C>();
    closure->m_nClosure = 1;
    closure->m_nAction = 1;
    // The macro's only command, so the last request on the device must be this one.
    doc->GetCurrentMacro()->Add(std::move(closure));
    {
        // The macro test needs a list to walk. The view lives in this block, so it is destroyed
        // before the document.
        CTabbedDialogView view;
        doc->AddView(&view);
        auto* page = new CCommandListDlg;
        ASSERT_TRUE(view.AddPage(page, 16, 75, "Command List"));
        doc->UpdateAllViews(nullptr);
        sim.ClearLog();
        EXPECT_EQ(doc->TestCurrentMacro(), 1);
        const std::vector<Bytes> requests = sim.Requests();
        // Checked first, because back() on an empty vector is undefined.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back()[0], 0x4C);
    }
    Services::Install(static_cast<FileDialogService*>(nullptr));
}

} // namespace
