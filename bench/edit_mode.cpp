// A project-tree click that changes the edit mode of the largest QRV-66
// project, through the real main frame offscreen: from the mouse press on
// the tree item until the program is idle again (the new mode's windows
// painted, the idle pass the program runs right after the click). The
// clicks walk zone setup, Jy-Pad keys of one zone and of the next, the
// events, the base setup and back. Goal: under 8 ms a click. Apart from the
// walk, the events chosen again while they are shown (the events window
// stays), each click that changes the kind of window (setup, zone, keys,
// events) and the plain clicks that keep it (zone to zone, the keys of one
// zone to the next's), median and slowest, and a click that moves the
// RS-232 target from one expansion device to the other (the tree filled
// again, two rows changed). Beside it, a plain repaint of the same main
// frame with the same windows, so that the ratio still shows the gain on a
// busy machine. And the first click of each kind after the open, in a
// process of its own each time, so that nothing the process drew before
// (fonts, shaped texts, glyphs) has warmed it: goal under 8 ms too, once the
// user has paused after the open (the program makes the windows its clicks
// show meanwhile); beside it, the same clicks at once after the open.
#include "Median.h"
#include "ProgramScene.h"
#include "multizone/MultiZoneCommandIds.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr double kGoalMs = 8;

// One walk over the edit modes; every click changes the mode or its zone.
const char* const kClicks[] = {"ZONE 1 - Zone 1", "Jy-Pad - 0", "Jy-Pad - 1", "EVENTS SETUP",
                               "SOURCE SETUP",    "ZONE 2 - Zone 2", "ZONE 1 - Zone 1", "Jy-Pad - 0",
                               "ZONE 2 - Zone 2"};

struct EditScene : ProgramScene {
    size_t next = 0;

    // devices: two expansion devices added after the open, for the device
    // clicks.
    explicit EditScene(bool devices = true) : ProgramScene(JY_SOURCE_DIR, true, QSize(1600, 1000))
    {
        OpenProject();
        if (!Tree()) Fail("the project tree");
        if (!devices) return;
        // Two KDA-1.0s at 3 and 4, through the command, for the device clicks.
        services.dialogs.addressAnswers = {3, 4};
        for (int i = 0; i < 2; ++i) {
            Choose(ID_ADD_EXPANSION_DEVICE);
            Settle();
        }
        windows.MainFrame()->TabBar()->ActivateTab(0);
        Settle();
    }

    CProjectView* Tree()
    {
        auto* doc = OpenDocumentOf<CQRV66Doc>("QRV-66 Project");
        return doc ? ViewOf<CProjectView>(*doc) : nullptr;
    }

    // A click on that tree item, until the program is idle again: its
    // windows painted and the idle pass that follows the click run; ms.
    double ClickItem(const char* text)
    {
        HTREEITEM item = Tree()->FindItem(nullptr, text);
        if (!item) Fail(text);
        return ClickItem(item);
    }

    double ClickItem(HTREEITEM item)
    {
        CProjectView* tree = Tree();
        QTreeWidgetItem* q = CTreeCtrl::Q(item);
        tree->scrollToItem(q);
        const QPointF at = tree->visualItemRect(q).center();
        const QPointF global = tree->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
        const auto t0 = std::chrono::steady_clock::now();
        QApplication::sendEvent(tree->viewport(), &press);
        QApplication::sendEvent(tree->viewport(), &release);
        Settle();
        return MsSince(t0);
    }

    // The next click of the walk; ms.
    double ClickOnce()
    {
        const char* text = kClicks[next];
        next = (next + 1) % std::size(kClicks);
        return ClickItem(text);
    }

    // The events again after the heading of the devices, which keeps the
    // mode: the events window stays; ms of that click only.
    double EventsAgainOnce()
    {
        ClickItem("EVENTS SETUP");
        ClickItem("Expansion Devices");
        return ClickItem("EVENTS SETUP");
    }

    // From one item to the next, a click that changes the kind of window;
    // ms of the second click.
    double TransitionOnce(const char* from, const char* to)
    {
        ClickItem(from);
        return ClickItem(to);
    }

