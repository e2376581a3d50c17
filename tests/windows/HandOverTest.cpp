// Later starts of the program itself (`jytools FILE`, `jytools`) while one
// runs or is still starting: what they hand over waits for the end of the
// start and then takes the way of File > Open, questions, refusals and
// windows alike; and clicks at the main window as the start ends. Also
// tests HandOverQueue, MultiZoneDialogHost, MainFrameWindowHost and
// ShellInstanceLock.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "model/AppGlobals.h"
#include "model/CJyDocument.h"
#include "multizone/ui/MultiZoneDialogHost.h"
#include "shell/ui/MainFrameWindowHost.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CommandIds.h"
#include "platform/services/Wait.h"
#include "platform/ui/CInstanceLock.h"
#include "platform/ui/QtServices.h"
#include "shell/CDocTemplateProject.h"
#include "shell/CJyToolsApp.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/HandOverQueue.h"
#include "shell/ui/ShellInstanceLock.h"
#include "support/EnvScope.h"
#include "support/FakeServices.h"
#include "support/FamilyProject.h"
#include "support/TempDir.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

// The program's own key-image library and theme.
const char kResources[] = JY_SOURCE_DIR "/resources";

// Pumps events until `done` or `ms` pass.
bool PumpUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The program's windows; the IR database question is where a test acts
// while the start is still running.
class StartingWindows : public CShellWindows {
public:
    using CShellWindows::CShellWindows;
    int AskIrDatabase() override
    {
        if (duringStart) duringStart();
        return 2;
    }
    void DocumentRead(CDocument& doc) override
    {
        ++reads;
        CShellWindows::DocumentRead(doc);
    }
    std::function<void()> duringStart;
    int reads = 0;
};

// The running program as RunJyTools builds it (every family, the instance
// lock in a runtime folder of its own, what later starts hand over queued),
// started through its start-up with the service fakes, and later starts of
// the real executable that find it through that runtime folder.
class Program {
public:
    Program()
    {
        TestApp();
        ::chmod(runtime.Path().c_str(), 0700);
        RegisterEveryFamilyAndItsWindows();
        app = std::make_unique<CJyToolsApp>();
        RegisterProjectTemplates(*app);
        windowHost = std::make_unique<MainFrameWindowHost>();
        windows = std::make_unique<StartingWindows>(*app);
        app->SetHost(windows.get());
        app->hooks.createEmptyLibrary = [](const std::string& p) {
            std::ofstream(p) << "lib";
            return true;
        };
        lock = std::make_unique<CInstanceLock>(QString::fromStdString(runtime.Path()));
        queue = std::make_unique<HandOverQueue>(*app, *windows);
        queue->Attach(*lock);
        auto open = lock->onOpenFile;
        lock->onOpenFile = [this, open](const std::string& p) {
            received.push_back(p);
            open(p);
        };
        auto activate = lock->onActivate;
        lock->onActivate = [this, activate] {
            ++activations;
            activate();
        };
        appLock = std::make_unique<ShellInstanceLock>(*lock);
        app->SetInstanceLock(appLock.get());
        g_nIrDatabase = 2;
        g_strProjectsDir = projects.Path();
    }
    ~Program()
    {
        for (auto& p : later)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        if (app) {
            app->CloseAllProjects();
            app->ExitInstance();
        }
        queue.reset();
        lock.reset();
        windows.reset();
        windowHost.reset();
        app.reset();
        DocTemplates::RemoveAll();
    }

    // As RunJyTools: the lock first, then the start-up.
    bool Start(const std::vector<std::string>& args = {})
    {
        if (!lock->Acquire() || !app->InitInstance(args)) return false;
        queue->StartUpDone();
        return true;
    }

    // A project of that type saved as `name` in the projects folder.
    std::string SavedProject(const std::string& type, const std::string& name)
    {
        auto doc = NewDocument<CDocument>(type, fakes, projects.File(name));
        const std::string path = doc->GetPathName();
        EXPECT_TRUE(doc->OnSaveDocument(path)) << name;
        fakes.messages.shown.clear();
        return path;
    }

