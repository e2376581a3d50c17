// What a gallery may cost: its pixels and drawing copies together stay under
// one bound, drawing copies are made when an image is first drawn, and an
// allocation that fails ends the load with a message.
#include "support/PeakMemory.h"
#include "model/CButtonGallery.h"
#include "support/FakeServices.h"
#include "support/MemoryLimitedChild.h"
#include "support/SparseFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
constexpr size_t kMB = size_t(1) << 20;
// A 1-bit 2048 x 2048 picture: 512 KB of pixels, a 16 MB drawing copy.
constexpr int kSide = 2048;
} // namespace

TEST(HostileGalleries, InflatedKeyImageLibraryIsRefusedCheaply)
{
    FakeServices services;
    TempDir t;
    const std::string path = t.File("JyPad.dat");
    WriteSparseGallery(path, 126, kSide, kSide, 1);   // 66 MB on paper, under the file bound
    CButtonGallery gallery;
    bool ok = true;
    const size_t grown = PeakGrowth([&] { ok = gallery.LoadFromFile(path); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(gallery.IsEmpty());
    // The file itself is read once; past that, no more than a few pictures.
    EXPECT_LT(grown, 96 * kMB);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_NE(services.messages.Last().find(path), std::string::npos) << services.messages.Last();
}

TEST(HostileGalleries, TheBoundCountsPixelsAndDrawingCopies)
{
    FakeServices services;
    TempDir t;
    // 16.5 MB an image once drawn: seven fit in 128 MB, eight do not.
    struct Case {
        int count;
        bool loads;
    } cases[] = {{7, true}, {8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::string path = t.File("g.dat");
        WriteSparseGallery(path, c.count, kSide, kSide, 1);
        CButtonGallery gallery;
        EXPECT_EQ(gallery.LoadFromFile(path), c.loads);
        EXPECT_EQ(gallery.GetImageCount(), c.loads ? c.count : 0);
    }
}

TEST(HostileGalleries, DrawingCopiesAreMadeOnFirstUse)
{
    FakeServices services;
    TempDir t;
    const std::string path = t.File("g.dat");
    WriteSparseGallery(path, 6, kSide, kSide, 1);
    CButtonGallery gallery;
    bool ok = false;
    const size_t loading = PeakGrowth([&] { ok = gallery.LoadFromFile(path); });
    ASSERT_TRUE(ok);
    EXPECT_LT(loading, 24 * kMB);   // pixels and the file: 6 MB; six copies would be 96 MB
    CBtnGalleryImage* first = gallery.GetImageAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasCache());
    const size_t drawing = PeakGrowth([&] {
        const CArgbBitmap& copy = first->GetCache();
        ASSERT_FALSE(copy.IsNull());
        EXPECT_EQ(copy.GetWidth(), kSide);
        EXPECT_EQ(copy.GetPixel(kSide - 1, kSide - 1), 0xFF000000u);   // colour 0 of a zero table
    });
    EXPECT_GT(drawing, 12 * kMB);
    EXPECT_LT(drawing, 24 * kMB);
    EXPECT_EQ(&first->GetCache(), &first->GetCache());   // made once, kept
}

TEST(HostileGalleries, AnAllocationThatFailsIsAMessage)
{
#ifdef JY_ADDRESS_SANITIZER
    GTEST_SKIP() << "an address-space limit does not work under the address sanitizer";
#else
    TempDir t;
    const std::string path = t.File("g.dat");
    // Ten 1024 x 1024 32-bit pictures: a 40 MB file, 80 MB once drawn.
    WriteSparseGallery(path, 10, 1024, 1024, 32);
    // Room for part of the file or for the file and part of the pixels.
    for (size_t room : {24 * kMB, 64 * kMB}) {
        SCOPED_TRACE(room / kMB);
        ASSERT_NO_FATAL_FAILURE(ExpectCleanExitWithinRoom(room, [&] {
            FakeServices services;
            CButtonGallery gallery;
            const bool ok = gallery.LoadFromFile(path);
            const bool said = services.messages.Last() == "There is not enough memory to read " + path + ".";
            return ok ? 1 : !gallery.IsEmpty() ? 2 : !said ? 3 : 0;
        }));
    }
#endif
}
