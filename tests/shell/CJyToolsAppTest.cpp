// Start-up: settings, the installation folders, the library countdown and
// recovery, the single instance, auto-save, and the main window.
#include "ShellTestSupport.h"

#include "app/ProgramHooks.h"
#include "app/ProjectTypes.h"
#include "device/CMyComm.h"
#include "model/CButtonGallery.h"
#include "platform/settings/Profile.h"
#include "platform/ui/CInstanceLock.h"
#include "shell/ui/ShellInstanceLock.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/CIrDatabaseDlg.h"
#include "shell/InstallLayout.h"
#include <QTimer>
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/SleepLogClock.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"
#include "support/WidgetTestApp.h"

#include <QDir>
#include <QSysInfo>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsDir(const std::string& p) { return QFileInfo(QString::fromStdString(p)).isDir(); }
bool IsFile(const std::string& p) { return QFileInfo(QString::fromStdString(p)).isFile(); }

// An empty profile, the data folder in a temporary place, and resources
// holding the default key-image library.
struct StartUpFixture : ::testing::Test {
    StartUpFixture()
    {
        QDir().mkpath(QString::fromStdString(data.File("res")));
        std::ofstream(data.File("res/JyPad.dat")) << "pad";
        std::ofstream(data.File("res/Original.thm")) << "theme";
        app.SetHost(&host);
        // Notes each path, so that tests can compare which libraries were made and in what order,
        // and writes a few bytes where a real database would go.
        app.hooks.createEmptyLibrary = [this](const std::string& p) {
            createdLibraries.push_back(p);
            std::ofstream(p) << "lib";
            return true;
        };
        RegisterProjectTemplates(app);
    }
    std::string Root() const { return data.File("Jy Tools"); }
    // Lays out by hand a root with a single library. The name passed in decides which answer to
    // the database question finds its file there.
    void MakeRoot(const std::string& root, const std::string& libName = "Jy Library.lib")
    {
        for (const char* f : {"Firmware", "Projects", "Library", "Icon Templates/JyPad", "Icon Templates/DLVP",
                              "Icon Templates/VEXA31", "Source Templates"})
            QDir().mkpath(QString::fromStdString(root + "/" + f));
        std::ofstream(root + "/JyPad.dat") << "pad";
        std::ofstream(root + "/Library/" + libName) << "lib";
    }

    // data must come before the two environment scopes, whose values are built from its path, and
    // host before app, which is given its address.
    FakeServices fakes;
    TempProfile profile;
    TempDir data;
    EnvScope dataHome{"XDG_DATA_HOME", data.Path()};
    EnvScope resourcesDir{"JY_RESOURCES_DIR", data.File("res")};
    HeadlessHost host;
    CJyToolsApp app;
    std::vector<std::string> createdLibraries;
};

// The program's windows, answering the IR database question with 2.
struct IrDatabaseTwoWindows : CShellWindows {
    using CShellWindows::CShellWindows;
    // Answers at once, without the modal dialog that would hold InitInstance until someone pressed
    // a key.
    int AskIrDatabase() override { return 2; }
};
} // namespace

TEST_F(StartUpFixture, EmptyProfileLaysOutTheDataFolder)
{
    ASSERT_TRUE(app.StartUp(true)) << fakes.messages.Last();
    EXPECT_EQ(host.asked, 1);
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    EXPECT_TRUE(fakes.folders.titles.empty());
    for (const char* f : {"Projects", "Firmware", "Library", "Themes", "Icon Templates/JyPad", "Icon Templates/DLVP",
                          "Icon Templates/VEXA31", "Source Templates"})
        EXPECT_TRUE(IsDir(Root() + "/" + f)) << f;
    EXPECT_TRUE(IsFile(Root() + "/JyPad.dat"));
    EXPECT_TRUE(IsFile(Root() + "/PV20/Themes/Original.thm"));
    // The build's galleries are copied as they are.
    std::ifstream pad(Root() + "/JyPad.dat");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(pad)), {}), "pad");
    // The library of the chosen database is made first, the other one after it.
    EXPECT_EQ(createdLibraries,
              (std::vector<std::string>{Root() + "/Library/Jy Library.lib", Root() + "/Library/Jy Library 313.lib"}));
    EXPECT_EQ(g_strRootDir, Root());
    // The projects folder is kept without a trailing slash, the firmware and library folders with
    // one, so code that appends a file name must know which it has.
    EXPECT_EQ(g_strProjectsDir, Root() + "/Projects");
    EXPECT_EQ(g_strFirmwareDir, Root() + "/Firmware/");
    EXPECT_EQ(g_strLibraryDir, Root() + "/Library/");
    EXPECT_EQ(g_strLibraryFile, "Jy Library.lib");
    EXPECT_EQ(g_nLastPort, 1);
    EXPECT_EQ(g_nAutoSave, 0);
    EXPECT_TRUE(g_bAutoProto);
    EXPECT_TRUE(g_bBeeps);
    EXPECT_GE(fakes.clock.slept, 1500u);   // the splash pause
}