    // `jytools FILE` (or without a file) started as the desktop starts it,
    // on a profile and folders of its own; it answers its start-up's
    // questions with their defaults and says what they were.
    QProcess& LaterStart(const std::string& file = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"})
            env.insert(name, QString::fromStdString(childHome.File(name)));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
        env.insert("JY_RESOURCES_DIR", kResources);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("JY_START_CHECK", "1");
        p->setProcessEnvironment(env);
        QStringList args;
        if (!file.empty()) args << QString::fromStdString(file);
        p->start(JY_PROGRAM, args);
        later.push_back(std::move(p));
        return *later.back();
    }
    // Every later start has ended (events pumped meanwhile).
    bool LaterStartsEnded()
    {
        return PumpUntil([this] {
            for (auto& p : later)
                if (p->state() != QProcess::NotRunning) return false;
            return true;
        });
    }
    // Hands `file` over from a later start and waits until it is handled.
    void HandOver(const std::string& file)
    {
        const size_t before = received.size();
        QProcess& p = LaterStart(file);
        ASSERT_TRUE(LaterStartsEnded());
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        ASSERT_TRUE(PumpUntil([&] { return received.size() > before && queue->PendingFiles() == 0; }));
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            frame()->IdlePass();
        }
    }

    std::vector<ShownMessage> Shown() const { return fakes.messages.shown; }
    std::string LastShown() const { return fakes.messages.Last(); }

    CMainFrame* frame() const { return windows->MainFrame(); }
    CDocument* OpenModel() const
    {
        auto* project = dynamic_cast<CDocProject*>(app->GetOpenDocument());
        return project ? project->Document() : nullptr;
    }
    std::string OpenPath() const { return app->GetOpenDocument() ? app->GetOpenDocument()->GetPathName() : ""; }
    void FileOpen(const std::string& path)
    {
        fakes.files.choices.push_back(path);
        EXPECT_TRUE(frame()->Router().Execute(ID_FILE_OPEN));
        Settle();
    }

    // What the user sees of the open project.
    struct Seen {
        std::string path;
        std::vector<std::string> tabs;
        std::set<std::string> editWindows;
        bool operator==(const Seen&) const = default;
    };
    Seen Windows() const { return {OpenPath(), TabTitles(frame()), EditWindows(frame())}; }

    FakeServices fakes;
    TempProfile profile;
    TempDir data, runtime, projects, childHome;
    EnvScope dataHome{"XDG_DATA_HOME", data.Path()};
    EnvScope resourcesDir{"JY_RESOURCES_DIR", kResources};
    std::unique_ptr<CJyToolsApp> app;
    std::unique_ptr<MainFrameWindowHost> windowHost;
    MultiZoneDialogHost multiZoneDialogs;
    std::unique_ptr<StartingWindows> windows;
    std::unique_ptr<CInstanceLock> lock;
    std::unique_ptr<HandOverQueue> queue;
    std::unique_ptr<ShellInstanceLock> appLock;
    std::vector<std::unique_ptr<QProcess>> later;
    std::vector<std::string> received;
    int activations = 0;
};

void PrintTo(const Program::Seen& s, std::ostream* os)
{
    *os << s.path << " tabs " << testing::PrintToString(s.tabs) << " windows " << testing::PrintToString(s.editWindows);
}

const char kNewDatabaseRefusal[] =
    "You can not open a project file that has a ending\nless than 400.jtp when using the New IR Database";

TEST(HandOver, AFileFromALaterStartOpensAsFileOpenOpensIt)
{
    Program program;
    const std::string a = program.SavedProject("QRV-66 Project", "A.jtp");
    const std::string b = program.SavedProject("QRV-66 Project", "B.jtp");
    const std::string c = program.SavedProject("Jy Pad Project", "C.jtp");
    ASSERT_TRUE(program.Start()) << program.fakes.messages.Last();

    // What File > Open shows for the same family and for another one.
    program.FileOpen(a);
    program.FileOpen(b);
    const Program::Seen sameFamily = program.Windows();
    ASSERT_EQ(sameFamily.path, b);
    program.FileOpen(c);
    const Program::Seen otherFamily = program.Windows();
    ASSERT_EQ(otherFamily.path, c);

    program.FileOpen(a);
    ASSERT_EQ(program.OpenPath(), a);
    ASSERT_NO_FATAL_FAILURE(program.HandOver(b));
    EXPECT_EQ(program.Windows(), sameFamily);
    ASSERT_NO_FATAL_FAILURE(program.HandOver(c));
    EXPECT_EQ(program.Windows(), otherFamily);
    EXPECT_TRUE(program.Shown().empty()) << program.LastShown();
    EXPECT_EQ(program.app->RecentFiles()[0], c);
}

