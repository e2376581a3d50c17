#include "support/MemoryLimitedChild.h"

#include "images/PeakMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// Free memory the heap already holds serves an allocation without the
// address space growing, so the room would depend on what earlier work left
// behind: the child takes all of it while no growth is allowed.
void TakeFreeHeap()
{
    // Only the soft limit: the room is granted afterwards, and a process
    // without privileges cannot raise its hard limit again.
    const size_t now = peak_memory::StatusKb("VmSize") * 1024;
    rlimit none{};
    getrlimit(RLIMIT_AS, &none);
    none.rlim_cur = now;
    setrlimit(RLIMIT_AS, &none);
    for (size_t size = size_t(1) << 30; size >= 64; size /= 2)
        while (std::malloc(size) != nullptr) {
        }
}
} // namespace

void ExpectCleanExitWithinRoom(size_t room, const std::function<int()>& work)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TakeFreeHeap();
        const size_t used = peak_memory::StatusKb("VmSize") * 1024;
        rlimit limit{used + room, used + room};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(5);   // the room could not be granted
        try {
            _exit(work());
        } catch (...) {
            _exit(4);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
