// Library queries on a library of 2,000 brands, 20,000 models and 200,000
// commands: opening with compaction, the brand list, one model's commands,
// and adding a model with 50 commands.
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryPassword.h"
#include "model/AppGlobals.h"
#include "platform/text/Text.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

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
        SetLibraryFileNames(2);
        CreateCommandLibraryIfMissing();
        OpenCommandLibrary(false);
        CDbTransaction t(g_libraryDb);
        CBCMSet bcm(&g_libraryDb);
        CCmdSet cmd(&g_libraryDb);
        bcm.m_filter.Eq("BCMID", 0);
        cmd.m_filter.Eq("CmdID", 0);
        bcm.Open();
        cmd.Open();
        auto add = [&](uint8_t type, const std::string& b, const std::string& c, const std::string& m) {
            bcm.AddNew();
            bcm.m_RecordType = type;
            bcm.m_Brand = b;
            bcm.m_Component = c;
            bcm.m_Model = m;
            bcm.Update();
            return bcm.m_BCMID;
        };
        for (int b = 0; b < 2000; ++b) {
            const std::string brand = Format("BRAND %04d", (b * 7919) % 2000);
            add(1, brand, "", "");
            for (int c = 0; c < 5; ++c) {
                const std::string comp = Format("COMPONENT %d", c);
                add(2, brand, comp, "");
                for (int m = 0; m < 2; ++m) {
                    const int id = add(3, brand, comp, Format("MODEL %d", m));
                    if (b == 1000 && c == 2 && m == 1) sampleModel = id;
                    for (int k = 0; k < 10; ++k) {
                        cmd.AddNew();
                        cmd.m_BCMID = id;
                        cmd.m_CmdName = Format("COMMAND %d", k);
                        cmd.m_CmdType = 'F';
                        cmd.m_CmdFlags = 0x81;
                        cmd.m_Data = Bytes(40, uint8_t(k));
                        cmd.m_Data[0] = 'F';
                        cmd.Update();
                    }
                }
            }
        }
        bcm.Close();
        cmd.Close();
        t.Commit();
        CloseCommandLibrary();
        OpenCommandLibrary(false);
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
} // namespace

BENCHMARK_MAIN();
