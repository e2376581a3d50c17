/*
 * Pins the .jyb file format and the ways CJyBinary reads, writes and compares it. Expected files
 * are built by hand from a fixed header, a CRC of the plain image, a length and the scrambled
 * bytes, so a mistake shared by writer and reader still shows. Refused files must leave the target
 * object as it was, which the tests check by filling it first. Dialog tests run against
 * FakeServices, which queues the chosen paths and records requests and messages, while the device
 * comparison runs against the simulator in DeviceFixture.
 */
#include "device/CJyBinary.h"
#include "device/Crc16.h"
#include "platform/archive/CArchive.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"
#include "support/DeviceFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The temporary stream closes at the end of the statement, so the bytes are on file before a test
// reads them. Opening truncates, which lets the loops reuse one name for files of shrinking
// length. Binary mode keeps 0A bytes from being translated on Windows.
void WriteRaw(const std::string& path, const Bytes& b)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

Bytes ReadRaw(const std::string& path) { return ReadWholeFile(path); }

// The fields must stay in step with kHeader, because the layout test expects a written Sample to
// begin with exactly those bytes.
CJyBinary Sample(Bytes image)
{
    CJyBinary b;
    b.m_nProductCode = 5;
    b.m_wFirmwareVersion = 0x0201;
    b.m_strVersionText = "2.01";
    b.m_dwProjectStart = 0x1000;
    b.m_image = std::move(image);
    return b;
}

// The header up to and including the project start, for product 5,
// firmware 0x0201 "2.01", start 0x1000.
const Bytes kHeader = Hex("09 4A 79 2D 42 69 6E 61 72 79  01  05  01 02  04 32 2E 30 31  00 10 00 00");

// A device memory image: CRC of bytes 2.. and the length in bytes 2-3.
Bytes DeviceImage(size_t n, bool bigEndian)
{
    Bytes img(n, 0xFF);
    for (size_t i = 4; i < n; ++i) img[i] = static_cast<uint8_t>(i % 7 == 0 ? 0 : i * 13);
    // The length goes in before the CRC, which covers it. For n = 300 (0x012C), big-endian order
    // stores 01 2C and little-endian order 2C 01. n must be at least 4 to hold both fields.
    img[2] = bigEndian ? uint8_t(n >> 8) : uint8_t(n);
    img[3] = bigEndian ? uint8_t(n) : uint8_t(n >> 8);
    uint16_t c = Crc16(img.data() + 2, n - 2);
    img[0] = bigEndian ? uint8_t(c >> 8) : uint8_t(c);
    img[1] = bigEndian ? uint8_t(c) : uint8_t(c >> 8);
    return img;
}

// Only the image is scrambled; header, CRC and length stay plain. The CRC is taken from the
// unscrambled image, so it can confirm a key only after the bytes are decoded.
Bytes FileWithKey(const Bytes& image, ScrambleKey key)
{
    Bytes stored = image;
    ScrambleWith(stored, key);
    uint16_t c = Crc16(image);
    uint32_t n = static_cast<uint32_t>(image.size());
    return Cat({kHeader, Bytes{uint8_t(c), uint8_t(c >> 8)},
                Bytes{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}, stored});
}

TEST(BinaryFile, LayoutByteByByte)
{
    TempDir dir;
    struct Case { Bytes image; Bytes tail; };
    const Case cases[] = {
        // An empty image: CRC 0, length 0, nothing after it.
        {{}, Hex("00 00  00 00 00 00")},
        // 00 01 FF under the keys 6D, A2, D7; CRC-16/ARC of the plain bytes is D041.
        {Hex("00 01 FF"), Hex("41 D0  03 00 00 00  6D A3 D6")},
    };
    for (const Case& c : cases) {
        CJyBinary b = Sample(c.image);
        b.WriteFile(dir.File("a.jyb"));
        EXPECT_EQ(ToHex(ReadRaw(dir.File("a.jyb"))), ToHex(Cat({kHeader, c.tail})));

        CJyBinary r;
        // Old content that reading must replace, even when the file's image is empty.
        r.m_image = Hex("AA");
        r.ReadFile(dir.File("a.jyb"));
        EXPECT_EQ(r.m_image, c.image);
        EXPECT_EQ(r.m_nProductCode, 5);
        EXPECT_EQ(r.m_wFirmwareVersion, 0x0201);
        EXPECT_EQ(r.m_strVersionText, "2.01");
        EXPECT_EQ(r.m_dwProjectStart, 0x1000u);
        EXPECT_EQ(r.m_keyLoaded, kBinaryImageKey);
    }
}

