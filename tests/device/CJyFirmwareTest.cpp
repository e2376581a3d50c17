#include "device/CJyFirmware.h"
#include "device/Crc16.h"
#include "platform/archive/CArchive.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void WriteRaw(const std::string& path, const Bytes& b)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::vector<std::string> Texts(const CJyFirmware& f)
{
    std::vector<std::string> out;
    for (const Bytes& t : f.m_textRecords) out.push_back(Text(t));
    return out;
}

CJyFirmware FromLines(std::initializer_list<const char*> lines)
{
    CJyFirmware f;
    for (const char* l : lines) EXPECT_TRUE(f.AddTextRecord(l)) << l;
    f.m_wCrc = f.ComputeCrc();
    return f;
}

// Tag, format, notes "Fix", version 0x0102, "1.2", product 5, date 0x65000000.
const Bytes kHead2 = Hex("08 46 49 52 4D 57 41 52 45  02  03 46 69 78  02 01  03 31 2E 32  05  00 00 00 65");
// CRC DB38 of the three lines, the count, and the records under the keys
// C3, 1C, 75, CE, 27, 80, D9, 32 of each record's positions.
const Bytes kBody = Hex("38 DB  03 00 00 00"
                        "08 00  C6 1C 85 CE 28 82 E3 12"    // :0300100001020AE0
                        "07 00  C5 1C 75 D2 27 81 D2"       // :020000040001F9
                        "05 00  C3 1C 75 CF 26");           // :00000001FF
const std::vector<std::string> kLines = {":0300100001020AE0", ":020000040001F9", ":00000001FF"};

TEST(FirmwareFile, Format2ByteByByte)
{
    FakeServices fx;
    TempDir dir;
    WriteRaw(dir.File("a.jyf"), Cat({kHead2, kBody}));
    CJyFirmware f;
    bool oldFormat = true;
    f.ReadFile(dir.File("a.jyf"), &oldFormat);
    EXPECT_FALSE(oldFormat);
    EXPECT_EQ(f.m_strNotes, "Fix");
    EXPECT_EQ(f.m_wVersion, 0x0102);
    EXPECT_EQ(f.m_strVersion, "1.2");
    EXPECT_EQ(f.m_nProductType, 5);
    EXPECT_EQ(f.m_date, 0x65000000);
    EXPECT_EQ(f.m_wCrc, 0xDB38);
    EXPECT_EQ(Texts(f), kLines);
    EXPECT_EQ(ToHex(f.m_binaryRecords[1]), "02 00 00 04 00 01 F9");
    EXPECT_TRUE(f.IsValid());

    f.WriteFile(dir.File("b.jyf"));
    EXPECT_EQ(ToHex(ReadWholeFile(dir.File("b.jyf"))), ToHex(Cat({kHead2, kBody})));
}

TEST(FirmwareFile, Format1AndUnknownFormats)
{
    FakeServices fx;
    TempDir dir;
    // Format 1: a dropped string "x" before the notes and a one-byte version.
    const Bytes v1 = Cat({Hex("08 46 49 52 4D 57 41 52 45  01  01 78  03 46 69 78  03  03 31 2E 32  05  00 00 00 65"), kBody});
    WriteRaw(dir.File("v1.jyf"), v1);
    CJyFirmware f;
    bool oldFormat = false;
    f.ReadFile(dir.File("v1.jyf"), &oldFormat);
    EXPECT_TRUE(oldFormat);
    EXPECT_EQ(f.m_wVersion, 3);
    EXPECT_EQ(f.m_strNotes, "Fix");
    EXPECT_EQ(Texts(f), kLines);

    Bytes v3 = Cat({kHead2, kBody});
    v3[9] = 3;
    WriteRaw(dir.File("v3.jyf"), v3);
    oldFormat = false;
    EXPECT_THROW(f.ReadFile(dir.File("v3.jyf"), &oldFormat), CArchiveException);
    EXPECT_TRUE(oldFormat);
    EXPECT_EQ(f.m_wVersion, 3);   // unchanged
}

