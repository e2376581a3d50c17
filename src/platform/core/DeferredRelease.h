#pragma once
// What a closing project lets go of (its key records, its undo steps) is
// freed at the next idle pass rather than on the path of the command that
// closed it, so the next project shows first. Nothing else holds these
// objects: they are only waiting to be freed.
#include <memory>
#include <type_traits>
#include <utility>

namespace DeferredRelease {
void Add(std::shared_ptr<void> parcel);

// Takes `value` over, to be destroyed by the next ReleaseNow.
template <class T>
void Later(T&& value)
{
    static_assert(!std::is_lvalue_reference_v<T>, "hand the value over with std::move");
    Add(std::make_shared<std::decay_t<T>>(std::move(value)));
}

// Frees everything handed over so far (idle pass, exit).
void ReleaseNow();
// How many parcels wait.
size_t Pending();
} // namespace DeferredRelease
