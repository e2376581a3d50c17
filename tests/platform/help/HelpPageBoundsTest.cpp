// A help page is read as the viewer reads it, into a document that is
// never laid out, and what the layout's cost grows with is counted there:
// pages that would hold the window pass a bound, whatever tags they hide
// their markup in; ordinary pages, and the forms a hand-written page takes
// (tags left open, comments, scripts), do not.
#include "platform/help/HelpPageBounds.h"

#include "support/WidgetTestApp.h"

#include <QTextDocument>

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

std::string Tables(size_t levels) { return Repeat("<table border=1><tr><td>cell ", levels) + "x"; }

std::string NestedTables(size_t levels)
{
    return "<html><body>" + Tables(levels) + Repeat("</td></tr></table>", levels) + "</body></html>";
}

std::string Grid(size_t rows, size_t cols, bool closed)
{
    const std::string cell = closed ? "<td>1</td>" : "<td>1";
    return "<table>" + Repeat("<tr>" + Repeat(cell, cols) + (closed ? "</tr>" : ""), rows) + "</table>";
}

std::string Pictures(size_t n)
{
    std::string page;
    for (size_t i = 0; i < n; ++i) page += "<img src='missing" + std::to_string(i) + ".gif'>";
    return page;
}

struct HelpPageBounds : ::testing::Test {
    HelpPageBounds() { WidgetTestApp(); }
};
} // namespace

TEST_F(HelpPageBounds, PagesThatWouldHoldTheWindowPassABound)
{
    // Pages whose reading alone passes its budget may, on a fast machine,
    // stop at the bound of what they are made of instead.
    using E = HelpLayoutExcess;
    const struct Case {
        const char* what;
        std::string page;
        HelpLayoutExcess excess, orElse;
    } cases[] = {
        {"20 tables in one another", NestedTables(20), E::tableDepth, E::tableDepth},
        {"40 tables in one another", NestedTables(40), E::tableDepth, E::tableDepth},
        // Markup the viewer reads as markup wherever it stands.
        {"24 tables inside a textarea", "<textarea>" + Tables(24) + "</textarea>", E::tableDepth, E::tableDepth},
        {"24 tables inside xmp", "<xmp>" + Tables(24) + "</xmp>", E::tableDepth, E::tableDepth},
        {"24 tables after a script end cut short", "<script></scrip" + Tables(24), E::tableDepth, E::tableDepth},
        {"24 tables after a style end cut short", "<style></styl" + Tables(24), E::tableDepth, E::tableDepth},
        // Tables 8 deep around 9,000 cells: each level doubles the work.
        {"8 levels around 9,000 cells", Tables(7) + Grid(300, 30, false), E::tableWork, E::tableWork},
        {"400 x 400 cells", Grid(400, 400, true), E::reading, E::cells},
        {"400 x 400 cells left open", Grid(400, 400, false), E::reading, E::cells},
        {"20,000 nested lists", Repeat("<ul><li>item", 20000) + Repeat("</li></ul>", 20000), E::reading, E::depth},
        {"20,000 nested lists never closed", Repeat("<ol><li>", 20000), E::reading, E::depth},
        {"150 nested lists", Repeat("<ul><li>item", 150), E::depth, E::depth},
        {"a line of 3 MB", "<p>" + std::string(3 << 20, 'w') + "</p>", E::lineChars, E::lineChars},
        {"a paragraph of 3 MB of words and inline tags", "<p>" + Repeat("word <b>bold</b> ", 200000), E::reading,
         E::lineChars},
        {"1.2 MB of short paragraphs", Repeat("<p>" + std::string(60, 'w'), 20000), E::chars, E::chars},
        {"30,000 paragraphs", Repeat("<p>x", 30000), E::blocks, E::blocks},
        {"30,000 line breaks", Repeat("<br>", 30000), E::lineBreaks, E::lineBreaks},
        {"600,000 line breaks", Repeat("<br>", 600000), E::reading, E::lineBreaks},
        {"990,000 empty paragraphs", Repeat("<p>", 990000), E::reading, E::reading},
        {"600 missing pictures", Pictures(600), E::pictures, E::pictures},
        {"100,000 missing pictures", Pictures(100000), E::reading, E::pictures},
    };
    for (const Case& c : cases) {
        const HelpLayoutExcess excess = MeasureHelpPage(c.page);
        EXPECT_TRUE(excess == c.excess || excess == c.orElse) << c.what << ": " << int(excess);
    }
}

