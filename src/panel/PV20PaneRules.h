#pragma once
// What the touch-panel panes show, without drawing it: the panel properties'
// address and sleep lists, the theme names of the themes folder and the
// gallery images offered as buttons.
#include <cstdint>
#include <string>
#include <vector>

class CPV20Source;

inline constexpr int kPV20SleepCount = 29;
inline constexpr int kPV20AddressCount = 256;

// "Always On", "00 : 01" .. "20 : 00"; empty outside the list.
std::string PV20SleepText(int index);
// Two upper-case hex digits; empty outside 0..255.
std::string PV20AddressText(int address);
// The address of such a text, -1 when it is none.
int PV20AddressIndex(const std::string& text);

// A theme file's name as listed: upper case, without its extension; empty
// when the name does not end in ".thm" (in any case).
std::string PV20ThemeName(const std::string& fileName);
// Theme names are compared without regard to case ("PLAZA", "plaza.thm").
bool PV20SameTheme(const std::string& a, const std::string& b);
// The theme names of these file names, sorted, one per theme.
std::vector<std::string> PV20ThemeNames(const std::vector<std::string>& fileNames);
// The file of that theme in the folder (matched without regard to case);
// empty when there is none.
std::string PV20FindThemeFile(const std::string& folder, const std::string& theme);

// Gallery images of group 1 are the designer's buttons; the source and tab
// buttons, the tab frame and the background are not offered.
inline bool PV20IsDesignerImage(uint32_t imageId) { return (imageId >> 16) == 1; }

// A source's item in the content tree: its source button's label, a blank,
// and its name in parentheses.
std::string PV20SourceItemText(const CPV20Source& source);
