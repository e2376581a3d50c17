#pragma once
// Independent jobs of one call spread over a few threads, the caller's
// among them; the call returns when every job is done. For work that only
// reads shared data and writes what each job owns (the pieces of an undo
// step): nothing outlives the call, so a process forked later inherits no
// thread it would wait for.
#include <cstddef>
#include <functional>

namespace ParallelJobs {
// Runs job(0) .. job(count - 1), each once, in no given order. At most
// `threads` run at a time (the caller's included; fewer when the machine
// has fewer cores). The first exception by job index is rethrown once all
// have finished; the others are dropped.
void Run(size_t count, const std::function<void(size_t)>& job, unsigned threads = 4);
} // namespace ParallelJobs
