#pragma once
// Every wait of the program. Long operations run on the window thread, so a
// wait never just sleeps: it waits in short slices and, between them, lets the
// input guard deliver paint and timer events (user input stays with the
// guard: Esc is remembered, everything else is swallowed).
#include <cstdint>

enum class WaitEnd {
    Ready,     // the descriptor reported one of the events asked for
    Timeout,
    Failed,    // poll() failed on the descriptor
};

// Waits until `fd` reports one of `events` (poll() flags) or `ms` pass; the
// flags it reported go to `revents` when given.
WaitEnd WaitOnDescriptor(int fd, short events, uint32_t ms, short* revents = nullptr);

// Waits `ms` milliseconds.
void WaitFor(uint32_t ms);

// The longest stretch a wait goes without letting events through.
constexpr uint32_t kWaitSliceMs = 10;
