// File > Save writes only the project the user opened: a link put in its
// place is never written through (Save As is offered), a link the project
// was opened through still is, and the file keeps its group and mode.
#include "WindowsTestSupport.h"

#include "platform/doc/CommandIds.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool IsLink(const std::string& p)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(p, ec));
}

class SaveTarget : public ShownProgramOfEveryFamily {
protected:
    bool Said(const std::string& text) const
    {
        for (const std::string& t : fakes.messages.Texts())
            if (t == text) return true;
        return false;
    }
    static ino_t Inode(const std::string& p)
    {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }
};
} // namespace

TEST_F(SaveTarget, ALinkPutInPlaceOfTheProjectIsNeverWrittenThrough)
{
    CJyDocument* doc = FileNew(ID_FILE_NEW_KDA10, "Kda_401.jtp");
    ASSERT_NE(doc, nullptr);
    const std::string path = doc->GetPathName();
    const std::string notes = dir.File("notes.txt");
    std::ofstream(notes) << "my notes";
    fs::remove(path);
    fs::create_symlink(notes, path);

    // Save says so and asks for a name; the same name chosen again replaces
    // the link itself, never the file it leads to.
    fakes.files.requests.clear();
    fakes.files.choices.push_back(path);
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(Said(path + " has been replaced by a link to " + notes + " since it was opened."))
        << fakes.messages.Last();
    ASSERT_EQ(fakes.files.requests.size(), 1u);
    EXPECT_EQ(fakes.files.requests[0].title, "Save As");
    EXPECT_EQ(fakes.messages.shown.size(), 1u) << fakes.messages.Last();
    EXPECT_EQ(Read(notes), "my notes");
    EXPECT_FALSE(IsLink(path));
    EXPECT_EQ(Read(path), std::string(doc->LastSavedBytes().begin(), doc->LastSavedBytes().end()));

    // A link put there again is refused again.
    fs::remove(path);
    fs::create_symlink(notes, path);
    fakes.messages.shown.clear();
    fakes.files.requests.clear();
    fakes.files.choices.push_back("");
    router().Execute(ID_FILE_SAVE);
    EXPECT_TRUE(Said(path + " has been replaced by a link to " + notes + " since it was opened."))
        << fakes.messages.Last();
    EXPECT_EQ(Read(notes), "my notes");
    EXPECT_TRUE(IsLink(path));

    // Another name takes the project.
    fakes.messages.shown.clear();
    const std::string elsewhere = dir.File("Elsewhere_401.jtp");
    fakes.files.choices.push_back(elsewhere);
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    EXPECT_EQ(doc->GetPathName(), elsewhere);
    EXPECT_EQ(Read(elsewhere), std::string(doc->LastSavedBytes().begin(), doc->LastSavedBytes().end()));
    EXPECT_EQ(Read(notes), "my notes");
    fakes.messages.shown.clear();
    fakes.files.requests.clear();
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(fakes.files.requests.empty());
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
}

TEST_F(SaveTarget, AProjectOpenedThroughALinkIsSavedThroughIt)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "Real_401.jtp"), nullptr);
    const std::string real = dir.File("Real_401.jtp"), link = dir.File("Link_401.jtp");
    fs::create_symlink("Real_401.jtp", link);
    fakes.files.choices.push_back(link);
    ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
    CJyDocument* doc = OpenProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_EQ(doc->GetPathName(), link);
    const ino_t before = Inode(real);
    fakes.messages.shown.clear();
    fakes.files.requests.clear();
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    EXPECT_TRUE(fakes.files.requests.empty());
    EXPECT_TRUE(IsLink(link));
    EXPECT_NE(Inode(real), before);   // the file it points at was replaced
    EXPECT_EQ(Read(real), std::string(doc->LastSavedBytes().begin(), doc->LastSavedBytes().end()));
}

TEST_F(SaveTarget, TheSavedProjectKeepsItsGroupAndMode)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the project another group";
    CJyDocument* doc = FileNew(ID_FILE_NEW_KDA10, "Kda_401.jtp");
    ASSERT_NE(doc, nullptr);
    const std::string path = doc->GetPathName();
    ASSERT_EQ(::chown(path.c_str(), 4242, 5000), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    fakes.messages.shown.clear();
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, 5000u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// File > Save As onto a name that is a link: the project takes the name,
// the file the link led to stays as it was.
TEST_F(SaveTarget, SaveAsOntoALinkReplacesTheLinkNotItsFile)
{
    CJyDocument* doc = FileNew(ID_FILE_NEW_KDA10, "Kda_401.jtp");
    ASSERT_NE(doc, nullptr);
    const std::string notes = dir.File("notes.txt"), chosen = dir.File("Q_401.jtp");
    std::ofstream(notes) << "my notes";
    fs::create_symlink(notes, chosen);
    fakes.files.choices.push_back(chosen);
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE_AS));
    EXPECT_EQ(doc->GetPathName(), chosen) << fakes.messages.Last();
    EXPECT_EQ(Read(notes), "my notes");
    EXPECT_FALSE(IsLink(chosen));
    EXPECT_EQ(Read(chosen), std::string(doc->LastSavedBytes().begin(), doc->LastSavedBytes().end()));
}

// The project's folder renamed and a link to another folder put in its
// place: File > Save creates nothing there, says the project changed and
// asks for a name.
TEST_F(SaveTarget, AFolderSwappedForALinkIsNeverSavedInto)
{
    const std::string shared = dir.File("shared"), home = dir.File("home");
    fs::create_directory(shared);
    fs::create_directory(home);
    CJyDocument* doc = FileNew(ID_FILE_NEW_KDA10, "shared/P_401.jtp");
    ASSERT_NE(doc, nullptr);
    const std::string path = doc->GetPathName(), kept = Read(path);
    fs::rename(shared, dir.File("shared.old"));
    fs::create_symlink(home, shared);
    fakes.files.requests.clear();
    fakes.files.choices.push_back("");
    EXPECT_TRUE(router().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(Said("The folder " + dir.File("shared") + " of " + path +
                     " is another folder now than when the file was opened."))
        << fakes.messages.Last();
    ASSERT_EQ(fakes.files.requests.size(), 1u);
    EXPECT_EQ(fakes.files.requests[0].title, "Save As");
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_EQ(Read(dir.File("shared.old/P_401.jtp")), kept);
}