TEST(BinaryFile, DamagedFilesAreRefusedAndChangeNothing)
{
    TempDir dir;
    const Bytes good = Cat({kHeader, Hex("41 D0  03 00 00 00  6D A3 D6")});
    struct Case { const char* what; Bytes file; };
    std::vector<Case> cases = {
        {"magic in other letter case", good},
        {"unknown format", good},
        {"stored image byte changed", good},
        {"CRC changed", good},
        {"length beyond the file", good},
    };
    cases[0].file[1] = 'j';
    cases[1].file[10] = 2;
    // D6 becomes D7, which decodes under key D7 to 00 instead of FF, so the CRC no longer matches.
    cases[2].file.back() ^= 0x01;
    cases[3].file[kHeader.size()] ^= 0x80;
    cases[4].file[kHeader.size() + 5] = 0xFF;   // length 0xFF000003
    // Cuts the 32-byte file at each length from 0 to 31, so a break inside any field is covered.
    for (size_t n = 0; n < good.size(); ++n) cases.push_back({"truncated", Bytes(good.begin(), good.begin() + n)});

    for (const Case& c : cases) {
        WriteRaw(dir.File("bad.jyb"), c.file);
        // Image and product code differ from those in the file, so a load that stored some fields
        // before failing would be noticed.
        CJyBinary b = Sample(Hex("11 22"));
        b.m_nProductCode = 12;
        try {
            b.ReadFile(dir.File("bad.jyb"));
            ADD_FAILURE() << c.what << " loaded";
        } catch (const CArchiveException& e) {
            if (std::string(c.what) == "unknown format") {
                EXPECT_NE(std::string(e.what()).find("format 2 is not supported"), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(b.m_image, Hex("11 22")) << c.what;
        EXPECT_EQ(b.m_nProductCode, 12) << c.what;
        EXPECT_EQ(b.m_strVersionText, "2.01") << c.what;
    }
}

TEST(BinaryFile, FileOfAnotherKeyPairLoads)
{
    TempDir dir;
    // The last two pairs miss the usual start 6D and step 35 by one in a single component, so near
    // misses must be told apart too.
    const ScrambleKey pairs[] = {{0x00, 0x00}, {0x12, 0x34}, {0xFF, 0xFF}, {0x6D, 0x36}, {0x6C, 0x35}};
    const Bytes images[] = {DeviceImage(300, true), DeviceImage(1000, false)};
    for (const Bytes& img : images) {
        for (ScrambleKey k : pairs) {
            WriteRaw(dir.File("other.jyb"), FileWithKey(img, k));
            CJyBinary b;
            b.ReadFile(dir.File("other.jyb"));
            EXPECT_EQ(b.m_image, img);
            EXPECT_EQ(b.m_keyLoaded, k) << int(k.start) << "/" << int(k.step);
        }
    }
    // Damage in such a file is still found: no other pair makes it a device image.
    Bytes damaged = FileWithKey(DeviceImage(300, true), {0x12, 0x34});
    // With 29 bytes before the 300-byte image, this hits image offset 200, clear of the image's
    // own CRC and length.
    damaged[damaged.size() - 100] ^= 0x04;
    WriteRaw(dir.File("other.jyb"), damaged);
    CJyBinary b;
    EXPECT_THROW(b.ReadFile(dir.File("other.jyb")), CArchiveException);
    EXPECT_TRUE(b.m_image.empty());
}

TEST(BinaryFile, DialogsAndTheirErrors)
{
    FakeServices fx;
    TempDir dir;
    CJyBinary b = Sample(Hex("01 02 03"));

    fx.files.choices = {""};   // cancel
    EXPECT_FALSE(b.SaveToFile(dir.Path()));
    ASSERT_EQ(fx.files.requests.size(), 1u);
    // Checked before the next dialog adds a request, since growth of the container may invalidate
    // the reference.
    const FileDialogRequest& save = fx.files.requests[0];
    EXPECT_FALSE(save.open);
    EXPECT_TRUE(save.overwritePrompt);
    EXPECT_EQ(save.filter, "Jy-Binary Files (*.jyb)|*.jyb||");
    EXPECT_EQ(save.defaultExt, "jyb");
    EXPECT_EQ(save.initialDir, dir.Path());
    EXPECT_TRUE(fx.messages.shown.empty());

    fx.files.choices = {dir.File("x.jyb")};
    // This save also supplies the file that the load below reads back.
    ASSERT_TRUE(b.SaveToFile(dir.Path()));
    fx.files.choices = {dir.File("no such folder/x.jyb")};
    EXPECT_FALSE(b.SaveToFile(dir.Path()));
    ASSERT_EQ(fx.messages.shown.size(), 1u);
    EXPECT_EQ(fx.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONSTOP));

    CJyBinary r;
    fx.files.choices = {dir.File("x.jyb")};
    ASSERT_TRUE(r.LoadFromFile(dir.Path()));
    EXPECT_TRUE(fx.files.requests.back().open);
    EXPECT_EQ(fx.files.requests.back().filter, "Jy-Binary Files (*.jyb)|*.jyb||");
    EXPECT_EQ(r.m_image, Hex("01 02 03"));

    fx.files.choices = {""};
    EXPECT_FALSE(r.LoadFromFile(dir.Path()));
    // Still the one message from the failed save: cancelling is silent, whereas the missing and
    // the malformed file below add one each.
    EXPECT_EQ(fx.messages.shown.size(), 1u);
    fx.files.choices = {dir.File("missing.jyb")};
    EXPECT_FALSE(r.LoadFromFile(dir.Path()));
    WriteRaw(dir.File("bad.jyb"), Str("not a binary image"));
    fx.files.choices = {dir.File("bad.jyb")};
    EXPECT_FALSE(r.LoadFromFile(dir.Path()));
    EXPECT_EQ(fx.messages.shown.size(), 3u);
    EXPECT_EQ(r.m_image, Hex("01 02 03"));
}

} // namespace

namespace {

class BinaryCheck : public DeviceFixture {};

TEST_F(BinaryCheck, AgainstTheConnectedDevice)
{
    sim.SetIdentity(5, 0x0203, "2.03");
    sim.SetStorage(0x1000, 0x1F000);
    struct Case {
        uint8_t product;
        uint16_t version;
        uint32_t start;
        bool ok;
        std::vector<std::string> shown;
    };
    // The first row matches the device; each later row differs in one property. A different
    // version only warns and still passes, while a different product or project start fails.
    const Case cases[] = {
        {5, 0x0203, 0x1000, true, {}},
        {5, 0x0201, 0x1000, true,
         {"The file's project data was uploaded from a(n) QRV-66 with a firmware version of 2.01.\n\n"
          "The connected QRV-66 has a firmware version of 2.03.\n\n\tMake sure that this does not cause a problem!"}},
        {12, 0x0203, 0x1000, false, {"The file is either corrupt or might be for a different device (QRV-64?)!"}},
        {5, 0x0203, 0x2000, false,
         {"The file's project starts at a different memory space, and therfore is uncompatible with the connected "
          "QRV-66!"}},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        CJyBinary b;
        b.m_nProductCode = c.product;
        b.m_wFirmwareVersion = c.version;
        // Stays "2.01" even where the version number equals the device's, so the silent first row
        // shows that numbers are compared, not texts.
        b.m_strVersionText = "2.01";
        b.m_dwProjectStart = c.start;
        EXPECT_EQ(b.CheckAgainstDevice(5), c.ok) << int(c.product) << " " << c.start;
        std::vector<std::string> shown;
        for (const auto& m : messages.shown) shown.push_back(m.text);
        EXPECT_EQ(shown, c.shown);
    }

    // A device of another product fails the device check with its own message.
    messages.shown.clear();
    sim.SetIdentity(12, 0x0203, "2.03");
    CJyBinary b;
    // The file agrees with the expected product 5 and the device does not. Exactly one message may
    // appear, so the check must not go on to report further differences.
    b.m_nProductCode = 5;
    EXPECT_FALSE(b.CheckAgainstDevice(5));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.Last().find("QRV-64"), std::string::npos);
}

} // namespace
