// A controller's adapter pulled out and plugged back while the program runs,
// over a device tree of our own: the same stable name comes back on a new
// terminal, and the port that named it works again at the next use.
// Also tests COptionsDlg.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "platform/doc/CommandIds.h"
#include "platform/serial/SerialLine.h"
#include "platform/serial/SerialPorts.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/ui/COptionsDlg.h"
#include "shell/ui/CMainFrame.h"
#include "support/DeviceSimulator.h"
#include "support/FakeSerialDevices.h"
#include "support/PlainHolder.h"
#include "support/ShellFixture.h"
#include "support/SimulatedPort.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

constexpr const char* kStableName = "usb-FTDI_FT232R_A1-if00-port0";
constexpr const char* kNotOpen = "Serial Port is not Open!\n\nAction Terminated.";

class Replug : public ShownProgram {
protected:
    void RegisterFamily() override { InstallAdapterWindows(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        app->hooks.openPort = [](int port) { return g_comm.Open(port, 57600); };
        app->hooks.closePort = [] { g_comm.Close(); };
        g_progressDlg.AttachView(&notes);
        PlugIn("ttyUSB0");
        // The start-up opens the last port, number 1.
        g_nLastPort = 1;
        ASSERT_TRUE(app->hooks.openPort(1));
        g_comm.m_bIdleInput = false;
    }
    void TearDown() override
    {
        g_progressDlg.AttachView(nullptr);
        ShownProgram::TearDown();
    }
    // The adapter with a controller behind it appears as `tty` under its stable name.
    void PlugIn(const std::string& tty)
    {
        sim = std::make_unique<DeviceSimulator>();
        sim->SetIdentity(10, 0x0102, "KDA-1.0 V1.02");
        sim->SetStorage(0x1000, 0x2000);
        tree.Plug(tty, sim->SlavePath());
        tree.ById(kStableName, tty);
    }
    void PullOut(const std::string& tty)
    {
        sim.reset();
        tree.Unplug(tty, kStableName);
    }
    std::string Download()
    {
        fakes.messages.shown.clear();
        notes.notes.clear();
        frame()->IdlePass();
        router().Execute(ID_ADAPTER_DOWNLOAD);
        return notes.Last();
    }
    // Runs Tools > Settings; `inside` acts on the dialog while it is open.
    void Settings(const std::function<void(COptionsDlg&)>& inside)
    {
        WhenShown([&] {
            auto* dlg = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            inside(*dlg);
            dlg->accept();
        });
        router().Execute(ID_TOOLS_OPTIONS);
    }
    static std::string Shown(COptionsDlg& dlg) { return FromQString(dlg.findChild<QComboBox*>("port")->currentText()); }

    FakeSerialDevices tree;
    std::unique_ptr<DeviceSimulator> sim;
    NoteRecorder notes;
};

} // namespace

// The port box names the port in use, also while another program holds its
// device (so the number cannot be probed).
TEST_F(Replug, TheSettingsShowThePortInUse)
{
    std::string shown;
    Settings([&](COptionsDlg& dlg) { shown = Shown(dlg); });
    EXPECT_EQ(shown, "1 \x97 ttyUSB0");
    EXPECT_TRUE(g_comm.IsOpen());

    g_comm.Close();
    std::unique_ptr<SerialLine> other = MakeTermiosLine();
    ASSERT_EQ(other->Open(tree.Dev("ttyUSB0"), 57600), SerialOpenStep::Done);
    Settings([&](COptionsDlg& dlg) { shown = Shown(dlg); });
    EXPECT_EQ(shown, "1 \x97 ttyUSB0, in use by test_windows (process " + std::to_string(::getpid()) + ")");
}

TEST_F(Replug, DownloadReachesTheControllerPluggedBackUnderItsName)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "Office.jtp"), nullptr);
    EXPECT_EQ(Download(), "Download Successful!") << fakes.messages.Last();

    // Pulled out and back between two downloads: the program saw nothing.
    PullOut("ttyUSB0");
    PlugIn("ttyUSB1");
    EXPECT_EQ(Download(), "Download Successful!") << fakes.messages.Last();
    EXPECT_EQ(g_comm.m_nPort, 1);

    // Pulled out during a download: that one fails, the next one after the
    // replug finds the controller again.
    PullOut("ttyUSB1");
    EXPECT_NE(Download(), "Download Successful!");
    PlugIn("ttyUSB2");
    EXPECT_EQ(Download(), "Download Successful!") << fakes.messages.Last();
    for (const std::string& text : fakes.messages.Texts()) EXPECT_NE(text, kNotOpen);
}

