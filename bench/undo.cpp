// Undo checkpoints, saving and loading of a large project: 20,000 key
// records of 4 commands each. Bytes per second are the archive's output
// (store) and input (load). A checkpoint should take under 10 ms and one
// Undo or Redo step under 20 ms; since a shared machine's speed varies,
// each also reports x_copy: its time over that of a plain copy of the
// snapshot's bytes into a fresh buffer, measured alongside in the same run.
// Edit > Undo and Redo of one placed command through the real main frame,
// offscreen, on the largest QRV-66 project with the 200,000-command library
// (made once and kept in the build folder's bench-cache, as the start-and-
// exit bench keeps it), the command placed from the library pane as the
// user places it (Enter on a command of its tree): goal under 5 ms a step,
// printed with its ratio to the copy at the end.
#include "Median.h"
#include "ProgramScene.h"
#include "app/ProjectTypes.h"
#include "commands/CJyCmd42.h"
#include "commands/Commands.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppGlobals.h"
#include "model/CJyDocument.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "shell/CDocTemplateProject.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/CTabBar.h"
#include "support/BigLibrary.h"
#include "support/FakeServices.h"
#include "support/LargestProject.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

CDocTemplate& Template()
{
    static CDocTemplate t("QRV-66", "QRV-66 Project", "QRV-66 Project Files (*.jtp)", ".jtp",
                          [] { return std::make_unique<CJyDocument>(); });
    return t;
}

std::unique_ptr<CJyDocument> BigProject()
{
    auto doc = std::make_unique<CJyDocument>();
    doc->SetDocTemplate(&Template());
    doc->m_strClientName = "Benchmark";
    for (int zone = 0; zone < 20; ++zone)
        for (int source = 0; source < 10; ++source)
            for (int key = 0; key < 100; ++key) {
                CButtonData* r = doc->m_buttonBag.FindOrAdd(zone, source, key % 3, key);
                for (int c = 0; c < 4; ++c) r->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(c + key)));
            }
    return doc;
}

Bytes Store(CJyDocument& doc)
{
    return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); }, CSnapshotUndo::kSnapshotGrowSize);
}

