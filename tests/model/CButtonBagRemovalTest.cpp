// Removing records one by one, in any order, as sweeps do.
#include "model/CButtonBag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
std::vector<int> KeysOf(const CButtonBag& bag)
{
    std::vector<int> keys;
    for (const auto& r : bag.Records()) keys.push_back(r->m_nKey);
    return keys;
}
} // namespace

TEST(ButtonBagRemoval, AnyOrderLeavesTheRestInFileOrder)
{
    for (const char* order : {"forward", "backward", "shuffled"}) {
        SCOPED_TRACE(order);
        CButtonBag bag;
        std::vector<CButtonData*> doomed;
        std::vector<int> kept;
        for (int k = 0; k < 200; ++k) {
            // Keys 0 to 199 fit the nine key bits of a packed address, so no two of these records
            // share one.
            CButtonData* r = bag.FindOrAdd(1, 2, 0, k);
            // Multiples of three stay, which makes 67 kept (0 to 198) and 133 doomed. The kept
            // list grows in adding order, the order the survivors must still have.
            if (k % 3) doomed.push_back(r);
            else kept.push_back(k);
        }
        if (order[0] == 'b') std::reverse(doomed.begin(), doomed.end());
        // The fixed seed repeats the same shuffle on each run of one build, so a failure can be
        // reproduced.
        if (order[0] == 's') std::shuffle(doomed.begin(), doomed.end(), std::mt19937(7));
        for (CButtonData* r : doomed) ASSERT_TRUE(bag.Remove(r));
        EXPECT_EQ(KeysOf(bag), kept);
        EXPECT_EQ(bag.GetSize(), int(kept.size()));
        EXPECT_EQ(bag.Find(1, 2, 0, 1), nullptr);
        ASSERT_NE(bag.Find(1, 2, 0, 3), nullptr);
        EXPECT_EQ(bag.Find(1, 2, 0, 3)->m_nKey, 3);
        // A record added after removals is found, and new ones append.
        bag.FindOrAdd(1, 2, 0, 1);
        // Key 1 was among the doomed, so it returns as a new record: last in the bag, with its use
        // count back at 1.
        EXPECT_EQ(bag.GetAt(bag.GetSize() - 1)->m_nKey, 1);
        EXPECT_EQ(bag.Find(1, 2, 0, 1)->m_nUseCount, 1);
    }
}

TEST(ButtonBagRemoval, EarlierRecordOfTheSameAddressComesBack)
{
    CButtonBag bag;
    // Builds records by hand for Add, because FindOrAdd would answer the existing record for key 5
    // and raise its use count instead of making a second one.
    auto make = [](int key, int use) {
        auto r = std::make_unique<CButtonData>();
        r->m_nZone = 1;
        r->m_nSource = 0;
        r->m_nTier = 0;
        r->m_nKey = uint16_t(key);
        r->m_nUseCount = uint8_t(use);
        return r;
    };
    CButtonData* first = bag.Add(make(5, 1));
    bag.Add(make(6, 1));
    CButtonData* second = bag.Add(make(5, 2));
    EXPECT_EQ(bag.Find(1, 0, 0, 5), second);   // the later one leads
    EXPECT_TRUE(bag.Remove(second));
    EXPECT_EQ(bag.Find(1, 0, 0, 5), first);
    EXPECT_FALSE(bag.Remove(second));          // already gone
    CButtonData stranger;
    EXPECT_FALSE(bag.Remove(&stranger));
    EXPECT_FALSE(bag.Remove(nullptr));
    EXPECT_EQ(bag.GetSize(), 2);

    // Removals followed straight by other work on the bag.
    ASSERT_TRUE(bag.Remove(first));
    CButtonBag copy;
    copy.CopyFrom(bag);
    EXPECT_EQ(KeysOf(copy), std::vector<int>{6});
    // The mask covers all 23 address bits, so just the exact address goes.
    bag.RemoveMatching(MakeButtonKey(1, 0, 0, 6), 0x7FFFFF);
    EXPECT_EQ(bag.GetSize(), 0);
}