TEST_F(Replug, AutoDetectShowsTheDeviceItFoundInTheList)
{
    // The number is bound to the adapter's stable name, which is away.
    Settings([](COptionsDlg& dlg) { dlg.findChild<QPushButton*>("autoDetect")->click(); });
    ASSERT_EQ(GetProfileString(kSerialPortsSection, "COM1"), tree.Id(kStableName));
    PullOut("ttyUSB0");
    std::string before, after;
    Settings([&](COptionsDlg& dlg) {
        before = Shown(dlg);
        PlugIn("ttyUSB3");
        dlg.findChild<QPushButton*>("autoDetect")->click();
        after = Shown(dlg);
    });
    EXPECT_EQ(before, "1 \x97 absent");
    EXPECT_EQ(notes.Last(), "Found device on Port #1");
    EXPECT_EQ(after, "1 \x97 ttyUSB3");
}

// Pulled out while Settings is open: Auto-Detect finds nothing and the list
// says the bound number is absent; after OK and a replug the next download
// takes the adapter again without another visit to Settings.
TEST_F(Replug, DownloadFindsTheAdapterPluggedBackWhileSettingsWasOpen)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "Office.jtp"), nullptr);
    Settings([](COptionsDlg& dlg) { dlg.findChild<QPushButton*>("autoDetect")->click(); });
    ASSERT_EQ(GetProfileString(kSerialPortsSection, "COM1"), tree.Id(kStableName));
    std::string listed;
    Settings([&](COptionsDlg& dlg) {
        PullOut("ttyUSB0");
        dlg.findChild<QPushButton*>("autoDetect")->click();
        listed = Shown(dlg);
    });
    EXPECT_EQ(listed, "1 \x97 absent");
    EXPECT_EQ(notes.Last(), "Failed to Find any Device");
    EXPECT_FALSE(g_comm.IsOpen());

    PlugIn("ttyUSB1");
    EXPECT_EQ(Download(), "Download Successful!") << fakes.messages.Last();
    for (const std::string& text : fakes.messages.Texts()) EXPECT_NE(text, kNotOpen);
    EXPECT_EQ(g_comm.m_nPort, 1);
}

// Pulled out in the middle of a download: the user hears that the
// connection was lost, in words of their own; the next download says the
// device is not connected.
TEST_F(Replug, AnAdapterPulledOutDuringADownloadIsSaidToBeUnplugged)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "Office.jtp"), nullptr);
    sim->Inject(SimFaultRule{SimFault::Vanish, 'O'});
    EXPECT_EQ(Download(), "Download Unsuccessful!");
    const std::vector<std::string> first = fakes.messages.Texts();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.front().find("The connection to the device on Port 1 was lost: the device was unplugged or "
                                 "switched off."),
              std::string::npos)
        << first.front();
    for (const std::string& text : first) EXPECT_EQ(text.find("WriteFile"), std::string::npos) << text;
    PullOut("ttyUSB0");
    Download();
    ASSERT_FALSE(fakes.messages.Texts().empty());
    EXPECT_EQ(fakes.messages.Texts().front(), std::string(kNotOpen) +
                                                  "\n\nThe device of Port 1 is not connected. Connect it, or choose "
                                                  "its port in Tools > Settings.");
}

// Another program opened the adapter the plain way: the start-up does not
// take it, and Download and Auto-Detect say who holds it.
TEST_F(Replug, AnAdapterAnotherProgramOpenedPlainlyIsNotUsedBesideIt)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "Office.jtp"), nullptr);
    g_comm.Close();
    PlainHolder other(sim->SlavePath());
    ASSERT_TRUE(other.Holds(sim->SlavePath()));
    fakes.messages.shown.clear();
    EXPECT_FALSE(app->hooks.openPort(1));
    const std::string held = tree.Id(kStableName) + " is in use by " + other.Name() +
                             ".\n\nClose that program, then try again.";
    ASSERT_EQ(fakes.messages.Texts().size(), 1u);
    EXPECT_EQ(fakes.messages.Texts().front(), "Failed to open COM Port #1\n\n" + held);

    Download();
    EXPECT_EQ(fakes.messages.Texts(),
              std::vector<std::string>{std::string(kNotOpen) + "\n\nPort 1 could not be opened: " + held});
    EXPECT_TRUE(sim->Requests().empty());

    fakes.messages.shown.clear();
    Settings([](COptionsDlg& dlg) { dlg.findChild<QPushButton*>("autoDetect")->click(); });
    EXPECT_EQ(notes.Last(), "Failed to Find any Device");
    // (OK then tries the port again, and says so as the start-up did.)
    ASSERT_FALSE(fakes.messages.Texts().empty());
    EXPECT_EQ(fakes.messages.Texts().front(), "Failed to Find any Device\n\nThese ports could not be tried:\n\nPort 1: " + held);
}
