// Device tests run from a multi-zone project, and writing an image, against
// the simulated controller.
// Also tests MacroDeviceRun.
#include "commands/Commands.h"
#include "commands/CJyCmd42.h"
#include "commands/CJyCmd46.h"
#include "device/Crc16.h"
#include "multizone/MultiZoneTransfer.h"
#include "transfer/TransferFixture.h"

#include <algorithm>

namespace {

// A well-formed image of n bytes: CRC and length words, big-endian.
Bytes Image(size_t n, uint8_t seed = 0)
{
    // Bytes 0 and 1 are the CRC, 2 and 3 the length, and the pattern starts at 4. n must be at
    // least 4 and fit in 16 bits; 300 is 0x012C and gives 01 2C.
    Bytes b(n);
    // The step of 7 is odd, so the pattern repeats only after 256 bytes and two neighbouring
    // 128-byte blocks differ. A block written to the wrong place is noticed.
    for (size_t i = 4; i < n; ++i) b[i] = uint8_t(i * 7 + seed);
    b[2] = uint8_t(n >> 8);
    b[3] = uint8_t(n);
    // Computed last, because it covers the length word and the pattern but not its own two bytes.
    const uint16_t crc = Crc16(b.data() + 2, n - 2);
    b[0] = uint8_t(crc >> 8);
    b[1] = uint8_t(crc);
    return b;
}

// The command goes out as an 'L' request (0x4C) that ends in the closure number and the action 1,
// which is what the tests count and compare.
std::unique_ptr<CJyCommand> Closure(uint8_t number)
{
    auto c = std::make_unique<CJyCmd4C>();
    c->m_nClosure = number;
    c->m_nAction = 1;
    return c;
}

// Goes out as an 'F' request (0x46). Callers vary only the data byte, so that the codes of one
// macro differ.
std::unique_ptr<CJyCmd46> Nec(uint8_t data)
{
    auto c = std::make_unique<CJyCmd46>();
    EXPECT_TRUE(c->GenerateNecCode(0x10, 0x20, 0x30, data, false));
    return c;
}

class DeviceTests : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        doc = New<CQRV66Doc>();
        // The macro run shows its progress in an attached list view, so the document gets one
        // before any test starts.
        doc->AddView(&view);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, the view before the document, so the view is
        // detached while both still exist.
        doc->RemoveView(&view);
        TransferFixture::TearDown();
    }
    // A key of zone 0 with these commands, current and listed.
    CMacro& Key(std::vector<std::unique_ptr<CJyCommand>> cmds)
    {
        CButtonData* key = doc->SelectButtonData(0, 0, 0, 3);
        for (auto& c : cmds) {
            // Rows are labelled from 1, while the row index in the next statement counts from 0.
            // The command's name is read before the command is moved into the macro, after which c
            // is null.
            view.list.InsertItem(view.list.GetItemCount(), std::to_string(view.list.GetItemCount() + 1));
            view.list.SetItemText(view.list.GetItemCount() - 1, 1, c->GetName());
            key->m_macro.Add(std::move(c));
        }
        // Drops the texts recorded while the rows were filled, so a test sees only what the run
        // itself writes.
        view.list.commandTexts.clear();
        return key->m_macro;
    }
    // Counts sleeps of 200 ms, the pause between two IR codes. A delay command waits in steps of
    // 50 ms and does not add to the number.
    int Pauses() const { return int(std::count(clock.sleeps.begin(), clock.sleeps.end(), 200u)); }

    std::unique_ptr<CQRV66Doc> doc;
    CommandListView view;
};

// ---- Storage information and writing an image ---------------------------------------

