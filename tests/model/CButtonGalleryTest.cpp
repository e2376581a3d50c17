/*
 * Builds gallery files byte by byte, loads them, and checks the fields, the lookups and the bytes
 * written back. ImageBody and GalleryHeader make the parts, HandGallery joins them into a valid
 * gallery of two images, and most tests start from that or from a damaged variant. Load runs
 * Serialize on memory, so a bad archive would throw there, while LoadFromFile answers false and
 * leaves the gallery empty. The shared g_keypadGallery is global, so what the last test removes
 * from it stays removed for the rest of the process.
 */
#include "model/CButtonGallery.h"
#include "model/Galleries.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

Bytes Zeros(size_t n) { return Bytes(n, 0); }

// A 1 x 1 8-bit gallery image body (image part, then gallery part).
Bytes ImageBody(const std::string& name, const Bytes& id)
{
    // 256 entries of 4 bytes. Red is the third byte here but the first in the gallery's own
    // palette below, as the two store their colours in opposite order.
    Bytes palette = Zeros(1024);
    palette[2] = 0xFF;   // entry 0 red (blue, green, red, reserved)
    // The image part is 1077 bytes: version 1, two 4-byte fields, a 40-byte bitmap header, one
    // pixel row padded to 4 bytes, and the 1024-byte palette. The name has a one-byte length, so
    // test names must stay short.
    return Cat({Hex("01  01000000  FF00FFFF"
                    "28000000 01000000 01000000 0100 0800 00000000 04000000"
                    "00000000 00000000 01000000 00000000"
                    "00 00 00 00"),
                palette,
                Hex("01"), Bytes{uint8_t(name.size())}, Str(name),
                Hex("01000000 02000000 03000000 04000000"   // label rectangle
                    "05000000 06000000"                     // hot spot
                    "0C000000"),                            // font size
                id,
                Hex("78563412 9A")});
}

// The count comes as raw bytes so that a test can pass a damaged or an extended one.
Bytes GalleryHeader(uint8_t version, const Bytes& count)
{
    Bytes palette = Zeros(1024);
    palette[0] = 0xFF;   // entry 0 red (red, green, blue, flags)
    return Cat({Bytes{version}, Hex("04"), Str("KEYS"), palette, count});
}

// The first image brings its class name (length 0x10). The second refers back to it with 0x8001,
// stored as 01 80. The ids are little-endian: 0x20000 and 0x20011.
Bytes HandGallery(const std::string& first = "PLATE", const std::string& second = "KEY")
{
    return Cat({GalleryHeader(1, Hex("0200")),
                Hex("FFFF 0100 1000"), Str("CBtnGalleryImage"), ImageBody(first, Hex("00000200")),
                Hex("0180"), ImageBody(second, Hex("11000200"))});
}

void Load(CButtonGallery& g, const Bytes& b)
{
    CMemFile file(b);
    CArchive ar(file, CArchive::load, "JyPad.dat");
    g.Serialize(ar);
}

TEST(Gallery, FileBytesReadAndWriteTheSame)
{
    CButtonGallery g;
    Load(g, HandGallery());
    EXPECT_EQ(g.GetName(), "KEYS");
    EXPECT_EQ(g.m_palette[0], (PALETTEENTRY{0xFF, 0, 0, 0}));
    ASSERT_EQ(g.GetImageCount(), 2);
    // An id holds the group in its high word and the index in its low word, so 0x20011 is group 2,
    // index 0x11.
    const CBtnGalleryImage* key = g.FindImage(0x20011);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key, g.GetImageAt(1));
    EXPECT_EQ(key->GetName(), "KEY");
    EXPECT_EQ(key->GetGroup(), 2);
    EXPECT_EQ(key->GetIndex(), 0x11);
    EXPECT_EQ(key->m_rcLabel, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(key->m_ptHotSpot, (POINT{5, 6}));
    EXPECT_EQ(key->m_nFontSize, 12);
    EXPECT_EQ(key->m_dwExtra, 0x12345678u);
    EXPECT_EQ(key->m_byExtra, 0x9A);
    // The one pixel is index 0, which the image palette makes red; the drawing copy has it as
    // opaque ARGB.
    EXPECT_EQ(key->GetCache().GetPixel(0, 0), 0xFFFF0000u);
    // The round trip matches only because the names are already in upper case, as loading changes
    // them.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { g.Serialize(ar); }), HandGallery());
}

TEST(Gallery, LookupsOutsideTheGallery)
{
    CButtonGallery g;
    EXPECT_EQ(g.FindImage(0), nullptr);
    EXPECT_EQ(g.GetImageAt(0), nullptr);
    Load(g, HandGallery());
    EXPECT_EQ(g.FindImage(0x30000), nullptr);
    EXPECT_EQ(g.GetImageAt(-1), nullptr);
    EXPECT_EQ(g.GetImageAt(2), nullptr);
}

TEST(Gallery, NamesAreUpperCasedOnLoad)
{
    CButtonGallery g;
    Load(g, HandGallery("plate", "Vol Up"));
    EXPECT_EQ(g.GetImageAt(0)->GetName(), "PLATE");
    EXPECT_EQ(g.GetImageAt(1)->GetName(), "VOL UP");
}

