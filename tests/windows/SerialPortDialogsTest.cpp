// Tools / Options binds the port the user chooses to its device, and lists
// each number with the device behind it, over a device tree of our own.
#include "WindowsTestSupport.h"

#include "device/CMyComm.h"
#include "device/ui/CJyFirmSheet.h"
#include "model/AppGlobals.h"
#include "platform/serial/SerialPorts.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/ui/COptionsDlg.h"
#include "support/DeviceSimulator.h"
#include "support/FakeSerialDevices.h"
#include "support/FakeServices.h"
#include "support/PtyPair.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SerialPortDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // COM1 is an adapter where nothing answers, COM2 the controller.
        tree.Plug("ttyUSB0", quiet.SlavePath());
        tree.Plug("ttyUSB1", sim.SlavePath());
        tree.ById("usb-FTDI_FT232R_B7-if00-port0", "ttyUSB1");
        tree.Hardware("ttyUSB1", "FTDI", "FT232R USB UART");
        g_comm.m_bIdleInput = false;
    }
    void TearDown() override { g_comm.Close(); }

    std::vector<std::string> Items(QComboBox* combo) const
    {
        std::vector<std::string> t;
        for (int i = 0; i < combo->count(); ++i) t.push_back(FromQString(combo->itemText(i)));
        return t;
    }

    TempProfile profile;
    FakeServices services;
    FakeSerialDevices tree;
    PtyPair quiet;
    DeviceSimulator sim;
};

} // namespace

TEST_F(SerialPortDialogs, ChosenPortIsBoundAndKeepsItsDevice)
{
    const std::string ftdi = tree.Id("usb-FTDI_FT232R_B7-if00-port0");
    {
        COptionsDlg dlg;
        dlg.m_nPort = 1;
        WhenShown([&] {
            auto* port = dlg.findChild<QComboBox*>("port");
            ASSERT_NE(port, nullptr);
            EXPECT_EQ(Items(port), (std::vector<std::string>{"1 \x97 ttyUSB1, FTDI FT232R USB UART", "2 \x97 ttyUSB0"}));
            port->setFocus();
            QTest::keyClick(port, Qt::Key_Down);   // the user picks number 2, the quiet adapter
            EXPECT_EQ(dlg.m_nPort, 2);
            dlg.reject();
        });
        dlg.exec();
    }
    EXPECT_EQ(GetProfileString(kSerialPortsSection, "COM2"), tree.Dev("ttyUSB0"));
    EXPECT_EQ(services.messages.Last(), "No Device was found on Port 2.\n\nVerify the correct serial port is being used.\n\nPort 2 is " +
                                            tree.Dev("ttyUSB0") + ".");

    // Auto-Detect finds the controller on number 1 and binds it by its stable name.
    {
        COptionsDlg dlg;
        WhenShown([&] {
            dlg.findChild<QPushButton*>("autoDetect")->click();
            EXPECT_EQ(dlg.m_nPort, 1);
            dlg.reject();
        });
        dlg.exec();
    }
    EXPECT_EQ(GetProfileString(kSerialPortsSection, "COM1"), ftdi);

    // The controller's adapter is replugged and comes back as ttyUSB3, after
    // a new adapter that would have taken number 1.
    tree.Unplug("ttyUSB1", "usb-FTDI_FT232R_B7-if00-port0");
    PtyPair newcomer;
    tree.Plug("ttyUSB2", newcomer.SlavePath());
    tree.ById("usb-AAA_Serial-if00", "ttyUSB2");
    {
        COptionsDlg dlg;
        WhenShown([&] {
            EXPECT_EQ(Items(dlg.findChild<QComboBox*>("port")),
                      (std::vector<std::string>{"1 \x97 absent", "2 \x97 ttyUSB0", "3 \x97 ttyUSB2"}));
            dlg.reject();
        });
        dlg.exec();
    }
    tree.Plug("ttyUSB3", sim.SlavePath());
    tree.ById("usb-FTDI_FT232R_B7-if00-port0", "ttyUSB3");
    ASSERT_TRUE(g_comm.Open(1, 57600));
    EXPECT_EQ(g_comm.m_nPort, 1);
}

TEST_F(SerialPortDialogs, FirmwareWizardBindsThePortItDetectsOn)
{
    g_nLastPort = 1;
    TempDir firmware;
    CJyFirmSheet sheet(&g_comm, firmware.Path() + "/");
    sheet.show();
    auto* port = sheet.Page(kFirmPageMode)->findChild<QComboBox*>("id109");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(Items(port), (std::vector<std::string>{"1 \x97 ttyUSB1, FTDI FT232R USB UART", "2 \x97 ttyUSB0"}));
    EXPECT_EQ(port->currentData().toInt(), 1);
    sheet.NextButton()->click();   // detects the controller on number 1
    EXPECT_EQ(sheet.CurrentPage(), kFirmPageManual);
    EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
    EXPECT_EQ(GetProfileString(kSerialPortsSection, "COM1"), tree.Id("usb-FTDI_FT232R_B7-if00-port0"));
    EXPECT_EQ(GetProfileString(kSerialPortsSection, "COM2"), "");
    sheet.reject();
}
