// Whether a serial device is there and whether this user may take it are two
// answers: the node and its kernel entry say the first, the open the second,
// and a refused open says why and what to do.
#include "platform/serial/SerialLine.h"
#include "platform/serial/SerialPorts.h"
#include "support/FakeSerialDevices.h"
#include "support/PlainHolder.h"
#include "support/PtyPair.h"
#include "support/SpareUser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SerialAccess, ExistenceComesFromTheNodeAndTheKernelsEntry)
{
    PtyPair pty;
    FakeSerialDevices tree;
    std::filesystem::create_symlink(pty.SlavePath(), tree.Dev("ttyUSB4"));   // a node the kernel does not list
    EXPECT_FALSE(SerialDeviceExists(tree.Dev("ttyUSB4")));
    std::filesystem::create_directories(tree.Dev("../sys/ttyUSB4"));
    EXPECT_TRUE(SerialDeviceExists(tree.Dev("ttyUSB4")));
    tree.Plug("ttyACM0", pty.SlavePath());
    EXPECT_TRUE(SerialDeviceExists(tree.Dev("ttyACM0")));
    tree.Unplug("ttyACM0");
    EXPECT_FALSE(SerialDeviceExists(tree.Dev("ttyACM0")));
    // A pseudo-terminal is never among the kernel's ttys; a plain file is no device.
    EXPECT_TRUE(SerialDeviceExists(pty.SlavePath()));
    std::ofstream(tree.Dev("ttyUSB5")) << "x";
    std::filesystem::create_directories(tree.Dev("../sys/ttyUSB5"));
    EXPECT_FALSE(SerialDeviceExists(tree.Dev("ttyUSB5")));
    EXPECT_FALSE(SerialDeviceExists(""));
    EXPECT_EQ(ProbeSerialAccess(tree.Dev("ttyUSB9")).access, SerialAccess::Absent);
}

TEST(SerialAccess, AHeldDeviceIsInUseAndNamesItsHolder)
{
    PtyPair pty;
    std::unique_ptr<SerialLine> other = MakeTermiosLine();
    ASSERT_EQ(other->Open(pty.SlavePath(), 57600), SerialOpenStep::Done);
    const SerialAccessReport report = ProbeSerialAccess(pty.SlavePath());
    EXPECT_EQ(report.access, SerialAccess::Busy);
    const std::string holder = "test_platform (process " + std::to_string(::getpid()) + ")";
    EXPECT_EQ(report.holder, holder);
    EXPECT_EQ(SerialAccessNote(report), "in use by " + holder);
    EXPECT_EQ(SerialAccessProblem("/nonexistent/ttyUSB0", report),
              "/nonexistent/ttyUSB0 is in use by " + holder + ".\n\nClose that program, then try again.");
    // The line that failed to open says the same.
    std::unique_ptr<SerialLine> second = MakeTermiosLine();
    EXPECT_EQ(second->Open(pty.SlavePath(), 57600), SerialOpenStep::Open);
    EXPECT_EQ(second->LastOpenFailure().access, SerialAccess::Busy);
    other->Close();
    EXPECT_EQ(ProbeSerialAccess(pty.SlavePath()).access, SerialAccess::Ready);
    EXPECT_EQ(SerialAccessNote(ProbeSerialAccess(pty.SlavePath())), "");
}

// A program that opened the device without the exclusive flag or a lock is
// found among the processes and named; the port is not taken beside it.
TEST(SerialAccess, ADeviceAnotherProgramOpenedPlainlyIsInUse)
{
    PtyPair pty;
    {
        PlainHolder other(pty.SlavePath());
        ASSERT_TRUE(other.Holds(pty.SlavePath()));
        const SerialAccessReport report = ProbeSerialAccess(pty.SlavePath());
        EXPECT_EQ(report.access, SerialAccess::Busy);
        EXPECT_EQ(SerialAccessNote(report), "in use by " + other.Name());
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        EXPECT_EQ(line->Open(pty.SlavePath(), 57600), SerialOpenStep::Open);
        EXPECT_EQ(line->LastOpenFailure().holder, other.Name());
    }
    // This program's own descriptors are no other program.
    EXPECT_EQ(ProbeSerialAccess(pty.SlavePath()).access, SerialAccess::Ready);
}

TEST(SerialAccess, AUserOutsideTheDevicesGroupIsToldHowToGetIn)
{
    if (!CanDropToSpareUser()) GTEST_SKIP() << "needs root to drop to a spare user";
    PtyPair pty;
    const group* dialout = ::getgrnam("dialout");
    const gid_t gid = dialout ? dialout->gr_gid : 20;
    ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, gid), 0);
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0660), 0);
    const std::string path = pty.SlavePath();
    const auto seen = RunAsSpareUser([&] {
        const SerialAccessReport r = ProbeSerialAccess(path);
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        const bool refused = line->Open(path, 57600) == SerialOpenStep::Open &&
                             line->LastOpenFailure().access == SerialAccess::NoAccess;
        return std::string(refused ? "refused|" : "opened|") + SerialAccessNote(r) + "|" +
               SerialAccessProblem(path, r);
    });
    ASSERT_TRUE(seen.has_value());
    const std::string group = dialout ? dialout->gr_name : "dialout";
    EXPECT_EQ(*seen, "refused|not permitted|" + path + ": Permission denied.\n\nTo use it, add your user to the '" +
                         group + "' group (sudo usermod -aG " + group + " $USER), then log out and back in.");
}

} // namespace
