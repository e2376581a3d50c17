// IR code handling as the library and the IR dialog use it: decoding and
// recognising a captured code, Pronto hex import and export. Reported as
// codes per second.
#include "commands/CJyCmd46.h"

#include <benchmark/benchmark.h>

namespace {

// A captured NEC code: the generated timings, each value a little off, the
// way the learning unit delivers them.
CJyCmd46 CapturedNec()
{
    CJyCmd46 nec;
    nec.GenerateNecCode(0x12, 0x34, 0x56, 0xA9, false);
    IrTimes once, repeat;
    nec.DecodeIrTimings(once, repeat);
    for (size_t i = 0; i < once.size(); ++i) once[i] = once[i] * (100 + (i % 5)) / 102;
    CJyCmd46 captured;
    captured.SetIrTimings(once, repeat, 38000, false);
    return captured;
}

void BM_DecodeAndRecognise(benchmark::State& state)
{
    const CJyCmd46 captured = CapturedNec();
    for (auto _ : state) {
        CJyCmd46 c = captured;
        IrTimes once, repeat;
        benchmark::DoNotOptimize(c.DecodeIrTimings(once, repeat));
        benchmark::DoNotOptimize(c.RecognizeIrProtocol());
    }
    state.counters["codes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndRecognise);

// A code no recogniser takes runs every test to its end.
void BM_RecogniseUnknown(benchmark::State& state)
{
    CJyCmd46 sony;
    sony.GenerateSony20Code(8000, 5);
    for (auto _ : state) {
        CJyCmd46 c = sony;
        benchmark::DoNotOptimize(c.RecognizeIrProtocol());
    }
    state.counters["codes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecogniseUnknown);

void BM_ProntoImport(benchmark::State& state)
{
    const std::string text = CapturedNec().ExportProntoHex();
    for (auto _ : state) {
        CJyCmd46 c;
        benchmark::DoNotOptimize(c.ImportProntoHex(text));
    }
    state.counters["codes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProntoImport);

void BM_ProntoExport(benchmark::State& state)
{
    const CJyCmd46 captured = CapturedNec();
    for (auto _ : state) benchmark::DoNotOptimize(captured.ExportProntoHex());
    state.counters["codes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProntoExport);

} // namespace

BENCHMARK_MAIN();