// Times each run of `step` and, beside it, a plain copy of `bytes`; reports
// the mean time of a step in ms and its ratio to the copy.
template <class Step>
void TimeAgainstCopy(benchmark::State& state, const Bytes& bytes, int stepsPerIteration, Step&& step)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration copies{}, steps{};
    for (auto _ : state) {
        state.PauseTiming();
        const auto c0 = Clock::now();
        {
            Bytes copy(bytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        copies += Clock::now() - c0;
        state.ResumeTiming();
        const auto s0 = Clock::now();
        step();
        steps += Clock::now() - s0;
    }
    const double n = double(state.iterations());
    const double stepMs = std::chrono::duration<double, std::milli>(steps).count() / (n * stepsPerIteration);
    const double copyMs = std::chrono::duration<double, std::milli>(copies).count() / n;
    state.counters["ms_per_step"] = stepMs;
    state.counters["copy_ms"] = copyMs;
    state.counters["x_copy"] = copyMs > 0 ? stepMs / copyMs : 0;
}

void BM_CheckPoint(benchmark::State& state)
{
    auto doc = BigProject();
    const Bytes snapshot = Store(*doc);
    TimeAgainstCopy(state, snapshot, 1, [&] { doc->CheckPoint(); });
    state.SetBytesProcessed(int64_t(state.iterations() * snapshot.size()));
    state.counters["snapshot_bytes"] = double(snapshot.size());
}
BENCHMARK(BM_CheckPoint)->Unit(benchmark::kMillisecond);

void BM_StoreToMemory(benchmark::State& state)
{
    auto doc = BigProject();
    size_t bytes = 0;
    for (auto _ : state) {
        Bytes b = Store(*doc);
        bytes = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_StoreToMemory)->Unit(benchmark::kMillisecond);

void BM_LoadFromMemory(benchmark::State& state)
{
    auto doc = BigProject();
    const Bytes b = Store(*doc);
    for (auto _ : state) {
        doc->DeleteContents();
        CMemFile file = CMemFile::View(b);
        CArchive ar(file, CArchive::load, "bench.jtp");
        doc->Serialize(ar);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * b.size()));
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);

// One iteration is an Undo and a Redo: ms_per_step is one of them.
void BM_UndoRedo(benchmark::State& state)
{
    FakeServices fakes;
    auto doc = BigProject();
    doc->CheckPoint();
    doc->m_strClientName = "Changed";
    doc->SetModifiedFlag(true);
    const Bytes snapshot = Store(*doc);
    TimeAgainstCopy(state, snapshot, 2, [&] {
        doc->OnEditUndo();
        doc->OnEditRedo();
    });
    state.SetItemsProcessed(int64_t(state.iterations() * 2));
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

void BM_SaveAndOpenFile(benchmark::State& state)
{
    FakeServices fakes;
    TempDir dir;
    auto doc = BigProject();
    const std::string path = dir.File("Bench_401.jtp");
    size_t bytes = 0;
    for (auto _ : state) {
        if (!doc->OnSaveDocument(path)) state.SkipWithError("save failed");
        bytes = doc->LastSavedBytes().size();
        if (!doc->OnOpenDocument(path)) state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes * 2));
}
BENCHMARK(BM_SaveAndOpenFile)->Unit(benchmark::kMillisecond);

// The 200,000-command library as this run's library: the copy kept in the
// build folder, made there first when it is missing.
void UseBigLibrary()
{
    namespace fs = std::filesystem;
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) std::abort();
    const std::string cache = fs::path(self).parent_path().parent_path().string() + "/bench-cache/big-library";
    const std::string kept = cache + "/Jy Library.lib";
    const std::string mine = g_strLibraryDir + "Jy Library.lib";
    if (!fs::exists(kept)) {
        std::printf("Making the 200,000-command library once (kept in %s)...\n", cache.c_str());
        std::fflush(stdout);
        MakeBigLibrary();
        CloseCommandLibrary();
        fs::create_directories(cache);
        fs::copy_file(mine, kept + ".part", fs::copy_options::overwrite_existing);
        fs::rename(kept + ".part", kept);
    } else {
        fs::copy_file(kept, mine, fs::copy_options::overwrite_existing);
    }
    SetLibraryFileNames(2);
    if (!OpenCommandLibrary(false)) std::abort();
}

// The largest project opened in the main frame with the large library, a
// command placed on one of its keys from the library pane: Undo and Redo of
// that command as the user gives them.
struct FrameScene : ProgramScene {
    CQRV66Doc* doc = nullptr;

    FrameScene() : ProgramScene(JY_SOURCE_DIR, false)
    {
        UseBigLibrary();
        OpenProject();
        doc = Document();
        if (!doc) Fail("QRV-66 project");
        const CButtonData* key = doc->m_buttonBag.GetAt(doc->m_buttonBag.GetSize() / 2);
        doc->SelectButtonData(key->m_nZone, key->m_nSource, key->m_nTier, key->m_nKey);
        const int before = key->m_macro.GetSize();
        PlaceFromLibrary();
        QApplication::processEvents();
        if (key->m_macro.GetSize() != before + 1) Fail("command placed from the library pane");
    }

    // The pane's tab chosen, a brand, its component and model opened, and
    // Enter on the model's first command.
    void PlaceFromLibrary()
    {
        auto* lib = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        if (!lib) Fail("library pane");
        CTabBar* tabs = windows.MainFrame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
        lib->BrandCombo()->setCurrentIndex(lib->BrandCombo()->findText("BRAND 1000"));
        QTreeWidget* tree = lib->Tree();
        const auto components = tree->findItems("COMPONENT 2", Qt::MatchExactly);
        if (components.isEmpty()) Fail("library component");
        components.front()->setExpanded(true);
        QTreeWidgetItem* model = nullptr;
        for (int i = 0; i < components.front()->childCount(); ++i)
            if (components.front()->child(i)->text(0) == "MODEL 1") model = components.front()->child(i);
        if (!model) Fail("library model");
        model->setExpanded(true);
        if (model->childCount() == 0) Fail("library commands");
        tree->setCurrentItem(model->child(0));
        tree->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(tree, &enter);
    }

