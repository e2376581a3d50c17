// A second touch-panel project made or opened over the one the user works
// in, through the File menu of the running program: whether it comes or
// fails, the project shown draws its own theme's images and compiles as a
// fresh open of its file does.
// Also tests Galleries.
#include "WindowsTestSupport.h"

#include "model/AppGlobals.h"
#include "model/Galleries.h"
#include "panel/CPV20Doc.h"
#include "panel/ui/CPV20View.h"
#include "platform/doc/CommandIds.h"
#include "platform/archive/CMemFile.h"
#include "platform/gfx/Dib.h"
#include "support/ShellFixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

constexpr uint32_t kDesigner = 0x10001;
constexpr uint32_t kBase = 0x10000;

std::unique_ptr<CBtnGalleryImage> FilledImage(uint32_t id, int w, int h, uint8_t index)
{
    CDib dib;
    dib.header.biWidth = w;
    dib.header.biHeight = h;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    const int stride = (w + 3) & ~3;
    dib.header.biSizeImage = uint32_t(stride * h);
    dib.bits.assign(size_t(stride * h), index);
    for (int i = 0; i < 256; ++i) dib.colors.push_back(RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0});
    auto image = std::make_unique<CBtnGalleryImage>();
    EXPECT_TRUE(image->SetFromBitmap(&dib));
    image->m_dwId = id;
    return image;
}

// A theme of every image a panel with a source, a tab and a designer button
// needs, all of one grey level.
void WriteTheme(const std::string& path, uint8_t grey)
{
    CButtonGallery theme;
    theme.Add(FilledImage(PV20_BACKGROUND, 16, 16, grey));
    theme.Add(FilledImage(PV20_TAB_FRAME, 40, 20, uint8_t(grey + 10)));
    theme.Add(FilledImage(PV20_SOURCE_BUTTON, 60, 30, uint8_t(grey + 20)));
    theme.Add(FilledImage(PV20_SOURCE_BUTTON_CURRENT, 60, 30, uint8_t(grey + 25)));
    theme.Add(FilledImage(PV20_TAB_BUTTON_0, 50, 20, uint8_t(grey + 30)));
    theme.Add(FilledImage(PV20_TAB_BUTTON_0 - 1, 50, 20, uint8_t(grey + 35)));
    theme.Add(FilledImage(kDesigner, 40, 40, uint8_t(grey + 40)));
    for (int i = 0; i < 256; ++i) theme.m_palette[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    theme.SaveToFile(path);
}

// What the user sees and what would go to the panel.
struct Shown {
    std::string path;
    int images = -1;
    QImage plane;
    Bytes image;
    bool compiled = false;
};

class PanelGalleryOwnership : public ShownProgramOfEveryFamily {
protected:
    void SetUp() override
    {
        m_root = g_strRootDir;
        g_strRootDir = dir.Path();
        std::filesystem::create_directories(dir.File("PV20/Themes"));
        WriteTheme(dir.File("PV20/Themes/Original.thm"), 60);
        WriteTheme(dir.File("PV20/Themes/Blue.thm"), 120);
        ASSERT_NO_FATAL_FAILURE(ShownProgramOfEveryFamily::SetUp());
        ASSERT_NO_FATAL_FAILURE(MakeProject("A_401.jtp", "Blue"));
        ASSERT_NO_FATAL_FAILURE(MakeProject("B_401.jtp", "Original"));
    }
    void TearDown() override
    {
        ShownProgramOfEveryFamily::TearDown();
        g_strRootDir = m_root;
        EXPECT_TRUE(g_panelGallery.IsEmpty());   // the last project took its images with it
    }

    // A project whose panel has a source, a tab and a designer button in
    // that theme, saved and closed.
    void MakeProject(const std::string& file, const std::string& theme)
    {
        auto* doc = FileNew<CPV20Doc>(ID_FILE_NEW_PV20, file);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->ChangeTheme(theme));
        doc->OnAddSource();
        CPV20Panel* panel = doc->GetCurrentPanel();
        panel->SetCurrentSourceId(panel->m_sources.front()->m_nSourceId);
        doc->OnAddTab();
        doc->ApplyGalleryImage(kDesigner);
        ASSERT_EQ(panel->m_sources.front()->m_buttons.size(), 3u);   // source, tab and designer buttons
        ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
        ASSERT_TRUE(app->CloseAllProjects());
    }
    bool Open(const std::string& file)
    {
        fakes.files.choices.push_back(dir.File(file));
        return router().Execute(ID_FILE_OPEN);
    }
    Shown Look()
    {
        Shown s;
        auto* doc = OpenProject<CPV20Doc>();
        if (!doc) return s;
        s.path = doc->GetPathName();
        s.images = g_panelGallery.GetImageCount();
        if (auto* view = ViewOf<CPV20View>(*doc)) s.plane = view->RenderPlane();
        s.compiled = doc->CompileProject(s.image, kBase);
        return s;
    }

    std::string m_root;
};

