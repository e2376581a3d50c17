// Programs and reads back a 64 KB image through the simulated device paced at
// 57600 baud. Reports how the elapsed time compares with the wire time of
// every byte that went either way (target: at most 1.05), and the processor
// time the program's side used (target: under 5% of the elapsed time).
// Wire time: ten bit times a byte at 57600 baud, 5760 bytes a second.
#include "bench/WireTime.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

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

    bool ok = false;
    ReportWireTimes(state, TimeTransfers(
                               state, sim,
                               [&] {
                                   CJyProtocol protocol(&g_comm);
                                   Bytes back;
                                   bool programmed = protocol.ProgramMemory(image, start);
                                   bool read = programmed &&
                                               protocol.ReadMemory(back, start, start + static_cast<uint32_t>(image.size()) - 1);
                                   ok = read && back == image;
                               },
                               [&] { return ok ? std::string() : std::string("transfer failed"); }));
    g_comm.Close();
    Services::Install(static_cast<MessageService*>(nullptr));
    Services::Install(static_cast<TimerService*>(nullptr));
}

} // namespace

BENCHMARK(BM_ProgramAndReadBack64K)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
