// Also tests LibraryDatabase, LibraryTransfer and CJetTables.
// Damaged libraries and Jet files never cost the good copies, and the
// library's files stay the user's own.
#include "platform/archive/FileDigest.h"
#include "library/LibraryFixture.h"
#include "library/LibraryTransfer.h"
#include "platform/db/CJetTables.h"
#include "platform/settings/Profile.h"
#include "support/EnvScope.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {
// Without JY_TEST_DATA the folder is an empty string, so the tests look for the samples by bare
// name in the current folder and skip when they are not there.
std::string SampleDir()
{
    const char* root = std::getenv("JY_TEST_DATA");
    return root ? std::string(root) + "/jet/" : std::string();
}

// Gives the permission bits alone, without the file type. A file that cannot be looked up gives 0,
// so a comparison with 0600 fails for a missing file too.
unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Changes one byte of the file's last page, where the engine only looks when
// it reads that page.
void DamageLastPage(const std::string& path)
{
    // The file must be at least 100 bytes long, as the unsigned subtraction below would wrap round
    // otherwise.
    const auto size = fs::file_size(path);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(size - 100));
    char c = 0;
    f.get(c);
    // Reading the byte moved the position on by one, and a file stream needs a seek between a read
    // and a write, so the position is set again. The XOR with a value other than zero makes sure
    // the byte really changes.
    f.seekp(static_cast<std::streamoff>(size - 100));
    f.put(static_cast<char>(c ^ 0x5A));
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory iterator promises no order. The tests compare with lists written in sorted
    // order.
    std::sort(names.begin(), names.end());
    return names;
}

// The time stamp of a set-aside copy's name.
std::string Stamp(int64_t now)
{
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(now);
    localtime_r(&t, &tm);
    char stamp[32];
    // The result has the form 20240305-140709, 15 characters, in local time. It has to match the
    // program's own stamp to the letter, since the tests build the full names of set-aside files
    // from it.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

// Puts a fake clock and tighter Jet read limits in place for each test. The clock stands still
// unless a test moves it, so files set aside in one test share a stamp and their names can be
// foretold from clock.now.
class DamagedLibraryTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        Services::Install(&clock);
        saved = DefaultJetReadLimits();
        // The limits are global to the process, hence the saved copy. With 20 seconds and 64 MB, a
        // damaged file that sends the reader astray ends in an error instead of a test that runs
        // on.
        DefaultJetReadLimits().seconds = 20;
        DefaultJetReadLimits().memoryBytes = size_t(64) << 20;
    }
    void TearDown() override
    {
        DefaultJetReadLimits() = saved;
        // The clock is a member of this fixture, so the pointer to it must be withdrawn before the
        // fixture is destroyed.
        Services::Install(static_cast<Clock*>(nullptr));
        LibraryTest::TearDown();
    }
    // A library of `n` commands, closed: the library file and its backup.
    void MakeLibrary(int n)
    {
        // A close makes the backup from the library as the session found it, so the backup does
        // not hold these n commands yet. A test that needs them there opens and closes the library
        // once more.
        OpenFreshLibrary();
        for (int i = 0; i < n; ++i)
            AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Cmd " + std::to_string(i), 'G', Bytes(40, uint8_t(i)));
        ASSERT_TRUE(CloseCommandLibrary());
    }
    int CommandsIn(const std::string& path)
    {
        // Opens the file by its path and not through g_libraryDb, so a library, backup or export
        // can be counted while a session is open or after it was closed. With no filter set the
        // query counts all commands.
        CDatabase db;
        db.Open(path, GetLibraryPassword());
        CCmdSet cmd(&db);
        cmd.OpenSet();
        return cmd.Query(true);
    }
    FakeClock clock;
    JetReadLimits saved;
};
} // namespace

