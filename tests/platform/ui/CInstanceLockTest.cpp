// Without a runtime folder the single-instance lock lives in a folder of the
// user's own, never under the shared temporary folder where another user
// could take its names first. A runtime folder too long for a socket's
// address gets its socket in a short private folder of the user's cache; a
// client that sends more than a request without a newline, or nothing for
// a few seconds, is dropped. A lock that no one holds is taken over,
// whatever it says; a start held at any step of taking it costs the runner
// nothing.
// Also tests AppHost.
#include "platform/ui/CInstanceLock.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
void CoreApp()
{
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

bool PumpUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

mode_t Mode(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}
} // namespace

TEST(InstanceLock, WithoutRuntimeFolderUsesAFolderUnderTheUsersCache)
{
    CoreApp();
    TempDir cache, tmp;
    EnvScope runtime("XDG_RUNTIME_DIR", std::nullopt);
    EnvScope cacheHome("XDG_CACHE_HOME", cache.Path() + "/cache");   // made when missing
    EnvScope tmpDir("TMPDIR", tmp.Path());
    // Another user's names taken first in the temporary folder change nothing.
    for (int i = 0; i < 100; ++i) {
        std::string name = tmp.File("jytools-" + std::to_string(getuid()));
        if (i > 0) name += "-" + std::to_string(i);
        ::mkdir(name.c_str(), 0777);
    }

    CInstanceLock first;
    ASSERT_TRUE(first.Usable()) << first.Problem();
    const std::string folder = cache.Path() + "/cache/jytools-" + std::to_string(getuid());
    EXPECT_EQ(first.Name(), folder + "/jytools.sock");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(first.Acquire());

    // A second start finds the first one there.
    CInstanceLock second;
    EXPECT_FALSE(second.Acquire());
    first.Release();
    EXPECT_TRUE(second.Acquire());
}

// Whatever the tester's temporary folder: the folders are made as long or
// as short as each case needs.
TEST(InstanceLock, ARuntimeFolderTooLongForASocketStillTakesHandOvers)
{
    CoreApp();
    TempDir base, tmp, shortBase("/tmp");
    const std::string longName(120, 'r');
    const std::string runtime = base.Path() + "/" + longName;
    ASSERT_TRUE(std::filesystem::create_directory(runtime));
    ::chmod(runtime.c_str(), 0700);
    EnvScope runtimeDir("XDG_RUNTIME_DIR", runtime);
    EnvScope tmpDir("TMPDIR", tmp.Path());
    // Another user's folders of every name taken first under the shared
    // temporary folder change nothing: the socket is never made there.
    for (int i = 0; i < 100; ++i) {
        std::string name = tmp.File("jytools-" + std::to_string(getuid()));
        if (i > 0) name += "-" + std::to_string(i);
        ::mkdir(name.c_str(), 0777);
    }
    const struct {
        const char* what;
        std::string cache, data;
        std::string folder;   // where the socket is; empty: an abstract socket
    } cases[] = {
        {"a short cache folder", shortBase.Path() + "/c", base.Path() + "/" + longName + "d", shortBase.Path() + "/c/jytools-"},
        {"only the data folder short", base.Path() + "/" + longName + "c", shortBase.Path() + "/d", shortBase.Path() + "/d/jytools-"},
        {"every folder too long", base.Path() + "/" + longName + "c", base.Path() + "/" + longName + "d", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvScope cacheHome("XDG_CACHE_HOME", c.cache);
        EnvScope dataHome("XDG_DATA_HOME", c.data);
        CInstanceLock first;
        ASSERT_TRUE(first.Usable()) << first.Problem();
        ASSERT_TRUE(first.Acquire());
        EXPECT_EQ(first.HandOverProblem(), "");
        std::vector<std::string> opened;
        first.onOpenFile = [&](const std::string& p) { opened.push_back(p); };
        const std::string socket = first.Name();
        if (c.folder.empty()) {
            EXPECT_EQ(socket.rfind("@jytools-" + std::to_string(getuid()) + "-", 0), 0u) << socket;
        } else {
            // A socket file in a folder of this user alone, short enough for an address.
            EXPECT_LE(socket.size(), 107u);
            EXPECT_TRUE(S_ISSOCK(Mode(socket))) << socket;
            const std::string folder = std::filesystem::path(socket).parent_path();
            EXPECT_EQ(folder.rfind(c.folder, 0), 0u) << folder;
            EXPECT_EQ(Mode(folder) & 07777, 0700u);
        }
        CInstanceLock second;
        EXPECT_EQ(second.Name(), socket);
        second.HandOver("/home/user/House_401.jtp");
        EXPECT_TRUE(second.AnotherInstanceRuns());
        ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }));
        EXPECT_EQ(opened, std::vector<std::string>{"/home/user/House_401.jtp"});
    }
}

