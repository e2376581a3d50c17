// Also tests CButtonGallery.
// Image headers that claim far more than a key or a panel can show cost
// nothing: they are refused before the pixels or a drawing copy exist.
#include "support/PeakMemory.h"
#include "model/CButtonGallery.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {
// 24 MB lies below the 32 MB of pixels in the largest file here, so even reading that file whole
// would break the limit.
constexpr size_t kBudget = size_t(24) << 20;

void Put16(Bytes& b, size_t at, uint16_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void Put32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); }

// The headers of a 1-bit ".bmp" of w x h with a two-colour table; the file is
// `fileBytes` long (sparse: the rest reads as zeros).
std::string WriteMonoBmp(const TempDir& t, const char* name, int w, int h, uint64_t fileBytes)
{
    // 62 = 14 (file header) + 40 (information header) + 2 x 4 (colour table), which is also the
    // pixel offset written below.
    Bytes b(62, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The stated size equals the real one, so no case is refused for a mismatch between them.
    Put32(b, 2, uint32_t(fileBytes));
    Put32(b, 10, 62);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(w));
    Put32(b, 22, uint32_t(h));
    Put16(b, 26, 1);
    Put16(b, 28, 1);
    Put32(b, 46, 2);
    // Entry 1 starts at 54 + 4 = 58 and becomes white; entry 0 stays black.
    b[58] = b[59] = b[60] = 0xFF;
    const std::string path = t.File(name);
    WriteFileAtomically(path, b);
    // Growing the file after the write adds zeros without holding the pixels in memory here.
    std::filesystem::resize_file(path, fileBytes);
    return path;
}
} // namespace

TEST(HostileImages, TheMeasureSeesWhatIsTouched)
{
    // Checks the gauge itself: if PeakGrowth missed real use, the upper limits in the other tests
    // would pass without meaning anything. Filling the vector makes the memory really used, not
    // just reserved.
    const size_t grown = PeakGrowth([] {
        std::vector<char> v(size_t(64) << 20);
        std::fill(v.begin(), v.end(), 1);
        ASSERT_EQ(v[12345], 1);
    });
    // The 4 MB below the allocated 64 leave room for imprecise measuring.
    EXPECT_GE(grown, size_t(60) << 20);
}

TEST(HostileImages, HugeBitmapFilesAreRefusedCheaply)
{
    FakeServices services;
    TempDir t;
    const uint64_t full = 62 + uint64_t(16384) / 8 * 16384;   // 32 MB of pixels, all there
    struct Case {
        const char* what;
        int w, h;
        uint64_t bytes;
    } cases[] = {
        {"16384 x 16384, every pixel present", 16384, 16384, full},
        {"16384 x 16384, no pixels", 16384, 16384, 62},
        {"one row of 100000", 100000, 1, 62 + 12500},
        {"4097 rows", 16, 4097, 62 + 4 * 4097},
        {"2049 x 2048", 2049, 2048, 62 + 260 * 2048},
        {"2048 x 2048", 2048, 2048, 62 + 256 * 2048},   // fits: loads
        {"4096 x 1", 4096, 1, 62 + 512},                // fits: loads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteMonoBmp(t, "big.bmp", c.w, c.h, c.bytes);
        // Both limits matter: 2049 x 2048 exceeds the area of 4,194,304 by 2048 pixels though its
        // sides are short, while 16 x 4097 has a small area but one side too long.
        const bool fits = int64_t(c.w) * c.h <= int64_t(2048) * 2048 && c.w <= 4096 && c.h <= 4096;
        CImage img;
        std::string error;
        bool loaded = true;
        const size_t grown = PeakGrowth([&] { loaded = img.LoadBitmapFile(path, error); });
        EXPECT_EQ(loaded, fits) << error;
        if (!fits) {
            // The file without pixels gets this message too, not the one about file size, so the
            // dimensions must be judged before the pixel bytes are counted.
            EXPECT_EQ(error, "The file is either corrupt or not a 256-Color Bitmap file!");
            EXPECT_LT(grown, kBudget);
        }
        // LoadFromFile is a second way in and has to keep the same limits at the same low cost.
        CImage other;
        bool any = true;
        const size_t grownAny = PeakGrowth([&] { any = other.LoadFromFile(path); });
        EXPECT_EQ(any, fits);
        if (!fits) {
            EXPECT_LT(grownAny, kBudget);
        }
    }
}

