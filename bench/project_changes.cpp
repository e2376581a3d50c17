// Many project changes through the real main frame, offscreen: File > Open
// in turn of a project of each family (the largest QRV-66, a new QRV-64,
// QRV-88, JYC-1.0, KDA-1.0 and PV-2.0 project), each open run until the
// program is idle again (the idle pass that follows it, the deferred
// deletes and frees to their end). The heap in use and the resident size after the first round (every
// family's windows made once), after 10 and after 100 rounds: what the
// program keeps for many changes must not grow with them. Also the time of
// one round of six opens.
#include "Median.h"
#include "ProgramScene.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ChangeScene : ProgramScene {
    std::vector<std::string> projects;

    ChangeScene() : ProgramScene(JY_SOURCE_DIR, true)
    {
        projects = {project,
                    NewProject("QRV-64 Project", "Sixty-four"),
                    NewProject("QRV-88 Project", "Eighty-eight"),
                    NewProject("Jy Pad Project", "Keypads"),
                    NewProject("ZI-DE232 Project", "Adapter"),
                    NewProject("Pelvanta Project", "Panel")};
    }

    // Six File > Opens, one of each family, each chosen as a click on the
    // menu item gives it and run until the program is idle again (the
    // idle pass that follows the click, the deferred deletes and frees);
    // ms. What the fakes note of the round goes: it is no part of the
    // program's heap.
    double RoundOnce()
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& path : projects) {
            Choose(ID_FILE_OPEN, path);
            Settle();
            if (!app.GetOpenDocument()) Fail("open project");
        }
        const double ms = MsSince(t0);
        services.messages.shown.clear();
        services.files.requests.clear();
        return ms;
    }
};

// Bytes the heap hands out now (small blocks and mapped ones).
double HeapInUseMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_SixFamilyRound(benchmark::State& state)
{
    ChangeScene& s = TheScene<ChangeScene>();
    for (auto _ : state) state.SetIterationTime(s.RoundOnce() / 1000.0);
}
BENCHMARK(BM_SixFamilyRound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ChangeScene& s = TheScene<ChangeScene>();
    std::vector<double> rounds;
    double heap1 = 0, heap10 = 0, resident1 = 0, resident10 = 0;
    for (int round = 1; round <= 100; ++round) {
        rounds.push_back(s.RoundOnce());
        if (round == 1) {
            heap1 = HeapInUseMb();
            resident1 = ResidentMb();
        }
        if (round == 10) {
            heap10 = HeapInUseMb();
            resident10 = ResidentMb();
        }
    }
    const double heap100 = HeapInUseMb(), resident100 = ResidentMb();
    std::printf("one round of six File > Opens: %.1f ms (median of 100)\n", Median(rounds));
    std::printf("heap in use after 1, 10 and 100 rounds: %.2f, %.2f, %.2f MB; %.1f KB a round from 10 to 100\n", heap1,
                heap10, heap100, (heap100 - heap10) * 1024.0 / 90.0);
    std::printf("resident after 1, 10 and 100 rounds: %.1f, %.1f, %.1f MB; %.1f KB a round from 10 to 100\n",
                resident1, resident10, resident100, (resident100 - resident10) * 1024.0 / 90.0);
    std::fflush(stdout);
    s.app.CloseAllProjects();
    CloseCommandLibrary();
    DropScene<ChangeScene>();
    benchmark::Shutdown();
    return 0;
}
