// What a closed project lets go of waits for ReleaseNow, which hands it to
// a thread of its own and returns while that thread still frees it.
#include "platform/core/DeferredRelease.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {
// Frees slowly until told to go on, and notes the thread that freed it.
struct SlowParcel {
    std::shared_future<void>* go;
    std::thread::id* freedOn;
    std::atomic<bool>* freed;
    SlowParcel(std::shared_future<void>* g, std::thread::id* on, std::atomic<bool>* f) : go(g), freedOn(on), freed(f) {}
    SlowParcel(SlowParcel&& o) noexcept : go(std::exchange(o.go, nullptr)), freedOn(o.freedOn), freed(o.freed) {}
    ~SlowParcel()
    {
        if (!go) return;   // moved from
        go->wait();
        *freedOn = std::this_thread::get_id();
        *freed = true;
    }
};
} // namespace

TEST(DeferredRelease, ReleaseNowReturnsWhileAnotherThreadFrees)
{
    DeferredRelease::ReleaseNow();
    DeferredRelease::WaitFreed();
    std::promise<void> go;
    std::shared_future<void> gone = go.get_future().share();
    std::thread::id freedOn;
    std::atomic<bool> freed{false};
    DeferredRelease::Later(SlowParcel(&gone, &freedOn, &freed));
    EXPECT_EQ(DeferredRelease::Pending(), 1u);
    DeferredRelease::ReleaseNow();   // would hang here if it freed on this thread
    EXPECT_EQ(DeferredRelease::Pending(), 0u);
    EXPECT_FALSE(freed);
    go.set_value();
    DeferredRelease::WaitFreed();
    EXPECT_TRUE(freed);
    EXPECT_NE(freedOn, std::this_thread::get_id());
}

TEST(DeferredRelease, ManyParcelsWithoutAnIdlePassAreHandedOnInBatches)
{
    DeferredRelease::WaitFreed();
    std::atomic<int> freed{0};
    struct Counted {
        std::atomic<int>* n;
        ~Counted() { if (n) ++*n; }
    };
    for (int i = 0; i < 100; ++i) {
        auto p = std::make_shared<Counted>();
        p->n = &freed;
        DeferredRelease::Add(std::move(p));
    }
    EXPECT_LE(DeferredRelease::Pending(), 16u);
    DeferredRelease::ReleaseNow();
    DeferredRelease::WaitFreed();
    EXPECT_EQ(freed, 100);
}
