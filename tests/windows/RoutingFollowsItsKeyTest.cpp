// A key of zone 1 holds a plain audio routing command and the same command
// inside two power conditions. Every way its commands reach another zone or
// source bank in the real window (Ctrl+C and Ctrl+V on a key and on a zone,
// the Clone and Move popup of a zone dropped on another, Punch Key's Commands,
// a source template exported and imported through the key's popup) moves
// the wrapped command's zone and source as the plain one's; the compiled
// image holds the commands so. A template whose command would control
// another zone leaves that key as it was and names the command.
// Also tests PowerConditions.
#include "WindowsTestSupport.h"

#include "commands/Commands.h"
#include "model/AppClipboard.h"
#include "model/AppGlobals.h"
#include "model/CJyPSource.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "model/PowerConditions.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneCommandIds.h"
#include "multizone/MultiZoneKeypadKeys.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/CommandIds.h"
#include "platform/text/Text.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTreeCtrl.h"
#include "support/Bytes.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// The image's entry of a command: its length byte, then its bytes. 'V' is
// opcode, unit (QRV-66: 5), sub-address, reserved, source, zone; a power
// condition 'K' is opcode, unit, sub-address, condition, state, then the
// command it runs.
Bytes PlainEntry(int zone, int source) { return Hex(Format("07 560500 00 %02X %02X", source, zone)); }
// The arguments are zone then source, but the bytes hold source first. The length byte counts
// itself: 1 + 5 for the outer condition + 5 for the inner one + 6 for the routing command = 17, or
// 11 in hex. For zone 1 and source 0 the entry ends in 00 01.
Bytes WrappedEntry(int zone, int source)
{
    return Hex(Format("11 4B0500 0801 4B0500 0001 560500 00 %02X %02X", source, zone));
}

// Finds the entry at any offset. The leading length byte keeps the two forms apart: the command
// inside the conditions has 01 before its 56, not 07, so a wrapped entry can't pass for the plain
// one.
bool Holds(const Bytes& image, const Bytes& entry)
{
    return std::search(image.begin(), image.end(), entry.begin(), entry.end()) != image.end();
}

// Gives each test a project of three zones with identical Jy-Pads, so one key number means the
// same key in all of them. Key kKey of zone 0, source 0 holds the plain command at row 0 and the
// wrapped one at row 1. A test moves them by one user action, then compares RoutingOf with
// Expected for the document and searches the compiled image for the same routing. Zone and source
// numbers here count from 0, the names shown to the user from 1.
class RoutingFollowsItsKey : public MultiZoneOnFirstHourScreen {
protected:
    void SetUp() override
    {
        TestApp();
        // A failed ASSERT in the base only returns from the base; the wrapper stops this SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(MultiZoneOnFirstHourScreen::SetUp());
        QApplication::setActiveWindow(frame());
        // The clipboard is global, so a copy made by an earlier test could otherwise be pasted
        // here.
        g_appClipboard.Clear();
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        SquareGallery();
        SourceRecord& dvd = *doc->GetSources()[0];
        dvd.m_strSourceName = "DVD";
        dvd.m_nIconImageId = 0x10010;
        SourceRecord& cd = *doc->GetSources()[3];
        cd.m_strSourceName = "CD";
        cd.m_nIconImageId = 0x10010;
        for (int id = 0; id < 3; ++id) {
            CJyPZone* zone = doc->FindZone(id);
            zone->m_strName = std::string(1, char('A' + id));
            zone->SetJyPad(std::make_unique<CJyPad>());
            zone->GetJyPad()->SetPlates(0, 2, -1, true);
            // Every zone gets source 0, so a command moved to another zone has a bank with the
            // same source number to land in.
            doc->AssignSourceKey(zone, 0, zone->FindUnusedSourceKey());
            if (id == 0) doc->AssignSourceKey(zone, 3, zone->FindUnusedSourceKey());   // a second bank to punch into
            // The keypad address equals the zone number; ClickKey builds the tree item's text from
            // that.
            zone->AddKeypad(id, keypadModelJyPad);
            zone->SetCurrentSource(0);
        }
        // A plain key of the pads (they are alike): no source, not key 8.
        CJyPZone* zone = doc->FindZone(0);
        // A number qualifies only if a point 12 units inside its position hits that same key; this
        // drops numbers that can't be clicked there. Keys that select a source are left out
        // because they don't hold ordinary commands of a bank.
        for (int k = 0; k < 64; ++k) {
            const POINT p = zone->GetJyPad()->GetKeyPosition(k);
            if (zone->GetJyPad()->HitTest(p.x + 12, p.y + 12) == k && zone->FindSourceOfKey(k) == -1 && k != 8)
                plain.push_back(k);
        }
        // The template test needs three different keys: plain[0] is kKey, plain[1] takes an
        // accepted command and plain[2] is one the template doesn't mention.
        ASSERT_GE(plain.size(), 3u);
        kKey = plain[0];
        CMacro& macro = doc->m_buttonBag.FindOrAdd(0, 0, 0, kKey)->m_macro;
        macro.Add(Audio(0, 0));
        macro.Add(PowerConditions::MakePowerManaged(*Audio(0, 0), 1, 0, true, 5));
        // Pins the starting name: zone 0 and source 0 read as "Zone 1 Audio 1". The tests expect
        // this text to change with the routing.
        ASSERT_EQ(macro.GetAt(1)->GetName(), "(SrcPwr, TogON-1) Zone 1 Audio 1");
        doc->RemoveOrphanButtons();
        doc->SaveWorkingSetToUnit(0);
        doc->SetModifiedFlag(true);
        doc->UpdateViews(HINT_STRUCTURE);
        ShowTab("Project Content");
    }
    void TearDown() override
    {
        MultiZoneOnFirstHourScreen::TearDown();
        // The gallery and the clipboard outlive the fixture, so both are emptied for the next
        // test.
        g_keypadGallery.RemoveAll();
        g_appClipboard.Clear();
    }

