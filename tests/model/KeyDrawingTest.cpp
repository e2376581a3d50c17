// Also tests ArgbBitmap, KeypadPictureDrawing, and the hit tests of CJyPad,
// CDLVP and CVEXA3.
// Keys and keypad pictures drawn on small off-screen bitmaps, and the hit
// tests, against a key-image gallery of plain coloured rectangles.
#include "model/CDLVP.h"
#include "model/CJyButton.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "model/Galleries.h"
#include "model/KeyDrawing.h"

#include <gtest/gtest.h>

namespace {

constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kGreen = 0xFF00FF00;
constexpr ARGB kBlue = 0xFF0000FF;
constexpr ARGB kGrey = 0xFF808080;
constexpr ARGB kYellow = 0xFFFFFF00;
constexpr ARGB kDimRed = 0xFFCC0000;     // red through the 0.8 matrix
constexpr ARGB kDimGreen = 0xFF00CC00;

class KeypadGallery : public testing::Test {
protected:
    void SetUp() override { g_keypadGallery.RemoveAll(); }
    void TearDown() override { g_keypadGallery.RemoveAll(); }

    static void Add(uint32_t id, int w, int h, ARGB colour, POINT hot = {})
    {
        auto image = std::make_unique<CBtnGalleryImage>();
        ASSERT_TRUE(image->SetFromGdiplusBitmap(CArgbBitmap(w, h, colour), kOpaqueWhite));
        image->m_dwId = id;
        image->m_ptHotSpot = hot;
        g_keypadGallery.Add(std::move(image));
    }

    template <class F>
    static CArgbBitmap Paint(int w, int h, F&& draw)
    {
        CArgbBitmap target(w, h, 0);
        {
            CPainter g(target);
            draw(g);
        }
        return target;
    }

    static bool AnyPixelOtherThan(const CArgbBitmap& b, RECT r, ARGB colour)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (b.GetPixel(x, y) != colour) return true;
        return false;
    }
};

// A key at (5, 5) with a 40 x 20 red face whose hot spot is (20, 10), and a
// 6 x 6 blue icon.
void MakeKey(CJyButton& b, bool icon, bool label)
{
    b.m_nFaceImageId = 0x20000;
    b.m_nX = 5;
    b.m_nY = 5;
    b.m_nIconImageId = icon ? 0x10021 : -1;
    if (label) {
        b.m_strLabel = "WWW";
        b.m_nFontSize = 10;
        b.m_nTextColor = 0xFFFFFF;
    }
}

TEST_F(KeypadGallery, KeyShowsTheIconOrElseTheLabel)
{
    Add(0x20000, 40, 20, kRed, {20, 10});
    Add(0x10021, 6, 6, kBlue);
    const RECT face{5 + 1, 5 + 2, 45 + 1, 25 + 2};   // drawn with offset (1, 2)
    const RECT iconArea{23, 14, 29, 20};              // centred on (26, 17)
    for (bool icon : {false, true}) {
        for (bool label : {false, true}) {
            SCOPED_TRACE(testing::Message() << "icon " << icon << " label " << label);
            CJyButton b;
            MakeKey(b, icon, label);
            CArgbBitmap out = Paint(60, 40, [&](CPainter& g) { b.Draw(g_keypadGallery, g, 1, 2, nullptr); });
            EXPECT_EQ(out.GetPixel(7, 8), kRed);
            EXPECT_EQ(out.GetPixel(5, 6), 0u);   // outside the face
            EXPECT_EQ(out.GetPixel(24, 15) == kBlue, icon);
            // Everything but the icon is face: the label shows only without an icon.
            bool marks = false;
            for (int y = face.top; y < face.bottom; ++y)
                for (int x = face.left; x < face.right; ++x)
                    if (!iconArea.Contains(x, y) && out.GetPixel(x, y) != kRed) marks = true;
            EXPECT_EQ(marks, label && !icon);
        }
    }
}

TEST_F(KeypadGallery, KeyWithoutItsFaceDrawsNothing)
{
    Add(0x10021, 6, 6, kBlue);
    CJyButton b;
    MakeKey(b, true, true);
    CArgbBitmap out = Paint(60, 40, [&](CPainter& g) { b.Draw(g_keypadGallery, g, 0, 0, nullptr); });
    EXPECT_FALSE(AnyPixelOtherThan(out, {0, 0, 60, 40}, 0));
    out = Paint(60, 40, [&](CPainter& g) { b.DrawInRect(g_keypadGallery, g, 0, 0, 60, 40, nullptr); });
    EXPECT_FALSE(AnyPixelOtherThan(out, {0, 0, 60, 40}, 0));
}