TEST(InstanceLock, AClientSendingMoreThanARequestWithoutANewlineIsDropped)
{
    CoreApp();
    TempDir dir;
    CInstanceLock running(QString::fromStdString(dir.Path()));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> opened;
    running.onOpenFile = [&](const std::string& p) { opened.push_back(p); };

    QLocalSocket flood;
    flood.connectToServer(QString::fromStdString(running.Name()));
    ASSERT_TRUE(flood.waitForConnected(2000));
    const QByteArray chunk(64 * 1024, 'x');
    flood.write("open /");
    bool dropped = PumpUntil([&] {
        if (flood.state() != QLocalSocket::ConnectedState) return true;
        if (flood.bytesToWrite() < chunk.size()) flood.write(chunk);
        return false;
    }, 10000);
    EXPECT_TRUE(dropped) << "the server kept reading";
    EXPECT_TRUE(opened.empty());

    // A request of the longest path still fits; the lock takes the next client.
    const std::string longest = "/" + std::string(PATH_MAX - 2, '%');
    CInstanceLock later(QString::fromStdString(dir.Path()));
    later.HandOver(longest);
    EXPECT_TRUE(later.AnotherInstanceRuns());
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<std::string>{longest});
}

TEST(InstanceLock, AClientThatSaysNothingIsDropped)
{
    CoreApp();
    TempDir dir;
    CInstanceLock running(QString::fromStdString(dir.Path()));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> opened;
    running.onOpenFile = [&](const std::string& p) { opened.push_back(p); };
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(QString::fromStdString(running.Name()));
        ASSERT_TRUE(silent.back()->waitForConnected(2000));
    }
    auto connected = [&] {
        int n = 0;
        for (auto& s : silent) n += s->state() == QLocalSocket::ConnectedState;
        return n;
    };
    EXPECT_TRUE(PumpUntil([&] { return connected() == 0; }, 10000)) << connected() << " silent clients kept";
    // A client that speaks is still heard.
    CInstanceLock later(QString::fromStdString(dir.Path()));
    later.HandOver("/home/user/House_401.jtp");
    EXPECT_TRUE(later.AnotherInstanceRuns());
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }));
}

