// The system console among the ports: it takes a number after every other
// device, so the first port is an adapter wherever there is one, and the
// port lists say which one it is.
#include "platform/serial/SerialPorts.h"
#include "platform/settings/Profile.h"
#include "support/FakeSerialDevices.h"
#include "support/PtyPair.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

class SerialConsole : public ::testing::Test {
protected:
    // A built-in UART with hardware behind it, as the kernel lists one.
    void BuiltIn(const std::string& name)
    {
        ptys.push_back(std::make_unique<PtyPair>());
        tree.Plug(name, ptys.back()->SlavePath());
        std::filesystem::create_directories(tree.Dev("../sys/" + name + "/device"));
    }
    TempProfile profile;
    FakeSerialDevices tree;
    PtyPair pty;
    std::vector<std::unique_ptr<PtyPair>> ptys;   // one terminal each
};

} // namespace

TEST_F(SerialConsole, TheConsoleComesAfterTheOtherPortsAndIsNamed)
{
    BuiltIn("ttyS0");
    BuiltIn("ttyS1");
    tree.Console("tty0 ttyS0");
    // The only hardware besides the console is another built-in port.
    EXPECT_EQ(SerialPortPath(1), tree.Dev("ttyS1"));
    EXPECT_EQ(SerialPortPath(2), tree.Dev("ttyS0"));
    EXPECT_EQ(SerialPortLabel(2), "2 \x97 ttyS0, system console");
    EXPECT_EQ(SerialPortLabel(1), "1 \x97 ttyS1");

    tree.Plug("ttyUSB0", pty.SlavePath());
    EXPECT_EQ(SerialPortPath(1), tree.Dev("ttyUSB0"));
    EXPECT_EQ(SerialPortPath(3), tree.Dev("ttyS0"));
    EXPECT_TRUE(IsSystemConsole(tree.Dev("ttyS0")));
    EXPECT_FALSE(IsSystemConsole(tree.Dev("ttyUSB0")));

    // A number the user bound to the console keeps it.
    WriteProfileString(kSerialPortsSection, "COM1", tree.Dev("ttyS0"));
    EXPECT_EQ(SerialPortPath(1), tree.Dev("ttyS0"));
    EXPECT_EQ(SerialPortPath(2), tree.Dev("ttyUSB0"));
}

TEST_F(SerialConsole, AConsoleThatIsTheOnlyPortIsPortOne)
{
    BuiltIn("ttyS0");
    tree.Console("ttyS0");
    EXPECT_EQ(SerialPortPath(1), tree.Dev("ttyS0"));
    EXPECT_EQ(SerialPortPath(2), "");
    EXPECT_EQ(SerialPortLabel(1), "1 \x97 ttyS0, system console");
}

TEST_F(SerialConsole, WithoutTheKernelsListNoPortIsTheConsole)
{
    BuiltIn("ttyS0");
    BuiltIn("ttyS1");
    EXPECT_EQ(SerialPortPath(1), tree.Dev("ttyS0"));
    EXPECT_FALSE(IsSystemConsole(tree.Dev("ttyS0")));
    tree.Console("");
    EXPECT_FALSE(IsSystemConsole(tree.Dev("ttyS0")));
}