TEST_F(DamagedLibraryTest, DamagedJetLibraryEndsWithAMessageAndIsKept)
{
    if (!fs::exists(SampleDir() + "jet3-sample.mdb")) GTEST_SKIP() << "skipped: the Jet samples (JY_TEST_DATA/jet) not found";
    struct Case {
        const char* sample;
        size_t offset;
        char now;
    } cases[] = {{"jet4-password-2000.mdb", 8247, '\xB6'}, {"jet3-sample.mdb", 98317, '\x18'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        // Each case starts from an empty folder. There is no backup to fall back on, which the
        // message has to say, and the file list at the end shows only what this start made.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string bytes = ReadFile(SampleDir() + c.sample);
        bytes[c.offset] = c.now;
        std::ofstream(Lib(), std::ios::binary) << bytes;
        services.messages.shown.clear();

        EXPECT_FALSE(StartCommandLibrary());
        EXPECT_FALSE(g_libraryDb.IsOpen());
        // One message: what happened and what was kept.
        ASSERT_EQ(services.messages.shown.size(), 1u);
        EXPECT_EQ(services.messages.Last(),
                  "The Command Library was corrupted and could not be opened!\n\nThe damaged Library '" + Lib() +
                      "' was left as it was.\n\nThe last working copy of the Library could not be found.\n\n"
                      "Jy Tools will now terminate!");
        // Read once, left as it was, nothing half-made beside it.
        EXPECT_EQ(ReadFile(Lib()), bytes);
        // The damaged library is neither renamed nor set aside here, because there is no backup to
        // take its place.
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"Jy Library.lib"});
    }
}

TEST_F(DamagedLibraryTest, DamagedLibraryGoesAsideBeforeTheBackupReplacesIt)
{
    MakeLibrary(30);
    ASSERT_TRUE(OpenCommandLibrary(false));
    for (int i = 0; i < 200; ++i) AddCommand(g_libraryDb, "Brand", "Comp", "Model", "N" + std::to_string(i), 'G', Bytes(40, 1));
    ASSERT_TRUE(CloseCommandLibrary());
    // The second session's close made the library it started from the backup, so these bytes hold
    // the 30 commands. The 200 later ones are only in the library, which is damaged next.
    const std::string good = ReadFile(Backup());
    DamageLastPage(Lib());
    const std::string damaged = ReadFile(Lib());
    // An earlier file of the same second is not overwritten.
    const std::string first = Lib() + ".damaged-" + Stamp(clock.now);
    std::ofstream(first) << "earlier";

    WriteProfileInt("", "Compress DB Countdown", 1);   // a compacting start finds the damage
    services.messages.shown.clear();
    // The start fails even though the backup has been put in place of the library: this run ends,
    // and the message says the restored library is used the next time.
    EXPECT_FALSE(StartCommandLibrary());
    EXPECT_EQ(services.messages.shown.size(), 1u) << services.messages.shown.front().text;
    EXPECT_EQ(ReadFile(Lib()), good);
    EXPECT_EQ(ReadFile(first), "earlier");
    // The plain name is taken by the earlier file, so the damaged library must get the same name
    // with -1 added.
    const std::string kept = first + "-1";
    EXPECT_EQ(ReadFile(kept), damaged);
    EXPECT_NE(services.messages.Last().find("kept as '" + kept + "'"), std::string::npos) << services.messages.Last();
    EXPECT_NE(services.messages.Last().find("will be used the next time"), std::string::npos);
}

TEST_F(DamagedLibraryTest, OrdinaryStartFindsADamagedLastPageAtOnce)
{
    MakeLibrary(30);
    ASSERT_TRUE(OpenCommandLibrary(false));
    ASSERT_TRUE(CloseCommandLibrary());   // the backup now holds the 30 commands
    const std::string backup = ReadFile(Backup());
    DamageLastPage(Lib());
    const std::string damaged = ReadFile(Lib());

    // No compaction at this start: the open itself must find the damage.
    WriteProfileInt("", "Compress DB Countdown", 3);
    services.messages.shown.clear();
    EXPECT_FALSE(StartCommandLibrary());
    EXPECT_FALSE(g_libraryDb.IsOpen());
    // Neither the work copy nor "temp" is named: one message says it all.
    ASSERT_EQ(services.messages.shown.size(), 1u) << services.messages.shown.front().text;
    // The restored library is the backup byte for byte, and the damaged one was moved aside, not
    // written over.
    EXPECT_EQ(ReadFile(Lib()), backup);
    const std::string kept = Lib() + ".damaged-" + Stamp(clock.now);
    EXPECT_EQ(ReadFile(kept), damaged);
    EXPECT_NE(services.messages.Last().find("kept as '" + kept + "'"), std::string::npos) << services.messages.Last();
    EXPECT_NE(services.messages.Last().find("will be used the next time"), std::string::npos);
    // A work copy left here would be met by the next start as the remains of a crashed run.
    EXPECT_FALSE(fs::exists(Work()));

    // The next ordinary start works on the intact library and keeps its changes.
    WriteProfileInt("", "Compress DB Countdown", 3);
    ASSERT_TRUE(StartCommandLibrary());
    AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Kept", 'G', Bytes(40, 1));
    ASSERT_TRUE(CloseCommandLibrary());
    // 30 commands from the restored backup and the one just added.
    EXPECT_EQ(CommandsIn(Lib()), 31);
}

