#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <functional>

// A reader of outside data that does not defend itself runs in a child
// process: a crash, a hang or a runaway allocation there ends only the child.
struct ChildLimits {
    unsigned seconds = 10;       // wall time, and CPU time in the child
    size_t memoryBytes = 0;      // on top of what the parent itself holds
    size_t outputBytes = 0;      // what the parent accepts from the child
};

enum class ChildOutcome {
    finished,       // the child ended with status 0; `output` holds what it wrote
    failed,         // it crashed, failed, or was stopped at a limit
    couldNotStart,  // no pipe or no process (errno says why)
};

// Forks; the child runs `work` with its write end of the pipe, its standard
// streams on /dev/null, no core dump and the limits set, and ends with the
// status `work` returns. The parent reads what it writes until it ends,
// stopping it when the time, the output bound or its resident size passes
// its limit, and lets `whileWaiting` run between reads.
ChildOutcome RunIsolatedChild(const std::function<int(int fd)>& work, const ChildLimits& limits,
                              const std::function<void()>& whileWaiting, Bytes& output);
