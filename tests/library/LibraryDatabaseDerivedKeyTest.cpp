// The library's opens after the first key the file with the key derived
// from the password once. The file must stay exactly what the password
// opens, and a wrong password must still be refused.
#include "library/LibraryDatabase.h"
#include "platform/db/CDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace {

// Rows of the table, read through the engine keyed with the password itself.
int RowsWithPassword(const std::string& path, const std::string& password)
{
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_key(db, password.data(), int(password.size())) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

TEST(DerivedKey, OpensAfterTheFirstWriteWhatThePasswordReadsAndRefuseWrongPasswords)
{
    TempDir dir;
    const std::string a = dir.File("a.dat"), copy = dir.File("copy.dat");
    {
        CDatabase db;
        db.Open(a, "pass word", CDatabase::create | CDatabase::exclusive);
        db.Execute("CREATE TABLE t(x)");
    }
    for (int round = 0; round < 3; ++round) {
        CDatabase db;
        db.Open(a, "pass word");
        db.Execute("INSERT INTO t VALUES(1)");
    }
    EXPECT_EQ(RowsWithPassword(a, "pass word"), 3);
    std::filesystem::copy_file(a, copy);   // the same salt: the same key
    {
        CDatabase db;
        db.Open(copy, "pass word", CDatabase::readOnly);
        db.Execute("SELECT count(*) FROM t");
    }
    for (const char* wrong : {"pass words", "pass wor"}) {
        CDatabase db;
        try {
            db.Open(a, wrong);
            ADD_FAILURE() << "opened with '" << wrong << "'";
        } catch (const CDbException& e) {
            EXPECT_EQ(e.m_kind, CDbException::notDatabase) << wrong;
        }
        EXPECT_FALSE(db.IsOpen());
    }
    CDatabase again;
    again.Open(a, "pass word");
    EXPECT_TRUE(IsDatabaseIntact(copy, "pass word"));
    EXPECT_FALSE(IsDatabaseIntact(copy, "other"));
}

// A new file and a compacted copy are keyed without a derivation of their
// own (the salt they carry is one whose key is known): both must still be
// exactly what the password opens through the engine.
TEST(DerivedKey, NewFilesAndCompactedCopiesOpenWithThePasswordAlone)
{
    TempDir dir;
    const std::string empty = dir.File("empty.dat"), a = dir.File("a.dat"), compacted = dir.File("c.dat");
    {
        CDatabase db;
        db.Open(empty, "pass word", CDatabase::create | CDatabase::exclusive);
    }
    EXPECT_TRUE(IsDatabaseIntact(empty, "pass word"));
    EXPECT_FALSE(IsDatabaseIntact(empty, "pass wor"));
    {
        CDatabase db;
        db.Open(a, "pass word", CDatabase::create | CDatabase::exclusive);
        db.Execute("CREATE TABLE t(x)");
        db.Execute("INSERT INTO t VALUES(1)");
        db.Execute("INSERT INTO t VALUES(2)");
    }
    EXPECT_EQ(RowsWithPassword(a, "pass word"), 2);
    CDatabase::Compact(a, compacted, "pass word");
    EXPECT_EQ(RowsWithPassword(compacted, "pass word"), 2);
    EXPECT_EQ(RowsWithPassword(compacted, "pass words"), -1);
    CDatabase::Compact(compacted, a, "pass word");   // over an existing file
    EXPECT_EQ(RowsWithPassword(a, "pass word"), 2);
}

} // namespace
