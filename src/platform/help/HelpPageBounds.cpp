#include "platform/help/HelpPageBounds.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {
bool Is(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Elements that never hold anything.
bool IsVoid(const std::string& n)
{
    return Is(n, {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img", "input", "isindex",
                  "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements within a paragraph: every other tag breaks the line.
bool IsInline(const std::string& n)
{
    return Is(n, {"a", "abbr", "acronym", "b", "big", "cite", "code", "dfn", "em", "font", "i", "kbd", "label",
                  "nobr", "q", "s", "samp", "small", "span", "strike", "strong", "sub", "sup", "tt", "u", "var"});
}

// Elements whose text is not laid out as paragraphs (skipped to their end).
bool IsRawText(const std::string& n) { return Is(n, {"script", "style", "title", "textarea", "xmp"}); }

class Measure {
public:
    Measure(std::string_view html, const HelpLayoutLimits& limits) : m_html(html), m_limits(limits) {}

    HelpLayoutExcess Run()
    {
        while (m_pos < m_html.size() && m_excess == HelpLayoutExcess::none) {
            const char c = m_html[m_pos];
            if (c == '<' && Tag()) continue;
            ++m_pos;
            if (c == '\n' && m_pre > 0) {
                m_line = 0;
            } else if (++m_line > m_limits.lineChars) {
                m_excess = HelpLayoutExcess::lineChars;
            }
        }
        return m_excess;
    }

private:
    // At a '<': reads a tag, a comment or a declaration; false when the
    // '<' is only text.
    bool Tag()
    {
        const size_t at = m_pos + 1;
        if (m_html.compare(at, 3, "!--") == 0) {
            const size_t end = m_html.find("-->", at + 3);
            m_pos = end == std::string_view::npos ? m_html.size() : end + 3;
            return true;
        }
        if (at < m_html.size() && (m_html[at] == '!' || m_html[at] == '?')) {
            SkipPast('>', at);
            return true;
        }
        const bool closing = at < m_html.size() && m_html[at] == '/';
        size_t p = closing ? at + 1 : at;
        if (p >= m_html.size() || !std::isalpha(static_cast<unsigned char>(m_html[p]))) return false;
        std::string name;
        while (p < m_html.size() && (std::isalnum(static_cast<unsigned char>(m_html[p])) || m_html[p] == '-' ||
                                     m_html[p] == ':')) {
            if (name.size() < 16) name += static_cast<char>(std::tolower(static_cast<unsigned char>(m_html[p])));
            ++p;
        }
        const bool selfClosed = SkipAttributes(p);
        if (!IsInline(name)) m_line = 0;
        if (closing) {
            End(name);
        } else {
            Start(name, selfClosed);
            if (!selfClosed && IsRawText(name)) SkipRawText(name);
        }
        return true;
    }

    void SkipPast(char c, size_t from)
    {
        const size_t end = m_html.find(c, from);
        m_pos = end == std::string_view::npos ? m_html.size() : end + 1;
    }

    // Past the tag's '>' (quoted values may hold one); true for "/>".
    bool SkipAttributes(size_t p)
    {
        char quote = 0;
        char last = 0;
        for (; p < m_html.size(); ++p) {
            const char c = m_html[p];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                m_pos = p + 1;
                return last == '/';
            }
            if (!std::isspace(static_cast<unsigned char>(c))) last = c;
        }
        m_pos = m_html.size();
        return false;
    }

    void SkipRawText(const std::string& name)
    {
        const std::string end = "</" + name;
        while (m_pos < m_html.size()) {
            const size_t lt = m_html.find("</", m_pos);
            if (lt == std::string_view::npos) break;
            bool same = lt + end.size() <= m_html.size();
            for (size_t i = 2; same && i < end.size(); ++i)
                same = std::tolower(static_cast<unsigned char>(m_html[lt + i])) == end[i];
            if (same) {
                m_pos = lt;   // the end tag itself is read as a tag
                return;
            }
            m_pos = lt + 2;
        }
        m_pos = m_html.size();
    }

    // The nearest open element of `names` above any of `bounds`, or npos.
    size_t Open(std::initializer_list<const char*> names, std::initializer_list<const char*> bounds) const
    {
        for (size_t i = m_open.size(); i-- > 0;) {
            if (Is(m_open[i], names)) return i;
            if (Is(m_open[i], bounds)) break;
        }
        return std::string::npos;
    }

    void CloseFrom(size_t index)
    {
        if (index == std::string::npos) return;
        while (m_open.size() > index) Pop();
    }

    void Pop()
    {
        if (m_open.back() == "table") --m_tables;
        if (m_open.back() == "pre") --m_pre;
        m_open.pop_back();
    }

    void Start(const std::string& name, bool selfClosed)
    {
        // What the element ends by beginning.
        if (name == "li") {
            CloseFrom(Open({"li"}, {"ul", "ol", "menu", "dir", "table"}));
        } else if (name == "dt" || name == "dd") {
            CloseFrom(Open({"dt", "dd"}, {"dl", "table"}));
        } else if (name == "td" || name == "th") {
            CloseFrom(Open({"td", "th"}, {"tr", "table"}));
        } else if (name == "tr") {
            CloseFrom(Open({"tr"}, {"table"}));
        } else if (name == "thead" || name == "tbody" || name == "tfoot") {
            CloseFrom(Open({"thead", "tbody", "tfoot"}, {"table"}));
        } else if (name == "option") {
            CloseFrom(Open({"option"}, {"select"}));
        }
        if (!IsInline(name) && !IsVoid(name))
            CloseFrom(Open({"p"}, {"td", "th", "li", "dd", "dt", "div", "blockquote", "table", "body", "ul", "ol"}));
        if (name == "td" || name == "th") {
            if (++m_cells > m_limits.cells) {
                m_excess = HelpLayoutExcess::cells;
                return;
            }
        }
        if (selfClosed || IsVoid(name)) return;
        m_open.push_back(name);
        if (name == "pre") ++m_pre;
        if (name == "table" && ++m_tables > m_limits.tableDepth) m_excess = HelpLayoutExcess::tableDepth;
        if (m_open.size() > m_limits.depth) m_excess = HelpLayoutExcess::depth;
    }

    void End(const std::string& name)
    {
        for (size_t i = m_open.size(); i-- > 0;)
            if (m_open[i] == name) {
                CloseFrom(i);
                return;
            }
    }

    std::string_view m_html;
    const HelpLayoutLimits& m_limits;
    size_t m_pos = 0;
    size_t m_line = 0;
    size_t m_cells = 0;
    size_t m_tables = 0;
    size_t m_pre = 0;
    std::vector<std::string> m_open;   // never deeper than the bound
    HelpLayoutExcess m_excess = HelpLayoutExcess::none;
};
} // namespace

HelpLayoutExcess MeasureHelpPage(std::string_view html, const HelpLayoutLimits& limits)
{
    return Measure(html, limits).Run();
}
