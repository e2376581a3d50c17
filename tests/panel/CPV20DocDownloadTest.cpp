// Download and memory report of a touch-panel project against the simulated
// panel behind COM3.
#include "PanelFixture.h"

#include "support/SimulatedPort.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <filesystem>

using namespace panelfixture;

namespace {
// The simulated storage begins here and the images are compiled for this address. The two have to
// agree for the panel's memory to be compared byte by byte with a compiled image.
constexpr uint32_t kStart = 0x10000;

// The simulator answers behind the global port while the document compiles, erases, programs and
// reads back. Tests vary the image size through the background width and the panel through its
// identity, storage and injected faults, then look at the messages, the progress notes and the
// logged requests.
class PV20Download : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        sim.SetIdentity(1, 0x0100, "PV-2.0 V1.00");
        sim.SetStorage(kStart, 0x20000);
        sim.SetMemorySize(0x40000);
        ASSERT_TRUE(OpenSimulatedPort(sim));
        doc = New();
        // An empty panel of `width` background pixels plus 838 bytes.
        SetBackgroundWidth(2);
        // The theme needs a tab frame, or the project does not compile at all.
        gallery.Add(MakeImage(PV20_TAB_FRAME, 3, 1, Bytes{3, 4, 5}));
    }
    // The document goes first, while port and gallery are still there. The port is a global and
    // the simulator a member, so the port is closed before the simulator is destroyed.
    void TearDown() override
    {
        doc.reset();
        g_comm.Close();
        ProjectFixture::TearDown();
    }
    void SetBackgroundWidth(int width)
    {
        // The background from before is taken out first, so only one image with this id remains
        // and a test can change the width again.
        std::erase_if(g_panelGallery.m_images, [](auto& i) { return i->GetId() == PV20_BACKGROUND; });
        gallery.Add(Filled(PV20_BACKGROUND, width, 1, 7));
    }
    Bytes Compiled()
    {
        Bytes image;
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // failure the caller still gets the image and has to look at its size.
        EXPECT_TRUE(doc->CompileProject(image, kStart));
        return image;
    }
    // The leading :: is needed: inside the class the plain name would find this member again and
    // not the free function.
    std::vector<Bytes> RequestsOf(uint8_t command) const { return ::RequestsOf(sim, command); }
    std::string Shown() const { return services.messages.Last(); }

    GalleryScope gallery;
    DeviceSimulator sim;
    std::unique_ptr<CPV20Doc> doc;
};
} // namespace

TEST_F(PV20Download, EveryStepPassesThenTheImageIsInThePanel)
{
    SetBackgroundWidth(3260);   // an image of 0x1002 bytes
    const Bytes image = Compiled();
    ASSERT_EQ(image.size(), 0x1002u);
    doc->OnDownload();
    EXPECT_EQ(progress.Last(), "Download Successful!");
    EXPECT_TRUE(services.messages.shown.empty()) << Shown();
    EXPECT_EQ(sim.Memory(kStart, image.size()), image);
    const auto erase = RequestsOf('N');
    ASSERT_EQ(erase.size(), 1u);
    EXPECT_EQ(RequestWord(erase[0], 1), kStart);
    // The image ends at 0x11001, but the erase request runs to 0x11FFF, so its end is rounded up.
    // The read-back below is not rounded and ends at the image's last byte, kStart + 0x1001.
    EXPECT_EQ(RequestWord(erase[0], 5), 0x11FFFu);
    for (const auto& block : sim.ProgramBlocks()) EXPECT_LE(block.second, 128u);
    const auto read = RequestsOf('P');
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(RequestWord(read[0], 5), kStart + 0x1001u);
    EXPECT_EQ(sim.Requests().back(), Bytes{'@'});
}

