// The profile's values reach the INI file from the profile's writer thread:
// read back at once, in the file after Sync in the order they were
// written (however the flushes overlap), and at the end of the process
// without any Sync.
#include "platform/settings/Profile.h"
#include "support/SpareUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <fstream>
#include <sstream>

namespace {
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override { Profile::SetFilePath(path); }
    void TearDown() override { Profile::SetFilePath({}); }
    // The file as a new run reads it.
    void Reopen() { Profile::SetFilePath(path); }
    // The file as another reader sees it now.
    QVariant OnDisk(const QString& key) const { return QSettings(QString::fromStdString(path), QSettings::IniFormat).value(key); }

    TempDir dir;
    std::string path = dir.File("Jy Tools.ini");
};
} // namespace

TEST_F(ProfileFile, ValuesWrittenAreReadAtOnceAndSurviveAReopen)
{
    WriteProfileInt("Settings", "Last Port", 3);
    WriteProfileString("Settings\\SerialData", "Baud", "57600");
    WriteProfileBinary("Settings", "Placement", Bytes{0, 1, 0xFF, 'a'});
    WriteProfileInt("", "MergeDB", 1);
    WriteProfileString("Settings\\Gone", "A", "x");
    WriteProfileString("Settings\\Gone", "B", "y");
    DeleteProfileValue("Settings", "Gone");
    // Read back from memory, the file not waited for.
    EXPECT_EQ(GetProfileInt("Settings", "Last Port", 0), 3);
    EXPECT_FALSE(ProfileValueExists("Settings\\Gone", "A"));

    Reopen();
    EXPECT_EQ(GetProfileInt("Settings", "Last Port", 0), 3);
    EXPECT_EQ(GetProfileString("Settings\\SerialData", "Baud"), "57600");
    EXPECT_EQ(GetProfileBinary("Settings", "Placement"), (Bytes{0, 1, 0xFF, 'a'}));
    EXPECT_EQ(GetProfileInt("", "MergeDB", 0), 1);
    EXPECT_FALSE(ProfileValueExists("Settings\\Gone", "A"));
    EXPECT_FALSE(ProfileValueExists("Settings\\Gone", "B"));
    // The file keeps the settings library's own layout: root values in its
    // general section, sections by name.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[General]\nMergeDB=1\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("[Settings]\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Last%20Port=3\n"), std::string::npos) << text.str();
}

TEST_F(ProfileFile, HeldValuesWaitForTheFlushAndOverlappingFlushesKeepTheirOrder)
{
    Profile::HoldWritesUntilIdle();
    WriteProfileInt("Settings", "Held", 1);
    Profile::Sync();   // ends the hold too
    EXPECT_EQ(OnDisk("Settings/Held").toInt(), 1);

    Profile::HoldWritesUntilIdle();
    WriteProfileInt("Settings", "Held", 2);
    // Held: not handed over, so never in the file before the flush.
    EXPECT_EQ(OnDisk("Settings/Held").toInt(), 1);
    Profile::Flush();

    // Many flushes in a row, each overtaking the write before it: the
    // last value of each key wins, a removal stays removed, a value set
    // after its removal is there.
    for (int i = 0; i < 200; ++i) {
        Profile::HoldWritesUntilIdle();
        WriteProfileInt("Settings", "Counter", i);
        WriteProfileString("Settings\\Window" + std::to_string(i % 7), "Place", std::to_string(i));
        if (i == 150) DeleteProfileValue("Settings", "Window3");
        Profile::Flush();
        WriteProfileInt("Settings", "Unheld", i);
    }
    EXPECT_EQ(GetProfileInt("Settings", "Counter", -1), 199);
    DeleteProfileValue("Settings", "Window5");
    Profile::Sync();
    EXPECT_FALSE(OnDisk("Settings/Window5/Place").isValid());
    for (const QString& key : {QString("Settings/Counter"), QString("Settings/Unheld")})
        EXPECT_EQ(OnDisk(key).toInt(), 199) << key.toStdString();
    EXPECT_EQ(OnDisk("Settings/Held").toInt(), 2);
    // Window3 was removed at i = 150 and written again up to i = 199.
    EXPECT_EQ(OnDisk("Settings/Window3/Place").toString(), "199");
    EXPECT_EQ(OnDisk("Settings/Window6/Place").toString(), "195");
}

