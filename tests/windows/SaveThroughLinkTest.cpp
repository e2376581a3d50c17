// File > Save of a project opened through a link writes into the folder the
// link led to at the open, or nowhere: a folder swapped for a link to
// another on the way is never written into; the program says which folder
// changed and asks for a name. Save As takes the project elsewhere, or to
// the same name when the user chooses it again.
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

class SaveThroughLink : public ShownProgramOfEveryFamily {
protected:
    // shared/P_401.jtp -> ../real/P_401.jtp, opened through File > Open.
    CJyDocument* OpenThroughLink()
    {
        for (const std::string& p : {shared, real, home}) fs::create_directory(p);
        if (!FileNew(ID_FILE_NEW_KDA10, "real/P_401.jtp")) return nullptr;
        fs::create_symlink("../real/P_401.jtp", link);
        fakes.files.choices.push_back(link);
        if (!router().Execute(ID_FILE_OPEN)) return nullptr;
        return OpenProject();
    }
    // The folder the link led into renamed, a link to another put in its place.
    void SwapTheLinksFolder()
    {
        fs::rename(real, dir.File("real.old"));
        fs::create_symlink(home, real);
    }
    std::string Changed() const
    {
        return "The folder that the link " + link + " leads into (" + fs::canonical(home).string() +
               ") is another folder now than when it was opened.";
    }

    const std::string shared = dir.File("shared"), real = dir.File("real"), home = dir.File("home");
    const std::string link = shared + "/P_401.jtp";
};
} // namespace

TEST_F(SaveThroughLink, AFolderTheLinkLedToSwappedForALinkIsNeverSavedInto)
{
    CJyDocument* doc = OpenThroughLink();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_EQ(doc->GetPathName(), link);
    const std::string kept = Read(real + "/P_401.jtp");

    SwapTheLinksFolder();
    fakes.messages.shown.clear();
    fakes.files.requests.clear();
    const std::string elsewhere = dir.File("Elsewhere_401.jtp");
    fakes.files.choices.push_back(elsewhere);
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    ASSERT_FALSE(fakes.messages.shown.empty());
    EXPECT_EQ(fakes.messages.shown.front().text, Changed());
    ASSERT_EQ(fakes.files.requests.size(), 1u);
    EXPECT_EQ(fakes.files.requests[0].title, "Save As");
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_EQ(Read(dir.File("real.old/P_401.jtp")), kept);
    EXPECT_EQ(doc->GetPathName(), elsewhere);
    EXPECT_EQ(Read(elsewhere), std::string(doc->LastSavedBytes().begin(), doc->LastSavedBytes().end()));
}

// The folder the link led into replaced by a copy holding the same bytes:
// Save names that folder, not the file, and the same name chosen again in
// the Save As it offers takes the project, as the name stands then: the
// link gives way to the project, and neither folder is written into.
TEST_F(SaveThroughLink, TheSameNameChosenAgainInSaveAsIsSavedThere)
{
    CJyDocument* doc = OpenThroughLink();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    const std::string kept = Read(real + "/P_401.jtp");
    SwapTheLinksFolder();
    fs::copy_file(dir.File("real.old/P_401.jtp"), home + "/P_401.jtp");
    doc->SetModifiedFlag(true);

    fakes.messages.shown.clear();
    fakes.files.requests.clear();
    fakes.files.choices.push_back(link);
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    ASSERT_EQ(fakes.messages.shown.size(), 1u) << fakes.messages.Last();
    EXPECT_EQ(fakes.messages.shown.front().text, Changed());
    ASSERT_EQ(fakes.files.requests.size(), 1u);
    EXPECT_EQ(fakes.files.requests[0].title, "Save As");
    EXPECT_EQ(doc->GetPathName(), link);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(Read(link), std::string(doc->LastSavedBytes().begin(), doc->LastSavedBytes().end()));
    EXPECT_EQ(Read(dir.File("real.old/P_401.jtp")), kept);
    EXPECT_EQ(Read(home + "/P_401.jtp"), kept);

    // The file saved is the one the next Save expects.
    fakes.messages.shown.clear();
    fakes.files.requests.clear();
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    EXPECT_TRUE(fakes.files.requests.empty());
    EXPECT_FALSE(doc->IsModified());
}
