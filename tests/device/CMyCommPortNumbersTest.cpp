// Also tests SerialPorts.
// COM numbers bound to the devices they were chosen for, over a device tree
// of our own whose ttys are pseudo-terminals.
#include "device/CMyComm.h"
#include "platform/serial/SerialPorts.h"
#include "platform/settings/Profile.h"
#include "support/FakeSerialDevices.h"
#include "support/PtyPair.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class SerialPortBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.Plug("ttyUSB0", ftdi.SlavePath());
        tree.ById("usb-FTDI_FT232R_A1-if00-port0", "ttyUSB0");
        tree.Hardware("ttyUSB0", "FTDI", "FT232R USB UART");
        tree.Plug("ttyUSB1", plain.SlavePath());
    }

    TempProfile profile;
    FakeSerialDevices tree;
    PtyPair ftdi, plain, other;
};

} // namespace

TEST_F(SerialPortBinding, NumbersFollowTheOrderFoundUntilBound)
{
    EXPECT_EQ(SerialPortPath(1), tree.Id("usb-FTDI_FT232R_A1-if00-port0"));
    EXPECT_EQ(SerialPortPath(2), tree.Dev("ttyUSB1"));
    EXPECT_EQ(SerialPortPath(3), "");
    EXPECT_EQ(SerialPortLabel(1), "1 \x97 ttyUSB0, FTDI FT232R USB UART");
    EXPECT_EQ(SerialPortLabel(2), "2 \x97 ttyUSB1");
    EXPECT_EQ(SerialPortLabel(3), "3");
    EXPECT_FALSE(SerialPortBound(1));
}

TEST_F(SerialPortBinding, BoundNumbersKeepTheirDeviceThroughAReplug)
{
    // The user chose both ports; the binding holds the stable name where
    // there is one.
    ASSERT_TRUE(BindSerialPort(1));
    ASSERT_TRUE(BindSerialPort(2));
    EXPECT_EQ(GetProfileString(kSerialPortsSection, "COM1"), tree.Id("usb-FTDI_FT232R_A1-if00-port0"));
    EXPECT_EQ(GetProfileString(kSerialPortsSection, "COM2"), tree.Dev("ttyUSB1"));

    // A new adapter sorts first among the stable names: unbound, it takes
    // the first free number and moves nobody.
    tree.Plug("ttyUSB2", other.SlavePath());
    tree.ById("usb-AAA_Serial-if00", "ttyUSB2");
    EXPECT_EQ(SerialPortPath(1), tree.Id("usb-FTDI_FT232R_A1-if00-port0"));
    EXPECT_EQ(SerialPortPath(2), tree.Dev("ttyUSB1"));
    EXPECT_EQ(SerialPortPath(3), tree.Id("usb-AAA_Serial-if00"));

    // The bound adapter is pulled out: its number is absent, not the next device.
    tree.Unplug("ttyUSB0", "usb-FTDI_FT232R_A1-if00-port0");
    EXPECT_EQ(SerialPortPath(1), tree.Id("usb-FTDI_FT232R_A1-if00-port0"));
    EXPECT_EQ(SerialPortLabel(1), "1 \x97 absent");
    EXPECT_TRUE(SerialPortBound(1));
    EXPECT_FALSE(g_comm.PortExists(1));
    EXPECT_FALSE(g_comm.Open(1, 57600));
    EXPECT_EQ(SerialPortPath(3), tree.Id("usb-AAA_Serial-if00"));
    EXPECT_FALSE(BindSerialPort(1));   // nothing there to bind

    // Plugged in again, under another tty name: the stable name finds it.
    tree.Plug("ttyUSB5", ftdi.SlavePath());
    tree.ById("usb-FTDI_FT232R_A1-if00-port0", "ttyUSB5");
    EXPECT_TRUE(g_comm.PortExists(1));
    EXPECT_EQ(SerialPortLabel(1), "1 \x97 ttyUSB5");
}

TEST_F(SerialPortBinding, BindingADeviceToAnotherNumberFreesTheOldOne)
{
    ASSERT_TRUE(BindSerialPort(2));
    WriteProfileString(kSerialPortsSection, "COM4", tree.Dev("ttyUSB1"));
    ASSERT_TRUE(BindSerialPort(4));
    EXPECT_EQ(GetProfileString(kSerialPortsSection, "COM2"), "");
    EXPECT_EQ(GetProfileString(kSerialPortsSection, "COM4"), tree.Dev("ttyUSB1"));
    // Number 2 is free again and takes the next unbound device.
    EXPECT_EQ(SerialPortPath(1), tree.Id("usb-FTDI_FT232R_A1-if00-port0"));
    EXPECT_EQ(SerialPortPath(2), "");
}
