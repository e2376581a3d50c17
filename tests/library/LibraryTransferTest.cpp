// Also tests LibraryPassword and LibraryMerge.
#include "library/LibraryFixture.h"

#include "commands/CJyCmd46.h"
#include "library/LibraryMerge.h"
#include "library/LibraryTransfer.h"
#include "model/AppGlobals.h"
#include "support/Bytes.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// An IR code as the library stores it ('F', minimum time, format, carrier, code).
const Bytes kIr1 = Hex("46 00 00 00 10 01 02 03");
// Differs from kIr1 so that a replaced command can be told from a kept one.
const Bytes kIr2 = Hex("46 00 00 00 10 09 08");

// One row of the brand, component and model table without its id. Types 1, 2 and 3 are brand,
// component and model; the levels below a row's own are empty.
struct Row {
    uint8_t type;
    std::string brand, component, model;
    bool operator==(const Row&) const = default;
};

std::vector<Row> BcmRows(CDatabase& db)
{
    CBCMSet s(&db);
    // The fixed order lets whole lists be compared. There is no filter, so a library's own rows,
    // such as the last brand, come along too.
    s.m_strSort = "RecordType, Brand, Component, Model";
    s.Open();
    std::vector<Row> out;
    for (; !s.IsEOF(); s.MoveNext()) out.push_back({s.m_RecordType, s.m_Brand, s.m_Component, s.m_Model});
    return out;
}

// Names the model instead of holding its row id, so commands from two databases compare equal
// whatever ids their rows were given.
struct Cmd {
    std::string model, name;
    uint8_t type, flags, key;
    Bytes data;
    bool operator==(const Cmd&) const = default;
};

std::vector<Cmd> Commands(CDatabase& db)
{
    CCmdSet c(&db);
    c.m_strSort = "CmdName";
    c.Open();
    CBCMSet b(&db);
    b.Open();
    std::vector<Cmd> out;
    for (; !c.IsEOF(); c.MoveNext()) {
        std::string br, co, mo;
        // Looks up the names behind the command's row id; only the model's is kept.
        b.FindByID(c.m_BCMID, br, co, mo);
        out.push_back({mo, c.m_CmdName, c.m_CmdType, c.m_CmdFlags, c.m_KeyCode, c.m_Data});
    }
    return out;
}

int ModelId(CDatabase& db, const char* b, const char* c, const char* m)
{
    CBCMSet s(&db);
    s.OpenSet();
    // Used as a lookup: for a model that is already there AddModel gives the id of its row,
    // whatever the case of the names passed in.
    return s.AddModel(b, c, m);
}
} // namespace

// Starts each test with two brands, three components and four models. One command carries flags
// 0x81, the others 1. Names go in as "Sony" and are stored as "SONY", so the tests can also check
// that case does not matter.
class TransferTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
        AddCommand(g_libraryDb, "Sony", "TV", "KV-1", "Power", 'F', kIr1);
        AddCommand(g_libraryDb, "Sony", "TV", "KV-1", "Say \"Hi\"", 'F', kIr2, 0x81);
        AddCommand(g_libraryDb, "Sony", "TV", "KV-2", "Mute", 'F', kIr2);
        AddCommand(g_libraryDb, "Sony", "DVD", "D-1", "Play", 'F', kIr1);
        AddCommand(g_libraryDb, "Denon", "AMP", "A-1", "Vol", 'F', kIr1);
        CBCMSet s(&g_libraryDb);
        s.OpenSet();
        // Gives the library a row that must not travel with an export.
        s.SetLastBrand("SONY");
    }
    std::string File(const char* name) { return profile.dir.File(name); }
};

