// Also tests PrintPages.
#include "platform/gfx/Painter.h"
#include "platform/gfx/PrintPages.h"
#include "support/TempDir.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Draws into small in-memory bitmaps and a PDF, then reads pixels and bytes back to check fills,
// mapping, text, paging and scaling. Drawing objects live in inner blocks, so they are destroyed
// before their output is read. DarkPixels counts pixels whose red is below 128, which is enough to
// find ink because the text is black on white.
int DarkPixels(const CArgbBitmap& b)
{
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) n += ArgbR(b.GetPixel(x, y)) < 128;
    return n;
}

TEST(Painter, ShapesTextAndMapping)
{
    WidgetTestApp();   // fonts and printing need an application object
    CArgbBitmap bmp(40, 20, kOpaqueWhite);
    {
        CPainter g(bmp);
        g.FillRect(RectF{0, 0, 4, 4}, 0xFF00FF00u);
        // Both rectangles are 20 by 10, so this only shifts: the logical square 0..2 lands on
        // device x 20..22, y 10..12. Pixel (21, 11) is inside it and (23, 13) outside.
        g.SetMapping(RectF{0, 0, 20, 10}, RectF{20, 10, 20, 10});   // logical 0..20 onto device 20..40
        g.FillRect(RectF{0, 0, 2, 2}, 0xFF0000FFu);
    }
    EXPECT_EQ(bmp.GetPixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(bmp.GetPixel(21, 11), 0xFF0000FFu);
    EXPECT_EQ(bmp.GetPixel(23, 13), kOpaqueWhite);

    // Text in points at 96 dpi: 12 pt is 16 pixels, so a line is taller
    // than 12 pixels and drawing leaves ink.
    FontSpec font{"Arial", 12.0f, FontStyleBold};
    SizeF size = CPainter::MeasureText("Hg", font);
    EXPECT_GT(size.height, 14.0f);
    EXPECT_LT(size.height, 30.0f);
    EXPECT_GT(size.width, 8.0f);
    CArgbBitmap text(60, 30, kOpaqueWhite);
    {
        CPainter g(text);
        g.DrawString("Hg", font, PointF{2, 2}, 0xFF000000u);
    }
    EXPECT_GT(DarkPixels(text), 10);
}

TEST(Painter, PdfPages)
{
    WidgetTestApp();   // fonts and printing need an application object
    TempDir dir;
    std::string path = dir.File("report.pdf");
    {
        auto pages = CPrintPages::OpenPdf(path, 8.5f, 11.0f, 300);
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->GetDpiY(), 300);
        // The width is in dots, not inches: 8.5 * 300 = 2550.
        EXPECT_NEAR(pages->GetPageWidth(), 2550, 2);
        pages->Painter().DrawString("Page 1", FontSpec{"Arial", 12, 0}, PointF{300, 300}, 0xFF000000u);
        EXPECT_TRUE(pages->NewPage());
        // Opening already provides the first page, so one NewPage makes two.
        EXPECT_EQ(pages->GetPageCount(), 2);
    }
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

} // namespace

namespace {

TEST(Painter, ResamplingIsBilinearOnPixelCentres)
{
    WidgetTestApp();   // fonts and printing need an application object
    CArgbBitmap src(2, 1);
    src.SetPixel(0, 0, 0xFF000000u);
    src.SetPixel(1, 0, 0xFFFFFFFFu);
    CArgbBitmap out = src.ScaledBilinear(4, 1);
    // Output centre x maps to source (x + 0.5) * 2 / 4 - 0.5, giving -0.25, 0.25, 0.75 and 1.25.
    // The outer two clamp to the edge pixels; the inner two give 63.75 and 191.25, rounded to 64
    // and 191.
    const uint8_t expected[] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(ArgbR(out.GetPixel(x, 0)), expected[x]) << x;
        EXPECT_EQ(ArgbA(out.GetPixel(x, 0)), 255) << x;
    }
    EXPECT_TRUE(src.ScaledBilinear(0, 5).IsNull());
}

} // namespace
