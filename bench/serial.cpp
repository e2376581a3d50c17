// Programs and reads back a 64 KB image through the simulated device paced at
// 57600 baud. Reports how the elapsed time compares with the wire time of
// every byte that went either way (target: at most 1.05), and the processor
// time the program's side used (target: under 5% of the elapsed time).
// Wire time: ten bit times a byte at 57600 baud, 5760 bytes a second.
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

double CpuSeconds(clockid_t which)
{
    timespec ts{};
    clock_gettime(which, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_ProgramAndReadBack64K(benchmark::State& state)
{
    TempProfile profile;
    FakeMessageService messages;
    FakeTimerService timers;
    Services::Install(&messages);
    Services::Install(&timers);
    DeviceSimulator sim;
    sim.SetPacing(true);
    sim.MapToPort(1);
    if (!g_comm.Open(1, 57600)) {
        state.SkipWithError("cannot open the simulated port");
        return;
    }
    g_comm.m_bIdleInput = false;

    Bytes image(64 * 1024);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 31 + 7);
    const uint32_t start = 0x1000;

    double wire = 0, elapsed = 0, cpu = 0, cpuAll = 0;
    for (auto _ : state) {
        const uint64_t bytes0 = sim.BytesReceived() + sim.BytesSent();
        const double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double all0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        CJyProtocol protocol(&g_comm);
        Bytes back;
        bool programmed = protocol.ProgramMemory(image, start);
        bool read = programmed && protocol.ReadMemory(back, start, start + static_cast<uint32_t>(image.size()) - 1);
        bool ok = read && back == image;
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            state.SkipWithError("transfer failed");
            break;
        }
        state.SetIterationTime(dt);
        elapsed += dt;
        cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        cpuAll += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - all0;
        wire += static_cast<double>(sim.BytesReceived() + sim.BytesSent() - bytes0) / 5760.0;
    }
    if (wire > 0) {
        state.counters["wire_s"] = wire;
        state.counters["elapsed_over_wire"] = elapsed / wire;
        // The program's side (this thread), and with the simulated device's thread.
        state.counters["cpu_percent"] = 100.0 * cpu / elapsed;
        state.counters["cpu_percent_with_device"] = 100.0 * cpuAll / elapsed;
    }
    g_comm.Close();
    Services::Install(static_cast<MessageService*>(nullptr));
    Services::Install(static_cast<TimerService*>(nullptr));
}

} // namespace

BENCHMARK(BM_ProgramAndReadBack64K)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
