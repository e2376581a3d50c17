// Also tests Region and ImageAttributes.
#include "model/CImage.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Bytes Repeat(uint8_t v, size_t n) { return Bytes(n, v); }

template <class F>
void Load(const Bytes& b, F&& f)
{
    CMemFile file(b);
    CArchive ar(file, CArchive::load, "image.jtp");
    f(ar);
}

// A 3 x 2 8-bit image, key magenta on, written out field by field.
// Palette: 0 red, 1 magenta, 2 blue; rows bottom first, 4 bytes each.
Bytes HandImage()
{
    Bytes palette(1024, 0);
    const uint8_t entries[] = {0x00, 0x00, 0xFF, 0x00,  0xFF, 0x00, 0xFF, 0x00,  0xFF, 0x00, 0x00, 0x00};
    std::memcpy(palette.data(), entries, sizeof entries);
    return Cat({Hex("01"                 // image version
                    "01 00 00 00"        // key enabled
                    "FF 00 FF FF"        // key 0xFFFF00FF
                    "28 00 00 00  03 00 00 00  02 00 00 00  01 00  08 00"
                    "00 00 00 00  08 00 00 00  00 00 00 00  00 00 00 00"
                    "03 00 00 00  00 00 00 00"),
                Hex("02 02 02 00"        // bottom row: blue blue blue
                    "00 01 00 00"),      // top row: red key red
                palette});
}

TEST(Image, ArchiveRecordReadsAndWritesTheSameBytes)
{
    const Bytes hand = HandImage();
    CImage img;
    Load(hand, [&](CArchive& ar) { img.Serialize(ar); EXPECT_EQ(ar.BytesLeft(), 0u); });
    EXPECT_EQ(img.GetWidth(), 3);
    EXPECT_EQ(img.GetHeight(), 2);
    EXPECT_EQ(img.m_bColorKey, 1);
    EXPECT_EQ(img.m_colorKey, 0xFFFF00FFu);
    ASSERT_TRUE(img.HasCache());
    // Top-left red; the key pixel transparent; the bottom row blue.
    EXPECT_EQ(img.GetCache().GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(ArgbA(img.GetCache().GetPixel(1, 0)), 0u);
    EXPECT_EQ(img.GetCache().GetPixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { img.Serialize(ar); }), hand);
}

TEST(Image, NewImageStoresEmptyHeader)
{
    CImage img;
    Bytes expected = Cat({Hex("01 00000000 00000000 28000000"), Repeat(0, 36), Repeat(0, 1024)});
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { img.Serialize(ar); }), expected);
    CImage back;
    Load(expected, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_FALSE(back.HasCache());
}

