// Report text on a real painter: tab stops and line breaks.
#include "WindowsTestSupport.h"

#include "model/CPrintHelper.h"

#include <gtest/gtest.h>

namespace {

// Text on a real painter: tabs align to common stops, line breaks stack lines.
TEST(ReportText, TabStopsAndLineBreaks)
{
    TestApp();
    CArgbBitmap surface(400, 200);
    CPainter g(surface);
    const FontSpec font = CPrintHelper::MakeFont(10, "Arial", FontStyleBold);
    const SIZE one = MeasureReportText(g, "Client:", font);
    EXPECT_NEAR(MeasureReportText(g, "Client:\nPhone #:\nDate:", font).cy, 3 * one.cy, 3);
    EXPECT_EQ(MeasureReportText(g, "a\tX", font).cx, MeasureReportText(g, "abc\tX", font).cx);
    EXPECT_LT(MeasureReportText(g, "a\tX", font).cx, MeasureReportText(g, "a\t\tX", font).cx);
    EXPECT_GT(MeasureReportText(g, "a\tX", font).cx, MeasureReportText(g, "aX", font).cx);

    // Drawn pieces start at the stops: the X after one tab lies right of the
    // text before it.
    DrawReportText(g, "a\tX", font, RECT{0, 0, 400, 200});
    const int stop = MeasureReportText(g, "a\t", font).cx;
    int firstInk = -1;
    for (int x = 0; x < 400 && firstInk < 0; ++x)
        for (int y = 0; y < one.cy; ++y)
            if (x > MeasureReportText(g, "a", font).cx + 1 && (surface.GetPixel(x, y) >> 24) > 0x80) {
                firstInk = x;
                break;
            }
    EXPECT_GE(firstInk, stop - 2);
}

} // namespace
