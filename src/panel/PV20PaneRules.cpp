/*
 * Converts between stored panel values and the texts shown for them, and matches theme names to
 * files. The sleep and address functions treat a list index as the value and answer an empty text
 * or -1 outside the range. PV20ThemeName is the base of the theme functions: listing and searching
 * both use its upper-case form, so they agree on which file names are themes.
 */
#include "panel/PV20PaneRules.h"

#include "panel/CPV20Source.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {
// Minutes and seconds of every sleep entry after "Always On".
constexpr int kSleepSeconds[kPV20SleepCount - 1] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 15,  20,  25,  30,
    40, 50, 60, 90, 120, 150, 180, 210, 240, 270, 300, 600, 900, 1200,
};

std::string Upper(std::string s)
{
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

std::string PV20SleepText(int index)
{
    if (index == 0) return "Always On";
    if (index < 0 || index >= kPV20SleepCount) return {};
    // Entry 0 has no place in the table, hence the shift by one: index 18 reads element 17, which
    // is 90 seconds, and shows "01 : 30".
    const int s = kSleepSeconds[index - 1];
    return Format("%02d : %02d", s / 60, s % 60);
}

std::string PV20AddressText(int address)
{
    if (address < 0 || address >= kPV20AddressCount) return {};
    return Format("%02X", address);
}

int PV20AddressIndex(const std::string& text)
{
    // Checking both characters first means stoi cannot throw and does not get to skip a blank or
    // sign. "1f" gives 31, while " 5" and "0x" give -1.
    if (text.size() != 2 || !std::isxdigit(static_cast<unsigned char>(text[0])) ||
        !std::isxdigit(static_cast<unsigned char>(text[1])))
        return -1;
    return std::stoi(text, nullptr, 16);
}

std::string PV20ThemeName(const std::string& fileName)
{
    constexpr size_t kExt = 4;   // ".thm"
    if (fileName.size() <= kExt || Upper(fileName.substr(fileName.size() - kExt)) != ".THM") return {};
    return Upper(fileName.substr(0, fileName.size() - kExt));
}

bool PV20SameTheme(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

std::vector<std::string> PV20ThemeNames(const std::vector<std::string>& fileNames)
{
    std::vector<std::string> names;
    for (const std::string& f : fileNames)
        if (std::string n = PV20ThemeName(f); !n.empty()) names.push_back(n);
    // unique drops only neighbours, so the sort must come first: "Plaza.thm" and "PLAZA.THM" then
    // leave one "PLAZA".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string PV20FindThemeFile(const std::string& folder, const std::string& theme)
{
    // PV20ThemeName is empty for files that are no themes, so an empty theme would match those in
    // the scan.
    if (theme.empty()) return {};
    std::error_code ec;
    const std::filesystem::path exact = std::filesystem::path(folder) / (theme + ".thm");
    if (std::filesystem::is_regular_file(exact, ec)) return exact.string();
    std::string found;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        // A failed check does not end the scan, because the increment sets ec anew before the loop
        // tests it.
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // The first in name order, so that the choice does not depend on the folder's order.
        if (PV20SameTheme(PV20ThemeName(name), theme) && (found.empty() || name < found)) found = name;
    }
    return found.empty() ? std::string() : (std::filesystem::path(folder) / found).string();
}

std::string PV20SourceItemText(const CPV20Source& source)
{
    const CPV20Button* b = source.GetSourceButton();
    // Without a source button the label part is empty and the text begins with the blank.
    return (b ? b->GetLabel() : std::string()) + " (" + source.m_strName + ")";
}