TEST_F(TransferTest, ExportModelsIntoNewAndExistingFiles)
{
    const std::string path = File("out.lib");
    // For a single model the id alone selects it; brand and component are left empty, yet their
    // rows must arrive in the file as the model's parents.
    ASSERT_TRUE(ExportToLibraryFile(g_libraryDb, ExportScope::model, "", "", ModelId(g_libraryDb, "Sony", "TV", "KV-1"),
                                    path));
    {
        // The block closes the file before the next export, which would refuse a file that is open
        // elsewhere.
        CDatabase f;
        f.Open(path, GetLibraryPassword());
        EXPECT_EQ(BcmRows(f), (std::vector<Row>{{1, "SONY", "", ""}, {2, "SONY", "TV", ""}, {3, "SONY", "TV", "KV-1"}}));
        EXPECT_EQ(Commands(f), (std::vector<Cmd>{{"KV-1", "Power", 'F', 1, 7, kIr1},
                                                 {"KV-1", "Say \"Hi\"", 'F', 0x81, 7, kIr2}}));
    }
    // The second model joins the file; a changed command is updated, not doubled.
    ASSERT_TRUE(ExportToLibraryFile(g_libraryDb, ExportScope::model, "", "", ModelId(g_libraryDb, "Sony", "TV", "KV-2"),
                                    path));
    {
        CCmdSet c(&g_libraryDb);
        c.OpenSet();
        // The capitals find the command stored as "Say "Hi"", and the quotes in the name must
        // survive the filter.
        c.m_filter.Eq("CmdName", "SAY \"HI\"");
        ASSERT_EQ(c.Query(false), 1);
        c.Edit();
        c.m_Data = kIr1;
        c.Update();
    }
    ASSERT_TRUE(ExportToLibraryFile(g_libraryDb, ExportScope::model, "", "", ModelId(g_libraryDb, "Sony", "TV", "KV-1"),
                                    path));
    CDatabase f;
    f.Open(path, GetLibraryPassword());
    // One brand, one component and two models: the second export added only KV-2, and the third
    // added no row.
    EXPECT_EQ(BcmRows(f).size(), 4u);
    EXPECT_EQ(Commands(f), (std::vector<Cmd>{{"KV-2", "Mute", 'F', 1, 7, kIr2},
                                             {"KV-1", "Power", 'F', 1, 7, kIr1},
                                             {"KV-1", "Say \"Hi\"", 'F', 0x81, 7, kIr1}}));
    EXPECT_FALSE(fs::exists(path + ".export"));
}

TEST_F(TransferTest, ExportThenImportRoundTrips)
{
    const std::string path = File("brand.lib");
    // Brand and component are passed in lower case here and below and must still match the stored
    // capitals.
    ASSERT_TRUE(ExportToLibraryFile(g_libraryDb, ExportScope::brand, "sony", "", 0, path));
    const std::string comp = File("comp.lib");
    ASSERT_TRUE(ExportToLibraryFile(g_libraryDb, ExportScope::component, "SONY", "dvd", 0, comp));
    {
        CDatabase f;
        f.Open(comp, GetLibraryPassword());
        EXPECT_EQ(BcmRows(f), (std::vector<Row>{{1, "SONY", "", ""}, {2, "SONY", "DVD", ""}, {3, "SONY", "DVD", "D-1"}}));
    }
    // What the import should bring back, taken before the library is thrown away. A-1 is the only
    // model that is not Sony's, so leaving it out leaves the exported brand.
    std::vector<Cmd> sony;
    for (const Cmd& c : Commands(g_libraryDb))
        if (c.model != "A-1") sony.push_back(c);
    std::vector<Row> rows;
    // The last-brand row names SONY as well; the limit on the type keeps it out of the comparison.
    for (const Row& r : BcmRows(g_libraryDb))
        if (r.brand == "SONY" && r.type <= 3) rows.push_back(r);

    // Into a fresh library.
    CloseCommandLibrary();
    fs::remove_all(dir);
    OpenFreshLibrary();
    // Starts at -1 so that the 0 below proves the import set it.
    int refused = -1;
    ASSERT_TRUE(ImportLibraryFile(path, &refused));
    EXPECT_EQ(refused, 0);
    std::vector<Row> imported;
    for (const Row& r : BcmRows(g_libraryDb))
        if (r.type <= 3) imported.push_back(r);
    EXPECT_EQ(imported, rows);
    EXPECT_EQ(Commands(g_libraryDb), sony);
    CBCMSet s(&g_libraryDb);
    s.OpenSet();
    EXPECT_EQ(s.GetLibraryDate(), 0);   // the date and last-brand rows do not travel
    s.m_filter.Eq("RecordType", BCM_LAST_BRAND);
    EXPECT_EQ(s.Query(true), 0);
}