TEST_F(DamagedLibraryTest, SetAsideWorkCopiesNeverReplaceOneAnother)
{
    // Makes the library file without opening it, so no work copy is in the way of the ones planted
    // below.
    ASSERT_TRUE(CreateCommandLibraryIfMissing());
    // An intact copy of this library with a change of its own.
    fs::copy_file(Lib(), dir + "changed.db");
    {
        // The block closes the database before its file is read, so the bytes taken below include
        // the added command.
        CDatabase db;
        db.Open(dir + "changed.db", GetLibraryPassword());
        AddCommand(db, "Brand", "Comp", "Model", "Changed", 'G', Bytes(8, 1));
    }
    const std::string changed = ReadFile(dir + "changed.db");
    fs::remove(dir + "changed.db");
    CreateLibraryDatabase(dir + "another.db", GetLibraryPassword(), true);
    const std::string another = ReadFile(dir + "another.db");
    fs::remove(dir + "another.db");
    struct Case {
        const char* tag;
        std::string left;   // what a crashed run left as the work copy
    } cases[] = {
        {"damaged", std::string(8192, 'x')},
        {"damaged", std::string(8192, 'y')},
        {"unknown", changed},   // intact, but no record of the library it belongs to
        {"unknown", another},
    };
    // Maps each expected name to the bytes that must be under it. The contents are compared only
    // after the last case, so a later copy written over an earlier one is noticed.
    std::map<std::string, std::string> keptFiles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Only the work copy is planted, without its .of record. That is why the two intact
        // databases are set aside as unknown and not taken up.
        std::ofstream(Work(), std::ios::binary | std::ios::trunc) << c.left;
        services.messages.shown.clear();
        ASSERT_TRUE(OpenCommandLibrary(false));
        ASSERT_TRUE(CloseCommandLibrary());
        const std::string base = Work() + "." + c.tag + "-" + Stamp(clock.now);
        // The clock does not move, so the two cases of one tag get the same base name: the first
        // copy takes it, the second gets -1. That makes four names for four cases.
        const std::string kept = keptFiles.count(base) ? base + "-1" : base;
        keptFiles[kept] = c.left;
        ASSERT_FALSE(services.messages.shown.empty());
        EXPECT_NE(services.messages.shown[0].text.find("kept as '" + kept + "'"), std::string::npos)
            << services.messages.shown[0].text;
    }
    ASSERT_EQ(keptFiles.size(), 4u);
    for (const auto& [name, bytes] : keptFiles) EXPECT_EQ(ReadFile(name), bytes) << name;
}

TEST_F(DamagedLibraryTest, StartRemovesLeftoverWorkFilesOnlyWhenNoOtherInstanceRuns)
{
    MakeLibrary(2);
    // The compaction names that count as leftovers end in six letters or digits, with or without
    // -journal. Among the others below, toolong7 has eight and the last name has none, so a looser
    // pattern would be caught.
    const std::vector<std::string> leftovers = {
        "inuse JyLib.dat.compact-a1B2c3", "inuse JyLib.dat.compact-a1B2c3-journal", "inuse JyLib.dat.compact-Zz9900",
        "temp", "Jy Library 313.lib.part", "Jy Library 313.bak.part"};
    // Not ours to remove: another program's, the user's.
    const std::vector<std::string> others = {"inuse JyLib.dat.compact-toolong7", "notes.txt",
                                             "Jy Library.lib.part-journal", "inuse JyLib.dat.compact-"};
    // The round with another instance running comes first: the leftovers may be in use by it and
    // must stay. Both lists are written again in each round, so the second one starts from the
    // full set.
    for (bool sole : {false, true}) {
        SCOPED_TRACE(sole);
        WriteProfileInt("", "Compress DB Countdown", 3);   // a compaction would replace "temp" anyway
        for (const auto& f : leftovers) std::ofstream(dir + f) << "left";
        for (const auto& f : others) std::ofstream(dir + f) << "other";
        ASSERT_TRUE(StartCommandLibrary(sole));
        ASSERT_TRUE(CloseCommandLibrary());
        for (const auto& f : leftovers) EXPECT_EQ(fs::exists(dir + f), !sole) << f;
        for (const auto& f : others) EXPECT_TRUE(fs::exists(dir + f)) << f;
    }
}