TEST_F(StartUpFixture, WithoutBuildGalleriesEmptyOnesAreMade)
{
    resourcesDir.Set(data.File("nothing-here"));
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
    CButtonGallery gallery;
    // Loading shows that the file made is a real gallery and not just a file of no length.
    EXPECT_TRUE(gallery.LoadFromFile(Root() + "/JyPad.dat"));
    EXPECT_TRUE(gallery.IsEmpty());
    EXPECT_TRUE(gallery.LoadFromFile(Root() + "/PV20/Themes/Original.thm"));
}

TEST_F(StartUpFixture, SettingsAreClamped)
{
    // Ports are held to 1 to 50 and auto-save minutes to 0 to 10, and a flag is on only when the
    // stored value is exactly 1. The first row therefore turns port 0 into 1, -3 minutes into 0
    // and an AutoProto of 2 into false.
    struct Case { int port, autoSave, autoProto, beeps; int wantPort, wantSave; bool wantProto, wantBeeps; } cases[] = {
        {0, -3, 2, 1, 1, 0, false, true},
        {99, 25, 1, 0, 50, 10, true, false},
        {50, 10, 0, 7, 50, 10, false, false},
        {7, 5, 1, 1, 7, 5, true, true},
    };
    for (const auto& c : cases) {
        WriteProfileInt("Settings", "Last Port", c.port);
        WriteProfileInt("Settings", "AutoSave", c.autoSave);
        WriteProfileInt("Settings", "AutoProto", c.autoProto);
        WriteProfileInt("Settings", "Beeps", c.beeps);
        app.LoadSettings();
        EXPECT_EQ(g_nLastPort, c.wantPort) << c.port;
        EXPECT_EQ(g_nAutoSave, c.wantSave) << c.autoSave;
        EXPECT_EQ(g_bAutoProto, c.wantProto) << c.autoProto;
        EXPECT_EQ(g_bBeeps, c.wantBeeps) << c.beeps;
    }
}

TEST_F(StartUpFixture, LibraryThatCannotBeStartedEndsStartUp)
{
    int calls = 0;
    // Fails on the first call and succeeds from the second on, so the second StartUp also shows
    // that a failed start leaves the application able to start again.
    app.hooks.startLibrary = [&] { ++calls; return calls > 1; };
    EXPECT_FALSE(app.StartUp(false));
    EXPECT_TRUE(app.StartUp(false));
    EXPECT_EQ(calls, 2);
}

TEST_F(StartUpFixture, MissingRootOffersThePickerAndDerivesFoldersFromTheNewRoot)
{
    std::string other = data.File("Elsewhere");
    MakeRoot(other);
    WriteProfileString("Settings", "Setup Path", data.File("Gone"));
    fakes.folders.choices.push_back(other);
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
    ASSERT_EQ(fakes.folders.titles.size(), 1u);
    EXPECT_EQ(fakes.folders.titles[0],
              "Please choose the Jy Tools Root Directory (i.e. 'Jy Tools' which contains 'Projects', 'Library', etc...)");
    EXPECT_EQ(fakes.messages.shown.at(0).text, "The 'Jy Tools' directory could not be located");
    // Only Setup Path was stored, so the other folders have to follow the picked root and not the
    // one that is gone.
    EXPECT_EQ(g_strRootDir, other);
    EXPECT_EQ(g_strProjectsDir, other + "/Projects");
    EXPECT_EQ(g_strFirmwareDir, other + "/Firmware/");
    EXPECT_EQ(g_strLibraryDir, other + "/Library/");
    // The picked root is written back, so the next start finds it without asking.
    EXPECT_EQ(GetProfileString("Settings", "Setup Path"), other);
    EXPECT_FALSE(IsDir(data.File("Gone")));   // a root of the user's is never made for them
}

