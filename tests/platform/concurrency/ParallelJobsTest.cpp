/*
 * Checks that ParallelJobs::Run calls its job once for each index, with job counts from none to
 * far above the thread count, and that a throwing job does not keep the others from running.
 */
#include "platform/concurrency/ParallelJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

TEST(ParallelJobs, RunsEveryJobOnceAndReturnsWhenAllAreDone)
{
    for (unsigned threads : {1u, 2u, 4u, 16u})
        for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(1000)}) {
            // Atomic slots, as several threads may write here at once.
            std::vector<std::atomic<int>> runs(count);
            ParallelJobs::Run(count, [&](size_t i) { runs[i].fetch_add(1); }, threads);
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " threads, job " << i;
        }
}

TEST(ParallelJobs, TheFirstFailureByIndexIsThrownAfterEveryJobRan)
{
    std::vector<std::atomic<int>> runs(200);
    try {
        ParallelJobs::Run(runs.size(), [&](size_t i) {
            runs[i].fetch_add(1);
            // Two jobs fail, so the result must follow the index, not the time.
            if (i == 150) throw std::runtime_error("job 150");
            if (i == 40) throw std::runtime_error("job 40");
        });
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "job 40");
    }
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << i;
}

} // namespace
