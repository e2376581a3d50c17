// Arrays on the object pool: a block must go back to the list of the size
// it came from, or a later array would share memory with a live one.
#include "platform/archive/PooledAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {
using Array = std::vector<uint64_t, PooledAllocator<uint64_t>>;

Array Filled(size_t n, uint64_t tag)
{
    Array a;
    for (size_t i = 0; i < n; ++i) a.push_back(tag * 100000 + i);   // grows through every smaller block
    return a;
}

bool Holds(const Array& a, size_t n, uint64_t tag)
{
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != tag * 100000 + i) return false;
    return true;
}
} // namespace

TEST(PooledAllocator, ArraysOfEverySizeKeepTheirElementsWhileOthersComeAndGo)
{
    // Around the largest pooled block (64 elements of 8 bytes) and well past it.
    const size_t sizes[] = {1, 2, 3, 31, 63, 64, 65, 200, 1000};
    std::vector<Array> live;
    std::vector<std::pair<size_t, uint64_t>> expected;
    uint64_t tag = 1;
    for (int round = 0; round < 4; ++round) {
        for (size_t n : sizes) {
            live.push_back(Filled(n, tag));
            expected.emplace_back(n, tag++);
        }
        // Every other array goes: its blocks are the next ones handed out.
        for (size_t i = live.size(); i-- > 0;)
            if (i % 2 == static_cast<size_t>(round % 2)) {
                live.erase(live.begin() + static_cast<long>(i));
                expected.erase(expected.begin() + static_cast<long>(i));
            }
    }
    ASSERT_EQ(live.size(), expected.size());
    for (size_t i = 0; i < live.size(); ++i)
        EXPECT_TRUE(Holds(live[i], expected[i].first, expected[i].second)) << "array " << i;
}

TEST(PooledAllocator, MovedAndSwappedArraysFreeWhatTheyHold)
{
    std::vector<std::unique_ptr<int>, PooledAllocator<std::unique_ptr<int>>> a, b;
    for (int i = 0; i < 70; ++i) a.push_back(std::make_unique<int>(i));
    b.push_back(std::make_unique<int>(-1));
    a.swap(b);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 70u);
    EXPECT_EQ(*a[0], -1);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(*b[static_cast<size_t>(i)], i);
    a = std::move(b);
    EXPECT_EQ(a.size(), 70u);
    EXPECT_EQ(*a[69], 69);
}

TEST(PooledAllocator, ARequestPastTheAddressSpaceThrows)
{
    PooledAllocator<uint64_t> alloc;
    EXPECT_THROW(alloc.allocate(size_t(-1) / 4), std::bad_array_new_length);
}