TEST_F(PV20Download, EachFailingStepSaysWhatFailed)
{
    const Bytes image = Compiled();
    // One byte longer than the image, because the acknowledgement stands in front of the data. The
    // reply thus has the full length, and it is the comparison that fails, not the reading.
    Bytes wrong(image.size() + 1, 0);
    wrong[0] = 0x01;   // acknowledged, other bytes
    struct Case {
        const char* what;
        SimFaultRule fault;
        std::string message;
        bool noted;   // ends with "Download Unsuccessful!"
    } cases[] = {
        {"storage information", {SimFault::Silence, 'U', 0, -1, 0x15, 0, {}}, "Could not read the PV-2.0's storage information!", false},
        {"erase", {SimFault::Replace, 'N', 0, 1, 0, 0, Bytes{0x00}}, "Failed to Erase PV-2.0's Memory", true},
        {"program", {SimFault::Nak, 'O', 0, -1, 0x15, 0, {}}, "Failed to Program Memory", true},
        {"read-back", {SimFault::Replace, 'P', 0, 1, 0, 0, Bytes{0x00}}, "Failed to read PV-2.0's project data!", true},
        {"read-back differs", {SimFault::Replace, 'P', 0, 1, 0, 0, wrong}, "The PV-2.0 's project does not match the current project!", true},
    };
    for (const Case& c : cases) {
        // Messages, notes and faults of the case before are removed, so one message and one last
        // note can be put down to this fault alone.
        services.messages.shown.clear();
        progress.notes.clear();
        sim.ClearFaults();
        sim.Inject(c.fault);
        doc->OnDownload();
        ASSERT_EQ(services.messages.shown.size(), 1u) << c.what << ": " << Shown();
        EXPECT_EQ(Shown(), c.message) << c.what;
        EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONSTOP)) << c.what;
        // Checks both ways: the note must be there where noted is true and absent where it is
        // false, as when the storage information cannot be read.
        EXPECT_EQ(progress.Last() == "Download Unsuccessful!", c.noted) << c.what;
    }
    // The pings after the write decide nothing, even when neither is answered.
    sim.ClearFaults();
    // The log is emptied so that the two pings counted below are those of this download.
    sim.ClearLog();
    sim.Inject({SimFault::Silence, '@', 0, -1, 0x15, 0, {}});
    services.messages.shown.clear();
    doc->OnDownload();
    EXPECT_TRUE(services.messages.shown.empty()) << Shown();
    EXPECT_EQ(progress.Last(), "Download Successful!");
    EXPECT_EQ(RequestsOf('@').size(), 2u);
}

TEST_F(PV20Download, AnotherProductStopsWithTheDeviceCheckAlone)
{
    sim.SetIdentity(5, 0x0201, "QRV-66 V2.01");
    doc->OnDownload();
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(Shown(), "The current product connected is a(n) QRV-66\t\nPlease connect a(n) PV-2.0\t");
    EXPECT_NE(progress.Last(), "Download Unsuccessful!");
    // The erase command is never sent, so the other product's memory stays untouched.
    EXPECT_TRUE(RequestsOf('N').empty());
}

TEST_F(PV20Download, ThemeWithoutTabFrameFailsToCompile)
{
    std::erase_if(g_panelGallery.m_images, [](auto& i) { return i->GetId() == PV20_TAB_FRAME; });
    doc->OnDownload();
    EXPECT_EQ(Shown(), "Failed to Compile Project\n\nThe theme " + doc->m_panels.front()->m_strThemeName +
                           " has no usable tab frame image (0x50003).");
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    // Compiling comes before erasing, so a project that fails to compile leaves the panel's old
    // contents in place.
    EXPECT_TRUE(RequestsOf('N').empty());
}

TEST_F(PV20Download, AnImageAsLargeAsTheMemoryFitsAndOneByteMoreDoesNot)
{
    SetBackgroundWidth(162);   // 1000 bytes
    ASSERT_EQ(Compiled().size(), 1000u);
    sim.SetStorage(kStart, 1000);
    doc->OnDownload();
    EXPECT_EQ(progress.Last(), "Download Successful!") << Shown();

    // The successful download above has sent an erase. It must leave the log, or the last check of
    // this test would count it.
    sim.ClearLog();
    sim.SetStorage(kStart, 999);
    doc->OnDownload();
    // 1000 bytes in 999 are 100.1 percent. The limit is checked before the erase, so the panel
    // keeps what it had.
    EXPECT_EQ(Shown(), "The project memory limit has been exceeded!\t\n\n\tMemory Limit: \t999 bytes\n\tProject size: "
                       "\t1000 bytes\n\tMemory Usage:\t100.1%\n\nDownload terminated!");
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    EXPECT_TRUE(RequestsOf('N').empty());
}

TEST_F(PV20Download, MemoryReportWithAndWithoutAPanelConnected)
{
    // Twice the 840 bytes of the small project, 2 background pixels and 838 more, hence the 50.0
    // percent.
    sim.SetStorage(kStart, 1680);
    doc->OnCheckMemoryUsage();
    EXPECT_EQ(Shown(), "Project size: \t840 bytes\n\nConnected PV-2.0's\nMemory Usage:\t50.0%");
    EXPECT_EQ(services.messages.shown.back().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));

    // A closed port is told before the short form.
    g_comm.Close();
    doc->OnCheckMemoryUsage();
    EXPECT_EQ(Shown(), "Project size: \t840 bytes");
    // The three are the first report, the notice about the port and the short report. Without a
    // panel to ask there is no memory usage to give.
    ASSERT_EQ(services.messages.shown.size(), 3u);
    EXPECT_EQ(services.messages.shown[1].text, "Serial Port is not Open!\n\nAction Terminated.");

    // A project without any panel cannot be compiled.
    doc->RemovePanel(doc->m_panels[0].get());
    doc->OnCheckMemoryUsage();
    EXPECT_EQ(Shown(), "Could not compile the project!");
}

