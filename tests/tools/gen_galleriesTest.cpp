// The shipped galleries are what the generator draws, and they hold every
// image the keypads and the touch panel ask for.
// Also tests KeypadLayouts, GdiTypes and gen_galleries_labels.
#define GEN_GALLERIES_NO_MAIN
#include "../../tools/gen_galleries.cpp"

#include "model/KeypadLayouts.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/DocumentFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// Ends in a slash, so a file name can be appended as it is. The build must define JY_SOURCE_DIR as
// a string literal.
const std::string kResources = std::string(JY_SOURCE_DIR) + "/resources/";

// Loads each gallery once per test program and hands the same object to every test that asks, so a
// test must not change it. A failed load is reported by the first caller only; the object stays in
// the cache, and later tests see whatever it holds.
CButtonGallery& Loaded(const std::string& file)
{
    static std::map<std::string, std::unique_ptr<CButtonGallery>> cache;
    // A reference to the map's own slot: the first request for a name creates an empty pointer
    // here, and filling g fills the cache.
    auto& g = cache[file];
    if (!g) {
        g = std::make_unique<CButtonGallery>();
        EXPECT_TRUE(g->LoadFromFile(kResources + file)) << file;
    }
    return *g;
}

TEST(DefaultGalleries, ShippedFilesAreUpToDate)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(gengal::WriteDefaults(dir.Path(), error)) << error;
    std::vector<std::string> files = {"JyPad.dat", "Original.thm"};
    // These two are built only to learn the names of the derived files. The bytes compared below
    // come from the folder WriteDefaults filled.
    CButtonGallery keypad, panel;
    gengal::BuildKeypadGallery(keypad);
    gengal::BuildPanelGallery(panel);
    for (const auto& f : gengal::BuildDefaultFiles(keypad, panel)) files.push_back(f.path);
    // A fixed total of 21 keeps the list honest: a file the generator gains or loses must be
    // counted here as well.
    EXPECT_EQ(files.size(), 2u + 5u + 14u);
    // The two contents are compared inside EXPECT_TRUE, so a failure prints the file's name and
    // the command to run, not the bytes.
    for (const std::string& f : files)
        EXPECT_TRUE(ReadWholeFile(dir.File(f), kMaxGalleryFileBytes) == ReadWholeFile(kResources + f, kMaxGalleryFileBytes))
            << f << " differs from what tools/gen_galleries makes; run: build/tools/gen_galleries resources";
    // Nothing shipped in the template folders that the generator does not make.
    for (const char* folder : {"Icon Templates/JyPad", "Icon Templates/DLVP", "Icon Templates/VEXA31",
                               "PV20/Templates/Source"})
        for (const auto& entry : std::filesystem::directory_iterator(kResources + folder)) {
            // Must be spelled like the generator's paths, relative to the resources folder and
            // with forward slashes, because the search below compares whole strings.
            const std::string rel = std::string(folder) + "/" + entry.path().filename().string();
            EXPECT_NE(std::find(files.begin(), files.end(), rel), files.end()) << rel << " is not generated";
        }
}

// Every face of a layout is in the gallery, inside the picture, and clear of
// the other faces (hit tests take the first face rectangle that holds a point).
void CheckLayout(const CButtonGallery& g, const char* what, const std::vector<std::pair<int32_t, POINT>>& faces,
                 SIZE picture, int mayOverlap = -1)
{
    // Filled in the order of faces, so the entry numbers in the overlap messages are positions in
    // the layout. A missing image ends this function early, but the calling test goes on to its
    // next layout.
    std::vector<RECT> rects;
    for (const auto& [id, at] : faces) {
        const CBtnGalleryImage* img = g.FindImage(uint32_t(id));
        ASSERT_NE(img, nullptr) << what << " " << std::hex << id;
        EXPECT_TRUE(img->HasCache());
        // The image's own rectangle moved to the place the layout gives it. An edge that equals
        // the picture's width or height still passes.
        rects.push_back(img->GetRect().Offset(at.x, at.y));
        EXPECT_LE(rects.back().right, picture.cx) << what << " " << std::hex << id;
        EXPECT_LE(rects.back().bottom, picture.cy) << what << " " << std::hex << id;
    }
    // Each pair is looked at once. The entry numbered mayOverlap is excused against all the
    // others; the default -1 matches no entry, so then no pair is left out.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            if (int(i) != mayOverlap && int(j) != mayOverlap) {
                EXPECT_TRUE(rects[i].Intersect(rects[j]).IsEmpty()) << what << " entries " << i << " and " << j;
            }
}

