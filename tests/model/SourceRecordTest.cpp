// Also tests KeypadRecord, VirtualButtonList and CExpDevice.
#include "RecordTestUtil.h"
#include "model/CExpDevice.h"
#include "model/KeypadRecord.h"
#include "model/SourceRecord.h"
#include "model/VirtualButtonList.h"

namespace {

TEST(SourceRecord, WritesVersion3FieldByField)
{
    SourceRecord r;
    r.m_strSourceName = "TV";
    r.m_strDescription = "Den";
    r.m_nIconImageId = 0x10020;
    r.m_nAddress = 0x17;
    r.m_nOption = 1;
    r.m_strSecondName = "B";
    r.m_nKind = 1;
    r.m_strCustomName = "Cab";
    // The two empty strings are text fields left unset, one between description and icon id, the
    // other between second name and kind. The icon id 0x10020 goes out low byte first as 20 00 01
    // 00, while the address takes a single byte.
    Bytes expected = Cat({Hex("03"), S("TV"), S("Den"), S(""), Hex("20 00 01 00"), Hex("17"), Hex("01 00 00 00"),
                          S("B"), S(""), Hex("01 00 00 00"), S("Cab")});
    EXPECT_EQ(ToHex(StoreRecord(r)), ToHex(expected));

    SourceRecord back;
    EXPECT_FALSE(LoadRecord(expected, back).oldFormat);
    EXPECT_EQ(back.m_strCustomName, "Cab");
    EXPECT_EQ(back.m_nAddress, 0x17);
    EXPECT_EQ(back.m_nKind, 1);
}

TEST(SourceRecord, NewRecordDefaults)
{
    SourceRecord r;
    EXPECT_EQ(r.m_nIconImageId, -1);
    EXPECT_EQ(r.m_nKind, 0);
    EXPECT_EQ(r.m_nAddress, 0);
}

TEST(SourceRecord, ReadsVersion2AndMovesTheJukeboxName)
{
    // Version 2 ends at the kind, with no custom name behind it. The kind decides where the text
    // before it lands: with 2, "JB" becomes the custom name and m_strExtra2 ends up empty; with 0
    // it stays in m_strExtra2.
    auto v2 = [](int kind) {
        return Cat({Hex("02"), S("JUKE"), S("d"), S("e1"), Le32(0x10030), Hex("21"), Le32(0), S("second"), S("JB"),
                    Le32(kind)});
    };
    SourceRecord jukebox;
    EXPECT_TRUE(LoadRecord(v2(2), jukebox).oldFormat);
    EXPECT_EQ(jukebox.m_strCustomName, "JB");
    EXPECT_EQ(jukebox.m_strExtra2, "");
    EXPECT_EQ(jukebox.m_strSecondName, "second");

    SourceRecord other;
    // Set beforehand to show that a version 2 load of another kind leaves the custom name alone
    // instead of clearing it.
    other.m_strCustomName = "kept";
    LoadRecord(v2(0), other);
    EXPECT_EQ(other.m_strCustomName, "kept");
    EXPECT_EQ(other.m_strExtra2, "JB");
}

TEST(SourceRecord, ReadsVersion1AndSkipsTwoWords)
{
    SourceRecord r;
    // Differs from the default of 0, so finding 4 after the load proves that version 1 does not
    // write the kind.
    r.m_nKind = 4;
    // The last eight bytes are the two skipped words. They must still be consumed, because
    // LoadRecord expects nothing left unread.
    EXPECT_TRUE(
        LoadRecord(Cat({Hex("01"), S("CD"), S("Kitchen"), S("x"), Le32(0x10021), Hex("11 22 33 44 55 66 77 88")}), r)
            .oldFormat);
    EXPECT_EQ(r.m_strSourceName, "CD");
    EXPECT_EQ(r.m_strDescription, "Kitchen");
    EXPECT_EQ(r.m_nIconImageId, 0x10021);
    EXPECT_EQ(r.m_nKind, 4);   // untouched
}

TEST(SourceRecord, RefusesUnknownVersionsAndShortData)
{
    // 4 and 0 lie just outside the readable versions 1 to 3.
    EXPECT_TRUE(LoadFails<SourceRecord>(Hex("04")));
    EXPECT_TRUE(LoadFails<SourceRecord>(Hex("00")));
    // The length byte 05 promises five characters, but only 41 follows.
    EXPECT_TRUE(LoadFails<SourceRecord>(Cat({Hex("03"), S("TV"), Hex("05 41")})));   // string runs past the end
    // FF and then FF FF each pass the length on to a wider field, so the last four bytes give
    // 0x7FFFFFFF.
    EXPECT_TRUE(LoadFails<SourceRecord>(Cat({Hex("03"), Hex("FF FF FF FF FF FF 7F")})));  // huge length
}

TEST(KeypadRecord, FileFormAndModelZero)
{
    KeypadRecord r(3, keypadModelVEXA3);
    r.m_nExtra = 7;
    r.m_strText = "a";
    r.m_strName = "K1";
    // After the version come address 3, the model stored as 4 and the extra value 7, four bytes
    // each, then the text "a" and the name "K1" with their length bytes.
    Bytes expected = Hex("01 03 00 00 00 04 00 00 00 07 00 00 00 01 61 02 4B 31");
    EXPECT_EQ(ToHex(StoreRecord(r)), ToHex(expected));

    KeypadRecord zero;
    // Address 0x0A loads as 10, and a stored model of 0 comes back as keypadModelJyPad.
    LoadRecord(Hex("01 0A 00 00 00 00 00 00 00 00 00 00 00 00 00"), zero);
    EXPECT_EQ(zero.m_nAddress, 10);
    EXPECT_EQ(zero.m_nModel, keypadModelJyPad);
}

TEST(KeypadRecord, RefusesBadVersionAndAddressOffTheBus)
{
    EXPECT_TRUE(LoadFails<KeypadRecord>(Hex("02 03 00 00 00 01 00 00 00 00 00 00 00 00 00")));
    // Only the address differs from a readable record: 16 here, and -1 in the next line.
    EXPECT_TRUE(LoadFails<KeypadRecord>(Hex("01 10 00 00 00 01 00 00 00 00 00 00 00 00 00")));
    EXPECT_TRUE(LoadFails<KeypadRecord>(Hex("01 FF FF FF FF 01 00 00 00 00 00 00 00 00 00")));
}

TEST(CExpDevice, FileForm)
{
    CExpDevice d(7, 3);
    // Version, type and address take one byte each, in that order.
    EXPECT_EQ(ToHex(StoreRecord(d)), "01 07 03");
    CExpDevice back;
    LoadRecord(Hex("01 0C 05"), back);
    EXPECT_EQ(back.m_nType, 12);
    EXPECT_EQ(back.m_nAddress, 5);
    EXPECT_TRUE(LoadFails<CExpDevice>(Hex("02 07 03")));
    // Ends after the type, so the address is missing.
    EXPECT_TRUE(LoadFails<CExpDevice>(Hex("01 07")));
    EXPECT_EQ(d.GetDisplayName(), "KDA-1.0 (Exp. to RS232)");
    EXPECT_EQ(CExpDevice().GetDisplayName(), "UNKNOWN");
}

TEST(VirtualButtonList, FileForm)
{
    VirtualButtonList l;
    l.m_nSourceId = 9;
    l.m_commandIds = {5, 6};
    l.m_names = {"One", "Two"};
    // Each list has its own two-byte count: 02 00 before the one-byte ids 05 and 06, and 02 00
    // again before the names.
    Bytes expected = Cat({Hex("01 09 02 00 05 06 02 00"), S("One"), S("Two")});
    EXPECT_EQ(ToHex(StoreRecord(l)), ToHex(expected));
    VirtualButtonList back;
    EXPECT_FALSE(LoadRecord(expected, back).oldFormat);
    EXPECT_EQ(back.m_names, l.m_names);
    EXPECT_EQ(back.m_commandIds, l.m_commandIds);
}

TEST(VirtualButtonList, RefusesDamagedData)
{
    // Unknown version: refused, and marked as an old file.
    bool oldFormat = false;
    // LoadFails reads the flag after catching the exception, so the old version must be noted
    // before the load is refused.
    EXPECT_TRUE(LoadFails<VirtualButtonList>(Hex("02 09 00 00 00 00"), &oldFormat));
    EXPECT_TRUE(oldFormat);
    // Names and command ids must pair up.
    EXPECT_TRUE(LoadFails<VirtualButtonList>(Cat({Hex("01 09 02 00 05 06 01 00"), S("One")})));
    // A count far beyond the data is refused before anything is allocated.
    EXPECT_TRUE(LoadFails<VirtualButtonList>(Hex("01 09 FF FF FF FF FF 7F")));
}

} // namespace
