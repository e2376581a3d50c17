// Also tests CBCMSet and CJetReader.
#include "library/LibraryFixture.h"

#include "platform/db/CJetReader.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// AddModel returns the key of the model row. Brand, component and model are matched without regard
// to case and stored in upper case, so a second call with other casing finds the same row instead
// of adding one.
TEST_F(LibraryTest, AddModelMakesTheChainOnceInAnyCase)
{
    OpenFreshLibrary();
    CBCMSet set(&g_libraryDb);
    ASSERT_TRUE(set.OpenSet());
    int id = set.AddModel("Sony", "dvd \"Player\"", "dvp-s7");
    ASSERT_GT(id, 0);
    EXPECT_EQ(set.AddModel("SONY", "Dvd \"player\"", "DVP-s7"), id);
    // Brand and component are there already, so this call adds a single row, the model, and its
    // key directly follows the previous one.
    EXPECT_EQ(set.AddModel("sony", "DVD \"PLAYER\"", "DVP-S8"), id + 1);

    std::string b, c, m;
    ASSERT_TRUE(set.FindByID(id, b, c, m));
    EXPECT_EQ(b, "SONY");
    EXPECT_EQ(c, "DVD \"PLAYER\"");
    EXPECT_EQ(m, "DVP-S7");
    EXPECT_FALSE(set.FindByID(9999, b, c, m));

    set.m_filter.Clear();
    set.m_filter.Eq("Brand", "sony");
    set.m_strSort = "RecordType";
    EXPECT_EQ(set.Query(true), 4);   // one brand, one component, two models
    EXPECT_EQ(set.m_RecordType, BCM_BRAND);
    // Query(true) gives the number of matching rows, while Query(false) just tells that there is
    // one: 1 here, although four rows match.
    EXPECT_EQ(set.Query(false), 1);

    // A failed query answers -1, clears the filter and leaves a working set.
    set.m_strSort = "Nope";
    EXPECT_EQ(set.Query(true), -1);
    EXPECT_TRUE(set.m_filter.Empty());
    EXPECT_EQ(services.messages.shown.size(), 2u);   // the query and the reopen with the same sort
    set.m_strSort.clear();
    // The failed query emptied the filter, so this one covers the whole table: the four rows above
    // and the library-date row.
    EXPECT_EQ(set.Query(true), 5);   // with the library-date row
}

TEST_F(LibraryTest, LibraryDateAndLastBrandRowsStayUnique)
{
    OpenFreshLibrary();
    CBCMSet set(&g_libraryDb);
    set.OpenSet();
    EXPECT_EQ(set.GetLibraryDate(), 0);
    set.SetLibraryDate(20071231);
    set.SetLibraryDate(20080115);
    EXPECT_EQ(set.GetLibraryDate(), 20080115);
    set.SetLastBrand("Sony");
    set.SetLastBrand("Denon");
    // The order of the types matters: the last round leaves the set on the last-brand row, whose
    // m_Brand is checked after the loop.
    for (int type : {BCM_LIBRARY_DATE, BCM_LAST_BRAND}) {
        set.m_filter.Clear();
        set.m_filter.Eq("RecordType", type);
        EXPECT_EQ(set.Query(true), 1) << type;
    }
    EXPECT_EQ(set.m_Brand, "Denon");   // not upper-cased

    struct Case {
        const char* comments;
        // The date is read as a number from the start of the row's comments: leading space and
        // sign are accepted, reading stops at the first other character, text without digits gives
        // 0, and a value too large is held at INT32_MAX.
        int date;
    } cases[] = {{" +42abc", 42}, {"-7", -7}, {"abc", 0}, {"", 0}, {"99999999999", INT32_MAX}};
    for (const auto& c : cases) {
        set.m_filter.Clear();
        set.m_filter.Eq("RecordType", BCM_LIBRARY_DATE);
        // Edit works on the current record, so each round has to stand on the library-date row
        // before it changes the comments.
        ASSERT_EQ(set.Query(false), 1);
        set.Edit();
        set.m_Comments = c.comments;
        set.Update();
        EXPECT_EQ(set.GetLibraryDate(), c.date) << c.comments;
    }

    // A library without the row.
    set.m_filter.Clear();
    set.m_filter.Eq("RecordType", BCM_LIBRARY_DATE);
    set.Query(false);
    set.DeleteAll();
    EXPECT_EQ(set.GetLibraryDate(), 0);
}

