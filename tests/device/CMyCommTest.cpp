// The serial port over a real termios line to a pseudo-terminal.
#include "support/DeviceFixture.h"

#include "platform/serial/SerialPorts.h"
#include "platform/settings/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace {
// Waits until the port has at least n bytes waiting (the simulator runs on its own thread).
bool WaitBytes(int n)
{
    // Gives up after 200 rounds, so a lost byte fails the test instead of hanging it.
    for (int i = 0; i < 200; ++i) {
        if (g_comm.BytesAvailable() >= n) return true;
        g_comm.WaitForInput(10);
        // With some but not enough bytes waiting, the pause gives the simulator's thread time to
        // send the rest.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
} // namespace

using CommTest = DeviceFixture;

TEST_F(CommTest, OpenSetsRawLineAtTheCallersBaud)
{
    for (uint32_t baud : {57600u, 9600u}) {
        ASSERT_TRUE(g_comm.Open(3, baud));
        // Line settings belong to the terminal and not to the descriptor, so a second descriptor
        // sees what Open has set. O_NOCTTY keeps the line from becoming the test's controlling
        // terminal.
        int fd = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::close(fd);
        EXPECT_EQ(::cfgetospeed(&t), baud == 57600 ? speed_t(B57600) : speed_t(B9600));
        // CSIZE covers several bits, so the whole field is compared with CS8.
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
        // Any of these would change binary input: IXON swallows 0x11 and 0x13, ICRNL turns 0x0D
        // into 0x0A and ISTRIP clears the top bit.
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP | INPCK), tcflag_t(0));
        // ICANON would hold bytes back until a line end, and ECHO would send the device its own
        // bytes.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
        EXPECT_EQ(t.c_oflag & OPOST, tcflag_t(0));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommTest, RefusedLineSettingsAreNamedAndLeaveThePortClosed)
{
    // 12345 is not one of the standard line speeds.
    EXPECT_FALSE(g_comm.Open(3, 12345));
    EXPECT_EQ(messages.Last(), "Failed to SetCommState for COM Port #3");
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(g_comm.IsOpen());
    EXPECT_EQ(g_comm.m_nTimerId, 0);
    // The device can be had again, so the failed Open has kept no hold on it.
    EXPECT_TRUE(ProbeSerialDevice(sim.SlavePath()));
}

TEST_F(CommTest, AbsentPortsAreRefusedSilentlyAndHeldOnesSayWhy)
{
    g_comm.Close();
    EXPECT_FALSE(g_comm.Open(7, 57600));    // not mapped to anything
    EXPECT_FALSE(g_comm.PortExists(7));
    // Mapped, but to a path that does not exist; this is refused as quietly as a number without a
    // mapping.
    WriteProfileString(kSerialPortsSection, "COM8", "/dev/does-not-exist");
    EXPECT_FALSE(g_comm.Open(8, 57600));
    EXPECT_TRUE(messages.shown.empty());

    // Another program holds COM3: the port is there, but it cannot be had.
    int other = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // An flock lock belongs to the open file, not to the process, so this second descriptor can
    // play the other program.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(g_comm.PortExists(3));
    EXPECT_FALSE(g_comm.PortUsable(3));
    EXPECT_FALSE(g_comm.Open(3, 57600));
    EXPECT_FALSE(g_comm.IsOpen());
    EXPECT_EQ(g_comm.m_nPort, -1);
    ::close(other);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The test holds the lock itself, so the holder named is its own process.
    const std::string holder = "test_device (process " + std::to_string(::getpid()) + ")";
    EXPECT_EQ(messages.Last(), "Failed to open COM Port #3\n\n" + sim.SlavePath() + " is in use by " + holder +
                                   ".\n\nClose that program, then try again.");

    // While this program holds it, nobody else gets it, and it can be reopened after closing.
    ASSERT_TRUE(g_comm.Open(3, 57600));
    // The probe fails for the program's own hold too, so it says whether the port is free, not who
    // has it.
    EXPECT_FALSE(ProbeSerialDevice(sim.SlavePath()));
    g_comm.Close();
    EXPECT_TRUE(ProbeSerialDevice(sim.SlavePath()));
}

