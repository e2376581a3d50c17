#include "support/MemoryLimitedChild.h"

#include "support/PeakMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// Where the child keeps what it took, for as long as it lives.
void* volatile s_heldFreeHeap = nullptr;

// Free memory the heap already holds serves an allocation without the
// address space growing, so the room would depend on what earlier work left
// behind: the child takes all of it while no growth is allowed.
void TakeFreeHeap(size_t now)
{
    // Only the soft limit: the room is granted afterwards, and a process
    // without privileges cannot raise its hard limit again.
    rlimit none{};
    getrlimit(RLIMIT_AS, &none);
    none.rlim_cur = now;
    setrlimit(RLIMIT_AS, &none);
    // Each block is chained into the one before it: a block nobody uses
    // is an allocation the compiler may leave out, and did.
    void* chain = nullptr;
    for (size_t size = size_t(1) << 30; size >= 64; size /= 2)
        while (void* block = std::malloc(size)) {
            *static_cast<void**>(block) = chain;
            chain = block;
        }
    s_heldFreeHeap = chain;
}
} // namespace

void ExpectCleanExitWithinRoom(size_t room, const std::function<int()>& work)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nothing may leave the child but its exit code: it is a copy of the test run.
        try {
            // Measured first: taking the heap adds no address space, and
            // nothing is left to measure with afterwards.
            const size_t used = peak_memory::StatusKb("VmSize") * 1024;
            TakeFreeHeap(used);
            rlimit limit{used + room, used + room};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(5);   // the room could not be granted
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
