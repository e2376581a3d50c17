// The shipped galleries are what the generator draws, and they hold every
// image the keypads and the touch panel ask for.
#define GEN_GALLERIES_NO_MAIN
#include "../../tools/gen_galleries.cpp"

#include "platform/archive/CMemFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Ends with a slash because file names are appended to it directly.
const std::string kResources = std::string(JY_SOURCE_DIR) + "/resources/";

// Loads a gallery at its first use and shares it among the tests of the process, so no test may
// change it. A failed load is reported once, at that first call; later calls return the same
// object as it was left.
CButtonGallery& Loaded(const std::string& file)
{
    static std::map<std::string, std::unique_ptr<CButtonGallery>> cache;
    // A reference to the map's own slot, so assigning to g below also fills the cache.
    auto& g = cache[file];
    if (!g) {
        g = std::make_unique<CButtonGallery>();
        EXPECT_TRUE(g->LoadFromFile(kResources + file)) << file;
    }
    return *g;
}

// Draws both galleries into a temporary folder and compares them byte for byte with the shipped
// files. Any change to the drawing code therefore fails here until the shipped files are generated
// again.
TEST(DefaultGalleries, ShippedFilesAreUpToDate)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(gengal::WriteGalleries(dir.Path(), error)) << error;
    // The comparison is wrapped in EXPECT_TRUE so that a mismatch prints the hint and not the
    // contents of two binary files.
    for (const char* f : {"JyPad.dat", "Original.thm"})
        EXPECT_TRUE(ReadWholeFile(dir.File(f)) == ReadWholeFile(kResources + f))
            << f << " differs from what tools/gen_galleries draws; run: build/tools/gen_galleries resources";
}

struct Need {
    // The upper 16 bits are the group and the lower 16 the index: 0x10026 is image 38 of group 1.
    uint32_t id;
    int maxW, maxH;   // the room its places in the keypad pictures leave
};

// The ids here have index 0, the face of their group. The sizes are upper limits, not the exact
// size of the image.
const Need kFaces[] = {
    {0x10000, 62, 37},    {0x30000, 44, 27},    {0x40000, 44, 27},    {0x50000, 54, 32},    {0x60000, 63, 32},
    {0x70000, 54, 38},    {0x80000, 63, 38},    {0x90000, 37, 43},    {0xA0000, 36, 46},    {0xB0000, 34, 46},
    {0xC0000, 47, 34},    {0xD0000, 47, 40},    {0xE0000, 105, 21},   {0xF0000, 22, 57},    {0x100000, 46, 57},
    {0x110000, 105, 23},  {0x120000, 62, 40},   {0x130000, 62, 40},   {0x140000, 62, 35},   {0x20000, 70, 41},
    {0x870000, 64, 28},   {0x880000, 33, 80},   {0x890000, 53, 32},   {0x8A0000, 30, 80},   {0x8B0000, 99, 33},
    {0x8C0000, 63, 48},   {0x8D0000, 68, 49},   {0x8E0000, 63, 51},   {0x8F0000, 68, 51},   {0x800000, 300, 260},
    {0x810000, 440, 260}, {0x1000000, 360, 270}, {0x1010000, 101, 99}, {0x1020000, 107, 79}, {0x1030000, 44, 99},
    {0x1050000, 33, 43},  {0x1060000, 51, 43},  {0x1070000, 95, 49},
};

