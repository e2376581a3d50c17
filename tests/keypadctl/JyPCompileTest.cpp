// The controller's memory image, byte by byte.
#include "KeypadFixture.h"

#include "device/Crc16.h"

namespace {

// Checks the bytes that CompileProject writes for a project and which images CheckImage accepts.
// Each test builds a document, and most compile it for a base address and compare the result with
// a hand-written image or with the messages shown. The image opens with a 24-byte header of CRC,
// size, key record count, table addresses and code group, then come six zone records of ten bytes,
// the key records and the command strings. Numbers are little-endian. Addresses include the base
// while the size does not, so an expected image fits a single base.
class MemoryImage : public KeypadFixture {
protected:
    Bytes Compile(CJyPDoc& doc, uint32_t base, int* unique = nullptr)
    {
        Bytes image;
        int n = 0;
        EXPECT_TRUE(doc.CompileProject(image, base, true, unique ? unique : &n)) << services.messages.Last();
        return image;
    }
    // Every data byte equals the tag, so tag and length together tell two commands apart. The
    // length must be at least 1, because the first byte is also written by index.
    static std::unique_ptr<CJyCommand> Rs232(uint8_t tag, size_t length)
    {
        auto g = std::make_unique<CJyCmd47>();
        g->m_data.assign(length, tag);
        g->m_data[0] = tag;
        g->m_strName = "Data " + std::to_string(tag);
        return g;
    }
};

const Bytes kNewZones = Hex("0000 00000000 FF 02 FF FF  0000 00000000 FF 02 FF FF  0000 00000000 FF 02 FF FF"
                            "0000 00000000 FF 02 FF FF  0000 00000000 FF 02 FF FF  0000 00000000 FF 02 FF FF");

TEST_F(MemoryImage, NewProjectIsTheFixedPartOnly)
{
    auto doc = New();
    // Bytes 2 and 3 give the size 0x54, or 84: 24 bytes of header and six zone records of ten. The
    // empty key table starts at that same offset, the code group sits at 0x16, and the zones
    // follow from 0x18 in steps of ten.
    const Bytes atZero = Cat({Hex("86 6B 5400 0000 5400 1600 1800 2200 2C00 3600 4000 4A00 0000"), kNewZones});
    EXPECT_EQ(Compile(*doc, 0), atZero);
    // The base is added to the addresses, 0x0054 becoming 0x4054, but not to the size or the key
    // count. The CRC differs because it covers the addresses.
    const Bytes at4000 = Cat({Hex("DD 7B 5400 0000 5440 1640 1840 2240 2C40 3640 4040 4A40 0000"), kNewZones});
    const Bytes image = Compile(*doc, 0x4000);
    EXPECT_EQ(image, at4000);
    EXPECT_TRUE(CJyPDoc::CheckImage(image));
}

TEST_F(MemoryImage, KeysAndSharedCommandStrings)
{
    auto doc = New();
    doc->m_nCodeGroup = 0x5C;
    CJyPZone& zone = PadZone(*doc, 0);
    // In the zone record a source key is a nibble holding 8 plus the slot. Key 5 is the high
    // nibble of the third byte, so slot 0 gives 80 here and slot 3 gives B0 in zone 2.
    zone.SetSourceKey(0, 5);
    zone.SetMuteKey(keypadTypeJyPad, 9);
    zone.m_nBacklight = 30;
    CJyPZone& z2 = PadZone(*doc, 2);
    z2.SetSourceKey(3, 5);
    z2.m_bInitiatesWholeHouse = false;
    doc->m_buttonBag.FindOrAdd(0, 0, 0, 1)->m_macro.Add(Delay(5));
    CButtonData* two = doc->m_buttonBag.FindOrAdd(0, 0, 0, 2);
    two->m_macro.Add(Delay(5));
    two->m_macro.Add(Delay(7));
    two->SetPriorityOff(true);
    doc->m_buttonBag.FindOrAdd(2, 3, 0, 4)->m_macro.Add(Delay(7));
    doc->m_buttonBag.FindOrAdd(0, 0, 0, 3);   // no commands: no record
    doc->m_buttonBag.FindOrAdd(0, 1, 0, 3)->m_macro.Add(Delay(9));   // slot 1 is not assigned
    const size_t before = doc->m_buttonBag.GetSize();

    int unique = 0;
    const Bytes image = Compile(*doc, 0x4000, &unique);
    // Four commands reach the image but just two differ, so each string is stored once and shared
    // by address. In a key record, 04 32 01 6840 means key 4, slot 3 and zone 2, one command, at
    // 0x4068. Key 2 reads 82 because priority off adds 0x80.
    EXPECT_EQ(unique, 2);
    // Key table at 0x4054: 5 + 7 + 5 bytes; command table at 0x4065.
    Bytes expect = Cat({Hex("0000 6B00 0300 5440 1640 1840 2240 2C40 3640 4040 4A40"), Hex("5C 00"),
                        Hex("0200 00008000 1E 02 FF 09"), Hex("0000 00000000 FF 02 FF FF"),
                        Hex("0200 0000B000 FF 00 FF FF"), Hex("0000 00000000 FF 02 FF FF"),
                        Hex("0000 00000000 FF 02 FF FF"), Hex("0000 00000000 FF 02 FF FF"),
                        Hex("01 00 01 6540"), Hex("82 00 02 6540 6840"), Hex("04 32 01 6840"),
                        Hex("03 42 05  03 42 07")});
    // The CRC leaves out its own two bytes and is stored low byte first.
    const uint16_t crc = Crc16(expect.data() + 2, expect.size() - 2);
    expect[0] = uint8_t(crc);
    expect[1] = uint8_t(crc >> 8);
    EXPECT_EQ(ToHex(image), ToHex(expect));
    // Compiling leaves the key records as they were.
    EXPECT_EQ(doc->m_buttonBag.GetSize(), before);
}

TEST_F(MemoryImage, SixtyFourCommandsUnderAKeyAndNoMore)
{
    auto doc = New();
    PadZone(*doc, 0).SetSourceKey(0, 0);
    CButtonData* key = doc->m_buttonBag.FindOrAdd(0, 0, 0, 1);
    for (int i = 0; i < 64; ++i) key->m_macro.Add(Delay(1));
    Compile(*doc, 0x1000);

    key->m_macro.Add(Delay(1));
    // The byte put in beforehand shows that a failed compile leaves the caller's image as it was.
    Bytes image = Hex("AA");
    int unique = 0;
    EXPECT_FALSE(doc->CompileProject(image, 0x1000, true, &unique));
    EXPECT_EQ(unique, -1);
    EXPECT_EQ(image, Hex("AA"));
    ASSERT_EQ(Shown(), std::vector<std::string>{"(ERROR!) Too many commands underneath a key.\t"});
    EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
}

TEST_F(MemoryImage, AnInvalidCommandOrAProjectPastTheAddressSpaceStopsTheCompile)
{
    const std::string stop = "(ERROR!) Compilation stopped! The following command is invalid:\n\n\tZone: 1, Source: 1, "
                             "Button: %d, Command: 'Data %d'\n\nPlease fix and try again!";
    {
        auto doc = New();
        PadZone(*doc, 0).SetSourceKey(0, 0);
        doc->m_buttonBag.FindOrAdd(0, 0, 0, 3)->m_macro.Add(Rs232(7, 200));
        Bytes image;
        int unique = 0;
        EXPECT_FALSE(doc->CompileProject(image, 0x1000, true, &unique));
        EXPECT_TRUE(image.empty());
        // The message counts zone and source from 1, while the button is the key number as it
        // stands.
        EXPECT_EQ(Shown(), std::vector<std::string>{Format(stop.c_str(), 3, 7)});
    }
    services.messages.shown.clear();
    {
        // 8 keys of 64 distinct 127-byte strings end past the 16-bit address space.
        auto doc = New();
        PadZone(*doc, 0).SetSourceKey(0, 0);
        for (int k = 1; k <= 8; ++k) {
            CButtonData* key = doc->m_buttonBag.FindOrAdd(0, 0, 0, k);
            // Sixteen tags times four lengths, 118 down to 115, give 64 distinct strings per key,
            // and k * 16 keeps the keys apart. Equal strings would be shared and the image would
            // shrink until it fitted. The highest tag is 143, which still fits a byte.
            for (int i = 0; i < 64; ++i) key->m_macro.Add(Rs232(uint8_t(k * 16 + i % 16), 118 - i / 16));
        }
        Bytes image;
        int unique = 0;
        EXPECT_FALSE(doc->CompileProject(image, 0x1000, true, &unique));
        EXPECT_EQ(unique, -1);
        EXPECT_TRUE(image.empty());
        // Every command is valid: the message says the project is too large.
        EXPECT_EQ(Shown(), std::vector<std::string>{"(ERROR!) Compilation stopped! The project is too large for "
                                                    "the JYC-1.0's memory.\n\nPlease remove commands and try "
                                                    "again!"});
        EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
    }
}

TEST_F(MemoryImage, ImageCheckOfReadBackImages)
{
    auto doc = New();
    const Bytes good = Compile(*doc, 0x4000);
    Bytes badCrc = good;
    badCrc[50] ^= 1;
    Bytes badSize = good;
    badSize.push_back(0);
    Bytes short83(good.begin(), good.begin() + 83);
    // The size and the CRC are made to agree with the 83 bytes, so the refusal can come only from
    // the image being shorter than the 84-byte fixed part.
    short83[2] = 83;
    const uint16_t crc = Crc16(short83.data() + 2, short83.size() - 2);
    short83[0] = uint8_t(crc);
    short83[1] = uint8_t(crc >> 8);
    EXPECT_TRUE(CJyPDoc::CheckImage(good));
    EXPECT_FALSE(CJyPDoc::CheckImage(badCrc));
    EXPECT_FALSE(CJyPDoc::CheckImage(badSize));
    EXPECT_FALSE(CJyPDoc::CheckImage(short83));
    EXPECT_FALSE(CJyPDoc::CheckImage({}));
}

} // namespace
