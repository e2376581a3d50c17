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
#include "keypadctl/ui/CJyPView.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "library/ui/CCmdView.h"
#include "model/AppGlobals.h"
#include "model/CJyPad.h"
#include "model/CDLVP.h"
#include "model/CUpdateHint.h"
#include "model/CVEXA3.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneCommandIds.h"
#include "multizone/MultiZoneKeypadKeys.h"
#include "multizone/ui/CQRV66View.h"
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
    // source 1 on key 0, as a step, its pad shown; key 5 of it current.
    CJyPDoc* NewKeypadControllerOnKey5()
    {
        CJyPDoc* doc = NewKeypadControllerOnPad();
        if (!doc) return nullptr;
        doc->SelectButtonData(0, 0, 0, 5);
        doc->UpdateViews(HINT_CURRENT);
        return doc;
    }
    CJyPDoc* NewKeypadControllerOnPad()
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

// A key whose record only the user's click made, in every kind of keypad,
// panel and list a click makes records for: the step before its first
// command holds no record of it, yet the key stays current through Undo and
// Redo with its list shown, and the next command goes on it.
class UndoClickedKeys : public UndoPlaces {
protected:
    void TearDown() override
    {
        UndoPlaces::TearDown();
        g_keypadGallery.RemoveAll();
    }

    struct Address {
        int zone = -1, source = -1, tier = -1, key = -1;
    };
    struct Kind {
        const char* name;
        // The project, its last step taken, with the window its keys are clicked in.
        std::function<CJyDocument*()> open;
        // A real click on the kind's first (0) or second (1) key; the address it chose.
        std::function<void(CJyDocument&, int)> click;
        // The next command comes from the built-in commands pane, else from
        // Button Properties.
        bool fromCatalogue;
    };
    std::vector<Kind> Kinds();

