// The touch-panel project type in the main window: made and opened through
// the File menu, downloaded through its own menu, against the simulated panel.
#include "PanelWindowFixture.h"

#include "device/CMyComm.h"
#include "platform/doc/DocHost.h"
#include "support/DeviceSimulator.h"
#include "support/SimulatedPort.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace panelfixture;

namespace {
class PV20Windows : public PanelWindowTest {
protected:
    void BeforeMainFrame() override
    {
        WriteTheme(true);
        sim.SetIdentity(1, 0x0100, "PV-2.0 V1.00");
        sim.SetStorage(0x10000, 0x20000);
        sim.SetMemorySize(0x40000);
        ASSERT_TRUE(OpenSimulatedPort(sim));
    }
    void TearDown() override
    {
        PanelWindowTest::TearDown();
        g_comm.Close();
    }
    // The installed theme: background, tab frame and, when asked, nothing more.
    void WriteTheme(bool withFrame)
    {
        CButtonGallery theme;
        theme.Add(MakeImage(PV20_BACKGROUND, 2, 1, Bytes{1, 2}));
        if (withFrame) theme.Add(MakeImage(PV20_TAB_FRAME, 3, 1, Bytes{3, 4, 5}));
        SaveTheme(theme);
    }
    // The commands of the menus and the main toolbar.
    std::set<unsigned> ModelIds()
    {
        std::set<unsigned> ids = MenuBarIds();
        for (QAction* a : frame->MainToolBar()->actions())
            if (!a->isSeparator()) ids.insert(a->data().toUInt());
        return ids;
    }

    DeviceSimulator sim;
};
} // namespace

TEST_F(PV20Windows, NewFromTheMainWindowThenOpenAndDownloadThroughTheMenus)
{
    // A first touch-panel project can be made from the window without a project.
    EXPECT_TRUE(ModelIds().count(ID_FILE_NEW_PV20));
    ASSERT_NE(NewProject(), nullptr) << fakes.messages.Last();
    const std::string path = profile.dir.File("House_401.jtp");
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(app.CloseAllProjects());

    fakes.files.choices.push_back(path);
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    CPV20Doc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    EXPECT_EQ(frame->CurrentToolBar(), 76u);
    const std::set<unsigned> ids = ModelIds();
    for (unsigned id : {32911u, 32787u, 32788u, 32814u, 32919u, 32900u, 32834u, 32776u, 32847u})
        EXPECT_TRUE(ids.count(id)) << id;

    fakes.messages.shown.clear();
    ASSERT_TRUE(Run(ID_PV20_DOWNLOAD));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    Bytes image;
    ASSERT_TRUE(doc->CompileProject(image, 0x10000));
    EXPECT_EQ(sim.Memory(0x10000, image.size()), image);

    // Commands of the document answer through the same menus.
    ASSERT_TRUE(Run(ID_PV20_ADD_PANEL));
    EXPECT_EQ(doc->m_panels.size(), 2u);
    EXPECT_TRUE(Run(ID_PV20_ADD_SOURCE));
    EXPECT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
    EXPECT_FALSE(Run(ID_PV20_ADD_TAB));   // no current source
    EXPECT_TRUE(Run(ID_PV20_TEST_COMMAND));
    ASSERT_TRUE(Run(ID_PV20_BUTTON_PROPERTIES));
    frame->IdlePass();
    EXPECT_FALSE(frame->Router().Action(ID_PV20_BUTTON_PROPERTIES)->isChecked());
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_TRUE(Run(ID_FILE_CLOSE));
    EXPECT_EQ(OpenDoc(), nullptr);
    frame->IdlePass();
    EXPECT_EQ(frame->CurrentToolBar(), 172u);
    EXPECT_FALSE(frame->Router().Action(ID_PV20_DOWNLOAD)->isEnabled());
}

// A theme that lacks an image the panel needs fails the compile, and both
// commands name the image.
TEST_F(PV20Windows, ThemeWithoutTabFrameFailsTheDownloadThroughTheMenu)
{
    fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
    ASSERT_TRUE(Run(ID_FILE_NEW_PV20));
    ASSERT_TRUE(app.CloseAllProjects());
    WriteTheme(false);
    fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    ASSERT_NE(OpenDoc(), nullptr);
    fakes.messages.shown.clear();
    const std::string why = "The theme Original has no usable tab frame image (0x50003).";
    ASSERT_TRUE(Run(ID_PV20_DOWNLOAD));
    EXPECT_EQ(fakes.messages.Last(), "Failed to Compile Project\n\n" + why);
    EXPECT_TRUE(sim.ProgramBlocks().empty());
    ASSERT_TRUE(Run(ID_PV20_MEMORY_USAGE));
    EXPECT_EQ(fakes.messages.Last(), "Could not compile the project!\n\n" + why);

    // With the frame, a source whose current look the theme lacks.
    ASSERT_TRUE(app.CloseAllProjects());
    CButtonGallery theme;
    theme.Add(MakeImage(PV20_BACKGROUND, 2, 1, Bytes{1, 2}));
    theme.Add(MakeImage(PV20_TAB_FRAME, 3, 1, Bytes{3, 4, 5}));
    theme.Add(MakeImage(PV20_SOURCE_BUTTON, 2, 1, Bytes{1, 2}));
    SaveTheme(theme);
    fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    ASSERT_NE(OpenDoc(), nullptr);
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    fakes.messages.shown.clear();
    ASSERT_TRUE(Run(ID_PV20_MEMORY_USAGE));
    EXPECT_EQ(fakes.messages.Last(),
              "Could not compile the project!\n\nThe theme Original has no usable current source button image (0x20001).");
}
