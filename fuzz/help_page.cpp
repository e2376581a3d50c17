// fuzz-seconds: 10
// What a help page may ask of the viewer's layout: any bytes are measured
// in one pass, and a page within tight bounds is within the default ones.
#include "platform/help/HelpPageBounds.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    HelpLayoutLimits tight;
    tight.depth = 6;
    tight.tableDepth = 2;
    tight.cells = 8;
    tight.lineChars = 64;
    const HelpLayoutExcess atTight = MeasureHelpPage(page, tight);
    const HelpLayoutExcess atDefault = MeasureHelpPage(page);
    if (atTight == HelpLayoutExcess::none && atDefault != HelpLayoutExcess::none) __builtin_trap();
    return 0;
}
