// A save writes only the file the document read or last wrote: a name that
// leads elsewhere since (another file, a link put in its place or pointed
// elsewhere) is refused with nothing written; the file keeps its group and
// mode; a link writes only into the folder it led to at the open, Save As
// only into the folder its dialog returned; Save As refuses a file the
// user cannot write. The cases between two users run in children with
// spare ids, and only as root.
#include "platform/archive/CMemFile.h"
#include "platform/doc/CDocument.h"
#include "platform/services/Services.h"
#include "support/FakeServices.h"
#include "support/SpareUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr uid_t kSaver = 4242;
constexpr uid_t kOther = 4343;
constexpr gid_t kShared = 5000;

class TypedDocument : public CDocument {
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            if (duringStore) std::exchange(duringStore, nullptr)();
            ar << std::string("QRV-66 Project") << body;
        } else {
            std::string type;
            ar >> type >> body;
        }
    }
    std::string body = "zones";
    // Runs once as the next save writes the project into memory, between
    // the name chosen and the write.
    std::function<void()> duringStore;
};

std::string ProjectText(const std::string& body) { return std::string("\x0EQRV-66 Project") + char(body.size()) + body; }

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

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

bool SkipUnlessRoot()
{
    if (::geteuid() == 0) return false;
    std::printf("[ SKIPPED  ] needs root to run as two users (uids %u and %u, group %u)\n", unsigned(kSaver),
                unsigned(kOther), unsigned(kShared));
    return true;
}

// Runs `body` in a child as that user; answers its exit status (0: all held,
// another number names the check that failed), 98 when it did not end in
// time, or 100 + the signal that ended it.
int AsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(99);
        ::_exit(body());
    }
    const std::optional<int> status = WaitForChild(pid);
    if (!status) return 98;   // did not end in time
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 100 + WTERMSIG(*status);
}

// The file dialog of Save As, with a step run between the user's choice and
// the write (another user's swap).
class SwapAfterChoice : public FakeFileDialogService {
public:
    explicit SwapAfterChoice(FakeServices& fakes) : m_fakes(fakes) { Services::Install(this); }
    ~SwapAfterChoice() { Services::Install(&m_fakes.files); }
    bool Run(FileDialogRequest& request) override
    {
        const bool chosen = FakeFileDialogService::Run(request);
        if (chosen && swap) swap();
        return chosen;
    }
    std::function<void()> swap;

private:
    FakeServices& m_fakes;
};

bool Said(const FakeServices& fakes, const std::string& part)
{
    for (const std::string& t : fakes.messages.Texts())
        if (t.find(part) != std::string::npos) return true;
    return false;
}
} // namespace