// A kill between the exit's backup (a second name of the library) and its
// copy back leaves the library and its backup one file: the next exit keeps
// that file as the backup, leaves no part of the backup step behind, and the
// library takes the session's work.
TEST_F(DamagedLibraryTest, ALibraryAndItsBackupThatAreOneFileLeaveNothingBehind)
{
    MakeLibrary(2);
    // A hard link cannot be made over an existing name, so the backup goes first.
    fs::remove(Backup());
    fs::create_hard_link(Lib(), Backup());
    const std::string before = ReadFile(Lib());
    WriteProfileInt("", "Compress DB Countdown", 3);
    ASSERT_TRUE(StartCommandLibrary(true));
    AddCommand(g_libraryDb, "Brand", "Comp", "Model", "New", 'G', Bytes(40, 7));
    ASSERT_TRUE(CloseCommandLibrary()) << services.messages.Last();
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"Jy Library.bak", "Jy Library.lib"}));
    EXPECT_EQ(ReadFile(Backup()), before);
    EXPECT_EQ(CommandsIn(Lib()), 3);
    // Still the two old commands: had the copy back written into the shared file instead of
    // replacing the library's name, the backup would have changed along with it and hold three.
    EXPECT_EQ(CommandsIn(Backup()), 2);
}

TEST_F(DamagedLibraryTest, LibraryFilesAndTheProfileAreTheUsersOwn)
{
    MakeLibrary(1);
    ASSERT_TRUE(OpenCommandLibrary(true));
    // 0600 lets the owner read and write and gives group and others nothing. The work copy exists
    // only while the library is open, so it is looked at before the close.
    EXPECT_EQ(ModeOf(Work()), 0600u);
    ASSERT_TRUE(CloseCommandLibrary());
    for (const std::string& f : {Lib(), Backup()}) EXPECT_EQ(ModeOf(f), 0600u) << f;
    WriteProfileString("Settings", "Library Password", "secret12");
    // Brings the profile file up to date on the disk, so that the mode read next is that of a file
    // written with the password in it.
    Profile::Sync();
    EXPECT_EQ(ModeOf(Profile::FilePath()), 0600u);
    DeleteProfileValue("Settings", "Library Password");
}

TEST_F(DamagedLibraryTest, CompactionWorksInTheLibraryFolderOnly)
{
    // Whatever the shared temporary folder holds, nothing goes through it.
    const std::string shared = profile.dir.File("shared-tmp");
    fs::create_directories(shared);
    // Held in an optional so that the scope can be ended by reset() before the checks and not only
    // at the end of the test.
    std::optional<EnvScope> tmpDir(std::in_place, "TMPDIR", shared);

    MakeLibrary(5);
    const std::string file = dir + "export.lib";
    fs::copy_file(Lib(), file);
    EXPECT_TRUE(CompactLibraryFile(file));
    EXPECT_EQ(CommandsIn(file), 5);
    EXPECT_EQ(ModeOf(file), 0600u);
    // Covers the second way to a compaction: a countdown of 1 makes the start compact the library
    // itself, while the call above worked on a file named by its path.
    WriteProfileInt("", "Compress DB Countdown", 1);
    ASSERT_TRUE(StartCommandLibrary());
    ASSERT_TRUE(CloseCommandLibrary());

    tmpDir.reset();
    EXPECT_TRUE(fs::is_empty(shared));
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"Jy Library.bak", "Jy Library.lib", "export.lib"}));
}

