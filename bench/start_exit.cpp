// The processor time of one start and exit of the program, offscreen, as
// the executable does it (the program's hooks, windows, services and the
// splash), the IR database question answered with 2: a first start on an
// empty profile (which lays out the data folder and an empty library) and
// an ordinary later start of the same profile. Each run is a process of its
// own so that Qt's own start counts; the splash's wait is not processor
// time. Goal: under 200 ms. x_bare is a run's time over that of a process
// that only shows and closes the main window, measured alongside.
#include "Median.h"
#include "app/ProgramHooks.h"
#include "app/ProjectTypes.h"
#include "commands/ui/CommandDialogWindows.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/MultiZoneWindowHost.h"
#include "platform/ui/QtServices.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/ProgramFont.h"
#include "shell/ui/ShellDialogServices.h"
#include "support/TempDir.h"

#include <QApplication>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr double kGoalMs = 200;
constexpr int kRuns = 15;

struct AnsweringWindows : CShellWindows {
    using CShellWindows::CShellWindows;
    int AskIrDatabase() override { return 2; }
};

// One start and exit in this process; bare: only the main window.
int Child(int argc, char** argv, bool bare)
{
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName("Corvalen");
    QApplication::setApplicationName("Jy Tools");
    UseProgramFont();
    QtServices services;
    ShellDialogServices dialogServices;
    CommandDialogWindows commandDialogs;
    CJyToolsApp app;
    InstallProgramHooks(app);
    app.hooks.openPort = nullptr;   // no device here
    RegisterMultiZoneTemplates();
    MultiZoneWindowHost multiZoneWindows;
    RegisterProjectTemplates(app);
    AnsweringWindows windows(app);
    app.SetHost(&windows);
    if (bare) {
        if (!windows.CreateMainFrame()) return 2;
        windows.MainFrame()->show();
        QApplication::processEvents();
        windows.MainFrame()->close();
        QApplication::processEvents();
        return 0;
    }
    if (!app.InitInstance({})) return 2;
    QApplication::processEvents();
    windows.MainFrame()->close();
    QApplication::processEvents();
    app.ExitInstance();
    return 0;
}

// The processor time in ms of one child run (user and system), or -1.
double RunChild(const char* self, const char* mode, const std::string& home)
{
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(self, self, "--child", mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage u{};
    if (::wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const std::string mode = argv[2];
        return Child(argc, argv, mode == "bare");
    }
    const char* self = "/proc/self/exe";
    char path[4096] = {};
    if (::readlink(self, path, sizeof path - 1) <= 0) return 1;
    TempDir again;   // the ordinary start: one profile, started before
    if (RunChild(path, "start", again.Path()) < 0) {
        std::fprintf(stderr, "the first start failed\n");
        return 1;
    }
    std::vector<double> first, later, bare;
    for (int i = 0; i < kRuns; ++i) {
        TempDir fresh;
        first.push_back(RunChild(path, "start", fresh.Path()));
        later.push_back(RunChild(path, "start", again.Path()));
        bare.push_back(RunChild(path, "bare", again.Path()));
        if (first.back() < 0 || later.back() < 0 || bare.back() < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }
    const double f = Median(first), l = Median(later), b = Median(bare);
    std::printf("Start and exit, processor time (median of %d): first start %.0f ms (x_bare %.2f), later start %.0f "
                "ms (x_bare %.2f, %.2f of the %.0f ms goal); main window alone %.0f ms\n",
                kRuns, f, f / b, l, l / b, l / kGoalMs, kGoalMs, b);
    return 0;
}
