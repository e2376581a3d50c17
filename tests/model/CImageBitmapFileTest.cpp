/*
 * Builds small bitmap files byte by byte, damages some of them, and checks what
 * CImage::LoadBitmapFile makes of the result. BmpFile::Build gives a consistent file, a test may
 * then overwrite single header fields, and Write puts the bytes on disk for the loader to read by
 * path. Accepted images are checked through header, palette and top-down pixel rows, refused ones
 * through the exact message and an image left empty. Write reuses one file name, so a file must be
 * loaded before the next is written to the same folder.
 */
#include "model/CImage.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

void Put16(Bytes& b, size_t at, uint16_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void Put32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); }

// A ".bmp" file laid out as the format has it: 14-byte file header, 40-byte
// information header, colour table, pixels. Fields can be spoilt afterwards.
struct BmpFile {
    int width = 3, height = 2, bpp = 8, colors = 4;
    // With the defaults the colour table ends at 54 + 4 x 4 = 70 and two rows of 4 bytes follow,
    // so the file is 78 bytes long. Compression (offset 30) and image size (offset 34) stay zero
    // unless a test sets them.
    Bytes Build() const
    {
        int64_t stride = DibStride(width, bpp);
        // A negative height marks top-down rows; only its magnitude counts for the file size.
        int64_t rows = height < 0 ? -height : height;
        size_t offset = 54 + size_t(colors) * 4;
        Bytes b(offset + size_t(stride * rows), 0);
        b[0] = 'B'; b[1] = 'M';
        Put32(b, 2, uint32_t(b.size()));
        Put32(b, 10, uint32_t(offset));
        Put32(b, 14, 40);
        Put32(b, 18, uint32_t(width));
        Put32(b, 22, uint32_t(height));
        Put16(b, 26, 1);
        Put16(b, 28, uint16_t(bpp));
        Put32(b, 38, 2835);   // resolutions, cleared by the loader
        Put32(b, 42, 2835);
        Put32(b, 46, uint32_t(colors));
        for (int i = 0; i < colors; ++i) {
            b[54 + 4 * i] = uint8_t(i * 10);        // blue
            b[54 + 4 * i + 1] = uint8_t(i * 20);    // green
            b[54 + 4 * i + 2] = uint8_t(i * 30);    // red
        }
        // Pixel bytes hold their own offset in the pixel data, modulo 256, so a misplaced row
        // shows up: 3 x 2 at 8 bits gives 00 01 02 03, then 04 05 06 07.
        for (size_t i = offset; i < b.size(); ++i) b[i] = uint8_t(i - offset);
        return b;
    }
};

std::string Write(const TempDir& dir, const Bytes& b)
{
    std::string path = dir.File("in.bmp");
    WriteFileAtomically(path, b);
    return path;
}

const std::string kSmall = "File size appears smaller than expected!";
const std::string kNot256 = "The file is either corrupt or not a 256-Color Bitmap file!";
const std::string kRle = "The file is either corrupt or not a 256-Color uncompressed Bitmap file!";

TEST(BitmapFile, LoadsPaletteImagesUpTo8Bits)
{
    TempDir dir;
    for (int bpp : {8, 4, 1}) {
        BmpFile f;
        f.bpp = bpp;
        f.colors = 1 << bpp;
        CImage img;
        // The leftover text proves that success clears the caller's string.
        std::string error = "x";
        ASSERT_TRUE(img.LoadBitmapFile(Write(dir, f.Build()), error)) << bpp << " " << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(img.m_header.biBitCount, bpp);
        EXPECT_EQ(img.m_header.biXPelsPerMeter, 0);
        // Build leaves this field zero, so the loader has to work it out: 3 pixels fill one 4-byte
        // row at 8, 4 and 1 bits alike, which makes 8 for two rows.
        EXPECT_EQ(img.m_header.biSizeImage, uint32_t(2 * DibStride(3, bpp)));
        EXPECT_EQ(img.m_palette[1], (RGBQUAD{10, 20, 30, 0}));
        EXPECT_EQ(img.m_bColorKey, 0);
        EXPECT_TRUE(img.HasCache());
    }
    // 8-bit: the top row is the file's second row (bytes 4..7): 04 05 06.
    CImage img;
    std::string error;
    ASSERT_TRUE(img.LoadBitmapFile(Write(dir, BmpFile{}.Build()), error));
    Bytes rows;
    img.GetPixelRowsTopDown(rows);
    // The fourth byte of each file row (07 and 03) is padding and comes back as zero.
    EXPECT_EQ(rows, Hex("04 05 06 00  00 01 02 00"));
}

