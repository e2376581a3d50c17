/*
 * Spreads job indices over helper threads and the caller through one shared atomic counter, so
 * whichever thread is free takes the next. Exceptions are kept by job index and looked at only
 * after the joins.
 */
#include "platform/concurrency/ParallelJobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace ParallelJobs {

void Run(size_t count, const std::function<void(size_t)>& job, unsigned threads)
{
    if (count == 0) return;
    // Asked once: the library reads it from the system's files on every call.
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The caller works too: 4 threads, 8 cores and 3 jobs give 2 helpers.
    const size_t helpers = std::min<size_t>(std::min(threads, cores), count) - 1;
    std::vector<std::exception_ptr> failures(count);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            try {
                job(i);
            } catch (...) {
                // Needs no lock, as each index goes to one thread. An exception leaving a helper
                // thread would end the program.
                failures[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> started;
    started.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
        try {
            started.emplace_back(work);
        } catch (const std::system_error&) {
            break;   // no thread to be had: the caller does the rest
        }
    }
    work();
    for (std::thread& t : started) t.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}

} // namespace ParallelJobs
