// Binary image files of multi-zone projects through the model menu of the
// running program: the controller's stored project saved to a ".jyb" file and
// written back from one, against the simulated controller.
#include "device/CJyBinary.h"
#include "device/Crc16.h"
#include "multizone/MultiZoneTransfer.h"
#include "platform/doc/CommandIds.h"
#include "shell/CDocTemplateProject.h"
#include "transfer/ProgramFixture.h"

namespace {

// Where the simulated controller keeps its project. The same address is compiled into the images
// and stored in the file header.
constexpr uint32_t kStart = 0x3000;

class BinaryMenu : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        sim.SetStorage(kStart, 0x8000);
    }
    // Creates a project through the program's own menu command and returns its document, or null
    // when no project opened or its document is of another type. Callers must check the result
    // before using it.
    CQRV66Doc* NewProject(unsigned command, const std::string& name)
    {
        // The answer to the file dialog is queued first, since the command cannot be answered once
        // it is running.
        services.files.choices.push_back(profile.dir.File(name + ".jtp"));
        EXPECT_TRUE(frame()->Router().Execute(command));
        // Emptied so that a later check for messages sees only what the tested command showed.
        services.messages.shown.clear();   // no key-image library here
        auto* project = dynamic_cast<CDocProject*>(app.GetOpenDocument());
        return project ? dynamic_cast<CQRV66Doc*>(project->Document()) : nullptr;
    }
};

TEST_F(BinaryMenu, UploadToAFileAndDownloadItBackThroughTheModelMenu)
{
    // Each row ties the command that makes the project to the product code the controller reports
    // and to the name used in menus, messages and the version text.
    struct Model {
        unsigned fileNew;
        uint8_t product;
        const char* name;
    } models[] = {
        {ID_FILE_NEW_QRV66, 5, "QRV-66"},
        {ID_FILE_NEW_QRV64, 12, "QRV-64"},
        {ID_FILE_NEW_QRV88, 6, "QRV-88"},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        Connect(m.product);
        CQRV66Doc* doc = NewProject(m.fileNew, m.name);
        ASSERT_NE(doc, nullptr);
        // The menu entry and the command router must lead to the same action, or Choose below
        // would test something other than the command.
        EXPECT_EQ(MenuItem(m.name, "Upload Binary Project"), frame()->Router().Action(ID_MZ_UPLOAD_BINARY));
        EXPECT_EQ(MenuItem(m.name, "Download Binary Project"), frame()->Router().Action(ID_MZ_DOWNLOAD_BINARY));

        // An ordinary download first puts a known project into the controller, so the upload has
        // something to save.
        ASSERT_TRUE(Choose(m.name, "Download"));
        Bytes image;
        int unique = 0;
        // Compiled again for the same start address, the project must give exactly the bytes the
        // menu command stored.
        ASSERT_TRUE(doc->CompileProject(image, kStart, true, &unique));
        ASSERT_EQ(sim.Memory(kStart, image.size()), image) << services.messages.Last();

        const std::string path = profile.dir.File(std::string(m.name) + ".jyb");
        services.files.choices.push_back(path);
        ASSERT_TRUE(Choose(m.name, "Upload Binary Project"));
        EXPECT_EQ(g_progressDlg.Text(), "Upload Successful!");
        EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
        // Guards the two calls of back() below, which need a request to look at.
        ASSERT_FALSE(services.files.requests.empty());
        EXPECT_EQ(services.files.requests.back().filter, "Jy-Binary Files (*.jyb)|*.jyb||");
        EXPECT_EQ(services.files.requests.back().initialDir, g_strProjectsDir);

        // The file as laid out byte by byte: magic, format 1, the identity
        // the controller reported, its project start, the image's CRC and
        // length, the scrambled image.
        const std::string version = std::string(m.name) + " V2.01";
        // The magic is a length byte, 9, and its nine letters. The version 2.01 is 0x0201, stored
        // low byte first as 01 02, and the version text follows its own length byte, 12 for
        // "QRV-66 V2.01".
        Bytes header{9, 'J', 'y', '-', 'B', 'i', 'n', 'a', 'r', 'y', 1, m.product, 0x01, 0x02,
                     uint8_t(version.size())};
        header.insert(header.end(), version.begin(), version.end());
        // Taken over the plain image, not over the scrambled bytes that the file holds.
        const uint16_t crc = Crc16(image);
        const uint32_t n = uint32_t(image.size());
        // Each number goes lowest byte first, so the start 0x3000 becomes 00 30 00 00. With these
        // ten bytes the header comes to 37.
        for (uint8_t b : {uint8_t(kStart), uint8_t(kStart >> 8), uint8_t(kStart >> 16), uint8_t(kStart >> 24),
                          uint8_t(crc), uint8_t(crc >> 8), uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16),
                          uint8_t(n >> 24)})
            header.push_back(b);
        const Bytes file = ReadAll(path);
        // Must hold before the file is split, as the iterators below would run past the end of a
        // shorter one.
        ASSERT_EQ(file.size(), header.size() + image.size());
        EXPECT_EQ(Bytes(file.begin(), file.begin() + long(header.size())), header);
        Bytes stored(file.begin() + long(header.size()), file.end());
        // Works in place and keeps the length, so the result can be compared with the image
        // directly.
        UnscrambleBytes(stored);
        EXPECT_EQ(stored, image);

        // The controller loses its project; the file brings it back.
        sim.SetMemory(kStart, Bytes(image.size(), 0xFF));
        services.files.choices.push_back(path);
        ASSERT_TRUE(Choose(m.name, "Download Binary Project"));
        EXPECT_EQ(g_progressDlg.Text(), "Download Successful!");
        EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
        EXPECT_EQ(sim.Memory(kStart, image.size()), image);
        // The program's own comparison with the open project must agree with the byte comparison
        // above.
        ASSERT_TRUE(Choose(m.name, "Verify to Current Project"));
        EXPECT_EQ(g_progressDlg.Text(), std::string("The ") + m.name + " has been verified to the current project!");
        EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
        // The next model must start without this project, since NewProject returns the document
        // that is open.
        app.CloseAllProjects();
    }
}