TEST_F(TransferTest, ImportAddsMissingRowsAndReplacesCommandsWhateverTheirFlags)
{
    const std::string path = File("in.lib");
    CreateLibraryDatabase(path, GetLibraryPassword(), false);
    {
        // The block closes the file before the import opens it.
        CDatabase f;
        f.Open(path, GetLibraryPassword());
        AddCommand(f, "sony", "tv", "kv-1", "Say \"Hi\"", 'F', kIr1, 0x01);   // replaces the distributed one
        AddCommand(f, "SONY", "TV", "KV-9", "New", 'F', kIr2);
        AddCommand(f, "SONY", "TV", "KV-9", "Broken", 'F', Hex("43 01 02"));   // no command of this opcode
        // No type, no data and flags 0 agree with each other, so this one is imported as it is.
        // The next claims type 'F' and flags 1 without data and is refused, like "Broken" above:
        // two in all.
        AddCommand(f, "SONY", "TV", "KV-9", "Unfinished", 0, {}, 0);
        AddCommand(f, "SONY", "TV", "KV-9", "Claims data", 'F', {}, 1);
    }
    const size_t before = BcmRows(g_libraryDb).size();
    int refused = 0;
    ASSERT_TRUE(ImportLibraryFile(path, &refused));
    EXPECT_EQ(refused, 2);
    // SONY, TV and KV-1 were there already and are matched, not doubled.
    EXPECT_EQ(BcmRows(g_libraryDb).size(), before + 1);   // only the model KV-9
    const auto cmds = Commands(g_libraryDb);
    EXPECT_EQ(std::count_if(cmds.begin(), cmds.end(), [](const Cmd& c) { return c.name == "Say \"Hi\""; }), 1);
    for (const Cmd& c : cmds) {
        if (c.name == "Say \"Hi\"") {
            // Flags and data both come from the file: 0x81 became 0x01. A merge, by contrast,
            // takes only commands flagged 0x81 on both sides.
            EXPECT_EQ(c, (Cmd{"KV-1", "Say \"Hi\"", 'F', 0x01, 7, kIr1}));
        }
        EXPECT_NE(c.name, "Broken");
        EXPECT_NE(c.name, "Claims data");
    }
    EXPECT_TRUE(std::any_of(cmds.begin(), cmds.end(), [](const Cmd& c) { return c.name == "Unfinished"; }));
}

TEST_F(TransferTest, FailedExportLeavesNoFileAndKeepsAnExistingOne)
{
    // The export does not create missing folders.
    const std::string missingDir = File("no/such/folder/x.lib");
    EXPECT_FALSE(ExportToLibraryFile(g_libraryDb, ExportScope::brand, "SONY", "", 0, missingDir));
    EXPECT_FALSE(fs::exists(missingDir));

    const std::string junk = File("junk.lib");
    // Not a database, so the export must fail and leave these 5000 bytes as they are.
    std::ofstream(junk, std::ios::binary) << std::string(5000, 'j');
    const std::string before = ReadFile(junk);
    services.messages.shown.clear();
    EXPECT_FALSE(ExportToLibraryFile(g_libraryDb, ExportScope::brand, "SONY", "", 0, junk));
    EXPECT_EQ(ReadFile(junk), before);
    EXPECT_FALSE(fs::exists(junk + ".export"));
    EXPECT_EQ(services.messages.shown.size(), 1u);   // the engine's message

    // Files that are no library import nothing.
    const std::string empty = File("empty.lib");
    {
        CDatabase db;
        db.Open(empty, GetLibraryPassword(), CDatabase::create);
        // Opens with the right password but has none of the library's tables.
        db.Execute("CREATE TABLE Other (x)");
    }
    const size_t rows = BcmRows(g_libraryDb).size();
    for (const std::string& bad : {junk, empty, File("none.lib")}) {
        services.messages.shown.clear();
        EXPECT_FALSE(ImportLibraryFile(bad)) << bad;
        EXPECT_FALSE(services.messages.shown.empty()) << bad;
    }
    EXPECT_EQ(BcmRows(g_libraryDb).size(), rows);

    // Neither the open work copy nor a file another program holds is written.
    EXPECT_FALSE(ExportToLibraryFile(g_libraryDb, ExportScope::brand, "SONY", "", 0, Work()));
    const std::string held = File("held.lib");
    ASSERT_TRUE(ExportToLibraryFile(g_libraryDb, ExportScope::brand, "DENON", "", 0, held));
    // Stays open to the end of the test; an idle connection is enough to make the export refuse
    // the file.
    CDatabase other;
    other.Open(held, GetLibraryPassword());
    const std::string heldBytes = ReadFile(held);
    EXPECT_FALSE(ExportToLibraryFile(g_libraryDb, ExportScope::brand, "SONY", "", 0, held));
    EXPECT_EQ(ReadFile(held), heldBytes);
}