TEST(Image, DamagedRecordsRaiseArchiveErrors)
{
    struct Case { const char* what; Bytes data; CArchiveException::Cause cause; };
    Bytes hand = HandImage();
    Bytes badVersion = hand;
    badVersion[0] = 2;
    // The header claims 2 GB of pixels that the data does not hold.
    Bytes huge = hand;
    huge[1 + 4 + 4 + 20] = 0x00; huge[1 + 4 + 4 + 21] = 0x00; huge[1 + 4 + 4 + 22] = 0x00; huge[1 + 4 + 4 + 23] = 0x80;
    // Width 100 needs 200 pixel bytes; only 8 are there.
    Bytes wide = hand;
    wide[1 + 4 + 4 + 4] = 100;
    // 7 bits per pixel.
    Bytes depth = hand;
    depth[1 + 4 + 4 + 14] = 7;
    Bytes truncated(hand.begin(), hand.begin() + 60);
    const Case cases[] = {
        {"version", badVersion, CArchiveException::generic},
        {"huge image size", huge, CArchiveException::endOfFile},
        {"width beyond bits", wide, CArchiveException::generic},
        {"depth", depth, CArchiveException::generic},
        {"truncated", truncated, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        CImage img;
        try {
            Load(c.data, [&](CArchive& ar) { img.Serialize(ar); });
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.what;
        }
        EXPECT_FALSE(img.HasCache()) << c.what;
    }
}

TEST(Image, RowStrideAndTopDownRows)
{
    struct Case { int64_t width, bpp, stride; };
    const Case strides[] = {{1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {1, 4, 4}, {9, 4, 8}, {3, 8, 4},
                            {4, 8, 4}, {5, 8, 8}, {3, 24, 12}, {2, 32, 8}, {0, 8, 0}, {-3, 8, 0}};
    for (const Case& c : strides) EXPECT_EQ(DibStride(c.width, c.bpp), c.stride) << c.width << "x" << c.bpp;

    CImage img;
    Load(HandImage(), [&](CArchive& ar) { img.Serialize(ar); });
    Bytes rows;
    img.GetPixelRowsTopDown(rows);
    EXPECT_EQ(rows, Hex("00 01 00 00  02 02 02 00"));   // 3 wide: padded to 4, top row first

    CDib dib;
    dib.header.biWidth = 4;
    dib.header.biHeight = 1;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.colors.resize(256);
    dib.bits = Hex("05 06 07 08");
    ASSERT_TRUE(img.SetFromBitmap(&dib));
    img.GetPixelRowsTopDown(rows);
    EXPECT_EQ(rows, Hex("05 06 07 08"));                 // even width: no padding
}

TEST(Image, ColourKeyAndDimMatrixWhenDrawn)
{
    CImage img;
    Load(HandImage(), [&](CArchive& ar) { img.Serialize(ar); });
    CArgbBitmap target(3, 2, 0xFF00FF00u);   // green
    {
        CPainter g(target);
        img.Draw(g, 0, 0);
    }
    EXPECT_EQ(target.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.GetPixel(1, 0), 0xFF00FF00u);   // key pixel shows what was beneath
    EXPECT_EQ(target.GetPixel(1, 1), 0xFF0000FFu);

    CArgbBitmap dimmed(3, 2, 0xFF00FF00u);
    {
        CPainter g(dimmed);
        CImageAttributes attributes;
        SetDimMatrix(attributes, 0.6f);
        img.Draw(g, 0, 0, &attributes);
    }
    EXPECT_EQ(dimmed.GetPixel(0, 0), 0xFF990000u);    // 255 x 0.6 = 153
    EXPECT_EQ(dimmed.GetPixel(1, 0), 0xFF00FF00u);    // still transparent
    EXPECT_EQ(dimmed.GetPixel(2, 1), 0xFF000099u);

    // Straight from the bits the key colour is drawn.
    CArgbBitmap raw(3, 2, 0xFF00FF00u);
    {
        CPainter g(raw);
        img.DrawDib(g, 0, 0);
    }
    EXPECT_EQ(raw.GetPixel(1, 0), 0xFFFF00FFu);
}

TEST(Image, TintMatrices)
{
    using Setter = void (*)(CImageAttributes&, float);
    struct Case { const char* name; Setter set; float p; ARGB in, out; };
    const Case cases[] = {
        {"red", SetRedTintMatrix, 1.0f, 0xFF204080u, 0xFFFF4080u},
        {"red 0.75", SetRedTintMatrix, 0.75f, 0xFF000000u, 0xFFBF0000u},
        {"blue", SetBlueTintMatrix, 1.0f, 0xFF6464FFu, 0xFF4646FFu},
        {"green", SetGreenTintMatrix, 0.5f, 0xFFFF00FFu, 0xFF808080u},
        {"magenta", SetMagentaTintMatrix, 0.8f, 0xFF808080u, 0xFFFF66CCu},
        {"dim keeps alpha", SetDimMatrix, 0.5f, 0x80FFFFFFu, 0x80808080u},
    };
    for (const Case& c : cases) {
        CImageAttributes a;
        c.set(a, c.p);
        EXPECT_EQ(a.Apply(c.in), c.out) << c.name;
    }
}

TEST(Image, ColourKeyRegions)
{
    CImage img;
    Load(HandImage(), [&](CArchive& ar) { img.Serialize(ar); });
    CRegion key = img.CreateColorKeyRegion(10, 20, true);
    ASSERT_EQ(key.GetRects().size(), 1u);
    EXPECT_EQ(key.GetRects()[0], (RECT{11, 20, 12, 21}));
    CRegion visible = img.CreateColorKeyRegion(0, 0, false);
    EXPECT_TRUE(visible.Contains(0, 0));
    EXPECT_FALSE(visible.Contains(1, 0));
    EXPECT_TRUE(visible.Contains(1, 1));
    // What is not visible within the image is the key pixel.
    EXPECT_EQ(visible.Complement(RECT{0, 0, 3, 2}), img.CreateColorKeyRegion(0, 0, true));
    EXPECT_TRUE(visible.Intersect(img.CreateColorKeyRegion(0, 0, true)).IsEmpty());
    EXPECT_EQ(visible.Union(img.CreateColorKeyRegion(0, 0, true)).GetRects(), (std::vector<RECT>{{0, 0, 3, 2}}));

    // A key colour that the palette lacks: nothing is key, everything visible
    // (index 0, red, must not be taken for the key).
    img.m_colorKey = 0xFF123456u;
    EXPECT_TRUE(img.CreateColorKeyRegion(0, 0, true).IsEmpty());
    EXPECT_EQ(img.CreateColorKeyRegion(0, 0, false), CRegion(RECT{0, 0, 3, 2}));
    EXPECT_EQ(img.FindPaletteIndex(0xFF123456u), 0);
    EXPECT_EQ(img.FindPaletteIndex(0x000000FFu), 2);   // alpha ignored
}

TEST(Image, QuantiseResizeAndThumbnails)
{
    CArgbBitmap src(2, 1);
    src.SetPixel(0, 0, 0xFFF00000u);   // nearly red
    src.SetPixel(1, 0, 0xFF0000F0u);   // nearly blue
    CPalette pal({{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}});
    CImage img;
    ASSERT_TRUE(img.CreateFromBitmap(src, pal));
    EXPECT_EQ(img.m_header.biBitCount, 8);
    Bytes rows;
    img.GetPixelRowsTopDown(rows);
    EXPECT_EQ(rows, Hex("01 02"));

    ASSERT_TRUE(img.ResizeTo(4, 3));
    EXPECT_EQ(img.GetSize(), (SIZE{4, 3}));
    EXPECT_EQ(img.m_header.biBitCount, 8);
    img.GetPixelRowsTopDown(rows);
    EXPECT_EQ(rows, Hex("01 01 02 02  01 01 02 02  01 01 02 02"));

    // 4 x 3 fitted into 9 x 9: scale 2.25 gives 9 x 6; the odd width starts
    // one pixel further left (x = -1), the even height at y = 4 - 3 = 1.
    CImage thumb;
    ASSERT_TRUE(img.RenderFitted(thumb, 9, 9, kOpaqueWhite));
    EXPECT_EQ(thumb.GetSize(), (SIZE{9, 9}));
    EXPECT_EQ(thumb.GetCache().GetPixel(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(thumb.GetCache().GetPixel(0, 3), 0xFFFF0000u);
    EXPECT_EQ(thumb.GetCache().GetPixel(7, 3), 0xFF0000FFu);
    EXPECT_EQ(thumb.GetCache().GetPixel(8, 3), 0xFFFFFFFFu);
    EXPECT_EQ(thumb.GetCache().GetPixel(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(thumb.GetCache().GetPixel(4, 7), 0xFFFFFFFFu);

    // Natural size, centred in 7 x 6: the odd width moves one pixel left.
    ASSERT_TRUE(img.RenderCentered(thumb, 7, 6, kOpaqueWhite));
    EXPECT_EQ(thumb.GetCache().GetPixel(0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(thumb.GetCache().GetPixel(1, 2), 0xFFFF0000u);
    EXPECT_EQ(thumb.GetCache().GetPixel(4, 2), 0xFF0000FFu);
    EXPECT_EQ(thumb.GetCache().GetPixel(5, 2), 0xFFFFFFFFu);
}

TEST(Image, CopyKeepsEverything)
{
    CImage a;
    Load(HandImage(), [&](CArchive& ar) { a.Serialize(ar); });
    CImage b;
    a.CopyTo(b);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { b.Serialize(ar); }), HandImage());
    EXPECT_TRUE(b.HasCache());
}

} // namespace
