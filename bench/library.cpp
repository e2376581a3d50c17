// Library queries on a library of 2,000 brands, 20,000 models and 200,000
// commands: opening with compaction, the ordinary open with its check of
// the whole file (and that check's share of it), the brand list, one model's
// commands, and adding a model with 50 commands (the ordinary open checks
// the whole file only when its bytes did not pass a check before). And the library pane of the
// largest QRV-66 project in the real main frame, offscreen, through its real
// tree: a model expanded or collapsed (goal under 2 ms whatever the disk);
// a model opened right after the pane's write was handed to the library's
// writer, not waiting for it first (goal under 2 ms whatever the disk: also
// with every sync of the writer made to last kSlowSyncMs); the pane's write
// a second later, as the user-interface thread spends it (handing the marks
// to the writer) beside the same write waited for (x_sync); and the idle pass right after a click that
// stored a window's place (goal under 1 ms) beside the same settings
// written on that thread (x_sync). Each with its ratio to a plain repaint of
// the pane (x_repaint), so that a busy machine still shows the gain.
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryBrowser.h"
#include "library/LibraryPassword.h"
#include "model/AppGlobals.h"
#include "platform/text/Text.h"
#include "Median.h"
#include "ProgramScene.h"
#include "library/LibraryMarksRecord.h"
#include "library/LibraryPaneState.h"
#include "library/ui/CCmdLibView.h"
#include "platform/settings/Profile.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CTabBar.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {
constexpr double kClickGoalMs = 2;
constexpr double kIdleGoalMs = 1;
// A slow disk's sync, as the writer meets it.
constexpr int kSlowSyncMs = 50;

// The program with the large library and the largest project open, its
// library pane in front.
struct BigLibrary : ProgramScene {
    int sampleModel = 0;
    CCmdLibView* pane = nullptr;

    BigLibrary() : ProgramScene(JY_SOURCE_DIR, true, QSize(1600, 1000))
    {
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("RecordType", BCM_MODEL)
            .Eq("Brand", Format("BRAND %04d", (1000 * 7919) % 2000))
            .Eq("Component", "COMPONENT 2")
            .Eq("Model", "MODEL 1");
        if (set.OpenSet() && !set.IsEOF()) sampleModel = set.m_BCMID;
        OpenProject();
        if (CQRV66Doc* doc = Document()) pane = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        if (!pane) Fail("library pane");
        // The pane's tab in front, as a user has it to work in it.
        CTabBar* tabs = windows.MainFrame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
        Settle();
        if (!pane->isVisible()) Fail("library pane in front");
    }
    static void Settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    QTreeWidgetItem* AModel()
    {
        QTreeWidgetItem* component = pane->Tree()->topLevelItem(0);
        return component && component->childCount() ? component->child(0) : nullptr;
    }
    // A click on a model's expander (it opens a closed model, closes an
    // open one), until the pane is painted; ms.
    double ExpandClick()
    {
        QTreeWidgetItem* model = AModel();
        if (!model) Fail("model in the pane");
        const bool expand = !model->isExpanded();
        const auto t0 = std::chrono::steady_clock::now();
        model->setExpanded(expand);
        pane->Tree()->viewport()->repaint();
        return MsSince(t0);
    }
    // A model opened that no click opened before, right after a change
    // of the pane's marks was handed to the writer; ms until painted.
    double ClickAfterWrite(int n, bool slowSync = false)
    {
        if (slowSync)
            LibraryMarksRecord::beforeSync = [] { std::this_thread::sleep_for(std::chrono::milliseconds(kSlowSyncMs)); };
        QTreeWidgetItem* model = AModel();
        QTreeWidgetItem* component = pane->Tree()->topLevelItem(0);
        if (!model || component->childCount() < 2) Fail("models in the pane");
        model->setExpanded(!model->isExpanded());
        services.timers.FireAll();
        QTreeWidgetItem* other = component->child(1 + n % (component->childCount() - 1));
        const bool expand = !other->isExpanded();
        const auto t0 = std::chrono::steady_clock::now();
        other->setExpanded(expand);
        pane->Tree()->viewport()->repaint();
        const double ms = MsSince(t0);
        LibraryPaneState::Instance().AwaitWriter();
        other->setExpanded(!expand);
        services.timers.FireAll();
        LibraryPaneState::Instance().AwaitWriter();
        LibraryMarksRecord::beforeSync = nullptr;
        return ms;
    }
    // The pane's write as the timer runs it; ms on this thread.
    double PaneWrite(bool wait)
    {
        const auto t0 = std::chrono::steady_clock::now();
        services.timers.FireAll();
        if (wait) LibraryPaneState::Instance().AwaitWriter();
        const double ms = MsSince(t0);
        LibraryPaneState::Instance().AwaitWriter();
        return ms;
    }
    // A window's place stored on a click, then the idle pass; ms of the pass.
    double IdlePass(bool wait, int n)
    {
        Profile::HoldWritesUntilIdle();
        WriteProfileInt("Settings\\QRV66ZoneSetupDlg", ".Left", 100 + n % 50);
        WriteProfileInt("Settings\\QRV66ZoneSetupDlg", "Tab", n % 3);
        const auto t0 = std::chrono::steady_clock::now();
        windows.MainFrame()->IdlePass();
        if (wait) Profile::AwaitWriter();
        const double ms = MsSince(t0);
        Profile::AwaitWriter();
        return ms;
    }
    double Repaint()
    {
        const auto t0 = std::chrono::steady_clock::now();
        pane->repaint();
        pane->Tree()->viewport()->repaint();
        return MsSince(t0);
    }
};

