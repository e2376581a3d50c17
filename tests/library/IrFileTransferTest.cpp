// LIRC remotes and IR code lists into the library and a model out as a LIRC
// remote: what a folder yields, the summary, the one transaction, and what
// the exported remote reads back as.
#include "library/IrFileTransfer.h"

#include "commands/CJyCmd46.h"
#include "commands/LircRemote.h"
#include "library/LibraryComponentType.h"
#include "library/LibraryFixture.h"
#include "model/AppGlobals.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "support/Irsimsend.h"
#include "support/SparseFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

const char kTv[] =
    "# two remotes of one file\n"
    "begin remote\n  name  tv-remote\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  header 9000 4500\n"
    "  one 560 1690\n  zero 560 560\n  ptrail 560\n  repeat 9000 2250\n  pre_data_bits 16\n  pre_data 0x20DF\n"
    "  gap 108000\n  begin codes\n    POWER 0x10EF\n    power 0x906F\n    A_VERY_LONG_BUTTON_NAME_OF_FORTY_CHARS 0x40BF\n"
    "  end codes\nend remote\n"
    "begin remote\n  name  usb\n  bits 32\n  one 0 0\n  zero 0 0\n  begin codes\n    KEY_OK 0x70028\n"
    "  end codes\nend remote\n";
// A single-button RC5 remote with its own carrier line of 36000. The tests that need a plan of
// exactly one model and one command use it alone.
const char kDvd[] =
    "begin remote\n  name DVD\n  bits 6\n  flags RC5|CONST_LENGTH\n  one 889 889\n  zero 889 889\n  plead 889\n"
    "  pre_data_bits 7\n  pre_data 0x45\n  gap 114000\n  frequency 36000\n  begin codes\n    PLAY 0x35\n"
    "  end codes\nend remote\n";

// Gives each test a fresh library and a small tree of files: a LIRC file at the top, one in a
// subfolder and a text file that a folder scan has to ignore. Tests add their own files to the
// same tree.
class IrFileTransfer : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
        // The flag is global to the process, so its value is kept here and put back in TearDown.
        // Otherwise the setting would leak into whichever tests run next.
        saved = g_bAutoProto;
        g_bAutoProto = true;
        files = profile.dir.File("codes");
        fs::create_directories(files + "/sub");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file. A named stream still open could leave the importer reading an incomplete file.
        std::ofstream(files + "/lircd.conf.tv") << kTv;
        std::ofstream(files + "/sub/dvd.lircd.conf") << kDvd;
        // The content starts like a remote but the name does not look like a LIRC file. A folder
        // scan therefore skips it without a refusal, while choosing it directly gets it read and
        // found empty.
        std::ofstream(files + "/notes.txt") << "begin remote\n";
    }
    void TearDown() override
    {
        g_bAutoProto = saved;
        LibraryTest::TearDown();
    }

    struct Row {
        std::string model, name;
        Bytes data;
        uint8_t flags;
    };
    // Flattens the library into one row per command by walking the brand's model records and
    // opening a command set for each BCMID. Rows are sorted by model and then by command name, so
    // tests can address them by index whatever the order of writing. Commands that hang on no
    // model record of the brand do not show up here.
    static std::vector<Row> Commands(const std::string& brand)
    {
        std::vector<Row> out;
        CBCMSet bcm(&g_libraryDb);
        bcm.m_filter.Eq("RecordType", uint8_t(BCM_MODEL)).Eq("Brand", brand);
        bcm.m_strSort = "Model";
        bcm.Open();
        for (; !bcm.IsEOF(); bcm.MoveNext()) {
            CCmdSet cmd(&g_libraryDb);
            cmd.m_filter.Eq("BCMID", bcm.m_BCMID);
            cmd.m_strSort = "CmdName";
            cmd.Open();
            for (; !cmd.IsEOF(); cmd.MoveNext())
                out.push_back({bcm.m_Model, cmd.m_CmdName, cmd.m_Data, cmd.m_CmdFlags});
        }
        return out;
    }

    std::string files;
    bool saved = true;
};

