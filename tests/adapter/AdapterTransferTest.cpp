// The adapter's memory image, and its download, verify, memory report and
// Jy-Code helpers against the simulated adapter.
#include "adapter/CIRRS232Doc.h"
#include "commands/Commands.h"
#include "device/Crc16.h"
#include "platform/text/Text.h"
#include "support/KeyMacros.h"
#include "transfer/TransferFixture.h"

namespace {

// Base address of the compiled images and of the simulated storage. Addresses inside an image
// count from here: the first byte after an 8-byte header lies at 0x1008, stored as 08 10.
constexpr uint32_t kStart = 0x1000;

// These tests add commands straight to a macro and so bypass AddCommand, which would set the
// target address; it is set here to the 10 that the simulated adapter answers to.
std::unique_ptr<CJyCommand> Serial(const std::string& text)
{
    auto g = std::make_unique<CJyCmd47>();
    g->m_data = Bytes(text.begin(), text.end());
    g->m_strName = text;
    g->m_nTargetAddress = 10;
    return g;
}

class AdapterTransfer : public TransferFixture {
protected:
    // The base class sets up the services and the simulator first. The storage then starts at
    // kStart and is 0x2000 bytes long, a size that the download and memory report tests count on.
    void SetUp() override
    {
        TransferFixture::SetUp();
        RegisterAdapterTemplate();
        sim.SetIdentity(10, 0x0102, "KDA-1.0 V1.02");
        sim.SetStorage(kStart, 0x2000);
    }
    std::unique_ptr<CIRRS232Doc> Project()
    {
        return NewDocument<CIRRS232Doc>("ZI-DE232 Project", services, profile.dir.File("a.jtp"));
    }
    static Bytes Compiled(CIRRS232Doc& doc, int* unique = nullptr) { return CompiledAt(doc, kStart, unique); }
};

// Pins the image byte for byte. Bytes 0 and 1 hold the CRC and byte 2 the low part of the length,
// low byte first: the empty project gives 08, one key with one delay 10 (16 bytes).
TEST_F(AdapterTransfer, GoldenImages)
{
    auto doc = Project();
    EXPECT_EQ(ToHex(Compiled(*doc)), ToHex(Hex("07 44 08 00 00 00 08 10")));

    doc->FindButton(0x35, 0x12)->m_macro.Add(Delay(10));
    EXPECT_EQ(ToHex(Compiled(*doc)), ToHex(Hex("39 64 10 00 01 00 08 10 35 12 01 0D 10 03 42 0A")));

    // The same delay on a second key is stored once. The image grows by one 5-byte record, from 16
    // to 21 bytes (0x15), and both records end in 12 10, the address 0x1012 of the shared bytes at
    // offset 18.
    doc->FindButton(0x35, 0x13)->m_macro.Add(Delay(10));
    int unique = 0;
    const Bytes two = Compiled(*doc, &unique);
    EXPECT_EQ(ToHex(two), ToHex(Hex("B0 48 15 00 02 00 08 10 35 12 01 12 10 35 13 01 12 10 03 42 0A")));
    EXPECT_EQ(unique, 1);
    EXPECT_TRUE(CIRRS232Doc::CheckImage(two));
    EXPECT_EQ(doc->GetTotalCommandCount(), 2);

    // Records follow the order in which the buttons were made, not the
    // command numbers.
    auto other = Project();
    other->FindButton(0x35, 0x13)->m_macro.Add(Delay(10));
    other->FindButton(0x35, 0x12)->m_macro.Add(Delay(10));
    // The CRC bytes start as zeros and are filled in below. The CRC covers everything after its
    // own two bytes, which is why the sum starts at offset 2.
    Bytes swapped = Hex("00 00 15 00 02 00 08 10 35 13 01 12 10 35 12 01 12 10 03 42 0A");
    const uint16_t crc = Crc16(swapped.data() + 2, swapped.size() - 2);
    swapped[0] = uint8_t(crc);
    swapped[1] = uint8_t(crc >> 8);
    EXPECT_EQ(ToHex(Compiled(*other)), ToHex(swapped));
}

// The first half feeds CheckImage one good image and four bad ones; the second half makes
// CompileImage stop for two different reasons, each with one message.
TEST_F(AdapterTransfer, ImageChecksAndCompileStops)
{
    const Bytes good = Hex("39 64 10 00 01 00 08 10 35 12 01 0D 10 03 42 0A");
    EXPECT_TRUE(CIRRS232Doc::CheckImage(good));
    // One bit of the last byte differs, so the stored CRC no longer fits.
    Bytes crc = good;
    crc[15] ^= 1;
    Bytes length = good;
    // The length now claims 17 bytes where there are 16. The other two bad images are a 7-byte
    // one, shorter than the 8 bytes of an empty project, and one with no bytes at all.
    length[2] = 0x11;
    for (const Bytes& bad : {crc, length, Bytes(good.begin(), good.begin() + 7), Bytes{}})
        EXPECT_FALSE(CIRRS232Doc::CheckImage(bad)) << ToHex(bad);

    // A string the table's length byte cannot count names its key.
    auto doc = Project();
    doc->FindButton(0x35, 0x21)->m_macro.Add(Serial(std::string(200, 'x')));
    Bytes image;
    int unique = 0;
    EXPECT_FALSE(doc->CompileImage(image, kStart, true, &unique));
    // A failed compile reports -1 unique commands, which cannot be mistaken for an empty project's
    // 0.
    EXPECT_EQ(unique, -1);
    ASSERT_EQ(Shown().size(), 1u);
    // The message gives the key in decimal: 0x35 is 53 and 0x21 is 33.
    EXPECT_NE(Shown()[0].find("CodeGroup: 53, Button: 33"), std::string::npos) << Shown()[0];

    // Addresses past 0xFFFF stop the compile too.
    doc->FindButton(0x35, 0x21)->m_macro.RemoveAll();
    // The long string is removed first, so that only the start address can stop this compile. From
    // 0xFFF8 the 8 header bytes end at 0xFFFF, and the first record would fall on 0x10000.
    doc->FindButton(0x35, 0x21)->m_macro.Add(Delay(1));
    services.messages.shown.clear();
    EXPECT_FALSE(doc->CompileImage(image, 0xFFF8, true, &unique));
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(AdapterTransfer, DownloadVerifyAndTheEraseRange)
{
    auto doc = Project();
    // Forty keys with a different string each and one shared delay make an image much longer than
    // those of the other tests.
    for (int c = 0; c < 40; ++c) {
        doc->FindButton(0x35, uint8_t(c))->m_macro.Add(Serial(Format("CMD%02d\r", c)));
        doc->FindButton(0x35, uint8_t(c))->m_macro.Add(Delay(5));
    }
    const Bytes image = Compiled(*doc);
    Run(*doc, ID_ADAPTER_DOWNLOAD);
    // The last argument is the storage size from SetUp less one, 0x2000 - 1, and does not depend
    // on the length of the image.
    ASSERT_NO_FATAL_FAILURE(ExpectDownloaded(image, kStart, 0x1FFFu));

    // Forgets the pauses of the download, so the two checked below belong to the verify.
    clock.sleeps.clear();
    Run(*doc, ID_ADAPTER_VERIFY);
    EXPECT_TRUE(services.messages.shown.empty());
    EXPECT_EQ(progress.Last(), "The KDA-1.0 (ZI-DE232) has been verified to the current project!");
    // The success note's pause, then the adapter's own 750 ms.
    ASSERT_GE(clock.sleeps.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(clock.sleeps.end() - 2, clock.sleeps.end()), (std::vector<uint32_t>{750, 750}));

    // The new key exists only in the project, so its image no longer equals the one in the
    // adapter.
    doc->FindButton(0x35, 0x50)->m_macro.Add(Delay(1));
    Run(*doc, ID_ADAPTER_VERIFY);
    EXPECT_EQ(Shown(), std::vector<std::string>{"The KDA-1.0 (ZI-DE232) 's project does not match the current project!"});

    // A stored image with a wrong CRC is corrupt.
    services.messages.shown.clear();
    Bytes broken = image;
    // Only the first CRC byte is spoiled and the length stays right, so the image is read but
    // fails its check. That gives the corrupt texts and not the mismatch text above.
    broken[0] ^= 0xFF;
    sim.SetMemory(kStart, broken);
    Run(*doc, ID_ADAPTER_VERIFY);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"KDA-1.0 (ZI-DE232)'s project data is corrupt!",
                                                 "The KDA-1.0 (ZI-DE232)'s project data could not be read!"}));
}

