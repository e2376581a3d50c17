// What a closed project lets go of is freed in slices: each slice frees at
// least one piece and stops once its time is up, a tuple's members and a
// vector's elements being pieces of their own; nothing is freed twice or
// left behind.
#include "platform/concurrency/DeferredRelease.h"
#include "support/ChildWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "support/TempDir.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts its destructions; each takes `cost`.
struct Piece {
    explicit Piece(int* freed, std::chrono::microseconds cost = {}) : freed(freed), cost(cost) {}
    ~Piece()
    {
        if (cost.count() > 0) std::this_thread::sleep_for(cost);
        ++*freed;
    }
    int* freed;
    std::chrono::microseconds cost;
};

std::vector<std::unique_ptr<Piece>> Pieces(int n, int* freed, std::chrono::microseconds cost = {})
{
    std::vector<std::unique_ptr<Piece>> v;
    for (int i = 0; i < n; ++i) v.push_back(std::make_unique<Piece>(freed, cost));
    return v;
}

class DeferredReleaseTest : public ::testing::Test {
protected:
    void SetUp() override { DeferredRelease::ReleaseNow(); }
    void TearDown() override { DeferredRelease::ReleaseNow(); }
};

TEST_F(DeferredReleaseTest, ASliceStopsWhenItsTimeIsUpAndTheNextGoesOn)
{
    int freed = 0;
    // 20 elements of 2 ms each: a 1 ms slice frees one of them.
    DeferredRelease::Later(Pieces(20, &freed, std::chrono::milliseconds(2)));
    EXPECT_TRUE(DeferredRelease::ReleaseSome(std::chrono::milliseconds(1)));
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(DeferredRelease::ReleaseSome(std::chrono::milliseconds(1)));
    EXPECT_EQ(freed, 2);
    int slices = 2;
    while (DeferredRelease::ReleaseSome(std::chrono::milliseconds(1))) ++slices;
    EXPECT_EQ(freed, 20);
    EXPECT_EQ(slices, 19);
    EXPECT_EQ(DeferredRelease::Pending(), 0u);
}

TEST_F(DeferredReleaseTest, ATuplesMembersAndPlainValuesAreFreedWholeOnceEach)
{
    int freed = 0;
    DeferredRelease::Later(std::make_tuple(Pieces(3, &freed), std::make_unique<Piece>(&freed), Pieces(0, &freed)));
    // Bytes are one piece, not one per byte.
    DeferredRelease::Later(std::vector<uint8_t>(1 << 20, 7));
    EXPECT_EQ(DeferredRelease::Pending(), 3u);   // the empty vector waits for nothing
    EXPECT_FALSE(DeferredRelease::ReleaseSome(std::chrono::seconds(5)));
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(DeferredRelease::Pending(), 0u);
}

TEST_F(DeferredReleaseTest, ReleaseNowFreesEverythingAndManyParcelsStayBounded)
{
    int freed = 0;
    for (int i = 0; i < 200; ++i) DeferredRelease::Later(Pieces(2, &freed));
    EXPECT_LE(DeferredRelease::Pending(), 64u);
    EXPECT_GE(freed, 2 * (200 - 64));
    DeferredRelease::ReleaseNow();
    EXPECT_EQ(freed, 400);
}

// Writes its file when it is freed.
struct Marker {
    explicit Marker(std::string path) : path(std::move(path)) {}
    Marker(Marker&&) = default;
    ~Marker()
    {
        if (!path.empty()) std::ofstream(path) << "freed";
    }
    std::string path;
};

// A static object made before the queue, so destroyed after it, that hands
// a value over from its destructor, as a template closing its project does.
struct HandsOverAtExit {
    ~HandsOverAtExit() { DeferredRelease::Later(Marker(path)); }
    std::string path;
};

const char kAtExitChild[] = "JY_DEFERRED_RELEASE_AT_EXIT";

// Runs only as the child of the next test, in a process of its own.
TEST(DeferredReleaseAtExit, Child)
{
    const char* marker = std::getenv(kAtExitChild);
    if (!marker) GTEST_SKIP() << "run by HandedOverAfterTheEndIsFreedAtOnce";
    static HandsOverAtExit late;
    late.path = marker;
    static int freed = 0;
    DeferredRelease::Later(Pieces(2, &freed));   // the queue is made now, and ends holding these
}

TEST(DeferredReleaseAtExit, HandedOverAfterTheEndIsFreedAtOnce)
{
    TempDir dir;
    const std::string marker = dir.File("freed");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv(kAtExitChild, marker.c_str(), 1);
        ::execl("/proc/self/exe", "test_platform", "--gtest_filter=DeferredReleaseAtExit.Child", nullptr);
        ::_exit(127);
    }
    const std::optional<int> ended = WaitForChild(pid, std::chrono::seconds(20));
    ASSERT_TRUE(ended.has_value()) << "the child did not end";
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(marker);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "freed");
}

} // namespace