// The swap of the issue: in a group-writable folder without the sticky bit,
// another member puts a link to a file of the saver's in place of the open
// project. File Save writes nothing, says so and offers Save As.
TEST(SaveTarget, ALinkPutInPlaceOfTheProjectByAnotherUserIsNeverWrittenThrough)
{
    if (SkipUnlessRoot()) GTEST_SKIP() << "needs root";
    std::string why;
    const auto reachable = FolderOtherUsersCanReach(&why);
    if (!reachable) GTEST_SKIP() << why;
    const TempDir& dir = *reachable;
    const std::string shared = dir.File("shared"), home = dir.File("home");
    fs::create_directory(shared);
    fs::create_directory(home);
    ASSERT_EQ(::chown(shared.c_str(), 0, kShared), 0);
    ::chmod(shared.c_str(), 0770);
    ASSERT_EQ(::chown(home.c_str(), kSaver, kSaver), 0);
    ::chmod(home.c_str(), 0755);
    const std::string project = shared + "/House_401.jtp", notes = home + "/notes.txt";
    Write(project, ProjectText("zones"));
    Write(notes, "my notes");
    ASSERT_EQ(::chown(project.c_str(), kSaver, kShared), 0);
    ASSERT_EQ(::chown(notes.c_str(), kSaver, kSaver), 0);
    ::chmod(project.c_str(), 0664);

    int opened[2], go[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::fflush(nullptr);
    const pid_t saver = ::fork();
    if (saver == 0) {
        ::close(opened[0]);
        ::close(go[1]);
        gid_t groups[] = {kSaver, kShared};
        if (::setgroups(2, groups) != 0 || ::setgid(kSaver) != 0 || ::setuid(kSaver) != 0) ::_exit(99);
        FakeServices fakes;
        TypedDocument doc;
        if (!doc.OnOpenDocument(project)) ::_exit(1);
        doc.SetPathName(project, false);
        char c = 'o';
        if (::write(opened[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(2);
        doc.body = "the whole project";
        if (doc.DoFileSave()) ::_exit(3);                     // the Save As offered is cancelled
        if (Read(notes) != "my notes") ::_exit(4);
        if (!Said(fakes, project + " has been replaced by a link to " + notes + " since it was opened.")) ::_exit(5);
        if (fakes.files.requests.size() != 1 || fakes.files.requests[0].title != "Save As") ::_exit(6);
        ::_exit(0);
    }
    // Only the saver writes `opened`: a saver that ends early gives its end, never a hang.
    ::close(opened[1]);
    ::close(go[0]);
    char c = 0;
    const bool open = ReadableWithin(opened[0]) && ::read(opened[0], &c, 1) == 1;
    if (open) {
        EXPECT_EQ(AsUser(kOther, kOther, {kOther, kShared}, [&] {
                      if (::unlink(project.c_str()) != 0) return 1;
                      return ::symlink(notes.c_str(), project.c_str()) == 0 ? 0 : 2;
                  }),
                  0);
        EXPECT_EQ(::write(go[1], &c, 1), 1);
    }
    ::close(go[1]);
    ::close(opened[0]);
    const std::optional<int> status = WaitForChild(saver);
    ASSERT_TRUE(status.has_value()) << "the saver did not end in time";
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    ASSERT_EQ(WEXITSTATUS(*status), 0) << "the check that failed in the saver";
    EXPECT_TRUE(open);
    EXPECT_EQ(Read(notes), "my notes");
    EXPECT_TRUE(IsLink(project));
}

// Save As onto a name that is a link of the saver's own, there when the
// name is chosen or put there after: the link is replaced by the project,
// the file it led to stays as it was.
TEST(SaveTarget, SaveAsOntoALinkReplacesTheLinkNeverItsFile)
{
    FakeServices fakes;
    SwapAfterChoice dialog(fakes);
    TempDir dir;
    const std::string own = dir.File("House_401.jtp"), chosen = dir.File("Q_401.jtp"), notes = dir.File("notes.txt");
    for (bool linkAtDialog : {true, false}) {
        SCOPED_TRACE(linkAtDialog ? "a link when chosen" : "a file when chosen, a link at the write");
        for (const std::string& p : {own, chosen, notes}) fs::remove(p);
        Write(own, ProjectText("zones"));
        Write(notes, "my notes");
        if (linkAtDialog) {
            fs::create_symlink(notes, chosen);
            dialog.swap = nullptr;
        } else {
            Write(chosen, ProjectText("old"));
            dialog.swap = [&] {
                fs::remove(chosen);
                fs::create_symlink(notes, chosen);
            };
        }
        TypedDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(own));
        doc.SetPathName(own, false);
        doc.body = "saved as";
        dialog.choices.push_back(chosen);
        EXPECT_TRUE(doc.DoSave(std::string(), true)) << fakes.messages.Last();
        EXPECT_EQ(Read(notes), "my notes");
        EXPECT_FALSE(IsLink(chosen));
        EXPECT_EQ(Read(chosen), ProjectText("saved as"));
        EXPECT_EQ(doc.GetPathName(), chosen);
        // The file written is the one the next Save expects.
        doc.body = "saved";
        EXPECT_TRUE(doc.DoFileSave()) << fakes.messages.Last();
        EXPECT_EQ(Read(chosen), ProjectText("saved"));
        EXPECT_EQ(Read(notes), "my notes");
    }
}

// The case of the issue between two users: in a group-writable folder
// another member's link stands at the name the saver chooses (or is put
// there after the choice). The save is refused with the reason, and the
// saver's file it leads to stays as it was.
TEST(SaveTarget, SaveAsOntoAnotherUsersLinkIsRefused)
{
    if (SkipUnlessRoot()) GTEST_SKIP() << "needs root";
    std::string why;
    const auto reachable = FolderOtherUsersCanReach(&why);
    if (!reachable) GTEST_SKIP() << why;
    const TempDir& dir = *reachable;
    const std::string shared = dir.File("shared"), home = dir.File("home");
    fs::create_directory(shared);
    fs::create_directory(home);
    ASSERT_EQ(::chown(shared.c_str(), 0, kShared), 0);
    ::chmod(shared.c_str(), 0770);
    ASSERT_EQ(::chown(home.c_str(), kSaver, kSaver), 0);
    const std::string own = shared + "/House_401.jtp", chosen = shared + "/Q_401.jtp", notes = home + "/notes.txt";
    for (bool linkAtDialog : {true, false}) {
        SCOPED_TRACE(linkAtDialog ? "a link when chosen" : "a file when chosen, a link at the write");
        for (const std::string& p : {own, chosen, notes}) fs::remove(p);
        Write(own, ProjectText("zones"));
        Write(notes, "my notes");
        ASSERT_EQ(::chown(own.c_str(), kSaver, kShared), 0);
        ASSERT_EQ(::chown(notes.c_str(), kSaver, kSaver), 0);
        const auto plantLink = [&] {
            return AsUser(kOther, kOther, {kOther, kShared}, [&] {
                ::unlink(chosen.c_str());
                return ::symlink(notes.c_str(), chosen.c_str()) == 0 ? 0 : 1;
            });
        };
        if (linkAtDialog) {
            ASSERT_EQ(plantLink(), 0);
        } else {
            Write(chosen, ProjectText("old"));
            ASSERT_EQ(::chown(chosen.c_str(), kSaver, kShared), 0);
            ::chmod(chosen.c_str(), 0664);
        }
        // The saver asks for the swap after the choice; the other user makes it.
        int asked[2], done[2];
        ASSERT_EQ(::pipe(asked), 0);
        ASSERT_EQ(::pipe(done), 0);
        std::fflush(nullptr);
        const pid_t saver = ::fork();
        if (saver == 0) {
            ::close(asked[0]);
            ::close(done[1]);
            gid_t groups[] = {kSaver, kShared};
            if (::setgroups(2, groups) != 0 || ::setgid(kSaver) != 0 || ::setuid(kSaver) != 0) ::_exit(99);
            FakeServices fakes;
            SwapAfterChoice dialog(fakes);
            dialog.swap = [&] {
                char c = 's';
                if (::write(asked[1], &c, 1) != 1 || !ReadableWithin(done[0]) || ::read(done[0], &c, 1) != 1) ::_exit(10);
            };
            TypedDocument doc;
            if (!doc.OnOpenDocument(own)) ::_exit(1);
            doc.SetPathName(own, false);
            doc.body = "the whole project";
            dialog.choices.push_back(chosen);
            if (doc.DoSave(std::string(), true)) ::_exit(2);
            if (fakes.messages.Last() !=
                "Failed to save document.\n\nCannot write " + chosen + ": it is a link that belongs to another user.")
                ::_exit(3);
            ::_exit(doc.GetPathName() == own ? 0 : 4);
        }
        ::close(asked[1]);
        ::close(done[0]);
        char c = 0;
        if (ReadableWithin(asked[0]) && ::read(asked[0], &c, 1) == 1) {
            if (!linkAtDialog) {
                EXPECT_EQ(plantLink(), 0);
            }
            EXPECT_EQ(::write(done[1], &c, 1), 1);
        }
        ::close(asked[0]);
        ::close(done[1]);
        const std::optional<int> status = WaitForChild(saver);
        ASSERT_TRUE(status.has_value()) << "the saver did not end in time";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        EXPECT_TRUE(IsLink(chosen));
        EXPECT_EQ(Read(notes), "my notes");
    }
}

// The folder of the open project renamed and a link to another folder put
// in its place: Save writes nowhere, says the project changed and offers
// Save As, as for a changed file; the project in its own folder stays whole.
TEST(SaveTarget, AFolderPutInPlaceOfTheProjectsFolderIsNeverWrittenInto)
{
    FakeServices fakes;
    TempDir dir;
    const std::string shared = dir.File("shared"), home = dir.File("home");
    struct Case {
        const char* what;
        std::function<void()> swap;
    } cases[] = {
        {"a link to another folder", [&] {
             fs::rename(shared, dir.File("shared.old"));
             fs::create_symlink(home, shared);
         }},
        {"another folder renamed over it", [&] {
             fs::rename(shared, dir.File("shared.old"));
             fs::create_directory(dir.File("swap"));
             fs::rename(dir.File("swap"), shared);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* p : {"shared", "shared.old", "home", "swap"}) fs::remove_all(dir.File(p));
        fs::create_directory(shared);
        fs::create_directory(home);
        const std::string project = shared + "/P_401.jtp";
        Write(project, ProjectText("zones"));
        TypedDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(project)) << fakes.messages.Last();
        doc.SetPathName(project, false);
        c.swap();
        fakes.messages.shown.clear();
        fakes.files.requests.clear();
        doc.body = "the whole project";
        EXPECT_FALSE(doc.DoFileSave());   // the Save As offered is cancelled
        const std::string changed = "The folder " + shared + " of " + project + " is another folder now than when the file was opened.";
        EXPECT_TRUE(Said(fakes, changed)) << fakes.messages.Last();
        ASSERT_EQ(fakes.files.requests.size(), 1u);
        EXPECT_EQ(fakes.files.requests[0].title, "Save As");
        EXPECT_FALSE(fs::exists(home + "/P_401.jtp"));
        EXPECT_EQ(Read(dir.File("shared.old/P_401.jtp")), ProjectText("zones"));
        // A write that comes straight to the name is refused the same way.
        EXPECT_FALSE(doc.OnSaveDocument(project));
        EXPECT_EQ(fakes.messages.Last(), "Failed to save document.\n\n" + changed);
        EXPECT_TRUE(fs::is_empty(home));
    }
}

// What the name leads to at the save, against what it led to at the open.
TEST(SaveTarget, OnlyTheFileReadOrLastWrittenIsWritten)
{
    FakeServices fakes;
    TempDir dir;
    const std::string path = dir.File("House_401.jtp"), target = dir.File("real.jtp"), other = dir.File("other.txt");
    struct Case {
        const char* what;
        bool linkAtOpen;
        std::function<void()> change;
        bool saved;
        std::string refusal;   // what the refusal says changed
    } cases[] = {
        {"unchanged", false, [] {}, true, ""},
        {"removed since", false, [&] { fs::remove(path); }, true, ""},
        {"another file renamed over it", false, [&] {
             Write(dir.File("swap"), "someone's file");
             fs::rename(dir.File("swap"), path);
         }, false, path + " has changed on disk since it was opened."},
        {"a link put in its place", false, [&] {
             fs::remove(path);
             fs::create_symlink(other, path);
         }, false, path + " has been replaced by a link to " + other + " since it was opened."},
        {"its link as it was", true, [] {}, true, ""},
        {"its link pointed elsewhere", true, [&] {
             fs::remove(path);
             fs::create_symlink(other, path);
         }, false, "The link " + path + " leads to " + other + " now, not to real.jtp as when it was opened."},
        {"its link replaced by a file", true, [&] {
             Write(dir.File("swap"), "someone's file");
             fs::rename(dir.File("swap"), path);
         }, false, path + " is no longer the link to real.jtp it was opened through."},
        {"its link's file replaced", true, [&] {
             Write(dir.File("swap"), "someone's file");
             fs::rename(dir.File("swap"), target);
         }, false, path + " has changed on disk since it was opened."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* p : {"House_401.jtp", "real.jtp", "other.txt", "swap"}) fs::remove(dir.File(p));
        Write(other, "my notes");
        if (c.linkAtOpen) {
            Write(target, ProjectText("zones"));
            fs::create_symlink("real.jtp", path);
        } else {
            Write(path, ProjectText("zones"));
        }
        TypedDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << fakes.messages.Last();
        c.change();
        const std::string before = fs::exists(path) ? Read(path) : std::string();
        fakes.messages.shown.clear();
        doc.body = "saved";
        EXPECT_EQ(doc.OnSaveDocument(path), c.saved) << fakes.messages.Last();
        EXPECT_EQ(Read(other), "my notes");
        if (c.saved) {
            EXPECT_EQ(Read(path), ProjectText("saved"));
            EXPECT_EQ(IsLink(path), c.linkAtOpen);
            // The file written is the one the next save expects.
            doc.body = "saved again";
            EXPECT_TRUE(doc.OnSaveDocument(path)) << fakes.messages.Last();
            EXPECT_EQ(Read(path), ProjectText("saved again"));
        } else {
            EXPECT_EQ(Read(path), before);
            EXPECT_EQ(fakes.messages.Last(), "Failed to save document.\n\n" + c.refusal);
        }
        for (const fs::directory_entry& e : fs::directory_iterator(dir.Path()))
            EXPECT_EQ(e.path().filename().string().find(".saving-"), std::string::npos) << e.path();
    }
}

// The replaced file's group and mode stay; an owner outside the group
// cannot give it back, and the save says so.
TEST(SaveTarget, TheFileKeepsItsGroupAndModeOrTheSaveSaysSo)
{
    if (SkipUnlessRoot()) GTEST_SKIP() << "needs root";
    std::string why;
    const auto reachable = FolderOtherUsersCanReach(&why);
    if (!reachable) GTEST_SKIP() << why;
    const TempDir& dir = *reachable;
    const std::string folder = dir.File("projects");
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), kSaver, kShared), 0);
    ::chmod(folder.c_str(), 0775);
    const std::string path = folder + "/House_401.jtp";
    const struct {
        const char* what;
        std::vector<gid_t> groups;
        bool kept;
    } cases[] = {{"a member of the group", {kSaver, kShared}, true}, {"outside the group", {kSaver}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(path, ProjectText("zones"));
        ASSERT_EQ(::chown(path.c_str(), kSaver, kShared), 0);
        ::chmod(path.c_str(), 0664);
        EXPECT_EQ(AsUser(kSaver, kSaver, c.groups, [&] {
                      FakeServices fakes;
                      TypedDocument doc;
                      if (!doc.OnOpenDocument(path)) return 1;
                      doc.body = "saved";
                      if (!doc.OnSaveDocument(path)) return 2;
                      const bool said = Said(fakes, path + " was saved, but it could not keep its group \"");
                      return said == c.kept ? 3 : 0;
                  }),
                  0);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(Read(path), ProjectText("saved"));
        EXPECT_EQ(st.st_uid, kSaver);
        EXPECT_EQ(st.st_gid, c.kept ? kShared : kSaver);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
    }

    // Root's own save of a user's file keeps the group as well.
    FakeServices fakes;
    Write(path, ProjectText("zones"));
    ASSERT_EQ(::chown(path.c_str(), kSaver, kShared), 0);
    ::chmod(path.c_str(), 0640);
    TypedDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_TRUE(doc.OnSaveDocument(path)) << fakes.messages.Last();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kShared);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
}

