// What a help page may cost the window. measure/*: the one pass over a
// hostile page that refuses it before the viewer sees it (20 and 40 nested
// tables, 20,000 nested lists, a line of 3 MB, 400 x 400 cells): goal well
// under 50 ms each, and no allocation beyond the page itself. layout/*: the
// viewer's own layout (QTextDocument, offscreen) of a page right at each
// bound, the most a page shown may ask: goal under a second each.
#include "platform/help/HelpPageBounds.h"

#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {
std::string Repeat(const std::string& s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::string NestedTables(size_t levels)
{
    return Repeat("<table border=1><tr><td>cell ", levels) + "x" + Repeat("</td></tr></table>", levels);
}

std::string NestedLists(size_t levels) { return Repeat("<ul><li>item", levels) + Repeat("</li></ul>", levels); }

std::string Grid(size_t rows, size_t cols)
{
    return "<table>" + Repeat("<tr>" + Repeat("<td>1</td>", cols) + "</tr>", rows) + "</table>";
}

std::string LongLine(size_t chars) { return "<p>" + Repeat("word ", chars / 5) + "</p>"; }

void Measure(benchmark::State& state, const std::string& page)
{
    for (auto _ : state) benchmark::DoNotOptimize(MeasureHelpPage(page));
    state.counters["refused"] = MeasureHelpPage(page) != HelpLayoutExcess::none;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

void Layout(benchmark::State& state, const std::string& page)
{
    int argc = 1;
    static char name[] = "bench_help_layout";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [&] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    (void)app;
    state.counters["within"] = HelpPageWithinBounds(page);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setTextWidth(740);
        doc.setHtml(QString::fromLatin1(page.data(), qsizetype(page.size())));
        benchmark::DoNotOptimize(doc.size());
    }
}

const HelpLayoutLimits kLimits;
} // namespace

BENCHMARK_CAPTURE(Measure, tables_20, NestedTables(20))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, tables_40, NestedTables(40))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, lists_20000, NestedLists(20000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, line_3MB, LongLine(size_t(3) << 20))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, cells_400x400, Grid(400, 400))->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Layout, tables_at_bound, NestedTables(kLimits.tableDepth))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Layout, lists_at_bound, NestedLists(kLimits.depth / 2))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Layout, line_at_bound, LongLine(kLimits.lineChars - 10))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Layout, cells_at_bound, Grid(kLimits.cells / 100, 100))->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
