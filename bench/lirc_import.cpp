// The import of LIRC's packaged remote definitions (Debian's
// lirc-compat-remotes): reading and converting every file of the folder
// into IR codes (goal: under 1 s for the whole set), and the library write
// of all of it in its one transaction. Skipped where the set is not
// installed. Then hostile files made here (alike names, files as large as
// taken, four of them, a code list of bad rows, 500 of them, one file of
// 1,033 remotes, remotes refused once their codes are made): each import's
// plan ends within 2 s and a few tens of MB (goal: under 2 s, the case's
// own peak growth under 64 MB, one file's near that of the same commands in
// 25 files).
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

#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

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

// A line of /proc/self/status ("VmRSS", "VmHWM"), in MB.
double StatusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0 && line.size() > std::strlen(key) && line[std::strlen(key)] == ':') {
            std::istringstream in(line.substr(std::strlen(key) + 1));
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

// Each case's own peak: what earlier cases freed goes back to the system,
// and the high-water mark starts again from the present size (Linux 4.0 on).
// False where the mark cannot be reset.
bool StartPeak(double& base)
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    base = StatusMb("VmRSS");
    return bool(clear);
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
// The commands one 4 MB file of LargestRemotes gives, a remote a file.
std::string OneBudgetRemote() { return Remote("one", 2000); }
std::string ManyRemotes()
{
    std::string t;
    for (int r = 0; r < 1033; ++r) t += Remote(Format("r%d", r), 4);
    return t;
}
// Every button made into pulses and spaces, then refused: the gap is longer
// than an IR code holds.
std::string RefusedWhenMade()
{
    std::string one = Remote("refused", 2000);
    one.replace(one.find("gap 108000"), 10, "gap 200000");
    std::string t;
    while (t.size() + one.size() < Lirc::kMaxFileBytes) t += one;
    return t;
}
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
    for (int r = 0; t.size() + 30000 < Lirc::kMaxFileBytes; ++r) t += Remote(Format("r%d", r), 2000);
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
    {"500 code lists of 2 MB of bad rows", IrFileKind::codeList, 500, BadRows},
    {"25 files of one 2,000-button remote", IrFileKind::lircRemote, 25, OneBudgetRemote},
    {"one file of 1,033 remotes", IrFileKind::lircRemote, 1, ManyRemotes},
    {"4 MB of remotes refused once made", IrFileKind::lircRemote, 1, RefusedWhenMade},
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
        // The same bytes under many names: links, not copies on the disk.
        if (i == 0) std::ofstream(paths.back()) << text;
        else std::filesystem::create_hard_link(paths.front(), paths.back());
    }
    double base = 0;
    const bool own = StartPeak(base);
    size_t commands = 0, refused = 0, notRead = 0;
    for (auto _ : state) {
        IrImportPlan plan = PlanIrImport(h.kind, paths);
        NameIrImportModels(plan, "*");
        const std::string summary = IrImportSummary(plan);
        commands = plan.Commands();
        refused = plan.refused.size() + plan.moreRefused;
        notRead = plan.filesLeftOut;
        benchmark::DoNotOptimize(summary);
    }
    state.counters["commands"] = double(commands);
    state.counters["refused"] = double(refused);
    state.counters["files not read"] = double(notRead);
    state.counters["peak growth MB"] = StatusMb("VmHWM") - base;
    state.SetLabel(std::string(h.what) + "; goal: under 2 s, under 64 MB" +
                   (own ? "" : " (peak of the process: its mark cannot be reset here)"));
}
BENCHMARK(BM_HostileImport)
    ->DenseRange(0, int(std::size(kHostile)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
