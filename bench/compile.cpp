// Compile of the largest QRV-66 project: four linked units, every zone with a
// full Jy-Pad whose keys hold commands under every source and tier, the
// busiest key of every source bank with 64 commands: an image of about 52 KB
// of the 60 KB that the address space leaves above 0x1000. Target: under
// 50 ms a compile.
#include "CompileBench.h"

#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "support/LargestProject.h"

namespace {

struct LargestProject : CompileBenchProject<CQRV66Doc> {
    LargestProject()
    {
        doc = MakeLargestQrv66Project(profile, services);
        CheckCompiles();
    }
};

void BM_CompileLargestQrv66(benchmark::State& state)
{
    static LargestProject project;
    CompileEachIteration(state, *project.doc);
}
BENCHMARK(BM_CompileLargestQrv66)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
