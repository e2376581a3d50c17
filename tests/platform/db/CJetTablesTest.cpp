/*
 * Checks ReadJetFile, which reads the named tables of a Jet file in a child process and hands them
 * back as CJetTables, so that a crash or an endless read ends as a CDbException in the caller.
 * Damaged files are made by changing one byte in a copy of a sample; the samples themselves stay
 * as they are. Tests that need the samples are skipped when these are not found.
 */
#include "platform/db/CJetTables.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// Gives an empty string when the variable is not set; the sample is then looked for in the working
// directory, and the test skipped if it is not there.
std::string SampleDir()
{
    const char* root = std::getenv("JY_TEST_DATA");
    return root ? std::string(root) + "/jet/" : std::string();
}

std::string Slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A copy of a shared sample with one byte changed.
std::string Mutant(const TempDir& t, const std::string& sample, size_t offset, char was, char now)
{
    std::string bytes = Slurp(SampleDir() + sample);
    EXPECT_GT(bytes.size(), offset);
    // The offset fits one exact sample. If another file stands under that name, this tells so,
    // instead of the test damaging some other place.
    EXPECT_EQ(bytes[offset], was);
    bytes[offset] = now;
    const std::string path = t.File("mutant-" + sample);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}
} // namespace

TEST(JetIsolation, IntactSamplesReadAsInProcess)
{
    if (!std::filesystem::exists(SampleDir() + "jet3-sample.mdb")) GTEST_SKIP() << "skipped: the Jet samples (JY_TEST_DATA/jet) not found";
    int waits = 0;
    // A table the file does not have is no error while reading: HasTable answers false for it, and
    // only OpenTable throws.
    CJetTables t = ReadJetFile(SampleDir() + "jet3-sample.mdb", {"Table1", "NoSuchTable"}, {}, [&] { ++waits; });
    EXPECT_TRUE(t.HasTable("table1"));
    EXPECT_FALSE(t.HasTable("NoSuchTable"));
    t.OpenTable("Table1");
    CImportRow row;
    ASSERT_TRUE(t.NextRow(row));
    EXPECT_EQ(row.GetText("A"), "a");
    ASSERT_TRUE(t.NextRow(row));
    EXPECT_EQ(row.GetText("A"), "abcdefg");
    EXPECT_EQ(row.GetText("B"), "hijklmnop");
    EXPECT_EQ(row.GetInt("E"), 333333333);
    EXPECT_EQ(row.GetInt("I"), 1);
    EXPECT_THROW(t.OpenTable("NoSuchTable"), CDbException);

    CJetTables j = ReadJetFile(SampleDir() + "jet4-password-2000.mdb", {"Table1"});
    j.OpenTable("Table1");
    std::vector<std::pair<int64_t, std::string>> rows;
    while (j.NextRow(row)) rows.emplace_back(row.GetInt("ID"), row.GetText("Data"));
    EXPECT_EQ(rows, (std::vector<std::pair<int64_t, std::string>>{{1, "One"}, {2, "Two"}, {3, "Three"}}));
}

// One byte changed: a NULL read in the catalogue (crash) and a page chain of
// the catalogue that leads back into itself, read without end into a growing
// buffer (limit). Both fail the same way whatever the child's heap holds.
TEST(JetIsolation, DamagedSamplesEndWithAMessageNamingTheFile)
{
    if (!std::filesystem::exists(SampleDir() + "jet3-sample.mdb")) GTEST_SKIP() << "skipped: the Jet samples (JY_TEST_DATA/jet) not found";
    TempDir t;
    struct Case {
        const char* sample;
        size_t offset;
        char was;
        char now;
        const char* table;
    };
    const Case cases[] = {
        {"jet4-password-2000.mdb", 8247, '\0', '\xB6', "Table1"},
        {"jet3-sample.mdb", 98317, '1', '\x18', "Table2"},
    };
    JetReadLimits limits;
    limits.seconds = 20;
    // 64 MiB, little enough for the endless read to reach it. The cast comes before the shift so
    // that the shift is done in size_t.
    limits.memoryBytes = size_t(64) << 20;
    for (const Case& c : cases) {
        const std::string path = Mutant(t, c.sample, c.offset, c.was, c.now);
        const std::string before = Slurp(path);
        try {
            ReadJetFile(path, {"Table1", "Table2", "Table3", "Table4"}, limits);
            ADD_FAILURE() << c.sample << " was read";
        } catch (const CDbException& e) {
            EXPECT_EQ(e.m_kind, CDbException::damaged);
            // The whole text is compared: a crash and a reached limit must read the same to the
            // user.
            EXPECT_EQ(std::string(e.what()), "'" + path + "' could not be read: the file is damaged.");
        }
        // Reading must leave even a damaged file byte for byte as it was.
        EXPECT_EQ(Slurp(path), before) << c.sample;
    }
}

TEST(JetIsolation, TimeLimitEndsAChildThatNeverAnswers)
{
    if (!std::filesystem::exists(SampleDir() + "jet3-sample.mdb")) GTEST_SKIP() << "skipped: the Jet samples (JY_TEST_DATA/jet) not found";
    TempDir t;
    const std::string path = Mutant(t, "jet3-sample.mdb", 98317, '1', '\x18');
    JetReadLimits limits;
    limits.seconds = 1;
    // 4 << 30 is 4,294,967,296, too large for an int, hence the cast.
    limits.memoryBytes = size_t(4) << 30;   // only the clock stops it
    EXPECT_THROW(ReadJetFile(path, {"Table2"}, limits), CDbException);
}

TEST(JetIsolation, NoJetFileIsRefusedWithoutAChild)
{
    TempDir t;
    std::ofstream(t.File("x.mdb"), std::ios::binary) << "not a database at all";
    try {
        ReadJetFile(t.File("x.mdb"), {"Table1"});
        FAIL();
    } catch (const CDbException& e) {
        // Refused by its head alone, so the kind is notDatabase, not the damaged of a file that
        // fails while being read.
        EXPECT_EQ(e.m_kind, CDbException::notDatabase);
    }
    // A Jet header over nothing: the child fails, the parent reports it.
    std::string head("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    // 20 bytes of head and 100 zeros: enough to pass as a Jet file, with no table to read.
    std::ofstream(t.File("y.mdb"), std::ios::binary) << head << std::string(100, '\0');
    EXPECT_THROW(ReadJetFile(t.File("y.mdb"), {"Table1"}), CDbException);
}