TEST_F(LibraryTest, CommandSetFindsAndServesItsRecord)
{
    OpenFreshLibrary();
    int id = AddCommand(g_libraryDb, "a", "b", "c", "Power \"On\"", 'F', {'F', 1, 2});
    CCmdSet set(&g_libraryDb);
    set.OpenSet();
    ASSERT_TRUE(set.FindByCmdID(id));
    // The view shows the record the set stands on, so it has to be read before the failing search
    // below.
    const CCmdRecordView& view = set;
    EXPECT_EQ(view.CmdName(), "Power \"On\"");
    EXPECT_EQ(view.Data(), (Bytes{'F', 1, 2}));
    EXPECT_FALSE(set.FindByCmdID(id + 1));
}

TEST_F(LibraryTest, FirstStartMakesAnEmptyLibrary)
{
    // SetUp has already made the folder. Removing it shows that creating the library also makes
    // the folder, as the "other" path below does too.
    fs::remove_all(dir);
    ASSERT_TRUE(CreateCommandLibraryIfMissing());
    ASSERT_TRUE(fs::exists(Lib()));
    std::string before = ReadFile(Lib());
    ASSERT_TRUE(CreateCommandLibraryIfMissing());   // an existing library is left alone
    EXPECT_EQ(ReadFile(Lib()), before);
    ASSERT_TRUE(CreateCommandLibraryIfMissing(profile.dir.File("other/Jy Library 313.lib")));
    EXPECT_TRUE(fs::exists(profile.dir.File("other/Jy Library 313.lib")));

    // A connection of its own reads the library file itself, since g_libraryDb has not been opened
    // here.
    CDatabase db;
    db.Open(Lib(), GetLibraryPassword());
    CBCMSet set(&db);
    set.OpenSet();
    EXPECT_EQ(set.Query(true), 1);
    EXPECT_EQ(set.m_RecordType, BCM_LIBRARY_DATE);
    EXPECT_EQ(set.m_Brand, "Library Date");
    CCmdSet cmd(&db);
    EXPECT_TRUE(cmd.OpenSet());
    EXPECT_EQ(cmd.Query(true), 0);
}

TEST_F(LibraryTest, CloseMakesTheBackupThenCopiesTheWorkCopyBack)
{
    ASSERT_TRUE(CreateCommandLibraryIfMissing());
    // These bytes are the reference twice: the library must still equal them while the work copy
    // changes, and the backup must equal them after the close.
    const std::string original = ReadFile(Lib());
    ASSERT_TRUE(OpenCommandLibrary(false));
    EXPECT_EQ(g_strLibraryWorkFile, Work());
    AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Cmd", 'G', {'G', 0, 0, 'x'});
    // The library file is not touched while the program runs.
    EXPECT_EQ(ReadFile(Lib()), original);

    ASSERT_TRUE(CloseCommandLibrary());
    EXPECT_FALSE(g_libraryDb.IsOpen());
    // The backup holds the library as it was before this run. Had the work copy been copied back
    // first, the backup would contain the new command and the old state would be lost.
    EXPECT_EQ(ReadFile(Backup()), original);
    EXPECT_FALSE(fs::exists(Work()));
    CDatabase db;
    db.Open(Lib(), GetLibraryPassword());
    CCmdSet cmd(&db);
    cmd.OpenSet();
    EXPECT_EQ(cmd.Query(true), 1);
    EXPECT_TRUE(CloseCommandLibrary());   // not open: nothing to do
}