TEST_F(IrFileTransfer, AFolderOfRemotesIsSummedUpAndWrittenInOneGo)
{
    // A pipe in a folder is passed over; chosen itself, it is refused unread.
    ASSERT_EQ(::mkfifo((files + "/lircd.conf.pipe").c_str(), 0600), 0);
    // Grown to 50 << 20 = 52,428,800 bytes, the figure the summary has to print. The file is
    // sparse, so the size costs hardly any disk space.
    std::ofstream(files + "/lircd.conf.big") << "begin remote\n";
    ResizeSparse(files + "/lircd.conf.big", 50ull << 20);

    // The folder and the pipe inside it are both passed. The pipe must appear once among the
    // refusals, for the explicit choice. Opening a pipe that has no writer would normally block,
    // so a reader that tried it would hang the test.
    IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {files, files + "/lircd.conf.pipe"});
    EXPECT_FALSE(plan.cancelled);
    ASSERT_EQ(plan.models.size(), 2u);
    // The sources are the remotes found, refused ones included: tv-remote, usb and DVD. The three
    // refusals are counted differently: usb, the pipe and the oversized file.
    EXPECT_EQ(plan.sources, 3);
    const std::string summary = IrImportSummary(plan);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // summary and leaves the rest free.
    EXPECT_EQ(summary.rfind("4 commands from 3 remotes; 3 refused:", 0), 0u) << summary;
    for (const char* why : {"remote usb (lircd.conf.tv, line 20): has no IR timings", "lircd.conf.pipe: ",
                            "lircd.conf.big: 52,428,800 bytes, larger than the 4 MB"})
        EXPECT_NE(summary.find(why), std::string::npos) << why << "\n" << summary;
    EXPECT_EQ(summary.find("notes.txt"), std::string::npos);

    // With "*" each model keeps the name of its own remote. Any other text is put in front of the
    // names when there are several models, as the next test shows.
    NameIrImportModels(plan, "*");
    ASSERT_TRUE(WriteIrImport(g_libraryDb, "Acme", "tv", plan));
    const std::vector<Row> rows = Commands("ACME");
    ASSERT_EQ(rows.size(), 4u);
    // Names as the library keeps them: upper case, 30 characters, unique in the model.
    EXPECT_EQ(rows[0].model, "DVD");
    EXPECT_EQ(rows[0].name, "PLAY");
    EXPECT_EQ(rows[1].model, "TV-REMOTE");
    // The cut falls inside FORTY: "A_VERY_LONG_BUTTON_NAME_OF_" has 27 characters, which leaves
    // room for "FOR".
    EXPECT_EQ(rows[1].name, "A_VERY_LONG_BUTTON_NAME_OF_FOR");
    EXPECT_EQ(rows[2].name, "POWER");
    // The file's "power" becomes POWER in upper case, which is taken by then, so it gets the
    // suffix _2 instead of replacing the first button.
    EXPECT_EQ(rows[3].name, "POWER_2");
    for (const Row& r : rows) EXPECT_EQ(r.flags, CMD_COMPLETE);
    // Recognised as they would be when captured: NEC with its ditto frames, RC5.
    std::unique_ptr<CJyCommand> power = CJyCommand::CreateFromBytes(rows[2].data);
    auto* ir = dynamic_cast<CJyCmd46*>(power.get());
    ASSERT_NE(ir, nullptr);
    uint32_t c1, c2, d1, d2;
    // Starts as true so that the later check for false proves the call has set it.
    bool repeating = true;
    ASSERT_TRUE(ir->RecognizeNecCode(c1, c2, d1, d2, repeating));
    // LIRC writes the bits in the order sent, whereas NEC sends each byte lowest bit first, so
    // every byte appears reversed. The pre_data 0x20DF gives 0x04 and 0xFB, and the code 0x10EF
    // gives 0x08 and 0xF7.
    EXPECT_EQ(std::vector<uint32_t>({c1, c2, d1, d2}), (std::vector<uint32_t>{0x04, 0xFB, 0x08, 0xF7}));
    EXPECT_FALSE(repeating);
    std::unique_ptr<CJyCommand> play = CJyCommand::CreateFromBytes(rows[0].data);
    ASSERT_NE(dynamic_cast<CJyCmd46*>(play.get()), nullptr);
    EXPECT_EQ(static_cast<CJyCmd46*>(play.get())->m_nFormat, CJyCmd46::kFormatRc5);

    // A new component has the type its name proposes, and so have its models.
    CBCMSet bcm(&g_libraryDb);
    // Ge takes in the component record and the model records below it in one query, and leaves out
    // the brand record, which has no component type to compare.
    bcm.m_filter.Eq("Brand", "ACME").Ge("RecordType", uint8_t(BCM_COMPONENT));
    bcm.Open();
    for (; !bcm.IsEOF(); bcm.MoveNext()) EXPECT_EQ(bcm.m_ComponentType, ProposeComponentType("TV"));

    // The same import again replaces, and adds nothing.
    ASSERT_TRUE(WriteIrImport(g_libraryDb, "ACME", "TV", plan));
    EXPECT_EQ(Commands("ACME").size(), 4u);
}

