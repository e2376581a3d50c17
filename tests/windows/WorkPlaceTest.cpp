// Where the user works in a multi-zone project, in the real main window:
// Undo and Redo through the Edit menu leave him on his unit, zone, keypad
// and key, and an expansion device chosen as the RS-232 target between two
// keypad clicks.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/CJyCmd42.h"
#include "commands/CJyCmd47.h"
#include "model/CExpDevice.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneKeypadKeys.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/ShellFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A house with two zones that are built alike except for name and keypad address, shown in the
// real main window. The tests act through tree clicks, keypad clicks and menu commands, then read
// the place back from the document, the keypad title and the tree.
class WorkPlace : public MultiZoneOnFirstHourScreen {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MultiZoneOnFirstHourScreen::SetUp());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        SquareGallery();
        // Zones 1 and 2 each with a Jy-Pad at its own address and two sources.
        for (int z : {0, 1}) {
            // Each keypad's address equals its zone's index, which makes the tree texts "Jy-Pad -
            // 0" and "Jy-Pad - 1" distinct, as Click finds an item by its text alone.
            CJyPZone* zone = doc->FindZone(z);
            zone->m_strName = z == 0 ? "Hall" : "Den";
            zone->SetJyPad(std::make_unique<CJyPad>());
            zone->GetJyPad()->SetPlates(0, 2, -1, true);
            for (int s : {0, 1}) doc->AssignSourceKey(zone, s, zone->FindUnusedSourceKey());
            zone->AddKeypad(z, keypadModelJyPad);
        }
        doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, 3));
        doc->RemoveOrphanButtons();
        // The zones were edited in the working set, so they are stored into unit 0 before the
        // change is marked and the views are told.
        doc->SaveWorkingSetToUnit(0);
        doc->SetModifiedFlag(true);
        doc->UpdateViews(HINT_STRUCTURE);
        frame()->TabBar()->ActivateTab(0);
    }
    void TearDown() override
    {
        MultiZoneOnFirstHourScreen::TearDown();
        // The gallery is global and is emptied once the windows that draw from it are torn down.
        g_keypadGallery.RemoveAll();
    }

    CProjectView* Tree() { return ViewOf<CProjectView>(*doc); }
    CQRV66View* Keypad() { return ViewOf<CQRV66View>(*doc); }
    void Click(const std::string& text) { ASSERT_TRUE(ClickTreeItemAndSettle(Tree(), text)) << text; }
    std::string Selected()
    {
        HTREEITEM item = Tree()->GetSelectedItem();
        return item ? Tree()->GetItemText(item) : std::string("(none)");
    }
    // The count is -1 when there is no properties view or command list, which keeps that apart
    // from an empty list at 0.
    int ListedCommands()
    {
        auto* props = ViewOf<CTabbedDialogView>(*doc);
        return props && props->GetCommandList() ? props->GetCommandList()->GetItemCount() : -1;
    }
    // A click on the shown keypad at the middle of `key`.
    void ClickKey(int key)
    {
        CQRV66View* view = Keypad();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        CJyPZone* zone = doc->GetCurrentZone();
        // With no current zone there is nothing to ask for the key's position, so the click goes
        // where the previous one went.
        const POINT p = zone ? MultiZoneKeypadKeys(*doc).KeyPosition(*zone, key) : lastKeyAt;
        lastKeyAt = p;
        // The position is in picture coordinates; 12.5 is the centre of pixel 12 in a 24-pixel
        // face. The view's mapping turns it into widget pixels.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->Mapping().map(QPointF(p.x + 12.5, p.y + 12.5)).toPoint());
        QCoreApplication::processEvents();
    }
    // A key of zone 2's Jy-Pad that selects no source.
    int PlainKey()
    {
        // Zone 1 has the same plates and source keys, so the number found here serves for its
        // keypad as well.
        CJyPZone* zone = doc->FindZone(1);
        for (int k = 0; k < 64; ++k) {
            // The hit test must give the same key back, which leaves out numbers that cannot be
            // clicked at their own place. Key 8 is left out by number.
            const POINT p = zone->GetJyPad()->GetKeyPosition(k);
            if (zone->GetJyPad()->HitTest(p.x + 12, p.y + 12) == k && zone->FindSourceOfKey(k) == -1 && k != 8)
                return k;
        }
        return -1;
    }
    void AddDelay(int length)
    {
        std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(uint8_t(length));
        ASSERT_TRUE(doc->AddCommand(delay));
    }

    CQRV66Doc* doc = nullptr;
    POINT lastKeyAt{};
};

