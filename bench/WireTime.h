#pragma once
// Times transfers through the simulated device paced at 57600 baud against
// the wire time of every byte that went either way (ten bit times a byte,
// 5760 bytes a second), with the processor time of the program's thread and
// of the whole process.
#include "support/DeviceSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

struct WireTimes {
    double wire = 0, elapsed = 0, cpu = 0, cpuAll = 0;
};

inline double CpuSeconds(clockid_t which)
{
    timespec ts{};
    clock_gettime(which, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Each iteration times run(), then asks check() (not timed) for the text of
// a failure; a failure ends the benchmark with that text.
template <class Run, class Check>
WireTimes TimeTransfers(benchmark::State& state, const DeviceSimulator& sim, Run run, Check check)
{
    WireTimes t;
    for (auto _ : state) {
        const uint64_t bytes0 = sim.BytesReceived() + sim.BytesSent();
        const double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double all0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const std::string failure = check();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.SetIterationTime(dt);
        t.elapsed += dt;
        t.cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        t.cpuAll += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - all0;
        t.wire += static_cast<double>(sim.BytesReceived() + sim.BytesSent() - bytes0) / 5760.0;
    }
    return t;
}

// Elapsed over wire time, and the processor share of the program's side
// (this thread) and with the simulated device's thread.
inline void ReportWireTimes(benchmark::State& state, const WireTimes& t)
{
    if (t.wire <= 0) return;
    state.counters["wire_s"] = t.wire;
    state.counters["elapsed_over_wire"] = t.elapsed / t.wire;
    state.counters["cpu_percent"] = 100.0 * t.cpu / t.elapsed;
    state.counters["cpu_percent_with_device"] = 100.0 * t.cpuAll / t.elapsed;
}