TEST_F(IrFileTransfer, AFailedWriteLeavesTheLibraryAsItWas)
{
    IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {files});
    NameIrImportModels(plan, "SET");
    EXPECT_EQ(plan.models[0].name, "SET TV-REMOTE");
    ASSERT_EQ(plan.models.size(), 2u);
    // The second model's first command cannot be stored.
    g_libraryDb.Execute("CREATE TRIGGER refuse BEFORE INSERT ON CmdTable WHEN NEW.CmdName = 'PLAY' "
                        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    // In SQLite, RAISE(ABORT) undoes just the failing statement and leaves the transaction open
    // with its earlier inserts. An empty library afterwards therefore shows that WriteIrImport
    // itself rolls back the rows already written.
    EXPECT_FALSE(WriteIrImport(g_libraryDb, "ACME", "TV", plan));
    EXPECT_NE(services.messages.Last().find("refused by the test"), std::string::npos) << services.messages.Last();
    EXPECT_TRUE(Commands("ACME").empty());
    // Commands() looks only below model records, so a leftover brand or component record would
    // escape it. This query has no RecordType and catches those as well.
    CBCMSet bcm(&g_libraryDb);
    bcm.m_filter.Eq("Brand", "ACME");
    bcm.Open();
    EXPECT_TRUE(bcm.IsEOF()) << "no brand, component or model row stays";
}

TEST_F(IrFileTransfer, TheWholeCommandAsksAndWritesOnlyOnOk)
{
    ImportInfo asked;
    // Stands in for the dialog. It copies the proposal before filling in brand and component, so
    // that asked shows what the import suggested and not what the user typed.
    auto prompt = [&](ImportInfo& info) {
        asked = info;
        info.brand = "ACME";
        info.component = "DVD";
        return true;
    };
    // One remote: its name is the proposed model; Cancel on the summary writes nothing.
    ImportInfo info;
    // The answer is for the summary box. The prompt has accepted by then, so this covers the last
    // point at which the user can still back out.
    services.messages.answers = {IDCANCEL};
    EXPECT_FALSE(RunIrImport(IrFileKind::lircRemote, {files + "/sub/dvd.lircd.conf"}, prompt, info));
    EXPECT_EQ(asked.model, "DVD");
    EXPECT_EQ(asked.title, "dvd.lircd.conf");
    EXPECT_EQ(services.messages.Last().rfind("1 command from 1 remote; none refused.", 0), 0u) << services.messages.Last();
    EXPECT_TRUE(Commands("ACME").empty());
    services.messages.answers = {IDOK};
    EXPECT_TRUE(RunIrImport(IrFileKind::lircRemote, {files + "/sub/dvd.lircd.conf"}, prompt, info));
    EXPECT_EQ(Commands("ACME").size(), 1u);

    // A folder: the first file's name and how many more.
    services.messages.answers = {IDCANCEL};
    EXPECT_FALSE(RunIrImport(IrFileKind::lircRemote, {files}, prompt, info));
    // The same info went through the earlier calls, where DVD was proposed. Getting "*" here shows
    // that the model proposal is made anew from the files of each run.
    EXPECT_EQ(asked.model, "*");
    EXPECT_EQ(asked.title, "lircd.conf.tv and 1 more file");

    // A file with nothing to import says so, and asks nothing.
    asked = {};
    EXPECT_FALSE(RunIrImport(IrFileKind::lircRemote, {files + "/notes.txt"}, prompt, info));
    EXPECT_EQ(services.messages.Last().rfind("No IR commands could be imported.", 0), 0u);
    EXPECT_EQ(asked.brand, "");

    // Esc while reading: nothing asked, nothing written.
    class Esc : public InputGuard {
    public:
        bool EscapePressed() override { return true; }
        void DiscardMouseInput() override {}
        void ProcessPaintEvents() override {}
    } esc;
    Services::Install(&esc);
    const size_t shown = services.messages.shown.size();
    EXPECT_FALSE(RunIrImport(IrFileKind::lircRemote, {files}, prompt, info));
    // esc is a local object, so the fixture's guard must be installed again before the test ends,
    // or the services would keep a pointer to a destroyed object.
    Services::Install(static_cast<InputGuard*>(&services.input));
    // The number of messages is unchanged: a cancelled reading shows neither a summary nor an
    // error.
    EXPECT_EQ(services.messages.shown.size(), shown);
}

