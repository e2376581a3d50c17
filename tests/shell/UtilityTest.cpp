/*
 * Calls the shell's helpers for window placement, text, paths and the clipboard format, and
 * compares the results with worked values. For placements, Store writes raw settings,
 * LoadWindowPlacement reads them back with corrections, and Of flattens the result so that one
 * comparison covers show state and rectangle. The path test reads messages and supplies folder
 * choices through FakeServices. The clipboard test works on a global format number, so it compares
 * with values taken as it runs.
 */
#include "platform/settings/Profile.h"
#include "shell/Utility.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const ScreenSize kFullHd{1920, 1080};

// Writes straight to the profile instead of through SaveWindowPlacement, so a case can hold what
// saving would change, such as show state 2 for minimised.
void Store(const std::string& name, int show, int l, int t, int r, int b)
{
    const std::string s = "Settings\\" + name;
    WriteProfileInt(s, ".ShowCmd", show);
    WriteProfileInt(s, ".Left", l);
    WriteProfileInt(s, ".Top", t);
    WriteProfileInt(s, ".Right", r);
    WriteProfileInt(s, ".Bottom", b);
}

std::tuple<int, int, int, int, int> Of(const WINDOWPLACEMENT& wp)
{
    const auto& r = wp.rcNormalPosition;
    return {wp.showCmd, r.left, r.top, r.right, r.bottom};
}

TEST(WindowPlacement, LoadPullsTheWindowOntoTheScreen)
{
    TempProfile profile;
    WINDOWPLACEMENT wp;
    LoadWindowPlacement("Main", wp, kFullHd);
    EXPECT_EQ(Of(wp), std::make_tuple(1, 0, 0, 400, 400));

    // Left is limited to the screen width less 200 and top to the height less 200, with right and
    // bottom moved along: 5000 becomes 1920 - 200 = 1720, and the width of 400 puts right at 2120.
    const struct { int show, l, t, r, b; std::optional<ScreenSize> screen; std::tuple<int, int, int, int, int> want; } cases[] = {
        {2, 10, 20, 410, 320, kFullHd, {1, 10, 20, 410, 320}},           // minimised opens normal
        {3, 10, 20, 410, 320, kFullHd, {3, 10, 20, 410, 320}},
        {1, 5000, 20, 5400, 320, kFullHd, {1, 1720, 20, 2120, 320}},     // keeps its size
        {1, -300, 2000, -100, 2300, kFullHd, {1, 0, 880, 200, 1180}},
        {1, 1, 0, 101, 100, kFullHd, {1, 1, 0, 101, 100}},               // only below 1 becomes 0
        {1, 900, 900, 1000, 1000, std::nullopt, {1, 600, 400, 700, 500}}, // no screen: fixed limits
    };
    for (const auto& c : cases) {
        Store("Win", c.show, c.l, c.t, c.r, c.b);
        LoadWindowPlacement("Win", wp, c.screen);
        EXPECT_EQ(Of(wp), c.want) << c.l << "," << c.t;
    }
}

TEST(WindowPlacement, SaveStoresMinimisedAsNormal)
{
    TempProfile profile;
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWMINIMIZED;
    wp.rcNormalPosition = {1, 2, 3, 4};
    EXPECT_TRUE(SaveWindowPlacement("Main", wp));
    // Saving changes the caller's structure as well as the stored value: 2 becomes 1 in both.
    EXPECT_EQ(wp.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".ShowCmd", 0), 1);
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".Bottom", 0), 4);
    wp.showCmd = SW_SHOWMAXIMIZED;
    SaveWindowPlacement("Main", wp);
    EXPECT_EQ(GetProfileInt("Settings\\Main", ".ShowCmd", 0), 3);
}

