// Download, verify, read-back and binary image files of multi-zone projects
// against the simulated controller.
// Also tests ProjectDownload.
#include "device/CJyBinary.h"
#include "device/Crc16.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/MultiZoneTransfer.h"
#include "platform/text/Text.h"
#include "transfer/ProjectBuilder.h"
#include "transfer/TransferFixture.h"

#include <algorithm>

namespace {

// Drives the transfer commands of multi-zone projects from end to end and compares what they leave
// behind: the simulated controller's memory and request log, the message boxes and the last
// progress text. The fixture connects a product and fills a project, and a separately compiled
// image serves as the expected bytes. Faults, memory sizes and file choices have to be set before
// the command that meets them, and the logs of boxes, notes and requests grow until a test clears
// them. Binary image files are covered twice, within the round trip and with files built to be
// refused.
constexpr uint32_t kStart = 0x1000;

// Turns arbitrary bytes into an image with a sound header: length in bytes 2 and 3, CRC in bytes 0
// and 1, both high byte first. The length goes in first because the CRC runs from byte 2 to the
// end and so covers it. 200 bytes get the length 00 C8, 400 get 01 90. The input needs at least
// four bytes, and whatever stood in those four is overwritten.
Bytes WellFormed(Bytes b)
{
    b[2] = uint8_t(b.size() >> 8);
    b[3] = uint8_t(b.size());
    const uint16_t crc = Crc16(b.data() + 2, b.size() - 2);
    b[0] = uint8_t(crc >> 8);
    b[1] = uint8_t(crc);
    return b;
}

class Download : public TransferFixture {
protected:
    template <class Doc>
    std::unique_ptr<Doc> Project(uint8_t product)
    {
        // Connecting is part of making the project, so a test that wants another controller or a
        // closed port has to arrange that after this call.
        Connect(product);
        auto doc = New<Doc>();
        FillProject(*doc, 6, 2);
        return doc;
    }
    // The image the project compiles into at the controller's start.
    Bytes Compiled(CQRV66Doc& doc) { return CompiledAt(doc, kStart); }
    bool Has(const std::string& text) const
    {
        auto t = Shown();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    void ExpectOnly(const std::string& text, unsigned icon)
    {
        // A fatal assertion, since the next line indexes the first box and there may be none.
        // MB_OK has no icon bits, so passing it as the icon asks for a plain box.
        ASSERT_EQ(Shown(), std::vector<std::string>{text});
        EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, icon);
    }

