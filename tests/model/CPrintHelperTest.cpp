/*
 * Runs the print helper against a fake device that records each drawn text with its box and page.
 * The fixture calls SetupFonts before each test, which already draws the footer of page 1, so the
 * recorded list starts with one entry. Tests then print or move the current line and compare the
 * device's list, the helper's own records and the vertical position. Positions in the helper count
 * from the margin origin, while boxes on the device include it.
 */
#include "model/CPrintHelper.h"

#include <gtest/gtest.h>

namespace {

// 600 dpi, 8.5 x 11 in printable; every line of text is 33 px high and each
// character 10 px wide. Pages and what was drawn on them are recorded.
class FakeDevice : public PrintDevice {
public:
    int GetDpiX() const override { return 600; }
    int GetDpiY() const override { return 600; }
    int GetPageWidth() const override { return 5100; }
    int GetPageHeight() const override { return 6600; }
    SIZE MeasureText(const std::string& text, const FontSpec&) override
    {
        // Width is that of the longest line, since each line break restarts the run: "ab\nc"
        // measures 20 by 66.
        int lines = 1, width = 0, run = 0;
        for (char c : text) {
            if (c == '\n') { ++lines; run = 0; continue; }
            width = std::max(width, (++run) * 10);
        }
        return {width, lines * 33};
    }
    void DrawText(const std::string& text, const FontSpec&, const RECT& box) override
    {
        drawn.push_back({text, box, pages});
    }
    void DrawPicture(const CArgbBitmap&, const RectF&) override {}
    bool NewPage() override { ++pages; return true; }