// LIRC remotes are chosen where LIRC keeps them; code lists where the user
// last took them from.
TEST_F(IrFileTransfer, TheOpenDialogStartsWhereTheFilesAre)
{
    const std::string missing = profile.dir.File("no such folder");
    // The first candidate that exists wins. If none does, the result is empty, as the next line
    // checks.
    EXPECT_EQ(IrImportStartFolder(IrFileKind::lircRemote, {missing, files + "/sub"}), files + "/sub");
    EXPECT_EQ(IrImportStartFolder(IrFileKind::lircRemote, {missing}), "");
    EXPECT_EQ(IrImportStartFolder(IrFileKind::codeList), "");
    std::vector<std::string> paths;
    // The chosen file is never created here, since only its folder matters: choosing a file
    // remembers the folder that holds it, while choosing a folder, as below, remembers that folder
    // itself.
    services.files.choices = {files + "/sub/amp.csv"};
    ASSERT_TRUE(ChooseIrFiles(IrFileKind::codeList, paths));
    services.files.choices = {files};
    ASSERT_TRUE(ChooseIrFiles(IrFileKind::codeList, paths));
    ASSERT_EQ(services.files.requests.size(), 2u);
    // The second dialog opens in the folder of the first choice, because the remembered folder is
    // read before the new choice replaces it.
    EXPECT_EQ(services.files.requests[1].initialDir, files + "/sub");
    EXPECT_EQ(IrImportStartFolder(IrFileKind::codeList), files);
    fs::remove_all(files);   // a folder gone: the dialog's own choice
    EXPECT_EQ(IrImportStartFolder(IrFileKind::codeList), "");
}

TEST_F(IrFileTransfer, CodeListsBecomeModelsNamedAfterTheirFiles)
{
    std::ofstream(files + "/Sony TV.csv") << "functionname,protocol,device,subdevice,function\n"
                                             "POWER,Sony12,1,-1,21\nMENU,XMP,1,-1,2\n";
    std::ofstream(files + "/sub/amp.csv") << "VOL+,NEC1,4,-1,8\n";
    IrImportPlan plan = PlanIrImport(IrFileKind::codeList, {files});
    ASSERT_EQ(plan.models.size(), 2u);
    const std::string summary = IrImportSummary(plan);
    EXPECT_EQ(summary.rfind("2 commands from 2 code lists; 1 refused:", 0), 0u) << summary;
    // A plan of a single file checks the singular wording and the form without refusals.
    const std::string one = IrImportSummary(PlanIrImport(IrFileKind::codeList, {files + "/sub/amp.csv"}));
    EXPECT_EQ(one.rfind("1 command from 1 code list; none refused.", 0), 0u) << one;
    EXPECT_NE(summary.find("Sony TV.csv, line 3 (MENU): the protocol \"XMP\""), std::string::npos) << summary;
    NameIrImportModels(plan, "*");
    ASSERT_TRUE(WriteIrImport(g_libraryDb, "ACME", "TV", plan));
    const std::vector<Row> rows = Commands("ACME");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].model, "AMP");
    EXPECT_EQ(rows[1].model, "SONY TV");
    CJyCmd46 sony;
    // Device 1 and function 21 are the values of the POWER row. The stored bytes must equal those
    // of a code generated directly, so the import adds nothing of its own to the data.
    ASSERT_TRUE(sony.GenerateSonyCode(1, 21));
    Bytes want;
    sony.Encode(want);
    EXPECT_EQ(rows[1].data, want);
}

