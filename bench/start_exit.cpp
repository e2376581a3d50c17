// The processor time of one start and exit of the program, offscreen: the
// program's own start and exit (RunJyTools, as the executable runs it: the
// instance lock, every family's templates and windows, the window icon, the
// program's hooks, services and splash, the hand-over's end), its start's
// questions answered with their defaults and its main window closed once up
// (JY_START_CHECK), no serial port mapped. Each run is a process of its own
// so that Qt's own start counts; the splash's wait is not processor time.
// Rows: a first start on an empty profile (it lays out the data folder and
// an empty library); a later start of that profile; a later start with a
// library of 2,000 brands and 200,000 commands, once when the run changes
// nothing in the library (goal under 200 ms) and once when it adds a
// command before exit (goal under 400 ms). The large library is made once
// and kept in the build folder. No start compacts (the countdown is set
// back before each). x_bare is a run's time over that of a process that
// only shows and closes the main window, measured alongside.
#include "Median.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProgramHooks.h"
#include "app/RunJyTools.h"
#include "app/ProjectTypes.h"
#include "commands/ui/CommandDialogWindows.h"
#include "device/ui/CJyFirmSheet.h"
#include "keypadctl/CJyPDoc.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/MultiZoneDialogHost.h"
#include "shell/ui/MainFrameWindowHost.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "platform/settings/Profile.h"
#include "platform/ui/CInstanceLock.h"
#include "platform/ui/CommandIcons.h"
#include "platform/ui/QtServices.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/ProgramFont.h"
#include "shell/ui/ShellDialogServices.h"
#include "shell/ui/ShellInstanceLock.h"
#include "support/BigLibrary.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QSettings>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr double kGoalUnchangedMs = 200;
constexpr double kGoalChangedMs = 400;
constexpr int kRuns = 15;

struct AnsweringWindows : CShellWindows {
    using CShellWindows::CShellWindows;
    int AskIrDatabase() override { return 2; }
};

// A command added as the user would before exit.
void ChangeTheLibrary()
{
    CCmdSet cmd(&g_libraryDb);
    cmd.m_filter.Eq("CmdID", 0);
    if (!cmd.OpenSet()) return;
    cmd.AddNew();
    cmd.m_BCMID = 1;
    cmd.m_CmdName = "BENCH";
    cmd.m_CmdType = 'F';
    cmd.m_Data = Bytes(40, 'F');
    cmd.Update();
}

// One start and exit in this process: the program's own; bare: only the
// main window, made as the program makes it.
int Child(int argc, char** argv, const std::string& mode)
{
    if (mode != "bare") {
        // The start check's lines, and the offscreen window system's notes
        // on every window shown; a failed run still shows in its exit status.
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) return 4;
        ::setenv("JY_START_CHECK", "1", 1);
        char* args[] = {argv[0], nullptr};
        const std::function<void()> change = ChangeTheLibrary;
        return RunJyTools(1, args, mode == "change" ? change : std::function<void()>());
    }
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName("Corvalen");
    QApplication::setApplicationName("Jy Tools");
    QApplication::setWindowIcon(AppIcon());
    UseProgramFont();
    QtServices services;
    ShellDialogServices dialogServices;
    CommandDialogWindows commandDialogs;
    CJyToolsApp app;
    InstallProgramHooks(app);
    app.hooks.openPort = nullptr;   // no device here
    app.hooks.updateFirmware = RunFirmwareWizard;
    RegisterMultiZoneTemplates();
    MainFrameWindowHost projectWindows;
    MultiZoneDialogHost multiZoneDialogs;
    RegisterKeypadControllerTemplate();
    InstallAdapterWindows();
    InstallPanelWindows();
    RegisterProjectTemplates(app);
    AnsweringWindows windows(app);
    app.SetHost(&windows);
    CInstanceLock lock;
    if (!lock.Usable()) return 3;
    ShellInstanceLock appLock(lock);
    app.SetInstanceLock(&appLock);
    if (!windows.CreateMainFrame()) return 2;
    windows.MainFrame()->show();
    QApplication::processEvents();
    windows.MainFrame()->close();
    QApplication::processEvents();
    return 0;
}