TEST_F(LibraryTest, FailedCloseKeepsTheWorkCopyForTheNextStart)
{
    OpenFreshLibrary();
    AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Kept", 'G', {'G', 0, 0});
    // The library file cannot be replaced: a folder stands in its place.
    fs::remove(Lib());
    fs::create_directory(Lib());
    EXPECT_FALSE(CloseCommandLibrary());
    // At this point the work copy is the only place that holds the added command, so a close that
    // failed must not delete it.
    EXPECT_TRUE(fs::exists(Work()));
    EXPECT_NE(services.messages.Last().find("recovered"), std::string::npos);

    fs::remove(Lib());
    // The new library file is empty, so the command found below can only have come from the work
    // copy left by the failed close.
    ASSERT_TRUE(CreateCommandLibraryIfMissing());
    ASSERT_TRUE(OpenCommandLibrary(false));
    CCmdSet cmd(&g_libraryDb);
    cmd.OpenSet();
    // The row was stored as "Kept"; the filter compares without regard to case.
    cmd.m_filter.Eq("CmdName", "kept");
    EXPECT_EQ(cmd.Query(true), 1);
}

TEST_F(LibraryTest, CrashedRunIsRecoveredWithAndWithoutCompaction)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        // Each round needs an empty folder. Otherwise the second round would start with the row
        // recovered in the first and count 2 instead of 1.
        fs::remove_all(dir);
        OpenFreshLibrary();
        AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Unsaved", 'G', {'G', 0, 0});
        // Closing just the database skips the copy back and leaves the work copy behind, which is
        // what the next open recognises as a crashed run.
        g_libraryDb.Close();   // the program ends without closing the library

        ASSERT_TRUE(OpenCommandLibrary(compact));
        CCmdSet cmd(&g_libraryDb);
        cmd.OpenSet();
        EXPECT_EQ(cmd.Query(true), 1);
        EXPECT_FALSE(fs::exists(dir + "temp"));
        cmd.Close();
        ASSERT_TRUE(CloseCommandLibrary());
    }
    // A crashed run of the other IR database goes back into its own library.
    OpenFreshLibrary();
    AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Other", 'G', {'G', 0, 0});
    g_libraryDb.Close();
    // From here the library in use is another one, while the leftover work copy still belongs to
    // "Jy Library.lib", the name Lib() gives in either case.
    SetLibraryFileNames(1);
    ASSERT_TRUE(CreateCommandLibraryIfMissing());
    ASSERT_TRUE(OpenCommandLibrary(false));
    {
        CCmdSet cmd(&g_libraryDb);
        cmd.OpenSet();
        // The recovered command must not turn up in the library now opened; it belongs to the
        // other one, checked next.
        EXPECT_EQ(cmd.Query(true), 0);
        ASSERT_TRUE(CloseCommandLibrary());
        CDatabase db;
        db.Open(Lib(), GetLibraryPassword());
        CCmdSet newer(&db);
        newer.OpenSet();
        // The filter is needed because this library also holds the "Unsaved" row that the last
        // round of the loop saved.
        newer.m_filter.Eq("CmdName", "Other");
        EXPECT_EQ(newer.Query(true), 1);
        EXPECT_TRUE(fs::exists(Backup()));
    }
    SetLibraryFileNames(2);

    // A damaged leftover is set aside, not deleted, and the library opens.
    std::ofstream(Work(), std::ios::binary) << std::string(8192, 'x');
    ASSERT_TRUE(OpenCommandLibrary(false));
    int setAside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("inuse JyLib.dat.damaged-", 0) == 0) ++setAside;
    EXPECT_EQ(setAside, 1);
}

// Each start lowers the stored countdown by one. At 1 the start compacts and stores 5 again, so
// from 5 the next starts store 4, 3, 2 and 1 and the fifth compacts. Values outside 1 to 5, such
// as 0 and 9, compact at once and are reset to 5 too.
TEST_F(LibraryTest, CountdownCompactsEveryFifthStart)
{
    ASSERT_TRUE(CreateCommandLibraryIfMissing());
    struct Case {
        int stored;
        bool compacts;
        int next;
    } cases[] = {{1, true, 5}, {9, true, 5}, {0, true, 5}, {3, false, 2}, {5, false, 4}};
    for (const auto& c : cases) {
        WriteProfileInt("", "Compress DB Countdown", c.stored);
        // The caption tells whether a compaction ran, so the one left by the previous case has to
        // go first.
        g_progressDlg = CProgressDlg();
        ASSERT_TRUE(StartCommandLibrary()) << c.stored;
        EXPECT_EQ(g_progressDlg.Caption() == "Compress Database", c.compacts) << c.stored;
        EXPECT_EQ(GetProfileInt("", "Compress DB Countdown", 0), c.next);
        EXPECT_FALSE(fs::exists(dir + "temp"));
        ASSERT_TRUE(CloseCommandLibrary());
    }
}