TEST_F(StartUpFixture, OldDatabaseWithOnlyTheNewLibraryEndsWhenThePickerIsCancelled)
{
    std::string root = data.File("Mine");
    MakeRoot(root, "Jy Library.lib");
    WriteProfileString("Settings", "Setup Path", root);
    // Answer 1 needs Jy Library 313.lib, while this root holds only Jy Library.lib.
    host.irDatabase = 1;
    fakes.folders.choices.push_back("");
    EXPECT_FALSE(app.StartUp(false));
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[0].text, "The 'Library/Jy Library 313.lib' file could not be located");
    EXPECT_EQ(fakes.messages.shown[1].text,
              "At least 1 directory, or file, could not be found.\n\nJy Tools will now terminate!");
}

// The program's own data folder gets its empty libraries, both databases'
// whatever the answer, only while it has never held one: a library or backup
// of either database means the chosen one is missing, and the start reports
// it rather than opening an empty library.
TEST_F(StartUpFixture, OwnDataFolderMakesBothLibrariesOnlyOnATrueFirstStart)
{
    const std::string lib = Root() + "/Library/";
    // In the third row, for example, Jy Library.lib is present and the answer is 1. The wanted
    // file is then Jy Library 313.lib; none is made, the message names it, and the cancelled
    // picker ends the start.
    struct Case {
        std::vector<std::string> present;
        int irDatabase;
        std::vector<std::string> made;   // empty: none is made and the start ends at the cancelled picker
    } cases[] = {
        {{}, 2, {"Jy Library.lib", "Jy Library 313.lib"}},
        {{}, 1, {"Jy Library 313.lib", "Jy Library.lib"}},
        {{"Jy Library.lib"}, 1, {}},
        {{"Jy Library.bak"}, 1, {}},
        {{"Jy Library 313.lib"}, 2, {}},
        {{"Jy Library 313.bak"}, 2, {}},
        {{"Jy Library.bak"}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.irDatabase == 1 ? "old" : "new");
        // The root is rebuilt for each row, because a library left by the row before would count
        // as a sign of earlier use.
        QDir(QString::fromStdString(Root())).removeRecursively();
        QDir().mkpath(QString::fromStdString(Root() + "/Library"));
        for (const auto& f : c.present) std::ofstream(lib + f) << "mine";
        fakes.messages.shown.clear();
        fakes.folders.titles.clear();
        // Assigned and not appended, since a row that starts normally never uses up its cancelled
        // choice.
        fakes.folders.choices = {""};
        createdLibraries.clear();
        host.irDatabase = c.irDatabase;
        const std::string wanted = LibraryFileName(c.irDatabase);
        if (!c.made.empty()) {
            EXPECT_TRUE(app.StartUp(false)) << fakes.messages.Last();
            std::vector<std::string> made;
            for (const auto& f : c.made) made.push_back(lib + f);
            EXPECT_EQ(createdLibraries, made);
            EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
            continue;
        }
        EXPECT_FALSE(app.StartUp(false)) << (c.present.empty() ? "" : c.present[0]);
        EXPECT_TRUE(createdLibraries.empty());
        // No row puts the wanted library itself in place, so after a refused start it must still
        // be absent.
        EXPECT_FALSE(IsFile(lib + wanted));
        ASSERT_EQ(fakes.messages.shown.size(), 2u);
        EXPECT_EQ(fakes.messages.shown[0].text, "The 'Library/" + wanted + "' file could not be located");
        EXPECT_EQ(fakes.messages.shown[1].text,
                  "At least 1 directory, or file, could not be found.\n\nJy Tools will now terminate!");
        EXPECT_EQ(fakes.folders.titles.size(), 1u);
        // The user's files of the other database, or the backups, must outlast the refused start.
        for (const auto& f : c.present) EXPECT_TRUE(IsFile(lib + f)) << f;
    }
}