TEST_F(KeypadGallery, KeyInRectKeepsAspectAndPlacesOddIconsUpLeft)
{
    Add(0x20000, 20, 10, kRed, {10, 5});
    Add(0x10021, 3, 3, kBlue);
    CJyButton b;
    b.m_nFaceImageId = 0x20000;
    b.m_nIconImageId = 0x10021;

    // Same size: the 3 x 3 icon starts at (8, 3), not at the centred (9, 4).
    CArgbBitmap same = Paint(20, 10, [&](CPainter& g) { b.DrawInRect(g_keypadGallery, g, 0, 0, 20, 10, nullptr); });
    EXPECT_EQ(same.GetPixel(8, 3), kBlue);
    EXPECT_EQ(same.GetPixel(10, 5), kBlue);
    EXPECT_EQ(same.GetPixel(11, 6), kRed);

    // Wider picture than target: full width, centred vertically (rows 10-29).
    CArgbBitmap tall = Paint(40, 40, [&](CPainter& g) { b.DrawInRect(g_keypadGallery, g, 0, 0, 40, 40, nullptr); });
    EXPECT_EQ(tall.GetPixel(2, 5), 0u);
    EXPECT_EQ(tall.GetPixel(2, 15), kRed);
    EXPECT_EQ(tall.GetPixel(2, 34), 0u);
    // Taller target ratio the other way: full height, centred horizontally.
    CArgbBitmap wide = Paint(80, 10, [&](CPainter& g) { b.DrawInRect(g_keypadGallery, g, 0, 0, 80, 10, nullptr); });
    EXPECT_EQ(wide.GetPixel(10, 2), 0u);
    EXPECT_EQ(wide.GetPixel(32, 2), kRed);
    EXPECT_EQ(wide.GetPixel(70, 2), 0u);
}

TEST_F(KeypadGallery, KeyInRectShowsIconAndLabel)
{
    Add(0x20000, 60, 30, kRed, {30, 15});
    Add(0x10021, 4, 4, kBlue);
    CJyButton b;
    MakeKey(b, true, true);
    CArgbBitmap out = Paint(60, 30, [&](CPainter& g) { b.DrawInRect(g_keypadGallery, g, 0, 0, 60, 30, nullptr); });
    bool icon = false;
    for (int y = 13; y < 17; ++y)
        for (int x = 28; x < 32; ++x)
            if (out.GetPixel(x, y) == kBlue) icon = true;
    EXPECT_TRUE(icon);
    bool marks = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if ((x < 27 || x > 32 || y < 12 || y > 17) && out.GetPixel(x, y) != kRed) marks = true;
    EXPECT_TRUE(marks);
}

TEST_F(KeypadGallery, DlvpPictureDimsKeysButNotTheBackground)
{
    Add(0x800000, 300, 260, kGrey);
    Add(0x20000, 60, 30, kRed, {30, 15});
    Add(0x10021, 6, 6, kBlue);
    CDLVP d;
    CArgbBitmap none = Paint(300, 260, [&](CPainter& g) { d.Draw(g); });
    EXPECT_FALSE(AnyPixelOtherThan(none, {0, 0, 300, 260}, 0));   // variant 0: no background, no keys

    d.SetVariant(2);
    d.SetKeyValue(0x01, 0x10021);
    CArgbBitmap out = Paint(300, 260, [&](CPainter& g) { d.Draw(g); });
    EXPECT_EQ(out.GetPixel(1, 1), kGrey);
    EXPECT_EQ(out.GetPixel(25, 15), kDimRed);          // key 0x00 at (21, 10)
    EXPECT_EQ(out.GetPixel(91 + 30, 10 + 15), kBlue);  // key 0x01's icon, not dimmed

    // One key at a caller position.
    CArgbBitmap one = Paint(100, 50, [&](CPainter& g) { d.DrawKeyAt(0x01, g_keypadGallery, g, 10, 10, nullptr); });
    EXPECT_EQ(one.GetPixel(12, 12), kRed);
    EXPECT_EQ(one.GetPixel(40, 25), kBlue);
    CArgbBitmap missing = Paint(100, 50, [&](CPainter& g) { d.DrawKeyAt(0x26, g_keypadGallery, g, 10, 10, nullptr); });
    EXPECT_FALSE(AnyPixelOtherThan(missing, {0, 0, 100, 50}, 0));
}

TEST_F(KeypadGallery, DlvpHitTest)
{
    Add(0x20000, 60, 30, kRed);
    CDLVP d;
    EXPECT_EQ(d.HitTest(25, 15), -1);   // no keys before a variant
    d.SetVariant(2);
    struct Case { int x, y, key; };
    const Case cases[] = {
        {21, 10, 0x00}, {80, 39, 0x00}, {81, 15, -1}, {25, 40, -1}, {95, 55, 0x03}, {240, 100, 0x0B},
        {40, 170, -1},   // key 0x10: its face is not in the gallery
    };
    for (const auto& c : cases) EXPECT_EQ(d.HitTest(c.x, c.y), c.key) << c.x << "," << c.y;
}

