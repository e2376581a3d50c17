// Binary image files of a keypad-controller project through the "JYC-1.0"
// menu of the running program, against the simulated controller.
#include "commands/Commands.h"
#include "device/CJyBinary.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/KeypadZones.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CommandIds.h"
#include "transfer/ProgramFixture.h"

namespace {

// Runs binary upload and download of a keypad-controller project through the program's menu, where
// the tests of the multi-zone projects call the document directly. The fixture registers the
// project type, starts the program and gives the simulated controller its identity and storage.
// The one test then works in sequence: download, upload to a file, wipe, download of that file,
// verify. The file it made is finally spoiled in three ways, and none of them may change the
// controller's memory.
constexpr uint32_t kStart = 0x4000;

class KeypadBinaryMenu : public ProgramFixture {
protected:
    void SetUp() override
    {
        RegisterKeypadControllerTemplate();   // before the program lists its project types
        ProgramFixture::SetUp();
        // Code, version and text come back in the uploaded file, where 0x0105 stands beside V1.05.
        sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
        sim.SetStorage(kStart, 0x8000);
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        // Template registration is global, so it is undone here for the next SetUp to register
        // afresh, after the program that uses it has been torn down.
        DocTemplates::RemoveAll();
    }

    // File > New, one zone with a Jy-Pad and a key that holds a command.
    CJyPDoc* NewProject()
    {
        // Queued first, because the File > New command asks for the project's file name.
        services.files.choices.push_back(profile.dir.File("Villa.jtp"));
        if (!frame()->Router().Execute(ID_FILE_NEW_JYC10)) return nullptr;
        CDocTemplate* tmpl = DocTemplates::FindByFileNewName("Jy Pad Project");
        if (!tmpl || tmpl->GetDocuments().empty()) return nullptr;
        // The template keeps the document; callers get a plain pointer and must not delete it.
        auto* doc = dynamic_cast<CJyPDoc*>(tmpl->GetDocuments().front().get());
        AddOneKeyWithADelay(*doc);
        // Drops boxes from creating the project, so the test can later expect none at all.
        services.messages.shown.clear();
        return doc;
    }
};

TEST_F(KeypadBinaryMenu, UploadToAFileAndDownloadItBack)
{
    CJyPDoc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    // Ties the menu texts to their command ids: the item found by its text must be the very action
    // the router holds.
    EXPECT_EQ(MenuItem("JYC-1.0", "Upload Binary Project"), frame()->Router().Action(ID_JYP_UPLOAD_BINARY));
    EXPECT_EQ(MenuItem("JYC-1.0", "Download Binary Project"), frame()->Router().Action(ID_JYP_DOWNLOAD_BINARY));
    ASSERT_TRUE(Choose("JYC-1.0", "Download"));
    Bytes image;
    int unique = 0;
    // Compiled at the controller's own start address, to have bytes to compare with its memory.
    ASSERT_TRUE(doc->CompileProject(image, kStart, true, &unique));
    ASSERT_EQ(sim.Memory(kStart, image.size()), image) << services.messages.Last();

    const std::string path = profile.dir.File("Villa.jyb");
    services.files.choices.push_back(path);
    ASSERT_TRUE(Choose("JYC-1.0", "Upload Binary Project"));
    EXPECT_EQ(g_progressDlg.Text(), "Upload Successful!");
    EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
    CJyBinary file;
    file.ReadFile(path);
    EXPECT_EQ(file.m_image, image);
    EXPECT_EQ(file.m_nProductCode, 2);
    EXPECT_EQ(file.m_wFirmwareVersion, 0x0105);
    EXPECT_EQ(file.m_strVersionText, "JYC-1.0 V1.05");
    EXPECT_EQ(file.m_dwProjectStart, kStart);

    // Without this the image from the first download would still be there and the comparison after
    // the second would prove nothing.
    sim.SetMemory(kStart, Bytes(image.size(), 0xFF));
    services.files.choices.push_back(path);
    ASSERT_TRUE(Choose("JYC-1.0", "Download Binary Project"));
    EXPECT_EQ(g_progressDlg.Text(), "Download Successful!");
    EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
    EXPECT_EQ(sim.Memory(kStart, image.size()), image);
    ASSERT_TRUE(Choose("JYC-1.0", "Verify to Current Project"));
    EXPECT_EQ(g_progressDlg.Text(), "The JYC-1.0 has been verified to the current project!");

    // A damaged copy of that file, or one whose image is shorter than any
    // project, reaches nothing in the controller.
    const Bytes good = ReadAll(path);
    Bytes flipped = good;
    flipped[good.size() - 5] ^= 0x01;
    CJyBinary shortImage = file;
    // Cut in memory and written out again, so the file itself can be read and only the check of
    // its image refuses it. The other two cases spoil the finished file's bytes, and there the
    // reader objects.
    shortImage.m_image.resize(83);
    shortImage.WriteFile(profile.dir.File("short.jyb"));
    struct Case {
        const char* what;
        Bytes bytes;
        // The reader's message contains the path of the chosen file, while the image check has a
        // fixed text without it.
        bool namesFile;   // the reader's own text; else the image check's
    } cases[] = {
        {"cut short", Bytes(good.begin(), good.end() - 1), true},
        {"an image byte changed", flipped, true},
        {"image of 83 bytes", ReadAll(profile.dir.File("short.jyb")), false},
    };
    // Taken once before the cases, so a write by any of them would show up as a difference.
    const Bytes stored = sim.Memory(kStart, image.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string chosen = profile.dir.File("chosen.jyb");
        ASSERT_NO_FATAL_FAILURE(DownloadBinaryFile("JYC-1.0", chosen, c.bytes));
        ASSERT_EQ(services.messages.shown.size(), 1u);
        if (c.namesFile) EXPECT_NE(services.messages.Last().find(chosen), std::string::npos) << services.messages.Last();
        else EXPECT_EQ(services.messages.Last(), "The file's project data is corrupt!");
        ExpectNothingWritten(kStart, stored);
    }
}

} // namespace