// The pointer carries no length, so n must not exceed the number of entries in the table. The
// order is kept, which lets a caller name an entry by its position.
std::vector<std::pair<int32_t, POINT>> Entries(const KeyLayoutEntry* layout, int n)
{
    std::vector<std::pair<int32_t, POINT>> out;
    for (int i = 0; i < n; ++i) out.push_back({layout[i].faceImageId, POINT{layout[i].x, layout[i].y}});
    return out;
}

TEST(DefaultGalleries, KeypadImagesOfEveryLayout)
{
    CButtonGallery& g = Loaded("JyPad.dat");
    // Stops the test here if the gallery is empty, before the pointer is used below.
    ASSERT_NE(g.GetImageAt(0), nullptr);
    EXPECT_EQ(g.GetImageAt(0)->GetId(), 0u);   // the Jy-Pad plate: image 0 and id 0
    EXPECT_EQ(g.GetImageAt(0)->GetSize(), (SIZE{135, 262}));

    struct Plate { const char* name; int first, last; };
    // Both ends are inclusive: 13, 16 and 14 keys, with numbers 13 to 15 in no plate. Each plate
    // is checked by itself, so keys of different plates may share a place.
    for (const Plate& p : {Plate{"master", 0, 12}, Plate{"numeric", 16, 31}, Plate{"function", 32, 45}}) {
        std::vector<std::pair<int32_t, POINT>> faces;
        for (int k = p.first; k <= p.last; ++k) faces.push_back({g_jyPadKeyImageIds[k], g_jyPadKeyPositions[k]});
        CheckLayout(g, p.name, faces, SIZE{135, 262});
    }
    std::vector<std::pair<int32_t, POINT>> infrared;
    // Key 8 keeps its position but shows face 0x40000, which must also fit between the
    // neighbouring keys.
    for (int k = 0; k <= 12; ++k) infrared.push_back({k == 8 ? 0x40000 : g_jyPadKeyImageIds[k], g_jyPadKeyPositions[k]});
    CheckLayout(g, "master with infrared window", infrared, SIZE{135, 262});
    CheckLayout(g, "DLVP-1.1", Entries(g_dlvp11Layout, 21), SIZE{300, 260});
    CheckLayout(g, "DLVP-2.1", Entries(g_dlvp21Layout, 35), SIZE{440, 260});
    // The trailing 2 is the position of that entry in the layout, not a face id.
    CheckLayout(g, "VEXA 3.1", Entries(g_vexa3Layout, 10), SIZE{360, 270}, 2);   // key 0x4A overlaps by design
    for (uint32_t id : {0x800000u, 0x810000u, 0x1000000u}) EXPECT_NE(g.FindImage(id), nullptr) << std::hex << id;
    EXPECT_EQ(g.FindImage(0x800000)->GetSize(), (SIZE{300, 260}));
    EXPECT_EQ(g.FindImage(0x810000)->GetSize(), (SIZE{440, 260}));
    EXPECT_EQ(g.FindImage(0x1000000)->GetSize(), (SIZE{360, 270}));

    // Source icons that the source pages and the QRV-88 tuners name.
    ASSERT_NE(g.FindImage(0x10026), nullptr);
    ASSERT_NE(g.FindImage(0x10027), nullptr);
    EXPECT_EQ(g.FindImage(0x10026)->GetName(), "TUNER 1");
    EXPECT_EQ(g.FindImage(0x10027)->GetName(), "TUNER 2");
    // The index fills the low 16 bits of the id: 38 gives 0x10026, the first tuner icon above.
    for (uint32_t index : {27u, 38u, 39u, 40u, 42u, 48u, 49u, 52u, 60u, 61u, 62u, 63u})
        EXPECT_NE(g.FindImage(0x10000 | index), nullptr) << index;
    // Every face a key can carry an icon on offers icons (index 16 and up).
    std::vector<int32_t> faceIds(g_jyPadKeyImageIds, g_jyPadKeyImageIds + 46);
    for (const auto& e : Entries(g_dlvp21Layout, 35)) faceIds.push_back(e.first);
    for (const auto& e : Entries(g_vexa3Layout, 10)) faceIds.push_back(e.first);
    for (int32_t face : faceIds) {
        // Zero and negative ids are no faces to look up. Without this, -1 would become group
        // 0xFFFF in the cast below and fail for want of icons.
        if (face <= 0) continue;
        // The upper half of the id: face 0x40000 belongs to group 4.
        uint32_t group = uint32_t(face) >> 16;
        int icons = 0;
        // Adds one for each image that has both the face's group and an index of at least 16.
        // Lower indexes do not count, so a face cannot pass as its own icon.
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
    // The loop above only records a missing image and goes on; this check ends the test before the
    // pointer is used.
    ASSERT_NE(g.FindImage(0x60001), nullptr);
    EXPECT_EQ(g.FindImage(0x60001)->GetSize(), (SIZE{732, 484}));
    int designer = 0;
    for (int i = 0; i < g.GetImageCount(); ++i) designer += g.GetImageAt(i)->GetGroup() == 1;
    EXPECT_GT(designer, 10);

    // The tab frame's visible pixels take a button anywhere the designer may
    // place it (positions 132..604 x 140..453), so such moves are allowed.
    const CBtnGalleryImage* frame = g.FindImage(0x50003);
    const CBtnGalleryImage* button = g.FindImage(0x10000);
    ASSERT_TRUE(frame && button);
    // The panel area that the frame's visible pixels leave free, with the frame placed at 132,140.
    // A button lies wholly on the frame when it has no pixel in common with this region.
    CRegion outside = frame->CreateColorKeyRegion(132, 140, false).Complement(RECT{0, 0, 732, 484});
    // Three corners of the allowed range and its middle: (132 + 604) / 2 = 368 and (140 + 453) / 2
    // = 296. The button's height is taken off at the bottom, so its lower edge, not its upper one,
    // meets 453.
    for (POINT at : {POINT{132, 140}, POINT{604, 140}, POINT{132, 453 - button->GetHeight()}, POINT{368, 296}}) {
        CRegion b = button->CreateColorKeyRegion(at.x, at.y, false);
        EXPECT_TRUE(b.Intersect(outside).IsEmpty()) << at.x << "," << at.y;
    }
}

TEST(DefaultGalleries, ImagesShareTheGalleryPalette)
{
    for (const char* f : {"JyPad.dat", "Original.thm"}) {
        CButtonGallery& g = Loaded(f);
        // One image stands for the rest of its gallery; the others are not compared here.
        const CBtnGalleryImage* img = g.GetImageAt(1);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->m_header.biBitCount, 8) << f;
        EXPECT_EQ(img->m_bColorKey, 1) << f;
        EXPECT_EQ(img->m_colorKey, kOpaqueMagenta) << f;
        // The image and the gallery name their colour channels differently, so the tables are
        // compared channel by channel. The order of the 256 entries must agree too, since an 8-bit
        // pixel is an index into the table.
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(img->m_palette[i].rgbRed, g.m_palette[i].peRed) << f << i;
            EXPECT_EQ(img->m_palette[i].rgbGreen, g.m_palette[i].peGreen) << f << i;
            EXPECT_EQ(img->m_palette[i].rgbBlue, g.m_palette[i].peBlue) << f << i;
        }
    }
}

} // namespace
