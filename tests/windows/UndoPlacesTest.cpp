// Undo and Redo through the real Edit menu keep where the user works: the
// selected key or button, its zone or group, keypads and command list, in
// every family with places (more of the multi-zone ones: WorkPlaceTest), and
// a command placed afterwards goes on that key.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "commands/CJyCmd42.h"
#include "commands/CJyCmd47.h"
#include "commands/ui/CCommandListDlg.h"
#include "keypadctl/CJyPDoc.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppGlobals.h"
#include "model/CJyPad.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneCommandIds.h"
#include "platform/doc/CommandIds.h"
#include "platform/text/Text.h"
#include "platform/ui/CDragListCtrl.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

class UndoPlaces : public ShownProgramOfEveryFamily {
protected:
    void Idle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame()->IdlePass();
    }
    // The rows of the Button Properties' command list; -1 without the window.
    static int ListedCommands(CJyDocument& doc)
    {
        auto* props = ViewOf<CTabbedDialogView>(doc);
        auto* page = props ? dynamic_cast<CCommandListDlg*>(props->FindPageOfClass(RUNTIME_CLASS(CCommandListDlg)))
                           : nullptr;
        return page ? page->List()->topLevelItemCount() : -1;
    }
    // The Edit menu's item, as the user picks it once the menu opened.
    void Edit(unsigned id)
    {
        QMenu* edit = nullptr;
        for (QAction* a : frame()->menuBar()->actions())
            if (a->text() == "&Edit") edit = a->menu();
        ASSERT_NE(edit, nullptr);
        emit edit->aboutToShow();
        QAction* item = nullptr;
        for (QAction* a : edit->actions())
            if (a->data().toUInt() == id) item = a;
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << id;
        item->trigger();
        Idle();
    }
    // Button Properties' "Insert Delay" button; false while it is disabled.
    bool InsertDelay(CJyDocument& doc)
    {
        Idle();
        auto* props = ViewOf<CTabbedDialogView>(doc);
        if (!props || !props->ToolBar()) return false;
        for (QAction* a : props->ToolBar()->actions()) {
            if (a->data().toUInt() != ID_INSERT_DELAY) continue;
            if (!a->isEnabled()) return false;
            a->trigger();
            Idle();
            return true;
        }
        return false;
    }
    static void ClickRow(CIRRS232View& list, int row)
    {
        list.scrollToItem(list.topLevelItem(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(row)).center());
    }
    CIRRS232Doc* NewAdapterProjectWithGroup(uint8_t group)
    {
        auto* doc = FileNew<CIRRS232Doc>(ID_FILE_NEW_KDA10, "Bar.jtp");
        if (!doc) return nullptr;
        Idle();
        // As "Add New Code Group" does once its dialog chose the code.
        EXPECT_TRUE(doc->AddCodeGroup(group));
        doc->UpdateViews(HINT_ALL);
        doc->SetModifiedFlag(true);
        Idle();
        frame()->TabBar()->ActivateTab(0);
        EXPECT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), Format("0x%.2X", group)));
        return doc;
    }
    // Three commands placed one by one on the current key, then Undo, Undo,
    // Redo, Redo: after each the key is current and its list shows its commands.
    void PlaceTwoThenUndoAndRedo(CJyDocument& doc, const std::function<CButtonData*()>& record)
    {
        CButtonData* key = doc.GetCurrentButtonData();
        ASSERT_NE(key, nullptr);
        for (int delay : {3, 4, 5}) {
            std::unique_ptr<CJyCommand> cmd = std::make_unique<CJyCmd42>(delay);
            ASSERT_TRUE(doc.AddCommand(cmd));
        }
        Idle();
        ASSERT_EQ(ListedCommands(doc), 3);
        const struct {
            unsigned command;
            int commands;
        } steps[] = {{ID_EDIT_UNDO, 2}, {ID_EDIT_UNDO, 1}, {ID_EDIT_REDO, 2}, {ID_EDIT_REDO, 3}};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.commands);
            ASSERT_NO_FATAL_FAILURE(Edit(s.command));
            CButtonData* now = record();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(doc.GetCurrentButtonData(), now);
            EXPECT_EQ(now->m_macro.GetSize(), s.commands);
            EXPECT_EQ(ListedCommands(doc), s.commands);
        }
    }

    // A JYC-1.0 project whose zone 1 has a one-plate Jy-Pad at address A with
    // source 1 on key 0, as a step; key 5 of it current.
    CJyPDoc* NewKeypadControllerOnKey5()
    {
        auto* doc = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "Villa.jtp");
        if (!doc) return nullptr;
        CJyPZone& zone = *doc->FindZone(0);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, -1, -1, false);
        zone.SetJyPad(std::move(pad));
        zone.AddKeypad(0xA, keypadModelJyPad);
        zone.SetSourceKey(0, 0);
        doc->RemoveOrphanButtons();
        doc->UpdateViews(HINT_ALL);
        doc->SetModifiedFlag(true);
        frame()->TabBar()->ActivateTab(0);
        EXPECT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), "Jy-Pad - A"));
        doc->SelectButtonData(0, 0, 0, 5);
        doc->UpdateViews(HINT_CURRENT);
        return doc;
    }
};

