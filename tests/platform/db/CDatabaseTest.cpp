// Also tests CRecordset.
#include "platform/db/CDatabase.h"
#include "platform/db/CRecordset.h"
#include "platform/db/CJetReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The double quote, single quote and semicolon would break any statement into which the password
// were pasted without escaping.
const char* kPw = "Pa\"ss;'1";

class ItemSet : public CRecordset {
public:
    using CRecordset::CRecordset;
    const char* GetDefaultTable() const override { return "Items"; }
    // Ties each column to a member. The tests work on these members directly: Open and the moves
    // fill them from the current row, and Update stores them after AddNew or Edit.
    void DoFieldExchange(CFieldExchange& fx) override
    {
        fx.Key("ID", m_id);
        fx.Field("Kind", m_kind);
        fx.Field("Name", m_name);
        fx.Field("Blob", m_blob);
    }
    int32_t m_id = 0;
    uint8_t m_kind = 0;
    std::string m_name;
    Bytes m_blob;
};

// Leaves a file with five rows, IDs 1 to 5 in the order of the names below. The database object is
// local, so the file is free again for the caller; while it were open, a second Open would fail
// with inUse.
void MakeDb(const std::string& path)
{
    CDatabase db;
    db.Open(path, kPw, CDatabase::create | CDatabase::exclusive);
    // NOCASE makes both comparing and sorting by Name ignore case, which the filter and sort tests
    // rely on. AUTOINCREMENT keeps the key of a deleted row from being given out again.
    db.Execute("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Kind INTEGER NOT NULL DEFAULT 0,"
               " Name TEXT NOT NULL DEFAULT '' COLLATE NOCASE, Blob BLOB)");
    ItemSet s(&db);
    s.Open();
    const char* names[] = {"beta", "Alpha", "GAMMA", "alpha", "delta"};
    for (int i = 0; i < 5; ++i) {
        s.AddNew();
        // Kind runs 1, 2, 1, 2, 1: beta, GAMMA and delta get 1, both spellings of alpha get 2.
        s.m_kind = static_cast<uint8_t>(i % 2 + 1);
        s.m_name = names[i];
        // The zero in the middle shows that a blob is not cut at its first zero byte.
        s.m_blob = {uint8_t(i), 0, 0xFF};
        s.Update();
    }
}

// Reads from the current row onwards and leaves the set at its end, so the set needs a Requery or
// a move before its rows are read again.
std::vector<std::string> Names(ItemSet& s)
{
    std::vector<std::string> out;
    for (; !s.IsEOF(); s.MoveNext()) out.push_back(s.m_name);
    return out;
}
} // namespace

TEST(Database, FiltersAreBoundAndIgnoreCaseAndSortsAreChecked)
{
    TempDir t;
    MakeDb(t.File("a.db"));
    CDatabase db;
    db.Open(t.File("a.db"), kPw);
    ItemSet s(&db);
    s.m_filter.Eq("Name", "ALPHA");
    s.Open();
    EXPECT_EQ(s.GetRecordCount(), 2);
    EXPECT_EQ(s.m_name, "Alpha");   // equal sorts keep the order of adding

    // A value that would change SQL text is only a value.
    s.m_filter.Clear();
    // Were the quote to end the value, OR 1=1 would match rows; bound as a value it equals no
    // name, and the set is empty.
    s.m_filter.Eq("Name", "x\" OR 1=1 --").Eq("Kind", 1);
    s.Requery();
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(s.GetRecordCount(), 0);

    s.m_filter.Clear();
    // Two conditions on one column are joined: 0 <= Kind < 2 leaves beta, GAMMA and delta, which
    // sort downwards without regard to case as GAMMA, delta, beta.
    s.m_filter.Ge("Kind", 0).Lt("Kind", 2);
    s.m_strSort = "Name DESC";
    s.Requery();
    EXPECT_EQ(Names(s), (std::vector<std::string>{"GAMMA", "delta", "beta"}));

    s.m_filter.Clear();
    // A column may stand in brackets. Kind does not separate Alpha from alpha, as both have 2, so
    // they stay in the order of adding.
    s.m_strSort = "[Name], Kind";
    s.Requery();
    EXPECT_EQ(Names(s), (std::vector<std::string>{"Alpha", "alpha", "beta", "delta", "GAMMA"}));

    // Sort text cannot be bound, so it is checked instead: a second statement, an unknown column
    // and an unknown direction are each refused.
    for (const char* bad : {"Name; DROP TABLE Items", "Nope", "Name sideways"}) {
        s.m_strSort = bad;
        EXPECT_THROW(s.Requery(), CDbException) << bad;
    }
    // The bad sort has to go first, or the exception expected below could come from it and not
    // from the filter's column name.
    s.m_strSort.clear();
    s.m_filter.Clear();
    s.m_filter.Eq("Name) OR (1", "x");
    EXPECT_THROW(s.Requery(), CDbException);
}

