#include "platform/concurrency/DeferredRelease.h"

#include <deque>

namespace {
// Past this many parcels (no idle pass in between, as in a script of opens)
// the oldest go at once, so that waiting memory stays bounded.
constexpr size_t kMostPending = 64;

// Set once the queue is destroyed at the program's end: what is handed over
// later (from other static objects' destructors) is freed at once. A plain
// bool stays readable through the whole static destruction.
bool g_ended = false;

struct Queue {
    ~Queue() { g_ended = true; }
    std::deque<std::unique_ptr<DeferredRelease::Parcel>> parcels;
};

std::deque<std::unique_ptr<DeferredRelease::Parcel>>& Parcels()
{
    static Queue queue;
    return queue.parcels;
}

// One step of the oldest parcel; false when none waits. The parcel leaves
// the queue before its last step: a destructor may hand over more.
bool StepOldest()
{
    auto& parcels = Parcels();
    if (parcels.empty()) return false;
    if (!parcels.front()->FreeStep()) {
        std::unique_ptr<DeferredRelease::Parcel> done = std::move(parcels.front());
        parcels.pop_front();
    }
    return true;
}
} // namespace

namespace DeferredRelease {
void Add(std::unique_ptr<Parcel> parcel)
{
    if (g_ended) {
        while (parcel->FreeStep()) {
        }
        return;
    }
    auto& parcels = Parcels();
    while (parcels.size() >= kMostPending) {
        std::unique_ptr<Parcel> oldest = std::move(parcels.front());
        parcels.pop_front();
        while (oldest->FreeStep()) {
        }
    }
    parcels.push_back(std::move(parcel));
}

bool ReleaseSome(std::chrono::microseconds budget)
{
    if (g_ended) return false;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (StepOldest())
        if (std::chrono::steady_clock::now() >= deadline) break;
    return !Parcels().empty();
}

void ReleaseNow()
{
    if (g_ended) return;
    while (StepOldest()) {
    }
}

size_t Pending() { return g_ended ? 0 : Parcels().size(); }
} // namespace DeferredRelease
