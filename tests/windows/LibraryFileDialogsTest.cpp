// The library pane's imports and exports through the file dialog the
// program installs, driven as its user does: a folder of LIRC remotes and
// several code lists or palette files at once, the folders the dialogs
// start in, the export dialog that stays for another name when the library
// itself was chosen, and the mode of an exported library file.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryBrowser.h"
#include "library/ui/CCmdLibView.h"
#include "library/ui/CImportInfoDlg.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "platform/services/FileDialogFolders.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CFileDialogEx.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/ShellDialogServices.h"
#include "support/Bytes.h"
#include "support/EnvScope.h"
#include "support/FileDialogDriver.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// One complete remote with two keys, so a model imported from it is expected to hold two commands.
std::string Remote(const char* name)
{
    return std::string("begin remote\n  name  ") + name +
           "\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  header 9000 4500\n  one 563 1687\n  zero 563 562\n"
           "  ptrail 563\n  pre_data_bits 16\n  pre_data 0x20DF\n  gap 108000\n  begin codes\n"
           "    KEY_POWER 0x10EF\n    KEY_MUTE 0x906F\n  end codes\nend remote\n";
}

// Builds a palette file of one record. Each name fills 20 bytes, "SONY" being followed by 16
// spaces, and must not be longer than that: the count of spaces is unsigned and would wrap.
Bytes PaletteFile(const char* command)
{
    auto pad = [](const std::string& s) { return Str(s + std::string(20 - s.size(), ' ')); };
    Bytes record = Cat({Bytes{1, 0}, pad("SONY"), pad("TV"), pad(command), Hex("00 00"),
                        Hex("20 08 04 00 02 00 04 00 08 00")});
    // The parts above come to 2 + 60 + 2 + 10 = 74 bytes; zeros fill the record up to 165.
    record.resize(165, 0);
    return record;
}