// Whatever a lock file says, its holder is asked: held, it is left as it
// is; held by no one, it is taken at once and never read (a lock of 200 MB,
// one naming a live program on another host).
TEST(InstanceLock, ALockIsTakenOverUnlessItIsHeldWhateverItSays)
{
    CoreApp();
    TempDir dir;
    const std::string lock = dir.File("jytools.lock");
    const std::string live = std::to_string(::getppid());
    const struct {
        const char* what;
        std::string content;
        off_t size;
    } cases[] = {
        {"empty", "", 0},
        {"a process id", "4242\n", 0},
        {"a live program of another host", live + "\njytools\nanother-host\n", 0},
        {"200 MB", "", off_t(200) << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(lock, std::ios::binary | std::ios::trunc) << c.content;
        if (c.size) std::filesystem::resize_file(lock, std::uintmax_t(c.size));
        // Held by a running program, or a start on its way: left alone.
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        {
            CInstanceLock held(QString::fromStdString(dir.Path()));
            EXPECT_FALSE(held.Acquire());
            EXPECT_TRUE(held.Usable());
            EXPECT_FALSE(held.AnotherInstanceRuns());   // it does not listen
        }
        EXPECT_EQ(std::filesystem::file_size(lock), c.size ? std::uintmax_t(c.size) : c.content.size());
        ::close(fd);
        CInstanceLock taken(QString::fromStdString(dir.Path()));
        EXPECT_TRUE(taken.Acquire());
        taken.Release();
        EXPECT_FALSE(std::filesystem::exists(lock));
    }
}

// Two starts in the same moment: whichever step the first is held at, one
// of them runs with its lock and socket, the other takes neither and its
// end removes neither, and a later start hands its file to the one that runs.
TEST(InstanceLock, AStartHeldAtAnyStepNeverCostsTheRunnerItsLockOrSocket)
{
    CoreApp();
    TempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    const std::string lock = dir.File("jytools.lock"), socket = dir.File("jytools.sock");
    for (const char* step : {"opened", "locked", "written", "listening"}) {
        SCOPED_TRACE(step);
        auto first = std::make_unique<CInstanceLock>(folder);
        auto second = std::make_unique<CInstanceLock>(folder);
        bool secondRan = false;
        first->onStep = [&](const char* at) {
            if (std::string(at) == step) secondRan = second->Acquire();
        };
        const bool firstRan = first->Acquire();
        EXPECT_NE(firstRan, secondRan);
        std::unique_ptr<CInstanceLock>& runner = firstRan ? first : second;
        std::unique_ptr<CInstanceLock>& other = firstRan ? second : first;
        EXPECT_FALSE(other->Acquire());
        other.reset();   // its end
        EXPECT_TRUE(std::filesystem::exists(lock));
        EXPECT_TRUE(S_ISSOCK(Mode(socket)));
        std::vector<std::string> opened;
        runner->onOpenFile = [&](const std::string& p) { opened.push_back(p); };
        CInstanceLock later(folder);
        later.HandOver("/home/user/House_401.jtp");
        EXPECT_TRUE(later.AnotherInstanceRuns());
        EXPECT_TRUE(PumpUntil([&] { return !opened.empty(); }));
        runner.reset();
        EXPECT_FALSE(std::filesystem::exists(lock));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket)));
    }
}

// The end of the running program: once it stops listening no start can
// connect (it will take the lock itself), and a start that connected before
// is still heard; with none, the drain does not wait.
TEST(InstanceLock, AfterItStopsListeningOnlyTheStartsAlreadyConnectedAreHeard)
{
    CoreApp();
    TempDir dir;
    CInstanceLock running(QString::fromStdString(dir.Path()));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> opened;
    running.onOpenFile = [&](const std::string& p) { opened.push_back(p); };
    QLocalSocket early;
    early.connectToServer(QString::fromStdString(running.Name()));
    ASSERT_TRUE(early.waitForConnected(2000));
    running.StopListening();
    early.write("open /home/user/House_401.jtp\n");
    early.flush();
    QLocalSocket late;
    late.connectToServer(QString::fromStdString(running.Name()));
    EXPECT_FALSE(late.waitForConnected(500));
    running.DrainRequests(5000);
    EXPECT_EQ(opened, std::vector<std::string>{"/home/user/House_401.jtp"});
    QElapsedTimer t;
    t.start();
    running.DrainRequests(5000);
    EXPECT_LT(t.elapsed(), 1000);
}

TEST(InstanceLock, AnythingButAFileAtTheLocksNameIsRefusedUnopened)
{
    CoreApp();
    TempDir dir;
    const std::string lock = dir.File("jytools.lock");
    const std::string refusal =
        "Jy Tools cannot use its single-instance lock '" + lock + "': it is not a file. Remove it, then start Jy Tools again.";
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(lock); }},
        {"a link to a file", [&] {
             std::ofstream(dir.File("other")) << "";
             std::filesystem::create_symlink(dir.File("other"), lock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(lock);
        c.make();
        CInstanceLock refused(QString::fromStdString(dir.Path()));
        EXPECT_FALSE(refused.Usable());
        EXPECT_EQ(refused.Problem(), refusal);
        EXPECT_FALSE(refused.Acquire());
        EXPECT_FALSE(refused.AnotherInstanceRuns());
    }
    // Put there once the lock was looked at: refused at the taking.
    std::filesystem::remove_all(lock);
    CInstanceLock late(QString::fromStdString(dir.Path()));
    ASSERT_TRUE(late.Usable());
    ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    EXPECT_FALSE(late.Acquire());
    EXPECT_FALSE(late.Usable());
    EXPECT_EQ(late.Problem(), refusal);
}
