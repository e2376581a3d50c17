// Undo checkpoints, saving and loading of a large project: 20,000 key
// records of 4 commands each. Bytes per second are the archive's output
// (store) and input (load).
#include "commands/CJyCmd42.h"
#include "model/CJyDocument.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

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

void BM_CheckPoint(benchmark::State& state)
{
    auto doc = BigProject();
    const size_t bytes = Store(*doc).size();
    for (auto _ : state) doc->CheckPoint();
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.counters["snapshot_bytes"] = double(bytes);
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
        CMemFile file(b);
        CArchive ar(file, CArchive::load, "bench.jtp");
        doc->Serialize(ar);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * b.size()));
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);

void BM_UndoRedo(benchmark::State& state)
{
    FakeServices fakes;
    auto doc = BigProject();
    doc->CheckPoint();
    doc->m_strClientName = "Changed";
    doc->SetModifiedFlag(true);
    for (auto _ : state) {
        doc->OnEditUndo();
        doc->OnEditRedo();
    }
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