TEST(HostileImages, StoredImagesNeedTheirPixels)
{
    // Archive body of an image: version 1, key flag, key, 40-byte header,
    // the header's image size of pixel bytes, 1024 bytes of colour table.
    auto body = [](int32_t w, int32_t h, uint16_t bpp, uint32_t sizeImage, size_t bitsPresent) {
        Bytes b(1 + 4 + 4, 0);
        b[0] = 1;
        Bytes head(40, 0);
        Put32(head, 0, 40);
        Put32(head, 4, uint32_t(w));
        Put32(head, 8, uint32_t(h));
        Put16(head, 12, 1);
        Put16(head, 14, bpp);
        // The size field and the number of bytes really present are separate arguments, so a
        // record can contradict itself.
        Put32(head, 20, sizeImage);
        b.insert(b.end(), head.begin(), head.end());
        b.insert(b.end(), bitsPresent, 0x11);
        b.insert(b.end(), 1024, 0);
        return b;
    };
    // A size field that agrees with the data is not enough: 100 x 100 at 8 bits needs 10,000
    // bytes, so a record that states and holds 100 is refused.
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"empty image", body(0, 0, 0, 0, 0), true},
        {"4 x 2, 8 bits", body(4, 2, 8, 8, 8), true},
        {"claims 16384 x 16384, no pixels", body(16384, 16384, 8, 0, 0), false},
        {"claims 16384 x 16384, size field small", body(16384, 16384, 8, 64, 64), false},
        {"claims 100 x 100, size field short", body(100, 100, 8, 100, 100), false},
        {"pixels without a picture", body(0, 0, 8, 16, 16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CImage img;
        // Stays false when Serialize throws CArchiveException; an exception of another type
        // escapes and fails the test.
        bool loaded = false;
        const size_t grown = PeakGrowth([&] {
            try {
                CMemFile f(Bytes(c.bytes));
                CArchive ar(f, CArchive::load, "image");
                img.Serialize(ar);
                loaded = true;
            } catch (const CArchiveException&) {
            }
        });
        EXPECT_EQ(loaded, c.loads);
        EXPECT_LT(grown, kBudget);
        // Checked for failures only.
        if (!c.loads) {
            EXPECT_FALSE(img.HasCache());
        }
    }
}

TEST(HostileImages, GalleryWithAnImageOfNoPixelsIsRefused)
{
    FakeServices services;
    TempDir t;
    CButtonGallery gallery;
    auto img = std::make_unique<CBtnGalleryImage>();
    img->m_dwId = 0x00010001;
    img->m_strName = "EMPTY";
    gallery.Add(std::move(img));
    Bytes bytes = StoreToBytes([&](CArchive& ar) { gallery.Serialize(ar); });
    // The empty image's header: size 40, all else zero. Make it claim a
    // 16384 x 16384 8-bit picture, still with no pixel bytes.
    Bytes empty(40, 0);
    empty[0] = 40;
    auto at = std::search(bytes.begin(), bytes.end(), empty.begin(), empty.end());
    ASSERT_NE(at, bytes.end());
    // Kept as an index, since the header fields are patched relative to it.
    const size_t h = size_t(at - bytes.begin());
    // The size field at h + 20 stays zero, so the record still holds no pixel bytes and everything
    // after it keeps its place.
    Put32(bytes, h + 4, 16384);
    Put32(bytes, h + 8, 16384);
    Put16(bytes, h + 12, 1);
    Put16(bytes, h + 14, 8);
    // Fewer than 2500 bytes now claim 16384 x 16384 = 268,435,456 pixels.
    ASSERT_LT(bytes.size(), 2500u);
    const std::string path = t.File("hostile.dat");
    WriteFileAtomically(path, bytes);

    CButtonGallery loaded;
    bool ok = true;
    const size_t grown = PeakGrowth([&] { ok = loaded.LoadFromFile(path); });
    EXPECT_FALSE(ok);
    EXPECT_LT(grown, kBudget);
    // The gallery turns the failure into a false result and a message that names the file, so no
    // exception reaches the caller.
    EXPECT_NE(services.messages.Last().find("hostile.dat"), std::string::npos) << services.messages.Last();
}
