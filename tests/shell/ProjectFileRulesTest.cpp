// Also tests ProjectTypes, CJyToolsApp's open.
// Which template a project file opens with, and the file-name rule of the
// IR database in use.
#include "ShellTestSupport.h"

#include "app/ProjectTypes.h"
#include "shell/ProjectFileRules.h"
#include "shell/ShellGlobals.h"
#include "support/FakeServices.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are on disk before a test opens the path.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A type string as the archive writes it (one length byte, no terminator), then a version byte.
std::string Typed(const std::string& type) { return std::string(1, char(type.size())) + type + "\x01"; }

// The member order matters: the fakes and the profile exist before the application is built, and
// the log and the application before the templates are registered. The templates keep a pointer to
// the log and belong to the application, so the vector holds plain pointers that are good only as
// long as app lives.
struct OpenFixture : ::testing::Test {
    FakeServices fakes;
    TempProfile profile;
    TempDir dir;
    std::vector<std::string> log;
    CJyToolsApp app;
    std::vector<FakeTemplate*> templates = RegisterFakeTemplates(app, &log);
};
} // namespace

TEST_F(OpenFixture, TypeStringPicksTheTemplateOfThatName)
{
    struct Case { std::string type; std::string opensAs; } cases[] = {
        {"Pelvanta Project", "Pelvanta Project"}, {"Jy Pad Project", "Jy Pad Project"},
        {"QRV-66 Project", "QRV-66 Project"},     {"QRV-88 Project", "QRV-88 Project"},
        {"ZI-DE232 Project", "ZI-DE232 Project"}, {"QRV-64 Project", "QRV-64 Project"},
        {"QRV Project", "QRV-66 Project"},   // early multi-zone files
    };
    for (const auto& c : cases) {
        log.clear();
        std::string path = dir.File("p.jtp");
        WriteBytes(path, Typed(c.type) + "rest of the project");
        ProjectDocument* doc = app.OpenDocumentFile(path);
        ASSERT_NE(doc, nullptr) << c.type;
        // A single entry shows that only the matching template was asked to open the file. For the
        // type "QRV Project" that entry names "QRV-66 Project".
        ASSERT_EQ(log.size(), 1u) << c.type;
        EXPECT_EQ(log[0], "open " + c.opensAs + " " + path);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        // A project that was just opened stands first in the recent files.
        EXPECT_EQ(app.RecentFiles()[0], path);
        templates[0]->CloseAllDocuments();
    }
}

TEST_F(OpenFixture, FileOfNoKnownTypeIsUnexpectedFormat)
{
    // A length byte of 0xFF announces a 16-bit length, and 0xFFFF there a 32-bit one, low byte
    // first: the third row claims 65536 characters, the fourth 4096. Their byte counts are given
    // explicitly because the literals contain zero bytes. The fifth row promises 14 characters and
    // holds 5; the last has one byte of its 16-bit length. Files cut short give two messages, the
    // others one.
    struct Case { const char* what; std::string bytes; int messages; } cases[] = {
        {"unknown type", Typed("Word Document"), 1},
        {"type differs in case", Typed("qrv-66 project"), 1},
        {"length beyond the bound", std::string("\xFF\xFF\xFF\x00\x00\x01\x00", 7) + "QRV-66 Project", 1},
        {"16-bit length of a huge type", std::string("\xFF\x00\x10", 3) + "QRV-66 Project", 1},
        {"cut inside the type", "\x0EQRV-6", 2},
        {"cut inside the length", "\xFF\x10", 2},
    };
    for (const auto& c : cases) {
        fakes.messages.shown.clear();
        log.clear();
        std::string path = dir.File("x.jtp");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(app.OpenDocumentFile(path), nullptr) << c.what;
        EXPECT_TRUE(log.empty()) << c.what;
        ASSERT_EQ(int(fakes.messages.shown.size()), c.messages) << c.what;
        // With two messages, the format message has to be the later one.
        EXPECT_EQ(fakes.messages.Last(), "Unexpected file format.") << c.what;
    }
}

