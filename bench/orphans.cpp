// The orphan sweep on the largest QRV-66 project with 20,000 key records no
// key uses, against the same project without them: compiling (which sweeps),
// opening a current file (which does not) and opening a version-8 file
// (whose upgrade sweeps). Target: each within 2x of its case without orphans.
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/archive/CMemFile.h"
#include "support/FakeServices.h"
#include "support/LargestProject.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kOrphans = 20000;

// Records of zones no unit has: nothing claims them.
void AddOrphans(CQRV66Doc& doc, int n)
{
    for (int i = 0; i < n; ++i) doc.m_buttonBag.FindOrAdd(20 + i / 2048, (i / 512) % 4, 0, i % 512)->m_nUseCount = 0;
}

struct Project {
    TempProfile profile;
    FakeServices services;
    std::unique_ptr<CQRV66Doc> doc = MakeLargestQrv66Project(profile, services);
    std::string files[2][2];   // [orphans][version 8]

    Project()
    {
        Bytes image;
        if (!doc->CompileProject(image, 0x1000, true, nullptr)) std::abort();
        for (int orphans = 0; orphans < 2; ++orphans) {
            if (orphans) AddOrphans(*doc, kOrphans);
            Bytes file = StoreToBytes([&](CArchive& ar) { doc->Serialize(ar); });
            // The version byte follows the document base (header and key bag).
            const size_t at = StoreToBytes([&](CArchive& ar) { doc->CJyDocument::Serialize(ar); }).size();
            if (at >= file.size() || file[at] != 10) std::abort();
            for (int v8 = 0; v8 < 2; ++v8) {
                file[at] = v8 ? 8 : 10;
                files[orphans][v8] = profile.dir.File("p" + std::to_string(orphans) + std::to_string(v8) + ".jtp");
                WriteFileAtomically(files[orphans][v8], file);
            }
        }
        std::fprintf(stderr, "%d key records with orphans\n", doc->m_buttonBag.GetSize());
    }
};

Project& TheProject()
{
    static Project p;
    return p;
}

void BM_Compile(benchmark::State& state)
{
    Project& p = TheProject();
    for (auto _ : state) {
        state.PauseTiming();
        AddOrphans(*p.doc, int(state.range(0)));
        state.ResumeTiming();
        Bytes image;
        int unique = 0;
        bool ok = p.doc->CompileProject(image, 0x1000, true, &unique);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_Compile)->Arg(0)->Arg(kOrphans)->Unit(benchmark::kMillisecond);

void Open(benchmark::State& state, bool version8)
{
    Project& p = TheProject();
    const std::string& path = p.files[state.range(0) ? 1 : 0][version8 ? 1 : 0];
    for (auto _ : state) {
        std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName("QRV-66 Project")->CreateNewDocument();
        bool ok = d->OnOpenDocument(path);
        if (!ok) state.SkipWithError("the project does not open");
        benchmark::DoNotOptimize(ok);
    }
}
void BM_OpenCurrent(benchmark::State& state) { Open(state, false); }
void BM_OpenVersion8(benchmark::State& state) { Open(state, true); }
BENCHMARK(BM_OpenCurrent)->Arg(0)->Arg(kOrphans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenVersion8)->Arg(0)->Arg(kOrphans)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
