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

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Drives the import and export items of the library pane's tree menu and checks both ends: the
// rows in the library database, and the texts and files the user gets. Import queues the file
// choice and dialog answers, then triggers the menu item; Commands reads a model's stored bytes
// back. Queuing comes first because the dialogs take their answers while the item is still
// running. SetUp gives the tests an empty library and a new project, so what they find is what
// they imported. In kRemote the pre_data goes ahead of each code, so KEY_POWER is 0x20DF10EF in
// full.
const char kRemote[] =
    "begin remote\n  name  living-room-tv\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  header 9000 4500\n"
    "  one 563 1687\n  zero 563 562\n  ptrail 563\n  repeat 9000 2250\n  pre_data_bits 16\n  pre_data 0x20DF\n"
    "  gap 108000\n  begin codes\n    KEY_POWER 0x10EF\n    KEY_MUTE 0x906F\n  end codes\nend remote\n";

// Holds the open project and its library pane for the tests. Both pointers are borrowed: the
// fixture sets them in SetUp and deletes neither.
class LibraryLirc : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    // The library is opened before the program is shown, so the pane finds it when the project is
    // made. Base SetUp is wrapped because a fatal failure inside it ends only that function, not
    // this one.
    void SetUp() override
    {
        TestApp();
        // Kept before the first step that can fail: gtest runs TearDown even after a fatal failure
        // in SetUp, and TearDown writes this value back.
        saved = g_bAutoProto;
        g_bAutoProto = true;
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        // Qt gives keyboard focus only within the active window, and Click sets the focus on the
        // tree.
        QApplication::setActiveWindow(frame());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        ASSERT_NE(view, nullptr);
        // Click works with positions in the tree as it is shown, so the Library tab has to be in
        // front.
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
    }
    // Undoes SetUp in reverse: the program goes first, then the library it was showing is closed,
    // and the global flag gets its old value back for the next test.
    void TearDown() override
    {
        ShownProgram::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
        g_bAutoProto = saved;
    }

    // Searches depth first and returns the first match, or null. An entry that opens a submenu is
    // searched but not matched itself, and separators are passed over because unset data would
    // read as id 0. A disabled item is returned too, so callers check that themselves.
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
        // The pointer keeps the menu, and the action found in it, alive until the trigger has
        // returned.
        std::unique_ptr<QMenu> menu(view->MakeContextMenu(false));
        QAction* a = Find(menu.get(), id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    // Takes the first node with exactly this text at any depth. A failed assertion ends only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Click(const QString& text)
    {
        const auto found = view->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // Scrolling comes before the rectangle is read, since the rectangle is relative to the
        // viewport and an item outside it could not be hit.
        view->Tree()->scrollToItem(found.front());
        QTest::mouseClick(view->Tree()->viewport(), Qt::LeftButton, {},
                          view->Tree()->visualItemRect(found.front()).center());
        view->Tree()->setFocus();
    }
    // Imports the file through the menu; the import information dialog is
    // answered with the brand, component and model, the summary with OK.
    void Import(const std::string& file, const char* model, std::string& proposedModel,
                unsigned id = ID_LIB_IMPORT_LIRC, std::string* proposedBrand = nullptr)
    {
        fakes.files.choices.push_back(file);
        // Assigned rather than appended, so an answer left over from an earlier import cannot be
        // used for this one.
        fakes.messages.answers = {IDOK};
        // Has to be set up before Choose, which does not return until the dialog has been
        // answered. That is also why capturing the parameters by reference works.
        WhenShown([&, model, proposedBrand] {
            auto* dlg = qobject_cast<CImportInfoDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto field = [&](int id) { return dlg->findChild<QLineEdit*>(QString("id%1").arg(id)); };
            // The proposals are read before the fields are overwritten; afterwards they would hold
            // only the test's own values.
            proposedModel = field(IDC_IMPORT_MODEL)->text().toStdString();
            if (proposedBrand) *proposedBrand = field(IDC_IMPORT_BRAND)->text().toStdString();
            // Typed in mixed case; the pane then shows the brand as ACME.
            field(IDC_IMPORT_BRAND)->setText("Acme");
            field(IDC_IMPORT_COMPONENT)->setText("TV");
            field(IDC_IMPORT_MODEL)->setText(model);
            dlg->Buttons()->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(Choose(id));
    }
    // Finds the model's row first, then collects the command rows that carry its BCMID. A model
    // that does not exist gives an empty map, as does one without commands. The map is keyed by
    // name, so its size counts distinct names.
    std::map<std::string, Bytes> Commands(const std::string& model)
    {
        std::map<std::string, Bytes> out;
        CBCMSet bcm(&g_libraryDb);
        // Brands and components are rows of the same table, so the record type is part of the
        // filter.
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
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before the import reads it.
    std::ofstream(file) << kRemote;
    std::string proposed;
    ASSERT_NO_FATAL_FAILURE(Import(file, "LIVING-ROOM-TV", proposed));
    EXPECT_EQ(proposed, "LIVING-ROOM-TV");
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(fakes.messages.Last().rfind("2 commands from 1 remote; none refused.", 0), 0u) << fakes.messages.Last();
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
    // The bytes come out with their bits reversed, because NEC sends the lowest bit first while
    // the LIRC file writes the first bit sent as the highest: 0x20 DF 10 EF becomes 0x04 FB 08 F7.
    ASSERT_TRUE(ir->RecognizeNecCode(c1, c2, d1, d2, repeating));
    EXPECT_EQ(std::vector<uint32_t>({c1, c2, d1, d2}), (std::vector<uint32_t>{0x04, 0xFB, 0x08, 0xF7}));
    const Bytes code = ir->m_code;

    DeviceSimulator sim;
    sim.SetIdentity(5, 0x0201, "QRV-66 V2.01");
    ASSERT_TRUE(OpenSimulatedPort(sim));
    // The import's summary is still in the list; once it is cleared, an empty list means the
    // download itself reported nothing.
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
    // A second model name keeps the first import's rows in place, so both can be compared.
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
        // The last entry is left out of the comparison. Adding to i instead of subtracting from
        // the size keeps the unsigned bound from wrapping when the list is empty.
        for (size_t i = 0; i + 1 < a.size(); ++i) EXPECT_TRUE(Lirc::WithinTolerance(b[i], a[i], 30, 100)) << name;
        EXPECT_EQ(Lirc::RemoteFrequency(after.GetCarrierFrequency()), 38000) << name;
    }
}

// A remote of no standard protocol: its codes keep the remote's own gap.
std::string Remote(const std::string& name, size_t buttons, int gap, const char* extra = "")
{
    std::string t = "begin remote\n  name " + name + "\n" + extra +
                    "  bits 16\n  flags SPACE_ENC\n  header 3000 3000\n  one 500 1500\n  zero 500 500\n"
                    "  ptrail 500\n  gap " + std::to_string(gap) +
                    "\n  begin codes\n";
    // The decimal digits are read as hex, so button 0 has code 0x10 and button 3 has 0x13. The
    // remote's name in each button name keeps the names apart when remotes share a model.
    for (size_t i = 0; i < buttons; ++i) t += "    " + name + "_" + std::to_string(i) + " 0x" + std::to_string(10 + i) + "\n";
    return t + "  end codes\nend remote\n";
}

// What the import and the export say counts what they mean: every remote of
// a large file, one line passed over as one, none refused as none, the one
// command the exported remote sends with its gap by name.
TEST_F(LibraryLirc, TheTextsOfImportAndExportCountAndNameWhatTheyMean)
{
    const std::string many = dir.File("lircd.conf.many");
    {
        std::ofstream out(many);
        out << Remote("first", 4, 40000, "  unheard_of 1\n");
        // With the first remote this makes 1 + 1,032 = 1,033 remotes, and at 4 buttons each 4,132
        // commands.
        for (int r = 1; r < 1033; ++r) out << Remote("r" + std::to_string(r), 4, 40000);
    }
    std::string proposed;
    // Under "*" the remotes become models under their own names, in capitals.
    ASSERT_NO_FATAL_FAILURE(Import(many, "*", proposed));
    EXPECT_EQ(proposed, "*");
    const std::string summary = fakes.messages.Last();
    EXPECT_EQ(summary.rfind("4,132 commands from 1,033 remotes; none refused.\n\n1 line was passed over:\n    "
                            "lircd.conf.many, line 3: unknown parameter \"unheard_of\" is passed over",
                            0),
              0u)
        << summary.substr(0, 400);
    EXPECT_EQ(summary.find("left out"), std::string::npos);
    // R1032 is the last remote written, so its commands show that the import reached the end of
    // the file.
    EXPECT_EQ(Commands("R1032").size(), 4u);

    // Two remotes of other gaps in one model: the exported remote keeps the
    // gap of the two commands, and the note names the third.
    const std::string a = dir.File("a.lircd.conf"), b = dir.File("b.lircd.conf");
    std::ofstream(a) << Remote("A", 2, 40000);
    std::ofstream(b) << Remote("B", 1, 60000);
    ASSERT_NO_FATAL_FAILURE(Import(a, "MIXED", proposed));
    ASSERT_NO_FATAL_FAILURE(Import(b, "MIXED", proposed));
    // The second import adds to the model instead of replacing it: A_0, A_1 and B_0.
    ASSERT_EQ(Commands("MIXED").size(), 3u);
    ASSERT_NO_FATAL_FAILURE(Click("MIXED"));
    fakes.files.choices.push_back(dir.File("mixed.lircd.conf"));
    ASSERT_TRUE(Choose(ID_LIB_EXPORT_LIRC));
    EXPECT_EQ(fakes.messages.Last(), "The remote was written.\n\nThe command B_0 ends with another gap than the "
                                     "remote's: LIRC sends it with the remote's gap.");
}

// The brand proposed is the one the file names, never the one the pane
// shows: a LIRC remote's "# brand:", a code list's maker folder.
TEST_F(LibraryLirc, TheBrandProposedIsTheFilesOwnMaker)
{
    std::string proposed, brand;
    const std::string tv = dir.File("lircd.conf.tv");
    std::ofstream(tv) << kRemote;
    ASSERT_NO_FATAL_FAILURE(Import(tv, "SET", proposed, ID_LIB_IMPORT_LIRC, &brand));
    // With ACME in the pane, a proposal taken from the pane would come out as ACME in the next
    // import.
    ASSERT_EQ(view->BrandCombo()->currentText(), "ACME");
    EXPECT_EQ(brand, "");

    const std::string leadtek = dir.File("lircd.conf.leadtek");
    std::ofstream(leadtek) << "#\n# brand:             Leadtek\n# model no. of remote control: Y0400052\n#\n"
                           << kRemote;
    ASSERT_NO_FATAL_FAILURE(Import(leadtek, "SET 2", proposed, ID_LIB_IMPORT_LIRC, &brand));
    EXPECT_EQ(brand, "LEADTEK");

    struct Case {
        std::string file;
        const char* brand;
    };
    // A stream does not create folders, so they are made first. The first list lies in a type
    // folder under its maker, the second directly in codes with no maker above it, hence the empty
    // brand.
    std::filesystem::create_directories(dir.File("codes/Sony/TV"));
    for (const Case& c : {Case{dir.File("codes/Sony/TV/1,-1.csv"), "SONY"}, Case{dir.File("codes/amp.csv"), ""}}) {
        SCOPED_TRACE(c.file);
        std::ofstream(c.file) << "functionname,protocol,device,subdevice,function\nPOWER,Sony12,1,-1,21\n";
        ASSERT_EQ(view->BrandCombo()->currentText(), "ACME");
        ASSERT_NO_FATAL_FAILURE(Import(c.file, "LIST", proposed, ID_LIB_IMPORT_CODE_LIST, &brand));
        EXPECT_EQ(brand, c.brand);
    }
}

// The library is empty, so nothing is chosen in the tree. That the item works for a chosen model
// is shown by the export tests, where Choose fails on a disabled item.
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
