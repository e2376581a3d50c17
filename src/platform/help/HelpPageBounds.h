#pragma once
// What a help page may ask of the viewer. A page of a few kilobytes can ask
// for more than a window can read or lay out in minutes: tables in tables
// (each level doubles the work), thousands of lists inside one another,
// hundreds of thousands of line breaks or pictures, a paragraph of
// megabytes. The page is read exactly as the viewer reads it (Qt's own HTML
// reader, the same style sheets) into a document that is never laid out,
// in a child process with a budget of time and memory; then what the
// layout's cost grows with is counted in that document. A page past any
// bound is shown as damaged.
#include <QString>
#include <QUrl>

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

class QTextDocument;

struct HelpLayoutLimits {
    unsigned readMilliseconds = 500;          // CPU time of reading the page into a document
    size_t readBytes = size_t(100) << 20;     // memory of reading it
    size_t depth = 100;           // lists and indents inside one another
    size_t tableDepth = 8;        // tables inside tables
    size_t cells = 10000;         // table cells of the page
    size_t tableWork = 32768;     // cells weighted by 2^depth of their table: each level doubles the layout
    size_t lineChars = 100000;    // text of one paragraph
    size_t chars = 1000000;       // text of the page
    size_t lineBreaks = 20000;    // forced line breaks
    size_t blocks = 20000;        // paragraphs, list items and cells
    size_t pictures = 500;        // pictures of the page
};

// Which bound the page passes, or none. reading: reading it alone passes
// its budget (or could not be measured).
enum class HelpLayoutExcess {
    none, reading, depth, tableDepth, cells, tableWork, lineChars, chars, lineBreaks, blocks, pictures
};

// The text of a style sheet the page names (already resolved against the
// page's own name), empty when there is none. Only a help file's own
// contents may answer.
using HelpStyleSheets = std::function<QString(const QUrl&)>;

// Reads `html` as the viewer does, with `base` as the document's base URL
// (the page's folder), in a child process; `whileWaiting` runs while the
// child works (to keep the window painted).
HelpLayoutExcess MeasureHelpPage(const QString& html, const QUrl& base, const HelpStyleSheets& styleSheets,
                                 const HelpLayoutLimits& limits = {},
                                 const std::function<void()>& whileWaiting = {});
// A page in the help file's own code page, naming no style sheet.
HelpLayoutExcess MeasureHelpPage(std::string_view html, const HelpLayoutLimits& limits = {});
inline bool HelpPageWithinBounds(std::string_view html, const HelpLayoutLimits& limits = {})
{
    return MeasureHelpPage(html, limits) == HelpLayoutExcess::none;
}

// What the layout of a document already read will cost, in this process.
HelpLayoutExcess MeasureHelpDocument(const QTextDocument& doc, const HelpLayoutLimits& limits = {});

// A page read as the viewer reads it: style sheets by `styleSheets`,
// pictures blank (a picture's size is the viewer's own budget), any other
// resource empty; nothing is ever read from the disk.
std::unique_ptr<QTextDocument> ReadHelpPage(const QString& html, const QUrl& base, const HelpStyleSheets& styleSheets);
