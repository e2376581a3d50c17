// File > Open of the largest QRV-66 project (four linked units, 4,032 key
// records) through the real main frame at the size the program gives it on
// a first start, offscreen, with a command library of 2,000 brands and
// 200,000 commands and the shipped key-image library. Every open is chosen
// as a click on the menu item gives it and timed until the program is idle
// again: the panes and the bars painted, the idle pass that follows the
// click, the deferred deletes and the slices of frees of what a close left.
// Goal: under 100 ms. Also the library pane on its own (its brand list is
// filled for every project opened). And File > Open with a project open
// (its close is part of the action): goal under 40 ms, and the idle pass
// within it (what the close left for it: frees, the settings write): goal
// under 2 ms. Each is printed beside a plain repaint of the same frame and
// windows (x_repaint) and a plain copy of the project file (x_copy), so
// that a noisy machine still shows the gain. Then File > Open between
// projects of two families whose windows differ (QRV-66 and JYC-1.0,
// QRV-66 and PV-2.0, QRV-66 and KDA-1.0, JYC-1.0 and KDA-1.0, each way): goal under 30 ms. And
// the file's reading alone, with no window, and the frees of what it read.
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
    // The frame as large as the program makes it on a first start on the
    // installer's screen.
    OpenScene() : ProgramScene(JY_SOURCE_DIR, true, QSize(1600, 1000))
    {
        jyc10 = NewProject("Jy Pad Project", "Keypads");
        kda10 = NewProject("ZI-DE232 Project", "Adapter");
        pv20 = NewProject("Pelvanta Project", "Panel");
    }

    std::string jyc10, kda10, pv20;

    // File > Open of `to` with the project `from` open (opened first when
    // another is): until the program is idle again, the panes of `to`
    // painted and what the close of `from` left to delete and free done.
    double FamilyOpenOnce(const std::string& from, const std::string& to)
    {
        auto* open = dynamic_cast<CDocProject*>(app.GetOpenDocument());
        if (!open || !open->Document() || open->Document()->GetPathName() != from) TimedOpen(from);
        return TimedOpen(to);
    }

    // One File > Open with no project open; answers the time in ms.
    double OpenOnce()
    {
        app.CloseAllProjects();
        Settle();
        return TimedOpen();
    }

    // File > Open with a project open; answers the time in ms.
    double OpenOverOnce()
    {
        if (!app.GetOpenDocument()) OpenOnce();
        return TimedOpen();
    }

    // The idle pass the program runs right after File > Open over a
    // project, before the user's next click is taken; answers its ms.
    double IdleAfterOpenOnce()
    {
        if (!app.GetOpenDocument()) OpenOnce();
        double idleMs = 0;
        TimedOpen(project, &idleMs);
        return idleMs;
    }

    // The same frame and windows painted again, nothing else.
    double RepaintOnce()
    {
        if (!app.GetOpenDocument()) OpenOnce();
        const auto t0 = std::chrono::steady_clock::now();
        windows.MainFrame()->repaint();
        for (QWidget* w : windows.MainFrame()->findChildren<QWidget*>())
            if (w->isVisible()) w->update();
        Settle();
        return MsSince(t0);
    }

    // File > Open as the user chooses it, until the program is idle again:
    // the panes shown and painted, the bars the project changed painted,
    // the idle pass that follows the click, the deferred deletes and the
    // slices of frees the close left. Answers the ms; idleMs, when given,
    // gets the idle pass's own.
    double TimedOpen(const std::string& path, double* idleMs = nullptr)
    {
        const auto t0 = std::chrono::steady_clock::now();
        Choose(ID_FILE_OPEN, path);
        const double idle = Settle();
        const double ms = MsSince(t0);
        if (!app.GetOpenDocument() || app.GetOpenDocument()->GetPathName() != path) std::abort();
        if (idleMs) *idleMs = idle;
        return ms;
    }
    double TimedOpen() { return TimedOpen(project); }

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
    {"QRV-66 over KDA-1.0", &OpenScene::kda10, &OpenScene::project},
    {"KDA-1.0 over QRV-66", &OpenScene::project, &OpenScene::kda10},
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
    std::vector<double> opens, panes, overs, idles, repaints, copies, reads, frees;
    for (int i = 0; i < 15; ++i) {
        OpenScene& s = TheScene<OpenScene>();
        opens.push_back(s.OpenOnce());
        repaints.push_back(s.RepaintOnce());
        panes.push_back(s.PaneOnce());
        overs.push_back(s.OpenOverOnce());
        repaints.push_back(s.RepaintOnce());
        idles.push_back(s.IdleAfterOpenOnce());
        copies.push_back(s.CopyOnce());
        double freeMs = 0;
        reads.push_back(s.ReadOnce(freeMs));
        frees.push_back(freeMs);
    }
    const double open = Median(opens), pane = Median(panes), over = Median(overs), idle = Median(idles),
                 repaint = Median(repaints), copy = Median(copies);
    std::printf("plain repaint of the frame and its windows: %.2f ms; plain copy of the project file: %.2f ms\n",
                repaint, copy);
    std::printf("File > Open: %.1f ms, %.2f of the %.0f ms goal, x_repaint %.1f; library pane: %.1f ms, %.2f of the "
                "open\n",
                open, open / kGoalMs, kGoalMs, open / repaint, pane, pane / open);
    std::printf("File > Open over a project: %.1f ms, %.2f of the %.0f ms goal, x_repaint %.1f, x_copy %.0f\n", over,
                over / kGoalOverMs, kGoalOverMs, over / repaint, over / copy);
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