// Save on a read-only project asks for a name; Save As onto a read-only
// name refuses it with the message of a file that cannot be written.
TEST(SaveTarget, SaveAsRefusesAFileTheUserCannotWrite)
{
    if (SkipUnlessRoot()) GTEST_SKIP() << "needs root";
    std::string why;
    const auto reachable = FolderOtherUsersCanReach(&why);
    if (!reachable) GTEST_SKIP() << why;
    const TempDir& dir = *reachable;
    const std::string folder = dir.File("projects");
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), kSaver, kSaver), 0);
    const std::string own = folder + "/Own_401.jtp", locked = folder + "/Locked_401.jtp";
    Write(own, ProjectText("own"));
    Write(locked, ProjectText("locked"));
    for (const std::string& p : {own, locked}) ASSERT_EQ(::chown(p.c_str(), kSaver, kSaver), 0);
    ::chmod(locked.c_str(), 0444);
    EXPECT_EQ(AsUser(kSaver, kSaver, {kSaver}, [&] {
                  FakeServices fakes;
                  TypedDocument doc;
                  if (!doc.OnOpenDocument(own)) return 1;
                  doc.SetPathName(own, false);
                  doc.body = "edited";
                  fakes.files.choices.push_back(locked);
                  if (doc.DoSave(std::string(), true)) return 2;
                  if (fakes.messages.Last() != "Failed to save document.\n\nCannot write " + locked + ": Permission denied.")
                      return 3;
                  if (doc.GetPathName() != own) return 4;
                  // The read-only project itself: Save asks for a name and, cancelled, writes nothing.
                  TypedDocument ro;
                  if (!ro.OnOpenDocument(locked)) return 5;
                  ro.SetPathName(locked, false);
                  ro.body = "edited";
                  if (ro.DoFileSave()) return 6;
                  return fakes.files.requests.size() == 2 ? 0 : 7;
              }),
              0);
    EXPECT_EQ(Read(locked), ProjectText("locked"));
    EXPECT_EQ(Read(own), ProjectText("own"));
    struct stat st {};
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A save killed at its first write (the file-size limit stops it right
// there) leaves an empty temporary file; the next open removes it, and
// leaves empty files under that name that are not this user's or are links.
TEST(SaveTarget, TheEmptyFileOfASaveKilledBeforeItsFirstWriteIsSwept)
{
    FakeServices fakes;
    TempDir dir;
    const std::string path = dir.File("House_401.jtp");
    Write(path, ProjectText("zones"));
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &none);
        TypedDocument doc;
        doc.body = "never written";
        doc.OnSaveDocument(path);
        ::_exit(0);
    }
    const std::optional<int> ended = WaitForChild(pid);
    ASSERT_TRUE(ended.has_value()) << "the save did not end in time";
    const int status = *ended;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.Path()))
        if (IsWriteLeftoverName("House_401.jtp", e.path().filename().string())) left.push_back(e.path().string());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(fs::file_size(left[0]), 0u);

    Write(dir.File("empty"), "");
    fs::create_symlink(dir.File("empty"), path + ".saving-LnK0ab");   // a link: stays, its file too
    Write(path + ".saving-N0tMin", "");                                // another user's: stays
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((path + ".saving-N0tMin").c_str(), kOther, kOther), 0);
    }
    Write(path + ".saving-Sh0rt", "");                                 // not the pattern: stays

    TypedDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << fakes.messages.Last();
    EXPECT_EQ(doc.body, "zones");
    EXPECT_FALSE(fs::exists(fs::symlink_status(left[0])));
    EXPECT_TRUE(IsLink(path + ".saving-LnK0ab"));
    EXPECT_TRUE(fs::exists(dir.File("empty")));
    EXPECT_EQ(fs::exists(path + ".saving-N0tMin"), root);
    EXPECT_TRUE(fs::exists(path + ".saving-Sh0rt"));
}