TEST_F(DeviceTests, StorageInformationOfTheRightProduct)
{
    sim.SetStorage(0x2000, 0x8000);
    uint32_t start = 0, limit = 0;
    EXPECT_TRUE(doc->ReadStorageInfo(&start, &limit, true));
    EXPECT_EQ(start, 0x2000u);
    EXPECT_EQ(limit, 0x8000u);
    EXPECT_TRUE(services.messages.shown.empty());

    // Without messages a wrong product says nothing; a closed port always does.
    Connect(6);
    EXPECT_FALSE(doc->ReadStorageInfo(&start, &limit, false));
    EXPECT_TRUE(services.messages.shown.empty());
    EXPECT_FALSE(doc->ReadStorageInfo(&start, &limit, true));
    EXPECT_EQ(Shown(), std::vector<std::string>{"The current product connected is a(n) QRV-88\t\nPlease connect a(n) QRV-66\t"});

    g_comm.Close();
    // Removes the wrong-product text, so the comparison below holds only the message about the
    // closed port.
    services.messages.shown.clear();
    EXPECT_FALSE(doc->ReadStorageInfo(&start, &limit, false));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Serial Port is not Open!\n\nAction Terminated."});
}

TEST_F(DeviceTests, StorageInformationWithoutReply)
{
    // These five bytes replace the reply to 'U' and must not be accepted as storage information.
    sim.Inject({SimFault::Replace, 'U', 0, 1, 0, 0, Hex("05 00 10 00 00")});
    uint32_t start = 0, limit = 0;
    EXPECT_FALSE(doc->ReadStorageInfo(&start, &limit, true));
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.Last(), "Could not read the QRV-66's storage information!");
    EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
}

