#pragma once
// The installed font families, in the order the font system gives them,
// with the styles each can be drawn in.
#include <cstddef>
#include <string>
#include <vector>

struct FontFamilyInfo {
    std::string name;   // Windows-1252
    bool regular = false;
    bool bold = false;
    bool underline = false;
    bool boldItalic = false;
};

// At most `limit` families.
std::vector<FontFamilyInfo> InstalledFontFamilies(size_t limit);