TEST(HandOver, AModifiedProjectIsAskedAboutFirst)
{
    Program program;
    const std::string a = program.SavedProject("QRV-66 Project", "A.jtp");
    const std::string c = program.SavedProject("Jy Pad Project", "C.jtp");
    ASSERT_TRUE(program.Start()) << program.fakes.messages.Last();
    program.FileOpen(c);
    const Program::Seen before = program.Windows();
    program.OpenModel()->SetModifiedFlag(true);

    // Cancel keeps the project, modified, with its windows; nothing opens.
    program.fakes.messages.answers = {IDCANCEL};
    ASSERT_NO_FATAL_FAILURE(program.HandOver(a));
    ASSERT_EQ(program.Shown().size(), 1u) << program.LastShown();
    EXPECT_EQ(program.Shown()[0].text.rfind("Save changes to ", 0), 0u) << program.LastShown();
    EXPECT_EQ(program.Shown()[0].type & 0xF, unsigned(MB_YESNOCANCEL));
    EXPECT_EQ(program.Windows(), before);
    ASSERT_NE(program.OpenModel(), nullptr);
    EXPECT_TRUE(program.OpenModel()->IsModified());

    // No: the other family's project takes its place, unsaved.
    program.fakes.messages.shown.clear();
    program.fakes.messages.answers = {IDNO};
    ASSERT_NO_FATAL_FAILURE(program.HandOver(a));
    EXPECT_EQ(program.Shown().size(), 1u) << program.LastShown();
    EXPECT_EQ(program.OpenPath(), a);
    EXPECT_FALSE(program.OpenModel()->IsModified());

    // Same family, modified, answered Yes: saved, then replaced.
    const std::string b = program.SavedProject("QRV-66 Project", "B.jtp");
    program.OpenModel()->SetModifiedFlag(true);
    program.fakes.messages.shown.clear();
    program.fakes.messages.answers = {IDYES};
    const auto written = std::filesystem::last_write_time(a);
    ASSERT_NO_FATAL_FAILURE(program.HandOver(b));
    EXPECT_EQ(program.Shown().size(), 1u) << program.LastShown();
    EXPECT_EQ(program.OpenPath(), b);
    EXPECT_GE(std::filesystem::last_write_time(a), written);
}

TEST(HandOver, ARefusedFileLeavesTheOpenProjectAsItWas)
{
    Program program;
    const std::string a = program.SavedProject("QRV-66 Project", "A.jtp");
    const std::string old = program.projects.File("House_313.jtp");
    std::filesystem::copy_file(a, old);
    const std::string junk = program.projects.File("Junk_401.jtp");
    std::ofstream(junk) << "not a project";
    ASSERT_TRUE(program.Start()) << program.fakes.messages.Last();
    program.FileOpen(a);
    const Program::Seen before = program.Windows();

    struct Case {
        std::string file;
        std::string message;
    };
    for (const Case& k : {Case{old, kNewDatabaseRefusal}, Case{junk, "Unexpected file format."}}) {
        SCOPED_TRACE(k.file);
        program.fakes.messages.shown.clear();
        ASSERT_NO_FATAL_FAILURE(program.HandOver(k.file));
        EXPECT_EQ(program.LastShown(), k.message);
        EXPECT_EQ(program.Windows(), before);
    }
}