TEST_F(PanelGalleryOwnership, TheProjectShownKeepsItsImagesWhateverASecondOneDoes)
{
    // Half a project file: its head names the touch panel, its body breaks off.
    Bytes damaged = ReadWholeFile(dir.File("B_401.jtp"));
    damaged.resize(damaged.size() / 2);
    WriteFileAtomically(dir.File("Bad_401.jtp"), damaged);

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* shown;   // the project in front afterwards
    };
    const Case cases[] = {
        {"New PV-2.0 over it",
         [&] {
             fakes.files.choices.push_back(dir.File("C_401.jtp"));
             EXPECT_TRUE(router().Execute(ID_FILE_NEW_PV20));
         },
         "C_401.jtp"},
        {"Open of another touch-panel project", [&] { EXPECT_TRUE(Open("B_401.jtp")); }, "B_401.jtp"},
        {"New PV-2.0 cancelled at its name", [&] { EXPECT_TRUE(router().Execute(ID_FILE_NEW_PV20)); }, "A_401.jtp"},
        {"Open of a damaged touch-panel file", [&] { EXPECT_TRUE(Open("Bad_401.jtp")); }, "A_401.jtp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open("A_401.jtp"));
        c.act();
        frame()->IdlePass();
        const Shown after = Look();
        ASSERT_EQ(after.path, dir.File(c.shown));
        EXPECT_EQ(after.images, 7);
        // Check Memory Usage answers with the project's size.
        fakes.messages.shown.clear();
        EXPECT_TRUE(router().Execute(ID_PV20_MEMORY_USAGE));
        EXPECT_EQ(fakes.messages.Last().rfind("Project size:", 0), 0u) << fakes.messages.Last();

        ASSERT_TRUE(app->CloseAllProjects());
        ASSERT_TRUE(Open(c.shown));
        const Shown fresh = Look();
        ASSERT_EQ(fresh.path, after.path);
        EXPECT_EQ(fresh.images, 7);
        ASSERT_TRUE(fresh.compiled);
        EXPECT_TRUE(after.compiled);
        EXPECT_EQ(after.image, fresh.image);
        ASSERT_FALSE(fresh.plane.isNull());
        EXPECT_TRUE(after.plane == fresh.plane);
        ASSERT_TRUE(app->CloseAllProjects());
        EXPECT_TRUE(g_panelGallery.IsEmpty());
        fakes.messages.shown.clear();
    }
}

TEST_F(PanelGalleryOwnership, ProjectsOfOtherThemesDrawTheirOwn)
{
    // Blue's project, then Original's over it: the gallery follows the shown one.
    ASSERT_TRUE(Open("A_401.jtp"));
    const Shown blue = Look();
    ASSERT_TRUE(Open("B_401.jtp"));
    const Shown original = Look();
    EXPECT_FALSE(blue.plane == original.plane);
    EXPECT_NE(blue.image, original.image);
    EXPECT_EQ(g_panelGallery.GetPath(), dir.File("PV20/Themes/Original.thm"));
    EXPECT_EQ(PanelGalleryHolders().Count(), 1);
}

} // namespace
