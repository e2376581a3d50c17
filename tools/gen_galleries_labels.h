#pragma once
// The font size of a touch-panel template's label, chosen so that the label
// stands whole on its key.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace gengal {

// The width of a label in the labels' face, bold Arial, in thousandths of
// its size; a character outside the table counts as wide as the widest.
inline int LabelWidth(const std::string& label)
{
    static const std::map<char, int> widths = {
        {' ', 278}, {'#', 556}, {'*', 389}, {'+', 584}, {'-', 333}, {'/', 278}, {'A', 722}, {'B', 722},
        {'C', 722}, {'D', 722}, {'E', 667}, {'F', 611}, {'G', 778}, {'H', 722}, {'I', 278}, {'J', 556},
        {'K', 722}, {'L', 611}, {'M', 833}, {'N', 722}, {'O', 778}, {'P', 667}, {'Q', 778}, {'R', 722},
        {'S', 667}, {'T', 611}, {'U', 722}, {'V', 667}, {'W', 944}, {'X', 667}, {'Y', 667}, {'Z', 611},
    };
    int width = 0;
    for (char c : label) {
        const auto it = widths.find(c);
        width += c >= '0' && c <= '9' ? 556 : it != widths.end() ? it->second : 944;
    }
    return width;
}

// The key's own font size, or the largest below it at which the label
// stands whole on the key with two pixels to spare on each side: the label
// is drawn clipped at the key's edges, so a label too wide would show cut.
inline int FittingFontSize(const std::string& label, int keyWidth, int points)
{
    constexpr int kMinPoints = 8;
    const int64_t room = int64_t(keyWidth - 4) * 1000 * 72;
    for (int pt = points; pt >= kMinPoints; --pt)
        if (int64_t(LabelWidth(label)) * pt * 96 <= room) return pt;
    throw std::runtime_error("label too wide for its key: " + label);
}

} // namespace gengal