TEST(DefaultGalleries, KeypadImagesOfEveryLayout)
{
    CButtonGallery& g = Loaded("JyPad.dat");
    ASSERT_NE(g.GetImageAt(0), nullptr);
    EXPECT_EQ(g.GetImageAt(0)->GetId(), 0u);   // the Jy-Pad plate: image 0 and id 0
    EXPECT_EQ(g.GetImageAt(0)->GetSize(), (SIZE{135, 262}));
    for (const Need& n : kFaces) {
        const CBtnGalleryImage* img = g.FindImage(n.id);
        ASSERT_NE(img, nullptr) << std::hex << n.id;
        EXPECT_LE(img->GetWidth(), n.maxW) << std::hex << n.id;
        EXPECT_LE(img->GetHeight(), n.maxH) << std::hex << n.id;
        EXPECT_TRUE(img->HasCache());
    }
    // Source icons that the source pages and the QRV-88 tuners name.
    ASSERT_NE(g.FindImage(0x10026), nullptr);
    ASSERT_NE(g.FindImage(0x10027), nullptr);
    EXPECT_EQ(g.FindImage(0x10026)->GetName(), "TUNER 1");
    EXPECT_EQ(g.FindImage(0x10027)->GetName(), "TUNER 2");
    // The indexes are decimal here: 38 and 39 are the tuner icons 0x26 and 0x27 from above.
    for (uint32_t index : {27u, 38u, 39u, 40u, 42u, 48u, 49u, 52u, 60u, 61u, 62u, 63u})
        EXPECT_NE(g.FindImage(0x10000 | index), nullptr) << index;
    // Every face a key can carry an icon on offers icons (index 16 and up).
    for (const Need& n : kFaces) {
        uint32_t group = n.id >> 16;
        // These four groups carry no icons and would fail the count below.
        if (group == 0x4 || group == 0x80 || group == 0x81 || group == 0x100) continue;
        int icons = 0;
        // Adds up a condition that counts as 0 or 1. An image counts if it is in the face's group
        // and its index is 16 or more.
        for (int i = 0; i < g.GetImageCount(); ++i)
            icons += g.GetImageAt(i)->GetGroup() == group && g.GetImageAt(i)->GetIndex() >= 16;
        EXPECT_GT(icons, 0) << std::hex << group;
    }
}

TEST(DefaultGalleries, PanelThemeImages)
{
    CButtonGallery& g = Loaded("Original.thm");
    for (uint32_t id : {0x20000u, 0x20001u, 0x30001u, 0x30002u, 0x30003u, 0x30004u, 0x30005u, 0x30006u, 0x50003u,
                        0x60001u, 0x40001u})
        EXPECT_NE(g.FindImage(id), nullptr) << std::hex << id;
    ASSERT_NE(g.FindImage(0x60001), nullptr);
    // The plate's size is also the rectangle within which the frame is complemented below.
    EXPECT_EQ(g.FindImage(0x60001)->GetSize(), (SIZE{732, 484}));
    int designer = 0;
    for (int i = 0; i < g.GetImageCount(); ++i) designer += g.GetImageAt(i)->GetGroup() == 1;
    EXPECT_GT(designer, 10);

    // The tab frame's visible pixels take a button anywhere the designer may
    // place it (positions 132..604 x 140..453), so such moves are allowed.
    const CBtnGalleryImage* frame = g.FindImage(0x50003);
    const CBtnGalleryImage* button = g.FindImage(0x10000);
    ASSERT_TRUE(frame && button);
    // The area a button must not touch: the part of the 732 x 484 plate not covered by the frame's
    // visible pixels when it is placed at 132, 140.
    CRegion outside = frame->CreateColorKeyRegion(132, 140, false).Complement(RECT{0, 0, 732, 484});
    // Tries three extreme positions and one in the middle. The third subtracts the button's height
    // because 453 limits its lower edge: a button 40 high would start at y 413.
    for (POINT at : {POINT{132, 140}, POINT{604, 140}, POINT{132, 453 - button->GetHeight()}, POINT{368, 296}}) {
        CRegion b = button->CreateColorKeyRegion(at.x, at.y, false);
        EXPECT_TRUE(b.Intersect(outside).IsEmpty()) << at.x << "," << at.y;
    }
}

TEST(DefaultGalleries, ImagesShareTheGalleryPalette)
{
    for (const char* f : {"JyPad.dat", "Original.thm"}) {
        CButtonGallery& g = Loaded(f);
        // One image stands for each gallery; index 1 avoids the plate that comes first in the
        // keypad gallery.
        const CBtnGalleryImage* img = g.GetImageAt(1);
        ASSERT_NE(img, nullptr);
        // With 8 bits a pixel is an index into 256 palette entries, so its colour is right only if
        // the image's table agrees with the gallery's.
        EXPECT_EQ(img->m_header.biBitCount, 8) << f;
        EXPECT_EQ(img->m_bColorKey, 1) << f;
        EXPECT_EQ(img->m_colorKey, kOpaqueMagenta) << f;
        for (int i = 0; i < 256; ++i) {
            // Compared by component because the two Windows structures differ in byte order:
            // RGBQUAD begins with blue, PALETTEENTRY with red.
            EXPECT_EQ(img->m_palette[i].rgbRed, g.m_palette[i].peRed) << f << i;
            EXPECT_EQ(img->m_palette[i].rgbGreen, g.m_palette[i].peGreen) << f << i;
            EXPECT_EQ(img->m_palette[i].rgbBlue, g.m_palette[i].peBlue) << f << i;
        }
    }
}

} // namespace
