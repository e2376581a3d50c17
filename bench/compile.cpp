// Compile of the largest QRV-66 project: four linked units, every zone with a
// full Jy-Pad whose keys hold commands under every source and tier, the
// busiest key of every source bank with 64 commands: an image of about 52 KB
// of the 60 KB that the address space leaves above 0x1000. Target: under
// 50 ms a compile.
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "support/FakeServices.h"
#include "support/LargestProject.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct LargestProject {
    TempProfile profile;
    FakeServices services;
    std::unique_ptr<CQRV66Doc> doc = MakeLargestQrv66Project(profile, services);

    LargestProject()
    {
        Bytes image;
        if (!doc->CompileProject(image, 0x1000, true, nullptr)) {
            std::fprintf(stderr, "the benchmark project does not compile: %s\n", services.messages.Last().c_str());
            std::abort();
        }
        std::fprintf(stderr, "image %zu bytes, %d key records\n", image.size(), doc->m_buttonBag.GetSize());
    }
};

void BM_CompileLargestQrv66(benchmark::State& state)
{
    static LargestProject project;
    for (auto _ : state) {
        Bytes image;
        int unique = 0;
        bool ok = project.doc->CompileProject(image, 0x1000, true, &unique);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_CompileLargestQrv66)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