TEST_F(CommTest, ReopenRestartsTheIdleTimerAndCloseIsIdempotent)
{
    const int first = g_comm.m_nTimerId;
    ASSERT_NE(first, 0);
    ASSERT_TRUE(g_comm.Open(3, 57600));
    // Opening again replaces the timer: a new id, and still only one timer running. A leftover one
    // would tick twice as often.
    EXPECT_NE(g_comm.m_nTimerId, first);
    EXPECT_EQ(timers.timers.size(), 1u);
    EXPECT_EQ(timers.timers.begin()->second.interval, 1000u);
    EXPECT_EQ(g_comm.m_nPort, 3);

    EXPECT_TRUE(g_comm.Close());
    // Closing a closed port succeeds and changes nothing.
    EXPECT_TRUE(g_comm.Close());
    EXPECT_EQ(g_comm.m_nPort, -1);
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_FALSE(g_comm.IsOpen());
}

TEST_F(CommTest, ReadsWithNothingWaiting)
{
    Bytes data = Hex("AA BB");
    EXPECT_EQ(g_comm.Read(data), 0);
    EXPECT_TRUE(data.empty());
    data = Hex("AA BB");
    // ReadAppend returns the size of the whole buffer, not the number of bytes just read: 2 here
    // with nothing new. Read empties the buffer first.
    EXPECT_EQ(g_comm.ReadAppend(data), 2);
    EXPECT_EQ(ToHex(data), "AA BB");
    EXPECT_EQ(g_comm.WaitForInput(20), CommWait::Timeout);
}

TEST_F(CommTest, ReadAppendKeepsWhatCameBefore)
{
    sim.SendUnsolicited(Hex("10 20 30"));
    ASSERT_TRUE(WaitBytes(3));
    Bytes data = Hex("01");
    // 1 byte held before + 3 read = 4.
    EXPECT_EQ(g_comm.ReadAppend(data), 4);
    EXPECT_EQ(ToHex(data), "01 10 20 30");
}

TEST_F(CommTest, ClosedPortOperationsSayNotOpen)
{
    g_comm.Close();
    Bytes data;
    EXPECT_EQ(g_comm.Read(data), 0);
    EXPECT_FALSE(g_comm.Write(Hex("01")));
    EXPECT_FALSE(g_comm.PurgeInput());
    EXPECT_EQ(g_comm.BytesAvailable(), 0);
    // One message for each of the four calls above.
    ASSERT_EQ(messages.shown.size(), 4u);
    for (const auto& m : messages.shown) EXPECT_EQ(m.text, "Serial Port is not Open!\n\nAction Terminated.");
    // WaitForInput reports a closed port only through its result, so a waiting loop does not raise
    // a message each round.
    EXPECT_EQ(g_comm.WaitForInput(10), CommWait::Closed);
    EXPECT_EQ(messages.shown.size(), 4u);
}

TEST_F(CommTest, IdleTimerThrowsAwayStrayInputAndRemembersIt)
{
    const int id = g_comm.m_nTimerId;
    sim.SendUnsolicited(Hex("11 22"));
    // The bytes come from the simulator's thread; a tick fired before they arrive would find
    // nothing to throw away.
    ASSERT_TRUE(WaitBytes(2));
    timers.Fire(id);
    EXPECT_TRUE(g_comm.m_bIdleInput);
    EXPECT_EQ(g_comm.BytesAvailable(), 0);
    timers.Fire(id);
    EXPECT_FALSE(g_comm.m_bIdleInput);   // a quiet tick clears it

    // While a protocol object uses the port the tick leaves the input alone.
    {
        // The object counts itself in as a user of the port and out again at the end of this
        // block. Without that, the tick could eat a reply the protocol is waiting for.
        CJyProtocol protocol(&g_comm);
        EXPECT_EQ(g_comm.m_nUseCount, 1);
        sim.SendUnsolicited(Hex("33"));
        ASSERT_TRUE(WaitBytes(1));
        timers.Fire(id);
        EXPECT_FALSE(g_comm.m_bIdleInput);
        EXPECT_EQ(g_comm.BytesAvailable(), 1);
    }
    EXPECT_EQ(g_comm.m_nUseCount, 0);
    // The 33 is still waiting and is thrown away now that nobody uses the port.
    timers.Fire(id);
    EXPECT_TRUE(g_comm.m_bIdleInput);
    EXPECT_EQ(g_comm.BytesAvailable(), 0);
    EXPECT_TRUE(messages.shown.empty());

    // The flag survives closing and reopening.
    g_comm.Close();
    ASSERT_TRUE(g_comm.Open(3, 57600));
    EXPECT_TRUE(g_comm.m_bIdleInput);
}

