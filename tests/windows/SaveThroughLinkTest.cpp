// File > Save of a project opened through a link writes into the folder the
// link led to at the open, or nowhere: a folder swapped for a link to
// another on the way is never written into; the program says the project
// changed and asks for a name, and Save As takes the project elsewhere.
#include "WindowsTestSupport.h"

#include "platform/doc/CommandIds.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SaveThroughLink : public ShownProgramOfEveryFamily {};
} // namespace

TEST_F(SaveThroughLink, AFolderTheLinkLedToSwappedForALinkIsNeverSavedInto)
{
    const std::string shared = dir.File("shared"), real = dir.File("real"), home = dir.File("home");
    for (const std::string& p : {shared, real, home}) fs::create_directory(p);
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "real/P_401.jtp"), nullptr);
    const std::string link = shared + "/P_401.jtp";
    fs::create_symlink("../real/P_401.jtp", link);
    fakes.files.choices.push_back(link);
    ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
    CJyDocument* doc = OpenProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_EQ(doc->GetPathName(), link);
    const std::string kept = Read(real + "/P_401.jtp");

    fs::rename(real, dir.File("real.old"));
    fs::create_symlink(home, real);
    fakes.messages.shown.clear();
    fakes.files.requests.clear();
    const std::string elsewhere = dir.File("Elsewhere_401.jtp");
    fakes.files.choices.push_back(elsewhere);
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    ASSERT_FALSE(fakes.messages.shown.empty());
    EXPECT_EQ(fakes.messages.shown.front().text, link + " has changed on disk since it was opened.");
    ASSERT_EQ(fakes.files.requests.size(), 1u);
    EXPECT_EQ(fakes.files.requests[0].title, "Save As");
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_EQ(Read(dir.File("real.old/P_401.jtp")), kept);
    EXPECT_EQ(doc->GetPathName(), elsewhere);
    EXPECT_EQ(Read(elsewhere), std::string(doc->LastSavedBytes().begin(), doc->LastSavedBytes().end()));
}
