// Download, verify, read-back, binary image files and device tests of a
// keypad-controller project against the simulated controller.
#include "commands/Commands.h"
#include "device/CJyBinary.h"
#include "device/Crc16.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/KeypadZones.h"
#include "multizone/MultiZoneDialogs.h"
#include "platform/text/Text.h"
#include "support/KeyMacros.h"
#include "transfer/TransferFixture.h"

#include <algorithm>

namespace {

// Simulated storage begins here, images are compiled for this address and memory is compared from
// it, so the tests must use this one value for the bytes to match.
constexpr uint32_t kStart = 0x4000;

// The key number goes into the code itself, so Ir(1) and Ir(2) are different commands although
// both are named Play. The memory report counts on this when it expects two unique commands.
std::unique_ptr<CJyCommand> Ir(uint8_t n)
{
    auto c = std::make_unique<CJyCmd46>();
    c->GenerateNecCode(0x5A, n, 0x10, 0xEF, false);
    c->m_strName = "Play";
    return c;
}

// Tests build a project, compile it for the expected bytes, run a command of the document, then
// look at three places: the simulator's memory and request log, the boxes shown, and the last
// progress text.
class KeypadTransfer : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        RegisterKeypadControllerTemplate();
        sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
        // The second argument is a length, not an end address: 0x8000 bytes from 0x4000 reach up
        // to 0xBFFF. The memory report test divides by the same 0x8000.
        sim.SetStorage(kStart, 0x8000);
    }
    // Zone 1 gets a pad at keypad 2, with source 0 on key 0. Commands start at key 1 because key 0
    // is the source key, and each key gets a single IR code, so `keys` is also the number of
    // commands. Project(0) gives the zone without any command.
    std::unique_ptr<CJyPDoc> Project(int keys = 4)
    {
        auto doc = NewDocument<CJyPDoc>("Jy Pad Project", services, profile.dir.File("k.jtp"));
        PadZone(*doc, 1, 2).SetSourceKey(0, 0);
        for (int k = 1; k <= keys; ++k) doc->m_buttonBag.FindOrAdd(1, 0, 0, k)->m_macro.Add(Ir(uint8_t(k)));
        return doc;
    }
    Bytes Compiled(CJyPDoc& doc) { return CompiledAt(doc, kStart); }
};

// Makes changed bytes look intact again. Bytes 2-3 take the whole length and bytes 0-1 the CRC of
// what follows them, both low byte first, so 83 bytes give 53 00 as the length. The size goes in
// before the CRC because the CRC covers it. The input needs at least four bytes; it is a copy, so
// the caller's image stays as it was.
Bytes WellFormed(Bytes b)
{
    b[2] = uint8_t(b.size());
    b[3] = uint8_t(b.size() >> 8);
    const uint16_t crc = Crc16(b.data() + 2, b.size() - 2);
    b[0] = uint8_t(crc);
    b[1] = uint8_t(crc >> 8);
    return b;
}

