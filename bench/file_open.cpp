// File > Open of the largest QRV-66 project (four linked units, 4,032 key
// records) through the real main frame, offscreen, with a command library
// of 2,000 brands and 200,000 commands and the shipped key-image library:
// from the action to the project's panes shown. Goal: under 100 ms. Also
// the library pane on its own (its brand list is filled for every project
// opened). And File > Open with the same project open (its close is part
// of the action): goal under 50 ms, printed beside a plain copy of the
// project file (x_copy) so that a noisy machine still shows the gain.
#include "Median.h"
#include "ProgramScene.h"
#include "library/ui/CCmdLibView.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {
constexpr double kGoalMs = 100;
constexpr double kGoalOverMs = 50;

struct OpenScene : ProgramScene {
    OpenScene() : ProgramScene(JY_SOURCE_DIR, true) {}

    // One File > Open, until its panes are shown; answers the time in ms.
    double OpenOnce()
    {
        app.CloseAllProjects();
        QApplication::processEvents();
        windows.MainFrame()->IdlePass();
        return TimedOpen();
    }

    // File > Open with a project open, until the panes of the new one are
    // shown; answers the time in ms.
    double OpenOverOnce()
    {
        if (!app.GetOpenDocument()) OpenOnce();
        // The user's pause between two commands: the idle pass runs.
        windows.MainFrame()->IdlePass();
        return TimedOpen();
    }

    double TimedOpen()
    {
        services.files.choices.push_back(project);
        const auto t0 = std::chrono::steady_clock::now();
        if (!windows.MainFrame()->Router().Execute(ID_FILE_OPEN)) std::abort();
        QApplication::processEvents();
        const auto t1 = std::chrono::steady_clock::now();
        if (!app.GetOpenDocument()) std::abort();
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }

    // A plain copy of the project file.
    double CopyOnce()
    {
        const std::string copy = profile.dir.File("copy.jtp");
        const auto t0 = std::chrono::steady_clock::now();
        std::filesystem::copy_file(project, copy, std::filesystem::copy_options::overwrite_existing);
        return MsSince(t0);
    }

    double PaneOnce()
    {
        const auto t0 = std::chrono::steady_clock::now();
        {
            CCmdLibView pane;
            benchmark::DoNotOptimize(pane.BrandCombo());
        }
        return MsSince(t0);
    }
};

void BM_FileOpenLargestProject(benchmark::State& state)
{
    OpenScene& s = TheScene<OpenScene>();
    for (auto _ : state) state.SetIterationTime(s.OpenOnce() / 1000.0);
}
BENCHMARK(BM_FileOpenLargestProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FileOpenOverAnother(benchmark::State& state)
{
    OpenScene& s = TheScene<OpenScene>();
    for (auto _ : state) state.SetIterationTime(s.OpenOverOnce() / 1000.0);
}
BENCHMARK(BM_FileOpenOverAnother)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LibraryPaneBrandFill(benchmark::State& state)
{
    OpenScene& s = TheScene<OpenScene>();
    for (auto _ : state) state.SetIterationTime(s.PaneOnce() / 1000.0);
}
BENCHMARK(BM_LibraryPaneBrandFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> opens, panes, overs, copies;
    for (int i = 0; i < 15; ++i) {
        opens.push_back(TheScene<OpenScene>().OpenOnce());
        panes.push_back(TheScene<OpenScene>().PaneOnce());
        overs.push_back(TheScene<OpenScene>().OpenOverOnce());
        copies.push_back(TheScene<OpenScene>().CopyOnce());
    }
    const double open = Median(opens), pane = Median(panes), over = Median(overs), copy = Median(copies);
    std::printf("File > Open: %.1f ms, %.2f of the %.0f ms goal; library pane: %.1f ms, %.2f of the open\n", open,
                open / kGoalMs, kGoalMs, pane, pane / open);
    std::printf("File > Open with another open: %.1f ms, %.2f of the %.0f ms goal; x_copy %.0f (plain copy of the "
                "project file %.2f ms)\n",
                over, over / kGoalOverMs, kGoalOverMs, over / copy, copy);
    std::fflush(stdout);
    TheScene<OpenScene>().app.CloseAllProjects();
    CloseCommandLibrary();
    DropScene<OpenScene>();
    benchmark::Shutdown();
    return 0;
}