TEST(WindowPlacement, ClampsMoveTheRectangleAndTheMinimumWins)
{
    auto at = [](int l, int t) {
        WINDOWPLACEMENT wp;
        wp.rcNormalPosition = {l, t, l + 300, t + 200};
        return wp;
    };
    // Here the margin is 50: 1900 becomes 1920 - 50 = 1870, and 1070 becomes 1030. A larger
    // minimum wins, so minLeft 1900 beats 1870.
    const struct { int l, t, minLeft, minTop; std::optional<ScreenSize> screen; int wantL, wantT; } cases[] = {
        {100, 100, 0, 0, kFullHd, 100, 100},
        {1900, 1070, 0, 0, kFullHd, 1870, 1030},
        {-40, -5, 10, 20, kFullHd, 10, 20},
        {500, 500, 1900, 0, kFullHd, 1900, 500},     // minLeft beyond the screen's limit
        {100, 100, 0, 0, std::nullopt, 590, 430},
    };
    for (const auto& c : cases) {
        WINDOWPLACEMENT wp = at(c.l, c.t);
        ClampPlacementToScreen(wp, c.minLeft, c.minTop, c.screen);
        const auto& r = wp.rcNormalPosition;
        EXPECT_EQ(std::make_tuple(r.left, r.top, r.right - r.left, r.bottom - r.top),
                  std::make_tuple(c.wantL, c.wantT, 300, 200)) << c.l << "," << c.t;
    }
    WINDOWPLACEMENT wp = at(900, 700);
    ClampPlacementToClient(800, 600, wp, 120, 0);
    EXPECT_EQ(wp.rcNormalPosition.left, 750);
    EXPECT_EQ(wp.rcNormalPosition.top, 550);
}

TEST(TextHelpers, HexExtensionAndWideText)
{
    EXPECT_EQ(ByteToHex(10), "0A");
    EXPECT_EQ(ByteToHex(0xF3), "F3");
    EXPECT_EQ(StripExtension("House.main.jtp"), "House.main");
    EXPECT_EQ(StripExtension("House"), "House");
    char16_t buf[8];
    // The literal is split because \x80a would be read as one hex escape. Byte 0x80 is the euro
    // sign in Windows-1252, hence 0x20AC. The count of 4 includes the terminating zero.
    ASSERT_EQ(AnsiToWide("\xE9\x80" "a", buf, 8), 4);
    EXPECT_EQ(buf[0], 0xE9);
    EXPECT_EQ(buf[1], 0x20AC);
    EXPECT_EQ(buf[2], u'a');
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(AnsiToWide("abc", buf, 3), 0);   // no room for the terminator
}

TEST(PathHelpers, CheckPathExistsAndFolderPicker)
{
    FakeServices fakes;
    TempDir dir;
    std::ofstream(dir.File("f.txt")) << "x";
    EXPECT_TRUE(CheckPathExists(dir.Path(), "m", true, true));
    EXPECT_TRUE(CheckPathExists(dir.File("f.txt"), "m", false, true));
    EXPECT_TRUE(fakes.messages.shown.empty());
    // The third argument asks for a folder, so an existing file fails. The fourth switches the
    // message on; with it off, the next failure leaves the count at 1.
    EXPECT_FALSE(CheckPathExists(dir.File("f.txt"), "Folder missing", true, true));
    EXPECT_EQ(fakes.messages.Last(), "Folder missing");
    EXPECT_FALSE(CheckPathExists(dir.File("none"), "x", false, false));
    EXPECT_EQ(fakes.messages.shown.size(), 1u);

    fakes.folders.choices = {"/srv/jy", ""};
    std::string folder = "old";
    EXPECT_TRUE(BrowseForFolder(folder, "Select the root folder", "/srv"));
    EXPECT_EQ(folder, "/srv/jy");
    EXPECT_FALSE(BrowseForFolder(folder, "Select the root folder", ""));
    EXPECT_EQ(folder, "");
}

TEST(ClipboardFormat, ThemeFormatIsRegisteredOnce)
{
    RegisterThemeClipboardFormat();
    const uint16_t first = g_nThemeClipFormat;
    // Taken after the first registration, so formats registered earlier do not matter, and before
    // "Other" is added.
    const int count = RegisteredClipboardFormatCount();
    EXPECT_NE(first, 0);
    RegisterThemeClipboardFormat();
    EXPECT_EQ(g_nThemeClipFormat, first);
    EXPECT_EQ(RegisteredClipboardFormatCount(), count);
    EXPECT_EQ(GetClipboardFormatName(first), "CThemeImageSerialize");
    EXPECT_NE(RegisterClipboardFormat("Other"), first);
}

} // namespace
