/*
 * Converts between Windows-1252 bytes and Qt's UTF-16 strings, formats in the C locale, and
 * compares, folds and trims byte strings. The UTF-8 conversions pass through QString, so both
 * directions rest on one decoder and one encoder for single characters. Case folding works on the
 * byte values alone, whatever the locale is.
 */
#include "platform/text/Text.h"

#include <QString>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {
// Windows-1252 0x80..0x9F; 0 marks the five unassigned positions.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char32_t Decode1252(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0) {
        char16_t u = kHigh[c - 0x80];
        return u ? u : c;    // unassigned bytes map to the C1 control of the same value
    }
    return c;
}

// Gives the byte for a character, or -1 when there is none. U+20AC sits at index 0 of the table
// and gives 0x80; U+0081 is not in the table and falls through to the C1 range, giving 0x81, so
// Decode1252 is undone for the unassigned bytes too.
int Encode1252(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    if (u >= 0x80 && u < 0xA0) return static_cast<int>(u);
    return -1;
}

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}
} // namespace

QString ToQString(std::string_view cp1252)
{
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    for (unsigned char c : cp1252) out.append(QChar(static_cast<char16_t>(Decode1252(c))));
    return out;
}

std::string FromQString(const QString& s)
{
    std::string out;
    out.reserve(static_cast<size_t>(s.size()));
    // Works on UTF-16 units, so a character outside the basic plane is two surrogates and becomes
    // two question marks.
    for (QChar ch : s) {
        int b = Encode1252(ch.unicode());
        out.push_back(static_cast<char>(b < 0 ? '?' : b));
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) { return ToQString(cp1252).toStdString(); }

std::string Utf8ToCp1252(std::string_view utf8)
{
    return FromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string Format(const char* fmt, ...)
{
    // uselocale changes the calling thread only; the old locale has to be put back before
    // returning.
    locale_t old = uselocale(CLocale());
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The measuring pass uses up ap, so the writing pass needs a copy of its own.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap2);
    uselocale(old);
    return out;
}

namespace {
unsigned char Upper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    // Accented capitals lie 32 below their small letters, but 0xF7 and 0xD7 are the division and
    // multiplication signs, not a pair.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;   // s, oe, z with caron
    if (c == 0xFF) return 0x9F;
    return c;
}
unsigned char Lower1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;
    if (c == 0x9F) return 0xFF;
    return c;
}
} // namespace

std::string ToUpper(std::string_view s)
{
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(Upper1252(static_cast<unsigned char>(c)));
    return out;
}

std::string ToLower(std::string_view s)
{
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
    return out;
}

// Orders by lowercased byte value, not by any language's alphabet. Where one string begins the
// other, the shorter comes first: "ab" against "ABC" gives -1.
int CompareNoCase(std::string_view a, std::string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = Lower1252(static_cast<unsigned char>(a[i]));
        unsigned char y = Lower1252(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

std::string StripExtension(const std::string& fileName)
{
    // Only the last dot counts, so ".cfg" gives an empty string.
    size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}
