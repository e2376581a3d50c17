// The lock files serial programs share, in the test program's own lock
// folder: honoured when a port is probed or opened, written while the line
// holds the device, removed on close, and taken over once their process is
// gone.
// Also tests TermiosLine.
#include "platform/serial/SerialLock.h"
#include "platform/serial/SerialLine.h"
#include "platform/serial/SerialPorts.h"
#include "support/ChildWait.h"
#include "support/FakeSerialDevices.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Read(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

// Another program: a child that sleeps until it is ended.
class OtherProcess {
public:
    OtherProcess()
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
            ::_exit(2);
        }
        // Until it runs `sleep`, it is still this program's copy.
        for (int i = 0; i < 500 && SerialProcessName(m_pid) != Name(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~OtherProcess() { End(); }
    // Ends and reaps it: its process id is gone.
    void End()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        WaitForChild(m_pid, std::chrono::seconds(10));
        m_pid = -m_pid;
    }
    pid_t Pid() const { return m_pid > 0 ? m_pid : -m_pid; }
    std::string Name() const { return "sleep (process " + std::to_string(Pid()) + ")"; }

private:
    pid_t m_pid = -1;
};

// Ten columns of ASCII, right-aligned, then a newline.
std::string LockContent(pid_t pid)
{
    const std::string digits = std::to_string(pid);
    return std::string(10 - digits.size(), ' ') + digits + "\n";
}

class SerialLockTest : public ::testing::Test {
protected:
    std::string LockDir() const { return GetSerialDeviceFolders().lock; }
    // The lock file of the pseudo-terminal: "/dev/pts/3" locks as "pts_3".
    std::string PtyLock() const
    {
        std::string name = pty.SlavePath().substr(5);
        for (char& c : name)
            if (c == '/') c = '_';
        return LockDir() + "/LCK.." + name;
    }
    void TearDown() override
    {
        for (const auto& e : std::filesystem::directory_iterator(LockDir())) std::filesystem::remove(e.path());
    }
    PtyPair pty;
};

} // namespace

TEST_F(SerialLockTest, TheOpenLineHoldsALockWithItsProcessIdUntilItCloses)
{
    ASSERT_EQ(SerialLockFile(pty.SlavePath()), PtyLock());
    std::unique_ptr<SerialLine> line = MakeTermiosLine();
    ASSERT_EQ(line->Open(pty.SlavePath(), 57600), SerialOpenStep::Done);
    EXPECT_EQ(Read(PtyLock()), LockContent(::getpid()));
    EXPECT_EQ(std::filesystem::status(PtyLock()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    // Nothing but the lock itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(LockDir()), {}), 1);
    line->Close();
    EXPECT_FALSE(std::filesystem::exists(PtyLock()));
    // Closing takes only our own lock: one another program wrote since stays.
    ASSERT_EQ(line->Open(pty.SlavePath(), 57600), SerialOpenStep::Done);
    OtherProcess other;
    Write(PtyLock(), LockContent(other.Pid()));
    line.reset();
    EXPECT_EQ(Read(PtyLock()), LockContent(other.Pid()));
}

TEST_F(SerialLockTest, ALiveLockOfAnotherProgramKeepsThePortAndNamesIt)
{
    FakeSerialDevices tree;
    tree.Plug("ttyUSB0", pty.SlavePath());
    OtherProcess other;
    // Under the device's own name, or under the name the other program
    // opened it by (here the device folder's "ttyUSB0", a link to the terminal).
    for (const std::string& lock : {PtyLock(), LockDir() + "/LCK..ttyUSB0"}) {
        SCOPED_TRACE(lock);
        Write(lock, LockContent(other.Pid()));
        const SerialAccessReport report = ProbeSerialAccess(tree.Dev("ttyUSB0"));
        EXPECT_EQ(report.access, SerialAccess::Busy);
        EXPECT_EQ(SerialAccessNote(report), "in use by " + other.Name());
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        EXPECT_EQ(line->Open(tree.Dev("ttyUSB0"), 57600), SerialOpenStep::Open);
        EXPECT_EQ(line->LastOpenFailure().holder, other.Name());
        EXPECT_FALSE(line->IsOpen());
        // The refused open leaves the other program's lock alone.
        EXPECT_EQ(Read(lock), LockContent(other.Pid()));
        std::filesystem::remove(lock);
    }
}

TEST_F(SerialLockTest, AStaleLockIsTakenOver)
{
    OtherProcess ended;
    ended.End();
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"a process that is gone", LockContent(ended.Pid())},
        {"the same, without the padding", std::to_string(ended.Pid()) + "\n"},
        {"no process id", "garbage\n"},
        {"nothing", ""},
        {"process id 0", LockContent(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(PtyLock(), c.content);
        EXPECT_EQ(SerialLockHolder(pty.SlavePath()), 0);
        EXPECT_EQ(ProbeSerialAccess(pty.SlavePath()).access, SerialAccess::Ready);
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        ASSERT_EQ(line->Open(pty.SlavePath(), 57600), SerialOpenStep::Done);
        EXPECT_EQ(Read(PtyLock()), LockContent(::getpid()));
        line->Close();
        EXPECT_FALSE(std::filesystem::exists(PtyLock()));
    }
}

TEST_F(SerialLockTest, AFifoInTheLocksPlaceIsNeitherWaitedOnNorReadButTakenOver)
{
    std::filesystem::remove(PtyLock());
    ASSERT_EQ(::mkfifo(PtyLock().c_str(), 0644), 0);
    EXPECT_EQ(SerialLockHolder(pty.SlavePath()), 0);
    std::unique_ptr<SerialLine> line = MakeTermiosLine();
    ASSERT_EQ(line->Open(pty.SlavePath(), 57600), SerialOpenStep::Done);
    EXPECT_TRUE(std::filesystem::is_regular_file(PtyLock()));
    EXPECT_EQ(Read(PtyLock()), LockContent(::getpid()));
    line->Close();
    EXPECT_FALSE(std::filesystem::exists(PtyLock()));
}

TEST_F(SerialLockTest, EveryFormOfALiveLockIsHonoured)
{
    OtherProcess other;
    const int32_t pid = other.Pid();
    const std::string digits = std::to_string(pid);
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"ten columns", LockContent(pid)},
        {"digits alone", digits + "\n"},
        {"no newline", digits},
        {"four binary bytes, as old programs wrote", std::string(reinterpret_cast<const char*>(&pid), 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(PtyLock(), c.content);
        EXPECT_EQ(SerialLockHolder(pty.SlavePath()), other.Pid());
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        EXPECT_EQ(line->Open(pty.SlavePath(), 57600), SerialOpenStep::Open);
        EXPECT_EQ(Read(PtyLock()), c.content);
    }
    // Four bytes of ASCII are never read as binary: "  1\n" is process 1,
    // which always runs.
    Write(PtyLock(), "  1\n");
    EXPECT_EQ(SerialLockHolder(pty.SlavePath()), 1);
}

TEST_F(SerialLockTest, ALockFolderThatCannotBeWrittenLeavesTheDeviceUnlocked)
{
    SerialDeviceFolders folders = GetSerialDeviceFolders();
    const SerialDeviceFolders saved = folders;
    folders.lock = LockDir() + "/missing";
    SetSerialDeviceFolders(folders);
    std::unique_ptr<SerialLine> line = MakeTermiosLine();
    EXPECT_EQ(line->Open(pty.SlavePath(), 57600), SerialOpenStep::Done);
    line->Close();
    SetSerialDeviceFolders(saved);
    EXPECT_FALSE(std::filesystem::exists(LockDir() + "/missing"));
}
