// Undo checkpoints, saving and loading of a large project: 20,000 key
// records of 4 commands each. Bytes per second are the archive's output
// (store) and input (load). A checkpoint should take under 10 ms and one
// Undo or Redo step under 20 ms; since a shared machine's speed varies,
// each also reports x_copy: its time over that of a plain copy of the
// snapshot's bytes into a fresh buffer, measured alongside in the same run.
#include "commands/CJyCmd42.h"
#include "model/CJyDocument.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

CDocTemplate& Template()
{
    static CDocTemplate t("QRV-66", "QRV-66 Project", "QRV-66 Project Files (*.jtp)", ".jtp",
                          [] { return std::make_unique<CJyDocument>(); });
    return t;
}

std::unique_ptr<CJyDocument> BigProject()
{
    auto doc = std::make_unique<CJyDocument>();
    doc->SetDocTemplate(&Template());
    doc->m_strClientName = "Benchmark";
    for (int zone = 0; zone < 20; ++zone)
        for (int source = 0; source < 10; ++source)
            for (int key = 0; key < 100; ++key) {
                CButtonData* r = doc->m_buttonBag.FindOrAdd(zone, source, key % 3, key);
                for (int c = 0; c < 4; ++c) r->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(c + key)));
            }
    return doc;
}

Bytes Store(CJyDocument& doc)
{
    return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); }, CSnapshotUndo::kSnapshotGrowSize);
}

// Times each run of `step` and, beside it, a plain copy of `bytes`; reports
// the mean time of a step in ms and its ratio to the copy.
template <class Step>
void TimeAgainstCopy(benchmark::State& state, const Bytes& bytes, int stepsPerIteration, Step&& step)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration copies{}, steps{};
    for (auto _ : state) {
        state.PauseTiming();
        const auto c0 = Clock::now();
        {
            Bytes copy(bytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        copies += Clock::now() - c0;
        state.ResumeTiming();
        const auto s0 = Clock::now();
        step();
        steps += Clock::now() - s0;
    }
    const double n = double(state.iterations());
    const double stepMs = std::chrono::duration<double, std::milli>(steps).count() / (n * stepsPerIteration);
    const double copyMs = std::chrono::duration<double, std::milli>(copies).count() / n;
    state.counters["ms_per_step"] = stepMs;
    state.counters["copy_ms"] = copyMs;
    state.counters["x_copy"] = copyMs > 0 ? stepMs / copyMs : 0;
}

void BM_CheckPoint(benchmark::State& state)
{
    auto doc = BigProject();
    const Bytes snapshot = Store(*doc);
    TimeAgainstCopy(state, snapshot, 1, [&] { doc->CheckPoint(); });
    state.SetBytesProcessed(int64_t(state.iterations() * snapshot.size()));
    state.counters["snapshot_bytes"] = double(snapshot.size());
}
BENCHMARK(BM_CheckPoint)->Unit(benchmark::kMillisecond);

void BM_StoreToMemory(benchmark::State& state)
{
    auto doc = BigProject();
    size_t bytes = 0;
    for (auto _ : state) {
        Bytes b = Store(*doc);
        bytes = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_StoreToMemory)->Unit(benchmark::kMillisecond);

void BM_LoadFromMemory(benchmark::State& state)
{
    auto doc = BigProject();
    const Bytes b = Store(*doc);
    for (auto _ : state) {
        doc->DeleteContents();
        CMemFile file = CMemFile::View(b);
        CArchive ar(file, CArchive::load, "bench.jtp");
        doc->Serialize(ar);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * b.size()));
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);

// One iteration is an Undo and a Redo: ms_per_step is one of them.
void BM_UndoRedo(benchmark::State& state)
{
    FakeServices fakes;
    auto doc = BigProject();
    doc->CheckPoint();
    doc->m_strClientName = "Changed";
    doc->SetModifiedFlag(true);
    const Bytes snapshot = Store(*doc);
    TimeAgainstCopy(state, snapshot, 2, [&] {
        doc->OnEditUndo();
        doc->OnEditRedo();
    });
    state.SetItemsProcessed(int64_t(state.iterations() * 2));
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

void BM_SaveAndOpenFile(benchmark::State& state)
{
    FakeServices fakes;
    TempDir dir;
    auto doc = BigProject();
    const std::string path = dir.File("Bench_401.jtp");
    size_t bytes = 0;
    for (auto _ : state) {
        if (!doc->OnSaveDocument(path)) state.SkipWithError("save failed");
        bytes = doc->LastSavedBytes().size();
        if (!doc->OnOpenDocument(path)) state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes * 2));
}
BENCHMARK(BM_SaveAndOpenFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
