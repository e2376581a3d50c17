// Also tests LibraryBrowser and LibraryPaneState.
// The close of the library at exit: a run that wrote nothing leaves the
// library file and its backup untouched (neither checked nor copied); a run
// that wrote copies its work back after the library became the backup; and
// a damaged file never replaces a good one.
#include "library/LibraryFixture.h"

#include "library/LibraryBrowser.h"
#include "library/LibraryPaneState.h"
#include "platform/doc/TreeBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
const Bytes kIr(40, 'F');

struct Identity {
    ino_t ino = 0;
    int64_t mtime = 0;
    bool operator==(const Identity&) const = default;
};
Identity IdentityOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {st.st_ino, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

class LibraryClose : public LibraryTest {
protected:
    // A library of one command, its last brand and its component's open
    // node stored, closed: the library file and its backup.
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
        AddCommand(g_libraryDb, "SONY", "TV", "KV-1", "ON", 'F', kIr);
        {
            LibraryBrowser pane(&tree);
            pane.Start();   // the first brand becomes the last one
            pane.OnItemExpanded(tree.Find("TV"), true);
        }
        ASSERT_TRUE(CloseCommandLibrary());
        ASSERT_TRUE(fs::exists(Backup()));
        libBefore = ReadFile(Lib());
        backupBefore = ReadFile(Backup());
        lib = IdentityOf(Lib());
        ASSERT_TRUE(OpenCommandLibrary(false));
    }
    int Commands(const std::string& path)
    {
        CDatabase db;
        db.Open(path, GetLibraryPassword());
        CCmdSet cmd(&db);
        cmd.OpenSet();
        return cmd.Query(true);
    }

    MemoryTree tree;
    std::string libBefore, backupBefore;
    Identity lib;
};
} // namespace

TEST_F(LibraryClose, ARunThatWroteNothingLeavesTheLibraryAndItsBackupUntouched)
{
    {
        // A pane opened, its stored brand shown, a node opened and closed
        // again and one the tree opens that was open: nothing to write.
        LibraryBrowser pane(&tree);
        pane.Start();
        EXPECT_EQ(pane.CurrentBrand(), "SONY");
        HTREEITEM model = tree.Find("KV-1");
        ASSERT_NE(model, nullptr);
        pane.OnItemExpanded(model, true);
        pane.OnItemExpanded(model, false);
        EXPECT_TRUE(tree.IsExpanded(tree.Find("TV")));
        pane.OnItemExpanded(tree.Find("TV"), true);
        EXPECT_TRUE(services.timers.timers.empty());
    }
    const CDatabase::Stamp stamp = g_libraryDb.ChangeStamp();
    services.timers.FireAll();
    EXPECT_EQ(g_libraryDb.ChangeStamp(), stamp);

    EXPECT_TRUE(CloseCommandLibrary());
    EXPECT_TRUE(services.messages.shown.empty());
    // Not copied over: the same file, not written.
    EXPECT_EQ(IdentityOf(Lib()), lib);
    EXPECT_EQ(ReadFile(Lib()), libBefore);
    EXPECT_FALSE(fs::exists(Work()));
    EXPECT_FALSE(fs::exists(Work() + ".of"));
    EXPECT_FALSE(fs::exists(Work() + "-journal"));
    // The backup is what the library was at the start of the last session
    // that ended: this one's, which is what it is now. Once it is, the
    // next such run leaves it too.
    EXPECT_EQ(ReadFile(Backup()), libBefore);
    const Identity backedUp = IdentityOf(Backup());
    ASSERT_TRUE(OpenCommandLibrary(false));
    EXPECT_TRUE(CloseCommandLibrary());
    EXPECT_EQ(IdentityOf(Lib()), lib);
    EXPECT_EQ(IdentityOf(Backup()), backedUp);
}