TEST(FirmwareFile, DamagedFilesAreRefusedAndChangeNothing)
{
    FakeServices fx;
    TempDir dir;
    const Bytes good = Cat({kHead2, kBody});
    const size_t body = kHead2.size();
    struct Case { std::string what; Bytes file; };
    std::vector<Case> cases = {
        {"data byte changed: checksum fails", good},
        {"data and checksum changed together: CRC fails", good},
        {"length byte disagrees with the data count", good},
        {"CRC field changed", good},
        {"record count far beyond the file", good},
        {"record array count beyond the file", good},
    };
    cases[0].file[body + 6 + 2 + 4] ^= 0x01;
    cases[1].file[body + 6 + 2 + 4] += 1;   // first data byte 01 -> 02
    cases[1].file[body + 6 + 2 + 7] -= 1;   // checksum E0 -> DF
    // Rewrite the data record as :0200100001020B... with a right checksum
    // but LL 2 for three data bytes.
    cases[2].file[body + 6 + 2 + 0] -= 1;   // LL 3 -> 2
    cases[2].file[body + 6 + 2 + 7] += 1;   // checksum E0 -> E1 keeps the sum
    cases[3].file[body] ^= 0x10;
    cases[4].file[body + 2] = 0xFF; cases[4].file[body + 5] = 0xFF;
    cases[5].file[body + 6] = 0xFF; cases[5].file[body + 7] = 0xFF;   // 0xFFFF, then a 32-bit count
    for (size_t n = 0; n < good.size(); ++n) cases.push_back({"truncated", Bytes(good.begin(), good.begin() + n)});

    for (const Case& c : cases) {
        WriteRaw(dir.File("bad.jyf"), c.file);
        CJyFirmware f = FromLines({":00000001FF"});
        f.m_strNotes = "old";
        EXPECT_THROW(f.ReadFile(dir.File("bad.jyf")), CArchiveException) << c.what;
        EXPECT_EQ(f.m_strNotes, "old") << c.what;
        EXPECT_EQ(f.GetRecordCount(), 1) << c.what;
    }

    // Through LoadFromFile the error is shown and the answer is false; no object is made.
    WriteRaw(dir.File("bad.jyf"), cases[0].file);
    EXPECT_EQ(CJyFirmware::CreateFromFile(dir.File("bad.jyf")), nullptr);
    EXPECT_EQ(CJyFirmware::CreateFromFile(dir.File("missing.jyf")), nullptr);
    ASSERT_EQ(fx.messages.shown.size(), 2u);
    EXPECT_EQ(fx.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
}

TEST(FirmwareFile, FileOfAnotherKeyPairLoads)
{
    FakeServices fx;
    TempDir dir;
    const ScrambleKey pairs[] = {{0x00, 0x00}, {0x11, 0x22}, {0xFF, 0xFF}, {0xC3, 0x5A}};
    for (ScrambleKey k : pairs) {
        Bytes file = Cat({kHead2, Hex("38 DB 03 00 00 00")});
        for (const std::string& line : kLines) {
            Bytes b(line.begin(), line.end());
            ASSERT_TRUE(CJyFirmware::TextToBinaryRecord(b));
            ScrambleWith(b, k);
            file = Cat({file, Bytes{uint8_t(b.size()), 0}, b});
        }
        WriteRaw(dir.File("other.jyf"), file);
        CJyFirmware f;
        f.ReadFile(dir.File("other.jyf"));
        EXPECT_EQ(Texts(f), kLines);
        EXPECT_EQ(f.m_keyLoaded, k);
    }
}

TEST(FirmwareRecord, CheckAndConversions)
{
    const struct { const char* text; bool valid; } cases[] = {
        {":020000040001F9", true},
        {":00000001FF", true},
        {":020000040001f9", false},    // lower case
        {"020000040001F9", false},     // no colon
        {":020000040001F", false},     // even length
        {":020000040001F8", false},    // checksum
        {":030000040001F8", false},    // LL 3 for two data bytes, checksum right
        {":02000004000G01", false},
        {":", false},
        {":FF", false},
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        EXPECT_EQ(CJyFirmware::IsValidTextRecord(Bytes(s.begin(), s.end())), c.valid) << s;
    }

    Bytes r = Hex("02 00 00 04 00 01 F9");
    ASSERT_TRUE(CJyFirmware::BinaryToTextRecord(r));
    EXPECT_EQ(Text(r), ":020000040001F9");
    Bytes bad = Hex("02 00 00 04 00 01 F8");
    EXPECT_FALSE(CJyFirmware::BinaryToTextRecord(bad));
    EXPECT_EQ(bad, Hex("02 00 00 04 00 01 F8"));

    EXPECT_EQ(CJyFirmware::Checksum({}), 0);
    EXPECT_EQ(CJyFirmware::Checksum(Hex("02 00 00 04 00 01")), 0xF9);
    Bytes ext;
    CJyFirmware::MakeExtendedAddressRecord(0x0001, ext);
    EXPECT_EQ(ToHex(ext), "02 00 00 04 00 01 F9");
}

TEST(Firmware, RecordAccessAndBanks)
{
    CJyFirmware f = FromLines({":0300100001020AE0", ":020000040001F9", ":02FFFF00AABB9B", ":020000040003F7", ":00000001FF"});
    uint16_t addr, first, last;
    uint8_t type;
    Bytes data;
    ASSERT_TRUE(f.GetRecord(0, addr, type, data));
    EXPECT_EQ(addr, 0x0010);
    EXPECT_EQ(data, Hex("01 02 0A"));
    EXPECT_FALSE(f.GetRecord(4, addr, type, data));   // no data bytes
    EXPECT_FALSE(f.GetRecord(9, addr, type, data));
    EXPECT_EQ(f.GetExtendedAddress(1), 1);
    EXPECT_EQ(f.GetExtendedAddress(0), 0xFFFF);
    ASSERT_TRUE(f.GetDataSpan(2, first, last));
    EXPECT_EQ(first, 0xFFFF);
    EXPECT_EQ(last, 0x0000);       // 16-bit arithmetic
    EXPECT_FALSE(f.GetDataSpan(1, first, last));

    uint32_t lo, hi;
    f.GetAddressRange(lo, hi);
    EXPECT_EQ(lo, 0x0010u);
    EXPECT_EQ(hi, 0x20000u);       // the record at 1:FFFF runs on into bank 2

    // Bank 0: data before any extended record; 1 and 3: their records; 2:
    // reached only by the record that runs past the end of bank 1.
    for (uint16_t b : {0, 1, 2, 3}) EXPECT_TRUE(f.HasBank(b)) << b;
    EXPECT_FALSE(f.HasBank(4));
    EXPECT_TRUE(FromLines({":020000040000FA", ":0100000055AA"}).HasBank(0));
    EXPECT_FALSE(FromLines({":020000040001F9", ":0100000055AA"}).HasBank(0));
    // Data that return to bank 0 after another bank: bank 0 must be erased
    // before it is programmed, although its extended record is not the first.
    EXPECT_TRUE(FromLines({":020000040001F9", ":0100000055AA", ":020000040000FA", ":01001000559A"}).HasBank(0));
}

TEST(Firmware, ReblockRuns)
{
    // 480 bytes at 0x0000-0x01DF in 16-byte records.
    CJyFirmware f;
    for (int a = 0; a < 480; a += 16) {
        Bytes d(16);
        for (int j = 0; j < 16; ++j) d[j] = static_cast<uint8_t>(a + j);
        CJyFirmware::MakeRecord(static_cast<uint16_t>(a), 0, d);
        ASSERT_TRUE(CJyFirmware::BinaryToTextRecord(d));
        f.AddTextRecord(Text(d));
    }
    f.AddTextRecord(":00000001FF");
    ASSERT_TRUE(f.Reblock(240));
    ASSERT_EQ(f.GetRecordCount(), 3);
    EXPECT_EQ(ToHex(Bytes(f.m_binaryRecords[0].begin(), f.m_binaryRecords[0].begin() + 6)), "F0 00 00 00 00 01");
    EXPECT_EQ(ToHex(Bytes(f.m_binaryRecords[1].begin(), f.m_binaryRecords[1].begin() + 6)), "F0 00 F0 00 F0 F1");
    EXPECT_EQ(Text(f.m_textRecords[2]), ":00000001FF");
    EXPECT_TRUE(f.IsValid());

    // A gap of empty cells splits a run.
    CJyFirmware g = FromLines({":0300100001020AE0", ":020014000304E3", ":00000001FF"});
    ASSERT_TRUE(g.Reblock(240));
    EXPECT_EQ(Texts(g), (std::vector<std::string>{":0300100001020AE0", ":020014000304E3", ":00000001FF"}));

    // No data: only the end record.
    CJyFirmware e = FromLines({":00000001FF"});
    ASSERT_TRUE(e.Reblock(240));
    EXPECT_EQ(Texts(e), (std::vector<std::string>{":00000001FF"}));
}

TEST(Firmware, ReblockAtThe64KBoundary)
{
    // One record of 32 bytes at 0xFFF0 runs on to 0x1000F; re-blocked it
    // splits at the bank end, each part after its bank's extended record.
    CJyFirmware f = FromLines({":20FFF000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F01",
                               ":00000001FF"});
    uint32_t lo, hi;
    f.GetAddressRange(lo, hi);
    EXPECT_EQ(lo, 0xFFF0u);
    EXPECT_EQ(hi, 0x1000Fu);
    ASSERT_TRUE(f.Reblock(240));
    EXPECT_EQ(Texts(f), (std::vector<std::string>{
                            ":020000040000FA",
                            ":10FFF000000102030405060708090A0B0C0D0E0F89",
                            ":020000040001F9",
                            ":10000000101112131415161718191A1B1C1D1E1F78",
                            ":00000001FF",
                        }));
    EXPECT_EQ(f.m_wCrc, f.ComputeCrc());

    // Bank 0 and bank 0xFFFF would need gigabytes: refused, records kept.
    CJyFirmware far = FromLines({":0100000055AA", ":02000004FFFFFC", ":0100000055AA", ":00000001FF"});
    EXPECT_TRUE(far.HasBank(0xFFFF));
    EXPECT_FALSE(far.Reblock(240));
    EXPECT_EQ(far.GetRecordCount(), 4);
}

TEST(Firmware, FolderLoadingAndNewest)
{
    FakeServices fx;
    TempDir dir;
    auto save = [&](const std::string& name, uint8_t product, uint16_t version) {
        CJyFirmware f = FromLines({":0100000055AA", ":00000001FF"});
        f.m_nProductType = product;
        f.m_wVersion = version;
        f.WriteFile(dir.File(name));
    };
    save("b.jyf", 5, 0x0203);
    save("A.JYF", 5, 0x0203);
    save("c.jyf", 5, 0x0300);
    save("d.jyf", 12, 0);
    save("e.txt", 5, 0x0900);
    WriteRaw(dir.File("Bad.jyf"), Str("garbage"));

    std::vector<std::unique_ptr<CJyFirmware>> list;
    LoadFirmwareFiles(dir.Path(), list);
    std::vector<std::string> names;
    for (const auto& f : list) names.push_back(f->m_strFileName);
    EXPECT_EQ(names, (std::vector<std::string>{"A.JYF", "b.jyf", "c.jyf", "d.jyf"}));
    EXPECT_EQ(fx.messages.shown.size(), 1u);   // Bad.jyf

    EXPECT_EQ(FindNewestFirmware(list, 5), list[2].get());
    list.erase(list.begin() + 2);
    EXPECT_EQ(FindNewestFirmware(list, 5), list[0].get());   // equal versions: the first loaded
    EXPECT_EQ(FindNewestFirmware(list, 12), nullptr);          // version 0 is never chosen
    EXPECT_EQ(FindNewestFirmware(list, 2), nullptr);
}

} // namespace