TEST(Gallery, DamagedFilesFailCleanly)
{
    struct Case { const char* what; Bytes data; };
    Bytes hand = HandGallery();
    Bytes version = hand;
    version[0] = 2;
    Bytes imageVersion = hand;
    // Steps over the header, the 22 bytes of class tag (6 plus the 16 letters of the name) and the
    // 1077 bytes of the image part, to the version byte of the gallery part.
    imageVersion[GalleryHeader(1, Hex("0200")).size() + 22 + 1 + 4 + 4 + 40 + 4 + 1024] = 2;
    Bytes body = ImageBody("X", Hex("00000000"));
    Bytes plainImage(body.begin(), body.begin() + 1077);   // the image part only
    // A count word of FFFF means that a 32-bit count follows, here 0xFFFFFFFF with no data behind
    // it. In the shared case the class has archive index 1 and the first image index 2, so the tag
    // 0200 names that same image again, and the gallery would own it twice.
    const Case cases[] = {
        {"gallery version", version},
        {"gallery image version", imageVersion},
        {"truncated", Bytes(hand.begin(), hand.end() - 3)},
        {"count beyond data", Cat({GalleryHeader(1, Hex("FFFF FFFFFFFF"))})},
        {"other class", Cat({GalleryHeader(1, Hex("0100")), Hex("FFFF 0100 0600"), Str("CImage"),
                             plainImage})},
        {"null image", Cat({GalleryHeader(1, Hex("0100")), Hex("0000")})},
        {"shared image", Cat({GalleryHeader(1, Hex("0200")), Hex("FFFF 0100 1000"), Str("CBtnGalleryImage"),
                              ImageBody("A", Hex("00000000")), Hex("0200")})},
        {"header shorter than the palette", Bytes(hand.begin(), hand.begin() + 500)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // New for each case, so the one message expected below belongs to this load.
        FakeServices fakes;
        std::string path = dir.File("bad.thm");
        WriteFileAtomically(path, c.data);
        CButtonGallery g;
        Load(g, HandGallery());   // something to lose
        EXPECT_FALSE(g.LoadFromFile(path)) << c.what;
        EXPECT_EQ(g.GetImageCount(), 0) << c.what;
        EXPECT_EQ(fakes.messages.shown.size(), 1u) << c.what;
    }
}

TEST(Gallery, LoadingReplacesTheContent)
{
    TempDir dir;
    CButtonGallery two;
    Load(two, HandGallery());
    two.SaveToFile(dir.File("two.thm"));
    CButtonGallery one;
    one.Add(std::make_unique<CBtnGalleryImage>())->m_dwId = 0x60001;
    one.m_strName = "ONE";
    one.SaveToFile(dir.File("one.thm"));

    CButtonGallery g;
    ASSERT_TRUE(g.LoadFromFile(dir.File("two.thm")));
    ASSERT_TRUE(g.LoadFromFile(dir.File("one.thm")));
    EXPECT_EQ(g.GetImageCount(), 1);
    EXPECT_EQ(g.GetName(), "ONE");
    EXPECT_EQ(g.GetPath(), dir.File("one.thm"));
    EXPECT_NE(g.FindImage(0x60001), nullptr);
    EXPECT_EQ(g.FindImage(0x20011), nullptr);

    // A file that does not open: no message of the gallery's own, empty.
    FakeServices fakes;
    EXPECT_FALSE(g.LoadFromFile(dir.File("missing.thm")));
    EXPECT_EQ(g.GetImageCount(), 0);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST(Gallery, CustomImageWithClassAndCopy)
{
    CButtonGallery g;
    Load(g, HandGallery());
    // WriteObject puts the class tag before the fields, which lets the read below create the
    // object by itself.
    Bytes stored = StoreToBytes([&](CArchive& ar) { ar.WriteObject(g.GetImageAt(1)); });
    CMemFile file(stored);
    CArchive ar(file, CArchive::load);
    std::unique_ptr<CBtnGalleryImage> back;
    ar >> back;
    ASSERT_NE(back, nullptr);
    CBtnGalleryImage copy;
    back->CopyTo(copy);
    EXPECT_EQ(copy.GetId(), 0x20011u);
    EXPECT_EQ(copy.m_dwExtra, 0x12345678u);
    // Serialize alone writes no class tag, so this compares the fields of copy and source byte for
    // byte.
    EXPECT_EQ(StoreToBytes([&](CArchive& a) { copy.Serialize(a); }),
              StoreToBytes([&](CArchive& a) { g.GetImageAt(1)->Serialize(a); }));
}

TEST(Gallery, SharedGalleriesExistFromTheStart)
{
    EXPECT_NE(&g_keypadGallery, &g_panelGallery);
    g_keypadGallery.RemoveAll();
    EXPECT_EQ(g_keypadGallery.GetImageCount(), 0);
    EXPECT_EQ(g_keypadGallery.FindImage(0x10000), nullptr);
}

} // namespace
