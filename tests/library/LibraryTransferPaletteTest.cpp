/*
 * Feeds palette files and Pronto Hex text to the import and export functions and checks the
 * commands, prompts and messages that come out. The palette tests build 165-byte records in
 * memory, read them first with ReadPaletteCodes alone, then write them to disk for the whole
 * import into a fresh library. That import asks its callback for the model before it adds
 * anything, and a callback that returns false stops it. The last test takes one command through
 * Pronto Hex in both directions, with scripted dialogs and a clipboard standing in for the user.
 */
#include "library/LibraryFixture.h"

#include "commands/CJyCmd46.h"
#include "library/LibraryTransfer.h"
#include "platform/services/CProgressDlg.h"
#include "support/Bytes.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {
// Takes at most 20 characters: the subtraction is unsigned, so a longer text would ask for a huge
// string and throw.
std::string Pad(const std::string& s) { return s + std::string(20 - s.size(), ' '); }

// One 165-byte record written out field by field.
Bytes Record(uint16_t count, const std::string& brand, const std::string& comp, const std::string& name,
             const Bytes& ir)
{
    // The count goes in low byte first. Two bytes of count, three fields of 20 and two filler
    // bytes make 64; the 101 bytes of code below bring the record to 165.
    Bytes r = Cat({Bytes{uint8_t(count), uint8_t(count >> 8)}, Str(Pad(brand)), Str(Pad(comp)), Str(Pad(name)),
                   Hex("ee ee")});
    Bytes irPart = ir;
    irPart.resize(101, 0);
    r.insert(r.end(), irPart.begin(), irPart.end());
    return r;
}

// Four pulses, durations in half microseconds, high byte first.
const Bytes kPulses = Hex("20 08 04 00 02 00 04 00 08 00");
// A record with this code yields no command, even when its names are filled in.
const Bytes kNoDurations = Hex("00 08 04 00 02 00");

void WriteFile(const std::string& path, const Bytes& b)
{
    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // import can read it at once.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::vector<std::pair<std::string, Bytes>> ModelCommands(int bcmid)
{
    // Sorted by name so that callers can compare by position. The checks in the loop do not stop
    // it: a row with wrong type, flags or key fails the test but is still returned.
    CCmdSet c(&g_libraryDb);
    c.m_filter.Eq("BCMID", bcmid);
    c.m_strSort = "CmdName";
    c.Open();
    std::vector<std::pair<std::string, Bytes>> out;
    for (; !c.IsEOF(); c.MoveNext()) {
        EXPECT_EQ(c.m_CmdType, 'F');
        EXPECT_EQ(c.m_CmdFlags, 1);
        EXPECT_EQ(c.m_KeyCode, 0);
        out.emplace_back(c.m_CmdName, c.m_Data);
    }
    return out;
}
} // namespace

TEST(PaletteField, KeepsUpToTheLastNonBlank)
{
    // Blanks in front stay, and a full field of 20 has no end mark. The last case needs its
    // explicit length 4, or the string would stop at the first zero byte.
    struct Case {
        std::string field, text;
    } cases[] = {{Pad("SONY"), "SONY"}, {Pad(" A B"), " A B"}, {Pad(""), ""}, {std::string(20, 'x'), std::string(20, 'x')},
                 {std::string("AB\0\0", 4) + std::string(16, ' '), "AB"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadPaletteField(reinterpret_cast<const uint8_t*>(c.field.data())), c.text) << c.field;
}

TEST(PaletteCodes, ReadsTheCountedWholeRecordsOnly)
{
    CJyCmd46 expected;
    ASSERT_TRUE(expected.ImportPaletteCode(Bytes(kPulses.begin(), kPulses.end())));
    // Only the first record's count matters: 3 covers the whole file although the others say
    // 0xEEEE and 0. The middle record is counted but yields no code, so two come out.
    const Bytes file = Cat({Record(3, "SONY", "TV", "POWER", kPulses), Record(0xEEEE, "X", "Y", "EMPTY", kNoDurations),
                            Record(0, "SONY", "TV", "MUTE", kPulses)});
    auto codes = ReadPaletteCodes(file);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0]->m_strBrand, "SONY");
    EXPECT_EQ(codes[0]->m_strComponent, "TV");
    EXPECT_EQ(codes[0]->m_strName, "POWER");
    EXPECT_EQ(codes[1]->m_strName, "MUTE");
    EXPECT_EQ(codes[0]->EncodedBytes(), expected.EncodedBytes());

    // The count says more than the file holds; a cut record is skipped.
    Bytes cut = file;
    cut[0] = 0xFF, cut[1] = 0xFF;
    // Leaves 430 bytes: two whole records and 100 bytes of the third. The second has no durations,
    // so one code remains.
    cut.resize(2 * 165 + 100);
    EXPECT_EQ(ReadPaletteCodes(cut).size(), 1u);
    // Fewer than the count: only the counted ones.
    Bytes one = file;
    one[0] = 1;
    EXPECT_EQ(ReadPaletteCodes(one).size(), 1u);
    // Nothing at all, half a count, a count without a record, and one byte less than a record.
    for (const Bytes& damaged : {Bytes{}, Bytes{3}, Hex("03 00"), Bytes(164, 0xFF)})
        EXPECT_TRUE(ReadPaletteCodes(damaged).empty());
}

