// File > Open of the largest QRV-66 project (four linked units, 4,032 key
// records) through the real main frame, offscreen, with a command library
// of 2,000 brands and 200,000 commands and the shipped key-image library:
// from the action to the project's panes shown. Goal: under 100 ms. Also
// the library pane on its own (its brand list is filled for every project
// opened). And File > Open with the same project open (its close is part
// of the action): goal under 50 ms, printed beside a plain copy of the
// project file (x_copy) so that a noisy machine still shows the gain.
#include "Median.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/MultiZoneWindowHost.h"
#include "platform/doc/CommandIds.h"
#include "shell/CJyToolsApp.h"
#include "app/ProjectTypes.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "support/BigLibrary.h"
#include "support/FakeServices.h"
#include "support/LargestProject.h"
#include "support/TempDir.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
constexpr double kGoalMs = 100;
constexpr double kGoalOverMs = 50;

struct OpenScene {
    TempProfile profile;
    FakeServices services;
    CJyToolsApp app;
    CShellWindows windows{app};
    MultiZoneWindowHost host;
    std::string project;

    OpenScene()
    {
        g_strRootDir = profile.dir.Path();
        std::filesystem::copy_file(std::string(JY_SOURCE_DIR) + "/resources/JyPad.dat", profile.dir.File("JyPad.dat"));
        g_strLibraryDir = profile.dir.File("Library/");
        std::filesystem::create_directories(g_strLibraryDir);
        MakeBigLibrary();
        {
            std::unique_ptr<CQRV66Doc> doc = MakeLargestQrv66Project(profile, services);
            project = doc->GetPathName();
            if (!doc->OnSaveDocument(project)) std::abort();
        }
        RegisterProjectTemplates(app);
        if (!windows.CreateMainFrame()) std::abort();
        app.SetHost(&windows);
        windows.MainFrame()->show();
        QApplication::processEvents();
    }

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
        const auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }

    double PaneOnce()
    {
        const auto t0 = std::chrono::steady_clock::now();
        {
            CCmdLibView pane;
            benchmark::DoNotOptimize(pane.BrandCombo());
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

// Made on first use, gone before the application object.
OpenScene* s_scene = nullptr;
OpenScene& Scene()
{
    if (!s_scene) s_scene = new OpenScene;
    return *s_scene;
}

void BM_FileOpenLargestProject(benchmark::State& state)
{
    OpenScene& s = Scene();
    for (auto _ : state) state.SetIterationTime(s.OpenOnce() / 1000.0);
}
BENCHMARK(BM_FileOpenLargestProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FileOpenOverAnother(benchmark::State& state)
{
    OpenScene& s = Scene();
    for (auto _ : state) state.SetIterationTime(s.OpenOverOnce() / 1000.0);
}
BENCHMARK(BM_FileOpenOverAnother)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LibraryPaneBrandFill(benchmark::State& state)
{
    OpenScene& s = Scene();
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
        opens.push_back(Scene().OpenOnce());
        panes.push_back(Scene().PaneOnce());
        overs.push_back(Scene().OpenOverOnce());
        copies.push_back(Scene().CopyOnce());
    }
    const double open = Median(opens), pane = Median(panes), over = Median(overs), copy = Median(copies);
    std::printf("File > Open: %.1f ms, %.2f of the %.0f ms goal; library pane: %.1f ms, %.2f of the open\n", open,
                open / kGoalMs, kGoalMs, pane, pane / open);
    std::printf("File > Open with another open: %.1f ms, %.2f of the %.0f ms goal; x_copy %.0f (plain copy of the "
                "project file %.2f ms)\n",
                over, over / kGoalOverMs, kGoalOverMs, over / copy, copy);
    std::fflush(stdout);
    Scene().app.CloseAllProjects();
    CloseCommandLibrary();
    delete s_scene;
    benchmark::Shutdown();
    return 0;
}
