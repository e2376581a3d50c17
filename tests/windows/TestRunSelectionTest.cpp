// A macro test run in every family that runs one, in the running program
// against the simulated device: with test mode on, a click on a key (a row
// of the adapter) plays its three commands, the command list of Button
// Properties highlights one row at a time, and the run ends with no row
// selected, so Delete, Copy and Command Properties act on no row.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/ui/CJyPView.h"
#include "model/CJyPad.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/doc/CommandIds.h"
#include "platform/doc/ListSink.h"
#include "platform/ui/CDragListCtrl.h"
#include "shell/Utility.h"
#include "support/SimulatedPort.h"

#include <QItemSelectionModel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class TestRunSelection : public ShownProgramOfEveryFamily {
protected:
    void SetUp() override
    {
        CKeypadView::screenWidth = [] { return 800; };
        // The key-image library of the program, which the keypad controller's view draws and hits.
        root = g_strRootDir;
        g_strRootDir = std::string(JY_SOURCE_DIR) + "/resources";
        ASSERT_NO_FATAL_FAILURE(ShownProgramOfEveryFamily::SetUp());
        ASSERT_TRUE(port.open);
    }
    void TearDown() override
    {
        ShownProgramOfEveryFamily::TearDown();
        CKeypadView::screenWidth = nullptr;
        g_keypadGallery.RemoveAll();
        g_strRootDir = root;
    }

    // Three short delays on the current key: each row is visited, none sent.
    static void ThreeCommands(CJyDocument& doc)
    {
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(1);
            ASSERT_TRUE(doc.AddCommand(delay));
        }
    }

    // Test mode on, then `click`; the list's selection is watched meanwhile.
    void RunAndCheck(CJyDocument& doc, const std::function<void()>& click)
    {
        auto* list = dynamic_cast<CDragListCtrl*>(FindCommandList(doc));
        ASSERT_NE(list, nullptr) << "Button Properties";
        ASSERT_EQ(list->GetItemCount(), 3);
        // A row the user chose before the run.
        list->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        int most = 0;
        std::vector<int> visited;
        QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list, [&] {
            most = std::max(most, static_cast<int>(list->selectedItems().size()));
            const int row = list->GetSelectedIndex();
            if (row >= 0 && (visited.empty() || visited.back() != row)) visited.push_back(row);
        });
        ASSERT_TRUE(router().Execute(ID_TOGGLE_TEST_MODE));
        port.sim.ClearLog();
        fakes.messages.shown.clear();
        click();
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        EXPECT_FALSE(port.sim.Requests().empty());   // the device was asked
        EXPECT_EQ(most, 1);                           // one row at a time
        EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0}));
        EXPECT_EQ(list->GetSelectedIndex(), -1);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_EQ(list->currentItem(), nullptr);
        ASSERT_TRUE(router().Execute(ID_TOGGLE_TEST_MODE));
        EXPECT_EQ(doc.GetCurrentMacro()->GetSize(), 3);
    }

    // Zone 1's DLVP-1.1 at address 3 in the keypad view; where key 9 is.
    CQRV66View* DlvpKeys(CQRV66Doc& doc, QPoint& key9)
    {
        SquareGallery();
        CJyPZone* z = doc.FindZone(0);
        z->SetDLVP(std::make_unique<CDLVP>());
        z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
        z->AddKeypad(3, keypadModelDLVP11);
        z->SelectKeypad(3, keypadTypeDLVP);
        doc.SetCurrentZone(0);
        z->SetCurrentSource(0);
        doc.SetEditMode(keypadTypeDLVP);
        doc.UpdateViews(0x03);
        QCoreApplication::processEvents();
        auto* view = dynamic_cast<CQRV66View*>(doc.FindViewOfClass("CQRV66View"));
        if (view) key9 = view->Mapping().map(QPointF(240.5, 60.5)).toPoint();
        return view;
    }

    SimulatedPort port;
    std::string root;
};

TEST_F(TestRunSelection, MultiZoneModelsEndWithNoRowSelected)
{
    struct Model {
        unsigned fileNew;
        uint8_t product;
        const char* name;
    };
    for (const Model& m : {Model{ID_FILE_NEW_QRV66, 5, "QRV-66 V2.01"}, Model{ID_FILE_NEW_QRV64, 12, "QRV-64 V2.01"},
                           Model{ID_FILE_NEW_QRV88, 6, "QRV-88 V2.01"}}) {
        SCOPED_TRACE(m.name);
        port.sim.SetIdentity(m.product, 0x0201, m.name);
        CQRV66Doc* doc = FileNew<CQRV66Doc>(m.fileNew, std::string(m.name).substr(0, 6) + ".jtp");
        ASSERT_NE(doc, nullptr);
        QPoint key9;
        CQRV66View* view = DlvpKeys(*doc, key9);
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view, Qt::LeftButton, {}, key9);
        ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
        ASSERT_EQ(doc->GetCurrentButtonData()->m_nKey, 0x09);
        ThreeCommands(*doc);
        RunAndCheck(*doc, [&] { QTest::mouseClick(view, Qt::LeftButton, {}, key9); });
        ASSERT_TRUE(app->CloseAllProjects());
    }
}

TEST_F(TestRunSelection, TheKeypadControllerEndsWithNoRowSelected)
{
    port.sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
    CJyPDoc* doc = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "Villa.jtp");
    ASSERT_NE(doc, nullptr);
    CJyPView* view = ShowThreePlatePadOfZone3(*doc);
    ASSERT_NE(view, nullptr);
    CJyPZone* zone = doc->FindZone(2);
    ASSERT_NE(doc->OpenButtonProperties(), nullptr);

    const POINT at = zone->GetJyPad()->GetKeyPosition(12);
    const RECT r = GetJyPadKeyRect(12, at.x, at.y);
    const QPoint key12 = view->Mapping().map(QPointF((r.left + r.right) / 2 + 0.5, (r.top + r.bottom) / 2 + 0.5)).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, key12);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    ThreeCommands(*doc);
    RunAndCheck(*doc, [&] { QTest::mouseClick(view, Qt::LeftButton, {}, key12); });
}

TEST_F(TestRunSelection, TheAdapterEndsWithNoRowSelected)
{
    port.sim.SetIdentity(10, 0x0102, "KDA-1.0 V1.02");
    auto* doc = FileNew<CIRRS232Doc>(ID_FILE_NEW_KDA10, "Office.jtp");
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
    CIRRS232View* buttons = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(buttons, nullptr);
    const QRect row = buttons->visualItemRect(buttons->topLevelItem(5));
    const QPoint at(row.left() + 5, row.center().y());
    QTest::mouseClick(buttons->viewport(), Qt::LeftButton, {}, at);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    ThreeCommands(*doc);
    RunAndCheck(*doc, [&] { QTest::mouseClick(buttons->viewport(), Qt::LeftButton, {}, at); });
}

} // namespace