TEST_F(DamagedLibraryTest, FailedCopySaysWhatTheSystemSays)
{
    MakeLibrary(1);
    // The digest starts with a value of its own to show that a failed copy clears it and does not
    // leave an old digest to be taken for the new one.
    std::string why, digest = "stale";
    EXPECT_FALSE(CopyFileSafely(Lib(), dir + "no/such/folder/x.lib", &why, &digest));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(digest, "");
    // A copy made tells the digest of the bytes it wrote.
    ASSERT_TRUE(CopyFileSafely(Lib(), dir + "copy.lib", &why, &digest));
    EXPECT_EQ(digest, Sha256OfFile(dir + "copy.lib"));
    EXPECT_EQ(digest, Sha256OfFile(Lib()));
    // A SHA-256 digest is 32 bytes, so 64 hex digits.
    EXPECT_EQ(digest.size(), 64u);

    ASSERT_TRUE(OpenCommandLibrary(false));
    fs::remove(Lib());
    // A folder under the library's name cannot be replaced by a file, so the close has to fail,
    // and its message must carry the system's reason.
    fs::create_directory(Lib());
    EXPECT_FALSE(CloseCommandLibrary());
    EXPECT_NE(services.messages.Last().find("(Is a directory)"), std::string::npos) << services.messages.Last();
}

TEST_F(DamagedLibraryTest, DamagedJetFilesOfImportAndExportAreLeftAsTheyWere)
{
    if (!fs::exists(SampleDir() + "jet4-password-2000.mdb")) GTEST_SKIP() << "skipped: the Jet samples (JY_TEST_DATA/jet) not found";
    std::string bytes = ReadFile(SampleDir() + "jet4-password-2000.mdb");
    // The same damage as in DamagedJetLibraryEndsWithAMessageAndIsKept, this time in a file the
    // user names and not in the library itself.
    bytes[8247] = '\xB6';
    const std::string jet = dir + "other.lib";
    std::ofstream(jet, std::ios::binary) << bytes;
    OpenFreshLibrary();
    const int id = AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Cmd", 'G', Bytes(8, 1));
    CCmdSet cmd(&g_libraryDb);
    cmd.OpenSet();
    // The export below takes the model's key, which AddCommand does not return. It is read from
    // the row of the command just added.
    cmd.m_filter.Eq("CmdID", id);
    ASSERT_EQ(cmd.Query(false), 1);
    const int32_t model = cmd.m_BCMID;
    cmd.Close();

    services.messages.shown.clear();
    EXPECT_FALSE(ImportLibraryFile(jet));
    EXPECT_FALSE(ExportToLibraryFile(g_libraryDb, ExportScope::model, "", "", model, jet));
    // One message from the import and one from the export, with the same text.
    const std::vector<std::string> expected(2, "'" + jet + "' could not be read: the file is damaged.");
    std::vector<std::string> shown;
    for (const auto& m : services.messages.shown) shown.push_back(m.text);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ReadFile(jet), bytes);
    // Nothing half-made beside it.
    std::vector<std::string> beside;
    // The folder also holds the files of the open library, so only names that begin with other.lib
    // are gathered. A part file or a set-aside copy of it would show up here.
    for (const std::string& f : FilesIn(dir))
        if (f.rfind("other.lib", 0) == 0) beside.push_back(f);
    EXPECT_EQ(beside, std::vector<std::string>{"other.lib"});
}

TEST_F(DamagedLibraryTest, AnOpenStoppedHalfwayLeavesNothingForTheNextStart)
{
    MakeLibrary(3);
    const std::string lib = ReadFile(Lib());
    struct Case {
        const char* when;
        bool workCopy;   // the copy of the library was made
        bool record;     // its owner record was written
    } cases[] = {
        {"after the record, before the copy", false, true},
        {"after the copy and the record", true, true},
        {"after the copy, before the record (an earlier order)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // Builds by hand what a stopped open leaves. No cleaning is needed between cases, as each
        // one ends with the folder holding just the library and its backup.
        if (c.workCopy) fs::copy_file(Lib(), Work());
        if (c.record) std::ofstream(Work() + ".of") << "Jy Library.lib\n";
        services.messages.shown.clear();
        WriteProfileInt("", "Compress DB Countdown", 3);
        ASSERT_TRUE(StartCommandLibrary(true));
        EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
        EXPECT_EQ(CommandsIn(Lib()), 3);
        ASSERT_TRUE(CloseCommandLibrary());
        EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"Jy Library.bak", "Jy Library.lib"}));
        EXPECT_EQ(CommandsIn(Lib()), 3);
    }
    // Three starts and closes without a change leave the library the same to the byte.
    EXPECT_EQ(ReadFile(Lib()), lib);
}