TEST_F(IrFileTransfer, AModelExportedIsTheRemoteLircReadsBack)
{
    // POWER is an IR command with no data at all. Together with the unlearned one and the serial
    // one below, it covers the kinds of command that cannot become a button.
    const int model = AddCommand(g_libraryDb, "ACME", "TV", "SET 1", "POWER", 'F', {});
    // Codes of one protocol: every press as long as the others.
    CJyCmd46 nec, rc5, empty;
    // Each NEC byte is followed by its complement (4 + 251 = 255, 8 + 247 = 255), so every frame
    // has 16 ones and 16 zeros and lasts equally long. rc5 holds a NEC code too, differing only in
    // the last two bytes.
    nec.GenerateNecCode(4, 251, 8, 247, false);
    rc5.GenerateNecCode(4, 251, 9, 246, false);
    Bytes a, b, c;
    nec.Encode(a);
    rc5.Encode(b);
    empty.Encode(c);
    AddCommand(g_libraryDb, "ACME", "TV", "SET 1", "VOL UP", 'F', a);
    AddCommand(g_libraryDb, "ACME", "TV", "SET 1", "STANDBY", 'F', b);
    AddCommand(g_libraryDb, "ACME", "TV", "SET 1", "NOT LEARNED", 'F', c, 0);
    AddCommand(g_libraryDb, "ACME", "TV", "SET 1", "SERIAL", 'G', Bytes{'G', 1, 2}, 1);

    CBCMSet bcm(&g_libraryDb);
    bcm.m_filter.Eq("Model", "SET 1").Eq("RecordType", uint8_t(BCM_MODEL));
    bcm.Open();
    std::string text, why;
    std::vector<std::string> left;
    ASSERT_TRUE(LircRemoteOfModel(g_libraryDb, bcm.m_BCMID, "SET 1", text, why, &left)) << why;
    (void)model;
    // SERIAL is not listed: left names the IR commands that could not be written, not commands of
    // another kind.
    EXPECT_EQ(left, (std::vector<std::string>{"NOT LEARNED", "POWER"}));   // no code, not learned
    const LircFile f = Lirc::Read(text);
    ASSERT_EQ(f.remotes.size(), 1u) << text;
    const LircRemote& r = f.remotes[0];
    // Fields in a LIRC file are separated by white space, so a blank in a model or button name
    // becomes an underscore. VOL UP is changed in the same way.
    EXPECT_EQ(r.name, "SET_1");
    EXPECT_EQ(r.frequency, 38000);   // as NEC states it, not the 8 MHz divisor it is held as
    ASSERT_EQ(r.buttons.size(), 2u);
    EXPECT_EQ(r.buttons[0].name, "STANDBY");
    EXPECT_EQ(r.buttons[1].name, "VOL_UP");
    // Each button sends one press: the code's once part, not its repeat code.
    IrTimes once, repeat;
    ASSERT_TRUE(nec.DecodeIrTimings(once, repeat));
    // Makes sure the code has a repeat part. Without one, the comparison that follows could not
    // tell a single press from a press with its repeat.
    ASSERT_FALSE(repeat.empty());
    EXPECT_EQ(r.buttons[1].repeat, once);

    // Read back, a press of each is the press of the code it came from (held,
    // a raw remote sends its frame again, not the repeat code).
    for (const LircButton& button : r.buttons) {
        CJyCmd46 back;
        std::string w;
        ASSERT_TRUE(Lirc::ToCommand(r, button, back, w)) << w;
        const IrTimes got = Lirc::PressOf(back), want = Lirc::PressOf(button.name == "VOL_UP" ? nec : rc5);
        ASSERT_EQ(got.size(), want.size()) << button.name;
        // The closing gap is not compared. Writing i + 1 < size() also copes with an empty list,
        // where size() - 1 would wrap round to a huge unsigned number.
        for (size_t i = 0; i + 1 < got.size(); ++i)
            EXPECT_TRUE(Lirc::WithinTolerance(got[i], want[i], 30, 100)) << button.name << " " << i;
    }

    // A model without IR codes has nothing to write.
    const int serialOnly = AddCommand(g_libraryDb, "ACME", "TV", "SET 2", "SERIAL", 'G', Bytes{'G', 1, 2}, 1);
    (void)serialOnly;
    // Conditions add up on the filter. Without Clear the query would ask for a model called both
    // SET 1 and SET 2 and find no record.
    bcm.m_filter.Clear();
    bcm.m_filter.Eq("Model", "SET 2").Eq("RecordType", uint8_t(BCM_MODEL));
    bcm.Requery();
    EXPECT_FALSE(LircRemoteOfModel(g_libraryDb, bcm.m_BCMID, "SET 2", text, why));
    EXPECT_EQ(why, "The model has no IR command with a code.");
}

