// Without a runtime folder the single-instance lock lives in a folder of the
// user's own, never under the shared temporary folder where another user
// could take its names first. A runtime folder too long for a socket's
// address gets its socket in a short private folder of the user's cache; a
// client that sends more than a request without a newline, or nothing for
// a few seconds, is dropped. A lock that names no owner and that no one
// holds is taken over.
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

#include <string>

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

TEST(InstanceLock, ARuntimeFolderTooLongForASocketStillTakesHandOvers)
{
    CoreApp();
    TempDir base, tmp, cache;
    const std::string runtime = base.Path() + "/" + std::string(120, 'r');
    ASSERT_TRUE(std::filesystem::create_directory(runtime));
    ::chmod(runtime.c_str(), 0700);
    EnvScope runtimeDir("XDG_RUNTIME_DIR", runtime);
    EnvScope tmpDir("TMPDIR", tmp.Path());
    EnvScope cacheHome("XDG_CACHE_HOME", cache.Path());
    // Another user's folders of every name taken first under the shared
    // temporary folder change nothing: the socket is never made there.
    for (int i = 0; i < 100; ++i) {
        std::string name = tmp.File("jytools-" + std::to_string(getuid()));
        if (i > 0) name += "-" + std::to_string(i);
        ::mkdir(name.c_str(), 0777);
    }

    CInstanceLock first;
    ASSERT_TRUE(first.Usable()) << first.Problem();
    ASSERT_TRUE(first.Acquire());
    std::vector<std::string> opened;
    first.onOpenFile = [&](const std::string& p) { opened.push_back(p); };
    // A socket file in a folder of this user alone, short enough for an address.
    const std::string socket = first.Name();
    EXPECT_LE(socket.size(), 107u);
    EXPECT_TRUE(S_ISSOCK(Mode(socket))) << socket;
    const std::string folder = std::filesystem::path(socket).parent_path();
    EXPECT_EQ(folder.rfind(cache.Path() + "/jytools-", 0), 0u) << folder;
    EXPECT_EQ(Mode(folder) & 07777, 0700u);

    CInstanceLock second;
    EXPECT_EQ(second.Name(), socket);
    second.HandOver("/home/user/House_401.jtp");
    EXPECT_TRUE(second.AnotherInstanceRuns());
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<std::string>{"/home/user/House_401.jtp"});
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

TEST(InstanceLock, ALockNamingNoOwnerIsTakenOverUnlessItIsHeld)
{
    CoreApp();
    TempDir dir;
    const std::string lock = dir.File("jytools.lock");
    for (const char* content : {"", "4242\n"}) {
        SCOPED_TRACE(std::string("lock holding '") + content + "'");
        std::ofstream(lock, std::ios::binary) << content;
        // Held by a start that is writing it: left alone.
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        {
            CInstanceLock held(QString::fromStdString(dir.Path()));
            EXPECT_FALSE(held.Acquire());
            EXPECT_TRUE(held.Usable());
        }
        ::close(fd);
        CInstanceLock taken(QString::fromStdString(dir.Path()));
        EXPECT_TRUE(taken.Acquire());
        taken.Release();
        EXPECT_FALSE(std::filesystem::exists(lock));
    }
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