TEST_F(KeypadTransfer, DownloadVerifyUploadAndBinaryDownload)
{
    auto doc = Project();
    const Bytes image = Compiled(*doc);
    ASSERT_GT(image.size(), 100u);
    // The erase expected below ends at kStart + 0xFFF, which holds only while the image is smaller
    // than 0x1000 bytes.
    ASSERT_LT(image.size(), 0x1000u);

    Run(*doc, ID_JYP_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(ExpectDownloaded(image, kStart, kStart + 0xFFF));
    EXPECT_FALSE(RequestsOf('P').empty());   // read back before the success note

    Run(*doc, ID_JYP_VERIFY);
    EXPECT_EQ(progress.Last(), "The JYC-1.0 has been verified to the current project!");

    const std::string path = profile.dir.File("stored.jyb");
    // The faked file dialog answers from this queue, so the path has to be in it before the
    // command runs.
    services.files.choices.push_back(path);
    Run(*doc, ID_JYP_UPLOAD_BINARY);
    EXPECT_EQ(progress.Last(), "Upload Successful!");
    CJyBinary file;
    file.ReadFile(path);
    // The stored file must carry the compiled bytes unchanged, since the download from the file
    // below is compared with the same image.
    EXPECT_EQ(file.m_image, image);
    EXPECT_EQ(file.m_nProductCode, 2);
    EXPECT_EQ(file.m_dwProjectStart, kStart);

    // The project is already in memory from the first download. Overwriting it with FF makes the
    // next comparison prove that the file download really wrote, and the cleared log leaves only
    // its requests.
    sim.SetMemory(kStart, Bytes(image.size(), 0xFF));
    sim.ClearLog();
    services.files.choices.push_back(path);
    Run(*doc, ID_JYP_DOWNLOAD_BINARY);
    // The file's image is erased to the byte after it, not to its block's end.
    ASSERT_NO_FATAL_FAILURE(ExpectDownloaded(image, kStart, kStart + uint32_t(image.size())));
}

// The limit is inclusive: storage of exactly the image's size takes the project, and storage one
// byte smaller refuses it.
TEST_F(KeypadTransfer, ImageAsLargeAsTheMemoryPassesOneByteMoreDoesNot)
{
    auto doc = Project();
    const uint32_t size = uint32_t(Compiled(*doc).size());
    DownloadIntoSizeThenOneByteLess(*doc, kStart, size);
    EXPECT_EQ(services.messages.shown.size(), 1u);
    EXPECT_NE(services.messages.Last().find("The project memory limit has been exceeded!"), std::string::npos);
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    // 'N' is the erase request. With none in the log, the size was checked before anything stored
    // in the controller was wiped.
    EXPECT_TRUE(RequestsOf('N').empty());
}

// The controller's programming is not one that Esc stops.
TEST_F(KeypadTransfer, EscDuringTheDownloadDoesNotStopIt)
{
    auto doc = Project(40);
    const Bytes image = Compiled(*doc);
    // More than 256 bytes makes the image long enough that a stop on Esc would leave part of it
    // unwritten, which the memory comparison at the end would show.
    ASSERT_GT(image.size(), 2 * 128u);
    // Zero polls before Esc means the key counts as pressed from the start of the download.
    services.input.escapeAfter = 0;
    Run(*doc, ID_JYP_DOWNLOAD);
    EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
    EXPECT_EQ(progress.Last(), "Download Successful!");
    EXPECT_EQ(sim.Memory(kStart, image.size()), image);
}

// Two bad files go through the same handler: one with an image cut off in the middle, one with a
// whole image that the storage cannot hold.
TEST_F(KeypadTransfer, OversizeOrDamagedBinaryIsRefusedBeforeTheErase)
{
    auto doc = Project();
    const Bytes image = Compiled(*doc);
    const std::string path = profile.dir.File("b.jyb");
    // Product, version and start address match the simulated controller in each file, so a refusal
    // can come only from the image bytes or the storage size.
    auto write = [&](const Bytes& bytes) {
        CJyBinary file;
        file.m_nProductCode = 2;
        file.m_wFirmwareVersion = 0x0105;
        file.m_strVersionText = "JYC-1.0 V1.05";
        file.m_dwProjectStart = kStart;
        file.m_image = bytes;
        file.WriteFile(path);
    };
    // The cut image gets a fresh length and CRC, so neither gives it away. The refusal has to come
    // from the project data inside, which ends after 83 bytes.
    write(WellFormed(Bytes(image.begin(), image.begin() + 83)));
    services.files.choices.push_back(path);
    doc->OnDownloadBinary();
    EXPECT_EQ(Shown(), std::vector<std::string>{"The file's project data is corrupt!"});
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");

    write(image);
    sim.SetStorage(kStart, uint32_t(image.size()) - 1);
    // Clearing the list makes the count of one below belong to the second file alone.
    services.messages.shown.clear();
    services.files.choices.push_back(path);
    doc->OnDownloadBinary();
    EXPECT_EQ(services.messages.shown.size(), 1u);
    EXPECT_NE(services.messages.Last().find("The project memory limit has been exceeded!"), std::string::npos);
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    // The log was not cleared between the two attempts, so this covers both: neither sent an
    // erase.
    EXPECT_TRUE(RequestsOf('N').empty());
}

// One download is run per fault, each on the same document and simulator, and must end with the
// text of the step that failed.
TEST_F(KeypadTransfer, EveryFailingStepShowsItsOwnText)
{
    auto doc = Project();
    const Bytes image = Compiled(*doc);
    Bytes other = image;
    // XOR with a nonzero value is sure to change the byte. WellFormed then repairs the CRC, so the
    // reply reads as an intact project that merely differs, not as a corrupt one.
    other[image.size() - 1] ^= 0x55;
    const Bytes replyOther = Cat({Hex("01"), WellFormed(other)});
    // A failed read-back shows its own text in a plain box, then the
    // download's text with the stop icon.
    struct Case {
        const char* name;
        // The 'P' rules strike at two places. Replies to the first 'P' carry only the CRC and the
        // size word after a leading 01, as in 01 1234 0000; the reply to the second carries the
        // whole image.
        SimFaultRule fault;
        std::string text;
        // Set for faults that make the read-back itself fail, which show two boxes. A stored image
        // that is readable but different shows one.
        bool readBack = false;
    } cases[] = {
        {"erase refused", {SimFault::Replace, 'N', 0, 1, 0, 0, Hex("00")}, "Failed to Erase JYC-1.0's Memory"},
        {"block refused three times", {SimFault::Nak, 'O', 0, 3, 0x15, 0, {}}, "Failed to Program Memory"},
        {"read-back cut short", {SimFault::Truncate, 'P', 1, 1, 0, 50, {}}, "Failed to read JYC-1.0's project data!",
         true},
        {"size word 0", {SimFault::Replace, 'P', 0, 1, 0, 0, Hex("01 1234 0000")}, "JYC-1.0's project data is corrupt!",
         true},
        {"size word FFFF", {SimFault::Replace, 'P', 0, 1, 0, 0, Hex("01 1234 FFFF")},
         "JYC-1.0's project data is corrupt!", true},
        {"stored image differs", {SimFault::Replace, 'P', 1, 1, 0, 0, replyOther},
         "The JYC-1.0 's project does not match the current project!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults of the case before must go first, or one that was not used up could strike in
        // this download.
        sim.ClearFaults();
        sim.Inject(c.fault);
        services.messages.shown.clear();
        doc->OnDownload();
        if (c.readBack) {
            EXPECT_EQ(Shown(), (std::vector<std::string>{c.text, "The JYC-1.0's project data could not be read!"}));
            ASSERT_EQ(services.messages.shown.size(), 2u);
            // No icon bits at all marks the plain box of the read-back; the box after it must have
            // the stop icon.
            EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, 0u);
            EXPECT_EQ(services.messages.shown[1].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
        } else {
            EXPECT_EQ(Shown(), std::vector<std::string>{c.text});
        }
        EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    }
}

TEST_F(KeypadTransfer, SilenceAfterTheVerifyStillSucceeds)
{
    auto doc = Project();
    const Bytes image = Compiled(*doc);
    // With a count of -1 the silence never runs out, so no '@' request gets an answer during this
    // download.
    sim.Inject({SimFault::Silence, '@', 0, -1, 0x15, 0, {}});
    doc->OnDownload();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(progress.Last(), "Download Successful!");
    // Exactly two '@' requests go out and both stay unanswered, yet the download reports success
    // and shows no box.
    EXPECT_EQ(RequestsOf('@').size(), 2u);
    EXPECT_EQ(sim.Memory(kStart, image.size()), image);
}

// The report is asked for three times: with a controller that answers, with a silent one, and with
// the port closed. The project figures appear each time, the usage line only the first time.
TEST_F(KeypadTransfer, NoControllerStillReportsTheMemoryUsage)
{
    auto doc = Project(2);
    const int size = int(Compiled(*doc).size());
    Run(*doc, ID_JYP_CHECK_MEMORY);
    EXPECT_EQ(Shown(), std::vector<std::string>{Format(
                           "Project size: \t%d bytes\nTotal Commands:\t2\nUnique Commands:\t2\n\nConnected "
                           "JYC-1.0's\nMemory Usage:\t%0.1f%%",
                           size, size * 100.0 / 0x8000)});
    EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));

    // A controller that does not answer is not named; the short form follows.
    const std::string shortForm =
        Format("Project size: \t%d bytes\nTotal Commands:\t2\nUnique Commands:\t2", size);
    // Silence now meets each request, so the controller cannot be identified and its usage cannot
    // be stated.
    sim.Inject(FaultRule(SimFault::Silence, 0, -1));
    services.messages.shown.clear();
    Run(*doc, ID_JYP_CHECK_MEMORY);
    EXPECT_EQ(Shown(), std::vector<std::string>{shortForm});
    sim.ClearFaults();

    // A closed port is told all the same, before the report.
    g_comm.Close();
    services.messages.shown.clear();
    Run(*doc, ID_JYP_CHECK_MEMORY);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Serial Port is not Open!\n\nAction Terminated.", shortForm}));
    services.messages.shown.clear();
    doc->OnDownload();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Serial Port is not Open!\n\nAction Terminated."});
    // With the port closed the download ends before it reaches its own closing text, so the
    // progress line must not claim a failed download.
    EXPECT_NE(progress.Last(), "Download Unsuccessful!");
}