    double Run(unsigned id)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (!windows.MainFrame()->Router().Execute(id)) Fail("Undo or Redo");
        QApplication::processEvents();
        return MsSince(t0);
    }

    // The document's own step, without the frame and the views' refill.
    double StepOnce(bool redo)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (!(redo ? doc->RedoStep() : doc->UndoStep())) Fail("undo step");
        return MsSince(t0);
    }

    double SnapshotOnce()
    {
        const auto t0 = std::chrono::steady_clock::now();
        Snapshot snap = doc->TakeSnapshot();
        benchmark::DoNotOptimize(snap.data());
        return MsSince(t0);
    }

    // The project written whole, as one snapshot of the file's image.
    double WholeStoreOnce()
    {
        const auto t0 = std::chrono::steady_clock::now();
        CMemFile file(CSnapshotUndo::kSnapshotGrowSize);
        file.Reserve(doc->CurrentStateBytes() + doc->CurrentStateBytes() / 8);
        {
            CArchive ar(file, CArchive::store);
            doc->Serialize(ar);
        }
        benchmark::DoNotOptimize(file.GetLength());
        return MsSince(t0);
    }

    double CopyOnce()
    {
        // The snapshot's bytes, whatever its pieces, into one fresh buffer.
        const Snapshot& snap = *doc->CurrentState();
        const auto t0 = std::chrono::steady_clock::now();
        {
            Bytes copy;
            copy.reserve(doc->CurrentStateBytes());
            for (const SnapshotPiecePtr& p : snap) copy.insert(copy.end(), p->bytes.begin(), p->bytes.end());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        return MsSince(t0);
    }
};

// One iteration is an Undo and a Redo: the time is one of them.
void BM_FrameUndoRedoLargestProject(benchmark::State& state)
{
    FrameScene& s = TheScene<FrameScene>();
    for (auto _ : state) state.SetIterationTime((s.Run(ID_EDIT_UNDO) + s.Run(ID_EDIT_REDO)) / 2000.0);
}
BENCHMARK(BM_FrameUndoRedoLargestProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> undos, redos, copies, steps, snaps, wholes;
    for (int i = 0; i < 15; ++i) {
        undos.push_back(TheScene<FrameScene>().Run(ID_EDIT_UNDO));
        redos.push_back(TheScene<FrameScene>().Run(ID_EDIT_REDO));
        copies.push_back(TheScene<FrameScene>().CopyOnce());
        steps.push_back(TheScene<FrameScene>().StepOnce(false));
        steps.push_back(TheScene<FrameScene>().StepOnce(true));
        snaps.push_back(TheScene<FrameScene>().SnapshotOnce());
        wholes.push_back(TheScene<FrameScene>().WholeStoreOnce());
    }
    const double undo = Median(undos), redo = Median(redos), copy = Median(copies), step = Median(steps);
    std::printf("Edit > Undo: %.2f ms, Redo: %.2f ms (goal 5 ms); %.1f and %.1f times a copy of the %zu-byte "
                "snapshot (%.3f ms)\n",
                undo, redo, undo / copy, redo / copy, TheScene<FrameScene>().doc->CurrentStateBytes(), copy);
    const double snap = Median(snaps), whole = Median(wholes);
    std::printf("the document's own step: %.2f ms, %.2f of an Undo through the frame; a checkpoint's snapshot: "
                "%.2f ms, %.2f of writing the project whole\n",
                step, step / undo, snap, snap / whole);
    std::fflush(stdout);
    TheScene<FrameScene>().app.CloseAllProjects();
    CloseCommandLibrary();
    DropScene<FrameScene>();
    benchmark::Shutdown();
    return 0;
}