    // Download, verify, upload into a file, erase, download of the file, verify.
    template <class Doc>
    void RoundTrip(uint8_t product, const std::string& model)
    {
        auto doc = Project<Doc>(product);
        // Compiled apart from the download, so the expected bytes don't come from the transfer
        // under test.
        const Bytes image = Compiled(*doc);
        ASSERT_GT(image.size(), 100u);

        doc->OnDownload();
        // The expected erase runs to the end of the 4 KB block that holds the last byte. An image
        // of 0x1234 bytes ends at 0x2233, which gives 0x2FFF. The wrapper is needed because a
        // fatal failure inside a helper only leaves that helper.
        ASSERT_NO_FATAL_FAILURE(ExpectDownloaded(image, kStart, (kStart + uint32_t(image.size()) - 1) | 0xFFF));
        for (const auto& block : sim.ProgramBlocks()) EXPECT_LE(block.second, 128u);

        doc->OnVerifyProject();
        EXPECT_EQ(progress.Last(), "The " + model + " has been verified to the current project!");

        const std::string path = profile.dir.File("stored.jyb");
        // The path is queued before the command, whose file dialog takes it as the user's choice.
        services.files.choices.push_back(path);
        doc->OnUploadBinary();
        EXPECT_EQ(progress.Last(), "Upload Successful!");
        CJyBinary file;
        file.ReadFile(path);
        EXPECT_EQ(file.m_image, image);
        EXPECT_EQ(file.m_nProductCode, product);
        // High byte and low byte are the two halves of the version in the text: 0x0201 reads as
        // V2.01.
        EXPECT_EQ(file.m_wFirmwareVersion, 0x0201);
        EXPECT_EQ(file.m_strVersionText, model + " V2.01");
        EXPECT_EQ(file.m_dwProjectStart, kStart);

        // Overwrites the image from the first download, which would otherwise satisfy the memory
        // comparison below even if the file were never sent. The log is emptied too, so that the
        // single erase counted further down belongs to this download.
        sim.SetMemory(kStart, Bytes(image.size(), 0xFF));
        sim.ClearLog();
        services.files.choices.push_back(path);
        doc->OnDownloadBinary();
        EXPECT_EQ(progress.Last(), "Download Successful!");
        EXPECT_EQ(sim.Memory(kStart, image.size()), image);
        auto erase = RequestsOf('N');
        ASSERT_EQ(erase.size(), 1u);
        // The end address differs from the project download's: here it is not rounded up to a
        // block. For 0x1234 bytes at 0x1000 the request carries 0x2234, not 0x2FFF.
        EXPECT_EQ(RequestWord(erase[0], 5), kStart + uint32_t(image.size()));   // the byte after it

        doc->OnVerifyProject();
        EXPECT_EQ(progress.Last(), "The " + model + " has been verified to the current project!");
        // The boxes are not cleared anywhere in the round trip, so this holds for all of its steps
        // together.
        EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
    }
};

// ---- Whole round trips ---------------------------------------------------------------------

TEST_F(Download, Qrv66RoundTrip) { RoundTrip<CQRV66Doc>(5, "QRV-66"); }
// Product code and model name have to belong together, because the expected progress texts and the
// file's version text are built from the name.
TEST_F(Download, Qrv64RoundTrip) { RoundTrip<CQRV64Doc>(12, "QRV-64"); }
TEST_F(Download, Qrv88RoundTrip) { RoundTrip<CQRV88Doc>(6, "QRV-88"); }

// ---- What stops a download before the controller is touched -------------------------------

TEST_F(Download, WrongProductEndsWithItsOwnMessageOnly)
{
    auto doc = Project<CQRV66Doc>(5);
    // Swaps the controller after the project was made for product 5; the other way round, Project
    // would connect the matching one again.
    Connect(12);
    doc->OnDownload();
    ExpectOnly("The current product connected is a(n) QRV-64\t\nPlease connect a(n) QRV-66\t", MB_OK);
    // The mismatch box is the whole report; the usual closing note must not follow it.
    EXPECT_NE(progress.Last(), "Download Unsuccessful!");
    EXPECT_TRUE(RequestsOf('N').empty());
}

TEST_F(Download, ClosedPortStopsEveryTransferAtTheFirstMessage)
{
    auto doc = Project<CQRV66Doc>(5);
    g_comm.Close();
    // The three commands share one signature, so they run through a member pointer. Boxes and
    // notes are emptied before each, so a text left by one can't pass or fail the next.
    for (void (CQRV66Doc::*command)() : {&CQRV66Doc::OnDownload, &CQRV66Doc::OnVerifyProject, &CQRV66Doc::OnUploadBinary}) {
        services.messages.shown.clear();
        progress.notes.clear();
        (doc.get()->*command)();
        EXPECT_EQ(Shown(), std::vector<std::string>{"Serial Port is not Open!\n\nAction Terminated."});
        EXPECT_NE(progress.Last(), "Download Unsuccessful!");
        EXPECT_NE(progress.Last(), "Upload Unsuccessful!");
    }
}

TEST_F(Download, ImageAsLargeAsTheMemoryPassesOneByteMoreDoesNot)
{
    auto doc = Project<CQRV66Doc>(5);
    const uint32_t size = uint32_t(Compiled(*doc).size());
    // The second of the two downloads, into size - 1 bytes, is the one whose report is checked
    // below.
    DownloadIntoSizeThenOneByteLess(*doc, kStart, size);
    // Computed in float and shown with one decimal: 400 bytes into 399 give 100.25, printed as
    // 100.3.
    const float usage = float(size) * 100.0f / float(size - 1);
    const std::string report = Format(
        "The project memory limit has been exceeded!\t\n\n\tMemory Limit: \t%u bytes\n\tProject size: \t%u "
        "bytes\n\tMemory Usage:\t%0.1f%%\n\nDownload terminated!",
        size - 1, size, double(usage));
    ExpectOnly(report, MB_ICONSTOP);
    // Makes sure the project is big enough for one missing byte to stay below 101 percent. A
    // 51-byte image in 50 bytes would read 102.0.
    EXPECT_NE(report.find("Memory Usage:\t100."), std::string::npos);
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    EXPECT_TRUE(RequestsOf('N').empty());
}

TEST_F(Download, ProjectThatDoesNotCompileEndsBeforeTheErase)
{
    auto doc = Project<CQRV66Doc>(5);
    // The loop below adds commands as long as the key holds 64 or fewer, so it stops at 65, the
    // first count that this test expects the compiler to refuse.
    CButtonData* key = doc->m_buttonBag.FindOrAdd(0, 0, 0, 2);
    while (key->m_macro.GetSize() <= 64) key->m_macro.Add(ProjectIrCode(0, 2, uint8_t(key->m_macro.GetSize())));
    doc->OnDownload();
    // The compile's own reason first, then the download's text.
    ASSERT_GE(Shown().size(), 2u);
    // Only the first and last box are pinned down; the compiler may report more in between. The
    // size check above keeps front and back from being the same box.
    EXPECT_EQ(Shown().front(), "(ERROR!) Too many commands underneath a key.\t");
    EXPECT_EQ(Shown().back(), "Failed to Compile Project");
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    EXPECT_TRUE(RequestsOf('N').empty());
}

// The end is the last address written with its low 12 bits set, so the size counts from the start
// and the last byte is at start + size - 1. No controller is needed, hence the plain test without
// the fixture.
TEST(DownloadErase, EndsWithTheBlockOfTheLastByte)
{
    EXPECT_EQ(DownloadEraseEnd(0x1000, 0x1000), 0x1FFFu);   // last byte ends a block
    EXPECT_EQ(DownloadEraseEnd(0x1000, 0x1001), 0x2FFFu);   // one more: the next block too
    // The last byte is at 0x1063, so a short image still takes the whole block.
    EXPECT_EQ(DownloadEraseEnd(0x1000, 100), 0x1FFFu);
}

// ---- Faults on the way -----------------------------------------------------------------------

TEST_F(Download, EveryFailingStepShowsItsOwnText)
{
    auto doc = Project<CQRV66Doc>(5);
    const Bytes image = Compiled(*doc);
    const size_t n = image.size();
    Bytes other = image;
    // The last byte changes but the CRC in the header stays, which makes this image damaged. The
    // copy passed through WellFormed below gets a matching CRC and is a sound image of another
    // project. The two lead to different messages.
    other[n - 1] ^= 0x55;
    Bytes replyOther{0x01};
    // A read reply starts with the byte 01, and the data follows.
    Bytes wellOther = WellFormed(other);
    replyOther.insert(replyOther.end(), wellOther.begin(), wellOther.end());

    // A failed read-back shows its own text in a plain box; the download's
    // text that the data could not be read follows with the stop icon.
    struct Case {
        const char* name;
        // After the command letter come the number of requests let through and the number then
        // hit, with -1 for no limit. {'O', 2, 3} passes two blocks and refuses the third on all
        // three tries. For 'P' the first request fetches CRC and length and the second the image,
        // so 0 and 1 choose between them. The second 'U' belongs to the verify.
        std::vector<SimFaultRule> faults;
        std::string text;
        // Set where reading back itself fails, which gives two boxes instead of one.
        bool readBack = false;
    } cases[] = {
        {"erase refused", {{SimFault::Replace, 'N', 0, 1, 0, 0, Hex("00")}}, "Failed to Erase QRV-66's Memory"},
        {"block refused three times", {{SimFault::Nak, 'O', 2, 3}}, "Failed to Program Memory"},
        {"read-back refused", {{SimFault::Corrupt, 'P', 1, 1, 0x40}}, "Failed to read QRV-66's project data!", true},
        {"read-back cut short", {{SimFault::Truncate, 'P', 1, 1, 0, 50}}, "Failed to read QRV-66's project data!",
         true},
        {"length word 0", {{SimFault::Replace, 'P', 0, 1, 0, 0, Hex("01 1234 0000")}}, "QRV-66's project data is corrupt!",
         true},
        {"length word past the memory",
         {{SimFault::Replace, 'P', 0, 1, 0, 0, Hex("01 1234 FFFF")}},
         "QRV-66's project data is corrupt!", true},
        {"stored image damaged",
         {{SimFault::Replace, 'P', 1, 1, 0, 0, Cat({Hex("01"), other})}},
         "QRV-66's project data is corrupt!", true},
        {"stored image differs", {{SimFault::Replace, 'P', 1, 1, 0, 0, replyOther}},
         "The QRV-66 's project does not match the current project!"},
        {"storage information lost during the verify",
         {{SimFault::Replace, 'U', 1, 1, 0, 0, Hex("00")}},
         "Could not read the QRV-66's storage information!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        // Leaves 16 bytes to spare: the image passes the size check, yet the length FFFF in one of
        // the cases lies past the end.
        sim.SetStorage(kStart, uint32_t(n) + 16);
        for (const auto& f : c.faults) sim.Inject(f);
        services.messages.shown.clear();
        doc->OnDownload();
        if (c.readBack) {
            EXPECT_EQ(Shown(), (std::vector<std::string>{c.text, "The QRV-66's project data could not be read!"}));
            // The comparison above doesn't stop the test, so the count is asserted before the
            // boxes are indexed.
            ASSERT_EQ(services.messages.shown.size(), 2u);
            EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, 0u);
            EXPECT_EQ(services.messages.shown[1].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
        } else {
            EXPECT_EQ(Shown(), std::vector<std::string>{c.text});
        }
        EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    }
}

TEST_F(Download, UnansweredPingsAfterAVerifiedWriteStillSucceed)
{
    // The project is written and read back; the closing ping is tried twice
    // and what the second answers does not count.
    struct Case {
        const char* name;
        std::vector<SimFaultRule> faults;
        // A refused or unanswered first ping leads to one more and no third, even when the silence
        // has no end.
        size_t pings;
    } cases[] = {
        {"first ping answered", {}, 1},
        {"first ping refused", {{SimFault::Nak, '@', 0, 1}}, 2},
        {"silence after the verify", {{SimFault::Silence, '@', 0, -1}}, 2},
    };
    auto doc = Project<CQRV66Doc>(5);
    const Bytes image = Compiled(*doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        // Pings are counted per case, so those of the case before must go.
        sim.ClearLog();
        sim.SetMemorySize(0x20000);
        for (const auto& f : c.faults) sim.Inject(f);
        services.messages.shown.clear();
        doc->OnDownload();
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(progress.Last(), "Download Successful!");
        EXPECT_EQ(RequestsOf('@').size(), c.pings);
        EXPECT_EQ(sim.Memory(kStart, image.size()), image);
    }
}

TEST_F(Download, EraseAnsweredWithARecordGoesOn)
{
    auto doc = Project<CQRV66Doc>(5);
    // 4E is the letter N, the erase command itself. Unlike the single 00 that counts as a refusal,
    // this reply lets the download continue.
    sim.Inject({SimFault::Replace, 'N', 0, 1, 0, 0, Hex("03 4E 00")});
    doc->OnDownload();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(progress.Last(), "Download Successful!");
    EXPECT_EQ(sim.Memory(kStart, Compiled(*doc).size()), Compiled(*doc));
}

TEST_F(Download, EscCancelsTheProgramming)
{
    auto doc = Project<CQRV66Doc>(5);
    // Matches the block count below: two blocks get through before Esc is seen. The cancelled
    // download then ends without reading anything back.
    services.input.escapeAfter = 2;
    doc->OnDownload();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Failed to Program Memory"});
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    EXPECT_EQ(sim.ProgramBlocks().size(), 2u);
    EXPECT_TRUE(RequestsOf('P').empty());
}

// ---- Verify and read-back ----------------------------------------------------------------------

TEST_F(Download, VerifyReportsADifferentStoredProject)
{
    auto doc = Project<CQRV66Doc>(5);
    Bytes image = Compiled(*doc);
    // One stored image has the project's length and another last byte, the other is also a byte
    // shorter, so a difference in content and one in length are both tried.
    for (Bytes stored : {image, Bytes(image.begin(), image.end() - 1)}) {
        // Changed before WellFormed runs, so the CRC fits and the image counts as different, not
        // as corrupt.
        stored[stored.size() - 1] ^= 1;
        sim.SetMemory(kStart, WellFormed(stored));
        services.messages.shown.clear();
        progress.notes.clear();
        doc->OnVerifyProject();
        ExpectOnly("The QRV-66 's project does not match the current project!", MB_ICONSTOP);
        EXPECT_NE(progress.Last().find("Verifying"), std::string::npos);   // no note
    }
}

TEST_F(Download, ReadBackOfADamagedMemoryShowsItsOwnMessage)
{
    auto doc = Project<CQRV66Doc>(5);
    // Read as a header, this is CRC 1234 and length 0080, that is 128 bytes.
    sim.SetMemory(kStart, Hex("12 34 00 80"));   // a length but no image behind it
    Bytes image;
    EXPECT_FALSE(doc->ReadProjectFromDevice(image));
    ExpectOnly("QRV-66's project data is corrupt!", MB_OK);

    services.messages.shown.clear();
    // Counted beforehand to show that the upload reads the controller first and asks for a file
    // name only once it has a sound image.
    const size_t dialogs = services.files.requests.size();
    doc->OnUploadBinary();
    ExpectOnly("QRV-66's project data is corrupt!", MB_OK);
    EXPECT_EQ(services.files.requests.size(), dialogs);   // no file dialog
    EXPECT_EQ(progress.Last(), "Upload Unsuccessful!");

    // Verify adds its own text after the read-back's.
    services.messages.shown.clear();
    doc->OnVerifyProject();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"QRV-66's project data is corrupt!",
                                                 "The QRV-66's project data could not be read!"}));
    ASSERT_EQ(services.messages.shown.size(), 2u);
    EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, 0u);
    EXPECT_EQ(services.messages.shown[1].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
}

