#include "platform/core/DeferredRelease.h"

#include <vector>

namespace {
// Past this many parcels (no idle pass in between, as in a script of opens)
// the oldest go at once, so that waiting memory stays bounded.
constexpr size_t kMostPending = 16;

std::vector<std::shared_ptr<void>>& Parcels()
{
    static std::vector<std::shared_ptr<void>> parcels;
    return parcels;
}
} // namespace

namespace DeferredRelease {
void Add(std::shared_ptr<void> parcel)
{
    auto& parcels = Parcels();
    if (parcels.size() >= kMostPending) ReleaseNow();
    parcels.push_back(std::move(parcel));
}

void ReleaseNow()
{
    // Taken out first: a destructor may hand over more.
    auto parcels = std::move(Parcels());
    Parcels().clear();
    parcels.clear();
}

size_t Pending() { return Parcels().size(); }
} // namespace DeferredRelease
