// Where the program takes its assets from: an installed program from its own
// install layout, else from $JY_RESOURCES_DIR; only a program inside the
// build folder it was built in falls back to that build's source tree, so a
// packaged or moved copy never reads the tree it came from.
#include "model/Galleries.h"
#include "shell/InstallLayout.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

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