TEST(BitmapFile, RefusalsAndDamagedFiles)
{
    TempDir dir;
    // The spoil function changes the finished bytes of f; an empty one leaves them as built.
    struct Case { const char* what; std::function<void(Bytes&)> spoil; BmpFile f; std::string message; };
    BmpFile deep24; deep24.bpp = 24; deep24.colors = 0;
    BmpFile deep16; deep16.bpp = 16; deep16.colors = 0;
    BmpFile deep32; deep32.bpp = 32; deep32.colors = 0;
    // The "pixels cut off" case also lowers the stated size to 77, so only the missing pixel byte
    // can cause the refusal. A height of 1000 would need 70 + 4000 bytes, hence the size message.
    const Case cases[] = {
        {"24-bit", {}, deep24, kNot256},
        {"16-bit", {}, deep16, kNot256},
        {"32-bit", {}, deep32, kNot256},
        {"run-length", [](Bytes& b) { Put32(b, 30, 1); }, {}, kRle},
        {"stated size too large", [](Bytes& b) { Put32(b, 2, uint32_t(b.size() + 1)); }, {}, kSmall},
        {"shorter than headers", [](Bytes& b) { b.resize(53); }, {}, kSmall},
        {"not BM", [](Bytes& b) { b[1] = 'A'; }, {}, kNot256},
        {"info header size", [](Bytes& b) { Put32(b, 14, 108); }, {}, kNot256},
        {"two planes", [](Bytes& b) { Put16(b, 26, 2); }, {}, kNot256},
        {"pixels cut off", [](Bytes& b) { b.resize(b.size() - 1); Put32(b, 2, uint32_t(b.size())); }, {}, kSmall},
        // Guarded beyond the format's own tests:
        {"pixel offset inside the headers", [](Bytes& b) { Put32(b, 10, 20); }, {}, kNot256},
        {"pixel offset beyond the file", [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }, {}, kSmall},
        {"zero width", [](Bytes& b) { Put32(b, 18, 0); }, {}, kNot256},
        {"negative width", [](Bytes& b) { Put32(b, 18, 0xFFFFFFFDu); }, {}, kNot256},
        {"zero height", [](Bytes& b) { Put32(b, 22, 0); }, {}, kNot256},
        {"width beyond the data", [](Bytes& b) { Put32(b, 18, 0x7FFFFFFFu); }, {}, kNot256},
        {"height beyond the data", [](Bytes& b) { Put32(b, 22, 1000); }, {}, kSmall},
        {"zero depth", [](Bytes& b) { Put16(b, 28, 0); }, {}, kNot256},
        {"2-bit", [](Bytes& b) { Put16(b, 28, 2); }, {}, kNot256},
    };
    for (const Case& c : cases) {
        Bytes b = c.f.Build();
        if (c.spoil) c.spoil(b);
        CImage img;
        std::string error;
        EXPECT_FALSE(img.LoadBitmapFile(Write(dir, b), error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
        EXPECT_TRUE(img.IsEmpty()) << c.what;
        EXPECT_FALSE(img.HasCache()) << c.what;
    }
}

TEST(BitmapFile, OddLayoutsAreNormalised)
{
    TempDir dir;
    // Top-down rows become bottom-up with a positive height.
    BmpFile top;
    top.height = -2;
    CImage a;
    std::string error;
    ASSERT_TRUE(a.LoadBitmapFile(Write(dir, top.Build()), error)) << error;
    EXPECT_EQ(a.m_header.biHeight, 2);
    Bytes rows;
    a.GetPixelRowsTopDown(rows);
    EXPECT_EQ(rows, Hex("00 01 02 00  04 05 06 00"));

    // A stated image size other than the rows is corrected, so the stored
    // record reads back.
    Bytes b = BmpFile{}.Build();
    // Two rows of 4 bytes make 8, not 3. A stored record holds as many pixel bytes as this field
    // says, so a wrong value would lose pixels.
    Put32(b, 34, 3);
    CImage c;
    ASSERT_TRUE(c.LoadBitmapFile(Write(dir, b), error));
    EXPECT_EQ(c.m_header.biSizeImage, 8u);
    Bytes stored = StoreToBytes([&](CArchive& ar) { c.Serialize(ar); });
    CMemFile mf(stored);
    CArchive ar(mf, CArchive::load);
    CImage d;
    d.Serialize(ar);
    EXPECT_EQ(d.m_bits, c.m_bits);

    // A colour table longer than 256 entries: the first 256 are taken.
    BmpFile big;
    // The pixels now start at 54 + 300 x 4 = 1254, past the entries that are dropped.
    big.colors = 300;
    CImage e;
    ASSERT_TRUE(e.LoadBitmapFile(Write(dir, big.Build()), error));
    EXPECT_EQ(e.m_palette[255].rgbBlue, uint8_t(255 * 10));
}

TEST(BitmapFile, MissingFileShowsTheFileMessage)
{
    FakeServices fakes;
    CImage img;
    std::string error = "x";
    EXPECT_FALSE(img.LoadBitmapFile("/nonexistent/folder/none.bmp", error));
    // The loader has shown its own message, so it returns an empty text and the caller has nothing
    // left to report.
    EXPECT_EQ(error, "");
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_NE(fakes.messages.Last().find("none.bmp"), std::string::npos);
}

} // namespace
