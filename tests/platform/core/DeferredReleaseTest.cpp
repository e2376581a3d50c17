// What a closed project lets go of is freed in slices: each slice frees at
// least one piece and stops once its time is up, a tuple's members and a
// vector's elements being pieces of their own; nothing is freed twice or
// left behind.
#include "platform/core/DeferredRelease.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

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

} // namespace
