// A run killed at a chosen step of the library's life leaves files the next
// start removes: the part-written copy of a compacting open ("temp.part"),
// and the journal of a work copy killed in a write, once that copy is
// recovered and closed.
#include "library/LibraryFixture.h"

#include "support/LibraryRows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Runs `body` in a child and answers the signal that ended it (0 when it ended by itself).
int KilledIn(const std::function<void()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class KilledOpenLeftovers : public LibraryTest {
protected:
    // The library file with `n` commands, closed as a run ends.
    void MakeLibrary(int n)
    {
        OpenFreshLibrary();
        for (int i = 0; i < n; ++i)
            AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Cmd " + std::to_string(i), 'G', Bytes(200, uint8_t(i)));
        ASSERT_TRUE(CloseCommandLibrary());
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
};
} // namespace

// The compacting open copies the library into "temp" first; a kill in that
// copy (the file-size limit stops the first write past it) leaves the part
// written, which the next start's clean-up removes.
TEST_F(KilledOpenLeftovers, ThePartOfAKilledCompactingCopyIsRemovedAtTheNextStart)
{
    MakeLibrary(200);
    const uintmax_t size = fs::file_size(Lib());
    ASSERT_GT(size, 16384u);
    EXPECT_EQ(KilledIn([&] {
                  const rlimit cut{size / 2, size / 2};
                  ::setrlimit(RLIMIT_FSIZE, &cut);
                  OpenCommandLibrary(true);
              }),
              SIGXFSZ);
    ASSERT_TRUE(fs::exists(dir + "temp.part"));
    RemoveLeftoverWorkFiles();
    EXPECT_FALSE(fs::exists(dir + "temp.part"));
    EXPECT_TRUE(fs::exists(Lib()));
}

// Killed after a write to the work copy (the engine keeps the journal,
// zeroed, after each commit while it holds the library) or in the middle of
// one: the next start recovers the copy, rolling a cut write back, and its
// close leaves neither the copy nor its journal.
TEST_F(KilledOpenLeftovers, AWorkCopyKilledAfterAWriteGoesWithItsJournal)
{
    MakeLibrary(20);
    for (bool midWrite : {false, true}) {
        SCOPED_TRACE(midWrite ? "killed in a write" : "killed after a write");
        EXPECT_EQ(KilledIn([&] {
                      if (!StartCommandLibrary(true)) return;
                      AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Kept", 'G', Bytes(200, 1));
                      if (midWrite) {
                          g_libraryDb.BeginTrans();
                          for (int i = 0; i < 50; ++i)
                              AddCommand(g_libraryDb, "Brand", "Comp", "Model", "Cut " + std::to_string(i), 'G',
                                         Bytes(4000, 2));
                      }
                      ::raise(SIGKILL);
                  }),
                  SIGKILL);
        ASSERT_TRUE(fs::exists(Work()));
        ASSERT_TRUE(fs::exists(Work() + "-journal"));

        ASSERT_TRUE(StartCommandLibrary(true)) << services.messages.Last();
        ASSERT_TRUE(CloseCommandLibrary()) << services.messages.Last();
        const std::set<std::string> left = Files();
        EXPECT_EQ(left.count("inuse JyLib.dat"), 0u);
        EXPECT_EQ(left.count("inuse JyLib.dat-journal"), 0u);
        EXPECT_EQ(left.count("inuse JyLib.dat.of"), 0u);
    }
    CDatabase db;
    db.Open(Lib(), GetLibraryPassword());
    CCmdSet cmd(&db);
    cmd.OpenSet();
    EXPECT_EQ(cmd.Query(true), 22);   // each run's committed command, none of the cut ones
}