    // Makes the built-in 'V' command (opcode 0x56) and sets its routing. The name is built last
    // because it spells out the zone and source. The cast pointer only borrows the object; the
    // returned unique_ptr owns it.
    std::unique_ptr<CJyCommand> Audio(int zone, int source)
    {
        auto v = doc->MakeBuiltInCommand('V');
        auto* c = dynamic_cast<CJyCmd56*>(v.get());
        c->m_nZone = uint8_t(zone);
        c->m_nSource = uint8_t(source);
        doc->NameBuiltInCommand(c);
        return v;
    }
    void ShowTab(const char* title)
    {
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == title) tabs->ActivateTab(i);
        QCoreApplication::processEvents();
    }
    CProjectView* Tree() { return ViewOf<CProjectView>(*doc); }
    // Reads the zone's name at each call, so the item is still found after a paste or clone has
    // changed the name. Zone 0 starts as "ZONE 1 - A".
    std::string ZoneItem(int id) { return Format("ZONE %d - %s", id + 1, doc->FindZone(id)->m_strName.c_str()); }
    void Click(const std::string& text) { ASSERT_TRUE(ClickTreeItemAndSettle(Tree(), text)) << text; }
    // The zone's Jy-Pad shown (its keypad's address is the zone's number), then a click on its key.
    void ClickKey(int zone, int key)
    {
        ASSERT_NO_FATAL_FAILURE(Click(Format("Jy-Pad - %X", zone)));
        auto* view = ViewOf<CQRV66View>(*doc);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        ASSERT_EQ(doc->GetCurrentZoneId(), zone);
        // The key position is in the view's drawing units; Mapping() turns the point 12.5 units
        // inside the key into widget pixels, so the click hits at whatever scale the view has.
        const POINT p = MultiZoneKeypadKeys(*doc).KeyPosition(*doc->GetCurrentZone(), key);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->Mapping().map(QPointF(p.x + 12.5, p.y + 12.5)).toPoint());
        QCoreApplication::processEvents();
        // Confirms the selection before a test sends a copy, paste or popup command, which would
        // otherwise act on some other key.
        ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
        ASSERT_EQ(doc->GetCurrentButtonData()->m_nKey, key);
    }
    void Press(int key)
    {
        // Qt delivers shortcuts only in the active window. The key goes to the focused widget, as
        // a user's would, or to the frame if nothing has focus.
        QApplication::setActiveWindow(frame());
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame();
        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    int SourceKey(int zone) { return doc->FindZone(zone)->GetSourceKey(0); }
    // A zone item dragged onto another and `choice` taken from the popup.
    void Drop(int from, int to, const char* choice)
    {
        CProjectView* tree = Tree();
        auto centre = [&](const std::string& text) {
            QTreeWidgetItem* q = CTreeCtrl::Q(tree->FindItem(nullptr, text));
            // Scrolled into view first, because visualItemRect gives viewport coordinates for the
            // current scroll position.
            tree->scrollToItem(q);
            return tree->visualItemRect(q).center();
        };
        const QPoint a = centre(ZoneItem(from)), b = centre(ZoneItem(to));
        bool chosen = false;
        // Queued before the drag, so that it can run inside the popup's own event loop should the
        // popup hold up the mouse release. Without a popup it returns and leaves `chosen` false.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            QAction* pick = nullptr;
            for (QAction* item : menu->actions())
                if (item->text() == choice) pick = item;
            // Closing first ends the popup without a choice of its own; the action is then
            // triggered directly, so it runs once and with the popup gone.
            menu->close();
            if (pick) {
                chosen = true;
                pick->trigger();
            }
        });
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, a);
        // A short step near the start comes before the jump to the target, so the tree sees
        // movement begin on the dragged item.
        QTest::mouseMove(tree->viewport(), a + QPoint(0, 4));
        QTest::mouseMove(tree->viewport(), b);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, b);
        QCoreApplication::processEvents();
        // Without this, a popup that never opened or lacked the choice would look like a drop that
        // changed nothing.
        ASSERT_TRUE(chosen) << choice;
    }

    // The routing bytes (zone, source) of the plain command at row 0 and of
    // the command inside the conditions at row 1 of a key.
    struct Routing {
        // The routing fields of a command are bytes, so -1 can't come from one: a missing key or a
        // wrong command type never equals an Expected value.
        int plainZone = -1, plainSource = -1, wrappedZone = -1, wrappedSource = -1;
        std::string wrappedName;
        bool operator==(const Routing&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Routing& r)
        {
            return os << "plain " << r.plainZone << "/" << r.plainSource << ", wrapped " << r.wrappedZone << "/"
                      << r.wrappedSource << " \"" << r.wrappedName << "\"";
        }
    };
    Routing RoutingOf(int zone, int source, int key)
    {
        Routing r;
        const CButtonData* data = doc->m_buttonBag.Find(zone, source, 0, key);
        // Any count other than two leaves all fields at -1, so a lost or doubled command fails the
        // comparison too.
        if (!data || data->m_macro.GetSize() != 2) return r;
        if (auto* v = dynamic_cast<CJyCmd56*>(data->m_macro.GetAt(0))) {
            r.plainZone = v->m_nZone;
            r.plainSource = v->m_nSource;
        }
        // Looks through both conditions to the routing command, but takes the name from the outer
        // one. A command that was rerouted without renaming its wrapper is thus caught.
        if (auto* k = dynamic_cast<CJyCmd4B*>(data->m_macro.GetAt(1)))
            if (auto* v = dynamic_cast<CJyCmd56*>(k->GetInnermostCommand())) {
                r.wrappedZone = v->m_nZone;
                r.wrappedSource = v->m_nSource;
                r.wrappedName = k->GetName();
            }
        return r;
    }
    // The state after a correct move: both commands carry the same routing. Expected(1, 0) is zone
    // 1, source 0 twice, with the name ending in "Zone 2 Audio 1".
    static Routing Expected(int zone, int source)
    {
        return {zone, source, zone, source,
                Format("(SrcPwr, TogON-1) Zone %d Audio %d", zone + 1, source + 1)};
    }
    Bytes Image()
    {
        Bytes image;
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. After a failed compile the callers search whatever bytes there are.
        EXPECT_TRUE(doc->CompileProject(image, 0, true, nullptr));
        return image;
    }
    void ExpectImageRoutes(int zone, int source)
    {
        const Bytes image = Image();
        EXPECT_TRUE(Holds(image, PlainEntry(zone, source))) << ToHex(image);
        EXPECT_TRUE(Holds(image, WrappedEntry(zone, source))) << ToHex(image);
    }
    void Export(const std::string& path)
    {
        ASSERT_NO_FATAL_FAILURE(ClickKey(0, SourceKey(0)));
        // The path is queued before the menu command, because the file dialog asks for it while
        // the command runs.
        fakes.files.choices.push_back(path);
        ASSERT_TRUE(ChoosePopupItem(86, "JyPad Source", ID_EXPORT_SOURCE_TEMPLATE));
    }
    void Import(int zone, const std::string& path)
    {
        ASSERT_NO_FATAL_FAILURE(ClickKey(zone, SourceKey(zone)));
        fakes.files.choices.push_back(path);
        // Import also asks a question, answered with yes here. The list of shown messages is
        // cleared after the key click, so a test that counts them sees the import's own.
        fakes.messages.answers.push_back(IDYES);
        fakes.messages.shown.clear();
        ASSERT_TRUE(ChoosePopupItem(86, "JyPad Source", ID_IMPORT_SOURCE_TEMPLATE));
    }

    CQRV66Doc* doc = nullptr;
    std::vector<int> plain;
    int kKey = -1;
};