    struct Drawn { std::string text; RECT box; int page; };
    std::vector<Drawn> drawn;
    // Starts at 1 because the first page is there without a NewPage call.
    int pages = 1;
};

struct PrintHelperTest : ::testing::Test {
    FakeDevice device;
    std::vector<PrintRecord> records;
    // Takes pointers to the two members above, which must stay declared before it so that they are
    // built first and outlive it.
    CPrintHelper helper{&device, &records};
    void SetUp() override { helper.SetupFonts(); }
};

TEST_F(PrintHelperTest, MarginsColumnsAndFooterOfTheFirstPage)
{
    // The margin is 300 px, half an inch at 600 dpi, on each side: 5100 - 600 = 4500 and 6600 -
    // 600 = 6000.
    EXPECT_EQ(helper.GetOrigin(), (POINT{300, 300}));
    EXPECT_EQ(helper.GetPageWidth(), 4500);
    EXPECT_EQ(helper.GetPageHeight(), 6000);
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(helper.GetColumn(slot), (slot - 1) * 120) << slot;
    ASSERT_EQ(device.drawn.size(), 1u);
    // Six characters measure 60 px, so the centred box starts 30 px left of the middle, at 2520.
    EXPECT_EQ(device.drawn[0].text, "Page 1");
    // Centred, bottom on the page height line, in device pixels.
    EXPECT_EQ(device.drawn[0].box.left, 300 + 4500 / 2 - 30);
    EXPECT_EQ(device.drawn[0].box.bottom, 300 + 6000);
    EXPECT_EQ(helper.GetCurrentY(), 0);
    EXPECT_EQ(helper.InchesToPixelsX(0.35f), 210);
}

TEST_F(PrintHelperTest, LinesAdvanceByTheirOwnHeightAndBreakBeforeTheBottomMargin)
{
    EXPECT_EQ(helper.GetLineHeight(2), 33);
    ASSERT_TRUE(helper.PrintText(3, "one"));
    EXPECT_EQ(device.drawn.back().box.left, 300 + 240);
    EXPECT_EQ(device.drawn.back().box.top, 300);
    // The advance is the height plus a tenth in whole pixels: 33 * 11 / 10 = 36. The three-line
    // block below adds 99 * 11 / 10 = 108, giving 144.
    EXPECT_EQ(helper.GetCurrentY(), 36);
    // A text of three lines measures and advances as one block.
    helper.PrintText(2, "a\tb\nc\nd");
    EXPECT_EQ(helper.GetCurrentY(), 36 + 99 * 11 / 10);

    // The bottom margin lies 150 px above the page height line: a line
    // that reaches it goes to the top of page 2.
    EXPECT_FALSE(helper.SetCurrentY(6000 - 150 - 34));
    // From 5816 the line ends at 5849, one short of the limit 5850, so it still prints on page 1.
    // The advance of 36 then reaches 5852 and starts page 2.
    helper.PrintText(2, "fits");
    EXPECT_EQ(device.drawn.back().text, "Page 2") << "the advance after the line breaks the page";
    EXPECT_EQ(device.drawn[device.drawn.size() - 2].text, "fits");
    EXPECT_EQ(device.drawn[device.drawn.size() - 2].page, 1);
    EXPECT_EQ(helper.GetCurrentY(), 0);
    EXPECT_EQ(device.pages, 2);
    // One pixel lower the line would end exactly at 5850, which counts as too far, so the break
    // comes before the text is drawn.
    helper.SetCurrentY(6000 - 150 - 33);
    helper.PrintText(2, "breaks");
    EXPECT_EQ(device.pages, 3);

    std::vector<std::string> footers;
    for (auto& r : records)
        if (r.text.rfind("Page ", 0) == 0) footers.push_back(r.text);
    EXPECT_EQ(footers, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
    const PrintRecord& last = records.back();
    EXPECT_EQ(last.text, "breaks");
    EXPECT_EQ(last.y, 0);
    EXPECT_EQ(last.page, 3);
}

TEST_F(PrintHelperTest, FirstBreakStartsPageTwoAtTheTop)
{
    helper.SetCurrentY(5800);
    EXPECT_TRUE(helper.AdvancePixels(100));
    EXPECT_EQ(helper.GetCurrentY(), 0);
    // The page index counts from 0, unlike the number in the footer.
    EXPECT_EQ(helper.GetPageIndex(), 1);
    EXPECT_EQ(device.drawn.back().text, "Page 2");
    // The footer is drawn right after the page change, not when a page is finished, so it already
    // belongs to page 2.
    EXPECT_EQ(device.drawn.back().page, 2);
    // A position that does not fit starts a new page at 0.
    EXPECT_TRUE(helper.SetCurrentY(6000));
    EXPECT_EQ(helper.GetCurrentY(), 0);
    EXPECT_EQ(device.drawn.back().text, "Page 3");
}

TEST_F(PrintHelperTest, SlotsOutsideOneToEightPrintNothing)
{
    const size_t before = device.drawn.size();
    for (int slot : {0, 9, -1}) {
        EXPECT_FALSE(helper.PrintText(slot, "x")) << slot;
        EXPECT_EQ(helper.GetLineHeight(slot), 0) << slot;
        EXPECT_FALSE(helper.SetFontSlot(slot, 0, "Arial", 8, 0)) << slot;
        EXPECT_FALSE(helper.AdvanceHalfLine(slot)) << slot;
    }
    EXPECT_EQ(device.drawn.size(), before);
    EXPECT_EQ(helper.GetCurrentY(), 0);
}

TEST_F(PrintHelperTest, CentredTextAndTextAtAPosition)
{
    helper.PrintCentered("abcd", "Arial", 16, FontStyleBold);
    // Four characters are 40 px wide, so the text starts 20 px left of the middle.
    EXPECT_EQ(device.drawn.back().box.left, 300 + 2250 - 20);
    helper.PrintTextAt("x", 77, "Arial", 9, FontStyleBold);
    EXPECT_EQ(device.drawn.back().box.left, 300 + 77);
    // The centred line before it advanced by 36.
    EXPECT_EQ(device.drawn.back().box.top, 300 + 36);
}

TEST(PrintHelperEmpty, WithoutADeviceNothingHappens)
{
    CPrintHelper helper;
    helper.SetupFonts();
    // Such a distance would break a page on a real device; without one the answer is false.
    EXPECT_FALSE(helper.AdvancePixels(10000));
    EXPECT_FALSE(helper.CheckPageBreak(1 << 20));
    EXPECT_EQ(helper.GetLineHeight(1), 0);
}

} // namespace