// Shows the program over a small library of one model, then replaces the fake dialogs with the
// real ones. Choose() drives the tree, the menu and the file dialog, a timer answers the import
// dialogs, and AcmeModels() reads the result back from the database. Message boxes still go to the
// fakes, which take their replies from a queue.
class LibraryFileDialogs : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        TestApp();
        g_bAutoProto = false;
        // The library is opened and filled before the program is shown, so that its pane finds the
        // model M1, the node several tests click.
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        CBCMSet bcm(&g_libraryDb);
        bcm.OpenSet();
        const int id = bcm.AddModel("PIONEER", "DVD", "M1");
        CCmdSet cmd(&g_libraryDb);
        cmd.OpenSet();
        cmd.AddNew();
        // Ties the command to the model just added; AcmeModels() follows the same link when it
        // counts.
        cmd.m_BCMID = id;
        cmd.m_CmdName = "PLAY";
        cmd.m_CmdType = 'F';
        cmd.m_CmdFlags = 1;
        cmd.m_Data = Hex("46 00 00 00 10 01 02 03");
        cmd.Update();
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        QApplication::setActiveWindow(frame());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        // From here on the dialogs the program installs, in place of the fakes'.
        installed = std::make_unique<ShellDialogServices>();
        view = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        ASSERT_NE(view, nullptr);
        CTabBar* tabs = frame()->TabBar();
        // The tab is found by its title, not by a fixed position. The pane has to be in front
        // before its tree can be clicked.
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
        // Lies under the temporary home that HOME points to, so the real user's folders are not
        // touched. It must exist for a dialog to start in it.
        fs::create_directories(documents);
        for (const char* folder : {"remotes", "lists", "palettes", "out"}) fs::create_directory(files.File(folder));
    }
    void TearDown() override
    {
        // Taken down from the outside in: the timer first, so it can't act on a closing window,
        // then the installed dialogs, then the program, and only then the library its pane was
        // showing.
        answering.stop();
        installed.reset();
        ShownProgram::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }

    // Searches submenus depth first and returns null if no entry carries the id. The action found
    // belongs to its menu and is valid only as long as the menu is.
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
    // A click on the tree's node (the first one for ""), then the enabled item of the pane's menu,
    // while `user` acts on the file dialog it opens.
    void Choose(const QString& node, unsigned id, std::function<void(CFileDialogEx*)> user)
    {
        auto found = view->Tree()->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
        // The empty name matches no ordinary node, so it is made to mean the top one. An empty
        // tree leaves the list empty and fails the assertion below.
        if (node.isEmpty() && view->Tree()->topLevelItemCount() > 0) found = {view->Tree()->topLevelItem(0)};
        ASSERT_FALSE(found.isEmpty()) << node.toStdString();
        // The click goes to a point in the viewport, so the node must be scrolled into it before
        // its rectangle is taken.
        view->Tree()->scrollToItem(found.front());
        QTest::mouseClick(view->Tree()->viewport(), Qt::LeftButton, {},
                          view->Tree()->visualItemRect(found.front()).center());
        // Built after the click, so that it is the menu for the chosen node. The pointer keeps the
        // menu alive until the action has been triggered.
        std::unique_ptr<QMenu> menu(view->MakeContextMenu(false));
        QAction* a = Find(menu.get(), id);
        ASSERT_TRUE(a && a->isEnabled()) << id;
        bool shown = false;
        // Arranged before the trigger, which does not return while the dialog runs; the function
        // given here is called from inside that wait.
        WhenFileDialogShows([&](CFileDialogEx* dlg) {
            shown = true;
            user(dlg);
            // Never left waiting: what the user did not close is cancelled.
            if (RunningFileDialog() == dlg) PressCancel(dlg);
        });
        a->trigger();
        // Fails if the command ended without a file dialog, in which case the `user` steps and the
        // checks in them never ran.
        EXPECT_TRUE(shown) << "no file dialog";
    }
    // Every import information dialog that opens is answered with brand
    // Acme, component TV and the next of `models` (the last one again).
    void AnswerImportInfo(std::vector<std::string> models)
    {
        // Drops the handler of an earlier call, which would otherwise answer the same dialogs with
        // its old models.
        answering.disconnect();
        answering.setInterval(5);
        // `models` is captured by value because the timer goes on firing after this method has
        // returned.
        QObject::connect(&answering, &QTimer::timeout, [this, models] {
            auto* dlg = qobject_cast<CImportInfoDlg*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible()) return;
            auto field = [&](int id) { return dlg->findChild<QLineEdit*>(QString("id%1").arg(id)); };
            field(IDC_IMPORT_BRAND)->setText("Acme");
            field(IDC_IMPORT_COMPONENT)->setText("TV");
            // With {"DEN", "HALL"} the first dialog gets DEN, the second HALL, and later ones HALL
            // again. The list must not be empty, since its size less one would wrap.
            field(IDC_IMPORT_MODEL)->setText(QString::fromStdString(models[std::min(answered++, models.size() - 1)]));
            dlg->Buttons()->button(QDialogButtonBox::Ok)->click();
        });
        answered = 0;
        answering.start();
    }
    // The models of brand Acme with the number of commands of each.
    static std::map<std::string, int> AcmeModels()
    {
        // Looks up "ACME" although the dialogs are given "Acme": the library is expected to hold
        // the name in capitals.
        std::map<std::string, int> out;
        CBCMSet bcm(&g_libraryDb);
        bcm.m_filter.Eq("Brand", "ACME").Eq("RecordType", uint8_t(BCM_MODEL));
        bcm.Open();
        for (; !bcm.IsEOF(); bcm.MoveNext()) {
            CCmdSet cmd(&g_libraryDb);
            cmd.m_filter.Eq("BCMID", bcm.m_BCMID);
            cmd.Open();
            // Naming the entry creates it at zero, so a model without commands still appears in
            // the result. Two records of the same model name would be added together.
            int& n = out[bcm.m_Model];
            for (; !cmd.IsEOF(); cmd.MoveNext()) ++n;
        }
        return out;
    }
    static mode_t Mode(const std::string& path)
    {
        struct stat st {};
        // The mask keeps the permission bits and drops the file type. A file that can't be read
        // gives 0, which matches none of the expected modes.
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    std::unique_ptr<ShellDialogServices> installed;
    TempDir files;   // the user's own folders of IR files
    // Declared ahead of the next two members, whose initial values are taken from it; members are
    // initialised in the order they are declared.
    TempDir home;   // the user's home, of the test's own making
    EnvScope homeScope{"HOME", home.Path()};
    const std::string documents = home.Path() + "/Documents";
    QTimer answering;
    size_t answered = 0;
    CQRV66Doc* doc = nullptr;
    CCmdLibView* view = nullptr;
};