TEST_F(RoutingFollowsItsKey, KeyPasteOntoAnotherZoneAndSourceBank)
{
    ASSERT_NO_FATAL_FAILURE(ClickKey(0, kKey));
    Press(Qt::Key_C);
    // The click on zone 1's pad also makes it the current zone, with source 0 as set in SetUp; the
    // paste lands in that bank.
    ASSERT_NO_FATAL_FAILURE(ClickKey(1, kKey));
    Press(Qt::Key_V);
    EXPECT_EQ(RoutingOf(1, 0, kKey), Expected(1, 0));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    ExpectImageRoutes(1, 0);
}

TEST_F(RoutingFollowsItsKey, PasteZoneMovesTheWrappedCommandToo)
{
    ASSERT_NO_FATAL_FAILURE(Click(ZoneItem(0)));
    Press(Qt::Key_C);
    // Makes sure Ctrl+C took a zone, not a key, before the paste relies on it.
    ASSERT_TRUE(g_appClipboard.Holds(doc->GetClipZone()));
    ASSERT_NO_FATAL_FAILURE(Click(ZoneItem(1)));
    Press(Qt::Key_V);
    EXPECT_EQ(RoutingOf(1, 0, kKey), Expected(1, 0));
    EXPECT_EQ(RoutingOf(0, 0, kKey), Expected(0, 0));   // the copy's own key stays
    const Bytes image = Image();
    EXPECT_TRUE(Holds(image, WrappedEntry(1, 0))) << ToHex(image);
    EXPECT_TRUE(Holds(image, WrappedEntry(0, 0))) << ToHex(image);
}

