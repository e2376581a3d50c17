// What the port lists of Tools > Settings and the firmware wizard say of a
// machine whose first built-in port is its system console, and of a port
// another program has locked, and which port the start talks to there, over
// a device tree of our own.
#include "WindowsTestSupport.h"

#include "app/ProgramHooks.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "device/ui/CJyFirmSheet.h"
#include "model/AppGlobals.h"
#include "platform/doc/CommandIds.h"
#include "platform/serial/SerialLock.h"
#include "platform/serial/SerialPorts.h"
#include "platform/text/Text.h"
#include "shell/ui/COptionsDlg.h"
#include "support/DeviceSimulator.h"
#include "support/EnvScope.h"
#include "support/ChildWait.h"
#include "support/FakeSerialDevices.h"
#include "support/FakeServices.h"
#include "support/PtyPair.h"
#include "support/SimulatedPort.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class PortListNotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // The machine's first UART is its console; the controller hangs on its second.
        for (const auto& [name, terminal] : {std::pair{"ttyS0", console.SlavePath()}, {"ttyS1", sim.SlavePath()}}) {
            tree.Plug(name, terminal);
            std::filesystem::create_directories(tree.Dev(std::string("../sys/") + name + "/device"));
        }
        tree.Console("tty0 ttyS0");
        g_comm.m_bIdleInput = false;
        g_nLastPort = 1;
    }
    void TearDown() override
    {
        g_comm.Close();
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            WaitForChild(holder, std::chrono::seconds(10));
        }
        std::filesystem::remove(SerialLockFile(sim.SlavePath()));
    }
    static std::vector<std::string> Items(QComboBox* combo)
    {
        std::vector<std::string> t;
        for (int i = 0; i < combo->count(); ++i) t.push_back(FromQString(combo->itemText(i)));
        return t;
    }
    // What Tools > Settings lists, and the number it stands on.
    std::pair<std::vector<std::string>, int> SettingsList()
    {
        std::pair<std::vector<std::string>, int> seen;
        COptionsDlg dlg;
        dlg.m_nPort = g_nLastPort;
        WhenShown([&] {
            auto* port = dlg.findChild<QComboBox*>("port");
            ASSERT_NE(port, nullptr);
            seen = {Items(port), port->currentData().toInt()};
            dlg.reject();
        });
        dlg.exec();
        return seen;
    }
    std::pair<std::vector<std::string>, int> WizardList()
    {
        TempDir firmware;
        CJyFirmSheet sheet(&g_comm, firmware.Path() + "/");
        sheet.show();
        auto* port = sheet.Page(kFirmPageMode)->findChild<QComboBox*>("id109");
        if (!port) return {};
        std::pair<std::vector<std::string>, int> seen{Items(port), port->currentData().toInt()};
        sheet.reject();
        return seen;
    }

    TempProfile profile;
    FakeServices services;
    FakeSerialDevices tree;
    PtyPair console;
    DeviceSimulator sim;
    pid_t holder = -1;
};

} // namespace

TEST_F(PortListNotes, TheConsoleIsNamedAndTheOtherPortIsPortOne)
{
    const std::vector<std::string> list{"1 \x97 ttyS1", "2 \x97 ttyS0, system console"};
    EXPECT_EQ(SettingsList(), std::make_pair(list, 1));
    EXPECT_EQ(WizardList(), std::make_pair(list, 1));
    // The port opened at start is the controller's, not the console.
    ASSERT_TRUE(g_comm.Open(g_nLastPort, 57600));
    g_comm.m_bIdleInput = false;
    CJyProtocol protocol(&g_comm);
    EXPECT_TRUE(protocol.CheckDevice(true, true, 0)) << services.messages.Last();
}

TEST_F(PortListNotes, APortLockedByAnotherProgramIsListedInUse)
{
    holder = ::fork();
    if (holder == 0) {
        ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(2);
    }
    const std::string name = "sleep (process " + std::to_string(holder) + ")";
    for (int i = 0; i < 500 && SerialProcessName(holder) != name; ++i) ::usleep(10000);
    char content[16];
    std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(holder));
    std::ofstream(SerialLockFile(sim.SlavePath())) << content;

    const std::vector<std::string> list{"1 \x97 ttyS1, in use by " + name, "2 \x97 ttyS0, system console"};
    EXPECT_EQ(SettingsList().first, list);
    EXPECT_EQ(WizardList().first, list);
    // Chosen anyway, it is refused with its holder's name, and the device hears nothing.
    services.messages.shown.clear();
    EXPECT_FALSE(g_comm.Open(1, 57600));
    EXPECT_EQ(services.messages.Last(), "Failed to open COM Port #1\n\n" + tree.Dev("ttyS1") + " is in use by " +
                                            name + ".\n\nClose that program, then try again.");
    EXPECT_TRUE(sim.Requests().empty());
}