    // A QRV-66 whose zone 1 has sources 0 and 2 on keys of its graphic
    // keypad at address 1 (a Jy-Pad, else a DLVP of that variant), source 3
    // only on its VEXA 3.1's panel (address 5); the project swept and its
    // step taken.
    static constexpr int kJyPad = 0;
    CQRV66Doc* NewHouse(int graphic)
    {
        auto* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        if (!doc) return nullptr;
        SquareGallery();
        CJyPZone* z = doc->FindZone(0);
        for (int s : {0, 2, 3}) doc->GetSources()[s]->m_nIconImageId = 0x10010;
        if (graphic == kJyPad) {
            z->SetJyPad(std::make_unique<CJyPad>());
            z->GetJyPad()->SetPlates(0, 2, -1, true);
            z->AddKeypad(1, keypadModelJyPad);
        } else {
            z->SetDLVP(std::make_unique<CDLVP>());
            z->GetDLVP()->SetVariant(graphic);
            z->AddKeypad(1, graphic == CDLVP::variantDLVP11 ? keypadModelDLVP11 : keypadModelDLVP21);
        }
        for (int s : {0, 2}) doc->AssignSourceKey(z, s, z->FindUnusedSourceKey());
        z->SetVEXA3(std::make_unique<CVEXA3>());
        z->AddKeypad(5, keypadModelVEXA3);
        z->GetVEXA3()->SetAddress(5);
        z->AddVirtualButtonList(3);
        doc->RemoveOrphanButtons();
        doc->SaveWorkingSetToUnit(0);
        doc->SetModifiedFlag(true);
        doc->UpdateViews(HINT_STRUCTURE);
        frame()->TabBar()->ActivateTab(0);
        return doc;
    }
    // The zone's keypad of `item` shown through its tree item.
    CQRV66Doc* NewHouseOn(int graphic, const std::string& item)
    {
        CQRV66Doc* doc = NewHouse(graphic);
        if (doc) {
            EXPECT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), item)) << item;
        }
        return doc;
    }
    // A real click on the keypad view at a logical point.
    void ClickKeypadAt(CQRV66Doc& doc, POINT p)
    {
        CQRV66View* view = ViewOf<CQRV66View>(doc);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        QTest::mouseClick(view, Qt::LeftButton, {}, view->Mapping().map(QPointF(p.x + 0.5, p.y + 0.5)).toPoint());
        Idle();
    }
    void ClickKeypadKey(CQRV66Doc& doc, int key)
    {
        CJyPZone* zone = doc.GetCurrentZone();
        ASSERT_NE(zone, nullptr);
        const POINT p = MultiZoneKeypadKeys(doc).KeyPosition(*zone, key);
        ASSERT_NO_FATAL_FAILURE(ClickKeypadAt(doc, {p.x + 12, p.y + 12}));
        ASSERT_NE(doc.GetCurrentButtonData(), nullptr);
        ASSERT_EQ(doc.GetCurrentButtonData()->m_nKey, key);
    }
    // The row of `source` in the VEXA 3.1's source panel (sources 0, 2, 3).
    void ClickPanelRow(CQRV66Doc& doc, int source)
    {
        const int row = source == 0 ? 0 : source == 2 ? 1 : 2;
        ASSERT_NO_FATAL_FAILURE(ClickKeypadAt(doc, {30, kPanelTop + row * kPanelRowHeight + 9}));
        ASSERT_NE(doc.GetCurrentButtonData(), nullptr);
        ASSERT_EQ(doc.GetCurrentButtonData()->m_nKey, 0x30 + source);
    }
    // A Jy-Pad key of zone 1 that selects no source; the `n`th of them.
    static int PlainKey(CQRV66Doc& doc, int n)
    {
        CJyPZone* zone = doc.FindZone(0);
        for (int k = 0; k < 64; ++k) {
            const POINT p = zone->GetJyPad()->GetKeyPosition(k);
            if (zone->GetJyPad()->HitTest(p.x + 12, p.y + 12) == k && zone->FindSourceOfKey(k) == -1 && n-- == 0)
                return k;
        }
        return -1;
    }
    // "Zone 1 Volume Up" chosen in the built-in commands pane and Enter pressed.
    void PlaceFromCatalogue(CJyDocument& doc)
    {
        CCmdView* pane = ViewOf<CCmdView>(doc);
        ASSERT_NE(pane, nullptr);
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "QRV-66 Cmds") tabs->ActivateTab(i);
        const auto found = pane->Tree()->findItems("Zone 1 Volume Up", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        pane->Tree()->scrollToItem(found.front());
        QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {},
                          pane->Tree()->visualItemRect(found.front()).center());
        QTest::keyClick(pane->Tree(), Qt::Key_Return);
        Idle();
    }
    void PlaceAgain(CJyDocument& doc, const Kind& kind)
    {
        if (kind.fromCatalogue) {
            ASSERT_NO_FATAL_FAILURE(PlaceFromCatalogue(doc));
        } else {
            ASSERT_TRUE(InsertDelay(doc));
        }
    }
    // The key at `at` is current, its record the project's, with `commands`
    // listed in Button Properties.
    static void ExpectKey(CJyDocument& doc, const Address& at, int commands, const char* after)
    {
        SCOPED_TRACE(after);
        const CButtonData* record = doc.m_buttonBag.Find(at.zone, at.source, at.tier, at.key);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(doc.GetCurrentButtonData(), record);
        ASSERT_NE(doc.GetCurrentMacro(), nullptr);
        EXPECT_EQ(doc.GetCurrentMacro()->GetSize(), commands);
        EXPECT_EQ(ListedCommands(doc), commands);
    }
    static Address CurrentKey(CJyDocument& doc)
    {
        const CButtonData* b = doc.GetCurrentButtonData();
        return b ? Address{b->m_nZone, b->m_nSource, b->m_nTier, b->m_nKey} : Address{};
    }
};

