// Without a runtime folder the single-instance lock lives in a folder of the
// user's own, never under the shared temporary folder where another user
// could take its names first. A runtime folder too long for a socket's
// address gets its socket in a short private folder; a client that sends
// more than a request without a newline is dropped.
#include "platform/ui/CInstanceLock.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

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
    TempDir base, tmp;
    const std::string runtime = base.Path() + "/" + std::string(120, 'r');
    ASSERT_TRUE(std::filesystem::create_directory(runtime));
    ::chmod(runtime.c_str(), 0700);
    EnvScope runtimeDir("XDG_RUNTIME_DIR", runtime);
    EnvScope tmpDir("TMPDIR", tmp.Path());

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
    EXPECT_EQ(folder.rfind(tmp.Path() + "/jytools-", 0), 0u) << folder;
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