TEST_F(LibraryFileDialogs, AFolderOfLircRemotesAndSeveralCodeListsImportAtOnce)
{
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before a dialog reads them.
    std::ofstream(files.File("remotes/tv1.lircd.conf")) << Remote("tv1");
    std::ofstream(files.File("remotes/tv2.lircd.conf")) << Remote("tv2");
    std::ofstream(files.File("lists/amp.csv")) << "POWER,NEC1,4,,8\nMUTE,NEC1,4,,9\nVOL+,NEC1,4,,10\n";
    std::ofstream(files.File("lists/tuner.csv")) << "POWER,NEC1,5,,8\n";
    std::ofstream(files.File("lists/dvd.csv")) << "POWER,NEC1,6,,8\n";

    // The LIRC folder: clicked and opened whole.
    AnswerImportInfo({"*"});
    fakes.messages.answers = {IDOK};
    Choose("M1", ID_LIB_IMPORT_LIRC, [&](CFileDialogEx* dlg) {
        // The parent folder is opened so that "remotes" is an entry in the list and can be chosen
        // itself.
        dlg->setDirectory(QString::fromStdString(files.Path()));   // where the user went
        ASSERT_TRUE(ClickEntry(dlg, "remotes"));
        PressAccept(dlg);
    });
    // A single answer of "*" leads to one model for each remote, named after it in capitals.
    EXPECT_EQ(AcmeModels(), (std::map<std::string, int>{{"TV1", 2}, {"TV2", 2}}))
        << ::testing::PrintToString(fakes.messages.Texts());

    // Two of three code lists, one clicked, the other added with Ctrl.
    fakes.messages.answers = {IDOK};
    // The node "TV" exists only since the first import; the library began with the component DVD.
    // The timer is still running with its old answer.
    Choose("TV", ID_LIB_IMPORT_CODE_LIST, [&](CFileDialogEx* dlg) {
        dlg->setDirectory(QString::fromStdString(files.File("lists")));
        ASSERT_TRUE(ClickEntry(dlg, "amp.csv"));
        ASSERT_TRUE(ClickEntry(dlg, "tuner.csv", Qt::ControlModifier));
        PressAccept(dlg);
    });
    // The counts follow the files' lines, three for amp.csv and one for tuner.csv. The models of
    // the first import remain, and there is no DVD, whose list was not selected.
    EXPECT_EQ(AcmeModels(), (std::map<std::string, int>{{"TV1", 2}, {"TV2", 2}, {"AMP", 3}, {"TUNER", 1}}))
        << ::testing::PrintToString(fakes.messages.Texts());
}

