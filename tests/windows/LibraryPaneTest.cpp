// The library pane of a multi-zone project in the real main window, on a
// fixture library, worked through its context menus and keys; captures go
// through the simulated learning unit.
// Also tests CCmdLibView.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "commands/Commands.h"
#include "multizone/MultiZoneCommandIds.h"
#include "shell/ui/CProjectView.h"
#include "model/CUpdateHint.h"
#include "model/CExpDevice.h"
#include "commands/CJyCmd47.h"
#include "commands/ui/CIRCommandPropertiesDlg.h"
#include "device/CMyComm.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryMarksRecord.h"
#include "library/LibraryPaneState.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppGlobals.h"
#include "model/CMacro.h"
#include "multizone/CQRV66Doc.h"
#include "platform/settings/Profile.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabBar.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/SleepLogClock.h"
#include "support/ShellFixture.h"
#include "support/SimulatedPort.h"

#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class LibraryPane : public ShownProgram {
protected:
    void RegisterFamily() override
    {
        RegisterMultiZoneTemplates();
        InstallAdapterWindows();
    }
    void SetUp() override
    {
        TestApp();
        g_bAutoProto = false;
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        Command("DVD", "M1", "PLAY", Hex("46 00 00 00 10 01 02 03"), 0x81);
        Command("DVD", "M1", "LEARN", Hex("46 00 00 00 80"), 0);
        Command("DVD2", "M1", "EJECT", Hex("46 00 00 00 10 04 05 06"), 1);
        Command("DVD2", "M2", "OPEN", Hex("46 00 00 00 10 07 08 09"), 1);

        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        QApplication::setActiveWindow(frame());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(OpenProject(), nullptr);
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        ASSERT_NE(view, nullptr);
        // The pane's tab in front, as a user would have it to work in it.
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
        ASSERT_TRUE(view->isVisible());
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }

    static void Command(const std::string& comp, const std::string& model, const std::string& name, const Bytes& data,
                        uint8_t flags)
    {
        CBCMSet bcm(&g_libraryDb);
        bcm.OpenSet();
        const int id = bcm.AddModel("PIONEER", comp, model);
        CCmdSet cmd(&g_libraryDb);
        cmd.OpenSet();
        cmd.AddNew();
        cmd.m_BCMID = id;
        cmd.m_CmdName = name;
        cmd.m_CmdType = 'F';
        cmd.m_CmdFlags = flags;
        cmd.m_Data = data;
        cmd.Update();
    }
    static QAction* Find(QMenu* menu, unsigned id)
    {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                if (QAction* in = Find(a->menu(), id)) return in;
            } else if (!a->isSeparator() && a->data().toUInt() == id) {
                return a;
            }
        }
        return nullptr;
    }
    // Chooses the item of the tree menu or the brand menu; false when it
    // is not there or disabled.
    bool Choose(bool brandMenu, unsigned id)
    {
        std::unique_ptr<QMenu> menu(view->MakeContextMenu(brandMenu));
        QAction* a = Find(menu.get(), id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    QTreeWidgetItem* Node(const QString& text)
    {
        const auto found = view->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    void Click(const QString& text)
    {
        QTreeWidgetItem* item = Node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        view->Tree()->scrollToItem(item);
        QTest::mouseClick(view->Tree()->viewport(), Qt::LeftButton, {}, view->Tree()->visualItemRect(item).center());
        view->Tree()->setFocus();
        ASSERT_EQ(view->Tree()->currentItem(), item);
    }
    QStringList Children(const QString& text)
    {
        QStringList names;
        if (QTreeWidgetItem* item = Node(text))
            for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
        return names;
    }
    int32_t SelectedCmdId() { return view->Browser().GetSelectedItem()->CmdID; }

    CQRV66Doc* doc = nullptr;
    CCmdLibView* view = nullptr;
};

TEST_F(LibraryPane, OpensAsAPaneAndTakesANewBrandThroughItsMenu)
{
    CTabBar* tabs = frame()->TabBar();
    bool found = false;
    for (int i = 0; i < tabs->ItemCount(); ++i) found |= tabs->Item(i).title == "Library";
    EXPECT_TRUE(found);
    EXPECT_EQ(view->BrandCombo()->currentText(), "PIONEER");
    EXPECT_EQ(view->Tree()->topLevelItemCount(), 2);

    // Every item of both menus is there; the tree menu's Delete names the node.
    std::unique_ptr<QMenu> treeMenu(view->MakeContextMenu(false));
    for (unsigned id : {32888u, 32890u, 32889u, 32892u, 32883u, 32884u, 32882u, 32861u, 32841u, 32842u, 32894u,
                        32881u, 57632u, 32878u, 32895u, 32893u})
        EXPECT_NE(Find(treeMenu.get(), id), nullptr) << id;
    Click("M1");
    treeMenu.reset(view->MakeContextMenu(false));
    EXPECT_EQ(Find(treeMenu.get(), 57632)->text(), "Delete Model");
    EXPECT_FALSE(Find(treeMenu.get(), 32895)->isEnabled());

    fakes.dialogs.promptAnswers = {"sony"};
    ASSERT_TRUE(Choose(true, 32886));
    EXPECT_EQ(fakes.dialogs.promptTitles.back(), "Add New Brand");
    EXPECT_EQ(view->BrandCombo()->currentText(), "SONY");
    CBCMSet set(&g_libraryDb);
    set.m_filter.Eq("RecordType", BCM_BRAND).Eq("Brand", "SONY");
    set.Open();
    EXPECT_EQ(set.GetRecordCount(), 1);
    EXPECT_EQ(view->Tree()->topLevelItemCount(), 0);
    view->BrandCombo()->setCurrentIndex(view->BrandCombo()->findText("PIONEER"));
    EXPECT_EQ(view->Tree()->topLevelItemCount(), 2);
}

// A node opened in the tree is kept beside the library a second later,
// with the library's connection left alone, and is in the library's rows
// before the pane's next command runs.
TEST_F(LibraryPane, AnOpenedNodeReachesTheLibraryBeforeItsNextCommand)
{
    auto stored = [] {
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("RecordType", BCM_COMPONENT).Eq("Component", "DVD2");
        set.Open();
        return !set.IsEOF() && (set.m_BCMFlags & 1);
    };
    const CDatabase::Stamp before = g_libraryDb.ChangeStamp();
    Node("DVD2")->setExpanded(true);
    fakes.timers.FireAll();
    LibraryPaneState::Instance().AwaitWriter();
    const std::optional<PaneMarks> kept = LibraryMarksRecord::ReadFor(g_libraryDb.GetName(), g_strLibraryFile);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->expanded.size(), 1u);
    EXPECT_EQ(g_libraryDb.ChangeStamp(), before);
    EXPECT_FALSE(stored());
    fakes.dialogs.promptAnswers = {"sony"};
    ASSERT_TRUE(Choose(true, 32886));
    EXPECT_TRUE(stored());
    // The record goes on the writer, after the rows hold its marks.
    LibraryPaneState::Instance().AwaitWriter();
    EXPECT_FALSE(LibraryMarksRecord::ReadFor(g_libraryDb.GetName(), g_strLibraryFile));
}

TEST_F(LibraryPane, ComponentMergeAnsweredYesShowsEveryModelsCommands)
{
    Click("DVD2");
    fakes.dialogs.promptAnswers = {"dvd"};
    fakes.messages.answers = {IDYES};
    ASSERT_TRUE(Choose(false, 32894));
    EXPECT_EQ(fakes.messages.Last(), "Duplicate component found\n\nDo you want to merge components?");
    EXPECT_EQ(view->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Children("DVD"), (QStringList{"M1", "M2"}));
    EXPECT_EQ(Children("M1"), (QStringList{"EJECT", "LEARN", "PLAY"}));
    EXPECT_EQ(Children("M2"), (QStringList{"OPEN"}));
}

TEST_F(LibraryPane, RenameTurnsADistributedCommandFromGreenToRed)
{
    Click("PLAY");
    EXPECT_EQ(Node("PLAY")->foreground(0).color(), QColor(0, 0x80, 0));
    fakes.dialogs.promptAnswers = {"play fast"};
    ASSERT_TRUE(Choose(false, 32894));
    QTreeWidgetItem* item = Node("PLAY FAST");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->foreground(0).color(), QColor(0xFF, 0, 0));
}