// A missing or empty project (a recent-file entry of a deleted project, a
// save killed before its first byte) says why in one box: it has no format
// to be unexpected.
TEST_F(OpenFixture, AMissingOrEmptyFileSaysWhyInOneBox)
{
    const std::string empty = dir.File("Empty_401.jtp"), missing = dir.File("Gone_401.jtp");
    WriteBytes(empty, "");
    // The last row lacks the folder as well as the file and still gets the same wording as a
    // missing file.
    const std::pair<std::string, std::string> cases[] = {
        {empty, "Unable to open the file '" + empty + "'.\n\nThe file is empty."},
        {missing, "Unable to open the file '" + missing + "'.\n\nThe file does not exist."},
        {dir.File("no-folder/Gone_401.jtp"),
         "Unable to open the file '" + dir.File("no-folder/Gone_401.jtp") + "'.\n\nThe file does not exist."},
    };
    for (const auto& [path, said] : cases) {
        fakes.messages.shown.clear();
        log.clear();
        EXPECT_EQ(app.OpenDocumentFile(path), nullptr) << path;
        EXPECT_TRUE(log.empty()) << path;
        ASSERT_EQ(fakes.messages.shown.size(), 1u) << path;
        EXPECT_EQ(fakes.messages.Last(), said);
    }
}