std::vector<UndoClickedKeys::Kind> UndoClickedKeys::Kinds()
{
    auto house = [this](int graphic, const char* item) {
        return [this, graphic, item]() -> CJyDocument* { return NewHouseOn(graphic, item); };
    };
    auto keypad = [this](std::function<int(CQRV66Doc&, int)> key) {
        return [this, key](CJyDocument& doc, int n) {
            auto& house = dynamic_cast<CQRV66Doc&>(doc);
            ClickKeypadKey(house, key(house, n));
        };
    };
    auto sourceKey = [](CQRV66Doc& doc, int n) { return doc.FindZone(0)->GetSourceKey(n == 0 ? 2 : 0); };
    return {
        {"Jy-Pad", house(kJyPad, "Jy-Pad - 1"), keypad(PlainKey), true},
        {"Jy-Pad source key", house(kJyPad, "Jy-Pad - 1"), keypad(sourceKey), true},
        {"DLVP-1.1", house(CDLVP::variantDLVP11, "DLVP-1.1 - 1"),
         keypad([](CQRV66Doc&, int n) { return n == 0 ? 0x09 : 0x0A; }), true},
        {"DLVP-2.1 source key", house(CDLVP::variantDLVP21, "DLVP-2.1 - 1"), keypad(sourceKey), true},
        {"DLVP-2.1", house(CDLVP::variantDLVP21, "DLVP-2.1 - 1"),
         keypad([](CQRV66Doc&, int n) { return n == 0 ? 0x1B : 0x26; }), true},
        {"VEXA 3.1", house(kJyPad, "VEXA3.1/Free - 5"),
         keypad([](CQRV66Doc&, int n) { return n == 0 ? 0x4C : 0x4D; }), true},
        {"VEXA 3.1 source panel", house(kJyPad, "VEXA3.1/Free - 5"),
         [this](CJyDocument& doc, int n) { ClickPanelRow(dynamic_cast<CQRV66Doc&>(doc), n == 0 ? 3 : 2); }, true},
        {"keypad controller pad",
         [this]() -> CJyDocument* {
             CJyPDoc* doc = NewKeypadControllerOnPad();
             SquareGallery();
             return doc;
         },
         [this](CJyDocument& doc, int n) {
             auto& pads = dynamic_cast<CJyPDoc&>(doc);
             CJyPView* view = ViewOf<CJyPView>(pads);
             ASSERT_NE(view, nullptr);
             ASSERT_TRUE(view->isVisible());
             const int key = n == 0 ? 5 : 7;
             const POINT at = pads.FindZone(0)->GetJyPad()->GetKeyPosition(key);
             const RECT r = GetJyPadKeyRect(key, at.x, at.y);
             const QPointF p((r.left + r.right) / 2 + 0.5, (r.top + r.bottom) / 2 + 0.5);
             QTest::mouseClick(view, Qt::LeftButton, {}, view->Mapping().map(p).toPoint());
             Idle();
             ASSERT_NE(doc.GetCurrentButtonData(), nullptr);
             ASSERT_EQ(doc.GetCurrentButtonData()->m_nKey, key);
         },
         false},
        {"adapter rows", [this]() -> CJyDocument* { return NewAdapterProjectWithGroup(0x40); },
         [this](CJyDocument& doc, int n) {
             CIRRS232View* list = ViewOf<CIRRS232View>(doc);
             ASSERT_NE(list, nullptr);
             ClickRow(*list, n == 0 ? 7 : 2);
             Idle();
             ASSERT_NE(doc.GetCurrentButtonData(), nullptr);
         },
         false},
    };
}

TEST_F(UndoClickedKeys, TheClickedKeyStaysCurrentThroughUndoAndRedo)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        CJyDocument* doc = kind.open();
        ASSERT_NE(doc, nullptr);
        ASSERT_NO_FATAL_FAILURE(kind.click(*doc, 0));
        const Address key = CurrentKey(*doc);
        ASSERT_TRUE(InsertDelay(*doc));
        ASSERT_NO_FATAL_FAILURE(ExpectKey(*doc, key, 1, "placed"));
        ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
        ExpectKey(*doc, key, 0, "undo");
        ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_REDO));
        ExpectKey(*doc, key, 1, "redo");
        fakes.messages.shown.clear();
        ASSERT_NO_FATAL_FAILURE(PlaceAgain(*doc, kind));
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        ExpectKey(*doc, key, 2, "placed again");
        app->CloseAllProjects();
    }
}

// The key clicked after the last step, with no command yet, is the one the
// user is on.
TEST_F(UndoClickedKeys, AKeyClickedAfterTheLastStepStaysCurrentToo)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        CJyDocument* doc = kind.open();
        ASSERT_NE(doc, nullptr);
        ASSERT_NO_FATAL_FAILURE(kind.click(*doc, 0));
        ASSERT_TRUE(InsertDelay(*doc));
        ASSERT_NO_FATAL_FAILURE(kind.click(*doc, 1));
        const Address key = CurrentKey(*doc);
        ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
        ExpectKey(*doc, key, 0, "undo");
        ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_REDO));
        ExpectKey(*doc, key, 0, "redo");
        fakes.messages.shown.clear();
        ASSERT_NO_FATAL_FAILURE(PlaceAgain(*doc, kind));
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        ExpectKey(*doc, key, 1, "placed");
        app->CloseAllProjects();
    }
}

// The step back to before the zone had its VEXA 3.1 takes the clicked key
// with it: no key is current, no record of it is made, and a command placed
// then is refused with the reason.
TEST_F(UndoClickedKeys, AVexaKeyTheStepTakesAwayIsNotMadeAgain)
{
    CQRV66Doc* doc = NewHouseOn(kJyPad, "VEXA3.1/Free - 5");
    ASSERT_NE(doc, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickKeypadKey(*doc, 0x4C));
    ASSERT_NO_FATAL_FAILURE(Edit(ID_EDIT_UNDO));
    ASSERT_NE(doc->FindZone(0), nullptr);
    ASSERT_EQ(doc->FindZone(0)->GetVEXA3(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 0x4C), nullptr);
    EXPECT_EQ(ListedCommands(*doc), 0);
    fakes.messages.shown.clear();
    ASSERT_NO_FATAL_FAILURE(PlaceFromCatalogue(*doc));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_TRUE(fakes.messages.Last().starts_with("No key is chosen to place the command on.\n\n"))
        << fakes.messages.Last();
}

} // namespace