TEST_F(LibraryPane, CaptureThroughTheLearningUnitStoresTheCode)
{
    DeviceSimulator sim;
    ASSERT_TRUE(OpenSimulatedPort(sim));

    Click("LEARN");
    // Without a code the command neither tests (F9) nor places (Enter).
    const size_t before = sim.Requests().size();
    QTest::keyClick(view->Tree(), Qt::Key_F9);
    EXPECT_EQ(sim.Requests().size(), before);
    QTest::keyClick(view->Tree(), Qt::Key_Return);
    EXPECT_TRUE(fakes.messages.Last().starts_with("This command is not valid! Operation stopped!\n\nThe IR command "
                                                  "\"LEARN\" has no IR code yet."))
        << fakes.messages.Last();

    bool previewed = false;
    // Waits on the line let timers run: watch for the preview itself.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (qobject_cast<CIRCommandPropertiesDlg*>(QApplication::activeModalWidget())) {
            previewed = true;
            fakes.timers.FireAll();   // its own timer closes the preview
        }
    });
    watch.start();
    // A capture without a code stores nothing and shows no preview.
    SimFaultRule noCode;
    noCode.kind = SimFault::Replace;
    noCode.command = 'M';
    noCode.bytes = Hex("03 01 00");
    sim.Inject(noCode);
    SleepLogClock clock;
    Services::Install(&clock);
    QTest::keyClick(view->Tree(), Qt::Key_F12);
    Services::Install(static_cast<Clock*>(&fakes.clock));
    // The failure note's own pause, then one more second.
    ASSERT_GE(clock.log.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(clock.log.end() - 2, clock.log.end()), (std::vector<uint32_t>{1000, 1000}));
    EXPECT_FALSE(previewed);
    EXPECT_EQ(fakes.messages.shown.size(), 1u);   // only the refused Enter
    {
        CCmdSet row(&g_libraryDb);
        row.OpenSet();
        ASSERT_TRUE(row.FindByCmdID(SelectedCmdId()));
        EXPECT_EQ(ToHex(row.m_Data), "46 00 00 00 80");
        EXPECT_EQ(row.m_CmdFlags, 0);
    }
    sim.QueueCapture(Hex("10 20 30 40 50"));
    QTest::keyClick(view->Tree(), Qt::Key_F12);
    watch.stop();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(ToHex(sim.Requests().back()), "4D");

    CCmdSet row(&g_libraryDb);
    row.OpenSet();
    ASSERT_TRUE(row.FindByCmdID(SelectedCmdId()));
    // Carrier 0x10, bit 7 set by the encoder: no minimum output time.
    EXPECT_EQ(ToHex(row.m_Data), "46 00 00 00 90 10 20 30 40 50");
    EXPECT_EQ(row.m_CmdFlags, 1);
    EXPECT_EQ(Node("LEARN")->foreground(0).color(), QColor(0xFF, 0, 0));

    // Now it tests on the unit.
    QTest::keyClick(view->Tree(), Qt::Key_F9);
    EXPECT_GT(sim.Requests().size(), before + 1);
}

