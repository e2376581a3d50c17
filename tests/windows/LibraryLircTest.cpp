// LIRC remotes through the real library pane of a multi-zone project: one
// imported from its menu, a command of it placed on a key and downloaded to
// the simulated controller, the model exported and imported again.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/CJyCmd46.h"
#include "commands/LircRemote.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "library/ui/CImportInfoDlg.h"
#include "model/AppGlobals.h"
#include "model/CMacro.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneTransfer.h"
#include "platform/doc/CommandIds.h"
#include "platform/ui/CHelperDialog.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabBar.h"
#include "support/DeviceSimulator.h"
#include "support/SimulatedPort.h"
#include "transfer/ProjectBuilder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

const char kRemote[] =
    "begin remote\n  name  living-room-tv\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  header 9000 4500\n"
    "  one 563 1687\n  zero 563 562\n  ptrail 563\n  repeat 9000 2250\n  pre_data_bits 16\n  pre_data 0x20DF\n"
    "  gap 108000\n  begin codes\n    KEY_POWER 0x10EF\n    KEY_MUTE 0x906F\n  end codes\nend remote\n";

class LibraryLirc : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        TestApp();
        saved = g_bAutoProto;
        g_bAutoProto = true;
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        QApplication::setActiveWindow(frame());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        ASSERT_NE(view, nullptr);
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
        g_bAutoProto = saved;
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
    // The tree menu's item, when it is there and enabled.
    bool Choose(unsigned id)
    {
        std::unique_ptr<QMenu> menu(view->MakeContextMenu(false));
        QAction* a = Find(menu.get(), id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    void Click(const QString& text)
    {
        const auto found = view->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        view->Tree()->scrollToItem(found.front());
        QTest::mouseClick(view->Tree()->viewport(), Qt::LeftButton, {},
                          view->Tree()->visualItemRect(found.front()).center());
        view->Tree()->setFocus();
    }
    // Imports the file through the menu; the import information dialog is
    // answered with the brand, component and model, the summary with OK.
    void Import(const std::string& file, const char* model, std::string& proposedModel)
    {
        fakes.files.choices.push_back(file);
        fakes.messages.answers = {IDOK};
        WhenShown([&, model] {
            auto* dlg = qobject_cast<CImportInfoDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto field = [&](int id) { return dlg->findChild<QLineEdit*>(QString("id%1").arg(id)); };
            proposedModel = field(IDC_IMPORT_MODEL)->text().toStdString();
            field(IDC_IMPORT_BRAND)->setText("Acme");
            field(IDC_IMPORT_COMPONENT)->setText("TV");
            field(IDC_IMPORT_MODEL)->setText(model);
            dlg->Buttons()->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(Choose(ID_LIB_IMPORT_LIRC));
    }
    std::map<std::string, Bytes> Commands(const std::string& model)
    {
        std::map<std::string, Bytes> out;
        CBCMSet bcm(&g_libraryDb);
        bcm.m_filter.Eq("Model", model).Eq("RecordType", uint8_t(BCM_MODEL));
        bcm.Open();
        if (bcm.IsEOF()) return out;
        CCmdSet cmd(&g_libraryDb);
        cmd.m_filter.Eq("BCMID", bcm.m_BCMID);
        cmd.Open();
        for (; !cmd.IsEOF(); cmd.MoveNext()) out[cmd.m_CmdName] = cmd.m_Data;
        return out;
    }

    CQRV66Doc* doc = nullptr;
    CCmdLibView* view = nullptr;
    bool saved = true;
};

TEST_F(LibraryLirc, ARemoteGoesFromThePaneToTheUnitAndComesBackTheSame)
{
    const std::string file = dir.File("lircd.conf.tv");
    std::ofstream(file) << kRemote;
    std::string proposed;
    ASSERT_NO_FATAL_FAILURE(Import(file, "LIVING-ROOM-TV", proposed));
    EXPECT_EQ(proposed, "LIVING-ROOM-TV");
    EXPECT_EQ(fakes.messages.Last().rfind("2 commands from 1 remote; 0 refused:", 0), 0u) << fakes.messages.Last();
    EXPECT_EQ(view->BrandCombo()->currentText(), "ACME");
    const std::map<std::string, Bytes> imported = Commands("LIVING-ROOM-TV");
    ASSERT_EQ(imported.size(), 2u);

    // On a key of a Jy-Pad, then to the controller: the code is in its memory.
    FillProject(*doc, 1, 0);
    const int zone = doc->GetZones().front()->m_nZoneNumber;
    doc->SelectButtonData(zone, 0, 0, 2);
    ASSERT_NO_FATAL_FAILURE(Click("KEY_POWER"));
    QTest::keyClick(view->Tree(), Qt::Key_Return);
    CMacro* macro = doc->GetCurrentMacro();
    ASSERT_NE(macro, nullptr);
    ASSERT_EQ(macro->GetSize(), 2);   // the key's volume step, then the code
    auto* ir = dynamic_cast<CJyCmd46*>(macro->GetAt(1));
    ASSERT_NE(ir, nullptr);
    uint32_t c1, c2, d1, d2;
    bool repeating;
    ASSERT_TRUE(ir->RecognizeNecCode(c1, c2, d1, d2, repeating));
    EXPECT_EQ(std::vector<uint32_t>({c1, c2, d1, d2}), (std::vector<uint32_t>{0x04, 0xFB, 0x08, 0xF7}));
    const Bytes code = ir->m_code;

    DeviceSimulator sim;
    sim.SetIdentity(5, 0x0201, "QRV-66 V2.01");
    ASSERT_TRUE(OpenSimulatedPort(sim));
    fakes.messages.shown.clear();
    ASSERT_TRUE(router().Execute(ID_MZ_DOWNLOAD));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    const Bytes memory = sim.Memory(0x1000, 0x8000);
    EXPECT_NE(std::search(memory.begin(), memory.end(), code.begin(), code.end()), memory.end());

    // Out as a LIRC remote, and in again under another model: the same
    // commands, each press sending what it sent (held, a raw remote sends its
    // frame again in place of the repeat code).
    ASSERT_NO_FATAL_FAILURE(Click("LIVING-ROOM-TV"));
    const std::string exported = dir.File("living.lircd.conf");
    fakes.files.choices.push_back(exported);
    ASSERT_TRUE(Choose(ID_LIB_EXPORT_LIRC));
    ASSERT_TRUE(std::ifstream(exported).good());
    ASSERT_NO_FATAL_FAILURE(Import(exported, "AGAIN", proposed));
    EXPECT_EQ(proposed, "LIVING-ROOM-TV");
    const std::map<std::string, Bytes> again = Commands("AGAIN");
    ASSERT_EQ(again.size(), imported.size());
    for (const auto& [name, data] : imported) {
        ASSERT_EQ(again.count(name), 1u) << name;
        CJyCmd46 before, after;
        ASSERT_TRUE(before.Decode(data) && after.Decode(again.at(name))) << name;
        const IrTimes a = Lirc::PressOf(before), b = Lirc::PressOf(after);
        ASSERT_EQ(a.size(), b.size()) << name;
        for (size_t i = 0; i + 1 < a.size(); ++i) EXPECT_TRUE(Lirc::WithinTolerance(b[i], a[i], 30, 100)) << name;
        EXPECT_EQ(Lirc::RemoteFrequency(after.GetCarrierFrequency()), 38000) << name;
    }
}

TEST_F(LibraryLirc, ExportIsOfferedForAModelOnly)
{
    std::unique_ptr<QMenu> menu(view->MakeContextMenu(false));
    QAction* exportItem = Find(menu.get(), ID_LIB_EXPORT_LIRC);
    ASSERT_NE(exportItem, nullptr);
    EXPECT_EQ(exportItem->text(), "Export as LIRC Remote...");
    EXPECT_FALSE(exportItem->isEnabled());
    for (unsigned id : {ID_LIB_IMPORT_LIRC, ID_LIB_IMPORT_CODE_LIST}) {
        QAction* a = Find(menu.get(), id);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
    }
    EXPECT_EQ(Find(menu.get(), ID_LIB_IMPORT_LIRC)->text(), "Import LIRC Remote...");
    EXPECT_EQ(Find(menu.get(), ID_LIB_IMPORT_CODE_LIST)->text(), "Import IR Code List...");
}

} // namespace