TEST(Database, EditDeleteMoveAndCount)
{
    TempDir t;
    MakeDb(t.File("a.db"));
    CDatabase db;
    db.Open(t.File("a.db"), kPw);
    ItemSet s(&db);
    s.m_strSort = "ID";
    s.Open();
    EXPECT_EQ(s.GetRecordCount(), 5);
    EXPECT_TRUE(!s.IsBOF() && !s.IsEOF());
    s.MoveLast();
    EXPECT_EQ(s.m_name, "delta");
    EXPECT_EQ(s.m_blob, (Bytes{4, 0, 0xFF}));
    s.Edit();
    s.m_name = "EPSILON";
    s.m_blob.clear();
    s.Update();
    s.MoveFirst();
    // The set keeps its place after a delete: row 1 is gone, and MoveNext goes on to row 2, Alpha.
    s.Delete();
    s.MoveNext();
    EXPECT_EQ(s.m_name, "Alpha");
    EXPECT_EQ(s.GetRecordCount(), 4);

    // A second set sees the changes; a row deleted elsewhere is passed over.
    ItemSet o(&db);
    o.m_strSort = "ID";
    o.Open();
    EXPECT_EQ(o.GetRecordCount(), 4);
    // s stands on Alpha and deletes it after o has been opened, so o's first row that still exists
    // is GAMMA.
    s.Delete();
    o.MoveFirst();
    EXPECT_EQ(o.m_name, "GAMMA");
    o.MoveLast();
    EXPECT_EQ(o.m_name, "EPSILON");
    EXPECT_TRUE(o.m_blob.empty());
    o.MovePrev();
    EXPECT_EQ(o.m_name, "alpha");

    o.m_filter.Eq("Kind", 1);
    o.Requery();
    // Kind 1 is now held by GAMMA and by EPSILON, the former delta; only alpha, ID 4, is left.
    EXPECT_EQ(o.DeleteAll(), 2);
    o.m_filter.Clear();
    o.Requery();
    EXPECT_EQ(o.GetRecordCount(), 1);
    o.AddNew();
    o.m_name = "new";
    o.Update();
    EXPECT_EQ(o.m_name, "new");
    EXPECT_GT(o.m_id, 5);   // keys are never reused
}

TEST(Database, PasswordAndMissingFileAndOpenChecks)
{
    TempDir t;
    MakeDb(t.File("a.db"));
    CDatabase db;
    try {
        db.Open(t.File("a.db"), "wrong");
        FAIL();
    } catch (const CDbException& e) {
        EXPECT_EQ(e.m_kind, CDbException::notDatabase);
        // The message may end up on screen or in a log, so it must not repeat the password that
        // was tried.
        EXPECT_EQ(std::string(e.what()).find("wrong"), std::string::npos);
    }
    EXPECT_FALSE(db.IsOpen());
    try {
        db.Open(t.File("none.db"), kPw);
        FAIL();
    } catch (const CDbException& e) {
        EXPECT_EQ(e.m_kind, CDbException::missing);
    }
    // Without the create flag a failed open must not leave a new, empty file behind.
    EXPECT_FALSE(std::filesystem::exists(t.File("none.db")));
    // The create flag is for new files only: an existing one is refused even with the right
    // password.
    EXPECT_THROW(db.Open(t.File("a.db"), kPw, CDatabase::create), CDbException);
    {
        std::ofstream(t.File("junk.db"), std::ios::binary) << std::string(4096, 'x');
    }
    EXPECT_THROW(db.Open(t.File("junk.db"), kPw), CDbException);
}