// Reading /dev/zero never ends, and opening a pipe to read waits for a writer. A start that did
// not look at the kind of file first would hang here or fill the disk.
TEST_F(DamagedLibraryTest, FilesThatAreNotFilesAreRefusedUnread)
{
    MakeLibrary(2);
    const std::string good = ReadFile(Lib());
    const std::string backup = ReadFile(Backup());
    struct Case {
        const char* what;
        std::string path;    // replaced by the odd file
        bool fifo;           // else a link to /dev/zero
        bool workCopy;       // a work copy of the library is there too
        std::string named;   // the file the message names
    } cases[] = {
        {"library a link to /dev/zero", Lib(), false, false, Lib()},
        {"library a pipe", Lib(), true, false, Lib()},
        {"work copy a pipe", Work(), true, false, Work()},
        {"owner record a pipe", Work() + ".of", true, false, Work() + ".of"},
        {"owner record of a work copy a pipe", Work() + ".of", true, true, Work() + ".of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the odd file is put in place. The last round's link or pipe is gone by
        // now, so this writes a real file and not through the link or into the pipe.
        std::ofstream(Lib(), std::ios::binary | std::ios::trunc) << good;
        if (c.workCopy) fs::copy_file(Lib(), Work());
        fs::remove(c.path);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", c.path);
        services.messages.shown.clear();
        WriteProfileInt("", "Compress DB Countdown", 3);
        EXPECT_FALSE(StartCommandLibrary(true));
        ASSERT_EQ(services.messages.shown.size(), 1u);
        const std::string& text = services.messages.Last();
        EXPECT_EQ(text.rfind("The Command Library could not be opened!\n\n", 0), 0u) << text;
        EXPECT_NE(text.find("'" + c.named + "'"), std::string::npos) << text;
        EXPECT_TRUE(text.find("not a regular file") != std::string::npos || text.find("is not a file") != std::string::npos)
            << text;
        // Nothing was read into a copy, nothing of the user's went.
        for (const std::string& f : FilesIn(dir)) {
            std::error_code ec;
            const fs::path p = dir + f;
            // symlink_status looks at the link itself, so links and pipes are passed over. A
            // regular file larger than the library would mean that bytes from /dev/zero were
            // copied.
            if (fs::is_regular_file(fs::symlink_status(p))) {
                EXPECT_LE(fs::file_size(p, ec), good.size()) << f;
            }
        }
        // In the first two cases the library is the odd file, and reading it here would hang the
        // test as well.
        if (c.path != Lib()) {
            EXPECT_EQ(ReadFile(Lib()), good);
        }
        EXPECT_EQ(ReadFile(Backup()), backup);
        // Takes away the link or pipe, not what it points to, so that the next round can write the
        // library again.
        fs::remove(c.path);
        fs::remove(Work());
    }
}

TEST_F(DamagedLibraryTest, AFolderThatTakesNoWorkCopySaysWhy)
{
    MakeLibrary(1);
    const bool root = ::geteuid() == 0;   // root writes into any folder
    // Each case makes the work copy impossible in its own way and undoes that afterwards. The
    // second puts a folder where the owner record's part file would go, with another folder inside
    // so that it is not empty.
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
        const char* reason;
    } cases[] = {
        {"read-only folder", [&] { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { fs::permissions(dir, fs::perms::owner_all); }, "(Permission denied)"},
        {"a folder in the work file's way", [&] { fs::create_directories(Work() + ".of.part/x"); },
         [&] { fs::remove_all(Work() + ".of.part"); }, "(File exists)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (root && std::string(c.reason) == "(Permission denied)") continue;
        c.block();
        services.messages.shown.clear();
        WriteProfileInt("", "Compress DB Countdown", 3);
        EXPECT_FALSE(StartCommandLibrary());
        // Undone before the first check: ASSERT leaves the test at once, and a folder still
        // read-only could then not be cleaned up.
        c.unblock();
        ASSERT_EQ(services.messages.shown.size(), 1u);
        EXPECT_EQ(services.messages.Last(), "The Command Library could not be opened!\n\nNo work copy of the Library "
                                            "could be made in '" + fs::path(Work()).parent_path().string() + "' " +
                                                c.reason + ".\n\nJy Tools will now terminate!");
    }
}