// An adapter that reports no memory bounds no stored length: Verify still
// reads its whole image back, where the controllers' read calls it corrupt.
TEST_F(AdapterTransfer, VerifyOfAnAdapterThatReportsNoMemory)
{
    auto doc = Project();
    doc->FindButton(0x35, 0x01)->m_macro.Add(Serial("ON\r"));
    const Bytes image = Compiled(*doc);
    // The image is put straight into memory instead of being downloaded, since a storage size of 0
    // would leave it no room.
    sim.SetMemory(kStart, image);
    sim.SetStorage(kStart, 0);
    Run(*doc, ID_ADAPTER_VERIFY);
    EXPECT_TRUE(services.messages.shown.empty()) << services.messages.shown[0].text;
    EXPECT_EQ(progress.Last(), "The KDA-1.0 (ZI-DE232) has been verified to the current project!");
    auto read = RequestsOf('P');
    ASSERT_EQ(read.size(), 2u);   // the header, then the whole image
    // The end address in the request is inclusive, hence the - 1: an image of 16 bytes would end
    // at 0x100F.
    EXPECT_EQ(RequestWord(read[1], 5), kStart + uint32_t(image.size()) - 1);
}

TEST_F(AdapterTransfer, SilenceAfterTheVerifyStillSucceeds)
{
    auto doc = Project();
    doc->FindButton(0x35, 0x01)->m_macro.Add(Serial("ON\r"));
    const Bytes image = Compiled(*doc);
    // The adapter stays silent on '@'. The request is sent twice in all, and the download still
    // counts as a success with its image left in memory.
    sim.Inject({SimFault::Silence, '@', 0, -1});
    Run(*doc, ID_ADAPTER_DOWNLOAD);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(progress.Last(), "Download Successful!");
    EXPECT_EQ(RequestsOf('@').size(), 2u);
    EXPECT_EQ(sim.Memory(kStart, image.size()), image);
}