// The processor time in ms of one child run (user and system), or -1.
double RunChild(const char* self, const char* mode, const std::string& home)
{
    // Every start an ordinary one: the compaction of every fifth start is
    // not what this times.
    {
        QSettings ini(QString::fromStdString(home + "/config/Corvalen/Jy Tools.ini"), QSettings::IniFormat);
        ini.setValue("Compress DB Countdown", 5);
        ini.setValue("Settings/SerialPorts/AutoMap", 0);   // no port of this machine is touched
    }
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(self, self, "--child", mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage u{};
    if (::wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A profile home for the children, with its runtime folder.
void Prepare(const std::string& home)
{
    fs::create_directories(home + "/run");
    fs::permissions(home + "/run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(home + "/config/Corvalen");
}

// The large library, made once into the build folder and kept there.
std::string BigLibraryFile(const std::string& buildDir)
{
    const std::string cache = buildDir + "/bench-cache/big-library";
    const std::string file = cache + "/Jy Library.lib";
    if (fs::exists(file)) return file;
    std::printf("Making the 200,000-command library once (kept in %s)...\n", cache.c_str());
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        TempProfile profile;
        FakeServices services;
        g_strLibraryDir = profile.dir.File("Library/");
        fs::create_directories(g_strLibraryDir);
        MakeBigLibrary();
        CloseCommandLibrary();
        fs::create_directories(cache);
        fs::copy_file(g_strLibraryDir + "Jy Library.lib", file + ".part", fs::copy_options::overwrite_existing);
        fs::rename(file + ".part", file);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return fs::exists(file) ? file : std::string();
}

// A later start's profile with that library in its data folder.
bool WithLibrary(const std::string& home, const std::string& library)
{
    Prepare(home);
    fs::create_directories(home + "/data/Jy Tools/Library");
    std::error_code ec;
    fs::copy_file(library, home + "/data/Jy Tools/Library/Jy Library.lib", ec);
    return !ec;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return Child(argc, argv, argv[2]);
    const char* self = "/proc/self/exe";
    char path[4096] = {};
    if (::readlink(self, path, sizeof path - 1) <= 0) return 1;
    const std::string buildDir = fs::path(path).parent_path().parent_path().string();
    const std::string big = BigLibraryFile(buildDir);
    if (big.empty()) {
        std::fprintf(stderr, "the large library could not be made\n");
        return 1;
    }
    TempDir again, unchanged, changed;   // the later starts: one profile each, started before
    Prepare(again.Path());
    if (!WithLibrary(unchanged.Path(), big) || !WithLibrary(changed.Path(), big)) return 1;
    for (const std::string& home : {again.Path(), unchanged.Path(), changed.Path()})
        if (RunChild(path, "start", home) < 0) {
            std::fprintf(stderr, "the first start failed\n");
            return 1;
        }
    // The unchanged run's backup is its library from here on, as after any run.
    if (RunChild(path, "start", unchanged.Path()) < 0) return 1;
    std::vector<double> first, later, bigSame, bigChanged, bare;
    for (int i = 0; i < kRuns; ++i) {
        TempDir fresh;
        Prepare(fresh.Path());
        first.push_back(RunChild(path, "start", fresh.Path()));
        later.push_back(RunChild(path, "start", again.Path()));
        bigSame.push_back(RunChild(path, "start", unchanged.Path()));
        bigChanged.push_back(RunChild(path, "change", changed.Path()));
        bare.push_back(RunChild(path, "bare", again.Path()));
        for (const auto* v : {&first, &later, &bigSame, &bigChanged, &bare})
            if (v->back() < 0) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
    }
    const double f = Median(first), l = Median(later), s = Median(bigSame), c = Median(bigChanged), b = Median(bare);
    std::printf("Start and exit, processor time (median of %d); the main window alone %.0f ms:\n", kRuns, b);
    std::printf("  first start, empty library          %5.0f ms  x_bare %.2f\n", f, f / b);
    std::printf("  later start, empty library          %5.0f ms  x_bare %.2f\n", l, l / b);
    std::printf("  200,000 commands, library unchanged %5.0f ms  x_bare %.2f  (%.2f of the %.0f ms goal)\n", s, s / b,
                s / kGoalUnchangedMs, kGoalUnchangedMs);
    std::printf("  200,000 commands, a command added   %5.0f ms  x_bare %.2f  (%.2f of the %.0f ms goal)\n", c, c / b,
                c / kGoalChangedMs, kGoalChangedMs);
    return 0;
}
