// The icon theme's files shipped in resources/icons are what tools/gen_icons
// draws, and they show the window icon's drawing.
// Also tests AppIconShape.
#define GEN_ICONS_NO_MAIN
#include "../../tools/gen_icons.cpp"

#include "platform/ui/CommandIcons.h"
#include "support/WidgetTestApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

const std::string kIcons = std::string(JY_SOURCE_DIR) + "/resources/icons/";

// A file that cannot be opened gives an empty string and no error, so it shows up as a difference
// in the comparison.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AppIconFiles, ShippedFilesAreUpToDate)
{
    const auto files = genicons::BuildIconFiles();
    // A new icon file must be counted here, or the test stops before comparing.
    ASSERT_EQ(files.size(), 7u);
    for (const auto& f : files)
        EXPECT_TRUE(ReadAll(kIcons + f.path) == f.bytes)
            << f.path << " differs from what tools/gen_icons makes; run: build/tools/gen_icons resources/icons";
}

TEST(AppIconFiles, EveryPngIsReadableAtItsSizeAndMatchesTheWindowIcon)
{
    // QPixmap, which the window icon is painted into, needs a running GUI application.
    WidgetTestApp();
    for (int size : genicons::kSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        QImage png;
        ASSERT_TRUE(png.load(QString::fromStdString(kIcons + "hicolor/" + dim + "/apps/com.corvalen.jytools.png"))) << dim;
        EXPECT_EQ(png.size(), QSize(size, size));
        // The other sizes are only loaded and measured.
        if (size != 32 && size != 64) continue;
        // The window icon paints the same shapes: pixel for pixel within the
        // difference of two ways of smoothing an edge.
        const QImage painted = AppIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = png.convertToFormat(QImage::Format_ARGB32);
        int far = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = painted.pixel(x, y), b = drawn.pixel(x, y);
                // A pixel counts as different when its alpha is off by more than 64, or when both
                // are fully opaque and their blue is. Alpha 255 against 180 counts; 255 against
                // 200 does not, and its colour is ignored because it may be a smoothed edge.
                if (std::abs(qAlpha(a) - qAlpha(b)) > 64 ||
                    (qAlpha(a) == 255 && qAlpha(b) == 255 && std::abs(qBlue(a) - qBlue(b)) > 64))
                    ++far;
            }
        // Allows 8 pixels of 1024 at size 32, and 16 of 4096 at size 64.
        EXPECT_LE(far, size / 4) << dim;
    }
    const std::string svg = ReadAll(kIcons + "hicolor/scalable/apps/com.corvalen.jytools.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 16 16\""), std::string::npos);
    size_t rects = 0;
    // The search resumes one character after each hit, so it finds the next element and not the
    // same one again.
    for (size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++rects;
    // One rectangle element is expected for each shape.
    EXPECT_EQ(rects, AppIconShapes().size());
}

} // namespace
