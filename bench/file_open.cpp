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
// still shows the gain. Then File > Open between projects of two families
// whose windows differ (QRV-66 and JYC-1.0, QRV-66 and PV-2.0, JYC-1.0 and
// KDA-1.0, each way), timed until the closed project's deferred deletes and
// frees are done as well: goal under 30 ms. And the file's reading alone,
// with no window, and the frees of what it read.
#include "Median.h"
#include "ProgramScene.h"
#include "library/ui/CCmdLibView.h"
#include "platform/concurrency/DeferredRelease.h"
#include "platform/doc/CDocTemplate.h"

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
constexpr double kGoalFamilyMs = 30;

struct OpenScene : ProgramScene {
    OpenScene() : ProgramScene(JY_SOURCE_DIR, true)
    {
        jyc10 = NewProject("Jy Pad Project", "Keypads");
        kda10 = NewProject("ZI-DE232 Project", "Adapter");
        pv20 = NewProject("Pelvanta Project", "Panel");
    }

    std::string jyc10, kda10, pv20;

    // File > Open of `to` with the project `from` open (opened first when
    // another is), after the user's pause: until the panes of `to` are
    // shown and what the close of `from` left to delete and free is done.
    double FamilyOpenOnce(const std::string& from, const std::string& to)
    {
        auto* open = dynamic_cast<CDocProject*>(app.GetOpenDocument());
        if (!open || !open->Document() || open->Document()->GetPathName() != from) {
            TimedOpen(from);
            FinishFrees();
        }
        Pause();
        const auto t0 = std::chrono::steady_clock::now();
        TimedOpen(to);
        FinishFrees();
        return MsSince(t0);
    }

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

    double TimedOpen() { return TimedOpen(project); }
    double TimedOpen(const std::string& path)
    {
        services.files.choices.push_back(path);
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

    // The project file opened into a new document with no window made (the
    // read and what the document does on opening), then the document
    // deleted and its frees run to their end, timed apart.
    double ReadOnce(double& freeMs)
    {
        CDocTemplate* tmpl = DocTemplates::FindByFileNewName("QRV-66 Project");
        std::unique_ptr<CDocument> doc = tmpl ? tmpl->CreateNewDocument() : nullptr;
        if (!doc) std::abort();
        const auto t0 = std::chrono::steady_clock::now();
        if (!doc->OnOpenDocument(project)) std::abort();
        const double ms = MsSince(t0);
        const auto t1 = std::chrono::steady_clock::now();
        doc.reset();
        DeferredRelease::ReleaseNow();
        freeMs = MsSince(t1);
        return ms;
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

// Each pair of families whose windows differ, both ways.
struct FamilyPair {
    const char* name;
    std::string OpenScene::*from;
    std::string OpenScene::*to;
};
const FamilyPair kFamilyPairs[] = {
    {"QRV-66 over JYC-1.0", &OpenScene::jyc10, &OpenScene::project},
    {"JYC-1.0 over QRV-66", &OpenScene::project, &OpenScene::jyc10},
    {"QRV-66 over PV-2.0", &OpenScene::pv20, &OpenScene::project},
    {"PV-2.0 over QRV-66", &OpenScene::project, &OpenScene::pv20},
    {"JYC-1.0 over KDA-1.0", &OpenScene::kda10, &OpenScene::jyc10},
    {"KDA-1.0 over JYC-1.0", &OpenScene::jyc10, &OpenScene::kda10},
};

void BM_FileOpenOverAnotherFamily(benchmark::State& state)
{
    OpenScene& s = TheScene<OpenScene>();
    const FamilyPair& p = kFamilyPairs[state.range(0)];
    state.SetLabel(p.name);
    for (auto _ : state) state.SetIterationTime(s.FamilyOpenOnce(s.*p.from, s.*p.to) / 1000.0);
}
BENCHMARK(BM_FileOpenOverAnotherFamily)
    ->DenseRange(0, std::size(kFamilyPairs) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The actions and the repaints alternate, so that both see the same machine.
    std::vector<double> opens, panes, overs, quicks, idles, repaints, copies, reads, frees;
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
        double freeMs = 0;
        reads.push_back(s.ReadOnce(freeMs));
        frees.push_back(freeMs);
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
    std::printf("the project opened into a document alone, no window: %.1f ms; freeing that document: %.1f ms\n",
                Median(reads), Median(frees));
    std::printf("idle pass after it: %.2f ms, %.2f of the %.0f ms goal, x_repaint %.2f\n", idle, idle / kGoalIdleMs,
                kGoalIdleMs, idle / repaint);
    std::vector<std::vector<double>> families(std::size(kFamilyPairs));
    std::vector<double> familyRepaints;
    for (int i = 0; i < 15; ++i) {
        OpenScene& s = TheScene<OpenScene>();
        for (size_t k = 0; k < std::size(kFamilyPairs); ++k) {
            const FamilyPair& p = kFamilyPairs[k];
            families[k].push_back(s.FamilyOpenOnce(s.*p.from, s.*p.to));
        }
        // The repaint of the largest project's frame, as the other rows have it.
        s.FamilyOpenOnce(s.kda10, s.project);
        familyRepaints.push_back(s.RepaintOnce());
    }
    const double familyRepaint = Median(familyRepaints);
    for (size_t k = 0; k < std::size(kFamilyPairs); ++k) {
        const double t = Median(families[k]);
        std::printf("File > Open, %s, deferred deletes done: %.1f ms, %.2f of the %.0f ms goal, x_repaint %.1f\n",
                    kFamilyPairs[k].name, t, t / kGoalFamilyMs, kGoalFamilyMs, t / familyRepaint);
    }
    std::fflush(stdout);
    TheScene<OpenScene>().app.CloseAllProjects();
    CloseCommandLibrary();
    DropScene<OpenScene>();
    benchmark::Shutdown();
    return 0;
}