TEST_F(AdapterTransfer, EscDuringProgrammingAndTheMemoryLimit)
{
    auto doc = Project();
    for (int c = 0; c < 40; ++c) doc->FindButton(0x35, uint8_t(c))->m_macro.Add(Serial(Format("CMD%02d\r", c)));
    // The poll count restarts here, so that Esc comes early in this download whatever was polled
    // before.
    services.input.polls = 0;
    services.input.escapeAfter = 1;
    Run(*doc, ID_ADAPTER_DOWNLOAD);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Failed to Program Memory"});
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    EXPECT_TRUE(RequestsOf('P').empty());   // nothing read back

    // One byte more than the memory: refused before anything is erased.
    services.input.escapeAfter = -1;
    services.messages.shown.clear();
    sim.ClearLog();
    // Compiled again to get the exact size, from which the two limits on either side of the
    // boundary are set: size - 1 is refused, size is accepted.
    const Bytes image = Compiled(*doc);
    sim.SetStorage(kStart, uint32_t(image.size() - 1));
    Run(*doc, ID_ADAPTER_DOWNLOAD);
    ASSERT_EQ(Shown().size(), 1u);
    // A find that may only match at position 0 tests the beginning of the text and leaves the rest
    // of the message open.
    EXPECT_EQ(Shown()[0].rfind("The project memory limit has been exceeded!", 0), 0u);
    EXPECT_TRUE(RequestsOf('N').empty());

    // Exactly as long as the memory: downloads.
    services.messages.shown.clear();
    sim.SetStorage(kStart, uint32_t(image.size()));
    Run(*doc, ID_ADAPTER_DOWNLOAD);
    EXPECT_TRUE(services.messages.shown.empty());
    EXPECT_EQ(progress.Last(), "Download Successful!");
}

TEST_F(AdapterTransfer, FailuresShowTheirOwnText)
{
    auto doc = Project();
    doc->FindButton(0x35, 0x01)->m_macro.Add(Serial("ON\r"));
    // The storage read of the verify step fails: its own message, not the
    // programming step's.
    sim.Inject({SimFault::Silence, 'U', 1, 1});
    Run(*doc, ID_ADAPTER_DOWNLOAD);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Could not read the KDA-1.0 (ZI-DE232)'s storage information!"});
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");

    // Blank memory holds a length of 0: corrupt, and nothing more is read.
    sim.ClearFaults();
    services.messages.shown.clear();
    sim.SetMemory(kStart, Bytes(16, 0x00));
    sim.ClearLog();
    Run(*doc, ID_ADAPTER_VERIFY);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"KDA-1.0 (ZI-DE232)'s project data is corrupt!",
                                                 "The KDA-1.0 (ZI-DE232)'s project data could not be read!"}));
    EXPECT_EQ(RequestsOf('P').size(), 1u);   // the four header bytes only
}