TEST_F(HelpPageBounds, OrdinaryPagesPass)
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
        Repeat("<br><img src=a.gif><hr/><span/>", 400) + Repeat("</div></table>", 5000),
        // Tables a few levels deep, many tables side by side, 60 x 100 cells.
        NestedTables(4) + Repeat(NestedTables(2), 500) + Grid(60, 100, true),
        // A long preformatted text is many lines; "<" alone is text.
        "<pre>" + Repeat(std::string(200, 'x') + "\n", 4000) + "</pre><p>a < b > c",
        // Unterminated tag and comment at the end.
        "<p>text <a href=\"x", "<p>text <!-- unterminated",
    };
    for (const std::string& page : cases)
        EXPECT_EQ(MeasureHelpPage(page), HelpLayoutExcess::none) << page.substr(0, 120);
}

TEST_F(HelpPageBounds, EachBoundHoldsExactlyAtItsLimit)
{
    using L = HelpLayoutLimits;
    const struct Case {
        size_t L::*bound;
        size_t limit;
        std::string within, beyond;
        HelpLayoutExcess excess;
    } cases[] = {
        {&L::depth, 4, Repeat("<ul><li>i", 4), Repeat("<ul><li>i", 5), HelpLayoutExcess::depth},
        {&L::tableDepth, 3, Tables(3), Tables(4), HelpLayoutExcess::tableDepth},
        {&L::cells, 6, Grid(2, 3, true), Grid(7, 1, false), HelpLayoutExcess::cells},
        // A paragraph's length counts its line breaks and its end.
        {&L::lineChars, 51, "<p>" + std::string(25, 'x') + "<br>" + std::string(24, 'x'),
         "<p>" + std::string(25, 'x') + "<b>" + std::string(26, 'x'), HelpLayoutExcess::lineChars},
        {&L::chars, 200, Repeat("<p>" + std::string(39, 'x'), 5), Repeat("<p>" + std::string(39, 'x'), 6),
         HelpLayoutExcess::chars},
        {&L::lineBreaks, 5, "<p>" + Repeat("a<br>", 5), "<p>" + Repeat("a<br>", 6), HelpLayoutExcess::lineBreaks},
        {&L::blocks, 8, Repeat("<p>x", 8), Repeat("<p>x", 9), HelpLayoutExcess::blocks},
        {&L::pictures, 3, Pictures(3), Pictures(4), HelpLayoutExcess::pictures},
        // Each level of tables doubles what its cells weigh: 1 x 2 cells
        // around 2 x 3 (or 2 x 4) cells.
        {&L::tableWork, 2 * 1 + 6 * 2, "<table><tr><td>a<td>" + Grid(2, 3, true),
         "<table><tr><td>a<td>" + Grid(2, 4, true), HelpLayoutExcess::tableWork},
    };
    for (const Case& c : cases) {
        HelpLayoutLimits limits;
        limits.*c.bound = c.limit;
        EXPECT_EQ(MeasureHelpPage(c.within, limits), HelpLayoutExcess::none) << c.within;
        EXPECT_EQ(MeasureHelpPage(c.beyond, limits), c.excess) << c.beyond;
    }
}

// The page's own style sheets take part in the reading: here one turns
// every line of the text into a paragraph of its own.
TEST_F(HelpPageBounds, StyleSheetsAreReadAsTheViewerReadsThem)
{
    const QString page = "<style>@import url(pre.css);</style><p>" + QString("x\n").repeated(30000) + "</p>";
    const QUrl base("chm:/pages/");
    QUrl asked;
    const auto sheet = [&](const QUrl& url) {
        asked = url;
        return QString("p { white-space: pre }");
    };
    EXPECT_EQ(MeasureHelpPage(page, base, sheet), HelpLayoutExcess::blocks);
    EXPECT_EQ(MeasureHelpPage(page, base, [](const QUrl&) { return QString(); }), HelpLayoutExcess::none);
    // Asked in the child: the name is seen here only through the answer.
    EXPECT_TRUE(asked.isEmpty());
    const auto doc = ReadHelpPage(page, base, sheet);
    EXPECT_EQ(asked, QUrl("chm:/pages/pre.css"));
    EXPECT_EQ(MeasureHelpDocument(*doc), HelpLayoutExcess::blocks);
}