TEST_F(DeviceTests, ImageIsErasedToTheByteAfterIt)
{
    sim.SetStorage(0x1000, 0x1F000);
    const Bytes image = Image(300);
    ASSERT_TRUE(doc->WriteImageToDevice(image));
    EXPECT_EQ(sim.Memory(0x1000, 300), image);
    auto erase = RequestsOf('N');
    ASSERT_EQ(erase.size(), 1u);
    // Each request is a command byte followed by two addresses of four bytes, hence the offsets 1
    // and 5.
    EXPECT_EQ(RequestWord(erase[0], 1), 0x1000u);
    EXPECT_EQ(RequestWord(erase[0], 5), 0x1000u + 300);   // start + size, no 4 KB block
    EXPECT_EQ(sim.ProgramBlocks().size(), 3u);   // 128 + 128 + 44
    auto read = RequestsOf('P');
    ASSERT_EQ(read.size(), 1u);   // read back and compared
    EXPECT_EQ(RequestWord(read[0], 1), 0x1000u);
    // The read names its last byte, 0x112B, while the erase above names the byte after it, 0x112C.
    EXPECT_EQ(RequestWord(read[0], 5), 0x1000u + 299);
    EXPECT_EQ(RequestsOf('@').size(), 1u);
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(DeviceTests, ImageLargerThanTheMemoryIsRefusedBeforeTheErase)
{
    // One byte less than the image needs. 300 / 299 is 1.0033, which the message shows as 100.3%.
    sim.SetStorage(0x1000, 299);
    EXPECT_FALSE(doc->WriteImageToDevice(Image(300)));
    // Neither an erase nor a programming request may have gone out, so the old project is still in
    // the controller.
    EXPECT_TRUE(RequestsOf('N').empty());
    EXPECT_TRUE(RequestsOf('O').empty());
    EXPECT_EQ(services.messages.Last(),
              "The project memory limit has been exceeded!\t\n\n\tMemory Limit: \t299 bytes\n\tProject size: "
              "\t300 bytes\n\tMemory Usage:\t100.3%\n\nDownload terminated!");
}

TEST_F(DeviceTests, EachFailingStepOfAnImageWriteNamesItself)
{
    struct Case {
        SimFaultRule fault;
        const char* text;
    } cases[] = {
        {{SimFault::Replace, 'N', 0, 1, 0, 0, Hex("00")}, "Failed to Erase QRV-66's Memory"},
        {{SimFault::Nak, 'O', 1, 3}, "Failed to Program Memory"},
        // A reply that is no complete record, and silence, are no erase.
        {{SimFault::Replace, 'N', 0, 1, 0, 0, Hex("04 4E")}, "Failed to Erase QRV-66's Memory"},
        {{SimFault::Silence, 'N', 0, 1, 0, 0, {}}, "Failed to Erase QRV-66's Memory"},
        // The read-back: cut short, or other bytes than were written.
        {{SimFault::Truncate, 'P', 0, 1, 0, 100, {}}, "The QRV-66's project data could not be read!"},
        {{SimFault::Replace, 'P', 0, 1, 0, 0, [] { Bytes b = Image(301); b[0] = 0x01; return b; }()},
         "The QRV-66's memory does not match the binary image!"},
        {{SimFault::Nak, '@', 0, 1}, "The QRV-66 did not answer after programming!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Removes what is left of the previous fault, so that each case fails at its own step.
        sim.ClearFaults();
        sim.Inject(c.fault);
        services.messages.shown.clear();
        EXPECT_FALSE(doc->WriteImageToDevice(Image(300)));
        // The whole list is compared, so a failing step may show its own message and no second one
        // after it.
        EXPECT_EQ(Shown(), std::vector<std::string>{c.text});
    }
}

// ---- One command ----------------------------------------------------------------------------

TEST_F(DeviceTests, CommandOnTheProjectsControllerRunsInTheCurrentZone)
{
    doc->GetZones()[0]->SetSourceKey(2, 5);
    doc->GetZones()[0]->SetCurrentSource(2);
    auto cmd = Closure(4);
    // Deliberately wrong addresses, to show that the test replaces them before sending.
    cmd->m_nTargetAddress = 9;
    cmd->m_nSubAddress = 3;
    doc->TestCommand(cmd.get());
    EXPECT_EQ(cmd->m_nTargetAddress, 5);   // the connected product
    EXPECT_EQ(cmd->m_nSubAddress, 0);
    // The 52 request carries the current source, 2, ahead of the command. The last request holds
    // the replaced addresses 05 00, closure 4 and action 1.
    const std::vector<Bytes> expect{Hex("41"), Hex("40"), Hex("52 00 00 02 FF"), Hex("4C 05 00 04 01")};
    EXPECT_EQ(sim.Requests(), expect);
}

TEST_F(DeviceTests, CommandOnAnotherProductGoesWithoutContext)
{
    sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");   // a keypad controller
    auto cmd = Closure(0);
    doc->TestCommand(cmd.get());
    // The 40 and 52 requests of the previous test are absent, and the command carries the
    // connected product's code, 2.
    const std::vector<Bytes> expect{Hex("41"), Hex("4C 02 00 00 01")};
    EXPECT_EQ(sim.Requests(), expect);
    doc->TestCommand(nullptr);
    // Still the two requests from before: a null command sends nothing, not even the device check.
    EXPECT_EQ(sim.Requests().size(), 2u);
}

// ---- The current macro ----------------------------------------------------------------------

TEST_F(DeviceTests, MacroRunsEveryCommandAndPausesBetweenIrCodes)
{
    // Filled with push_back because the elements of an initializer list can only be copied, which
    // unique_ptr does not allow.
    std::vector<std::unique_ptr<CJyCommand>> cmds;
    cmds.push_back(Nec(1));
    Key(std::move(cmds));
    EXPECT_EQ(doc->TestCurrentMacro(), 1);
    EXPECT_EQ(Pauses(), 0);   // nothing follows the only IR code
    EXPECT_EQ(RequestsOf('F').size(), 1u);
    // The device check, then the run, each under the wait cursor.
    EXPECT_EQ(services.waitCursor.begins, 2);
    EXPECT_EQ(services.waitCursor.depth, 0);

    // Added straight to the macro, so the list needs a row of its own to stay in step with it.
    doc->GetCurrentMacro()->Add(Nec(2));
    view.list.InsertItem(1, "2");
    EXPECT_EQ(doc->TestCurrentMacro(), 1);
    EXPECT_EQ(Pauses(), 1);
    // The simulator keeps counting over both runs: one code in the first and two in the second.
    EXPECT_EQ(RequestsOf('F').size(), 3u);

    // The list is back at its top with nothing selected; the status pane is empty.
    for (const auto& row : view.list.rows) EXPECT_EQ(row.state & LVIS_SELECTED, 0u);
    EXPECT_EQ(view.list.rows[0].state, 0u);
    EXPECT_EQ(view.list.lastShown, 0);
    EXPECT_EQ(doc->m_strStatusText1, "");
    // Pending input is thrown away once in each of the two runs.
    EXPECT_EQ(services.input.discards, 2);
}

TEST_F(DeviceTests, DelayCountsDownInTheCommandColumn)
{
    std::vector<std::unique_ptr<CJyCommand>> cmds;
    // The delay is given in tenths of a second, so 25 is 2.5 seconds.
    cmds.push_back(std::make_unique<CJyCmd42>(25));
    cmds.push_back(Closure(1));
    Key(std::move(cmds));
    ASSERT_EQ(doc->TestCurrentMacro(), 1);
    const auto& t = view.list.commandTexts;
    // Needed before the text next to the last is read below.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t.front(), "Delay 2.5 seconds");
    EXPECT_NE(std::find(t.begin(), t.end(), "Delay 1.0 second"), t.end());
    EXPECT_EQ(t[t.size() - 2], "Delay 0.0 seconds");
    EXPECT_EQ(t.back(), "Delay 2.5 seconds");   // its own name again
    EXPECT_EQ(view.list.rows[0].columns[1], "Delay 2.5 seconds");
    EXPECT_TRUE(RequestsOf('B').empty());        // the program waits, the device does not
    EXPECT_EQ(RequestsOf('L').size(), 1u);
    // 50 waits of 50 ms make up the 2500 ms of the delay.
    EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 50u), 50);
}

