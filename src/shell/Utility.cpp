/*
 * Stores window placements in the settings and moves them back within reach, and also converts
 * text, checks paths and numbers clipboard formats. Loading and saving build the same section
 * name, so one reads what the other wrote. Clamping is a separate step that shifts a rectangle
 * without resizing it. The screen size comes from a replaceable provider, and the format numbers
 * sit in a map that lives as long as the process.
 */
#include "shell/Utility.h"

#include "platform/services/Services.h"
#include "platform/settings/Profile.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {
ScreenSizeProvider& Provider()
{
    // Built on first use, so a call made during another file's static initialisation still finds
    // it constructed.
    static ScreenSizeProvider provider;
    return provider;
}

std::string Section(const char* name) { return std::string("Settings\\") + (name ? name : ""); }

// Windows-1252 0x80-0x9F; 0 marks the five unassigned bytes.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

void SetScreenSizeProvider(ScreenSizeProvider provider) { Provider() = std::move(provider); }

std::optional<ScreenSize> GetScreenSize()
{
    // Calling an empty std::function would throw, so a missing provider is answered here with no
    // size.
    if (!Provider()) return std::nullopt;
    return Provider()();
}

bool LoadWindowPlacement(const char* name, WINDOWPLACEMENT& wp) { return LoadWindowPlacement(name, wp, GetScreenSize()); }

bool LoadWindowPlacement(const char* name, WINDOWPLACEMENT& wp, const std::optional<ScreenSize>& screen)
{
    const std::string sec = Section(name);
    // Starts from defaults, so nothing the caller had in the structure survives, the minimised and
    // maximised points included.
    wp = WINDOWPLACEMENT{};
    // Only a stored 3 restores maximised; a stored 2 (minimised) or any other value opens the
    // window normally.
    wp.showCmd = GetProfileInt(sec, ".ShowCmd", 1) == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    int left = GetProfileInt(sec, ".Left", 0);
    int top = GetProfileInt(sec, ".Top", 0);
    int right = GetProfileInt(sec, ".Right", 400);
    int bottom = GetProfileInt(sec, ".Bottom", 400);
    // The size is taken before the corner moves, so a shifted window keeps it. On a 1920 wide
    // screen, left 3000 and right 3400 give width 400, left 1720 and right 2120. The subtraction
    // is done in 64 bits because two extreme stored values could overflow an int.
    const int64_t width = int64_t(right) - left;
    const int64_t height = int64_t(bottom) - top;
    const int maxLeft = screen ? screen->width - 200 : 600;
    const int maxTop = screen ? screen->height - 200 : 400;
    left = std::min(left, maxLeft);
    // The lower bound comes last and so wins: a screen 150 wide gives a limit of -50, which ends
    // up as 0 here.
    if (left < 1) left = 0;
    top = std::min(top, maxTop);
    if (top < 1) top = 0;
    wp.rcNormalPosition = {left, top, int32_t(left + width), int32_t(top + height)};
    return true;
}

bool SaveWindowPlacement(const char* name, WINDOWPLACEMENT& wp)
{
    const std::string sec = Section(name);
    // This changes the caller's structure too: a minimised window is stored as normal and reads as
    // normal afterwards.
    if (wp.showCmd != SW_SHOWMAXIMIZED) wp.showCmd = SW_SHOWNORMAL;
    WriteProfileInt(sec, ".ShowCmd", wp.showCmd);
    WriteProfileInt(sec, ".Left", wp.rcNormalPosition.left);
    WriteProfileInt(sec, ".Top", wp.rcNormalPosition.top);
    WriteProfileInt(sec, ".Right", wp.rcNormalPosition.right);
    WriteProfileInt(sec, ".Bottom", wp.rcNormalPosition.bottom);
    return true;
}