TEST_F(LibraryTest, BackupReplacesOnlyADamagedLibrary)
{
    ASSERT_TRUE(CreateCommandLibraryIfMissing());
    fs::copy_file(Lib(), Backup());
    const std::string good = ReadFile(Lib());

    // Damaged library: the backup is copied over it.
    std::ofstream(Lib(), std::ios::binary | std::ios::trunc) << std::string(8192, 'z');
    // The start fails even though the backup was copied over the library: the restored file is
    // used from the next start on.
    EXPECT_FALSE(StartCommandLibrary());
    EXPECT_EQ(ReadFile(Lib()), good);
    EXPECT_NE(services.messages.Last().find("will be used the next time"), std::string::npos);

    // Wrong password: neither file changes.
    std::ofstream(Backup(), std::ios::binary | std::ios::trunc) << "older";
    WriteProfileString("Settings", "Library Password", "another1");
    const size_t shownBefore = services.messages.shown.size();
    EXPECT_FALSE(StartCommandLibrary());
    EXPECT_EQ(ReadFile(Lib()), good);
    // One message, with the engine's reason about the library file itself.
    EXPECT_EQ(services.messages.shown.size(), shownBefore + 1);
    EXPECT_EQ(services.messages.Last(), "The Command Library could not be opened!\n\n" + Lib() +
                                            ": file is encrypted or is not a database\n\nJy Tools will now terminate!");
    // Without the stored value GetLibraryPassword again gives the password the library was created
    // with, which the open below needs.
    DeleteProfileValue("Settings", "Library Password");

    // Held by another instance: nothing is copied, the work copy stays.
    fs::copy_file(Lib(), Work());
    CDatabase other;
    // This second connection plays the other instance and must stay open until the failed start
    // has been checked. After it closes, the same start succeeds with the work copy still in
    // place.
    other.Open(Work(), GetLibraryPassword());
    const std::string held = ReadFile(Work());
    EXPECT_FALSE(StartCommandLibrary());
    EXPECT_EQ(ReadFile(Lib()), good);
    EXPECT_EQ(ReadFile(Backup()), "older");
    EXPECT_TRUE(fs::exists(Work()));
    EXPECT_NE(services.messages.Last().find("in use"), std::string::npos);
    other.Close();
    EXPECT_TRUE(StartCommandLibrary());
}

namespace {
// Rows as an earlier installation's Jet library holds them.
class MemorySource : public CImportSource {
public:
    std::map<std::string, std::vector<CImportRow>> tables;
    bool HasTable(const std::string& n) override { return tables.count(n) > 0; }
    // A missing table throws here, so HasTable has to be asked first. Opening a table again starts
    // it from its first row.
    void OpenTable(const std::string& n) override
    {
        rows = &tables.at(n);
        next = 0;
    }
    bool NextRow(CImportRow& row) override
    {
        if (next >= rows->size()) return false;
        row = (*rows)[next++];
        return true;
    }
    // Points into tables and is null until OpenTable, so NextRow may be called only after it and
    // while that entry exists.
    std::vector<CImportRow>* rows = nullptr;
    size_t next = 0;
};

// Comments, component type and flags are the same in each row, so the import test can check those
// columns against fixed values.
CImportRow Bcm(int64_t id, int64_t type, const char* b, const char* c = "", const char* m = "")
{
    CImportRow r;
    r.Set("BCMID", id);
    r.Set("RecordType", type);
    r.Set("Brand", std::string(b));
    r.Set("Component", std::string(c));
    r.Set("Model", std::string(m));
    r.Set("Comments", std::string("note"));
    r.Set("ComponentType", int64_t(4));
    r.Set("BCMFlags", int64_t(1));
    return r;
}

CImportRow Cmd(int64_t id, int64_t bcm, const char* name, Bytes data)
{
    CImportRow r;
    r.Set("CmdID", id);
    r.Set("BCMID", bcm);
    r.Set("CmdName", std::string(name));
    // The type is the first data byte, or 0 for empty data. It must be read before data is moved
    // into the row below.
    r.Set("CmdType", int64_t(data.empty() ? 0 : data[0]));
    r.Set("KeyCode", int64_t(9));
    r.Set("CmdFlags", int64_t(0x81));
    r.Set("Data", std::move(data));
    return r;
}
} // namespace