TEST_F(DeviceTests, EscDuringADelayEndsTheRun)
{
    std::vector<std::unique_ptr<CJyCommand>> cmds;
    cmds.push_back(std::make_unique<CJyCmd42>(25));
    cmds.push_back(Closure(1));
    Key(std::move(cmds));
    services.input.escapeAfter = 5;
    ASSERT_EQ(doc->TestCurrentMacro(), 1);
    // The closure comes after the delay, so an ended run must not have sent it.
    EXPECT_TRUE(RequestsOf('L').empty());
    // The row shows the command's own name again even though the countdown was cut short.
    EXPECT_EQ(view.list.rows[0].columns[1], "Delay 2.5 seconds");
    // The full delay takes 50 sleeps, so fewer than ten means the wait ended within half a second.
    EXPECT_LT(clock.sleeps.size(), 10u);
}

TEST_F(DeviceTests, FailedTestBeepsAndTheRunGoesOn)
{
    std::vector<std::unique_ptr<CJyCommand>> cmds;
    cmds.push_back(Closure(1));
    cmds.push_back(Closure(2));
    Key(std::move(cmds));
    // Only the first closure's reply is spoiled; the second is answered normally, so exactly one
    // beep is expected.
    sim.Inject({SimFault::Replace, 'L', 0, 1, 0, 0, Hex("00")});
    ASSERT_EQ(doc->TestCurrentMacro(), 1);
    EXPECT_EQ(RequestsOf('L').size(), 2u);
    EXPECT_EQ(services.beeps.beeps, std::vector<unsigned>{MB_ICONEXCLAMATION});
}