// A project opened through a link of the saver's own (shared/P_401.jtp ->
// ../real/P_401.jtp): the save writes into the folder the link led to at
// the open, or nowhere. A folder put in that folder's place (a link to
// another, another folder renamed over it) is refused as changed, with
// nothing written; the project's file gone from its own folder is written
// anew there.
TEST(SaveTarget, AProjectOpenedThroughALinkIsWrittenOnlyIntoTheFolderTheLinkLedTo)
{
    FakeServices fakes;
    TempDir dir;
    const std::string shared = dir.File("shared"), real = dir.File("real"), home = dir.File("home");
    const std::string link = shared + "/P_401.jtp", file = real + "/P_401.jtp";
    struct Case {
        const char* what;
        std::function<void()> swap;
        bool refused;
    } cases[] = {
        {"the folder swapped for a link to another", [&] {
             fs::rename(real, dir.File("real.old"));
             fs::create_symlink(home, real);
         }, true},
        {"another folder renamed over it", [&] {
             fs::rename(real, dir.File("real.old"));
             fs::create_directory(dir.File("swap"));
             fs::rename(dir.File("swap"), real);
         }, true},
        {"the file removed from its folder", [&] { fs::remove(file); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* p : {"shared", "real", "real.old", "home", "swap"}) fs::remove_all(dir.File(p));
        for (const std::string& p : {shared, real, home}) fs::create_directory(p);
        Write(file, ProjectText("zones"));
        fs::create_symlink("../real/P_401.jtp", link);
        TypedDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(link)) << fakes.messages.Last();
        doc.SetPathName(link, false);
        c.swap();
        fakes.messages.shown.clear();
        fakes.files.requests.clear();
        doc.body = "the whole project";
        EXPECT_EQ(doc.DoFileSave(), !c.refused) << fakes.messages.Last();   // a Save As offered is cancelled
        EXPECT_TRUE(fs::is_empty(home));
        EXPECT_TRUE(IsLink(link));
        if (c.refused) {
            // Where the link leads now, named: the file there may be the same bytes.
            const std::string changed = "The folder that the link " + link + " leads into (" +
                                        fs::canonical(real).string() + ") is another folder now than when it was opened.";
            EXPECT_TRUE(Said(fakes, changed)) << fakes.messages.Last();
            ASSERT_EQ(fakes.files.requests.size(), 1u);
            EXPECT_EQ(fakes.files.requests[0].title, "Save As");
            EXPECT_EQ(Read(dir.File("real.old/P_401.jtp")), ProjectText("zones"));
            EXPECT_FALSE(doc.OnSaveDocument(link));
            EXPECT_EQ(fakes.messages.Last(), "Failed to save document.\n\n" + changed);
            EXPECT_TRUE(fs::is_empty(home));
        } else {
            EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
            EXPECT_EQ(Read(file), ProjectText("the whole project"));
        }
    }
}