TEST(Database, ExclusiveOpenRefusesEveryOtherOpener)
{
    TempDir t;
    MakeDb(t.File("a.db"));
    CDatabase first;
    // Opened without the exclusive flag, and still every later opener is refused, even one that
    // only wants to read.
    first.Open(t.File("a.db"), kPw);
    CDatabase second;
    try {
        second.Open(t.File("a.db"), kPw);
        FAIL();
    } catch (const CDbException& e) {
        EXPECT_EQ(e.m_kind, CDbException::inUse);
    }
    EXPECT_THROW(second.Open(t.File("a.db"), kPw, CDatabase::exclusive | CDatabase::readOnly), CDbException);

    // Another process (a second instance of the program) is refused too.
    pid_t pid = fork();
    // The child reports through its exit status: 7 for inUse, 3 for another database error, 0 if
    // the open went through. It leaves with _exit so that neither its copy of `first` nor the test
    // framework is wound up a second time.
    if (pid == 0) {
        CDatabase other;
        int code = 0;
        try {
            other.Open(t.File("a.db"), kPw);
        } catch (const CDbException& e) {
            code = e.m_kind == CDbException::inUse ? 7 : 3;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);

    first.Close();
    EXPECT_NO_THROW(second.Open(t.File("a.db"), kPw));
}

TEST(Database, CompactAndRepair)
{
    TempDir t;
    MakeDb(t.File("a.db"));
    {
        CDatabase db;
        db.Open(t.File("a.db"), kPw);
        db.Execute("PRAGMA user_version = 3");
        ItemSet s(&db);
        s.Open();
        s.DeleteAll();
        // The five deleted rows used the keys 1 to 5, so this one gets 6, and a row added after
        // compacting must get more than 6.
        s.AddNew();
        s.m_name = "kept";
        s.Update();
    }
    EXPECT_NO_THROW(CDatabase::Repair(t.File("a.db"), kPw));
    // The target exists already, and not as a database: Compact has to replace it.
    std::ofstream(t.File("c.db")) << "old";
    CDatabase::Compact(t.File("a.db"), t.File("c.db"), kPw);
    CDatabase db;
    db.Open(t.File("c.db"), kPw);
    ItemSet s(&db);
    s.Open();
    ASSERT_EQ(s.GetRecordCount(), 1);
    EXPECT_EQ(s.m_name, "kept");
    s.AddNew();
    s.Update();
    EXPECT_GT(s.m_id, 6);   // the key counter travels with the data
    EXPECT_THROW(CDatabase::Compact(t.File("a.db"), t.File("d.db"), "wrong"), CDbException);
    // A Compact that fails must not leave a target file behind.
    EXPECT_FALSE(std::filesystem::exists(t.File("d.db")));
}

TEST(Database, RepairReportsDamage)
{
    TempDir t;
    MakeDb(t.File("a.db"));
    {
        CDatabase db;
        db.Open(t.File("a.db"), kPw);
        db.Execute("CREATE TABLE Big (x BLOB)");
        // 200 blobs of 900 bytes come to 180,000 bytes, so the bytes overwritten below, 41,060 to
        // 41,359, lie well inside the file. Random content also leaves nothing to pack smaller.
        db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                   " INSERT INTO Big SELECT randomblob(900) FROM n");
    }
    // Damage a page in the middle of the file.
    {
        std::fstream f(t.File("a.db"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(1024 * 40 + 100);
        f << std::string(300, '\x5a');
    }
    try {
        CDatabase::Repair(t.File("a.db"), kPw);
        FAIL();
    } catch (const CDbException& e) {
        EXPECT_EQ(e.m_kind, CDbException::damaged) << e.what();
    }
}

TEST(JetReader, ReadsJet3AndPasswordedJet4Samples)
{
    const char* root = std::getenv("JY_TEST_DATA");
    std::string dir = root ? std::string(root) + "/jet/" : "";
    // The samples are not part of the tests, so without them the test is skipped, not failed.
    if (dir.empty() || !std::filesystem::exists(dir + "jet3-sample.mdb")) GTEST_SKIP() << "skipped: the Jet samples (JY_TEST_DATA/jet) not found";

    CJetReader r;
    r.Open(dir + "jet3-sample.mdb");
    EXPECT_TRUE(r.HasTable("table1"));
    EXPECT_FALSE(r.HasTable("CmdTable"));
    r.OpenTable("Table1");
    CImportRow row;
    ASSERT_TRUE(r.NextRow(row));
    EXPECT_EQ(row.GetText("A"), "a");
    ASSERT_TRUE(r.NextRow(row));
    // Table and column names are found whatever their case: "a" reads the column read as "A"
    // above.
    EXPECT_EQ(row.GetText("a"), "abcdefg");
    EXPECT_EQ(row.GetText("B"), "hijklmnop");
    EXPECT_EQ(row.GetInt("C"), 2);
    EXPECT_EQ(row.GetInt("D"), 222);
    EXPECT_EQ(row.GetInt("E"), 333333333);
    EXPECT_EQ(row.GetInt("I"), 1);
    EXPECT_THROW(r.OpenTable("Missing"), CDbException);

    for (const char* f : {"jet4-password-2000.mdb", "jet4-password-2003.mdb"}) {
        CJetReader j;
        j.Open(dir + f);
        j.OpenTable("Table1");
        std::vector<std::pair<int64_t, std::string>> rows;
        while (j.NextRow(row)) rows.emplace_back(row.GetInt("ID"), row.GetText("Data"));
        EXPECT_EQ(rows, (std::vector<std::pair<int64_t, std::string>>{{1, "One"}, {2, "Two"}, {3, "Three"}})) << f;
    }
}

TEST(JetReader, RefusesDamagedFiles)
{
    TempDir t;
    std::ofstream(t.File("x.mdb"), std::ios::binary) << "not a database at all";
    // The length is given because the text starts with a zero byte and would otherwise be taken as
    // empty: 4 bytes, 15 letters and spaces, and a closing zero make 20.
    std::string head("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    std::ofstream(t.File("y.mdb"), std::ios::binary) << head << std::string(100, '\0');
    EXPECT_FALSE(IsJetDatabaseFile(t.File("x.mdb")));
    // The check looks only at the head of the file, so y.mdb passes it although nothing but zeros
    // follows; it is Open that refuses it.
    EXPECT_TRUE(IsJetDatabaseFile(t.File("y.mdb")));
    CJetReader r;
    EXPECT_THROW(r.Open(t.File("x.mdb")), CDbException);
    EXPECT_THROW(r.Open(t.File("y.mdb")), CDbException);
    EXPECT_THROW(r.Open(t.File("none.mdb")), CDbException);
}