TEST(HandOver, ARecentFileTakesTheSameWay)
{
    Program program;
    const std::string a = program.SavedProject("QRV-66 Project", "A.jtp");
    const std::string b = program.SavedProject("Jy Pad Project", "B.jtp");
    const std::string junk = program.projects.File("Junk_401.jtp");
    std::ofstream(junk) << "not a project";
    ASSERT_TRUE(program.Start()) << program.fakes.messages.Last();
    program.FileOpen(b);
    const Program::Seen openedB = program.Windows();
    program.FileOpen(a);
    const Program::Seen openedA = program.Windows();
    program.app->AddToRecentFileList(junk);   // recent: junk, a, b
    program.OpenModel()->SetModifiedFlag(true);
    auto chooseRecent = [&](int entry) {
        EXPECT_TRUE(program.frame()->Router().Execute(ID_FILE_MRU_FILE1 + unsigned(entry)));
        program.Settle();
    };

    program.fakes.messages.answers = {IDCANCEL};
    chooseRecent(2);
    EXPECT_EQ(program.Shown().size(), 1u) << program.LastShown();
    EXPECT_EQ(program.Windows(), openedA);
    EXPECT_TRUE(program.OpenModel()->IsModified());

    // A file that cannot be read leaves the project as it was and the list.
    program.fakes.messages.shown.clear();
    program.fakes.messages.answers = {IDNO};
    chooseRecent(0);
    EXPECT_EQ(program.LastShown(), "Unexpected file format.");
    EXPECT_EQ(program.Windows(), openedA);
    EXPECT_EQ(program.app->RecentFiles()[0], a);

    program.fakes.messages.answers = {IDNO};
    chooseRecent(1);
    EXPECT_EQ(program.Windows(), openedB);
}

TEST(HandOver, StartsWithinASecondWaitForTheFirstStartAndOpenEachFileOnce)
{
    struct Case {
        const char* what;
        int starts;
        bool files;      // every later start with a file of its own
        bool mixed;      // every other one with a file
    };
    for (const Case k : {Case{"two, with files", 2, true, false}, Case{"three, without files", 3, false, false},
                         Case{"ten, with files", 10, true, false}, Case{"ten, some with files", 10, false, true}}) {
        SCOPED_TRACE(k.what);
        Program program;
        const std::string first = program.SavedProject("QRV-66 Project", "First.jtp");
        std::vector<std::string> files;
        for (int i = 1; i < k.starts; ++i)
            if (k.files || (k.mixed && i % 2 == 0))
                files.push_back(program.SavedProject(i % 3 ? "QRV-66 Project" : "Jy Pad Project",
                                                     "P" + std::to_string(i) + ".jtp"));
        int withoutFile = k.starts - 1 - int(files.size());
        // Making the projects above is no read of the program's.
        program.windows->reads = 0;

        // The later starts come while the first still asks its questions:
        // nothing of theirs runs inside the start.
        bool shownDuringStart = false;
        int readsDuringStart = -1;
        program.windows->duringStart = [&] {
            size_t f = 0;
            for (int i = 1; i < k.starts; ++i)
                program.LaterStart(k.files || (k.mixed && i % 2 == 0) ? files[f++] : std::string());
            ASSERT_TRUE(program.LaterStartsEnded());
            ASSERT_TRUE(PumpUntil([&] {
                return program.received.size() == files.size() && program.activations == withoutFile;
            }));
            shownDuringStart = program.frame()->isVisible();
            readsDuringStart = program.windows->reads;
        };
        ASSERT_TRUE(program.Start({first})) << program.fakes.messages.Last();
        EXPECT_FALSE(shownDuringStart);
        EXPECT_EQ(readsDuringStart, 0);
        for (auto& p : program.later) {
            const std::string out = p->readAllStandardOutput().toStdString();
            if (p->arguments().isEmpty()) {
                EXPECT_EQ(p->exitCode(), 1) << out;
                EXPECT_NE(out.find("Jy Tools is already running. This instance will now terminate"), std::string::npos)
                    << out;
            } else {
                EXPECT_EQ(p->exitCode(), 0) << out << p->readAllStandardError().toStdString();
            }
        }

        // After the start: its own file, then each handed one once, in the
        // order they came.
        ASSERT_TRUE(PumpUntil([&] { return program.queue->PendingFiles() == 0; }));
        program.Settle();
        EXPECT_EQ(std::set<std::string>(program.received.begin(), program.received.end()),
                  std::set<std::string>(files.begin(), files.end()));
        EXPECT_EQ(program.received.size(), files.size());
        EXPECT_EQ(program.windows->reads, 1 + int(files.size()));
        EXPECT_TRUE(program.frame()->isVisible());
        EXPECT_EQ(program.OpenPath(), files.empty() ? first : program.received.back());
        for (size_t i = 0; i < files.size() && i < 5; ++i)
            EXPECT_EQ(program.app->RecentFiles()[int(i)], program.received[files.size() - 1 - i]);
        EXPECT_TRUE(program.Shown().empty()) << program.LastShown();
    }
}