TEST_F(TransferTest, ExportCommandShowsItsTextAndHonoursCancel)
{
    // A file dialog closed without a name. The warning has been shown by then, but the command
    // reports that nothing was exported.
    services.files.choices = {""};
    EXPECT_FALSE(RunExport(ExportScope::component, "SONY", "TV", 0));
    ASSERT_EQ(services.messages.shown.size(), 1u);
    // Compared letter by letter up to the fiftieth character, so a change of spelling in the
    // message fails here.
    EXPECT_EQ(services.messages.shown[0].text.substr(0, 50), "This action will export the entire Componet to an ");
    ASSERT_EQ(services.files.requests.size(), 1u);
    EXPECT_FALSE(services.files.requests[0].open);
    EXPECT_EQ(services.files.requests[0].filter, "Jy Library File (*.lib)|*.lib||");

    services.files.choices = {File("c.lib")};
    EXPECT_TRUE(RunExport(ExportScope::component, "SONY", "TV", 0));
    EXPECT_TRUE(fs::exists(File("c.lib")));
}

// ---------------------------------------------------------------- merge

class MergeTest : public TransferTest {
protected:
    // A merge file with the library date given and the commands of KV-1.
    std::string MakeMergeFile(const char* name, int date, uint8_t flags, const Bytes& data)
    {
        // Succeeds as well when an earlier call made the folder. The command-level test relies on
        // this place, since CommandLibraryMerge is given no path.
        fs::create_directories(dir + "Library Merge");
        const std::string path = dir + "Library Merge/" + name;
        CreateLibraryDatabase(path, GetLibraryPassword(), false);
        CDatabase f;
        f.Open(path, GetLibraryPassword());
        CBCMSet s(&f);
        s.OpenSet();
        s.SetLibraryDate(date);
        // One command the library has already, one of type 'E' that a merge leaves out, and one
        // whose brand, component and model are all new.
        AddCommand(f, "SONY", "TV", "KV-1", "Say \"Hi\"", 'F', data, flags);
        AddCommand(f, "SONY", "TV", "KV-1", "Compact", 'E', Hex("45 01"), 0x81);
        AddCommand(f, "NEW", "TUNER", "T-1", "Preset", 'F', kIr1, 0x81);
        return path;
    }
    Bytes LibraryCopy()
    {
        for (const Cmd& c : Commands(g_libraryDb))
            if (c.name == "Say \"Hi\"") return c.data;
        // Equal to neither test code, so a command that has vanished fails the comparison.
        return {};
    }
};