// Save As: the folder the dialog returned is the one written into; a link
// to another folder put in its place between the choice and the write is
// refused, with nothing written there.
TEST(SaveTarget, SaveAsWritesOnlyIntoTheFolderTheDialogReturned)
{
    FakeServices fakes;
    FakeFileDialogService& dialog = fakes.files;
    TempDir dir;
    const std::string own = dir.File("House_401.jtp"), target = dir.File("target"), home = dir.File("home");
    fs::create_directory(target);
    fs::create_directory(home);
    Write(own, ProjectText("zones"));
    TypedDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(own));
    doc.SetPathName(own, false);
    doc.duringStore = [&] {
        fs::rename(target, dir.File("target.old"));
        fs::create_symlink(home, target);
    };
    const std::string chosen = target + "/Q_401.jtp";
    dialog.choices.push_back(chosen);
    doc.body = "saved as";
    EXPECT_FALSE(doc.DoSave(std::string(), true));
    EXPECT_EQ(fakes.messages.Last(), "Failed to save document.\n\nThe folder " + target + " of " + chosen +
                                         " is another folder now than when it was chosen.");
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_TRUE(fs::is_empty(dir.File("target.old")));
    EXPECT_EQ(doc.GetPathName(), own);

    // Chosen again, the folder now there is the one returned: written.
    fs::remove(target);
    fs::rename(dir.File("target.old"), target);
    dialog.choices.push_back(chosen);
    EXPECT_TRUE(doc.DoSave(std::string(), true)) << fakes.messages.Last();
    EXPECT_EQ(Read(chosen), ProjectText("saved as"));
    EXPECT_EQ(doc.GetPathName(), chosen);
}