TEST_F(KeypadTransfer, SingleCommandTestSendsTheContextOnlyToAKeypadController)
{
    auto doc = Project();
    // Without a current zone the context has no zone or keypad to name, which gives 00 00 00 FF.
    // The delay test further down has zone 1 and keypad 2 and gets 01 02 00 FF.
    doc->SetCurrentZone(-1);
    auto cmd = Ir(9);
    doc->TestCommand(cmd.get());
    auto context = RequestsOf('R');
    ASSERT_EQ(context.size(), 1u);
    // Byte 0 is the request letter 'R', so the four context bytes start at 1.
    EXPECT_EQ(Bytes(context[0].begin() + 1, context[0].begin() + 5), Hex("00 00 00 FF"));
    EXPECT_EQ(cmd->m_nTargetAddress, 2);

    sim.SetIdentity(5, 0x0201, "QRV-66 V2.01");
    sim.ClearLog();
    doc->TestCommand(cmd.get());
    EXPECT_TRUE(RequestsOf('R').empty());
    // The command's target address follows the product code of the connected device: 2 before, 5
    // now.
    EXPECT_EQ(cmd->m_nTargetAddress, 5);
}

// The run sends the controller's outputs (IR, RS-232, conditions, mute
// relays) and passes over the other commands of a macro.
TEST_F(KeypadTransfer, TestRunPassesOverCommandsThatAreNoOutputs)
{
    auto doc = Project(0);
    CommandListView view;
    doc->AddView(&view);
    doc->SetCurrentZone(1);
    CButtonData* key = doc->SelectButtonData(1, 0, 0, 3);
    auto audio = std::make_unique<CJyCmd56>();
    audio->m_nZone = 1;
    key->m_macro.Add(std::move(audio));
    key->m_macro.Add(Ir(4));
    // The view's list has to show the key's macro before the run, because the run works on the
    // rows of that list.
    doc->FillCommandList(&view.list);
    sim.ClearLog();
    EXPECT_EQ(doc->TestCurrentMacro(), 1);
    EXPECT_TRUE(RequestsOf(0x56).empty());
    EXPECT_EQ(RequestsOf(0x46).size(), 1u);
    // The view is a local declared after the document and so is destroyed first; it must be
    // detached while it still exists.
    doc->RemoveView(&view);
}