TEST_F(LibraryClose, ARunThatWroteCopiesItsWorkBackAfterTheLibraryBecameTheBackup)
{
    // Only the pane's marks: a model opened.
    {
        LibraryBrowser pane(&tree);
        pane.Start();
        pane.OnItemExpanded(tree.Find("KV-1"), true);
    }
    EXPECT_TRUE(CloseCommandLibrary());
    EXPECT_TRUE(services.messages.shown.empty());
    EXPECT_NE(IdentityOf(Lib()).ino, lib.ino);
    EXPECT_EQ(ReadFile(Backup()), libBefore);
    EXPECT_FALSE(fs::exists(Work()));
    ASSERT_TRUE(OpenCommandLibrary(false));
    {
        LibraryBrowser pane(&tree);
        pane.Start();
        EXPECT_TRUE(tree.IsExpanded(tree.Find("KV-1")));
    }
    // And a command added.
    AddCommand(g_libraryDb, "SONY", "TV", "KV-1", "OFF", 'F', kIr);
    const std::string before = ReadFile(Lib());
    EXPECT_TRUE(CloseCommandLibrary());
    EXPECT_EQ(ReadFile(Backup()), before);
    EXPECT_EQ(Commands(Lib()), 2);
    // Two files of their own: a later write to one never reaches the other.
    struct stat l {}, b {};
    ASSERT_EQ(::stat(Lib().c_str(), &l), 0);
    ASSERT_EQ(::stat(Backup().c_str(), &b), 0);
    EXPECT_NE(l.st_ino, b.st_ino);
    EXPECT_EQ(l.st_nlink, 1u);
    EXPECT_EQ(b.st_nlink, 1u);
    // And the next run, which writes nothing, backs up what it started from.
    ASSERT_TRUE(OpenCommandLibrary(false));
    EXPECT_TRUE(CloseCommandLibrary());
    EXPECT_EQ(ReadFile(Backup()), ReadFile(Lib()));
}

// The library file changed behind the run: what the open checked is not
// what is there, so it is checked again, and a damaged one does not become
// the backup.
TEST_F(LibraryClose, ALibraryFileReplacedDuringTheRunIsCheckedBeforeItBecomesTheBackup)
{
    AddCommand(g_libraryDb, "SONY", "TV", "KV-1", "OFF", 'F', kIr);
    fs::remove(Lib());
    std::ofstream(Lib(), std::ios::binary) << std::string(8192, 'x');
    EXPECT_TRUE(CloseCommandLibrary());
    EXPECT_EQ(ReadFile(Backup()), backupBefore);
    EXPECT_EQ(Commands(Lib()), 2);
}

TEST_F(LibraryClose, ADamagedWorkCopyNeverReplacesTheLibrary)
{
    for (int i = 0; i < 200; ++i) AddCommand(g_libraryDb, "SONY", "TV", "KV-1", "CMD " + std::to_string(i), 'F', kIr);
    // A byte of the last page changed on the disk behind the engine.
    const auto size = fs::file_size(Work());
    {
        std::fstream f(Work(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(std::streamoff(size - 100));
        char c = 0;
        f.get(c);
        f.seekp(std::streamoff(size - 100));
        f.put(char(c ^ 0x5A));
    }
    EXPECT_FALSE(CloseCommandLibrary());
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_NE(services.messages.Texts().front().find("is damaged and was not saved"), std::string::npos);
    EXPECT_EQ(ReadFile(Lib()), libBefore);
    EXPECT_EQ(IdentityOf(Lib()), lib);
    EXPECT_EQ(ReadFile(Backup()), backupBefore);
}

// A run that wrote nothing trusts a backup it wrote or compared only while
// that file is untouched: one written over behind it (even with its old
// size and modification time put back) or removed becomes the library again.
TEST_F(LibraryClose, ABackupChangedBehindTheProgramBecomesTheLibraryAgain)
{
    EXPECT_TRUE(CloseCommandLibrary());   // the backup is now the library, and known to be
    ASSERT_EQ(ReadFile(Backup()), libBefore);
    const std::string libNow = ReadFile(Lib());
    struct Case {
        const char* name;
        bool remove;
    };
    for (const Case c : {Case{"written over with its time put back", false}, Case{"removed", true}}) {
        SCOPED_TRACE(c.name);
        if (c.remove) {
            fs::remove(Backup());
        } else {
            struct stat st {};
            ASSERT_EQ(::stat(Backup().c_str(), &st), 0);
            std::string bytes = ReadFile(Backup());
            bytes[bytes.size() / 2] ^= 0x5A;
            std::ofstream(Backup(), std::ios::binary | std::ios::in | std::ios::out) << bytes;
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, Backup().c_str(), times, 0), 0);
            ASSERT_NE(ReadFile(Backup()), libNow);
        }
        ASSERT_TRUE(OpenCommandLibrary(false));
        EXPECT_TRUE(CloseCommandLibrary());
        EXPECT_TRUE(services.messages.shown.empty());
        EXPECT_EQ(ReadFile(Backup()), libNow);
        EXPECT_EQ(ReadFile(Lib()), libNow);
    }
}
