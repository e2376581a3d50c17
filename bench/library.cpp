// Library queries on a library of 2,000 brands, 20,000 models and 200,000
// commands: opening with compaction, the ordinary open with its check of
// the whole file (and that check's share of it), the brand list, one model's
// commands, and adding a model with 50 commands. And a click in the library
// pane that expands or collapses a model (goal under 2 ms whatever the
// disk), beside the one transaction that writes the marks later: x_write is
// the click's time over the write's, which each click cost before.
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryBrowser.h"
#include "library/LibraryPassword.h"
#include "model/AppGlobals.h"
#include "platform/text/Text.h"
#include "support/BigLibrary.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>

namespace {
struct BigLibrary {
    TempProfile profile;
    FakeServices services;
    int sampleModel = 0;

    BigLibrary()
    {
        g_strLibraryDir = profile.dir.File("Library/");
        std::filesystem::create_directories(g_strLibraryDir);
        sampleModel = MakeBigLibrary();
    }
};

BigLibrary& Library()
{
    static BigLibrary lib;
    return lib;
}

void BM_OpenWithCompaction(benchmark::State& state)
{
    Library();
    for (auto _ : state) {
        state.PauseTiming();
        CloseCommandLibrary();
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenCommandLibrary(true));
    }
}
BENCHMARK(BM_OpenWithCompaction)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ordinary start's open: copy, open, check every page. "check/open" is
// the share of the check (run once more on the open library).
void BM_OpenPlain(benchmark::State& state)
{
    Library();
    double open = 0, check = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CloseCommandLibrary();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!OpenCommandLibrary(false)) state.SkipWithError("open failed");
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        g_libraryDb.QuickCheck();
        const auto t2 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        open += std::chrono::duration<double, std::milli>(t1 - t0).count();
        check += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["check_ms"] = check / double(state.iterations());
    state.counters["check/open"] = open > 0 ? check / open : 0;
}
BENCHMARK(BM_OpenPlain)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QuickCheck(benchmark::State& state)
{
    Library();
    for (auto _ : state) g_libraryDb.QuickCheck();
}
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond);

void BM_ListBrands(benchmark::State& state)
{
    Library();
    for (auto _ : state) {
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("RecordType", BCM_BRAND);
        set.m_strSort = "Brand";
        std::vector<std::string> names;
        if (set.OpenSet())
            for (; !set.IsEOF(); set.MoveNext()) names.push_back(set.m_Brand);
        if (names.size() != 2000) state.SkipWithError("wrong brand count");
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ListBrands)->Unit(benchmark::kMillisecond);

void BM_ModelCommands(benchmark::State& state)
{
    const int model = Library().sampleModel;
    for (auto _ : state) {
        CCmdSet set(&g_libraryDb);
        set.m_filter.Eq("BCMID", model);
        set.m_strSort = "CmdName";
        std::vector<std::string> names;
        if (set.OpenSet())
            for (; !set.IsEOF(); set.MoveNext()) names.push_back(set.m_CmdName);
        if (names.size() != 10) state.SkipWithError("wrong command count");
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ModelCommands)->Unit(benchmark::kMicrosecond);

void BM_AddModelWith50Commands(benchmark::State& state)
{
    Library();
    int n = 0;
    for (auto _ : state) {
        CBCMSet bcm(&g_libraryDb);
        CCmdSet cmd(&g_libraryDb);
        bcm.OpenSet();
        cmd.m_filter.Eq("CmdID", 0);
        cmd.OpenSet();
        const int id = bcm.AddModel("NEW BRAND", "NEW COMPONENT", Format("NEW MODEL %d", n++));
        for (int k = 0; k < 50; ++k) {
            cmd.AddNew();
            cmd.m_BCMID = id;
            cmd.m_CmdName = Format("COMMAND %d", k);
            cmd.m_CmdType = 'F';
            cmd.m_Data = Bytes(40, 'F');
            cmd.Update();
        }
    }
}
BENCHMARK(BM_AddModelWith50Commands)->Unit(benchmark::kMillisecond);
double CpuMs()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The library's part of a start and an exit: the ordinary open, and the
// close with its checks of the work copy and the library and the copy back.
// cpu_ms is the processor time of both; x_check that of one check of the
// whole open library, the work they cannot avoid.
void BM_StartAndExitCpu(benchmark::State& state)
{
    Library();
    double cpu = 0, check = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CloseCommandLibrary();
        state.ResumeTiming();
        const double c0 = CpuMs();
        if (!OpenCommandLibrary(false)) state.SkipWithError("open failed");
        state.PauseTiming();
        const double c1 = CpuMs();
        g_libraryDb.QuickCheck();
        const double c2 = CpuMs();
        state.ResumeTiming();
        CloseCommandLibrary();
        cpu += (c1 - c0) + (CpuMs() - c2);
        check += c2 - c1;
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["x_check"] = check > 0 ? cpu / check : 0;
    OpenCommandLibrary(false);
}
BENCHMARK(BM_StartAndExitCpu)->Unit(benchmark::kMillisecond)->Iterations(5);

// One iteration: expand (or collapse) a model node, then the write that
// the idle pass makes of it.
void BM_PaneExpandClick(benchmark::State& state)
{
    Library();
    MemoryTree tree;
    LibraryBrowser browser(&tree);
    browser.Start();
    HTREEITEM model = tree.GetChildItem(tree.GetChildItem(TVI_ROOT));
    if (!model) {
        state.SkipWithError("no model in the pane");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration clicks{}, writes{};
    bool expand = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        browser.OnItemExpanded(model, expand);
        const auto t1 = Clock::now();
        WriteLibraryPaneState();
        writes += Clock::now() - t1;
        clicks += t1 - t0;
        expand = !expand;
    }
    const double n = double(state.iterations());
    const double click = std::chrono::duration<double, std::milli>(clicks).count() / n;
    const double write = std::chrono::duration<double, std::milli>(writes).count() / n;
    state.counters["click_ms"] = click;
    state.counters["write_ms"] = write;
    state.counters["x_write"] = write > 0 ? click / write : 0;
}
BENCHMARK(BM_PaneExpandClick)->Unit(benchmark::kMillisecond)->Iterations(50);
} // namespace

BENCHMARK_MAIN();