// A remote imported and exported again: one press of each exported button
// sends what one press of the imported button sends (LIRC's own transmitter
// for both), at the remote's frequency.
TEST_F(IrFileTransfer, AnExportedRemoteSendsOnePressAsTheImportedOne)
{
    if (Irsimsend::Path().empty()) GTEST_SKIP() << "irsimsend is not installed (Debian package lirc)";
    struct Case {
        std::string remote;   // one remote block
        const char* key;
        int32_t frequency;
        const char* model;
    };
    // The first block is cut out of kTv so that the file yields one model, which then takes the
    // given name as it stands. That remote has no frequency line, hence the expected 38000, LIRC's
    // default; the DVD remote states 36000.
    for (const Case& c : {Case{Irsimsend::SplitRemotes(kTv).at(0), "POWER", 38000, "AGAIN 1"},
                          Case{kDvd, "PLAY", 36000, "AGAIN 2"}}) {
        SCOPED_TRACE(c.model);
        const std::string original = profile.dir.File("original.lircd.conf");
        std::ofstream(original) << c.remote;
        IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {original});
        ASSERT_EQ(plan.models.size(), 1u);
        NameIrImportModels(plan, c.model);
        ASSERT_TRUE(WriteIrImport(g_libraryDb, "ACME", "TV", plan));
        CBCMSet bcm(&g_libraryDb);
        bcm.m_filter.Eq("Model", c.model).Eq("RecordType", uint8_t(BCM_MODEL));
        bcm.Open();
        std::string text, why;
        ASSERT_TRUE(LircRemoteOfModel(g_libraryDb, bcm.m_BCMID, c.model, text, why)) << why;
        const std::string exported = profile.dir.File("again.lircd.conf");
        std::ofstream(exported) << text;
        IrTimes sent, back;
        // Both files go through the same transmitter for one press of the same key, so any
        // difference comes from the import and export and not from the way of measuring.
        ASSERT_TRUE(Irsimsend::Send(original, {c.key}, 1, profile.dir.Path(), sent, why)) << why;
        ASSERT_TRUE(Irsimsend::Send(exported, {c.key}, 1, profile.dir.Path(), back, why)) << why;
        ASSERT_EQ(back.size(), sent.size()) << text;
        // Within LIRC's own tolerance; the closing gap is the remote's.
        for (size_t i = 0; i + 1 < sent.size(); ++i)
            EXPECT_TRUE(Lirc::WithinTolerance(back[i], sent[i], 30, 100)) << i << ": " << back[i] << " / " << sent[i];
        EXPECT_EQ(Lirc::Read(text).remotes.at(0).frequency, c.frequency);
    }
}

// Hostile files made here: a remote of alike names, a code list of alike
// names, a file of more buttons than one import takes, a code list of bad
// rows only. Each ends bounded: counts and results here, time and memory in
// bench/lirc_import.cpp.
std::string AlikeButtons(const char* remote, size_t buttons, const char* name)
{
    std::string t = Format("begin remote\n name %s\n bits 8\n flags SPACE_ENC\n header 9000 4500\n one 560 1690\n"
                           " zero 560 560\n ptrail 560\n gap 40000\n begin codes\n", remote);
    // All buttons share one name, and the codes start again after 256 because the remote has 8
    // bits. Ten lines come before the buttons and two after them, so 2,000 buttons make 2,012
    // lines, which the tests below use to work out line numbers.
    for (size_t i = 0; i < buttons; ++i) t += Format("  %s 0x%zx\n", name, i & 0xFF);
    return t + " end codes\nend remote\n";
}

TEST_F(IrFileTransfer, AlikeNamesBecomeUniqueWithinThirtyCharacters)
{
    const std::string longName(40, 'W');
    // The second remote's names are already 40 characters long. After the cut to 30 there is no
    // room for a suffix, so the name itself has to give up characters for the 120 buttons to stay
    // distinct.
    std::ofstream(files + "/alike.lircd.conf") << AlikeButtons("alike", 2000, "KEY") << AlikeButtons("long", 120, longName.c_str());
    std::string csv;
    for (int i = 0; i < 5000; ++i) csv += Format("f,NEC1,4,,%d\n", i % 256);
    std::ofstream(files + "/alike.csv") << csv;
    struct Case {
        IrFileKind kind;
        std::string file;
        std::vector<size_t> commands;
    };
    for (const Case& c : {Case{IrFileKind::lircRemote, files + "/alike.lircd.conf", {2000, 120}},
                          Case{IrFileKind::codeList, files + "/alike.csv", {5000}}}) {
        SCOPED_TRACE(c.file);
        const IrImportPlan plan = PlanIrImport(c.kind, {c.file});
        ASSERT_EQ(plan.models.size(), c.commands.size());
        for (size_t k = 0; k < c.commands.size(); ++k) {
            // A set drops duplicates, so its size equals the number of buttons only if no button
            // was lost and no two share a name.
            std::set<std::string> names;
            for (const auto& [name, data] : plan.models[k].commands) {
                EXPECT_LE(name.size(), 30u) << name;
                names.insert(name);
            }
            EXPECT_EQ(names.size(), c.commands[k]);
        }
        const auto& first = plan.models[0].commands;
        EXPECT_EQ(first[0].first, c.kind == IrFileKind::codeList ? "F" : "KEY");
        EXPECT_EQ(first[1].first, c.kind == IrFileKind::codeList ? "F_2" : "KEY_2");
        EXPECT_EQ(first.back().first, c.kind == IrFileKind::codeList ? "F_5000" : "KEY_2000");
    }
}