TEST(HandOver, AFileWaitsForAModalDialogAndForAnOperationsWaits)
{
    Program program;
    const std::string a = program.SavedProject("QRV-66 Project", "A.jtp");
    const std::string b = program.SavedProject("QRV-66 Project", "B.jtp");
    ASSERT_TRUE(program.Start()) << program.fakes.messages.Last();
    program.FileOpen(a);

    // Inside a modal dialog: the file waits until the dialog is closed.
    QDialog dialog(program.frame());
    std::string openInDialog;
    QTimer::singleShot(0, &dialog, [&] {
        program.LaterStart(b);
        program.LaterStartsEnded();
        PumpUntil([&] { return program.received.size() == 1; });
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        openInDialog = program.OpenPath();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(openInDialog, a);
    ASSERT_TRUE(PumpUntil([&] { return program.OpenPath() == b; }));

    // Inside the waits of a long operation (a transfer's, on the program's
    // input guard): the file waits until the operation is over.
    QtInputGuard guard;
    Services::Install(&guard);
    program.LaterStart(a);
    QElapsedTimer t;
    t.start();
    while (program.later.back()->state() != QProcess::NotRunning && t.elapsed() < 20000) WaitFor(20);
    WaitFor(500);
    Services::Install(&program.fakes.input);
    EXPECT_EQ(program.received.size(), 2u);
    EXPECT_EQ(program.OpenPath(), b);
    ASSERT_TRUE(PumpUntil([&] { return program.OpenPath() == a; }));
}

TEST(HandOver, TheEndOfTheProgramClosesItsProjectFirst)
{
    // However the message loop ended (the start check's end, a session's),
    // the project is closed while the program's objects are all there.
    Program program;
    const std::string a = program.SavedProject("QRV-66 Project", "A.jtp");
    ASSERT_TRUE(program.Start({a})) << program.fakes.messages.Last();
    ASSERT_EQ(program.OpenPath(), a);
    program.app->ExitInstance();
    EXPECT_EQ(program.app->GetOpenDocument(), nullptr);
    for (const auto& t : program.app->Templates()) EXPECT_EQ(t->GetOpenDocument(), nullptr);
}

TEST(HandOver, ClicksOnTheMainWindowRightAfterTheStartReachTheirTarget)
{
    // Clicks at File and at the first toolbar button (a File > New) the
    // moment the start has shown the window, and again after the window
    // manager moved it: none is lost.
    Program program;
    ASSERT_TRUE(program.Start());
    CMainFrame* f = program.frame();
    ASSERT_TRUE(f->isVisible());
    QMenuBar* bar = f->menuBar();
    auto* tools = f->findChild<QToolBar*>("MainToolBar");
    ASSERT_NE(tools, nullptr);
    QWidget* newJyc = tools->widgetForAction(tools->actions().at(0));
    ASSERT_NE(newJyc, nullptr);
    auto clickFile = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(0)).center());
        QWidget* menu = QApplication::activePopupWidget();
        if (menu) menu->close();
        QCoreApplication::processEvents();
        return menu != nullptr;
    };
    auto clickNew = [&] {
        const size_t asked = program.fakes.files.requests.size();
        program.fakes.files.choices.push_back("");   // the name question cancelled
        QTest::mouseClick(newJyc, Qt::LeftButton, {}, newJyc->rect().center());
        QCoreApplication::processEvents();
        return program.fakes.files.requests.size() == asked + 1;
    };
    EXPECT_TRUE(clickFile());
    EXPECT_TRUE(clickNew());
    f->move(f->pos() + QPoint(0, 20));
    QCoreApplication::processEvents();
    EXPECT_TRUE(clickFile());
    EXPECT_TRUE(clickNew());
    EXPECT_EQ(program.app->GetOpenDocument(), nullptr);
}

} // namespace
