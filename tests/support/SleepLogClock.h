#pragma once
// The fake clock that also keeps the length of every sleep, in order: for
// the pauses a note or a retry makes.
#include "support/FakeServices.h"

#include <cstdint>
#include <vector>

struct SleepLogClock : FakeClock {
    void Sleep(uint32_t ms) override
    {
        log.push_back(ms);
        FakeClock::Sleep(ms);
    }
    std::vector<uint32_t> log;
};
