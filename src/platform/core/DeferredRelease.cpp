#include "platform/core/DeferredRelease.h"

#include "platform/core/BackgroundWriter.h"

#include <vector>

namespace {
// Past this many parcels (no idle pass in between, as in a script of opens)
// the oldest are handed on at once, so that waiting memory stays bounded.
constexpr size_t kMostPending = 16;

using Parcels = std::vector<std::shared_ptr<void>>;

Parcels& Waiting()
{
    static Parcels parcels;
    return parcels;
}

// The freeing thread, made on first use. Never destroyed: in a child of
// fork() the end of a static writer would wait for the parent's thread on
// its condition; the exit waits for what was handed on instead.
BackgroundWriter& Freer()
{
    static BackgroundWriter* freer = new BackgroundWriter;
    return *freer;
}
} // namespace

namespace DeferredRelease {
void Add(std::shared_ptr<void> parcel)
{
    if (Waiting().size() >= kMostPending) ReleaseNow();
    Waiting().push_back(std::move(parcel));
}

void ReleaseNow()
{
    if (Waiting().empty()) return;
    // Taken out first: the job owns them from here.
    auto parcels = std::make_shared<Parcels>(std::move(Waiting()));
    Waiting().clear();
    Freer().Post([parcels] { parcels->clear(); });
}

size_t Pending() { return Waiting().size(); }

void WaitFreed() { Freer().Wait(); }
} // namespace DeferredRelease
