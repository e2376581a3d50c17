#pragma once
// What a closing project lets go of (its key records, its undo steps) is
// freed off the path of the command that closed it, so the next project
// shows first: the idle pass hands it to a thread of its own, which frees
// it while the user-interface thread goes on. Nothing else refers to these
// objects (plain data; shared pieces count their owners atomically): they
// are only waiting to be freed.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace DeferredRelease {
void Add(std::shared_ptr<void> parcel);

// Takes `value` over, to be destroyed once ReleaseNow has handed it on.
template <class T>
void Later(T&& value)
{
    static_assert(!std::is_lvalue_reference_v<T>, "hand the value over with std::move");
    Add(std::make_shared<std::decay_t<T>>(std::move(value)));
}

// Hands everything waiting to the freeing thread (idle pass, exit) and
// returns at once.
void ReleaseNow();
// How many parcels wait for the next ReleaseNow.
size_t Pending();
// Returns once every parcel handed on has been freed (exit, tests).
void WaitFreed();
} // namespace DeferredRelease