TEST_F(PV20Download, EscapeStopsTheProgramming)
{
    SetBackgroundWidth(3260);   // several blocks
    services.input.escapeAfter = 2;
    doc->OnDownload();
    EXPECT_EQ(Shown(), "Failed to Program Memory");
    EXPECT_EQ(progress.Last(), "Download Unsuccessful!");
    // 4098 bytes in blocks of at most 128 need 33 or more, so fewer than four show that the
    // programming stopped early. The read-back is not tried after that.
    EXPECT_LT(sim.ProgramBlocks().size(), 4u);
    EXPECT_TRUE(RequestsOf('P').empty());
}

// Two themes with the same ids, other pixels, sizes and palettes; the second
// lacks the picture of the first panel's button.
TEST_F(PV20Download, TheFirstPanelGoesDownWithItsOwnThemeWhicheverPanelIsShown)
{
    std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
    // Every image gets its own colour index counted up from the given one, and size sets the
    // widths. Two themes thus differ in each picture, and a mix-up would change the compiled
    // bytes.
    auto theme = [&](const char* file, int size, uint8_t index, bool withButton) {
        CButtonGallery g;
        AddFilled(g, {{PV20_BACKGROUND, size, 2, index},
                      {PV20_TAB_FRAME, size, 2, uint8_t(index + 1)},
                      {PV20_SOURCE_BUTTON, size, 4, uint8_t(index + 2)},
                      {PV20_SOURCE_BUTTON + 1, size, 4, uint8_t(index + 3)},
                      {PV20_TAB_BUTTON_0, size, 4, uint8_t(index + 4)},
                      {PV20_TAB_BUTTON_0 - 1, size, 4, uint8_t(index + 5)}});
        if (withButton) AddFilled(g, {{0x10001, size, 6, uint8_t(index + 6)}});
        // The third component is the theme's own index, so the palettes differ in every entry.
        for (int i = 0; i < 256; ++i) g.m_palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(index), 0};
        g.SaveToFile(profile.dir.File(std::string("PV20/Themes/") + file));
    };
    theme("Original.thm", 20, 10, true);
    theme("Blue.thm", 24, 40, false);

    CPV20Panel* first = doc->GetCurrentPanel();
    doc->SelectPanel(first);   // its theme, now that it is installed
    doc->OnAddSource();
    first->SetCurrentSourceId(0);
    doc->OnAddTab();
    doc->ApplyGalleryImage(0x10001);
    ASSERT_EQ(first->GetCurrentSource()->m_buttons.size(), 3u);
    // Compiled while the first panel and its theme are shown; all later images are compared with
    // this one.
    const Bytes own = Compiled();
    ASSERT_FALSE(own.empty());

    doc->OnAddPanel();
    ASSERT_TRUE(doc->ChangeTheme("Blue"));
    const std::string shown = g_panelGallery.GetPath();
    // The theme now shown lacks picture 0x10001, which the first panel's button uses, so equal
    // bytes mean the first theme was used for compiling.
    EXPECT_EQ(Compiled(), own);
    EXPECT_EQ(g_panelGallery.GetPath(), shown);   // the second panel's theme is still shown
    // The path alone could be right with the wrong pictures loaded; a width of 24 belongs to the
    // second theme.
    EXPECT_EQ(g_panelGallery.FindImage(PV20_BACKGROUND)->GetWidth(), 24);

    services.messages.shown.clear();
    doc->OnCheckMemoryUsage();
    // 0x20000 is the storage size the simulator was given in SetUp.
    EXPECT_EQ(Shown(), Format("Project size: \t%d bytes\n\nConnected PV-2.0's\nMemory Usage:\t%0.1f%%", int(own.size()),
                              double(own.size()) * 100.0 / 0x20000));
    doc->OnDownload();
    EXPECT_EQ(progress.Last(), "Download Successful!");
    EXPECT_EQ(sim.Memory(kStart, own.size()), own);
    EXPECT_EQ(g_panelGallery.GetPath(), shown);

    // The second theme with that picture too: still the first theme's pixels.
    theme("Blue.thm", 24, 40, true);
    // The file was written anew, so the theme is chosen again to load the added picture.
    ASSERT_TRUE(doc->ChangeTheme("Blue"));
    EXPECT_EQ(Compiled(), own);
    EXPECT_EQ(services.messages.shown.size(), 1u);   // the memory report alone

    // The first panel's theme damaged: no image from other pictures, and the reason.
    const std::string firstTheme = profile.dir.File("PV20/Themes/Original.thm");
    Bytes cut = ReadWholeFile(firstTheme);
    // Ten bytes are cut from the end, so the file starts out valid and breaks off while it is
    // being read.
    cut.resize(cut.size() - 10);
    WriteFileAtomically(firstTheme, cut);
    Bytes image;
    EXPECT_FALSE(doc->CompileProject(image, kStart));
    // A failed compile leaves the image empty, so no half-built data can be sent. The theme on
    // show stays loaded as well.
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(Shown(), "Unexpected end of file while reading " + firstTheme + ".");
    EXPECT_EQ(g_panelGallery.GetPath(), shown);
}
