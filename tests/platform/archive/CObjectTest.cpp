// The object pool under the address sanitizer: a stale or stray access into
// a pooled object is reported as it would be for a heap block. Built only
// where the sanitizer runs.
// Also tests AddressSanitizer.
#include "platform/archive/CObject.h"
#include "platform/process/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#ifdef JY_ADDRESS_SANITIZER
namespace {

// 24 bytes in a 32-byte block: the block's last 8 bytes belong to no object.
struct Small : CObject {
    int32_t value = 7;
};
static_assert(sizeof(Small) == 24);

int ReadAt(const void* p) { return *static_cast<const volatile char*>(p); }

struct Case {
    const char* name;
    void (*run)();
};

const Case kCases[] = {
    {"a deleted object read after others of its size were made",
     [] {
         auto* stale = new Small;
         delete stale;
         // A pool that hands the last freed block out first would put one
         // of these where the stale pointer points.
         std::vector<std::unique_ptr<Small>> after;
         for (int i = 0; i < 16; ++i) after.push_back(std::make_unique<Small>());
         ReadAt(&stale->value);
     }},
    {"the bytes of a live object's block past its end",
     [] {
         auto live = std::make_unique<Small>();
         ReadAt(reinterpret_cast<const char*>(live.get()) + sizeof(Small));
     }},
    {"the next block of a chunk, not handed out yet",
     [] {
         auto live = std::make_unique<Small>();
         ReadAt(reinterpret_cast<const char*>(live.get()) + 32);
     }},
};

TEST(CObjectPoolDeathTest, AnAccessOutsideALivePooledObjectIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.run(), "AddressSanitizer: use-after-poison");
    }
}

// Blocks freed long enough ago are handed out again, usable whole, and a
// live object keeps what it holds while others of its size come and go.
TEST(CObjectPool, BlocksComeBackUsableAndLiveObjectsKeepTheirValues)
{
    std::vector<std::unique_ptr<Small>> live;
    std::vector<int32_t> values;
    for (int32_t round = 0; round < 5000; ++round) {
        live.push_back(std::make_unique<Small>());
        live.back()->value = round;
        values.push_back(round);
        if (round % 3 == 0) {
            const auto at = static_cast<long>(static_cast<size_t>(round) * 7 % live.size());
            live.erase(live.begin() + at);
            values.erase(values.begin() + at);
        }
    }
    for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(live[i]->value, values[i]);
}

} // namespace
#endif
