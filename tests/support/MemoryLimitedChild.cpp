#include "support/MemoryLimitedChild.h"

#include "images/PeakMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

void ExpectCleanExitWithinRoom(size_t room, const std::function<int()>& work)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const size_t used = peak_memory::StatusKb("VmSize") * 1024;
        rlimit limit{used + room, used + room};
        setrlimit(RLIMIT_AS, &limit);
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