// A first start answered "Old IR Database" still lets every later start
// take either database; a library lost after that is reported.
TEST_F(StartUpFixture, AFirstStartOnTheOldDatabaseLeavesTheNewOneToTheNextStart)
{
    host.irDatabase = 1;
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
    EXPECT_EQ(g_strLibraryFile, "Jy Library 313.lib");
    // The first start made both libraries though it opened only one, so the other answer now finds
    // its file and nothing is reported.
    host.irDatabase = 2;
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();
    EXPECT_EQ(g_strLibraryFile, "Jy Library.lib");
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    // The 313 library is still there, so the folder no longer counts as new and the removed file
    // is missing, not yet to be made.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Root() + "/Library/Jy Library.lib")));
    createdLibraries.clear();
    fakes.folders.choices = {""};
    EXPECT_FALSE(app.StartUp(false));
    EXPECT_TRUE(createdLibraries.empty());
    ASSERT_FALSE(fakes.messages.shown.empty());
    EXPECT_EQ(fakes.messages.shown[0].text, "The 'Library/Jy Library.lib' file could not be located");
}

// Esc on the real question chooses the old database; on the program's own
// folder whose old library was lost, that start ends without making one.
TEST_F(StartUpFixture, EscOnTheQuestionOverALostOldLibraryEndsTheStartAndMakesNothing)
{
    // The question is a real dialog here, so the widget application has to exist before any window
    // is made.
    WidgetTestApp();
    ASSERT_TRUE(app.StartUp(false)) << fakes.messages.Last();   // the first start makes both libraries
    ASSERT_TRUE(IsFile(Root() + "/Library/Jy Library.lib"));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Root() + "/Library/Jy Library 313.lib")));
    createdLibraries.clear();

    CShellWindows windows(app);
    ASSERT_TRUE(windows.CreateMainFrame());
    app.SetHost(&windows);
    QTimer timer;
    // StartUp does not return while the modal question is open, so the key must come from within
    // its event loop. The timer looks every 10 ms until the dialog is active, presses Esc once and
    // stops.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        // The cast gives null both when no dialog is open and when another one is, so the key
        // reaches this question alone.
        if (!qobject_cast<CIrDatabaseDlg*>(dlg)) return;
        timer.stop();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    timer.start(10);
    fakes.folders.choices = {""};
    EXPECT_FALSE(app.StartUp(false));
    EXPECT_EQ(g_nIrDatabase, 1);
    EXPECT_TRUE(createdLibraries.empty());
    EXPECT_FALSE(IsFile(Root() + "/Library/Jy Library 313.lib"));
    ASSERT_EQ(fakes.messages.shown.size(), 2u) << fakes.messages.Last();
    EXPECT_EQ(fakes.messages.shown[0].text, "The 'Library/Jy Library 313.lib' file could not be located");
    EXPECT_EQ(fakes.folders.titles.size(), 1u);
    // windows is destroyed at the end of this test, before the fixture's app, so the application
    // gets the fixture's host back first.
    app.SetHost(&host);
}

TEST_F(StartUpFixture, SecondPickedRootMissingFilesEndsStartUp)
{
    WriteProfileString("Settings", "Setup Path", data.File("Gone"));
    std::string empty = data.File("Empty");
    // The folder exists, so it is accepted as a root, but it holds none of the expected folders
    // and a second picker follows.
    QDir().mkpath(QString::fromStdString(empty));
    fakes.folders.choices = {empty, ""};   // the root, then cancel the projects folder picker
    EXPECT_FALSE(app.StartUp(false));
    EXPECT_NE(fakes.messages.Last().find("please run the setup again"), std::string::npos);
}

TEST_F(StartUpFixture, PortThatFailsToOpenDoesNotEndStartUp)
{
    // Identifying the device depends on an open port: the first start skips it and still succeeds,
    // the second runs it.
    bool identified = false;
    app.hooks.openPort = [](int) { return false; };
    app.hooks.identifyDevice = [&] { identified = true; };
    EXPECT_TRUE(app.StartUp(false));
    EXPECT_FALSE(identified);
    app.hooks.openPort = [](int) { return true; };
    EXPECT_TRUE(app.StartUp(false));
    EXPECT_TRUE(identified);
}