TEST_F(AdapterTransfer, MemoryReport)
{
    auto doc = Project();
    // Two keys with the same string count as two commands in total but one unique command.
    doc->FindButton(0x35, 0x12)->m_macro.Add(Serial("PWR\r"));
    doc->FindButton(0x35, 0x13)->m_macro.Add(Serial("PWR\r"));
    const size_t size = Compiled(*doc).size();
    Run(*doc, ID_ADAPTER_CHECK_MEMORY);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    // The percentage is the project's size against the 0x2000 bytes the simulated adapter reports;
    // an image of 1024 bytes would show 12.5%.
    EXPECT_EQ(services.messages.shown[0].text,
              Format("Project size: \t%d bytes\nTotal Commands:\t2\nUnique Commands:\t1\n\nConnected "
                     "KDA-1.0 (ZI-DE232)'s\nMemory Usage:\t%0.1f%%",
                     int(size), size * 100.0 / 0x2000));
    EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));

    // No adapter answering: the short form and no error message.
    const std::string shortForm =
        Format("Project size: \t%d bytes\nTotal Commands:\t2\nUnique Commands:\t1", int(size));
    sim.Inject(FaultRule(SimFault::Silence, 0, -1));
    services.messages.shown.clear();
    // The report needs no adapter: with none answering it leaves out the usage part and still
    // shows the project's own figures.
    Run(*doc, ID_ADAPTER_CHECK_MEMORY);
    EXPECT_EQ(Shown(), std::vector<std::string>{shortForm});
    sim.ClearFaults();

    // A closed port is told in any case.
    services.messages.shown.clear();
    g_comm.Close();
    Run(*doc, ID_ADAPTER_CHECK_MEMORY);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Serial Port is not Open!\n\nAction Terminated.", shortForm}));
}

TEST_F(AdapterTransfer, JyCodeOfAButton)
{
    auto doc = Project();
    // Without a current button neither helper does anything.
    EXPECT_TRUE(doc->OnCmdMsg(ID_ADAPTER_TRANSMIT_CODE, nullptr));
    EXPECT_TRUE(doc->OnCmdMsg(ID_ADAPTER_EXPORT_PRONTO, nullptr));
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_TRUE(services.clipboard.text.empty());

    doc->SelectButton(0x35, 0x12);
    CJyCmd46 expected;
    // 0xED is 0x12 with all bits inverted, while 0xC5 is 0x35 with only its upper four bits
    // inverted (0x35 ^ 0xF0).
    ASSERT_TRUE(expected.GenerateNecCode(0x35, 0xC5, 0x12, 0xED, true));
    Run(*doc, ID_ADAPTER_TRANSMIT_CODE);
    ASSERT_FALSE(sim.Requests().empty());
    EXPECT_EQ(sim.Requests().back(), expected.EncodedBytes());

    Run(*doc, ID_ADAPTER_EXPORT_PRONTO);
    // Checked on its own first, since the comparison below would also pass if both texts were
    // empty.
    EXPECT_FALSE(services.clipboard.text.empty());
    EXPECT_EQ(services.clipboard.text, expected.ExportProntoHex());
}

TEST_F(AdapterTransfer, MacroTestRunsThroughTheUnit)
{
    auto doc = Project();
    CommandListView view;
    doc->AddView(&view);
    CButtonData* b = doc->SelectButton(0x35, 0x12);
    b->m_macro.Add(Serial("A\r"));
    b->m_macro.Add(Delay(3));
    EXPECT_EQ(doc->TestCurrentMacro(), 1);
    // Only the serial command goes out as a 'G' request; the delay adds none.
    EXPECT_EQ(RequestsOf('G').size(), 1u);
    EXPECT_TRUE(doc->m_strStatusText1.empty());
    EXPECT_EQ(services.waitCursor.begins, 2);   // the device check, then the run
    EXPECT_EQ(services.waitCursor.depth, 0);
    // The view is declared after the document and so is destroyed before it; without this the
    // document would be left with a pointer to a dead view.
    doc->RemoveView(&view);
}

} // namespace
