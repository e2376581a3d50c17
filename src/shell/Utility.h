#pragma once
// Small helpers shared across the program: window placement kept in the
// profile, text and path helpers, the folder picker, an existence check with
// a message and the gallery-image clipboard format.
#include "platform/text/Text.h"   // StripExtension

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct PlacementPoint {
    int32_t x = 0, y = 0;
};
struct PlacementRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum : int { SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };

struct WINDOWPLACEMENT {
    uint32_t length = sizeof(WINDOWPLACEMENT);
    uint32_t flags = 0;
    int32_t showCmd = SW_SHOWNORMAL;
    PlacementPoint ptMinPosition;
    PlacementPoint ptMaxPosition;
    PlacementRect rcNormalPosition;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// Where the screen size comes from; the application installs the real screen.
// Without a provider (or when it has no answer) the fallback limits apply.
using ScreenSizeProvider = std::function<std::optional<ScreenSize>()>;
void SetScreenSizeProvider(ScreenSizeProvider provider);
std::optional<ScreenSize> GetScreenSize();

// "Settings\<name>": ".ShowCmd", ".Left", ".Top", ".Right", ".Bottom".
bool LoadWindowPlacement(const char* name, WINDOWPLACEMENT& wp);
bool LoadWindowPlacement(const char* name, WINDOWPLACEMENT& wp, const std::optional<ScreenSize>& screen);
bool SaveWindowPlacement(const char* name, WINDOWPLACEMENT& wp);
void ClampPlacementToScreen(WINDOWPLACEMENT& wp, int minLeft, int minTop);
void ClampPlacementToScreen(WINDOWPLACEMENT& wp, int minLeft, int minTop, const std::optional<ScreenSize>& screen);
// The same inside a window's client area of that size.
void ClampPlacementToClient(int clientWidth, int clientHeight, WINDOWPLACEMENT& wp, int minLeft, int minTop);

std::string ByteToHex(uint8_t value);
// Windows-1252 text to UTF-16 with its terminator; the number of units
// written, 0 when the buffer is too small.
int AnsiToWide(const std::string& text, char16_t* buffer, int bufferLength);
bool BrowseForFolder(std::string& folder, const std::string& title, const std::string& initialFolder);
// True when the path exists and is (wantDirectory) or is not a directory;
// otherwise false, after the message when report is set.
bool CheckPathExists(const std::string& path, const std::string& message, bool wantDirectory, bool report);

extern uint16_t g_nThemeClipFormat;
// Registers "CThemeImageSerialize" once.
void RegisterThemeClipboardFormat();
// The program's clipboard formats by name: one number per name.
uint16_t RegisterClipboardFormat(const std::string& name);
std::string GetClipboardFormatName(uint16_t format);
int RegisteredClipboardFormatCount();
