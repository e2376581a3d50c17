// The import of LIRC's packaged remote definitions (Debian's
// lirc-compat-remotes): reading and converting every file of the folder
// into IR codes (goal: under 1 s for the whole set), and the library write
// of all of it in its one transaction. Skipped where the set is not
// installed. Then hostile files made here (alike names, files as large as
// taken, four of them, a code list of bad rows): each import's plan ends
// within 2 s and a few tens of MB (goal: under 2 s, peak growth under 64 MB).
#include "commands/LircRemote.h"
#include "library/CommandLibrary.h"
#include "library/IrFileTransfer.h"
#include "library/LibraryDatabase.h"
#include "model/AppGlobals.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>

namespace {

const char kRemotes[] = "/usr/share/lirc/remotes";

bool HaveRemotes(benchmark::State& state)
{
    std::error_code ec;
    if (std::filesystem::is_directory(kRemotes, ec)) return true;
    state.SkipWithError("LIRC's remote definitions are not installed (Debian package lirc-compat-remotes)");
    return false;
}

void BM_ReadAndConvertPackagedRemotes(benchmark::State& state)
{
    if (!HaveRemotes(state)) return;
    FakeServices services;
    size_t commands = 0, models = 0;
    for (auto _ : state) {
        const IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {kRemotes});
        commands = plan.Commands();
        models = plan.models.size();
        benchmark::DoNotOptimize(commands);
    }
    state.counters["remotes"] = double(models);
    state.counters["commands"] = double(commands);
    state.SetLabel("goal: under 1 s");
}
BENCHMARK(BM_ReadAndConvertPackagedRemotes)->Unit(benchmark::kMillisecond);

void BM_WritePackagedRemotesInOneTransaction(benchmark::State& state)
{
    if (!HaveRemotes(state)) return;
    TempProfile profile;
    FakeServices services;
    g_strLibraryDir = profile.dir.File("Library/");
    Paths::MakeDirs(g_strLibraryDir);
    SetLibraryFileNames(2);
    if (!CreateCommandLibraryIfMissing() || !OpenCommandLibrary(false)) {
        state.SkipWithError("no library");
        return;
    }
    IrImportPlan plan = PlanIrImport(IrFileKind::lircRemote, {kRemotes});
    NameIrImportModels(plan, "*");
    int n = 0;
    for (auto _ : state) {
        // A brand of its own each time: every row is a new one.
        if (!WriteIrImport(g_libraryDb, Format("LIRC %d", n++), "TV", plan)) state.SkipWithError("write failed");
    }
    state.counters["commands/s"] =
        benchmark::Counter(double(plan.Commands() * state.iterations()), benchmark::Counter::kIsRate);
    g_libraryDb.Close();
    g_strLibraryDir.clear();
}
BENCHMARK(BM_WritePackagedRemotesInOneTransaction)->Unit(benchmark::kMillisecond);

// Peak resident size of the process so far, in MB.
double PeakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

std::string Remote(const std::string& name, size_t buttons)
{
    std::string t = "begin remote\n name " + name +
                    "\n bits 16\n flags SPACE_ENC|CONST_LENGTH\n header 9000 4500\n one 560 1690\n"
                    " zero 560 560\n ptrail 560\n repeat 9000 2250\n pre_data_bits 16\n pre_data 0x20DF\n"
                    " gap 108000\n begin codes\n";
    for (size_t i = 0; i < buttons; ++i) t += Format("  KEY 0x%zx\n", i & 0xFFFF);
    return t + " end codes\nend remote\n";
}

struct Hostile {
    const char* what;
    IrFileKind kind;
    int files;
    std::string (*text)();
};

std::string AlikeButtons() { return Remote("alike", 2000); }
std::string AlikeRows()
{
    std::string t;
    for (int i = 0; i < 5000; ++i) t += Format("f,NEC1,4,,%d\n", i % 256);
    return t;
}
std::string LargestRemotes()
{
    // As many remotes of alike buttons as the 4 MB of one file hold.
    std::string t;
    for (int r = 0; t.size() + 30000 < Lirc::kMaxFileBytes && r < int(Lirc::kMaxRemotes); ++r)
        t += Remote(Format("r%d", r), 2000);
    return t;
}
std::string BadRows()
{
    std::string t;
    t.reserve(kMaxCodeListBytes);
    while (t.size() + 2 <= kMaxCodeListBytes) t += "x\n";
    return t;
}

const Hostile kHostile[] = {
    {"2,000 alike buttons", IrFileKind::lircRemote, 1, AlikeButtons},
    {"5,000 alike rows", IrFileKind::codeList, 1, AlikeRows},
    {"one 4 MB lircd.conf", IrFileKind::lircRemote, 1, LargestRemotes},
    {"four 4 MB lircd.conf", IrFileKind::lircRemote, 4, LargestRemotes},
    {"2 MB of bad rows", IrFileKind::codeList, 1, BadRows},
};

void BM_HostileImport(benchmark::State& state)
{
    const Hostile& h = kHostile[state.range(0)];
    TempDir dir;
    FakeServices services;
    std::vector<std::string> paths;
    const std::string text = h.text();
    for (int i = 0; i < h.files; ++i) {
        paths.push_back(dir.File(Format(h.kind == IrFileKind::codeList ? "list%d.csv" : "lircd.conf.%d", i)));
        std::ofstream(paths.back()) << text;
    }
    const double before = PeakMb();
    size_t commands = 0, refused = 0;
    for (auto _ : state) {
        IrImportPlan plan = PlanIrImport(h.kind, paths);
        NameIrImportModels(plan, "*");
        const std::string summary = IrImportSummary(plan);
        commands = plan.Commands();
        refused = plan.refused.size() + plan.moreRefused;
        benchmark::DoNotOptimize(summary);
    }
    state.counters["commands"] = double(commands);
    state.counters["refused"] = double(refused);
    state.counters["peak growth MB"] = PeakMb() - before;
    state.SetLabel(std::string(h.what) + "; goal: under 2 s, under 64 MB");
}
BENCHMARK(BM_HostileImport)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
