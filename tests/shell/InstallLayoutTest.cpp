// The first-start layout places the build's default templates below the
// root, brings back one that went missing, and keeps what the user changed.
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