TEST_F(LibraryPane, EnterAndDoubleClickPlaceTheCommandOnTheCurrentKey)
{
    doc->SelectButtonData(0, 0, 0, 10);
    ASSERT_NE(doc->GetCurrentMacro(), nullptr);
    Click("PLAY");
    QTest::keyClick(view->Tree(), Qt::Key_Return);
    emit view->Tree()->itemDoubleClicked(Node("PLAY"), 0);
    CMacro* macro = doc->GetCurrentMacro();
    ASSERT_EQ(macro->GetSize(), 2);
    // The row's code; the encoder marks the missing minimum output time.
    EXPECT_EQ(ToHex(macro->GetAt(0)->EncodedBytes()), "46 00 00 00 90 01 02 03");
    EXPECT_EQ(macro->GetAt(0)->m_strBrand, "PIONEER");
    EXPECT_EQ(macro->GetAt(0)->m_strModel, "M1");
    EXPECT_EQ(macro->GetAt(0)->m_strName, "PLAY");
    // A component or model places nothing.
    Click("M1");
    QTest::keyClick(view->Tree(), Qt::Key_Return);
    EXPECT_EQ(macro->GetSize(), 2);
}

} // namespace

// Del in the tree is the library's Delete, not the frame's "Delete Commands"
// of the current key: the asked command goes, the key keeps its commands.
TEST_F(LibraryPane, DelInTheTreeDeletesTheSelectedNodeOnly)
{
    doc->SelectButtonData(0, 0, 0, 10);
    auto closure = std::make_unique<CJyCmd4C>();
    doc->GetCurrentMacro()->Add(std::move(closure));
    Click("LEARN");
    fakes.messages.answers.push_back(IDYES);
    QTest::keyClick(view->Tree(), Qt::Key_Delete);
    EXPECT_EQ(fakes.messages.Texts(), std::vector<std::string>{"This command will be deleted!  Continue?"});
    EXPECT_EQ(Node("LEARN"), nullptr);
    EXPECT_NE(Node("PLAY"), nullptr);
    EXPECT_EQ(doc->GetCurrentMacro()->GetSize(), 1);
}