TEST_F(StartUpFixture, DeviceCheckOnASilentLastPortWaitsOnlyTheProtocolsTimeOuts)
{
    // This clock logs every pause separately, where fakes.clock.slept gives only a total, so a
    // fixed pause between the port's waits would be seen.
    SleepLogClock clock;
    Services::Install(&clock);
    DeviceSimulator sim;
    sim.MapToPort(3);
    SimFaultRule silent;
    silent.command = 'A';
    // The rule must last beyond one request, since the check tries twice and an answer to the
    // second would shorten the waits.
    silent.times = -1;
    sim.Inject(silent);
    WriteProfileInt("Settings", "Last Port", 3);
    g_comm.m_bIdleInput = true;   // as the program starts: the idle tick has not looked yet
    // InstallProgramHooks replaces the fixture's hook, so it is saved and put back. startLibrary
    // is cleared because the files that hook writes are no databases to open.
    const auto createLibrary = app.hooks.createEmptyLibrary;
    InstallProgramHooks(app);   // the program's own port opening and device check
    app.hooks.createEmptyLibrary = createLibrary;
    app.hooks.startLibrary = nullptr;

    ASSERT_TRUE(app.StartUp(true));
    // g_comm is global and outlives the simulator, so its port is closed while the simulator still
    // exists.
    g_comm.Close();
    // clock is local to this test, so the fixture's clock takes its place again before it goes.
    Services::Install(&fakes.clock);
    EXPECT_EQ(fakes.messages.Last(), "No Device was found on Port 3.\n\nVerify the correct serial port is being used.\n\nPort 3 is " +
                                         sim.SlavePath() + ".");
    // The splash's pause, then nothing but the port's waits: two identify
    // attempts (the second after reopening the port), each the wait for the
    // XON of a port its idle tick has not looked at yet, and the 500 ms for an
    // answer.
    ASSERT_FALSE(clock.log.empty());
    EXPECT_EQ(clock.log.front(), 1500u);
    uint32_t waited = 0;
    for (size_t i = 1; i < clock.log.size(); ++i) {
        EXPECT_LE(clock.log[i], 100u) << i;   // a slice of a port wait, no fixed pause
        waited += clock.log[i];
    }
    // Two attempts of 1000 ms for the XON and 500 ms for the answer make 3000 ms. In slices of at
    // most 100 ms that is at least 30 log entries after the splash's.
    EXPECT_EQ(waited, 2u * (1000u + 500u));
    EXPECT_EQ(sim.Requests().size(), 2u);
}

TEST_F(StartUpFixture, PendingMergeRunsOnlyWithTheNewDatabase)
{
    int merges = 0;
    app.hooks.mergeLibraries = [&] { ++merges; };
    // The merge is remembered in the profile. A start on the old database leaves the entry at 1
    // for later; the start on the new one merges once and sets it to 0.
    WriteProfileInt("", "MergeDB", 1);
    host.irDatabase = 1;
    MakeRoot(Root(), "Jy Library 313.lib");
    std::ofstream(Root() + "/Library/Jy Library.lib") << "lib";   // an installation with both libraries
    ASSERT_TRUE(app.StartUp(false));
    EXPECT_EQ(merges, 0);
    // The default passed in is the opposite of the expected value, here and in the last check, so
    // a missing entry cannot pass for a stored one.
    EXPECT_EQ(GetProfileInt("", "MergeDB", 0), 1);
    host.irDatabase = 2;
    ASSERT_TRUE(app.StartUp(false));
    EXPECT_EQ(merges, 1);
    EXPECT_EQ(GetProfileInt("", "MergeDB", 1), 0);
}