TEST_F(WorkPlace, UndoAndRedoLeaveTheUserOnHisZoneKeypadAndKey)
{
    Click("Jy-Pad - 1");
    const int key = PlainKey();
    ASSERT_NE(key, -1);
    ClickKey(key);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    // Two separate additions make two undo steps, so the list goes 2, 1, 0 and back to 1 with the
    // redo.
    AddDelay(3);
    AddDelay(4);
    ASSERT_EQ(ListedCommands(), 2);

    // The ASSERT inside leaves just this lambda, so the test goes on to the next step with the
    // label telling which one failed.
    auto expectPlace = [&](int commands, const std::string& where) {
        EXPECT_EQ(doc->GetCurrentZoneId(), 1) << where;
        EXPECT_EQ(Keypad()->GetTitle(), "Jy-Pad - Zone 2, Address 1") << where;
        ASSERT_NE(doc->GetCurrentButtonData(), nullptr) << where;
        EXPECT_EQ(doc->GetCurrentButtonData()->m_nZone, 1) << where;
        EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, key) << where;
        EXPECT_EQ(ListedCommands(), commands) << where;
        EXPECT_EQ(Selected(), "Jy-Pad - 1") << where;
    };
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
    expectPlace(1, "undo");
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
    expectPlace(0, "second undo");
    ASSERT_TRUE(router().Execute(ID_EDIT_REDO));
    expectPlace(1, "redo");

    // A keypad the step takes away: the zone's first one shows.
    doc->FindZone(1)->AddKeypad(4, keypadModelJyPad);
    // The keypad was added directly to the zone; marking the document modified makes that addition
    // the step which the undo below takes back.
    doc->SetModifiedFlag(true);
    doc->UpdateViews(HINT_STRUCTURE | HINT_CURRENT);
    ASSERT_TRUE(router().Execute(ID_KEYPAD_ADDRESS_0 + 4));
    ASSERT_EQ(Keypad()->GetTitle(), "Jy-Pad - Zone 2, Address 4");
    // The same key is chosen on the keypad at address 4, so that after the undo the key can be
    // seen to stay while the keypad falls back to address 1.
    ClickKey(key);
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetCurrentZoneId(), 1);
    EXPECT_EQ(Keypad()->GetTitle(), "Jy-Pad - Zone 2, Address 1");
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, key);
}

TEST_F(WorkPlace, UndoLeavesTheUserOnTheUnitHeWentTo)
{
    doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
    // The new unit is filled from the same working set, so both units have a zone 2 named "Den"
    // before the rename.
    doc->SaveWorkingSetToUnit(1);
    doc->SetModifiedFlag(true);
    doc->UpdateViews(HINT_STRUCTURE);
    Click("ZONE 2 - Den");
    doc->FindZone(1)->m_strName = "Study";
    doc->SetModifiedFlag(true);
    doc->UpdateViews(HINT_STRUCTURE);
    // To slave 1, whose zone 2 the user edits: the master's name goes back.
    Click("QRV-66 - Slave 1");
    Click("ZONE 2 - Den");
    ASSERT_EQ(doc->GetCurrentUnit(), 1);
    // Going to the other unit is no undo step: the rename on unit 0 is taken back while the user
    // stays on unit 1.
    ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetCurrentUnit(), 1);
    EXPECT_EQ(doc->GetCurrentZoneId(), 1);
    EXPECT_EQ(doc->GetUnit(0)->FindZone(1)->m_strName, "Den");
    EXPECT_EQ(Selected(), "ZONE 2 - Den");
    EXPECT_EQ(EditWindows(frame()), std::set<std::string>{"Zone 2 Setup"});
}

// Choosing the adapter in the tree between two keypad clicks changes only
// the adapter: the zone, its keypad picture and the key stay, and the
// adapter is the target of an RS-232 command placed then.
TEST_F(WorkPlace, AnAdapterChosenBetweenKeypadClicksIsTheTargetOfTheNextRs232Command)
{
    Click("Jy-Pad - 0");
    ClickKey(PlainKey());
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    // A picture of the keypad with its key chosen, compared below to show that the tree click
    // changed nothing in it.
    const QImage before = Keypad()->grab().toImage();
    const std::string device = doc->GetExpDevices()[0]->GetDisplayName() + " - 3";
    Click(device);
    EXPECT_EQ(doc->GetCurrentZoneId(), 0);
    EXPECT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetType(), kKda10ProductCode);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 3);
    EXPECT_EQ(Keypad()->grab().toImage(), before);

    // The tree marks the chosen target by adding a word to the item's text.
    ASSERT_NE(Tree()->FindItem(nullptr, device + " SELECTED"), nullptr);
    const int key = PlainKey();
    ClickKey(key);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    std::unique_ptr<CJyCommand> rs232 = std::make_unique<CJyCmd47>();
    ASSERT_TRUE(doc->AddCommand(rs232));
    const CMacro* macro = doc->GetCurrentMacro();
    ASSERT_NE(macro, nullptr);
    ASSERT_EQ(macro->GetSize(), 1);
    // The new command takes its target from the document: the product code as address, and 0x50
    // with the device address 3 in the low bits, which is 0x53.
    EXPECT_EQ(macro->GetAt(0)->m_nTargetAddress, kKda10ProductCode);
    EXPECT_EQ(macro->GetAt(0)->m_nSubAddress, 0x50 | 3);
    EXPECT_EQ(ListedCommands(), 1);
}

} // namespace