TEST_F(RoutingFollowsItsKey, CloneAndMoveFromThePopup)
{
    ASSERT_NO_FATAL_FAILURE(Click(ZoneItem(0)));
    ASSERT_NO_FATAL_FAILURE(Drop(0, 2, "Clone"));
    EXPECT_EQ(RoutingOf(2, 0, kKey), Expected(2, 0));
    EXPECT_EQ(RoutingOf(0, 0, kKey), Expected(0, 0));
    ExpectImageRoutes(2, 0);

    ASSERT_NO_FATAL_FAILURE(Click(ZoneItem(2)));
    ASSERT_NO_FATAL_FAILURE(Drop(2, 1, "Move"));
    EXPECT_EQ(RoutingOf(1, 0, kKey), Expected(1, 0));
    // A move must leave nothing behind: the record the clone made in zone 2 is gone, and below its
    // entry is gone from the image as well.
    EXPECT_EQ(doc->m_buttonBag.Find(2, 0, 0, kKey), nullptr);
    const Bytes image = Image();
    EXPECT_TRUE(Holds(image, WrappedEntry(1, 0))) << ToHex(image);
    EXPECT_FALSE(Holds(image, WrappedEntry(2, 0))) << ToHex(image);
}

TEST_F(RoutingFollowsItsKey, PunchGivesEverySourceBankItsOwnSource)
{
    ASSERT_NO_FATAL_FAILURE(ClickKey(0, kKey));
    fakes.messages.answers.push_back(IDYES);
    ASSERT_TRUE(ChoosePopupItem(86, "JyPad Reg", ID_PUNCH_KEYS_COMMANDS));
    // The zone stays and only the source follows the bank: the command copied into bank 3 names
    // "Zone 1 Audio 4", and its image entry ends in 03 00.
    EXPECT_EQ(RoutingOf(0, 3, kKey), Expected(0, 3));
    EXPECT_EQ(RoutingOf(0, 0, kKey), Expected(0, 0));
    ExpectImageRoutes(0, 3);
}