TEST_F(UndoPlaces, TheKeypadControllersKeyStaysCurrent)
{
    CJyPDoc* doc = NewKeypadControllerOnKey5();
    ASSERT_NE(doc, nullptr);
    PlaceTwoThenUndoAndRedo(*doc, [&] { return doc->m_buttonBag.Find(0, 0, 0, 5); });
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 0);
    EXPECT_EQ(doc->FindZone(0)->GetCurrentSource(), 0);
}

// A keypad-controller key exists while its zone's keypad does: Redo to the
// zone emptied leaves no key current and makes no record of it again.
TEST_F(UndoPlaces, AKeypadControllerKeyTheStepTakesAwayIsNoLongerCurrent)
{
    CJyPDoc* doc = NewKeypadControllerOnKey5();
    ASSERT_NE(doc, nullptr);
    doc->DeleteZone(doc->FindZone(0));
    ASSERT_EQ(doc->m_buttonBag.Find(0, 0, 0, 5), nullptr);
    ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
    ASSERT_NE(doc->m_buttonBag.Find(0, 0, 0, 5), nullptr);
    doc->SelectButtonData(0, 0, 0, 5);
    doc->UpdateViews(HINT_CURRENT);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_REDO));
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 0);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentMacro(), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 5), nullptr);
}

// A multi-zone zone with a VEXA 3.1 beside its Jy-Pads: Undo keeps both the
// VEXA's address and the Jy-Pad the user chose, though choosing the one
// forgets the other.
TEST_F(UndoPlaces, AMultiZoneZoneKeepsItsJyPadBesideItsVexa)
{
    auto* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
    ASSERT_NE(doc, nullptr);
    CJyPZone* zone = doc->FindZone(1);
    zone->SetJyPad(std::make_unique<CJyPad>());
    zone->GetJyPad()->SetPlates(0, 2, -1, true);
    doc->AssignSourceKey(zone, 0, zone->FindUnusedSourceKey());
    for (int address : {1, 4}) zone->AddKeypad(address, keypadModelJyPad);
    zone->SetVEXA3(std::make_unique<CVEXA3>());
    zone->AddKeypad(5, keypadModelVEXA3);
    zone->GetVEXA3()->SetAddress(5);
    doc->RemoveOrphanButtons();
    doc->SaveWorkingSetToUnit(0);
    doc->SetModifiedFlag(true);
    doc->UpdateViews(HINT_STRUCTURE);
    frame()->TabBar()->ActivateTab(0);
    const std::string item = "Jy-Pad - " + zone->GetKeypadAddressList(keypadModelJyPad);
    ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), item)) << item;
    ASSERT_TRUE(router().Execute(ID_KEYPAD_ADDRESS_0 + 4));
    ASSERT_EQ(doc->FindZone(1)->GetSelectedKeypadAddress(), 4);
    doc->FindZone(1)->m_strName = "Study";
    doc->SetModifiedFlag(true);
    ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetCurrentZoneId(), 1);
    ASSERT_NE(doc->FindZone(1), nullptr);
    EXPECT_NE(doc->FindZone(1)->m_strName, "Study");
    EXPECT_EQ(doc->FindZone(1)->GetSelectedKeypadAddress(), 4);
    ASSERT_NE(doc->FindZone(1)->GetVEXA3(), nullptr);
    EXPECT_EQ(doc->FindZone(1)->GetVEXA3()->GetAddress(), 5);
}

TEST_F(UndoPlaces, TheAdaptersButtonAndGroupStayCurrent)
{
    auto* doc = FileNew<CIRRS232Doc>(ID_FILE_NEW_KDA10, "Bar.jtp");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->AddCodeGroup(0x40));
    doc->UpdateViews(HINT_ALL);
    Idle();
    frame()->TabBar()->ActivateTab(0);
    ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), "0x40"));
    ASSERT_EQ(doc->GetCurrentGroupCode(), 0x40);
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(7)).center());
    Idle();
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    const int command = doc->GetCurrentButtonData()->m_nKey;
    PlaceTwoThenUndoAndRedo(*doc, [&] { return doc->m_buttonBag.Find(0x4, 0x0, 0, command); });
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x40);
}

