// What the main window says of its commands while the user looks: the
// tooltips and prompts of the toolbar, and the status panes during a key
// test run, in every family that tests keys.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "commands/CJyCmd42.h"
#include "keypadctl/CJyPDoc.h"
#include "model/CJyPad.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "platform/doc/ListSink.h"
#include "platform/ui/QtServices.h"
#include "model/CUpdateHint.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "support/DeviceSimulator.h"
#include "support/ShellFixture.h"
#include "support/SimulatedPort.h"

#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class CommandTexts : public ShownProgram {
protected:
    void RegisterFamily() override
    {
        RegisterMultiZoneTemplates();
        RegisterKeypadControllerTemplate();
        InstallAdapterWindows();
    }
};

QAction* ToolBarAction(QToolBar* bar, unsigned id)
{
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && a->data().toUInt() == id) return a;
    return nullptr;
}

TEST_F(CommandTexts, ATooltipIsThePromptsSecondLineOrTheItemsText)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_QRV66, "House.jtp"), nullptr);
    QToolBar* bar = frame()->MainToolBar();
    struct Case {
        unsigned id;
        const char* tip;
        const char* prompt;
    } cases[] = {
        {32834, "Download Project", "Download Project to unit"},
        {ID_FILE_SAVE, "Save", nullptr},
    };
    for (const Case& c : cases) {
        QAction* a = ToolBarAction(bar, c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(bar->widgetForAction(a)->toolTip().toStdString(), c.tip) << c.id;
        if (c.prompt) {
            EXPECT_EQ(a->statusTip().toStdString(), c.prompt);
        }
        EXPECT_FALSE(a->statusTip().contains('\n')) << c.id;
    }
}

// The run's own wait and the program's real input guard and clock: the
// family's pane shows the run's text while it runs, the other pane does not,
// and after the run the pane is empty and the message pane says "Ready".
// The keypad controller shows it in the message pane, the others in the
// pane of status text 1.
TEST_F(CommandTexts, ATestRunShowsHowToEndItInItsPane)
{
    struct Family {
        unsigned fileNew;
        const char* file;
        uint16_t product, firmware;
        bool inMessagePane;
    } families[] = {{ID_FILE_NEW_QRV66, "House.jtp", 5, 0x0201, false},
                    {ID_FILE_NEW_JYC10, "Villa.jtp", 2, 0x0105, true},
                    {ID_FILE_NEW_KDA10, "Office.jtp", 10, 0x0102, false}};
    for (const Family& f : families) {
        CJyDocument* doc = FileNew(f.fileNew, f.file);
        ASSERT_NE(doc, nullptr) << f.file;
        // A key of a keypad in its edit mode, with Button Properties open.
        if (auto* qrv = dynamic_cast<CQRV66Doc*>(doc)) {
            CJyPZone* z = qrv->FindZone(0);
            z->SetDLVP(std::make_unique<CDLVP>());
            z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
            z->AddKeypad(3, keypadModelDLVP11);
            z->SelectKeypad(3, keypadTypeDLVP);
            qrv->SetCurrentZone(0);
            z->SetCurrentSource(0);
            qrv->SetEditMode(keypadTypeDLVP);
            qrv->SelectButtonData(0, 0, 0, 10);
        } else if (auto* jyc = dynamic_cast<CJyPDoc*>(doc)) {
            CJyPZone* z = jyc->FindZone(0);
            auto pad = std::make_unique<CJyPad>();
            pad->SetPlates(0, -1, -1, false);
            z->SetJyPad(std::move(pad));
            z->AddKeypad(0xA, keypadModelJyPad);
            z->SetSourceKey(0, 0);
            jyc->RemoveOrphanButtons();
            jyc->UpdateViews(HINT_ALL);
            frame()->TabBar()->ActivateTab(0);
            ASSERT_TRUE(ClickTreeItem(ViewOf<CProjectView>(*jyc), "Jy-Pad - A"));
            jyc->SelectButtonData(0, 0, 0, 12);
        } else if (auto* kda = dynamic_cast<CIRRS232Doc*>(doc)) {
            kda->SelectButton(0x35, 4);
        }
        QCoreApplication::processEvents();
        ASSERT_NE(FindCommandList(*doc), nullptr) << f.file;
        ASSERT_NE(doc->GetCurrentMacro(), nullptr) << f.file;
        std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(8);
        ASSERT_TRUE(doc->AddCommand(delay)) << f.file;
        QCoreApplication::processEvents();

        DeviceSimulator sim;
        sim.SetIdentity(f.product, f.firmware, "unit");
        ASSERT_TRUE(OpenSimulatedPort(sim));
        QtInputGuard guard;
        Services::Install(&guard);
        Services::Install(static_cast<Clock*>(nullptr));
        frame()->IdlePass();
        ASSERT_EQ(frame()->statusBar()->currentMessage().toStdString(), "Ready") << f.file;
        QString duringPane, duringMessage;
        QTimer::singleShot(400, frame(), [&] {
            duringPane = frame()->PaneText(ID_INDICATOR_STATUS1);
            duringMessage = frame()->statusBar()->currentMessage();
        });
        EXPECT_EQ(doc->TestCurrentMacro(), 1) << f.file << " " << fakes.messages.Last();
        const std::string runText = "Press 'Esc' to end Testing";
        EXPECT_EQ(duringPane.toStdString(), f.inMessagePane ? "" : runText) << f.file;
        EXPECT_EQ(duringMessage.toStdString(), f.inMessagePane ? runText : "Ready") << f.file;
        frame()->IdlePass();
        EXPECT_EQ(frame()->PaneText(ID_INDICATOR_STATUS1).toStdString(), "") << f.file;
        EXPECT_EQ(frame()->statusBar()->currentMessage().toStdString(), "Ready") << f.file;
        Services::Install(&fakes.input);
        Services::Install(&fakes.clock);
        g_comm.Close();
    }
}

} // namespace
