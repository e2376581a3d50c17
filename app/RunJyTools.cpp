#include "app/RunJyTools.h"

#include "adapter/ui/CIRRS232View.h"
#include "app/ProgramHooks.h"
#include "app/ProjectTypes.h"
#include "commands/ui/CommandDialogWindows.h"
#include "device/ui/CJyFirmSheet.h"
#include "keypadctl/CJyPDoc.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/MultiZoneDialogHost.h"
#include "shell/ui/MainFrameWindowHost.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "platform/ui/CInstanceLock.h"
#include "platform/ui/CommandIcons.h"
#include "platform/ui/QtServices.h"
#include "shell/CJyToolsApp.h"
#include "shell/InstallLayout.h"
#include "shell/Utility.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/HandOverQueue.h"
#include "shell/ui/ProgramFont.h"
#include "shell/ui/ShellInstanceLock.h"
#include "shell/ui/ShellDialogServices.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>

#ifndef JY_VERSION
#define JY_VERSION "unknown"
#endif

namespace {

constexpr const char* kDesktopId = "com.corvalen.jytools";
// How long a start waits for the socket of one that took the lock first.
constexpr int kHolderWaitMs = 3000;
// How long an ending program still reads what later starts send it.
constexpr int kDrainMs = 100;

// With JY_START_CHECK set, the program answers every question of its start
// with the default, says on stdout once its main window is up and where its
// assets came from, and ends; it ends with 3 when the window is not up within
// a minute. Packaging checks prove an installed program starts this way
// without a display.
void InstallStartCheck(CShellWindows& windows, const bool& started)
{
    if (qEnvironmentVariableIsEmpty("JY_START_CHECK")) return;
    auto* timer = new QTimer(qApp);
    auto* elapsed = new int(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, elapsed, &windows, &started] {
        *elapsed += 100;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            std::printf("jytools: answered \"%s\"%s%s\n", modal->windowTitle().toUtf8().constData(),
                        box ? ": " : "", box ? box->text().simplified().toUtf8().constData() : "");
            if (auto* dlg = qobject_cast<QDialog*>(modal)) dlg->accept();
            else modal->close();
        } else if (started && windows.MainFrame() && windows.MainFrame()->isVisible()) {
            timer->stop();
            std::printf("jytools: main window up; assets from %s\n", ResourcesDir().c_str());
            std::fflush(stdout);
            QApplication::exit(0);
        }
        if (*elapsed > 60000) {
            // Ends at once: the start is still running, so the program's
            // objects are not torn down under it.
            std::fprintf(stderr, "jytools: the main window did not come up\n");
            std::fflush(nullptr);
            std::_Exit(3);
        }
    });
    timer->start(100);
}

} // namespace

std::string UsageText()
{
    return "Usage: jytools [FILE.jtp]\n"
           "       jytools --help | --version\n"
           "\n"
           "Builds projects for the QRV-64/66/88, JYC-1.0, KDA-1.0 and PV-2.0 devices\n"
           "and programs them over a serial port. Given a project file, opens it; while\n"
           "Jy Tools runs already, hands the file to it.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this text and exit\n"
           "      --version  print the version and exit\n"
           "  --             end of options: the next argument is a file\n";
}

std::string HandOverFailedText(const std::string& file, const std::string& socket)
{
    return "Jy Tools is running already, but the file \"" + file +
           "\" could not be handed to it: it does not answer on " + (socket.empty() ? std::string("its socket") : socket) +
           ".\n\nOpen the file with File > Open in the running Jy Tools, or close it and open the file again.";
}

std::string VersionText() { return std::string("jytools ") + JY_VERSION + "\n"; }

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    bool options = true;
    for (const std::string& a : args) {
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "-h" || a == "--help")) {
            if (cl.action == CommandLine::Run) cl.action = CommandLine::Help;
        } else if (options && a == "--version") {
            if (cl.action == CommandLine::Run) cl.action = CommandLine::Version;
        } else if (options && a.size() > 1 && a[0] == '-') {
            cl.action = CommandLine::Refused;
            cl.problem = "jytools: unknown option '" + a + "'\nTry 'jytools --help' for more information.\n";
            return cl;
        } else if (cl.file.empty()) {
            cl.file = a;
        } else {
            cl.action = CommandLine::Refused;
            cl.problem = "jytools: only one project file can be opened at a time\n";
            return cl;
        }
    }
    return cl;
}

