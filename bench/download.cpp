// A full download of the largest QRV-66 project (four linked units, every
// zone with a full Jy-Pad whose keys hold commands under every source and
// tier, about 52 KB of image) to the simulated controller paced at 57600
// baud: storage information, compile, erase, programming in 128-byte
// blocks, read-back and comparison, ping. Reports how the elapsed time
// compares with the wire time of every byte that went either way (target:
// at most 1.05) and the processor time used. The pause after the closing
// note is the progress window's, not the transfer's: the program's own
// sleeps run on a fake clock, the port's waits on the real one.
// Wire time: ten bit times a byte at 57600 baud, 5760 bytes a second.
#include "bench/WireTime.h"
#include "commands/Commands.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/services/CProgressDlg.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/LargestProject.h"
#include "support/SimulatedPort.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr uint32_t kStart = 0x1000;

class SteadyClock : public Clock {
public:
    uint32_t GetTickCount() override
    {
        using namespace std::chrono;
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    int64_t Now() override { return std::time(nullptr); }
};

void BM_DownloadLargestQrv66(benchmark::State& state)
{
    TempProfile profile;
    FakeServices services;   // the program's own sleeps do not count
    auto doc = MakeLargestQrv66Project(profile, services);
    Bytes image;
    if (!doc->CompileProject(image, kStart, true, nullptr)) {
        state.SkipWithError("the benchmark project does not compile");
        return;
    }
    DeviceSimulator sim;
    sim.SetPacing(true);
    sim.MapToPort(1);
    SteadyClock wall;
    g_comm.SetClock(&wall);
    if (!g_comm.Open(1, 57600)) {
        state.SkipWithError("cannot open the simulated port");
        return;
    }
    g_comm.m_bIdleInput = false;
    NoteRecorder note;
    g_progressDlg.AttachView(&note);

    const WireTimes t = TimeTransfers(
        state, sim, [&] { doc->OnDownload(); },
        [&] {
            if (note.Last() != "Download Successful!" || sim.Memory(kStart, image.size()) != image)
                return "download failed: " + services.messages.Last();
            return std::string();
        });
    ReportWireTimes(state, t);
    if (t.wire > 0) {
        state.counters["image_bytes"] = static_cast<double>(image.size());
        state.counters["cpu_s"] = t.cpu;
    }
    g_progressDlg.AttachView(nullptr);
    g_comm.Close();
    g_comm.SetClock(nullptr);
}

} // namespace

BENCHMARK(BM_DownloadLargestQrv66)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