TEST_F(StartUpFixture, AutoSaveAfterTheIntervalOnTheTickClock)
{
    // A second application is needed because the fixture's already has the real project templates,
    // while this test counts saves on fake ones.
    CJyToolsApp withDoc;
    withDoc.SetHost(&host);
    withDoc.hooks.createEmptyLibrary = app.hooks.createEmptyLibrary;
    auto templates = RegisterFakeTemplates(withDoc);
    WriteProfileInt("Settings", "AutoSave", 5);
    // The count passes through zero after 60001 ms, well inside the five-minute interval, so a
    // plain comparison of tick values would save at the wrong time.
    fakes.clock.ticks = 0xFFFFFFFFu - 60000u;   // the tick count wraps during the run
    ASSERT_TRUE(withDoc.StartUp(false));
    FakeTemplate* doc = templates[2];
    doc->open = true;
    // Read after StartUp, so any time the start itself takes on the fake clock is left out of the
    // sums below.
    const uint32_t start = fakes.clock.ticks;

    withDoc.OnIdle(0);
    // At 299999 ms nothing is due yet; two more milliseconds make 300001 and bring the save.
    fakes.clock.Advance(5 * 60000 - 1);
    withDoc.OnIdle(0);
    EXPECT_EQ(doc->doc.saves, 0);
    fakes.clock.Advance(2);
    withDoc.OnIdle(0);
    EXPECT_EQ(doc->doc.saves, 1);
    // The next time counts from the save itself, at start + 300001, and not from when it was due,
    // which gives start + 600001. The unsigned sum wraps just as the clock does.
    EXPECT_EQ(withDoc.NextAutoSaveTime(), start + 5 * 60000 + 1 + 5 * 60000);
    fakes.clock.Advance(4 * 60000);
    withDoc.OnIdle(0);
    EXPECT_EQ(doc->doc.saves, 1);
    // Together with the four minutes before, this is 300001 ms after the save, one past the due
    // time.
    fakes.clock.Advance(60000 + 1);
    withDoc.OnIdle(0);
    EXPECT_EQ(doc->doc.saves, 2);
    EXPECT_EQ(doc->doc.idles, 5);   // the idle hook runs on every pass

    // An interval of 0 turns auto-save off: an hour goes by without a save, while the idle hook
    // still runs.
    g_nAutoSave = 0;
    fakes.clock.Advance(3600000);
    withDoc.OnIdle(0);
    EXPECT_EQ(doc->doc.saves, 2);
    EXPECT_EQ(doc->doc.idles, 6);
}

TEST_F(StartUpFixture, ToolsOptionsCancelledStillReopensThePortAndWritesTheValues)
{
    ASSERT_TRUE(app.StartUp(false));
    std::vector<std::string> port;
    // Set after StartUp, so the list holds only what OnToolsOptions does. The port must be closed
    // before it is opened again.
    app.hooks.closePort = [&] { port.push_back("close"); };
    app.hooks.openPort = [&](int n) { port.push_back("open " + std::to_string(n)); return true; };
    // Differs from the 1 that StartUp loaded, so both the reopened port and the stored value can
    // be traced to this global.
    g_nLastPort = 3;
    app.OnToolsOptions();
    EXPECT_EQ(port, (std::vector<std::string>{"close", "open 3"}));
    EXPECT_EQ(GetProfileInt("Settings", "Last Port", 0), 3);
    // The defaults of -1 lie outside what the settings can hold, so each value must really have
    // been written.
    EXPECT_EQ(GetProfileInt("Settings", "AutoSave", -1), 0);
    EXPECT_EQ(GetProfileInt("Settings", "AutoProto", -1), 1);
    EXPECT_EQ(GetProfileInt("Settings", "Beeps", -1), 1);
    EXPECT_EQ(GetProfileString("Settings", "Projects Directory"), g_strProjectsDir);
}

TEST(SingleInstance, SecondInstanceIsRefusedAndBringsTheFirstForward)
{
    TestApp();
    TempDir folder;
    QString where = QString::fromStdString(folder.Path());
    CInstanceLock first(where);
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    ASSERT_FALSE(first.AnotherInstanceRuns());
    ASSERT_TRUE(first.Acquire());

    CInstanceLock second(where);
    // The question itself brings the first instance forward; SecondStartRestoresTheMinimisedWindow
    // relies on this call alone.
    EXPECT_TRUE(second.AnotherInstanceRuns());
    EXPECT_FALSE(second.Acquire());
    // The signal arrives through the event loop, which qWaitFor keeps running for up to three
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 3000));

    // The application refuses to start beside it, and leaves the first's values alone.
    FakeServices fakes;
    TempProfile profile;
    WriteProfileString("", "InstanceMutexName", first.Name());
    HeadlessHost host;
    CJyToolsApp app;
    app.SetHost(&host);
    ShellInstanceLock secondLock(second);
    app.SetInstanceLock(&secondLock);
    EXPECT_FALSE(app.StartUp(false));
    EXPECT_EQ(fakes.messages.Last(), "Jy Tools is already running. This instance will now terminate");
    app.ExitInstance();
    EXPECT_EQ(GetProfileString("", "InstanceMutexName"), first.Name());

    // Once the first has ended, a new start runs.
    first.Release();
    CInstanceLock third(where);
    EXPECT_FALSE(third.AnotherInstanceRuns());
    EXPECT_TRUE(third.Acquire());
    third.Release();

    // A lock and socket left behind by a program that crashed are taken over.
    {
        // The lock carries this application's and this machine's names, as one of our own would.
        // The inner block closes the stream, so its lines are on disk before fourth looks.
        std::ofstream stale(folder.File("jytools.lock"));
        stale << "2147480000\n" << QCoreApplication::applicationName().toStdString() << "\n"
              << QSysInfo::machineHostName().toStdString() << "\n";
        std::ofstream(folder.File("jytools.sock")) << "";
    }
    CInstanceLock fourth(where);
    EXPECT_FALSE(fourth.AnotherInstanceRuns());
    EXPECT_TRUE(fourth.Acquire());
    // The lock taken over must work like any other, so a further instance sees it as held.
    CInstanceLock fifth(where);
    EXPECT_TRUE(fifth.AnotherInstanceRuns());
}