// A command is replaced when the file's date is not older than the library's and both copies have
// flags 0x81. The third case fails on the date, the fourth on the library's flags, the fifth on
// the file's.
TEST_F(MergeTest, ReplacesOnlyDistributedCommandsOfANewerOrEqualFile)
{
    struct Case {
        int libraryDate, fileDate;
        uint8_t libraryFlags, fileFlags;
        bool replaced;
    } cases[] = {
        {20080101, 20080101, 0x81, 0x81, true},  {20080101, 20090101, 0x81, 0x81, true},
        {20090101, 20080101, 0x81, 0x81, false}, {20080101, 20090101, 0x01, 0x81, false},
        {20080101, 20090101, 0x81, 0x01, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.libraryDate << " " << c.fileDate << " " << int(c.libraryFlags) << " "
                                        << int(c.fileFlags));
        CBCMSet lib(&g_libraryDb);
        lib.OpenSet();
        lib.SetLibraryDate(c.libraryDate);
        CCmdSet cmd(&g_libraryDb);
        cmd.OpenSet();
        cmd.m_filter.Eq("CmdName", "Say \"Hi\"");
        ASSERT_EQ(cmd.Query(false), 1);
        cmd.Edit();
        cmd.m_CmdFlags = c.libraryFlags;
        // Puts back the code the file does not have, since an earlier case may have replaced it
        // with kIr1.
        cmd.m_Data = kIr2;
        cmd.Update();

        const std::string path = MakeMergeFile("m.lib", c.fileDate, c.fileFlags, kIr1);
        CDatabase f;
        f.Open(path, GetLibraryPassword());
        CBCMSet fb(&f);
        CCmdSet fc(&f);
        fb.OpenSet();
        fc.OpenSet();
        MergeResult r = MergeCommands(fc, fb, cmd, lib);
        EXPECT_EQ(LibraryCopy(), c.replaced ? kIr1 : kIr2);
        EXPECT_EQ(r.replaced, c.replaced ? 1 : 0);
        // The preset is new to the library, so it is added in all five cases, even from the older
        // file.
        EXPECT_EQ(r.added, 1);      // the tuner's preset; the compact code is not merged
        EXPECT_EQ(r.skipped, 0);
        // The library takes the file's date whether or not anything was replaced; in the third
        // case it goes from 20090101 to 20080101.
        EXPECT_EQ(lib.GetLibraryDate(), c.fileDate);
        // Closed before it is deleted, because the next case creates a file of the same name.
        f.Close();
        fs::remove(path);
        // Leave the library as it was for the next case.
        CCmdSet del(&g_libraryDb);
        // Otherwise the next case would find the preset present and count nothing as added. The
        // model's row may stay, since only commands are counted.
        del.m_filter.Eq("CmdName", "Preset");
        del.Open();
        del.DeleteAll();
    }
    for (const Cmd& c : Commands(g_libraryDb)) EXPECT_NE(c.type, 'E');
}

TEST_F(MergeTest, ReportsOneOutOfTwoAndKeepsDeclinedAndSkippedFiles)
{
    // Date 1 is newer than the 0 a fresh library reports, so the date does not stand in the way.
    const std::string a = MakeMergeFile("a.lib", 1, 0x81, kIr1);
    const std::string b = MakeMergeFile("b.lib", 1, 0x81, kIr1);
    // Yes for a.lib, no for b.lib. The merged file is deleted and the declined one kept, but both
    // count in the total.
    services.messages.answers = {IDYES, IDNO};
    CommandLibraryMerge();
    EXPECT_EQ(services.messages.Last(), "1 out of 2 Library files were successfully merged.");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));

    // A file with a command that cannot be merged stays, and does not count.
    {
        CDatabase f;
        f.Open(b, GetLibraryPassword());
        // The flags would let it through; the code itself is what cannot be merged.
        AddCommand(f, "SONY", "TV", "KV-1", "Broken", 'F', Hex("43 00"), 0x81);
    }
    services.messages.answers = {IDYES};
    CommandLibraryMerge();
    EXPECT_TRUE(fs::exists(b));
    // The total is 1 because a.lib is gone. Agreeing to the merge is not enough: one skipped
    // command keeps the file and leaves it out of the count.
    EXPECT_EQ(services.messages.Last(), "0 out of 1 Library files were successfully merged.");

    // The folder remains, now empty, and that alone brings the message.
    fs::remove(b);
    services.messages.shown.clear();
    CommandLibraryMerge();
    EXPECT_EQ(services.messages.Last(), "No Library files were found to merge!");

    // With this value the command ends without a word, not even saying that no files were found.
    g_nIrDatabase = 1;
    services.messages.shown.clear();
    CommandLibraryMerge();
    EXPECT_TRUE(services.messages.shown.empty());
    // A global outlives the test, so it is set back for those that follow.
    g_nIrDatabase = 2;
}