TEST_F(CommTest, EnumerateListsPortsAndReopensTheOpenOne)
{
    DeviceSimulator second;
    second.MapToPort(5);
    ASSERT_TRUE(g_comm.Open(3, 9600));
    Bytes ports;
    g_comm.EnumeratePorts(ports);
    // One byte for each port number found, in rising order.
    EXPECT_EQ(ToHex(ports), "03 05");
    EXPECT_TRUE(g_comm.IsOpen());
    EXPECT_EQ(g_comm.m_nPort, 3);
    int fd = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    ::tcgetattr(fd, &t);
    ::close(fd);
    // The port comes back at 57600, not at the 9600 it was opened with above.
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B57600));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommTest, VanishedPortIsReportedOnceAndClosed)
{
    sim.Unplug();
    // The loss is noticed while waiting and may take several rounds; the limit of 50 keeps the
    // test from hanging.
    for (int i = 0; i < 50 && g_comm.IsOpen(); ++i) g_comm.WaitForInput(100);
    EXPECT_FALSE(g_comm.IsOpen());
    EXPECT_EQ(g_comm.m_nPort, -1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Last(), "Failed COM ReadFile()\n\nThe connection to the device on Port 3 was lost: the device "
                               "was unplugged or switched off.\n\nConnect it again, then repeat what you were doing.");
    EXPECT_EQ(g_comm.WaitForInput(10), CommWait::Closed);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(SerialPorts, MapFromProfile)
{
    TempProfile profile;
    WriteProfileString(kSerialPortsSection, "COM2", "/dev/ttyUSB7");
    EXPECT_EQ(SerialPortPath(2), "/dev/ttyUSB7");
    // Numbers start at 1; 0 and below have no path.
    EXPECT_EQ(SerialPortPath(0), "");
    EXPECT_EQ(SerialPortPath(-1), "");
    WriteProfileInt(kSerialPortsSection, "AutoMap", 0);
    // With the automatic map off only written entries count, and COM1 has none.
    EXPECT_EQ(SerialPortPath(1), "");
    // The automatic map lists each device once.
    std::vector<std::string> found = FindSerialDevices();
    // The set drops duplicates, so equal sizes mean there were none; this holds for an empty list
    // too.
    std::set<std::string> unique(found.begin(), found.end());
    EXPECT_EQ(unique.size(), found.size());
}

TEST_F(CommTest, WaitsEndUnderAClockThatOnlyMovesWhenAskedTo)
{
    FakeClock clock;
    // Time now passes only as the code asks for it, so the ping's waits run out without real
    // delay.
    Services::Install(&clock);
    SimFaultRule silent;
    silent.kind = SimFault::Silence;
    sim.Inject(silent);
    CJyProtocol protocol(&g_comm);
    EXPECT_FALSE(protocol.Ping());
    // The ping gave up because its waits ran out on this clock, at least 2000 ticks of them, and
    // not for some other reason.
    EXPECT_GE(clock.ticks, 1000u + 1000u);
    // Takes the clock out before it goes out of scope, or later waits would use a destroyed
    // object. The cast says which service is meant.
    Services::Install(static_cast<Clock*>(nullptr));
}