    // The RS-232 target moved from the first device to the second: both
    // rows change their text; ms of the second click.
    double DeviceOnce()
    {
        CProjectView* tree = Tree();
        HTREEITEM first = tree->GetChildItem(tree->FindItem(nullptr, "Expansion Devices"));
        if (!first) Fail("a device row");
        ClickItem(first);
        HTREEITEM second = tree->GetNextSiblingItem(tree->GetChildItem(tree->FindItem(nullptr, "Expansion Devices")));
        if (!second) Fail("a second device row");
        return ClickItem(second);
    }

    // The same frame and windows painted again, nothing else.
    double RepaintOnce()
    {
        const auto t0 = std::chrono::steady_clock::now();
        windows.MainFrame()->repaint();
        for (QWidget* w : windows.MainFrame()->findChildren<QWidget*>())
            if (w->isVisible()) w->update();
        Settle();
        return MsSince(t0);
    }
};

void BM_EditModeClick(benchmark::State& state)
{
    EditScene& s = TheScene<EditScene>();
    for (auto _ : state) state.SetIterationTime(s.ClickOnce() / 1000.0);
}
BENCHMARK(BM_EditModeClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(std::size(kClicks) * 3);

// The clicks that change the kind of window (each kind built once before).
struct Transition {
    const char* name;
    const char* from;
    const char* to;
};
const Transition kTransitions[] = {
    {"SourceSetupToZone", "SOURCE SETUP", "ZONE 1 - Zone 1"},
    {"ZoneToJyPad", "ZONE 1 - Zone 1", "Jy-Pad - 0"},
    {"JyPadToEvents", "Jy-Pad - 0", "EVENTS SETUP"},
    {"EventsToSourceSetup", "EVENTS SETUP", "SOURCE SETUP"},
};

void BM_WindowKindClick(benchmark::State& state)
{
    EditScene& s = TheScene<EditScene>();
    const Transition& t = kTransitions[state.range(0)];
    state.SetLabel(t.name);
    for (auto _ : state) state.SetIterationTime(s.TransitionOnce(t.from, t.to) / 1000.0);
}
BENCHMARK(BM_WindowKindClick)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The clicks that keep the kind of window and change what it shows.
const Transition kSameKind[] = {
    {"ZoneToZone", "ZONE 1 - Zone 1", "ZONE 2 - Zone 2"},
    {"KeysToKeys", "Jy-Pad - 0", "Jy-Pad - 1"},
};

void BM_SameKindClick(benchmark::State& state)
{
    EditScene& s = TheScene<EditScene>();
    const Transition& t = kSameKind[state.range(0)];
    state.SetLabel(t.name);
    for (auto _ : state) state.SetIterationTime(s.TransitionOnce(t.from, t.to) / 1000.0);
}
BENCHMARK(BM_SameKindClick)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_DeviceClick(benchmark::State& state)
{
    EditScene& s = TheScene<EditScene>();
    state.SetLabel("DeviceToDevice");
    for (auto _ : state) state.SetIterationTime(s.DeviceOnce() / 1000.0);
}
BENCHMARK(BM_DeviceClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_EditModeRepaint(benchmark::State& state)
{
    EditScene& s = TheScene<EditScene>();
    for (auto _ : state) state.SetIterationTime(s.RepaintOnce() / 1000.0);
}
BENCHMARK(BM_EditModeRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The clicks after the open that each bring a kind of window this process
// has not shown yet.
const char* const kFirstClicks[] = {"ZONE 1 - Zone 1", "Jy-Pad - 0", "EVENTS SETUP", "SOURCE SETUP"};
const char* const kFirstClickNames[] = {"first SourceSetupToZone", "first ZoneToJyPad", "first JyPadToEvents",
                                        "first EventsToSourceSetup"};
constexpr const char* kFirstClicksArg = "--first-clicks";
constexpr const char* kAtOnceArg = "--at-once";

// In a process of its own: the project opened, the user's pause unless
// `atOnce`, then each first click; their ms on one line.
int RunFirstClicks(bool atOnce)
{
    EditScene s(false);
    if (!atOnce) s.Pause();
    for (const char* text : kFirstClicks) std::printf("%.3f ", s.ClickItem(text));
    std::printf("\n");
    std::fflush(stdout);
    s.app.CloseAllProjects();
    CloseCommandLibrary();
    return 0;
}

// The first clicks in `rounds` processes, one after the other; each row's
// times.
std::vector<std::vector<double>> FirstClicksInFreshProcesses(int rounds, bool atOnce)
{
    std::vector<std::vector<double>> rows(std::size(kFirstClicks));
    // The shell popen runs would read /proc/self/exe as itself.
    const std::string command = "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' " +
                                kFirstClicksArg + (atOnce ? std::string(" ") + kAtOnceArg : std::string());
    for (int i = 0; i < rounds; ++i) {
        FILE* child = ::popen(command.c_str(), "r");
        if (!child) std::abort();
        for (auto& row : rows) {
            double ms = 0;
            if (std::fscanf(child, "%lf", &ms) != 1) std::abort();
            row.push_back(ms);
        }
        if (::pclose(child) != 0) std::abort();
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kFirstClicksArg) == 0)
        return RunFirstClicks(argc > 2 && std::strcmp(argv[2], kAtOnceArg) == 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Clicks and repaints alternate, so that both see the same machine.
    std::vector<double> clicks, repaints;
    for (int i = 0; i < 15; ++i) {
        clicks.push_back(TheScene<EditScene>().ClickOnce());
        repaints.push_back(TheScene<EditScene>().RepaintOnce());
    }
    std::vector<double> events;
    for (int i = 0; i < 15; ++i) events.push_back(TheScene<EditScene>().EventsAgainOnce());
    // Each window-kind and same-kind click and the device click beside a
    // repaint; the goal holds in every round: the slowest of the 15 beside
    // the median.
    std::vector<Transition> rows;
    for (const Transition& t : kTransitions) rows.push_back(t);
    for (const Transition& t : kSameKind) rows.push_back(t);
    rows.push_back({"DeviceToDevice", nullptr, nullptr});
    for (const Transition& t : rows) {
        std::vector<double> times, paints;
        for (int i = 0; i < 15; ++i) {
            EditScene& s = TheScene<EditScene>();
            times.push_back(t.from ? s.TransitionOnce(t.from, t.to) : s.DeviceOnce());
            paints.push_back(s.RepaintOnce());
        }
        const double ms = Median(times), paint = Median(paints);
        std::printf("%s: %.2f ms (median of 15), slowest %.2f ms, %.2f of the %.0f ms goal; %.2f times a repaint "
                    "(%.2f ms)\n",
                    t.name, ms, *std::max_element(times.begin(), times.end()), ms / kGoalMs, kGoalMs, ms / paint,
                    paint);
    }
    for (bool atOnce : {false, true}) {
        const std::vector<std::vector<double>> firsts = FirstClicksInFreshProcesses(9, atOnce);
        for (size_t k = 0; k < firsts.size(); ++k)
            std::printf("%s (in a fresh process, %s): %.2f ms (median of 9 processes), slowest %.2f ms, %.2f of the "
                        "%.0f ms goal\n",
                        kFirstClickNames[k], atOnce ? "at once after the open" : "after a pause",
                        Median(firsts[k]), *std::max_element(firsts[k].begin(), firsts[k].end()),
                        Median(firsts[k]) / kGoalMs, kGoalMs);
    }
    const double click = Median(clicks), repaint = Median(repaints);
    std::printf("Edit-mode click: %.2f ms (median of 15), %.2f of the %.0f ms goal; %.2f times a repaint of the same "
                "windows (%.2f ms)\n",
                click, click / kGoalMs, kGoalMs, click / repaint, repaint);
    std::printf("Events setup again (the events window kept): %.2f ms (median of 15), %.2f times the walk's click\n",
                Median(events), Median(events) / click);
    std::fflush(stdout);
    TheScene<EditScene>().app.CloseAllProjects();
    CloseCommandLibrary();
    DropScene<EditScene>();
    benchmark::Shutdown();
    return 0;
}
