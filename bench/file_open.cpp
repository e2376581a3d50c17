// File > Open of the largest QRV-66 project (four linked units, 4,032 key
// records) through the real main frame, offscreen, with a command library
// of 2,000 brands and 200,000 commands and the shipped key-image library:
// from the action to the project's panes shown. Goal: under 100 ms. Also
// the library pane on its own (its brand list is filled for every project
// opened). And File > Open with a project open (its close is part of the
// action): goal under 40 ms, then the idle pass right after it (what the
// close left for it: frees, the settings write): goal under 2 ms. Each is
// printed beside a plain repaint of the same frame and windows (x_repaint)
// and a plain copy of the project file (x_copy), so that a noisy machine
// still shows the gain.
#include "Median.h"
#include "ProgramScene.h"
#include "library/ui/CCmdLibView.h"
#include "platform/core/DeferredRelease.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {
constexpr double kGoalMs = 100;
constexpr double kGoalOverMs = 40;
constexpr double kGoalIdleMs = 2;

struct OpenScene : ProgramScene {
    OpenScene() : ProgramScene(JY_SOURCE_DIR, true) {}

    // One File > Open, until its panes are shown; answers the time in ms.
    double OpenOnce()
    {
        app.CloseAllProjects();
        QApplication::processEvents();
        Pause();
        return TimedOpen();
    }

    // The user's pause before File > Open: the idle pass runs, and the event
    // loop turns until the slices of frees it started are done.
    void Pause()
    {
        windows.MainFrame()->IdlePass();
        for (int i = 0; i < 10000 && DeferredRelease::Pending() > 0; ++i) QApplication::processEvents();
    }

    // File > Open with a project open, until the panes of the new one are
    // shown; answers the time in ms.
    double OpenOverOnce()
    {
        if (!app.GetOpenDocument()) OpenOnce();
        Pause();
        return TimedOpen();
    }

    // The same with no idle pass between the two opens.
    double OpenOverQuickOnce()
    {
        if (!app.GetOpenDocument()) OpenOnce();
        return TimedOpen();
    }

    // The idle pass right after File > Open over a project, as the user's
    // next click waits for it; answers the time in ms.
    double IdleAfterOpenOnce()
    {
        OpenOverOnce();
        const auto t0 = std::chrono::steady_clock::now();
        windows.MainFrame()->IdlePass();
        QApplication::processEvents();
        return MsSince(t0);
    }

    // The same frame and windows painted again, nothing else.
    double RepaintOnce()
    {
        if (!app.GetOpenDocument()) OpenOnce();
        const auto t0 = std::chrono::steady_clock::now();
        windows.MainFrame()->repaint();
        for (QWidget* w : windows.MainFrame()->findChildren<QWidget*>())
            if (w->isVisible()) w->update();
        QApplication::processEvents();
        return MsSince(t0);
    }

    double TimedOpen()
    {
        services.files.choices.push_back(project);
        const auto t0 = std::chrono::steady_clock::now();
        if (!windows.MainFrame()->Router().Execute(ID_FILE_OPEN)) std::abort();
        // Two turns of the event loop: the first shows and lays out the
        // panes, the second paints what that layout moved (the tab bar, the
        // area behind the panes). Both are the open's, not the idle pass's.
        QApplication::processEvents();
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

void BM_IdlePassAfterFileOpenOver(benchmark::State& state)
{
    OpenScene& s = TheScene<OpenScene>();
    for (auto _ : state) state.SetIterationTime(s.IdleAfterOpenOnce() / 1000.0);
}
BENCHMARK(BM_IdlePassAfterFileOpenOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FileOpenRepaint(benchmark::State& state)
{
    OpenScene& s = TheScene<OpenScene>();
    for (auto _ : state) state.SetIterationTime(s.RepaintOnce() / 1000.0);
}
BENCHMARK(BM_FileOpenRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
    // The actions and the repaints alternate, so that both see the same machine.
    std::vector<double> opens, panes, overs, quicks, idles, repaints, copies;
    for (int i = 0; i < 15; ++i) {
        OpenScene& s = TheScene<OpenScene>();
        opens.push_back(s.OpenOnce());
        repaints.push_back(s.RepaintOnce());
        panes.push_back(s.PaneOnce());
        overs.push_back(s.OpenOverOnce());
        repaints.push_back(s.RepaintOnce());
        idles.push_back(s.IdleAfterOpenOnce());
        quicks.push_back(s.OpenOverQuickOnce());
        copies.push_back(s.CopyOnce());
    }
    const double open = Median(opens), pane = Median(panes), over = Median(overs), idle = Median(idles), quick = Median(quicks),
                 repaint = Median(repaints), copy = Median(copies);
    std::printf("plain repaint of the frame and its windows: %.2f ms; plain copy of the project file: %.2f ms\n",
                repaint, copy);
    std::printf("File > Open: %.1f ms, %.2f of the %.0f ms goal, x_repaint %.1f; library pane: %.1f ms, %.2f of the "
                "open\n",
                open, open / kGoalMs, kGoalMs, open / repaint, pane, pane / open);
    std::printf("File > Open over a project: %.1f ms, %.2f of the %.0f ms goal, x_repaint %.1f, x_copy %.0f\n", over,
                over / kGoalOverMs, kGoalOverMs, over / repaint, over / copy);
    std::printf("File > Open over a project with no idle pass before it (quick): %.1f ms, x_repaint %.1f\n", quick,
                quick / repaint);
    std::printf("idle pass after it: %.2f ms, %.2f of the %.0f ms goal, x_repaint %.2f\n", idle, idle / kGoalIdleMs,
                kGoalIdleMs, idle / repaint);
    std::fflush(stdout);
    TheScene<OpenScene>().app.CloseAllProjects();
    CloseCommandLibrary();
    DropScene<OpenScene>();
    benchmark::Shutdown();
    return 0;
}
