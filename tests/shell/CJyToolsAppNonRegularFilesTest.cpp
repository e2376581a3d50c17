// Also tests DocumentFile, the readers of outside data below the application
// (files, galleries, help, settings).
// Every reader of outside data refuses a path that is not a regular file (a
// FIFO, a link to /dev/zero, a folder) with a message, and never waits on it.
// Each reader runs in a child process, so that one that blocks is seen as a
// hang and killed instead of holding the test.
#include "ShellTestSupport.h"

#include "device/CJyBinary.h"
#include "device/CJyFirmware.h"
#include "model/CButtonGallery.h"
#include "model/CImage.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/DocumentFile.h"
#include "platform/gfx/ArgbBitmap.h"
#include "platform/gfx/Dib.h"
#include "platform/help/CHelpFile.h"
#include "platform/settings/Profile.h"
#include "shell/ProjectFileRules.h"
#include "shell/ShellGlobals.h"
#include "support/EnvScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Points each reader at a FIFO, a link to an endless device and a folder, and checks that it gives
// up with an explanation. InChild forks, runs one reader and brings its Outcome back as the
// child's exit code; the parent itself supplies hung, and crashed for a child that did not exit
// normally. Said turns a plain success flag into an Outcome by looking at the messages collected
// in the fakes. The two settings tests use the same child, so their changes to the profile path,
// the environment and the globals never reach the parent.
enum Outcome { refusedWithMessage = 0, accepted = 1, refusedSilently = 2, hung = 100, crashed = 101 };

// Runs `read` in a child; what it answers, or hung when it is still running
// after a few seconds.
Outcome InChild(const std::function<Outcome()>& read)
{
    // The child works on its own copy of the fixture. Messages and queued choices that one reader
    // adds are therefore gone before the next one runs.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // This value stays when read throws. The empty handler keeps the exception from unwinding
        // into the test framework, and _exit leaves the exit handlers and the fixture's
        // destructors to the parent.
        int code = crashed;
        try {
            code = read();
        } catch (...) {
        }
        ::_exit(code);
    }
    if (pid < 0) return crashed;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // With WNOHANG the call answers 0 as long as the child is still running.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // Past the limit the child is killed and then waited for once more, so neither a blocked
        // process nor a zombie remains.
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return hung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal has no exit code and counts as crashed. An exit code carries only
    // eight bits, so the Outcome values must stay within 0 to 255.
    return WIFEXITED(status) ? Outcome(WEXITSTATUS(status)) : crashed;
}

struct NonRegularFiles : ::testing::Test {
    NonRegularFiles()
    {
        EXPECT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", dir.File("zero"));
        std::filesystem::create_directory(dir.File("folder"));
    }
    // Each name is also the entry's name in dir. Opening a FIFO without a writer blocks, /dev/zero
    // never comes to an end, and a folder cannot be read as a file, so each kind catches a
    // different mistake.
    const char* const kinds[3] = {"fifo", "zero", "folder"};
    FakeServices fakes;
    TempDir dir;
};

// Success is looked at first: a reader that shows a message and still returns true counts as
// accepted.
Outcome Said(bool ok, const FakeServices& fakes)
{
    if (ok) return accepted;
    return fakes.messages.shown.empty() ? refusedSilently : refusedWithMessage;
}
} // namespace