TEST_F(LibraryTest, JetRowsMapOntoTheLibraryColumns)
{
    MemorySource src;
    // Three of these six rows go in: the second row with key 12, the one with type 300 and the one
    // with key -1 are dropped.
    src.tables["BCMTable"] = {Bcm(10, 1, "SONY"), Bcm(11, 2, "SONY", "TV"), Bcm(12, 3, "SONY", "TV", "KV-1"),
                              Bcm(12, 3, "TWICE"), Bcm(13, 300, "BAD TYPE"), Bcm(-1, 1, "BAD KEY")};
    // One byte over the reader's limit, so the row that carries it is left out as a whole rather
    // than cut short.
    Bytes big(CJetReader::kMaxBinary + 1, 0x46);
    src.tables["CmdTable"] = {Cmd(100, 12, "POWER", {'F', 0x00, 0xFF, 0x10}), Cmd(101, 12, "EMPTY", {}),
                              Cmd(102, 12, "HUGE", big)};
    CreateLibraryDatabase(Lib(), GetLibraryPassword(), false);
    CDatabase db;
    db.Open(Lib(), GetLibraryPassword());
    // Three brand, component and model rows plus two commands. The command with empty data counts;
    // the oversized one does not.
    EXPECT_EQ(ImportLibraryRows(src, db), 5);

    CBCMSet bcm(&db);
    bcm.OpenSet();
    EXPECT_EQ(bcm.Query(true), 3);
    std::string b, c, m;
    ASSERT_TRUE(bcm.FindByID(12, b, c, m));
    // Of the two rows with key 12 the first one stays; the second has an empty model.
    EXPECT_EQ(m, "KV-1");
    EXPECT_EQ(bcm.m_Comments, "note");
    EXPECT_EQ(bcm.m_ComponentType, 4);
    EXPECT_EQ(bcm.m_BCMFlags, 1);
    // Keys are kept, so new rows number on after them.
    EXPECT_EQ(bcm.AddModel("SONY", "TV", "KV-2"), 13);

    CCmdSet cmd(&db);
    cmd.OpenSet();
    ASSERT_TRUE(cmd.FindByCmdID(100));
    EXPECT_EQ(cmd.m_BCMID, 12);
    EXPECT_EQ(cmd.m_Data, (Bytes{'F', 0x00, 0xFF, 0x10}));
    EXPECT_EQ(cmd.m_CmdType, 'F');
    EXPECT_EQ(cmd.m_KeyCode, 9);
    EXPECT_EQ(cmd.m_CmdFlags, 0x81);
    ASSERT_TRUE(cmd.FindByCmdID(101));
    EXPECT_TRUE(cmd.m_Data.empty());
    EXPECT_FALSE(cmd.FindByCmdID(102));
}

TEST_F(LibraryTest, AJetFileThatIsNoLibraryIsLeftUntouched)
{
    const char* root = std::getenv("JY_TEST_DATA");
    std::string sample = root ? std::string(root) + "/jet/jet4-password-2000.mdb" : "";
    // The sample comes from outside the sources, so the test is skipped where the variable is not
    // set or the file is absent.
    if (sample.empty() || !fs::exists(sample)) GTEST_SKIP() << "skipped: the Jet samples (JY_TEST_DATA/jet) not found";
    fs::copy_file(sample, Lib());
    const std::string before = ReadFile(Lib());
    EXPECT_FALSE(OpenCommandLibrary(false));
    EXPECT_EQ(LastLibraryOpenFailure(), CDbException::damaged);
    EXPECT_EQ(ReadFile(Lib()), before);
    // Neither a half-made conversion nor a set-aside original may remain beside the file once the
    // open has failed.
    EXPECT_FALSE(fs::exists(Lib() + ".converting"));
    EXPECT_FALSE(fs::exists(Lib() + ".jet"));
}