// The same with a command library holding one RS-232 command, "PWR".
class UndoPlacesWithLibrary : public UndoPlaces {
protected:
    void SetUp() override
    {
        TestApp();
        g_bAutoProto = false;
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        ASSERT_NO_FATAL_FAILURE(AddSerialPowerModel("SONY", "Projector", "VPL", {'P', 'W', 'R', '\r'}));
        ASSERT_NO_FATAL_FAILURE(UndoPlaces::SetUp());
    }
    void TearDown() override
    {
        UndoPlaces::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }
    // "PWR" chosen in the Library pane and Enter pressed, as the user places it.
    void PlaceFromLibrary(CJyDocument& doc)
    {
        CCmdLibView* pane = ViewOf<CCmdLibView>(doc);
        ASSERT_NE(pane, nullptr);
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
        const auto found = pane->Tree()->findItems("PWR", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        pane->Tree()->scrollToItem(found.front());
        QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {},
                          pane->Tree()->visualItemRect(found.front()).center());
        QTest::keyClick(pane->Tree(), Qt::Key_Return);
        Idle();
    }
};

// A button that only the user's click made is in no undo step: the step
// back to before its first command has no record of it. It stays current
// (highlighted, its empty list shown) through Undo and Redo, and the next
// command goes on it; in the first group of a new project and in one added.
TEST_F(UndoPlacesWithLibrary, AnAdapterButtonNoStepHoldsStaysCurrent)
{
    const struct {
        uint8_t group;
        int row;
    } cases[] = {{0x35, 7}, {0x40, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        CIRRS232Doc* doc = c.group == 0x35 ? FileNew<CIRRS232Doc>(ID_FILE_NEW_KDA10, "Bar.jtp")
                                           : NewAdapterProjectWithGroup(c.group);
        ASSERT_NE(doc, nullptr);
        Idle();
        ASSERT_EQ(doc->GetCurrentGroupCode(), c.group);
        ASSERT_EQ(doc->PeekButton(c.group, uint8_t(c.row)), nullptr);
        CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
        ASSERT_NE(list, nullptr);
        ClickRow(*list, c.row);
        ASSERT_TRUE(InsertDelay(*doc));
        ASSERT_EQ(ListedCommands(*doc), 1);

        auto expectPlace = [&](int commands, const char* after) {
            SCOPED_TRACE(after);
            const CButtonData* button = doc->PeekButton(c.group, uint8_t(c.row));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(doc->GetCurrentGroupCode(), c.group);
            EXPECT_EQ(doc->GetCurrentButtonData(), button);
            EXPECT_EQ(button->m_macro.GetSize(), commands);
            EXPECT_EQ(ListedCommands(*doc), commands);
            EXPECT_EQ(list->GetSelectedIndex(), c.row);
            EXPECT_EQ(list->GetItemText(c.row, 2), Format("%d", commands));
        };
        ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
        expectPlace(0, "undo");
        ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_REDO));
        expectPlace(1, "redo");
        ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
        expectPlace(0, "undo again");
        ASSERT_NO_FATAL_FAILURE(PlaceFromLibrary(*doc));
        expectPlace(1, "a library command placed after the undo");
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        EXPECT_EQ(doc->PeekButton(c.group, uint8_t(c.row))->m_macro.GetAt(0)->m_nOpcode, 'G');
        app->CloseAllProjects();
    }
}

// The step back to before the user's group was added takes his button with
// it: the first group shows, no row is highlighted and Button Properties is
// empty; a command placed then is refused with the reason.
TEST_F(UndoPlacesWithLibrary, AnAdapterGroupTheStepTakesAwayLeavesNoButton)
{
    CIRRS232Doc* doc = NewAdapterProjectWithGroup(0x40);
    ASSERT_NE(doc, nullptr);
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    ClickRow(*list, 3);
    ASSERT_TRUE(InsertDelay(*doc));
    ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
    ASSERT_EQ(doc->GetCurrentGroupCode(), 0x40);
    ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
    ASSERT_EQ(doc->FindCodeGroup(0x40), nullptr);
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x35);
    EXPECT_EQ(list->FrameTitle(), "Code Group: 35");
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(ListedCommands(*doc), 0);
    EXPECT_FALSE(InsertDelay(*doc));
    fakes.messages.shown.clear();
    ASSERT_NO_FATAL_FAILURE(PlaceFromLibrary(*doc));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_TRUE(fakes.messages.Last().starts_with("No button is chosen to place the command on.\n\n"))
        << fakes.messages.Last();
    EXPECT_EQ(doc->GetTotalCommandCount(), 0);

    // Redo brings the group back; the user had gone on in the first one.
    ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_REDO));
    EXPECT_NE(doc->FindCodeGroup(0x40), nullptr);
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x35);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
}

} // namespace
