#pragma once
// What a help page may ask of the viewer's layout. A page of a few
// kilobytes can ask for more than a window can lay out in minutes: tables
// in tables (each level doubles the work), thousands of lists inside one
// another, a paragraph of megabytes, a grid of 400 x 400 cells. The page is
// measured before it reaches the viewer, in one pass over its text that
// stops at the first bound passed; such a page is shown as damaged.
#include <cstddef>
#include <string_view>

struct HelpLayoutLimits {
    size_t depth = 100;           // elements open inside one another
    size_t tableDepth = 8;        // tables inside tables
    size_t cells = 10000;         // table cells of the page
    size_t lineChars = 100000;    // text of one paragraph, from break to break
};

// Which bound the page passes, or none.
enum class HelpLayoutExcess { none, depth, tableDepth, cells, lineChars };

// Reads the page as the viewer would: tags that need no end (br, img...)
// open nothing, and those whose end may be left out (p, li, td, tr...) end
// where the next of their kind begins; an end tag closes what it names.
HelpLayoutExcess MeasureHelpPage(std::string_view html, const HelpLayoutLimits& limits = {});
inline bool HelpPageWithinBounds(std::string_view html, const HelpLayoutLimits& limits = {})
{
    return MeasureHelpPage(html, limits) == HelpLayoutExcess::none;
}