TEST_F(BinaryMenu, DamagedOrShortFileWritesNothingToTheController)
{
    Connect(5);
    CQRV66Doc* doc = NewProject(ID_FILE_NEW_QRV66, "House");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Choose("QRV-66", "Download"));
    const std::string good = profile.dir.File("good.jyb");
    services.files.choices.push_back(good);
    ASSERT_TRUE(Choose("QRV-66", "Upload Binary Project"));
    const Bytes file = ReadAll(good);
    // Ensures that the damage below lands where intended. The header takes 37 bytes, so the byte
    // 20 from the end and the cut 10 from the end are in the image, while a cut after 12 bytes
    // falls inside the header, just past the product code.
    ASSERT_GT(file.size(), 150u);
    // The controller's memory after the good download, the reference that each refused file is
    // checked against.
    const Bytes stored = sim.Memory(kStart, 0x1000);

    Bytes flipped = file;
    // A single changed bit, while the CRC in the header stays that of the original image.
    flipped[flipped.size() - 20] ^= 0x40;   // one image byte
    Bytes otherMagic = file;
    // Index 0 is the length byte, so this is the first letter of the magic.
    otherMagic[1] = 'j';
    // Product, version and start address all match the connected controller, so the short image is
    // the only thing left to refuse.
    CJyBinary tiny;   // a whole file around an image shorter than any project
    tiny.m_nProductCode = 5;
    tiny.m_wFirmwareVersion = 0x0201;
    tiny.m_strVersionText = "QRV-66 V2.01";
    tiny.m_dwProjectStart = kStart;
    tiny.m_image = Bytes(4, 0);
    tiny.WriteFile(profile.dir.File("tiny.jyb"));
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;   // empty: the reader's own text, naming the file
    } cases[] = {
        {"cut in its image", Bytes(file.begin(), file.end() - 10), ""},
        {"cut in its header", Bytes(file.begin(), file.begin() + 12), ""},
        {"empty", Bytes{}, ""},
        {"an image byte changed", flipped, ""},
        {"magic in another case", otherMagic, ""},
        {"image of 4 bytes", ReadAll(profile.dir.File("tiny.jyb")), "The file's project data is corrupt!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = profile.dir.File("chosen.jyb");
        // A fatal failure inside the helper only leaves the helper. The wrapper ends the test as
        // well, so the checks below do not run on a half-finished download.
        ASSERT_NO_FATAL_FAILURE(DownloadBinaryFile("QRV-66", path, c.bytes));
        ASSERT_EQ(services.messages.shown.size(), 1u);
        if (c.message.empty()) {
            EXPECT_NE(services.messages.Last().find(path), std::string::npos) << services.messages.Last();
            // The mask picks the icon bits out of the message type, so the buttons do not matter
            // here.
            EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
        } else {
            EXPECT_EQ(services.messages.Last(), c.message);
        }
        // Checked after each case, so that a write by one file is not blamed on the next.
        ExpectNothingWritten(kStart, stored);
    }
}

} // namespace
