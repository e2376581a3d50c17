// fuzz-seconds: 20
// A help page is measured as the viewer reads it, and what the measure
// accepts is read and laid out again as the viewer lays it out (offscreen,
// at the window's width): that must stay within a budget of time and memory,
// or the measure let through a page the layout reads differently.
#include "platform/help/HelpPageBounds.h"
#include "platform/text/Text.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
// Well above what a page within the bounds takes (about a second, a few
// tens of megabytes), for an instrumented build on a busy machine.
constexpr auto kLayoutBudget = std::chrono::seconds(8);
constexpr long kMemoryBudgetKb = 400 * 1024;

long PeakKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void StartApplication()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_help_page";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: what it holds stays reachable.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartApplication();
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    if (MeasureHelpPage(page) != HelpLayoutExcess::none) return 0;
    const long peakBefore = PeakKb();
    const auto start = std::chrono::steady_clock::now();
    {
        const auto doc = ReadHelpPage(ToQString(page), QUrl(), HelpStyleSheets());
        doc->setTextWidth(740);
        (void)doc->documentLayout()->documentSize();
    }
    if (std::chrono::steady_clock::now() - start > kLayoutBudget) __builtin_trap();
    if (PeakKb() - peakBefore > kMemoryBudgetKb) __builtin_trap();
    return 0;
}

// Qt's font database keeps what fontconfig hands it to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
