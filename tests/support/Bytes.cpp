/*
 * Converts between byte strings and readable hex text, and builds and joins byte strings for
 * expected values.
 */
#include "support/Bytes.h"

#include <stdexcept>

Bytes Hex(const std::string& text)
{
    Bytes out;
    int hi = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ' || c == '\n' || c == '\t' || c == ',') continue;
        else throw std::invalid_argument("bad hex text");
        // The first digit of a pair waits in hi until the second arrives: "1F" stores 1, then
        // pushes 1 * 16 + 15 = 31. Separators leave hi alone, so "1 F" gives the same byte.
        if (hi < 0) hi = v;
        else { out.push_back(static_cast<uint8_t>(hi * 16 + v)); hi = -1; }
    }
    if (hi >= 0) throw std::invalid_argument("odd hex text");
    return out;
}

std::string ToHex(const Bytes& b)
{
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i) s += ' ';
        s += d[b[i] >> 4];
        s += d[b[i] & 15];
    }
    return s;
}

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