TEST_F(RoutingFollowsItsKey, SourceTemplateIntoAnotherZone)
{
    const std::string path = dir.File("bank.tem");
    ASSERT_NO_FATAL_FAILURE(Export(path));
    ASSERT_NO_FATAL_FAILURE(Import(2, path));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);   // the question only
    // The template was exported from zone 0, so both of its commands have to be rerouted to zone
    // 2, the zone of the key it is imported on.
    EXPECT_EQ(RoutingOf(2, 0, kKey), Expected(2, 0));
    ExpectImageRoutes(2, 0);
}

TEST_F(RoutingFollowsItsKey, RefusedTemplateKeyKeepsItsCommandsAndIsNamed)
{
    // A version-1 template names no zone: its commands arrive as they are,
    // except one that would control another zone.
    CJyPSource bank;
    bank.m_nKey = 0x7E;
    // This key routes zone 2 itself and will be accepted.
    auto keep = std::make_unique<CJyButton>();
    keep->m_nKeyNumber = plain[1];
    keep->m_macro.Add(Audio(2, 0));
    // Row 0 of this key would be allowed in zone 2, but the wrapped command at row 1 routes zone
    // 0. One such command is enough to refuse the whole key.
    auto other = std::make_unique<CJyButton>();
    other->m_nKeyNumber = kKey;
    other->m_macro.Add(Audio(2, 0));
    other->m_macro.Add(PowerConditions::MakePowerManaged(*Audio(0, 0), 1, 0, true, 5));
    bank.m_buttons.push_back(std::move(keep));
    bank.m_buttons.push_back(std::move(other));
    // Written by hand, since Export goes through the program and would not give this version: the
    // tag, the version byte 1, the source object and 48 zero words.
    const Bytes file = StoreToBytes([&](CArchive& ar) {
        ar << std::string("JyP-EXPORTSOURCE") << uint8_t(1);
        ar.WriteObject(&bank);
        for (int i = 0; i < 48; ++i) ar << uint32_t(0);
    });
    const std::string path = dir.File("old.tem");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    CMacro& before = doc->m_buttonBag.FindOrAdd(2, 0, 0, kKey)->m_macro;
    // A command of another opcode, so what the key held before can't be mistaken for anything the
    // template brings.
    before.Add(std::make_unique<CJyCmd42>(7));
    doc->m_buttonBag.FindOrAdd(2, 0, 0, plain[2])->m_macro.Add(std::make_unique<CJyCmd42>(3));   // overwritten
    ASSERT_NO_FATAL_FAILURE(Import(2, path));
    // The question comes first, then the report that names the refused command and its tier.
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.Last(),
              "Zones are not permitted to control other zones!\n\nNot imported (its key keeps the commands it "
              "had):\n\t\"(SrcPwr, TogON-1) Zone 1 Audio 1\" (Tier 1)");
    const CButtonData* refused = doc->m_buttonBag.Find(2, 0, 0, kKey);
    ASSERT_NE(refused, nullptr);
    // Still one command: the key's acceptable row 0 was not taken either, neither in place of the
    // old command nor beside it.
    ASSERT_EQ(refused->m_macro.GetSize(), 1);
    EXPECT_EQ(refused->m_macro.GetAt(0)->GetOpcode(), 0x42);
    const CButtonData* taken = doc->m_buttonBag.Find(2, 0, 0, plain[1]);
    ASSERT_NE(taken, nullptr);
    ASSERT_EQ(taken->m_macro.GetSize(), 1);
    EXPECT_EQ(dynamic_cast<CJyCmd56*>(taken->m_macro.GetAt(0))->m_nZone, 2);
    const CButtonData* emptied = doc->m_buttonBag.Find(2, 0, 0, plain[2]);
    // The record of a key the template doesn't mention remains, but its macro is emptied: an
    // import replaces the bank rather than merging into it.
    ASSERT_NE(emptied, nullptr);
    EXPECT_TRUE(emptied->m_macro.IsEmpty());
    const Bytes image = Image();
    // In zone 2 this entry can only come from plain[1], as the refused key kept its old command.
    EXPECT_TRUE(Holds(image, PlainEntry(2, 0))) << ToHex(image);
    EXPECT_TRUE(Holds(image, WrappedEntry(0, 0))) << ToHex(image);   // zone 1's own key only
    EXPECT_EQ(RoutingOf(0, 0, kKey), Expected(0, 0));
}

} // namespace