TEST_F(LibraryTest, PaletteFileBecomesOneModelAndReplacesOnSecondImport)
{
    OpenFreshLibrary();
    const std::string path = profile.dir.File("codes.pal");
    WriteFile(path, Cat({Record(3, "SONY", "TV", "POWER", kPulses), Record(0, "", "", "NOTHING", kNoDurations),
                         Record(0, "SONY", "TV", "Say \"Hi\"", kPulses)}));
    std::vector<ImportInfo> asked;
    auto prompt = [&](ImportInfo& info) {
        // Copied before the model is filled in, which is why the recorded model is still empty
        // below.
        asked.push_back(info);
        info.model = "rm-1";
        return true;
    };
    ASSERT_TRUE(ImportPaletteFile(path, prompt));
    ASSERT_TRUE(ImportPaletteFile(path, prompt));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].brand, "SONY");
    EXPECT_EQ(asked[0].component, "TV");
    EXPECT_EQ(asked[0].model, "");
    EXPECT_EQ(asked[0].title, "codes.pal");

    CBCMSet s(&g_libraryDb);
    s.OpenSet();
    // Gives the id of the model the import made; the name was answered as "rm-1" and is found as
    // "RM-1". Two commands after two imports show that the second replaced them.
    const int id = s.AddModel("SONY", "TV", "RM-1");
    const auto cmds = ModelCommands(id);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].first, "POWER");
    EXPECT_EQ(cmds[1].first, "Say \"Hi\"");
    EXPECT_EQ(cmds[0].second[0], 'F');

    // Nothing readable: nothing asked, nothing added.
    WriteFile(path, Record(1, "A", "B", "C", kNoDurations));
    EXPECT_FALSE(ImportPaletteFile(path, prompt));
    EXPECT_FALSE(ImportPaletteFile(profile.dir.File("none.pal"), prompt));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(services.messages.shown.empty());

    // A pipe or a device is refused unread, with a message.
    const std::string pipe = profile.dir.File("pipe.pal"), zero = profile.dir.File("zero.pal");
    // Opening a pipe for reading would wait for a writer, and /dev/zero never ends, so an import
    // that tried to read either would hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::string& odd : {pipe, zero}) {
        EXPECT_FALSE(ImportPaletteFile(odd, prompt));
        EXPECT_EQ(services.messages.Last(), odd + " is not a file.");
    }
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(LibraryTest, PaletteCommandAsksFirstAndStepsPerFile)
{
    OpenFreshLibrary();
    const std::string path = profile.dir.File("a.pal");
    WriteFile(path, Record(1, "SONY", "TV", "POWER", kPulses));
    int prompts = 0;
    auto prompt = [&](ImportInfo& info) {
        ++prompts;
        return false;   // cancelled: nothing is added
    };
    services.messages.answers = {IDNO};
    EXPECT_FALSE(RunImportPaletteFiles({path}, prompt));
    EXPECT_EQ(prompts, 0);
    services.messages.answers = {IDYES};
    // The command counts as run although one file was cancelled and the other is missing; the
    // missing one never gets as far as the prompt.
    EXPECT_TRUE(RunImportPaletteFiles({path, profile.dir.File("missing.pal")}, prompt));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(g_progressDlg.Caption(), "Import File(s)");
    CBCMSet s(&g_libraryDb);
    s.OpenSet();
    s.m_filter.Eq("RecordType", BCM_MODEL);
    EXPECT_EQ(s.Query(true), 0);
}

TEST_F(LibraryTest, ProntoHexInAndOut)
{
    OpenFreshLibrary();
    const int id = AddCommand(g_libraryDb, "A", "B", "C", "Power", 'F', {}, 0x80);
    // The third and fourth words announce two burst pairs sent once and none repeated, hence four
    // durations after them.
    const std::string text = "0000 006D 0002 0000 0020 0010 0020 0040";
    CJyCmd46 expected;
    ASSERT_TRUE(expected.ImportProntoHex(text));

    services.dialogs.promptAnswers = {"zz"};
    EXPECT_FALSE(RunImportProntoHex(id));
    EXPECT_EQ(services.messages.Last(), "The Pronto Hex Code is either invalid or it is of a type not recognized.");
    ASSERT_EQ(services.dialogs.promptTitles.size(), 1u);
    EXPECT_EQ(services.dialogs.promptTitles[0], "Import Pronto Hex Code");

    services.dialogs.promptAnswers = {text};
    ASSERT_TRUE(RunImportProntoHex(id));
    CCmdSet c(&g_libraryDb);
    c.OpenSet();
    ASSERT_TRUE(c.FindByCmdID(id));
    EXPECT_EQ(c.m_Data, expected.EncodedBytes());
    EXPECT_EQ(c.m_CmdFlags, 1);   // complete, no longer as distributed

    ASSERT_TRUE(ExportProntoHexOfCommand(id));
    // Compared with the export of the same code, not with the text typed in.
    EXPECT_EQ(services.clipboard.text, expected.ExportProntoHex());
    EXPECT_FALSE(services.clipboard.text.empty());

    const int rs232 = AddCommand(g_libraryDb, "A", "B", "C", "Text", 'G', Hex("47 00 00 41"));
    services.clipboard.text.clear();
    EXPECT_FALSE(ExportProntoHexOfCommand(rs232));
    EXPECT_EQ(services.messages.Last(), "An error occurred while trying to export the command.");
    EXPECT_TRUE(services.clipboard.text.empty());
    EXPECT_FALSE(ImportProntoHexIntoCommand(9999, text));   // the row is gone
}