TEST(SingleInstance, FallbackFolderIsThisUsersAlone)
{
    TempDir base;
    const QString where = QString::fromStdString(base.Path());
    const std::string mine = base.File("jytools-" + std::to_string(getuid()));
    // lstat looks at the entry itself, so a link would not pass for the folder behind it. The mask
    // keeps the set-id and sticky bits along with the permissions.
    auto mode = [](const std::string& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    // Left open to everyone by someone: not used, another is made.
    ASSERT_EQ(::mkdir(mine.c_str(), 0700), 0);
    ::chmod(mine.c_str(), 0777);
    QString chosen = CInstanceLock::PrivateFolderUnder(where);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_NE(chosen.toStdString(), mine);
    EXPECT_EQ(mode(chosen.toStdString()), 0700u);
    EXPECT_EQ(mode(mine), 0777u);   // never repaired: it is not trusted

    // Our own of mode 0700 is used again.
    EXPECT_EQ(CInstanceLock::PrivateFolderUnder(where), chosen);

    // Owned by another user (only root can make one): not used.
    ::chmod(mine.c_str(), 0700);
    // Without the right to do so chown fails and the check is skipped. The mode is 0700 by now, so
    // only the owner can be the reason for passing the folder over.
    if (::chown(mine.c_str(), 65534, 65534) == 0) {
        EXPECT_NE(CInstanceLock::PrivateFolderUnder(where).toStdString(), mine);
    }
}

TEST_F(StartUpFixture, SecondStartRestoresTheMinimisedWindow)
{
    TestApp();
    IrDatabaseTwoWindows windows(app);
    app.SetHost(&windows);
    ASSERT_TRUE(app.InitInstance({})) << fakes.messages.Last();
    CMainFrame* frame = windows.MainFrame();
    TempDir folder;
    CInstanceLock first(QString::fromStdString(folder.Path()));
    first.onActivate = [&] { windows.BringToFront(); };
    ASSERT_TRUE(first.Acquire());
    // Maximised before it is minimised, so that coming back must give the maximised window and not
    // one of normal size.
    frame->showMaximized();
    frame->showMinimized();
    ASSERT_TRUE(frame->isMinimized());
    CInstanceLock second(QString::fromStdString(folder.Path()));
    EXPECT_TRUE(second.AnotherInstanceRuns());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isMinimized(); }, 3000));
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(frame->isVisible());
    // The exit is done while windows still exists, because this host is destroyed before the
    // fixture's app.
    app.ExitInstance();
}

TEST_F(StartUpFixture, MainWindowOpensWithTheProjectToolbar)
{
    TestApp();
    IrDatabaseTwoWindows windows(app);
    app.SetHost(&windows);
    ASSERT_TRUE(app.InitInstance({})) << fakes.messages.Last();
    CMainFrame* frame = windows.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->CurrentToolBar(), 172u);
    EXPECT_EQ(app.HelpFilePath(), Root() + "/Jy Tools.chm");
    // The toolbar's New commands stay off while their project types are not in the build.
    frame->IdlePass();
    EXPECT_FALSE(frame->Router().Action(32852)->isEnabled());
    // A command that stays on shows that the idle pass does not simply turn everything off.
    EXPECT_TRUE(frame->Router().Action(57601)->isEnabled());
    app.ExitInstance();
}
