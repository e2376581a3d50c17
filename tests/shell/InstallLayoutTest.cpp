// The first-start layout places the build's default templates below the
// root, brings back one that went missing, and keeps what the user changed;
// and where the program takes its assets from: an installed program from its
// own install layout, else from $JY_RESOURCES_DIR; only a program inside the
// build folder it was built in falls back to that build's source tree, so a
// packaged or moved copy never reads the tree it came from.
#include "model/Galleries.h"
#include "platform/archive/CMemFile.h"
#include "shell/InstallLayout.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(DefaultTemplatesInstall, PlacedWhenMissingAndNeverOverwritten)
{
    TempDir data;
    const std::string root = data.File("Jy Tools");
    const std::string res = ResourcesDir();
    ASSERT_TRUE(LayOutInstallation(root, res, 2, nullptr));
    int placed = 0;
    for (const std::string& folder : DefaultTemplateFolders())
        for (const auto& e : fs::directory_iterator(res + "/" + folder)) {
            const std::string rel = folder + "/" + e.path().filename().string();
            ASSERT_TRUE(fs::is_regular_file(root + "/" + rel)) << rel;
            EXPECT_TRUE(ReadWholeFile(root + "/" + rel) == ReadWholeFile(res + "/" + rel)) << rel;
            ++placed;
        }
    EXPECT_EQ(placed, 5 + 14);

    // The user's own version of one, another deleted, a folder in the place of a third.
    const std::string changed = root + "/Icon Templates/JyPad/QRV-66 Jy-Pad Default Layout.tem";
    const std::string removed = root + "/PV20/Templates/Source/DVD.tem";
    const std::string blocked = root + "/PV20/Templates/Source/CD.tem";
    std::ofstream(changed, std::ios::trunc) << "mine";
    fs::remove(removed);
    fs::remove(blocked);
    fs::create_directory(blocked);
    ASSERT_TRUE(LayOutInstallation(root, res, 2, nullptr));
    std::ifstream in(changed);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "mine");
    EXPECT_TRUE(ReadWholeFile(removed) == ReadWholeFile(res + "/PV20/Templates/Source/DVD.tem"));
    EXPECT_TRUE(fs::is_directory(blocked));
}

TEST(InstallLayout, AnInstalledProgramTakesItsAssetsOnlyFromItsLayoutOrTheSetting)
{
    TempDir dir;
    fs::create_directories(dir.File("usr/bin"));
    fs::create_directories(dir.File("usr/share/jytools"));
    std::ofstream(dir.File("usr/share/jytools/JyPad.dat")) << "gallery";
    fs::create_directories(dir.File("moved"));
    const std::string source = std::string(JY_SOURCE_DIR) + "/resources";
    const std::string build = JY_BUILD_DIR;
    struct Case {
        const char* what;
        std::string program;
        std::string env;
        std::string assets;
    } cases[] = {
        {"installed", dir.File("usr/bin/jytools"), "", dir.File("usr/share/jytools")},
        {"installed, the setting given", dir.File("usr/bin/jytools"), dir.File("mine"), dir.File("usr/share/jytools")},
        {"moved away from its layout", dir.File("moved/jytools"), "", ""},
        {"moved, the setting given", dir.File("moved/jytools"), dir.File("mine"), dir.File("mine")},
        {"in its build folder", build + "/app/jytools", "", source},
        {"in its build folder, the setting given", build + "/app/jytools", dir.File("mine"), dir.File("mine")},
        {"beside its build folder", build + "-copy/app/jytools", "", ""},
        {"unknown", "", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourcesDirFor(c.program, c.env), c.assets) << c.what;
}

// Without an asset folder the layout is still made, with empty galleries,
// and nothing is copied from anywhere.
TEST(InstallLayout, WithoutAssetsTheLayoutHasEmptyGalleries)
{
    TempDir data;
    const std::string root = data.File("Jy Tools");
    ASSERT_TRUE(LayOutInstallation(root, "", 2, nullptr));
    EXPECT_TRUE(fs::is_regular_file(root + "/" + kKeypadGalleryFile));
    EXPECT_TRUE(fs::is_empty(root + "/Icon Templates/JyPad"));
}