TEST_F(DeviceTests, MacroRunNeedsAListAMacroAndADevice)
{
    // 0 means that the run could not start. A run ended by Esc or with a failed command returns 1,
    // as the tests above show.
    EXPECT_EQ(doc->TestCurrentMacro(), 0);   // no current key
    std::vector<std::unique_ptr<CJyCommand>> cmds;
    cmds.push_back(Closure(1));
    Key(std::move(cmds));
    doc->RemoveView(&view);
    EXPECT_EQ(doc->TestCurrentMacro(), 0);
    // Attached again, so the closed port is the only thing missing, and so that TearDown finds the
    // view it removes.
    doc->AddView(&view);
    g_comm.Close();
    EXPECT_EQ(doc->TestCurrentMacro(), 0);
    // All three refusals happened before a single byte was sent.
    EXPECT_TRUE(sim.Requests().empty());
}

// ---- The Jy-Code of a key ---------------------------------------------------------------------

TEST(JyCode, BytesOfAKey)
{
    CJyPZone zone;
    // Source slot 3 is selected by key 5, which is why key 5 is coded differently from key 0x1A in
    // the rows below.
    zone.SetSourceKey(3, 5);
    struct Case {
        uint8_t group, zone, source;
        uint16_t key;
        int keypad;
        Bytes expect;
    } cases[] = {
        {0x47, 1, 3, 5, 2, Hex("47 43 22 33")},      // selects source slot 3
        {0x47, 1, 3, 0x1A, 2, Hex("47 43 22 1A")},   // another key: its number
        {0xFF, 7, 0x15, 0x148, 0x25, Hex("FF F5 E5 48")},   // fields kept to their bits
        {0x00, 0, 0, 0x1A, -1, Hex("00 00 1F 1A")},
    };
    // The third byte holds the zone times 32 plus the low five bits of the keypad: zone 1 and
    // keypad 2 give 0x22, zone 7 and keypad 0x25 give 0xE5, and keypad -1 gives 0x1F. The source
    // keeps four bits, so 0x15 ends as the 5 in F5, and key 0x148 keeps its low byte, 48.
    for (const Case& c : cases) {
        CButtonData key;
        key.m_nZone = c.zone;
        key.m_nSource = c.source;
        key.m_nKey = c.key;
        auto b = MakeJyCodeBytes(c.group, key, zone, c.keypad);
        // Compared as hex text, which makes a failure readable byte by byte.
        EXPECT_EQ(ToHex(Bytes(b.begin(), b.end())), ToHex(c.expect));
    }
}

TEST_F(DeviceTests, TransmitKeyCodeSendsTheKeysNecCode)
{
    doc->m_nCodeGroup = 0x47;
    doc->GetZones()[0]->SetSourceKey(3, 5);
    doc->SelectButtonData(0, 3, 0, 5);
    doc->OnTransmitKeyCode();
    // The device check and the transmission each under the wait cursor, gone after.
    EXPECT_EQ(services.waitCursor.begins, 2);
    EXPECT_EQ(services.waitCursor.peak, 1);
    EXPECT_EQ(services.waitCursor.depth, 0);
    auto reqs = sim.Requests();
    // Exactly four requests, checked before the list is indexed up to 3.
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(reqs[2], Hex("52 00 00 00 FF"));
    CJyCmd46 sent;
    // The sent bytes are decoded back into a command and its code recognised, so the test does not
    // depend on how the IR timing is laid out in the request.
    ASSERT_TRUE(sent.Decode(reqs[3]));
    uint32_t c1, c2, d1, d2;
    bool repeating = false;
    ASSERT_TRUE(sent.RecognizeNecCode(c1, c2, d1, d2, repeating));
    // The code of the first row in the table above, except for the third byte, which is 00 because
    // zone and keypad are both 0. Key 5 again turns into 33, the code for source slot 3.
    EXPECT_EQ(Bytes({uint8_t(c1), uint8_t(c2), uint8_t(d1), uint8_t(d2)}), Hex("47 43 00 33"));
    EXPECT_TRUE(repeating);
}

} // namespace
