// The writer thread: jobs run off the posting thread, in the order they
// were posted, Wait returns once they ran, and a child of fork() runs its
// own jobs itself.
// Also tests Wait.
#include "platform/concurrency/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

TEST(BackgroundWriter, RunsJobsOffThePostingThreadInOrderAndWaitSeesThemDone)
{
    BackgroundWriter writer;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstStarted{false};
    std::vector<int> order;   // written by the writer's thread only, read after Wait
    std::thread::id ranOn;
    writer.Post([&] {
        ranOn = std::this_thread::get_id();
        firstStarted = true;
        released.wait();   // a disk that takes its time
        order.push_back(1);
    });
    for (int i = 2; i <= 50; ++i) writer.Post([&order, i] { order.push_back(i); });
    // Posting never waited for the first job, which still runs.
    EXPECT_FALSE(writer.Idle());
    while (!firstStarted) std::this_thread::yield();
    EXPECT_TRUE(writer.MoreQueued());
    release.set_value();
    writer.Wait();
    EXPECT_TRUE(writer.Idle());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[size_t(i)], i + 1);
}

TEST(BackgroundWriter, AJobThatThrowsDoesNotStopTheOnesAfterIt)
{
    BackgroundWriter writer;
    bool after = false;
    writer.Post([] { throw std::runtime_error("disk full"); });
    writer.Post([&] { after = true; });
    writer.Wait();
    EXPECT_TRUE(after);
}

TEST(BackgroundWriter, TheDestructorRunsWhatIsStillPosted)
{
    std::atomic<int> ran{0};
    {
        BackgroundWriter writer;
        for (int i = 0; i < 20; ++i)
            writer.Post([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++ran;
            });
    }
    EXPECT_EQ(ran, 20);
}

// A child of fork() has no writer thread: a wait there must not hang, and
// its own jobs still run.
TEST(BackgroundWriter, AForkedChildRunsItsOwnJobsItself)
{
    BackgroundWriter writer;
    writer.Post([] {});
    writer.Wait();   // the thread runs
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(20);   // a hang ends the child, and the test fails
        int ran = 0;
        writer.Post([&] { ++ran; });
        writer.Wait();
        ::_exit(ran == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The parent's thread waits for work when the program forks: a child that
// ends normally destroys its writer without waiting for that thread.
TEST(BackgroundWriter, AForkedChildEndsWithoutWaitingForTheParentsThread)
{
    auto writer = std::make_unique<BackgroundWriter>();
    writer->Post([] {});
    writer->Wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));   // the thread waits again
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(10);   // a hang ends the child, and the test fails
        writer.reset();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A job may hold a lock of a library it calls while the program forks: the
// child must not find that lock held by a thread it does not have.
TEST(BackgroundWriter, AForkWaitsForTheRunningJobSoTheChildFindsItsLocksFree)
{
    static std::timed_mutex libraryLock;   // stands for a library's own lock
    BackgroundWriter writer;
    std::promise<void> started;
    writer.Post([&] {
        std::lock_guard<std::timed_mutex> held(libraryLock);
        started.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    started.get_future().wait();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const bool free = libraryLock.try_lock_for(std::chrono::seconds(2));
        ::_exit(free ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    writer.Wait();
}