TEST_F(NonRegularFiles, EveryReaderRefusesWithAMessageAndNeverWaits)
{
    struct Reader {
        const char* what;
        std::function<Outcome(const std::string&)> read;
    };
    const Reader readers[] = {
        {"project type (open, recent list, command line)",
         [](const std::string& p) {
             std::string type, error;
             const bool ok = ReadDocumentType(p, type, error);
             return ok ? accepted : error.empty() ? refusedSilently : refusedWithMessage;
         }},
        {"project open through the application",
         [&](const std::string& p) {
             TempProfile profile;
             CJyToolsApp app;
             RegisterFakeTemplates(app);
             return Said(app.OpenDocumentFile(p) != nullptr, fakes);
         }},
        {"document file (projects, templates, themes)",
         [](const std::string& p) {
             try {
                 ReadDocumentFile(p);
                 return accepted;
             } catch (const CFileException& e) {
                 // The wording is compared in full, so an exception with another text is reported
                 // as refusedSilently.
                 return e.what() == p + " is not a file." ? refusedWithMessage : refusedSilently;
             }
         }},
        {"type of a document file",
         [](const std::string& p) {
             std::string type;
             return CDocTemplate::ReadDocumentType(p, type) ? accepted : refusedWithMessage;
         }},
        {"gallery", [&](const std::string& p) { return Said(CButtonGallery().LoadFromFile(p), fakes); }},
        {"firmware file", [&](const std::string& p) { return Said(CJyFirmware().LoadFromFile(p), fakes); }},
        {"binary image file",
         [&](const std::string& p) {
             // Queued in the child's copy of the fakes, so the choice is not left over for later
             // readers.
             fakes.files.choices.push_back(p);
             return Said(CJyBinary().LoadFromFile(p), fakes);
         }},
        {"256-colour bitmap",
         [&](const std::string& p) {
             std::string error;
             CImage image;
             const bool ok = image.LoadBitmapFile(p, error);
             // Either way of telling the user will do, a message box or the returned error text.
             return ok ? accepted : fakes.messages.shown.empty() && error.empty() ? refusedSilently : refusedWithMessage;
         }},
        // The picture readers answer an empty picture; their callers say so.
        {"picture", [](const std::string& p) { return CArgbBitmap::LoadFile(p).IsNull() ? refusedWithMessage : accepted; }},
        {"bitmap", [](const std::string& p) { return LoadDibFromFile(p, true).IsNull() ? refusedWithMessage : accepted; }},
        {"help file",
         [](const std::string& p) { return CHelpFile().Open(p) == CHelpFile::ok ? accepted : refusedWithMessage; }},
    };
    // Eleven readers on three kinds make 33 children, one after the other. EXPECT does not end the
    // loops, so one that hangs costs about five seconds and the rest are still tried.
    for (const Reader& r : readers)
        for (const char* kind : kinds) {
            SCOPED_TRACE(std::string(r.what) + " on " + kind);
            EXPECT_EQ(InChild([&] { return r.read(dir.File(kind)); }), refusedWithMessage);
        }
}

// A settings file that is not a file: the start goes on with the defaults
// after saying so, and the path is neither read nor replaced.
TEST_F(NonRegularFiles, SettingsPathThatIsNotAFileKeepsTheRunInMemory)
{
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string path = dir.File(kind);
        // Each early return marks a failed step: refusedSilently when Problem does not name the
        // path, accepted when a value is not the default or a change is not kept in memory.
        const Outcome o = InChild([&] {
            Profile::SetFilePath(path);
            if (Profile::Problem().find(path) == std::string::npos) return refusedSilently;
            // Nothing can be stored yet, so the default 7 passed in has to come back.
            if (GetProfileInt("Settings", "Last Port", 7) != 7) return accepted;
            if (!WriteProfileInt("Settings", "Last Port", 3) || GetProfileInt("Settings", "Last Port", 7) != 3)
                return accepted;
            WriteProfileString("Settings\\SerialData", "Baud", "x");
            if (!ProfileValueExists("Settings\\SerialData", "Baud")) return accepted;
            DeleteProfileValue("Settings\\SerialData", "Baud");
            if (ProfileValueExists("Settings\\SerialData", "Baud")) return accepted;
            // Saving and changing the path are where the file could be touched; both must return
            // without waiting on it.
            Profile::Sync();
            Profile::SetFilePath({});
            return refusedWithMessage;
        });
        EXPECT_EQ(o, refusedWithMessage);
        std::error_code ec;
        EXPECT_FALSE(std::filesystem::is_regular_file(path, ec));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo")));
    // is_symlink looks at the entry itself, so a link replaced by an ordinary file would show.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("zero")));
}

TEST_F(NonRegularFiles, StartUpSaysTheSettingsAreNotAFileAndStarts)
{
    const std::string path = dir.File("fifo");
    const Outcome o = InChild([&] {
        std::filesystem::create_directory(dir.File("res"));
        std::ofstream(dir.File("res/JyPad.dat")) << "pad";
        EnvScope dataHome{"XDG_DATA_HOME", dir.File("data")};
        EnvScope resources{"JY_RESOURCES_DIR", dir.File("res")};
        Profile::SetFilePath(path);
        HeadlessHost host;
        CJyToolsApp app;
        app.SetHost(&host);
        app.hooks.createEmptyLibrary = [](const std::string& p) { return bool(std::ofstream(p) << "lib"); };
        const bool started = app.StartUp(false);
        const std::string said = "The settings file '" + path +
                                 "' is not a file. Jy Tools starts with its default settings and does not save "
                                 "settings changed in this session.";
        const auto texts = fakes.messages.Texts();
        if (std::find(texts.begin(), texts.end(), said) == texts.end()) return accepted;
        // Port 1 is the default, which shows that the start went on with default settings after
        // its message.
        return started && g_nLastPort == 1 ? refusedWithMessage : refusedSilently;
    });
    EXPECT_EQ(o, refusedWithMessage);
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}
