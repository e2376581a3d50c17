// An RS-232 command of the library placed on a key of a new QRV-66 project
// in the real main window: the refusal names the step still missing (adding
// an adapter first), the adapter is added through the tree's popup, and
// choosing it in the tree keeps the chosen key and the keypad as they were,
// so adapter and key may be chosen in either order.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/CJyCmd47.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppGlobals.h"
#include "model/CExpDevice.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneKeypadKeys.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTreeCtrl.h"
#include "support/Bytes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const char kNotSelected[] = "An expansion serial device is not currently selected!\n\n";
const char kAdapter[] = "KDA-1.0 (Exp. to RS232) - 3";

class SerialCommandOnQrv66 : public MultiZoneOnFirstHourScreen {
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        ASSERT_NO_FATAL_FAILURE(AddSerialPowerModel("PIONEER", "DVD", "M1", Hex("50 57 52 0D")));

        ASSERT_NO_FATAL_FAILURE(MultiZoneOnFirstHourScreen::SetUp());
        QApplication::setActiveWindow(frame());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        SquareGallery();
        CJyPZone* zone = doc->FindZone(0);
        zone->SetJyPad(std::make_unique<CJyPad>());
        zone->GetJyPad()->SetPlates(0, 2, -1, true);
        doc->AssignSourceKey(zone, 0, zone->FindUnusedSourceKey());
        zone->AddKeypad(0, keypadModelJyPad);
        doc->RemoveOrphanButtons();
        doc->SaveWorkingSetToUnit(0);
        doc->SetModifiedFlag(true);
        doc->UpdateViews(HINT_STRUCTURE);
        library = ViewOf<CCmdLibView>(*doc);
        ASSERT_NE(library, nullptr);
        library->Browser().SelectBrand("PIONEER");
        ShowTab("Project Content");
    }
    void TearDown() override
    {
        MultiZoneOnFirstHourScreen::TearDown();
        g_keypadGallery.RemoveAll();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }

    void ShowTab(const char* title)
    {
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == title) tabs->ActivateTab(i);
        QCoreApplication::processEvents();
    }
    CProjectView* Tree() { return ViewOf<CProjectView>(*doc); }
    CQRV66View* Keypad() { return ViewOf<CQRV66View>(*doc); }
    void Click(const std::string& text) { ASSERT_TRUE(ClickTreeItemAndSettle(Tree(), text)) << text; }

    // Two keys of the Jy-Pad that select no source.
    std::vector<int> PlainKeys()
    {
        CJyPZone* zone = doc->FindZone(0);
        std::vector<int> keys;
        for (int k = 0; k < 64 && keys.size() < 2; ++k) {
            const POINT p = zone->GetJyPad()->GetKeyPosition(k);
            if (zone->GetJyPad()->HitTest(p.x + 12, p.y + 12) == k && zone->FindSourceOfKey(k) == -1 && k != 8)
                keys.push_back(k);
        }
        return keys;
    }
    void ClickKey(int key)
    {
        CQRV66View* view = Keypad();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        CJyPZone* zone = doc->GetCurrentZone();
        ASSERT_NE(zone, nullptr);
        const POINT p = MultiZoneKeypadKeys(*doc).KeyPosition(*zone, key);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->Mapping().map(QPointF(p.x + 12.5, p.y + 12.5)).toPoint());
        QCoreApplication::processEvents();
        ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
        ASSERT_EQ(doc->GetCurrentButtonData()->m_nKey, key);
    }
    // A double-click on the command in the library pane; what it said.
    std::string Place()
    {
        ShowTab("Library");
        const auto found = library->Tree()->findItems("PWR", Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) return "(no command)";
        QTreeWidgetItem* item = found.front();
        library->Tree()->scrollToItem(item);
        const QPoint at = library->Tree()->visualItemRect(item).center();
        fakes.messages.shown.clear();
        QTest::mouseClick(library->Tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(library->Tree()->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        ShowTab("Project Content");
        return fakes.messages.shown.empty() ? std::string() : fakes.messages.Last();
    }
    // The command placed on `key` of the Jy-Pad: its target and sub-address.
    std::pair<int, int> PlacedOn(int key)
    {
        CButtonData* data = doc->m_buttonBag.Find(0, doc->FindZone(0)->GetCurrentSource(), 0, key);
        if (!data || data->m_macro.GetSize() != 1) return {-1, -1};
        return {data->m_macro.GetAt(0)->m_nTargetAddress, data->m_macro.GetAt(0)->m_nSubAddress};
    }
    // The item of `id` in a popup and its submenus.
    static QAction* FindItem(QMenu& menu, unsigned id)
    {
        for (QAction* a : menu.actions()) {
            if (a->menu()) {
                if (QAction* in = FindItem(*a->menu(), id)) return in;
            } else if (!a->isSeparator() && a->data().toUInt() == id) {
                return a;
            }
        }
        return nullptr;
    }
    // A right-click on the tree item, and its popup's item `id` chosen.
    bool ChooseFromTreePopup(const std::string& text, unsigned id)
    {
        HTREEITEM item = Tree()->FindItem(nullptr, text);
        if (!item) return false;
        const QPoint at = Tree()->visualItemRect(CTreeCtrl::Q(item)).center();
        bool chosen = false;
        auto choose = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            QAction* a = FindItem(*menu, id);
            menu->close();
            if (a && a->isEnabled()) {
                chosen = true;
                a->trigger();
            }
        };
        QTimer::singleShot(0, choose);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Tree()->viewport(), &e);
        QCoreApplication::processEvents();
        return chosen;
    }

    CQRV66Doc* doc = nullptr;
    CCmdLibView* library = nullptr;
};