TEST_F(LibraryFileDialogs, PaletteFilesTypedTogetherImportEach)
{
    for (const char* name : {"den", "hall"}) {
        const Bytes file = PaletteFile(name);
        std::ofstream(files.File(std::string("palettes/") + name + ".pal"), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // The names are given in the order the files are typed below, so each model must end up with
    // the file of its own name.
    AnswerImportInfo({"DEN", "HALL"});
    fakes.messages.answers = {IDYES};
    Choose("M1", ID_LIB_IMPORT_PALETTE, [&](CFileDialogEx* dlg) {
        EXPECT_EQ(dlg->nameFilters(), QStringList{"Xantech Palette Files (*.pal)"});
        dlg->setDirectory(QString::fromStdString(files.File("palettes")));
        TypeName(dlg, "\"den.pal\" \"hall\"");   // the second without its extension
        PressAccept(dlg);
    });
    // One command each, as each file holds a single record.
    EXPECT_EQ(AcmeModels(), (std::map<std::string, int>{{"DEN", 1}, {"HALL", 1}}))
        << ::testing::PrintToString(fakes.messages.Texts());
}

// Each dialog opens first in the user's documents, never in the program's
// own Library folder, and then where it was last used.
TEST_F(LibraryFileDialogs, DialogsStartInTheDocumentsThenWhereTheyWereLastUsed)
{
    std::ofstream(files.File("lists/amp.csv")) << "POWER,NEC1,4,,8\n";
    const Bytes pal = PaletteFile("POWER");
    std::ofstream(files.File("palettes/den.pal"), std::ios::binary)
        .write(reinterpret_cast<const char*>(pal.data()), static_cast<std::streamsize>(pal.size()));
    AnswerImportInfo({"AMP", "DEN"});
    struct Step {
        const char* what;
        QString node;
        unsigned id;
        std::string folder, file;   // where the user chooses
        std::vector<int> answers;
    };
    // The order matters: the exports click the node "AMP", which the first step creates.
    const Step steps[] = {
        {"code list", "", ID_LIB_IMPORT_CODE_LIST, files.File("lists"), "amp.csv", {IDOK}},
        {"palette", "", ID_LIB_IMPORT_PALETTE, files.File("palettes"), "den.pal", {IDYES}},
        {"LIRC export", "AMP", ID_LIB_EXPORT_LIRC, files.File("out"), "amp.lircd.conf", {IDOK}},
        {"library export", "AMP", ID_LIB_EXPORT_MODEL, files.File("out"), "amp.lib", {IDOK}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The first round chooses a file and so sets the folder; the second only reads where the
        // dialog opens and cancels.
        for (int round = 0; round < 2; ++round) {
            std::string shown;
            // Replaces the whole queue, so an answer left over from an earlier round can't reply
            // to a later message.
            fakes.messages.answers.assign(s.answers.begin(), s.answers.end());
            Choose(s.node, s.id, [&](CFileDialogEx* dlg) {
                // Read before setDirectory() moves the dialog elsewhere.
                shown = ShownFolder(dlg);
                if (round == 1) return PressCancel(dlg);
                dlg->setDirectory(QString::fromStdString(s.folder));
                TypeName(dlg, QString::fromStdString(s.file));
                PressAccept(dlg);
            });
            // Each kind of dialog keeps a folder of its own. The library export is expected to
            // start in the documents even though the LIRC export has just used "out".
            EXPECT_EQ(shown, round == 0 ? documents : s.folder) << round;
        }
    }
    EXPECT_TRUE(fs::exists(files.File("out/amp.lircd.conf")));
    EXPECT_TRUE(fs::exists(files.File("out/amp.lib")));
}

TEST_F(LibraryFileDialogs, TheExportDialogStaysForAnotherFileAfterTheLibraryIsRefused)
{
    // The mask belongs to the whole process, so the old one is kept and put back at the end. With
    // 027 a new file asked for with 0666 gets 0640.
    const mode_t before = ::umask(027);
    const std::string library = g_libraryDb.GetName();
    bool stayed = false;
    fakes.messages.answers = {IDOK, IDOK};
    Choose("M1", ID_LIB_EXPORT_MODEL, [&](CFileDialogEx* dlg) {
        TypeName(dlg, QString::fromStdString(library));
        PressAccept(dlg);
        // Tells whether the same dialog is still running after the library's own file was
        // accepted, rather than a new one opened in its place.
        stayed = RunningFileDialog() == dlg;
        TypeName(dlg, QString::fromStdString(files.File("out/m1.lib")));
        PressAccept(dlg);
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    // The refusal is the second and last message, so the export that then succeeds adds none of
    // its own.
    EXPECT_NE(fakes.messages.Last().find("Please choose another file."), std::string::npos);
    // A new file has the user's usual mode; one replaced keeps its own.
    EXPECT_EQ(Mode(files.File("out/m1.lib")), 0640u);
    ::chmod(files.File("out/m1.lib").c_str(), 0604);
    fakes.messages.answers = {IDOK};
    Choose("M1", ID_LIB_EXPORT_MODEL, [&](CFileDialogEx* dlg) {
        TypeName(dlg, QString::fromStdString(files.File("out/m1.lib")));
        PressAccept(dlg);
    });
    ::umask(before);
    // The mask would have given 0640, so 0604 can only come from the file that was replaced.
    EXPECT_EQ(Mode(files.File("out/m1.lib")), 0604u);
    // The count continues from the two above: replacing an existing file brings up one message
    // more.
    EXPECT_EQ(fakes.messages.shown.size(), 3u) << fakes.messages.Last();
}

} // namespace
