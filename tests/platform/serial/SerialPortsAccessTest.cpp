// Whether a serial device is there and whether this user may take it are two
// answers: the node and its kernel entry say the first, the open the second,
// and a refused open says why and what to do.
// Also tests SerialLine.
#include "platform/serial/SerialLine.h"
#include "platform/serial/SerialPorts.h"
#include "support/FakeSerialDevices.h"
#include "support/PlainHolder.h"
#include "support/PtyPair.h"
#include "support/SpareUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/ioctl.h>
#include <grp.h>
#include <sys/stat.h>
#include <pty.h>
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

// Whose group may open the device decides the hint: its real group, or
// none when only its owner may.
TEST(SerialAccess, TheHintNamesTheDevicesOwnGroupOrItsOwner)
{
    if (!CanDropToSpareUser()) GTEST_SKIP() << "needs root to drop to a spare user";
    const group* tty = ::getgrnam("tty");
    ASSERT_NE(tty, nullptr);
    const std::string ttyName = tty->gr_name;
    const struct {
        gid_t gid;
        mode_t mode;
        std::string hint;
    } cases[] = {
        {tty->gr_gid, 0660,
         "To use it, add your user to the '" + ttyName + "' group (sudo usermod -aG " + ttyName +
             " $USER), then log out and back in."},
        {0, 0600,
         "Only its owner (root) may open it: joining a group does not help. Use another port, or ask the "
         "administrator of this computer to let a group use it."},
        // A group that may only read it cannot use it either.
        {tty->gr_gid, 0640,
         "Only its owner (root) may open it: joining a group does not help. Use another port, or ask the "
         "administrator of this computer to let a group use it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        PtyPair pty;
        ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, c.gid), 0);
        ASSERT_EQ(::chmod(pty.SlavePath().c_str(), c.mode), 0);
        const std::string path = pty.SlavePath();
        const auto seen = RunAsSpareUser([&] { return SerialAccessProblem(path, ProbeSerialAccess(path)); });
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen, path + ": Permission denied.\n\n" + c.hint);
    }
}

// A program that ended while the terminal was exclusive, with another
// descriptor still open: no holder is to be found, so none is named. A user
// who cannot see other users' programs is told that one of them may hold
// it; one who sees every program (root) that none does. The advice depends
// on whether the port can be unplugged, and the command given for a
// built-in port clears the flag.
TEST(SerialAccess, AnExclusiveFlagLeftByAProgramThatEndedSaysWhatClearsIt)
{
    if (!CanDropToSpareUser()) GTEST_SKIP() << "needs root to drop to a spare user";
    PtyPair pty;   // holds the terminal open, as a console or a login would
    const std::string path = pty.SlavePath();
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    {
        const int ended = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(ended, 0);
        ASSERT_EQ(::ioctl(ended, TIOCEXCL), 0);
        ::close(ended);   // as a killed program does: the flag stays
    }
    auto closeInherited = [&] {
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(fd.path(), ec) == path) ::close(std::stoi(fd.path().filename()));
        }
    };
    auto probe = [&] {
        return RunAsSpareUser([&] {
            // The terminal stays open in this test program only, which the
            // spare user cannot look into.
            closeInherited();
            const SerialAccessReport r = ProbeSerialAccess(path);
            std::unique_ptr<SerialLine> line = MakeTermiosLine();
            const bool refused = line->Open(path, 57600) == SerialOpenStep::Open && line->LastOpenFailure().leftExclusive;
            return std::string(refused ? "refused|" : "not refused|") + (r.leftExclusive ? "left|" : "|") + r.holder + "|" +
                   SerialAccessNote(r);
        });
    };
    auto seen = probe();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, "refused|left||marked in use by a program of another user or one that ended");
    const std::string hidden = RunAsSpareUser([&] {
                                   closeInherited();
                                   return SerialAccessProblem(path, ProbeSerialAccess(path));
                               }).value_or("");
    EXPECT_EQ(hidden, path + " is marked in use, and no program of yours holds it: a program of another user may hold "
                             "it (their programs cannot be seen from here), or a program that ended left the mark (it "
                             "was stopped or crashed while something else kept the port open).\n\nIf no other user "
                             "is using the port, the mark was left behind. To clear it, run this command, then try "
                             "again:\n\nsudo python3 -c \"import fcntl, os, termios; fcntl.ioctl(os.open('" + path +
                             "', os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK), termios.TIOCNXCL)\"");

    SerialAccessReport left;
    left.access = SerialAccess::Busy;
    left.error = EBUSY;
    left.leftExclusive = true;
    const std::string said = " is still marked in use by a program that ended (it was stopped or crashed while "
                             "something else kept the port open); no program holds it now.\n\n";
    {
        // Root sees every program: with the terminal held open by its other
        // side only, nothing holds it, and that is said.
        int master = -1, slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        const std::string lone = ::ptsname(master);
        ASSERT_EQ(::ioctl(slave, TIOCEXCL), 0);
        ::close(slave);
        const SerialAccessReport r = ProbeSerialAccess(lone);
        EXPECT_TRUE(r.leftExclusive);
        EXPECT_FALSE(r.holdersHidden);
        EXPECT_EQ(SerialAccessNote(r), "marked in use by a program that ended");
        EXPECT_EQ(SerialAccessProblem(lone, r).substr(0, lone.size() + said.size()), lone + said);
        ::close(master);
    }
    FakeSerialDevices tree;
    tree.Plug("ttyUSB0", path);
    tree.Plug("ttyS0", path);
    tree.ById("usb-FTDI_FT232R_A1-if00-port0", "ttyUSB0");
    const std::string replug = "To clear it, unplug the adapter and plug it back in, then try again.";
    EXPECT_EQ(SerialAccessProblem(tree.Dev("ttyUSB0"), left), tree.Dev("ttyUSB0") + said + replug);
    EXPECT_EQ(SerialAccessProblem(tree.Id("usb-FTDI_FT232R_A1-if00-port0"), left),
              tree.Id("usb-FTDI_FT232R_A1-if00-port0") + said + replug);
    const std::string command = "sudo python3 -c \"import fcntl, os, termios; fcntl.ioctl(os.open('" + path +
                                "', os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK), termios.TIOCNXCL)\"";
    EXPECT_EQ(SerialAccessProblem(path, left), path + said + "To clear it, run this command, then try again:\n\n" + command);

    // The command does what it says (we are root already).
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3 to run the command";
    ASSERT_EQ(std::system(command.substr(5).c_str()), 0);
    seen = probe();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, "not refused|||");
}

} // namespace