int RunJyTools(int argc, char** argv, const std::function<void()>& beforeExit)
{
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    const CommandLine cl = ParseCommandLine(words);
    switch (cl.action) {
    case CommandLine::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLine::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CommandLine::Refused: std::fputs(cl.problem.c_str(), stderr); return 2;
    case CommandLine::Run: break;
    }

    int qtArgc = 1;   // the options are ours; Qt gets the program's name only
    QApplication qapp(qtArgc, argv);
    QApplication::setOrganizationName("Corvalen");
    QApplication::setApplicationName("Jy Tools");
    QApplication::setQuitOnLastWindowClosed(true);
    QGuiApplication::setDesktopFileName(kDesktopId);
    QApplication::setWindowIcon(AppIcon());
    UseProgramFont();

    SetScreenSizeProvider([]() -> std::optional<ScreenSize> {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s) return std::nullopt;
        return ScreenSize{s->size().width(), s->size().height()};
    });
    QtServices services;
    ShellDialogServices dialogServices;   // prompts, name lists, address picker, file dialog
    CommandDialogWindows commandDialogs;  // the property dialogs of the commands
    CJyToolsApp theApp;
    InstallProgramHooks(theApp);
    theApp.hooks.updateFirmware = RunFirmwareWizard;   // Tools / Update Product's Firmware
    RegisterMultiZoneTemplates();
    MainFrameWindowHost projectWindows;   // every family's windows in the main frame
    MultiZoneDialogHost multiZoneDialogs;
    RegisterKeypadControllerTemplate();
    InstallAdapterWindows();
    InstallPanelWindows();
    RegisterProjectTemplates(theApp);
    CShellWindows windows(theApp);
    theApp.SetHost(&windows);
    bool started = false;
    InstallStartCheck(windows, started);
    CInstanceLock lock;
    if (!lock.Usable()) {
        AfxMessageBox(lock.Problem(), MB_OK | MB_ICONSTOP);
        return 1;
    }
    std::string file = cl.file;
    if (!file.empty()) {
        std::error_code ec;
        const std::filesystem::path abs = std::filesystem::absolute(file, ec);
        if (!ec) file = abs.lexically_normal().string();
    }
    // Held from the first moment, so that a file opened from the desktop
    // while this start still asks its questions comes here. A double-click
    // while the program runs hands the file to the running one. Of starts
    // made in the same moment one takes the lock and the others wait for
    // its socket; without a file, the start-up says that it runs already.
    QElapsedTimer waited;
    waited.start();
    while (!lock.Acquire()) {
        if (!lock.Usable()) break;
        if (!file.empty()) {
            lock.HandOver(file);
            if (lock.AnotherInstanceRuns()) return 0;
        } else if (lock.HolderListens()) {
            break;
        }
        if (waited.elapsed() > kHolderWaitMs) break;
        QThread::msleep(20);
    }
    if (!lock.Usable()) {
        AfxMessageBox(lock.Problem(), MB_OK | MB_ICONSTOP);
        return 1;
    }
    // A program runs and did not take the file: said as it is, rather than
    // left to the library's "in use by another program".
    if (!lock.IsHeld() && !file.empty()) {
        AfxMessageBox(HandOverFailedText(file, lock.Name()), MB_OK | MB_ICONSTOP);
        return 1;
    }
    // What later starts ask waits for the end of this start.
    HandOverQueue handOver(theApp, windows);
    handOver.Attach(lock);
    ShellInstanceLock appLock(lock);
    theApp.SetInstanceLock(&appLock);

    std::vector<std::string> args;
    if (!file.empty()) args.push_back(file);
    if (!theApp.InitInstance(args)) {
        theApp.ExitInstance();
        return 1;
    }
    started = true;
    handOver.StartUpDone();
    int rc = QApplication::exec();
    if (beforeExit) beforeExit();
    // A later start that handed its file over as this one ended has ended
    // itself: what it sent is read, and goes to a fresh start.
    // No later start can connect from here on (it waits for the lock and
    // starts afresh); the requests of those that did are read, waiting for
    // them without spinning, and not at all when there are none.
    handOver.Ending();
    lock.StopListening();
    lock.DrainRequests(kDrainMs);
    const std::deque<std::string> left = handOver.TakeFiles();
    theApp.ExitInstance();
    lock.Release();   // the fresh start takes the lock, then the library
    for (const std::string& f : left) QProcess::startDetached(QCoreApplication::applicationFilePath(), {"--", QString::fromStdString(f)});
    return rc;
}