// The adapter's keys take RS-232 commands only: an IR command of the pane
// is refused with the kind it takes and where to make one.
TEST_F(LibraryPane, AnIrCommandOnAnAdapterKeySaysItsKeysTakeRs232Commands)
{
    auto* kda = FileNew<CIRRS232Doc>(ID_FILE_NEW_KDA10, "Den.jtp");
    ASSERT_NE(kda, nullptr);
    view = nullptr;
    for (CView* v : kda->GetViews())
        if (auto* pane = dynamic_cast<CCmdLibView*>(v)) view = pane;
    ASSERT_NE(view, nullptr);
    CTabBar* tabs = frame()->TabBar();
    for (int i = 0; i < tabs->ItemCount(); ++i)
        if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
    kda->SelectButton(0x35, 0x12);
    ASSERT_NE(kda->GetCurrentButtonData(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Click("PLAY"));
    QTest::keyClick(view->Tree(), Qt::Key_Return);
    EXPECT_TRUE(fakes.messages.Last().starts_with("This command type is not supported!\n\n"))
        << fakes.messages.Last();
    EXPECT_NE(fakes.messages.Last().find("RS-232 Serial Commands"), std::string::npos);
    EXPECT_EQ(kda->GetCurrentButtonData()->m_macro.GetSize(), 0);
}

// Placing an RS-232 command on a QRV-66 key takes two steps, the key and the
// adapter in the project tree; the adapter, when missing, is named.
TEST_F(LibraryPane, AnRs232CommandNamesTheStepItStillNeeds)
{
    ASSERT_NO_FATAL_FAILURE(AddSerialPowerModel("PIONEER", "DVD", "M1", Hex("50 57 52 0D")));
    doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, uint8_t(3)));
    doc->UpdateViews(HINT_STRUCTURE);
    view->Browser().SelectBrand("PIONEER");
    auto* tree = dynamic_cast<CProjectView*>(doc->FindViewOfClass("CProjectView"));
    ASSERT_NE(tree, nullptr);
    const auto place = [&] {
        Click("PWR");
        fakes.messages.shown.clear();
        emit view->Tree()->itemDoubleClicked(Node("PWR"), 0);
        return fakes.messages.shown.empty() ? std::string() : fakes.messages.Last();
    };

    doc->SelectButtonData(0, 0, 0, 10);
    std::string said = place();
    EXPECT_TRUE(said.starts_with("An expansion serial device is not currently selected!\n\n")) << said;
    EXPECT_NE(said.find("\"Expansion Devices\""), std::string::npos) << said;
    ASSERT_FALSE(fakes.messages.shown.empty());
    EXPECT_EQ(fakes.messages.shown.back().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));

    // The adapter chosen in the tree shows it; the key stays chosen.
    frame()->TabBar()->ActivateTab(0);
    ASSERT_TRUE(ClickTreeItem(tree, "KDA-1.0 (Exp. to RS232) - 3"));
    EXPECT_NE(tree->FindItem(nullptr, "KDA-1.0 (Exp. to RS232) - 3 SELECTED"), nullptr);
    EXPECT_EQ(place(), "");
    ASSERT_EQ(doc->GetCurrentMacro()->GetSize(), 1);
    EXPECT_EQ(doc->GetCurrentMacro()->GetAt(0)->m_nTargetAddress, 7);
    EXPECT_EQ(doc->GetCurrentMacro()->GetAt(0)->m_nSubAddress, 0x53);
    // A second click gives the adapter up, and the tree says so.
    ASSERT_TRUE(ClickTreeItem(tree, "KDA-1.0 (Exp. to RS232) - 3 SELECTED"));
    EXPECT_NE(tree->FindItem(nullptr, "KDA-1.0 (Exp. to RS232) - 3"), nullptr);
}

// "New Commands" is grey where neither of its items may run.
TEST_F(LibraryPane, NewCommandsIsGreyWhereNeitherOfItsItemsRuns)
{
    const auto newCommands = [&] {
        std::unique_ptr<QMenu> menu(view->MakeContextMenu(false));
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == "New Commands") return a->isEnabled();
        ADD_FAILURE() << "no New Commands";
        return true;
    };
    fakes.dialogs.promptAnswers = {"sony"};
    ASSERT_TRUE(Choose(true, 32886));
    ASSERT_EQ(view->Tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(newCommands());
    view->BrandCombo()->setCurrentIndex(view->BrandCombo()->findText("PIONEER"));
    Click("DVD");
    EXPECT_FALSE(newCommands());
    Click("M1");
    EXPECT_TRUE(newCommands());
}