BigLibrary& Library() { return TheScene<BigLibrary>(); }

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

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    BigLibrary& s = Library();
    // The rows alternate with the repaint, so that all see the same machine.
    std::vector<double> clicks, afterWrites, afterSlowWrites, writes, syncWrites, idles, syncIdles, repaints;
    for (int i = 0; i < 15; ++i) {
        afterWrites.push_back(s.ClickAfterWrite(i));
        afterSlowWrites.push_back(s.ClickAfterWrite(i, true));
        clicks.push_back(s.ExpandClick());
        writes.push_back(s.PaneWrite(false));
        clicks.push_back(s.ExpandClick());
        syncWrites.push_back(s.PaneWrite(true));
        idles.push_back(s.IdlePass(false, 2 * i));
        syncIdles.push_back(s.IdlePass(true, 2 * i + 1));
        repaints.push_back(s.Repaint());
    }
    const double repaint = Median(repaints), click = Median(clicks), afterWrite = Median(afterWrites),
                 afterSlowWrite = Median(afterSlowWrites),
                 write = Median(writes),
                 syncWrite = Median(syncWrites), idle = Median(idles), syncIdle = Median(syncIdles);
    std::printf("Library pane, real tree (median of 15); a plain repaint of the pane %.2f ms:\n", repaint);
    std::printf("  model expanded or collapsed   %6.3f ms  x_repaint %.2f  (%.2f of the %.0f ms goal)\n", click,
                click / repaint, click / kClickGoalMs, kClickGoalMs);
    std::printf("  a model opened after a write  %6.3f ms  x_repaint %.2f  (%.2f of the %.0f ms goal)\n", afterWrite,
                afterWrite / repaint, afterWrite / kClickGoalMs, kClickGoalMs);
    std::printf("  the same, each sync %d ms       %6.3f ms  x_repaint %.2f  (%.2f of the %.0f ms goal)\n", kSlowSyncMs,
                afterSlowWrite, afterSlowWrite / repaint, afterSlowWrite / kClickGoalMs, kClickGoalMs);
    std::printf("  the pane's write, this thread %6.3f ms  x_repaint %.2f  x_sync %.3f (waited for: %.3f ms)\n", write,
                write / repaint, syncWrite > 0 ? write / syncWrite : 0, syncWrite);
    std::printf("  idle pass after a click       %6.3f ms  x_repaint %.2f  x_sync %.3f (written here: %.3f ms; %.2f of the "
                "%.0f ms goal)\n",
                idle, idle / repaint, syncIdle > 0 ? idle / syncIdle : 0, syncIdle, idle / kIdleGoalMs, kIdleGoalMs);
    std::fflush(stdout);
    s.app.CloseAllProjects();
    CloseCommandLibrary();
    DropScene<BigLibrary>();
    benchmark::Shutdown();
    return 0;
}