namespace {
void MoveTo(WINDOWPLACEMENT& wp, int left, int top)
{
    PlacementRect& r = wp.rcNormalPosition;
    // Both edges of each axis move by the same distance, which keeps width and height unchanged.
    const int dx = left - r.left, dy = top - r.top;
    if (dx == 0 && dy == 0) return;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

void Clamp(WINDOWPLACEMENT& wp, int maxLeft, int maxTop, int minLeft, int minTop)
{
    // With a limit of 750 and a minimum of 10, a left of 900 becomes 750 and a left of -5 becomes
    // 10; values between stay as they are.
    int left = wp.rcNormalPosition.left, top = wp.rcNormalPosition.top;
    if (left >= maxLeft) left = maxLeft;
    if (left <= minLeft) left = minLeft;   // the minimum wins
    if (top >= maxTop) top = maxTop;
    if (top <= minTop) top = minTop;
    MoveTo(wp, left, top);
}
} // namespace

void ClampPlacementToScreen(WINDOWPLACEMENT& wp, int minLeft, int minTop)
{
    ClampPlacementToScreen(wp, minLeft, minTop, GetScreenSize());
}

void ClampPlacementToScreen(WINDOWPLACEMENT& wp, int minLeft, int minTop, const std::optional<ScreenSize>& screen)
{
    // Leaves at least 50 pixels between the corner and the far screen edges, unless the minimum is
    // larger. Without a screen size the window goes to a fixed corner wherever it was, and the
    // minimums are not applied.
    if (screen) Clamp(wp, screen->width - 50, screen->height - 50, minLeft, minTop);
    else MoveTo(wp, 590, 430);
}

void ClampPlacementToClient(int clientWidth, int clientHeight, WINDOWPLACEMENT& wp, int minLeft, int minTop)
{
    Clamp(wp, clientWidth - 50, clientHeight - 50, minLeft, minTop);
}

std::string ByteToHex(uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    // The high half comes first and a leading zero is kept, so 10 gives "0A".
    return {digits[value >> 4], digits[value & 0xF]};
}

int AnsiToWide(const std::string& text, char16_t* buffer, int bufferLength)
{
    // The terminator needs a unit of its own: "abc" takes 4 and also returns 4. On failure the
    // buffer is left untouched.
    if (!buffer || bufferLength <= 0 || text.size() + 1 > size_t(bufferLength)) return 0;
    int n = 0;
    // Read as unsigned, since a negative char would miss the range test below and widen to a wrong
    // code.
    for (unsigned char c : text) {
        char16_t w = c;
        // Byte 0x80 becomes 0x20AC through the table, while an unassigned one such as 0x81 keeps
        // its own value. From 0xA0 up both encodings agree.
        if (c >= 0x80 && c < 0xA0) w = kHigh[c - 0x80] ? kHigh[c - 0x80] : char16_t(c);
        buffer[n++] = w;
    }
    buffer[n++] = 0;
    return n;
}

bool BrowseForFolder(std::string& folder, const std::string& title, const std::string& initialFolder)
{
    folder.clear();
    // An accepted but empty choice counts as a cancel. The folder is cleared again so that a
    // failed call leaves no partial result.
    if (!Services::Folder().BrowseForFolder(folder, title, initialFolder) || folder.empty()) {
        folder.clear();
        return false;
    }
    return true;
}

bool CheckPathExists(const std::string& path, const std::string& message, bool wantDirectory, bool report)
{
    // With an error code the query does not throw; a path whose status cannot be read simply fails
    // the check. Links are followed, so a link to a directory counts as a directory.
    std::error_code ec;
    auto st = std::filesystem::status(path, ec);
    bool ok = !ec && std::filesystem::exists(st) && (std::filesystem::is_directory(st) == wantDirectory);
    if (!ok && report) AfxMessageBox(message, MB_OK);
    return ok;
}

uint16_t g_nThemeClipFormat = 0;

namespace {
std::map<std::string, uint16_t>& Formats()
{
    static std::map<std::string, uint16_t> formats;
    return formats;
}
} // namespace

uint16_t RegisterClipboardFormat(const std::string& name)
{
    auto& f = Formats();
    auto it = f.find(name);
    if (it != f.end()) return it->second;
    // The number follows from the count before insertion: the first name gets 0xC000, the second
    // 0xC001. Entries are never removed, so removing one would let a later name reuse a number.
    uint16_t id = uint16_t(0xC000 + f.size());   // the range of registered formats
    f[name] = id;
    return id;
}

std::string GetClipboardFormatName(uint16_t format)
{
    // The map is keyed by name, so the way back from a number is a search; an unknown number gives
    // an empty string.
    for (const auto& [name, id] : Formats())
        if (id == format) return name;
    return {};
}

int RegisteredClipboardFormatCount() { return static_cast<int>(Formats().size()); }

void RegisterThemeClipboardFormat()
{
    // Zero can stand for "not registered yet" because numbering starts at 0xC000.
    if (g_nThemeClipFormat == 0) g_nThemeClipFormat = RegisterClipboardFormat("CThemeImageSerialize");
}
