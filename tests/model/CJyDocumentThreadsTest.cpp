// The undo step's jobs write the key runs of a bag they only read: the
// bag's lazy state (removals not yet compacted) is settled on the calling
// thread before they start. Built alone under ThreadSanitizer too (make
// test-tsan), where a race in these runs, or a job that settles the bag
// itself, ends the program with a report.
// Also tests ParallelJobs.
#include "commands/CJyCmd42.h"
#include "model/CJyDocument.h"
#include "platform/concurrency/ParallelJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define JY_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define JY_UNDER_TSAN 1
#endif
#endif

namespace {

constexpr uint32_t kKeyPieces = 7;

// A document whose snapshot is its key bag in runs, as the large device
// documents write theirs.
class KeyPiecesDoc : public CJyDocument {
public:
    static constexpr size_t kParallelRecords = kParallelPieceRecords;
    bool SnapshotIsFileImage() const override { return false; }
    size_t RecordsIn(const Snapshot& s) const
    {
        size_t n = 0;
        for (const SnapshotPiecePtr& p : s) n += p->count;
        return n;
    }

protected:
    void StoreSnapshot(Snapshot& out) override { m_keys.Store(m_buttonBag, kKeyPieces, out); }
    void RestoreSnapshot(const Snapshot&) override {}

private:
    KeyPieceCache m_keys;
};

// Enough records for the parallel path, every seventh removed and not yet
// compacted away.
void FillWithPendingRemovals(CButtonBag& bag, int records)
{
    for (int i = 0; i < records; ++i) bag.FindOrAdd(i % 8, 0, 0, i / 8)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(i)));
    for (int i = 0; i < records; i += 7) bag.Remove(bag.Find(i % 8, 0, 0, i / 8));
}

TEST(UndoJobs, CheckpointsOfABagWithPendingRemovalsRaceNothing)
{
    KeyPiecesDoc doc;
    const int records = 4 * int(KeyPiecesDoc::kParallelRecords);
    FillWithPendingRemovals(doc.m_buttonBag, records);
    doc.CheckPoint();
    ASSERT_NE(doc.CurrentState(), nullptr);
    EXPECT_EQ(doc.RecordsIn(*doc.CurrentState()), size_t(records - (records + 6) / 7));

    // A second step after more removals: the bag's generation changed, so
    // every run is written anew, again side by side.
    for (int i = 1; i < records; i += 7) doc.m_buttonBag.Remove(doc.m_buttonBag.Find(i % 8, 0, 0, i / 8));
    doc.CheckPoint();
    EXPECT_EQ(doc.RecordsIn(*doc.CurrentState()), size_t(doc.m_buttonBag.GetSize()));
    EXPECT_EQ(doc.UndoCount(), 2);
}

// The rule broken on purpose: jobs that write runs of a bag whose removals
// are still pending each settle it themselves. Each job waits for the others
// before it ends, so that every thread writes one run; the wait orders
// nothing, so the settling is a data race.
[[maybe_unused]] void JobsThatSettleTheBag(unsigned threads)
{
    CButtonBag bag;
    FillWithPendingRemovals(bag, 64);
    std::atomic<unsigned> arrived{0};
    ParallelJobs::Run(threads, [&](size_t k) {
        (void)StoreToBytes([&](CArchive& ar) { bag.StoreRange(ar, k, k + 1); });
        arrived.fetch_add(1, std::memory_order_relaxed);
        while (arrived.load(std::memory_order_relaxed) < threads) std::this_thread::yield();
    }, threads);
    std::exit(0);
}

TEST(UndoJobsDeathTest, AJobThatSettlesTheBagItselfIsReported)
{
#ifndef JY_UNDER_TSAN
    GTEST_SKIP() << "needs a ThreadSanitizer build (make test-tsan)";
#else
    const unsigned threads = std::min(4u, std::thread::hardware_concurrency());
    if (threads < 2) GTEST_SKIP() << "needs two processor cores";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("TSAN_OPTIONS", "halt_on_error=1:exitcode=66", 1);
    EXPECT_EXIT(JobsThatSettleTheBag(threads), ::testing::ExitedWithCode(66), "ThreadSanitizer: data race");
#endif
}

} // namespace