namespace {

// The program's start on such a machine: it opens the last port, number 1,
// and asks for a device there.
class StartOnAConsoleMachine : public ShownProgram {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        std::filesystem::create_directories(data.File("res"));
        std::ofstream(data.File("res/JyPad.dat")) << "pad";
        std::ofstream(data.File("res/Original.thm")) << "theme";
        InstallProgramHooks(*app);   // the program's own port opening and device check
        app->hooks.createEmptyLibrary = [](const std::string& p) { return bool(std::ofstream(p) << "lib"); };
        app->hooks.startLibrary = nullptr;
        tree.Plug("ttyS0", console.SlavePath());
        std::filesystem::create_directories(tree.Dev("../sys/ttyS0/device"));
        tree.Console("tty0 ttyS0");
    }
    // The start without its questions (the IR database is the new one).
    bool Start()
    {
        app->SetHost(nullptr);
        const bool started = app->StartUp(false);
        app->SetHost(windows.get());
        return started;
    }
    // Whether anything the program sent reached the console.
    bool ConsoleHeardSomething() const
    {
        pollfd p{console.Master(), POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    TempDir data;
    EnvScope dataHome{"XDG_DATA_HOME", data.Path()};
    EnvScope resourcesDir{"JY_RESOURCES_DIR", data.File("res")};
    FakeSerialDevices tree;
    PtyPair console;
};

} // namespace

TEST_F(StartOnAConsoleMachine, TheStartTalksToTheOtherPortAndLeavesTheConsoleAlone)
{
    DeviceSimulator sim;
    tree.Plug("ttyS1", sim.SlavePath());
    std::filesystem::create_directories(tree.Dev("../sys/ttyS1/device"));
    ASSERT_TRUE(Start()) << fakes.messages.Last();
    EXPECT_EQ(g_comm.m_nPort, 1);
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    EXPECT_FALSE(RequestsOf(sim, 'A').empty());
    EXPECT_FALSE(ConsoleHeardSomething());
}

// Where the console is the only port, the start sends nothing to it and
// says why; chosen in Tools > Settings, it is talked to, and a device not
// found there is named.
TEST_F(StartOnAConsoleMachine, ALoneConsoleIsLeftAloneUntilTheUserChoosesIt)
{
    ASSERT_TRUE(Start()) << fakes.messages.Last();
    const std::string console = tree.Dev("ttyS0");
    const std::string why = console + " is the system console: the system writes its messages there and a login may "
                                      "wait on it, so Jy Tools sends nothing to it unless you choose it in Tools > Settings.";
    EXPECT_EQ(fakes.messages.Texts(), std::vector<std::string>{"Failed to open COM Port #1\n\n" + why});
    EXPECT_FALSE(ConsoleHeardSomething());
    // A download's check says the same, and sends nothing either.
    fakes.messages.shown.clear();
    EXPECT_FALSE(g_comm.Open(1, 57600));
    CJyProtocol protocol(&g_comm);
    EXPECT_FALSE(protocol.CheckDevice(true, true, 0));
    EXPECT_EQ(fakes.messages.Last(), "Serial Port is not Open!\n\nAction Terminated.\n\nPort 1 could not be opened: " + why);
    EXPECT_FALSE(ConsoleHeardSomething());

    // The user's choice in Tools > Settings.
    fakes.messages.shown.clear();
    WhenShown([&] {
        auto* dlg = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* box = dlg->findChild<QComboBox*>("port");
        emit box->activated(box->findData(1));
        dlg->reject();
    });
    router().Execute(ID_TOOLS_OPTIONS);
    EXPECT_TRUE(ConsoleHeardSomething());
    EXPECT_EQ(fakes.messages.Last(), "No Device was found on Port 1.\n\nVerify the correct serial port is being used.\n\n"
                                     "Port 1 is " + console + ", the system console.");
}

// An adapter pulled out: the unbound number that named it falls to the
// console, which hears nothing of the next download's check.
TEST_F(StartOnAConsoleMachine, AnUnpluggedAdapterDoesNotMakeTheConsoleItsPort)
{
    auto sim = std::make_unique<DeviceSimulator>();
    tree.Plug("ttyUSB0", sim->SlavePath());
    std::filesystem::create_directories(tree.Dev("../sys/ttyUSB0"));
    ASSERT_TRUE(Start()) << fakes.messages.Last();
    EXPECT_EQ(g_comm.m_nPort, 1);
    g_comm.Close();
    tree.Unplug("ttyUSB0");
    sim.reset();
    fakes.messages.shown.clear();
    EXPECT_FALSE(g_comm.Open(1, 57600));
    CJyProtocol protocol(&g_comm);
    EXPECT_FALSE(protocol.CheckDevice(true, true, 0));
    EXPECT_FALSE(ConsoleHeardSomething());
    ASSERT_FALSE(fakes.messages.shown.empty());
    EXPECT_NE(fakes.messages.Last().find(tree.Dev("ttyS0") + " is the system console"), std::string::npos)
        << fakes.messages.Last();
}
