// The import of LIRC's packaged remote definitions (Debian's
// lirc-compat-remotes): reading and converting every file of the folder
// into IR codes (goal: under 1 s for the whole set), and the library write
// of all of it in its one transaction. Skipped where the set is not
// installed.
#include "library/CommandLibrary.h"
#include "library/IrFileTransfer.h"
#include "library/LibraryDatabase.h"
#include "model/AppGlobals.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

const char kRemotes[] = "/usr/share/lirc/remotes";

bool HaveRemotes(benchmark::State& state)
{
    std::error_code ec;
    if (std::filesystem::is_directory(kRemotes, ec)) return true;
    state.SkipWithError("LIRC's remote definitions are not installed (Debian package lirc-compat-remotes)");
    return false;
}

void BM_ReadAndConvertPackagedRemotes(benchmark::State& state)
{
    if (!HaveRemotes(state)) return;
    FakeServices services;
    size_t commands = 0, models = 0;
    for (auto _ : state) {
        const IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {kRemotes});
        commands = plan.Commands();
        models = plan.models.size();
        benchmark::DoNotOptimize(commands);
    }
    state.counters["remotes"] = double(models);
    state.counters["commands"] = double(commands);
    state.SetLabel("goal: under 1 s");
}
BENCHMARK(BM_ReadAndConvertPackagedRemotes)->Unit(benchmark::kMillisecond);

void BM_WritePackagedRemotesInOneTransaction(benchmark::State& state)
{
    if (!HaveRemotes(state)) return;
    TempProfile profile;
    FakeServices services;
    g_strLibraryDir = profile.dir.File("Library/");
    Paths::MakeDirs(g_strLibraryDir);
    SetLibraryFileNames(2);
    if (!CreateCommandLibraryIfMissing() || !OpenCommandLibrary(false)) {
        state.SkipWithError("no library");
        return;
    }
    IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {kRemotes});
    NameIrImportModels(plan, "*");
    int n = 0;
    for (auto _ : state) {
        // A brand of its own each time: every row is a new one.
        if (!WriteIrImport(g_libraryDb, Format("LIRC %d", n++), "TV", plan)) state.SkipWithError("write failed");
    }
    state.counters["commands/s"] =
        benchmark::Counter(double(plan.Commands() * state.iterations()), benchmark::Counter::kIsRate);
    g_libraryDb.Close();
    g_strLibraryDir.clear();
}
BENCHMARK(BM_WritePackagedRemotesInOneTransaction)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
