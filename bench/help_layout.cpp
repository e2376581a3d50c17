// What a help page may cost the window. measure/*: the reading of a hostile
// page (in a child process, as the viewer reads it) that refuses it before
// the viewer sees it (nested tables, in the open and inside a textarea,
// 20,000 nested lists, a line of 3 MB, 400 x 400 cells, tables 8 deep around
// 9,000 cells, 600,000 line breaks, 990,000 paragraphs, 100,000 missing
// pictures): goal under a second each, the child's memory within its
// budget (100 MB). layout/*: the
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

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_help_layout";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [&] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

void Measure(benchmark::State& state, const std::string& page)
{
    App();
    for (auto _ : state) benchmark::DoNotOptimize(MeasureHelpPage(page));
    state.counters["refused"] = MeasureHelpPage(page) != HelpLayoutExcess::none;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

void Layout(benchmark::State& state, const std::string& page)
{
    App();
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
BENCHMARK_CAPTURE(Measure, tables_24_in_textarea, "<textarea>" + NestedTables(24))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, tables_8_deep_9000_cells,
                  Repeat("<table><tr><td>", 7) + "<table>" + Repeat("<tr>" + Repeat("<td>1", 30), 300))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, breaks_600000, Repeat("<br>", 600000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, paragraphs_990000, Repeat("<p>", 990000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, missing_pictures_100000, [] {
    std::string page;
    for (int i = 0; i < 100000; ++i) page += "<img src='m" + std::to_string(i) + ".gif'>";
    return page;
}())->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Layout, tables_at_bound, NestedTables(kLimits.tableDepth))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Layout, lists_at_bound, NestedLists(kLimits.depth / 2))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Layout, line_at_bound, LongLine(kLimits.lineChars - 10))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Layout, cells_at_bound, Grid(kLimits.cells / 100, 100))->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