// ---- Binary image files ---------------------------------------------------------------------

class BinaryFiles : public Download {
protected:
    // Wraps the image in a file as it is, without checking it, so tests can store damaged ones.
    // Each call replaces the same file and queues its path for one dialog, so it should be
    // followed by one download.
    std::string Write(const Bytes& image, uint8_t product = 5, uint32_t start = kStart)
    {
        CJyBinary file;
        file.m_nProductCode = product;
        file.m_wFirmwareVersion = 0x0201;
        file.m_strVersionText = "QRV-66 V2.01";
        file.m_dwProjectStart = start;
        file.m_image = image;
        const std::string path = profile.dir.File("in.jyb");
        file.WriteFile(path);
        services.files.choices.push_back(path);
        return path;
    }
};

TEST_F(BinaryFiles, ImageOverTheMemoryIsRefusedBeforeTheErase)
{
    auto doc = Project<CQRV66Doc>(5);
    Bytes image(400, 0x21);
    // The header is made sound so that size is the only ground for refusal: 400 bytes against a
    // memory of 399.
    Write(WellFormed(image));
    sim.SetStorage(kStart, 399);
    doc->OnDownloadBinary();
    ExpectOnly("The project memory limit has been exceeded!\t\n\n\tMemory Limit: \t399 bytes\n\tProject size: \t400 "
               "bytes\n\tMemory Usage:\t100.3%\n\nDownload terminated!",
               MB_ICONSTOP);
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    EXPECT_TRUE(RequestsOf('N').empty());
}