// The case of the issue between two users: the saver's own link in a
// group folder leads into `real`; another member of the group puts a link
// to the saver's home in place of `real`. File > Save says the project
// changed and asks for a name; nothing is made in the home.
TEST(SaveTarget, AnotherUserSwappingTheFolderALinkLedToIsNeverSavedInto)
{
    if (SkipUnlessRoot()) GTEST_SKIP() << "needs root";
    std::string why;
    const auto reachable = FolderOtherUsersCanReach(&why);
    if (!reachable) GTEST_SKIP() << why;
    const TempDir& dir = *reachable;
    const std::string group = dir.File("group"), home = dir.File("home");
    const std::string shared = group + "/shared", real = group + "/real";
    for (const std::string& p : {group, shared, real}) {
        fs::create_directory(p);
        ASSERT_EQ(::chown(p.c_str(), 0, kShared), 0);
        ::chmod(p.c_str(), 0770);
    }
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), kSaver, kSaver), 0);
    ::chmod(home.c_str(), 0755);
    const std::string link = shared + "/P_401.jtp", file = real + "/P_401.jtp";
    Write(file, ProjectText("zones"));
    ASSERT_EQ(::chown(file.c_str(), kSaver, kShared), 0);
    ::chmod(file.c_str(), 0664);
    ASSERT_EQ(::symlink("../real/P_401.jtp", link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), kSaver, kShared), 0);

    int opened[2], go[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::fflush(nullptr);
    const pid_t saver = ::fork();
    if (saver == 0) {
        ::close(opened[0]);
        ::close(go[1]);
        gid_t groups[] = {kSaver, kShared};
        if (::setgroups(2, groups) != 0 || ::setgid(kSaver) != 0 || ::setuid(kSaver) != 0) ::_exit(99);
        FakeServices fakes;
        TypedDocument doc;
        if (!doc.OnOpenDocument(link)) ::_exit(1);
        doc.SetPathName(link, false);
        char c = 'o';
        if (::write(opened[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(2);
        doc.body = "the whole project";
        if (doc.DoFileSave()) ::_exit(3);   // the Save As offered is cancelled
        if (fs::exists(home + "/P_401.jtp")) ::_exit(4);
        if (!Said(fakes, "The folder that the link " + link + " leads into (")) ::_exit(5);
        if (fakes.files.requests.size() != 1 || fakes.files.requests[0].title != "Save As") ::_exit(6);
        ::_exit(0);
    }
    ::close(opened[1]);
    ::close(go[0]);
    char c = 0;
    const bool open = ReadableWithin(opened[0]) && ::read(opened[0], &c, 1) == 1;
    if (open) {
        EXPECT_EQ(AsUser(kOther, kOther, {kOther, kShared}, [&] {
                      if (::rename(real.c_str(), (group + "/real.old").c_str()) != 0) return 1;
                      return ::symlink(home.c_str(), real.c_str()) == 0 ? 0 : 2;
                  }),
                  0);
        EXPECT_EQ(::write(go[1], &c, 1), 1);
    }
    ::close(go[1]);
    ::close(opened[0]);
    const std::optional<int> status = WaitForChild(saver);
    ASSERT_TRUE(status.has_value()) << "the saver did not end in time";
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    ASSERT_EQ(WEXITSTATUS(*status), 0) << "the check that failed in the saver";
    EXPECT_TRUE(open);
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_EQ(Read(group + "/real.old/P_401.jtp"), ProjectText("zones"));
}