// A file refused before a byte is read (no file, or not the user's to
// read) says its reason in one message: it has no format to be unexpected.
TEST_F(OpenFixture, AFileRefusedUnreadSaysOnlyWhy)
{
    const std::string fifo = dir.File("fifo.jtp"), loop = dir.File("loop.jtp"), locked = dir.File("locked.jtp");
    // Opening a pipe for reading normally waits for a writer, so a program that did not refuse it
    // beforehand could hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The relative target is resolved in the link's own folder, so the link points at itself and
    // following it never ends.
    std::filesystem::create_symlink("loop.jtp", loop);
    WriteBytes(locked, Typed("QRV-66 Project"));
    ::chmod(locked.c_str(), 0);
    struct Case {
        std::string path;
        std::string said;
    } cases[] = {
        {fifo, fifo + " is not a file."},
        {loop, "Cannot open " + loop + ": Too many levels of symbolic links."},
        {locked, "Cannot open " + locked + ": Permission denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == locked && ::geteuid() == 0) continue;   // root reads it all the same
        fakes.messages.shown.clear();
        EXPECT_EQ(app.OpenDocumentFile(c.path), nullptr);
        EXPECT_TRUE(log.empty());
        // The whole list is compared, so a second box after the reason would fail the test.
        EXPECT_EQ(fakes.messages.Texts(), std::vector<std::string>{c.said});
    }
}

TEST_F(OpenFixture, TypeWithoutDocumentClassSaysSo)
{
    // A separate application that knows a single template, one without a document class behind it.
    // Its messages still arrive in the fixture's fakes.
    CJyToolsApp bare;
    bare.AddDocTemplate(std::make_unique<UnavailableTemplate>("Jy Pad Project"));
    std::string path = dir.File("k_401.jtp");
    WriteBytes(path, Typed("Jy Pad Project"));
    EXPECT_EQ(bare.OpenDocumentFile(path), nullptr);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_NE(fakes.messages.Last().find("not available"), std::string::npos);
    // A project that could not be opened must not enter the recent files.
    EXPECT_TRUE(bare.RecentFiles().Entries().empty());
}

TEST(ProjectNameRule, BothIrDatabases)
{
    const std::string refusedNew =
        "You can not open a project file that has a ending\nless than 400.jtp when using the New IR Database";
    const std::string refusedOld =
        "You can not open a project file that has a ending\ngreater than 313.jtp when using the Old IR Database";
    // Database 2 is the new one and 1 the old. The new one takes 401 and 999 and refuses 313; the
    // old one does the reverse. A name without a number, such as House.jtp, passes only with the
    // old one, while Default.jtp passes with both.
    struct Case { std::string path; int db; std::string message; } cases[] = {
        {"/p/House_401.jtp", 2, ""},        {"/p/House_313.jtp", 2, refusedNew},
        {"/p/Default.jtp", 2, ""},          {"/p/House.jtp", 2, refusedNew},
        {"/p/House_313.jtp", 1, ""},        {"/p/House.jtp", 1, ""},
        {"/p/House_401.jtp", 1, refusedOld}, {"/p/Default.jtp", 1, ""},
        {"/p/House_999.jtp", 2, ""},        {"/p/House_999.jtp", 1, refusedOld},
        {"a.jtp", 2, refusedNew},           // shorter than seven characters
    };
    for (const auto& c : cases) EXPECT_EQ(ProjectNameRuleMessage(c.path, c.db), c.message) << c.path << " db " << c.db;
}

TEST_F(OpenFixture, CommandLineFileFollowsTheNameRule)
{
    HeadlessHost host;
    app.SetHost(&host);
    TempDir data;
    // The data folder is redirected before InitInstance, so that what the start lays out lands in
    // the temporary folder and not in the user's own.
    EnvScope dataHome("XDG_DATA_HOME", data.Path());
    // Stands in for building a real library: it writes a few bytes and reports success.
    app.hooks.createEmptyLibrary = [](const std::string& p) { std::ofstream(p) << "lib"; return true; };
    std::string resources = data.File("res");
    QDir().mkpath(QString::fromStdString(resources));
    WriteBytes(resources + "/JyPad.dat", "pad");
    EnvScope resourcesDir("JY_RESOURCES_DIR", resources);

    std::string path = dir.File("House_313.jtp");
    WriteBytes(path, Typed("QRV-66 Project"));
    // This is what the host answers when asked for the IR database, and with 2 the ending 313 is
    // refused.
    host.irDatabase = 2;
    // The start itself succeeds even though the file is refused; the empty log below shows that no
    // template was asked for anything.
    ASSERT_TRUE(app.InitInstance({path}));
    EXPECT_LT(fakes.clock.slept, 1500u);   // no splash when a file is opened
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(fakes.messages.Last(),
              "You can not open a project file that has a ending\nless than 400.jtp when using the New IR Database");
}

TEST_F(OpenFixture, CancelledSavePromptKeepsTheProjectAndOpensNothing)
{
    FakeTemplate* qrv66 = templates[2];
    // The fake refuses SaveAllModified only when it is open, its document is modified and
    // cancelSave is set, so all three are needed.
    qrv66->open = true;
    qrv66->doc.modified = true;
    qrv66->cancelSave = true;
    g_nIrDatabase = 2;
    g_strProjectsDir = dir.Path();
    // A choice is queued so that a file dialog shown by mistake would have a project to return.
    fakes.files.choices.push_back(dir.File("Other_401.jtp"));
    app.OnFileOpen();
    EXPECT_TRUE(qrv66->open);
    // No request means the save prompt comes before the file dialog, and cancelling it ends the
    // command there.
    EXPECT_TRUE(fakes.files.requests.empty());
    // Creating a project has to pass the same prompt, so the cancel also keeps the new template
    // closed.
    app.OnFileNew("QRV-64 Project");
    EXPECT_FALSE(templates[5]->open);
}

TEST_F(OpenFixture, FileOpenOffersProjectsFolderAndAppliesTheRule)
{
    g_nIrDatabase = 1;
    g_strProjectsDir = dir.Path();
    std::string path = dir.File("House_401.jtp");
    WriteBytes(path, Typed("QRV-66 Project"));
    fakes.files.choices.push_back(path);
    app.OnFileOpen();
    ASSERT_EQ(fakes.files.requests.size(), 1u);
    EXPECT_EQ(fakes.files.requests[0].filter, "Jy Tools Project Files (*.jtp)|*.jtp||");
    EXPECT_EQ(fakes.files.requests[0].initialDir, dir.Path());
    EXPECT_EQ(fakes.messages.Last(),
              "You can not open a project file that has a ending\ngreater than 313.jtp when using the Old IR Database");
    // Only entries starting with "open" are counted, because the log may also hold the save-all
    // calls made beforehand.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.rfind("open", 0) == 0; }), 0);
}

TEST_F(OpenFixture, RecentFileThatFailsLeavesTheList)
{
    g_nIrDatabase = 2;
    std::string good = dir.File("A_401.jtp"), bad = dir.File("B_401.jtp");
    WriteBytes(good, Typed("QRV-88 Project"));
    WriteBytes(bad, Typed("Nothing"));
    // The latest addition goes to the front, so adding the bad path first puts it at index 1 and
    // the good one at index 0.
    app.RecentFiles().Add(bad);
    app.RecentFiles().Add(good);
    app.OnFileMru(1);
    EXPECT_EQ(app.RecentFiles().Entries(), std::vector<std::string>{good});
    // After the removal index 0 is still the good project, and it opens with the QRV-88 template.
    app.OnFileMru(0);
    EXPECT_TRUE(templates[3]->open);
}