TEST_F(IrFileTransfer, OneImportTakesAtMostItsBoundsAndSaysWhatWasLeftOut)
{
    // 30 remotes of 2,000 buttons: 60,000, more than one import takes.
    std::string big;
    for (int r = 0; r < 30; ++r) big += AlikeButtons(Format("r%d", r).c_str(), 2000, "KEY");
    // The file must stay below the size limit, or it would be refused as a whole and the bound on
    // commands would never be reached.
    ASSERT_LT(big.size(), Lirc::kMaxFileBytes);
    const std::string a = files + "/sub/lircd.conf.big", b = files + "/sub/lircd.conf.more";
    std::ofstream(a) << big;
    std::ofstream(b) << kDvd;
    const IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {a, b});
    EXPECT_EQ(plan.Commands(), kMaxIrImportCommands);
    // Remotes are taken whole: 50,000 / 2,000 = 25 models, and the other 5 remotes are left out
    // with their 10,000 commands.
    EXPECT_EQ(plan.models.size(), kMaxIrImportCommands / 2000);
    EXPECT_TRUE(plan.full);
    EXPECT_LE(plan.bytes, kMaxIrImportBytes);
    const std::string summary = IrImportSummary(plan);
    const std::string one = AlikeButtons("r0", 2000, "KEY");
    const size_t lineOfFirstLeft = 1 + 25 * size_t(std::count(one.begin(), one.end(), '\n'));
    EXPECT_NE(summary.find("One import reads at most 32 MB of files and takes at most 50,000 commands and 16 MB of "
                           "codes; left out: 5 remotes with 10,000 commands from line " +
                           std::to_string(lineOfFirstLeft) + " of lircd.conf.big on and 1 more file not read."),
              std::string::npos)
        << summary.substr(summary.size() > 400 ? summary.size() - 400 : 0);
}