TEST_F(BinaryFiles, FilesThatDoNotFitAreRefused)
{
    auto doc = Project<CQRV66Doc>(5);
    Bytes damaged = WellFormed(Bytes(200, 0x33));
    // Flipped after the CRC was computed, so the two no longer agree.
    damaged[150] ^= 1;
    // Each case spoils one thing: the CRC, the length, the product code or the start address. The
    // 99-byte image has a correct CRC and is still called corrupt, for being too short.
    struct Case {
        Bytes image;
        // The code stored in the file; the controller stays product 5. The message names the model
        // from the file's code, so 6 gives QRV-88.
        uint8_t product;
        uint32_t start;
        std::string text;
    } cases[] = {
        {damaged, 5, kStart, "The file's project data is corrupt!"},
        {WellFormed(Bytes(99, 0)), 5, kStart, "The file's project data is corrupt!"},
        {WellFormed(Bytes(200, 0)), 6, kStart, "The file is either corrupt or might be for a different device (QRV-88?)!"},
        {WellFormed(Bytes(200, 0)), 5, 0x2000,
         "The file's project starts at a different memory space, and therfore is uncompatible with the connected QRV-66!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(c.image, c.product, c.start);
        services.messages.shown.clear();
        doc->OnDownloadBinary();
        EXPECT_EQ(Shown(), std::vector<std::string>{c.text});
        EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    }
    // The request log is not emptied between cases, so this covers all four.
    EXPECT_TRUE(RequestsOf('N').empty());

    // Each file queued above was used up by its own download, so the next dialog finds no choice.
    services.messages.shown.clear();
    doc->OnDownloadBinary();   // the dialog cancelled
    EXPECT_TRUE(services.messages.shown.empty());
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
}

} // namespace