// The program's exit: values written and only flushed (or not even that)
// are in the file once the process has ended.
TEST_F(ProfileFile, TheEndOfTheProcessWritesWhatWasNotSynced)
{
    const std::string other = dir.File("child.ini");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(20);
        // A store of the child's own, with a writer thread of its own.
        Profile::SetFilePath(other);
        for (int i = 0; i < 100; ++i) WriteProfileInt("Settings", "Value" + std::to_string(i), i);
        Profile::HoldWritesUntilIdle();
        WriteProfileString("Settings", "Held", "at exit");
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QSettings file(QString::fromStdString(other), QSettings::IniFormat);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(file.value(QString("Settings/Value%1").arg(i)).toInt(), i);
    EXPECT_EQ(file.value("Settings/Held").toString(), "at exit");
}

// What a killed run leaves beside the settings file: a lock that nobody
// holds is taken at once, whatever it says and however new it is (the
// settings library would hold the first write for half a minute), and a
// temporary copy of a killed write is swept. A user's copy, a link and a
// fresh file stay; so does a lock that a writer holds.
TEST_F(ProfileFile, TheLeftoversOfAKilledRunAreSweptAtTheStart)
{
    Profile::SetFilePath({});
    const std::string lock = path + ".lock";
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // A process that is gone: a child that has ended.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_TRUE(WaitForChild(gone).has_value());
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    const struct {
        const char* what;
        std::string content;
        int age;   // seconds since the kill
    } locks[] = {{"empty", "", 5},
                 {"empty, the kill just now", "", 0},
                 {"its owner gone", std::to_string(gone) + "\njytools\n" + host + "\n", 5},
                 {"naming a live process, held by none", std::to_string(::getpid()) + "\njytools\n" + host + "\n", 0},
                 {"of another host", "1\njytools\nanother-host\n", 0}};
    int port = 0;
    for (const auto& c : locks) {
        SCOPED_TRACE(c.what);
        std::ofstream(lock) << c.content;
        // Left a moment ago: a kill, then the next start.
        std::filesystem::last_write_time(lock, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(c.age));
        const auto start = std::chrono::steady_clock::now();
        Profile::SetFilePath(path);
        WriteProfileInt("Settings", "Last Port", ++port);
        Profile::Sync();
        // Far below the half minute the settings library waits for a lock it cannot read.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the write waited for the lock";
        EXPECT_EQ(OnDisk("Settings/Last Port").toInt(), port);
        Profile::SetFilePath({});
    }

    // Held by a writer of another start: left to it.
    std::ofstream(lock) << "";
    const int held = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    Profile::SetFilePath(path);
    EXPECT_TRUE(std::filesystem::exists(lock));
    Profile::SetFilePath({});
    ::close(held);
    std::filesystem::remove(lock);

    const std::vector<std::string> swept = {"Jy Tools.ini.aB3xYz", "Jy Tools.ini.Q1w2E3"};
    const std::vector<std::string> kept = {"Jy Tools.ini.backup", "Jy Tools.ini.aB3xY", "Jy Tools.ini.aB3x-z",
                                           "Jy Tools.ini.fresh1", "Jy Tools.ini.L1nk00"};
    for (const std::string& n : swept) std::ofstream(dir.File(n)) << "[General]\n";
    for (const std::string& n : kept) std::ofstream(dir.File(n)) << "[General]\n";
    std::filesystem::remove(dir.File("Jy Tools.ini.L1nk00"));
    std::filesystem::create_symlink(dir.File("Jy Tools.ini.backup"), dir.File("Jy Tools.ini.L1nk00"));
    for (const std::string& n : swept) std::filesystem::last_write_time(dir.File(n), old);
    for (const char* n : {"Jy Tools.ini.backup", "Jy Tools.ini.aB3xY", "Jy Tools.ini.aB3x-z"})
        std::filesystem::last_write_time(dir.File(n), old);
    Profile::SetFilePath(path);
    EXPECT_EQ(GetProfileInt("Settings", "Last Port", 0), port);
    for (const std::string& n : swept) EXPECT_FALSE(std::filesystem::exists(dir.File(n))) << n;
    for (const std::string& n : kept) EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.File(n)))) << n;
}

// A test program (as every benchmark and fuzz program) runs on folders of
// its own: the profile it falls back to when none is given is never the
// user's own.
TEST(ProfileOfATestProgram, IsNeverTheUsersOwn)
{
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string home = user->pw_dir;
    const std::string path = Profile::FilePath();
    EXPECT_NE(path.rfind(home + "/", 0), 0u) << path;
    const char* own = std::getenv("JY_PRIVATE_HOME");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(std::string(own), home);
    EXPECT_EQ(path.rfind(std::string(own) + "/", 0), 0u) << path;
}