TEST_F(KeypadTransfer, TestRunCountsTheDelayDownAndKeepsItsValue)
{
    auto doc = Project(0);
    CommandListView view;
    doc->AddView(&view);
    doc->m_nEditMode = keypadTypeJyPad;
    doc->SetCurrentZone(1);
    doc->FindZone(1)->SelectKeypad(2, keypadTypeJyPad);
    CButtonData* key = doc->SelectButtonData(1, 0, 0, 3);
    // Delays count in tenths of a second, so 25 is the 2.5 seconds the row shows first.
    key->m_macro.Add(Delay(25));
    key->m_macro.Add(Ir(4));
    doc->FillCommandList(&view.list);
    Run(*doc, ID_JYP_TEST_MODE);
    // Passing a CCmdUI asks for the state of the command and does not run it, so the check mark is
    // read without switching test mode off again.
    CCmdUI ui(ID_JYP_TEST_MODE);
    doc->OnCmdMsg(ID_JYP_TEST_MODE, &ui);
    EXPECT_EQ(ui.m_nCheck, 1);

    EXPECT_EQ(doc->TestCurrentMacro(), 1);
    EXPECT_EQ(services.waitCursor.begins, 2);   // the device check, then the run
    EXPECT_EQ(services.waitCursor.depth, 0);
    auto context = RequestsOf('R');
    ASSERT_EQ(context.size(), 1u);
    EXPECT_EQ(Bytes(context[0].begin() + 1, context[0].begin() + 5), Hex("01 02 00 FF"));
    // The countdown changes only the text of the row. The stored command keeps its 25, so the
    // project is not altered by a test.
    EXPECT_EQ(static_cast<CJyCmd42*>(key->m_macro.GetAt(0))->GetDelay(), 25);
    // This is a reference to the list's own record of texts, so it is still valid for the second
    // run after the clear below.
    auto& texts = view.list.commandTexts;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Delay 2.5 seconds"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Delay 1.0 second"), texts.end());
    EXPECT_EQ(texts.back(), key->m_macro.GetAt(0)->GetName());
    ASSERT_FALSE(sim.Requests().empty());
    EXPECT_EQ(sim.Requests().back()[0], 0x46);   // the IR code went out last
    EXPECT_EQ(view.list.GetSelectedIndex(), -1);
    EXPECT_TRUE(doc->m_strStatusText1.empty());
    EXPECT_GE(services.input.discards, 1);

    // Esc during the delay: its row gets its name back, the IR code stays unsent.
    sim.ClearLog();
    view.list.commandTexts.clear();
    // The poll count goes on from the first run, so it is reset; Esc then arrives at five polls,
    // while the delay is still counting.
    services.input.polls = 0;
    services.input.escapeAfter = 5;
    // The result is 1 although no code was sent, so it is not a count of commands sent.
    EXPECT_EQ(doc->TestCurrentMacro(), 1);
    EXPECT_EQ(sim.Requests().back()[0], 'R');
    EXPECT_EQ(texts.back(), key->m_macro.GetAt(0)->GetName());
    EXPECT_EQ(view.list.GetSelectedIndex(), -1);
    doc->RemoveView(&view);
}

} // namespace