// Refused files cost time, not memory: the bytes read and the codes made
// (of remotes refused once made too) are bounded, and what comes after is
// left out, counted or named "not read".
TEST_F(IrFileTransfer, ReadingStopsOnceTheImportsBudgetIsSpent)
{
    std::string badRows;
    while (badRows.size() + 2 <= kMaxCodeListBytes) badRows += "x\n";
    const std::string bad = files + "/sub/bad0.csv";
    std::ofstream(bad) << badRows;
    std::vector<std::string> lists = {bad};
    for (int i = 1; i < 20; ++i) {
        lists.push_back(files + Format("/sub/bad%d.csv", i));
        // Hard links give 20 paths to one file, so the importer has 20 full-size lists to read
        // while the disk holds only one.
        fs::create_hard_link(bad, lists.back());
    }
    // A gap longer than an IR code holds: every button is made, then refused.
    std::string refusedWhenMade;
    std::string remote = AlikeButtons("r", 2000, "KEY");
    remote.replace(remote.find("gap 40000"), 9, "gap 200000");
    size_t remotes = 0;
    for (; refusedWhenMade.size() + remote.size() < Lirc::kMaxFileBytes; ++remotes) refusedWhenMade += remote;
    const std::string refused = files + "/sub/lircd.conf.refused";
    std::ofstream(refused) << refusedWhenMade;
    // The refused remotes use up the budget of commands made just as accepted ones would, so
    // reading stops after 50,000 / 2,000 = 25 of them.
    const size_t made = kMaxIrImportCommands / 2000, lines = size_t(std::count(remote.begin(), remote.end(), '\n'));

    struct Case {
        IrFileKind kind;
        std::vector<std::string> paths;
        int sources;
        std::string leftOut;
    };
    // For the lists the limit is the bytes read: 32 MB in files of 2 MB allows 16, which leaves 4
    // of the 20. For the remotes it is the commands made. Each remote left out counts 2,000
    // commands, so 165 of them would print as 330,000.
    const Case cases[] = {
        {IrFileKind::codeList, lists, int(kMaxIrImportRead / kMaxCodeListBytes), "left out: 4 more files not read."},
        {IrFileKind::lircRemote, {refused, files + "/sub/dvd.lircd.conf"}, int(made),
         Format("left out: %zu remotes with %s commands from line %zu of lircd.conf.refused on and 1 more file not "
                "read.",
                remotes - made, Format("%zu,000", (remotes - made) * 2).c_str(), made * lines + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.front());
        const IrImportPlan plan = PlanIrImport(c.kind, c.paths);
        // Nothing was accepted in either case, yet the plan is marked full: the bounds apply to
        // the work done, not to what came out of it.
        EXPECT_TRUE(plan.models.empty());
        EXPECT_EQ(plan.sources, c.sources);
        EXPECT_TRUE(plan.full);
        EXPECT_LE(plan.made, kMaxIrImportCommands);
        const std::string summary = IrImportSummary(plan);
        EXPECT_NE(summary.find("\n\nOne import reads at most 32 MB of files and takes at most 50,000 commands and 16 "
                               "MB of codes; " + c.leftOut),
                  std::string::npos)
            << summary.substr(summary.size() > 400 ? summary.size() - 400 : 0);
    }
}

TEST_F(IrFileTransfer, EscStopsTheReadingInsideAFileAndTheWriteWithNothingWritten)
{
    const std::string a = files + "/sub/lircd.conf.big";
    std::ofstream(a) << AlikeButtons("r", 2000, "KEY");
    // The first look is before the file: Esc comes while it is read.
    std::string rows;
    for (size_t i = 0; i < 100000; ++i) rows += "x\n";
    const std::string list = files + "/sub/bad.csv";
    std::ofstream(list) << rows;
    for (const auto& [kind, path] : {std::pair{IrFileKind::lircRemote, a}, std::pair{IrFileKind::codeList, list}}) {
        SCOPED_TRACE(path);
        // The guard counts its looks across calls, so the count is set back before each run to
        // make escapeAfter refer to that run alone.
        services.input.polls = 0;
        services.input.escapeAfter = 1;
        IrImportPlan stopped = PlanIrImport(kind, {path});
        EXPECT_TRUE(stopped.cancelled);
        EXPECT_TRUE(stopped.models.empty());
        // A file given up halfway is not counted as a source, and nothing read from it so far
        // stays in the plan.
        EXPECT_EQ(stopped.sources, 0);
    }

    // A value of -1 means Esc is never reported.
    services.input.escapeAfter = -1;
    IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {a, files + "/sub/dvd.lircd.conf"});
    ASSERT_EQ(plan.Commands(), 2001u);
    NameIrImportModels(plan, "*");
    services.input.polls = 0;
    services.input.escapeAfter = 3;   // after 1,024 of the commands
    EXPECT_FALSE(WriteIrImport(g_libraryDb, "ACME", "TV", plan));
    EXPECT_EQ(services.messages.Last(), "The import was stopped; the library is as it was.");
    EXPECT_TRUE(Commands("ACME").empty());
    CBCMSet bcm(&g_libraryDb);
    bcm.m_filter.Eq("Brand", "ACME");
    bcm.Open();
    EXPECT_TRUE(bcm.IsEOF());
    services.input.escapeAfter = -1;
    // The stopped write left the plan usable, so the same plan can be written again and brings in
    // all 2,000 + 1 commands.
    ASSERT_TRUE(WriteIrImport(g_libraryDb, "ACME", "TV", plan));
    EXPECT_EQ(Commands("ACME").size(), 2001u);
}

TEST_F(IrFileTransfer, RefusedRowsAreKeptFirstAndCountedAfter)
{
    // A code list of the largest size taken, one field a row.
    std::string rows;
    for (size_t i = 0; i < kMaxCodeListBytes / 2; ++i) rows += "x\n";
    std::ofstream(files + "/bad.csv") << rows;
    const IrImportPlan plan = PlanIrImport(IrFileKind::codeList, {files + "/bad.csv"});
    EXPECT_TRUE(plan.models.empty());
    EXPECT_LE(plan.refused.size(), kMaxIrImportRefusals);
    // Refusals beyond the bound are only counted, in moreRefused. The two together must give every
    // row: each is two bytes, so the number is half the file size, 1,048,576.
    EXPECT_EQ(plan.refused.size() + plan.moreRefused, kMaxCodeListBytes / 2);
    const std::string summary = IrImportSummary(plan);
    EXPECT_EQ(summary.rfind("0 commands from 1 code list; 1,048,576 refused:\n    bad.csv, line 1: 1 field,", 0), 0u)
        << summary.substr(0, 300);
    // The summary spells out only the first 25 refusals and counts the rest: 1,048,576 - 25 =
    // 1,048,551.
    EXPECT_NE(summary.find("\n    ... and 1,048,551 more rows refused"), std::string::npos);
}

} // namespace
