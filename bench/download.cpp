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
#include "commands/Commands.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "shell/CProgressDlg.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kCommandsPerKey = 2;
constexpr int kBusiestCommands = 64;
constexpr uint32_t kStart = 0x1000;

double CpuSeconds(clockid_t which)
{
    timespec ts{};
    clock_gettime(which, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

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

// The text the progress window ends with.
class LastNote : public ProgressView {
public:
    void Create() override {}
    void Destroy() override { note = g_progressDlg.Text(); }
    void Refresh(bool) override {}
    std::string note;
};

std::unique_ptr<CJyCommand> Code(int source, int key, int n)
{
    auto c = std::make_unique<CJyCmd66>();
    c->m_nParam = static_cast<uint8_t>(source);
    c->m_data = {static_cast<uint8_t>(key), static_cast<uint8_t>(n), 0x20, 0x40, 0x60, 0x80, 0xA0, 0xC0};
    c->m_strName = "Code";
    return c;
}

std::unique_ptr<CQRV66Doc> LargestProject(TempProfile& profile, FakeServices& services)
{
    g_strProjectsDir = profile.dir.Path();
    g_nIrDatabase = 2;
    RegisterMultiZoneTemplates();
    std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName("QRV-66 Project")->CreateNewDocument();
    std::unique_ptr<CQRV66Doc> doc(dynamic_cast<CQRV66Doc*>(d.release()));
    services.files.choices.push_back(profile.dir.File("largest.jtp"));
    if (!doc->OnNewDocument()) std::abort();

    for (int s = 0; s < doc->m_nSourceCount; ++s) {
        SourceRecord& r = *doc->m_sources[s];
        r.m_strSourceName = "SOURCE " + std::to_string(s + 1);
        r.m_nIconImageId = 0x10010 + s;
        r.m_nKind = s == 5 ? kSourceAuxInput : kSourceNormal;
        r.m_nOption = s == 5 ? 1 : 0;
        r.m_strSecondName = s == 5 ? "SECOND" : "";
        r.m_nAddress = static_cast<uint8_t>(s);
    }
    for (int z = 0; z < doc->m_nZonesPerUnit; ++z) {
        CJyPZone& zone = *doc->FindZone(z);
        zone.m_strName = "Zone " + std::to_string(z + 1);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, 2, false);
        std::vector<int> keys;
        for (const auto& b : pad->GetKeys()) keys.push_back(b->m_nKeyNumber);
        zone.SetJyPad(std::move(pad));
        zone.AddKeypad(z, keypadModelJyPad);
        for (int s = 0; s < doc->m_nSourceCount; ++s) {
            zone.SetSourceKey(s, keys[s]);
            zone.AddVirtualButtonList(s);
            if (s == 5) zone.AddVirtualButtonList(13);
            zone.AddVirtualButton(s, 0x52, "Menu");
            zone.AddVirtualButton(s, 0x53, "Guide");
        }
        for (int s = 0; s < doc->m_nSourceCount; ++s) {
            doc->m_buttonBag.FindOrAdd(z, s, 0, 0x30 + s)->m_macro.Add(Code(s, 0x30, 0));
            for (int t = 0; t < 3; ++t)
                for (size_t k = doc->m_nSourceCount; k < keys.size(); ++k) {
                    CButtonData* rec = doc->m_buttonBag.FindOrAdd(z, s, t, keys[k]);
                    const int n = (k == keys.size() - 1 && t == 0) ? kBusiestCommands : kCommandsPerKey;
                    for (int i = 0; i < n; ++i) rec->m_macro.Add(Code(s, keys[k], i + t * 64));
                }
        }
    }
    doc->SaveWorkingSetToUnit(0);
    while (doc->GetUnitCount() < 4) {
        doc->m_units.push_back(std::make_unique<ControllerUnit>());
        doc->SaveWorkingSetToUnit(doc->GetUnitCount() - 1);
    }
    return doc;
}

void BM_DownloadLargestQrv66(benchmark::State& state)
{
    TempProfile profile;
    FakeServices services;   // the program's own sleeps do not count
    auto doc = LargestProject(profile, services);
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
    LastNote note;
    g_progressDlg.AttachView(&note);

    double wire = 0, elapsed = 0, cpu = 0, cpuAll = 0;
    for (auto _ : state) {
        const uint64_t bytes0 = sim.BytesReceived() + sim.BytesSent();
        const double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double all0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        doc->OnDownload();
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (note.note != "Download Successful!" || sim.Memory(kStart, image.size()) != image) {
            state.SkipWithError(("download failed: " + services.messages.Last()).c_str());
            break;
        }
        state.SetIterationTime(dt);
        elapsed += dt;
        cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        cpuAll += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - all0;
        wire += static_cast<double>(sim.BytesReceived() + sim.BytesSent() - bytes0) / 5760.0;
    }
    if (wire > 0) {
        state.counters["image_bytes"] = static_cast<double>(image.size());
        state.counters["wire_s"] = wire;
        state.counters["elapsed_over_wire"] = elapsed / wire;
        state.counters["cpu_s"] = cpu;
        state.counters["cpu_percent"] = 100.0 * cpu / elapsed;
        state.counters["cpu_percent_with_device"] = 100.0 * cpuAll / elapsed;
    }
    g_progressDlg.AttachView(nullptr);
    g_comm.Close();
    g_comm.SetClock(nullptr);
}

} // namespace

BENCHMARK(BM_DownloadLargestQrv66)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
