// A help page is measured before the viewer lays it out: pages that would
// hold the window (tables in tables, thousands of nested lists, a paragraph
// of megabytes, a huge grid) pass a bound; ordinary pages, and the forms a
// hand-written page takes (tags left open, comments, scripts), do not.
#include "platform/help/HelpPageBounds.h"

#include <gtest/gtest.h>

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
    return "<html><body>" + Repeat("<table border=1><tr><td>cell ", levels) + "x" +
           Repeat("</td></tr></table>", levels) + "</body></html>";
}

std::string Grid(size_t rows, size_t cols, bool closed)
{
    const std::string cell = closed ? "<td>1</td>" : "<td>1";
    return "<table>" + Repeat((closed ? "<tr>" : "<tr>") + Repeat(cell, cols) + (closed ? "</tr>" : ""), rows) +
           "</table>";
}
} // namespace

TEST(HelpPageBounds, PagesThatWouldHoldTheWindowPassABound)
{
    struct Case {
        const char* what;
        std::string page;
        HelpLayoutExcess excess;
    } cases[] = {
        {"20 tables in one another", NestedTables(20), HelpLayoutExcess::tableDepth},
        {"40 tables in one another", NestedTables(40), HelpLayoutExcess::tableDepth},
        {"20,000 nested lists", Repeat("<ul><li>item", 20000) + Repeat("</li></ul>", 20000), HelpLayoutExcess::depth},
        {"20,000 nested lists never closed", Repeat("<ol><li>", 20000), HelpLayoutExcess::depth},
        {"a line of 3 MB", "<p>" + std::string(3 << 20, 'w') + "</p>", HelpLayoutExcess::lineChars},
        {"a paragraph of 3 MB of words and inline tags", "<p>" + Repeat("word <b>bold</b> ", 200000),
         HelpLayoutExcess::lineChars},
        {"400 x 400 cells", Grid(400, 400, true), HelpLayoutExcess::cells},
        {"400 x 400 cells left open", Grid(400, 400, false), HelpLayoutExcess::cells},
    };
    for (const Case& c : cases) EXPECT_EQ(MeasureHelpPage(c.page), c.excess) << c.what;
}

TEST(HelpPageBounds, OrdinaryPagesPass)
{
    const std::string cases[] = {
        // A contents page as the help compiler writes it.
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"><html><head><title>Contents</title>"
        "<style>td { padding: 2px }</style><script>var a = '<table><table>';</script></head>"
        "<body><h1>Jy Tools</h1><!-- <table><table><table> --><p>See <a href=\"x.htm\">this</a>.<p>And that.",
        // Tags whose end may be left out end where the next of their kind begins.
        "<table>" + Repeat("<tr><td>a<td>b<td>c", 300) + "</table>" + Repeat("<p>para", 5000) +
            Repeat("<ul><li>one<li>two</ul>", 1000),
        // Empty elements open nothing; end tags that close nothing are ignored.
        Repeat("<br><img src=a.gif><hr/><span/>", 5000) + Repeat("</div></table>", 5000),
        // Tables a few levels deep, many tables side by side, 60 x 100 cells.
        NestedTables(4) + Repeat(NestedTables(2), 500) + Grid(60, 100, true),
        // A long preformatted text is many lines; "<" alone is text.
        "<pre>" + Repeat(std::string(200, 'x') + "\n", 20000) + "</pre><p>a < b > c",
        // Unterminated tag and comment at the end.
        "<p>text <a href=\"x", "<p>text <!-- unterminated",
    };
    for (const std::string& page : cases)
        EXPECT_EQ(MeasureHelpPage(page), HelpLayoutExcess::none) << page.substr(0, 120);
}

TEST(HelpPageBounds, EachBoundHoldsExactlyAtItsLimit)
{
    HelpLayoutLimits limits;
    limits.depth = 10;
    limits.tableDepth = 3;
    limits.cells = 6;
    limits.lineChars = 50;
    EXPECT_TRUE(HelpPageWithinBounds(Repeat("<div>", 10), limits));
    EXPECT_EQ(MeasureHelpPage(Repeat("<div>", 11), limits), HelpLayoutExcess::depth);
    EXPECT_TRUE(HelpPageWithinBounds(NestedTables(3).substr(12), limits));
    EXPECT_EQ(MeasureHelpPage(NestedTables(4).substr(12), limits), HelpLayoutExcess::tableDepth);
    EXPECT_TRUE(HelpPageWithinBounds(Grid(2, 3, true), limits));
    EXPECT_EQ(MeasureHelpPage(Grid(7, 1, false), limits), HelpLayoutExcess::cells);
    EXPECT_TRUE(HelpPageWithinBounds("<p>" + std::string(50, 'x') + "<br>" + std::string(50, 'x'), limits));
    EXPECT_EQ(MeasureHelpPage("<p>" + std::string(25, 'x') + "<b>" + std::string(26, 'x'), limits),
              HelpLayoutExcess::lineChars);
}