TEST_F(SerialCommandOnQrv66, TheAdapterAndTheKeyAreChosenInEitherOrder)
{
    const std::vector<int> keys = PlainKeys();
    ASSERT_EQ(keys.size(), 2u);
    Click("Jy-Pad - 0");
    ASSERT_NO_FATAL_FAILURE(ClickKey(keys[0]));

    // A new project has no adapter: the refusal says how to add one.
    std::string said = Place();
    EXPECT_TRUE(said.starts_with(kNotSelected)) << said;
    EXPECT_NE(said.find("\"Add Expansion Device\""), std::string::npos) << said;
    EXPECT_EQ(PlacedOn(keys[0]).first, -1);

    fakes.dialogs.addressAnswers = {3};
    ASSERT_TRUE(ChooseFromTreePopup("Expansion Devices", 32770));
    ASSERT_NE(Tree()->FindItem(nullptr, kAdapter), nullptr);
    // There is one now, not chosen yet: the refusal points at it.
    Click("Jy-Pad - 0");
    ASSERT_NO_FATAL_FAILURE(ClickKey(keys[0]));
    said = Place();
    EXPECT_TRUE(said.starts_with(kNotSelected)) << said;
    EXPECT_NE(said.find("under \"Expansion Devices\""), std::string::npos) << said;
    EXPECT_EQ(said.find("\"Add Expansion Device\""), std::string::npos) << said;

    // Key, then adapter: the key stays chosen and the keypad as it was.
    const QImage before = Keypad()->grab().toImage();
    const std::string title = Keypad()->GetTitle();
    Click(kAdapter);
    ASSERT_NE(Tree()->FindItem(nullptr, std::string(kAdapter) + " SELECTED"), nullptr);
    EXPECT_EQ(doc->GetCurrentZoneId(), 0);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, keys[0]);
    EXPECT_TRUE(Keypad()->isVisible());
    EXPECT_EQ(Keypad()->GetTitle(), title);
    EXPECT_EQ(Keypad()->grab().toImage(), before);
    EXPECT_EQ(Place(), "");
    EXPECT_EQ(PlacedOn(keys[0]), std::make_pair(7, 0x53));

    // Adapter (given up and chosen again), then another key.
    Click(std::string(kAdapter) + " SELECTED");
    ASSERT_NE(Tree()->FindItem(nullptr, kAdapter), nullptr);
    Click(kAdapter);
    ASSERT_NO_FATAL_FAILURE(ClickKey(keys[1]));
    EXPECT_EQ(Place(), "");
    EXPECT_EQ(PlacedOn(keys[1]), std::make_pair(7, 0x53));
    EXPECT_EQ(PlacedOn(keys[0]), std::make_pair(7, 0x53));
}

} // namespace
