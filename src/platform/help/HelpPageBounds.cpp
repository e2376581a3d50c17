/*
 * Decides whether a help page is cheap enough to lay out. MeasureHelpPage starts a child that arms
 * a CPU timer, reads the HTML into a CReadPage and counts what it holds; the verdict comes back as
 * a single byte. MeasureBlocks walks the paragraphs and MeasureTables the tree of frames, both
 * returning at the first bound passed. A child that is stopped, fails or answers out of range
 * gives the verdict `reading`, so an unmeasured page does not count as within bounds.
 */
#include "platform/help/HelpPageBounds.h"

#include "platform/process/IsolatedChild.h"
#include "platform/text/Text.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// The viewer's reading without the viewer: what a page names is asked here,
// and the base class (which opens local files by the name) never is.
class CReadPage : public QTextDocument {
public:
    explicit CReadPage(HelpStyleSheets styleSheets) : m_styleSheets(std::move(styleSheets)) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource) {
            // One transparent pixel stands for every picture, so no picture is decoded here;
            // MeasureBlocks counts them by their character format.
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }
        if (type == QTextDocument::StyleSheetResource && m_styleSheets) {
            const QString css = m_styleSheets(name);
            if (!css.isEmpty()) return css;
        }
        return QString(" ");   // never null: a null answer sends the document to the disk
    }

private:
    HelpStyleSheets m_styleSheets;
};

size_t Indent(const QTextBlock& b)
{
    // Block and list indents add up: a block indented by 1 in a list indented by 3 counts as depth
    // 4. Negative values count as 0 so that the cast cannot wrap.
    size_t indent = static_cast<size_t>(std::max(0, b.blockFormat().indent()));
    if (const QTextList* list = b.textList()) indent += static_cast<size_t>(std::max(0, list->format().indent()));
    return indent;
}

HelpLayoutExcess MeasureBlocks(const QTextDocument& doc, const HelpLayoutLimits& limits)
{
    size_t blocks = 0, chars = 0, breaks = 0, pictures = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (++blocks > limits.blocks) return HelpLayoutExcess::blocks;
        // The length includes the paragraph's separator, so an empty paragraph still adds 1 to the
        // page's characters.
        const size_t length = static_cast<size_t>(b.length());
        if (length > limits.lineChars) return HelpLayoutExcess::lineChars;
        chars += length;
        if (chars > limits.chars) return HelpLayoutExcess::chars;
        breaks += static_cast<size_t>(b.text().count(QChar::LineSeparator));
        if (breaks > limits.lineBreaks) return HelpLayoutExcess::lineBreaks;
        if (Indent(b) > limits.depth) return HelpLayoutExcess::depth;
        // Neighbouring pictures of the same format can share one fragment, with one character for
        // each picture; adding the length counts them all.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) pictures += static_cast<size_t>(it.fragment().length());
        if (pictures > limits.pictures) return HelpLayoutExcess::pictures;
    }
    return HelpLayoutExcess::none;
}

HelpLayoutExcess MeasureTables(const QTextDocument& doc, const HelpLayoutLimits& limits)
{
    size_t cells = 0, work = 0;
    // An explicit stack instead of recursion, so deeply nested frames cannot exhaust the call
    // stack. Frames that are not tables pass their depth on unchanged.
    std::vector<std::pair<const QTextFrame*, size_t>> open{{doc.rootFrame(), 0}};   // a frame, its table depth
    while (!open.empty()) {
        const auto [frame, outer] = open.back();
        open.pop_back();
        for (const QTextFrame* child : frame->childFrames()) {
            size_t depth = outer;
            if (const auto* table = qobject_cast<const QTextTable*>(child)) {
                if (++depth > limits.tableDepth) return HelpLayoutExcess::tableDepth;
                const size_t n = static_cast<size_t>(std::max(0, table->rows())) *
                                 static_cast<size_t>(std::max(0, table->columns()));
                cells += n;
                if (cells > limits.cells) return HelpLayoutExcess::cells;
                // Ten cells in an outermost table weigh 10, at depth 3 they weigh 40. The depth
                // check above comes first and bounds the shift: with the default limit of 8 it is
                // at most 7.
                work += n << (depth - 1);
                if (work > limits.tableWork) return HelpLayoutExcess::tableWork;
            }
            open.emplace_back(child, depth);
        }
    }
    return HelpLayoutExcess::none;
}

// The child's reading stops at its CPU budget (the default action of the
// profiling timer ends the process).
void StopAfter(unsigned milliseconds)
{
    ::signal(SIGPROF, SIG_DFL);
    // The interval stays zero, so the timer fires once.
    itimerval t{};
    t.it_value.tv_sec = static_cast<time_t>(milliseconds / 1000);
    // The microseconds must stay below a million, hence the split: 1500 ms becomes 1 s and 500000
    // µs.
    t.it_value.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    ::setitimer(ITIMER_PROF, &t, nullptr);
}
} // namespace

std::unique_ptr<QTextDocument> ReadHelpPage(const QString& html, const QUrl& base, const HelpStyleSheets& styleSheets)
{
    auto doc = std::make_unique<CReadPage>(styleSheets);
    // The base must be set before setHtml, which asks for the page's style sheets while it parses.
    doc->setBaseUrl(base);
    doc->setHtml(html);
    return doc;
}

HelpLayoutExcess MeasureHelpDocument(const QTextDocument& doc, const HelpLayoutLimits& limits)
{
    const HelpLayoutExcess blocks = MeasureBlocks(doc, limits);
    // Tables are measured only when the blocks pass, so a page over several bounds is reported by
    // the first one met.
    return blocks != HelpLayoutExcess::none ? blocks : MeasureTables(doc, limits);
}

HelpLayoutExcess MeasureHelpPage(const QString& html, const QUrl& base, const HelpStyleSheets& styleSheets,
                                 const HelpLayoutLimits& limits, const std::function<void()>& whileWaiting)
{
    ChildLimits child;
    child.seconds = 5 + limits.readMilliseconds / 1000;   // wall time: a child held by the machine's load
    child.memoryBytes = limits.readBytes;
    child.outputBytes = 16;
    Bytes answer;
    const ChildOutcome outcome = RunIsolatedChild(
        [&](int out) {
            StopAfter(limits.readMilliseconds);
            const std::unique_ptr<QTextDocument> doc = ReadHelpPage(html, base, styleSheets);
            const auto excess = static_cast<unsigned char>(MeasureHelpDocument(*doc, limits));
            return ::write(out, &excess, 1) == 1 ? 0 : 1;
        },
        child, whileWaiting, answer);
    // `pictures` is the last enumerator and so the highest valid answer; one added after it must
    // replace it here, or its verdict would turn into `reading`.
    if (outcome != ChildOutcome::finished || answer.size() != 1 ||
        answer[0] > static_cast<unsigned char>(HelpLayoutExcess::pictures))
        return HelpLayoutExcess::reading;
    return static_cast<HelpLayoutExcess>(answer[0]);
}

HelpLayoutExcess MeasureHelpPage(std::string_view html, const HelpLayoutLimits& limits)
{
    return MeasureHelpPage(ToQString(html), QUrl(), HelpStyleSheets(), limits);
}
