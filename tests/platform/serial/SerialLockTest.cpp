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
#include "support/SpareUser.h"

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
        {"as minicom writes it", std::string(10 - digits.size(), ' ') + digits + " minicom other\n"},
        {"process id, program and host on three lines", digits + "\nminicom\nworkshop\n"},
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

// Lock texts as other programs write them, byte for byte, and damaged ones.
TEST(SerialLockPid, IsTheFirstNumberAsEveryReaderOfTheConventionReadsIt)
{
    const struct {
        std::string text;
        pid_t pid;
    } cases[] = {
        {"     13285\n", 13285},
        {"     13285 minicom other\n", 13285},
        {"13285\nminicom\nworkshop\n", 13285},
        {"\t42 picocom", 42},
        {"  1\n", 1},
        {"12ab", 12},                                // four bytes of text are never binary
        {std::string("\xe5\x33\x00\x00", 4), 13285},   // the binary form
        {std::string("\x00\x00\x00\x00", 4), 0},
        {std::string("\xff\xff\xff\xff", 4), 0},
        {"garbage\n", 0},
        {"minicom 13285\n", 0},
        {"-5\n", 0},
        {"\n13285\n", 0},
        {"", 0},
        {"      ", 0},
        {"99999999999999999999\n", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SerialLockPid(c.text.data(), c.text.size()), c.pid) << c.text;
}

namespace {

// A process of the spare user: a child that drops to it and sleeps.
class SpareUserProcess {
public:
    SpareUserProcess()
    {
        const unsigned id = SpareId();
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(3);
            ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
            ::_exit(2);
        }
        for (int i = 0; i < 500 && SerialProcessName(m_pid) != "sleep (process " + std::to_string(m_pid) + ")"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SpareUserProcess()
    {
        ::kill(m_pid, SIGKILL);
        WaitForChild(m_pid, std::chrono::seconds(10));
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// What one user sees of a port whose lock names `pid`: the note, whether
// the open was refused, whether the lock was left as it was, the message.
std::string WhatIsSeen(const std::string& path, const std::string& lock, const std::string& content)
{
    Write(lock, content);
    const SerialAccessReport probe = ProbeSerialAccess(path);
    std::unique_ptr<SerialLine> line = MakeTermiosLine();
    const bool refused = line->Open(path, 57600) == SerialOpenStep::Open;
    const SerialAccessReport failure = line->LastOpenFailure();
    line.reset();
    return SerialAccessNote(probe) + "|" + (refused ? "refused" : "opened") + "|" +
           (Read(lock) == content ? "lock kept" : "lock changed") + "|" + SerialAccessProblem(path, failure);
}

} // namespace

// A live lock in every form stops the port for whoever asks; one of another
// user's process, or of process 1, says whose it is and what clears it.
TEST_F(SerialLockTest, ALockOfAnotherUserOrOfProcessOneStopsEveryUserAndSaysWhatClearsIt)
{
    if (!CanDropToSpareUser()) GTEST_SKIP() << "needs root to drop to a spare user";
    std::string why;
    std::unique_ptr<TempDir> locks = FolderOtherUsersCanReach(&why);
    if (!locks) GTEST_SKIP() << why;
    ASSERT_EQ(::chmod(locks->Path().c_str(), 01777), 0);   // as /run/lock is
    SerialDeviceFolders folders = GetSerialDeviceFolders();
    const SerialDeviceFolders saved = folders;
    folders.lock = locks->Path();
    SetSerialDeviceFolders(folders);
    const std::string path = pty.SlavePath();
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::string lock = SerialLockFile(path);
    const std::string spare = std::to_string(SpareId());
    auto forms = [](pid_t pid) {
        const std::string d = std::to_string(pid);
        return std::vector<std::string>{std::string(10 - d.size(), ' ') + d + "\n",
                                        std::string(10 - d.size(), ' ') + d + " minicom other\n",
                                        d + "\nminicom\nworkshop\n"};
    };
    const std::string removal = "To remove it, run this command, then try again:\n\nsudo rm '" + lock + "'";
    auto otherUsers = [&](pid_t pid, const std::string& user) {
        const std::string holder = "sleep (process " + std::to_string(pid) + ") of user " + user;
        return "in use by " + holder + "|refused|lock kept|" + path + " is in use by " + holder + ": its lock file " +
               lock + " says so, and it keeps every user out.\n\nAsk user " + user +
               " to close that program, then try again. If that process does not use the port (the program that "
               "wrote the lock ended and its number was given to another), the lock was left behind. " + removal;
    };
    const std::string firstProcess =
        "locked by a lock file that names process 1|refused|lock kept|" + path + " is locked by its lock file " + lock +
        ", which names process 1: the system's first process, which never ends, so the lock never goes by itself. "
        "The program that wrote it ran elsewhere (in a container) or wrote a wrong number.\n\nIf no program is "
        "using the port, the lock was left behind. " + removal;

    SpareUserProcess spareProcess;
    OtherProcess rootProcess;
    for (const std::string& content : forms(spareProcess.Pid())) {
        SCOPED_TRACE(content);
        EXPECT_EQ(WhatIsSeen(path, lock, content), otherUsers(spareProcess.Pid(), spare));
    }
    for (const std::string& content : forms(1)) {
        SCOPED_TRACE(content);
        EXPECT_EQ(WhatIsSeen(path, lock, content), firstProcess);
    }
    // The spare user sees the same of root's process and of process 1, and
    // of a process of its own what any lock of one's own says.
    // Root's lock files are not the spare user's to replace in a sticky folder.
    for (const std::string& content : forms(rootProcess.Pid())) {
        SCOPED_TRACE(content);
        std::filesystem::remove(lock);
        const auto seen = RunAsSpareUser([&] { return WhatIsSeen(path, lock, content); });
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen, otherUsers(rootProcess.Pid(), "root"));
    }
    for (size_t form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        std::filesystem::remove(lock);
        const auto seen = RunAsSpareUser([&] {
            const std::string first = WhatIsSeen(path, lock, forms(1)[form]);
            OtherProcess own;
            const std::string held = "in use by " + own.Name() + "|refused|lock kept|" + path + " is in use by " +
                                     own.Name() + ".\n\nClose that program, then try again.";
            const std::string ownSeen = WhatIsSeen(path, lock, forms(own.Pid())[form]);
            return std::string(first == firstProcess ? "" : "process 1: " + first + "\n") +
                   (ownSeen == held ? "" : "own: " + ownSeen + "\n");
        });
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen, "");
    }
    std::filesystem::remove(lock);
    SetSerialDeviceFolders(saved);
}