TEST_F(KeypadGallery, VexaHitTestPrefersTheOverlappingKey)
{
    Add(0x1020000, 100, 100, kRed);   // key 0x49 at (253, 26)
    Add(0x1030000, 40, 40, kGreen);   // key 0x4A at (316, 6)
    CVEXA3 v;
    EXPECT_EQ(v.HitTest(320, 30), 0x4A);
    EXPECT_EQ(v.HitTest(300, 100), 0x49);
    EXPECT_EQ(v.HitTest(10, 10), -1);
}

TEST_F(KeypadGallery, JyPadHitTest)
{
    Add(0x10000, 40, 20, kRed);
    Add(0x30000, 40, 20, kRed);
    Add(0x90000, 30, 30, kRed);
    CJyPad p;
    p.SetPlates(0, -1, 1, false);
    struct Case { int x, y, key; };
    const Case cases[] = {
        {12, 18, 0},     {73, 17, 1},    {137, 100, -1},  // the gap between columns
        {152, 13, 16},   {300, 20, -1},  // no plate on the right
        {50, 170, 8},    {12, 262, -1},  {-1, 20, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(p.HitTest(c.x, c.y), c.key) << c.x << "," << c.y;
    p.SetPlates(0, -1, 1, true);
    EXPECT_EQ(p.HitTest(50, 170), -1);   // the infrared window is no key
}

TEST_F(KeypadGallery, JyPadPictures)
{
    Add(0, 135, 262, kGrey);
    Add(0x10000, 40, 20, kRed);
    Add(0x40000, 20, 20, kYellow);
    Add(0x90000, 30, 30, kGreen);
    CJyPad p;
    p.SetPlates(1, -1, 0, true);
    CArgbBitmap out = Paint(420, 262, [&](CPainter& g) { p.Draw(g); });
    EXPECT_EQ(out.GetPixel(1, 1), kGrey);       // numeric plate, left
    EXPECT_EQ(out.GetPixel(141, 1), kGrey);     // master plate, centre
    EXPECT_EQ(out.GetPixel(281, 1), 0u);        // nothing on the right
    EXPECT_EQ(out.GetPixel(152, 18), kDimRed);  // key 0 at (150, 16)
    EXPECT_EQ(out.GetPixel(13, 14), kDimGreen); // key 16 at (11, 12)
    EXPECT_EQ(out.GetPixel(187, 164), 0xFFCCCC00u);   // the infrared window at (185, 162), dimmed

    // The numbered picture draws the faces from the tables, also without buttons.
    p.DeleteAllKeys();
    CArgbBitmap numbered = Paint(420, 262, [&](CPainter& g) { p.DrawKeyNumbers(g); });
    EXPECT_EQ(numbered.GetPixel(187, 33), kDimRed);     // away from the number at the hot spot
    EXPECT_EQ(numbered.GetPixel(187, 164), 0xFFCCCC00u);
    EXPECT_EQ(numbered.GetPixel(38, 38), kDimGreen);
}

TEST_F(KeypadGallery, NumberedPicturesLabelKeyCodePlusOne)
{
    Add(0x870000, 40, 40, kRed, {20, 20});   // face of DLVP key 0x10 at (31, 162)
    CDLVP d;
    d.SetVariant(2);
    CArgbBitmap numbered = Paint(300, 260, [&](CPainter& g) { d.DrawKeyNumbers(g); });
    CImageAttributes dim;
    SetDimMatrix(dim, 0.8f);
    auto numberedAs = [&](int number) {
        return Paint(300, 260, [&](CPainter& g) {
            DrawNumberedKeyImage(g_keypadGallery, g, 0x870000, number, 31, 162, &dim);
        });
    };
    auto same = [](const CArgbBitmap& a, const CArgbBitmap& b) {
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
        return true;
    };
    EXPECT_TRUE(same(numbered, numberedAs(0x10)));    // "17"
    EXPECT_FALSE(same(numbered, numberedAs(0x0F)));   // not "16"
    EXPECT_EQ(numbered.GetPixel(33, 164), kDimRed);
}

TEST(JyPadKeyRect, EmptyWithoutFace)
{
    g_keypadGallery.RemoveAll();
    EXPECT_TRUE(GetJyPadKeyRect(13, 0, 0).IsEmpty());
    EXPECT_TRUE(GetJyPadKeyRect(0, 0, 0).IsEmpty());
}

} // namespace
