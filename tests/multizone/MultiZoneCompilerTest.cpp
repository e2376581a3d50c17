// Memory images of the three multi-zone models, written out by hand.
#include "commands/Commands.h"
#include "device/CMyComm.h"
#include "device/Crc16.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "platform/text/Text.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/SimulatedPort.h"
#include "support/TempDir.h"
#include "MultiZoneProject.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Compiles projects to memory images and compares them with bytes worked out by hand. An image
// holds, in this order, the CRC, its length, a header of addresses and counts, the strings, the
// source table, the zones' button lists, the system record, the zone records, the key records of
// three tiers and the events, and last the command strings. Words have their high byte first.
// Addresses are absolute, so one byte more near the front changes the addresses of what follows,
// the length and the CRC.
class Compile : public MultiZoneProject {
protected:
    // The small QRV-66 project of the golden image: two sources (one an
    // auxiliary input with its second output), a Jy-Pad zone with keys on two
    // tiers, a priority-off key, a virtual button, events, keypads at two
    // addresses, a second jack used as status input.
    std::unique_ptr<CQRV66Doc> SmallQrv66()
    {
        auto doc = New<CQRV66Doc>();
        Assign(*doc->GetSources()[0], "DVD", 0x10001, kSourceNormal, 0x00);
        // The second output of slot 1 gets the source id 1 * 8 + 1 = 9, the number used for its
        // button list below.
        Assign(*doc->GetSources()[1], "AUX", 0x10002, kSourceAuxInput, 0x13, 1, "AUX2");
        doc->m_nCodeGroup = 3;
        doc->SetJackDoorbell(2, false);
        doc->SetJackTimeout(2, 20);
        CJyPZone& z = *doc->FindZone(0);
        // Fifteen characters, while the zone record keeps ten and a 0 byte: the image holds
        // "Living Roo".
        z.m_strName = "Living Room Big";
        z.m_nBacklight = 30;
        z.m_bIgnoresWholeHouse = true;
        z.m_bPreampMuting = false;
        z.SetSourceKey(0, 0);
        z.SetSourceKey(1, 1);
        auto pad = std::make_unique<CJyPad>();
        for (int k = 0; k < 6; ++k) pad->AddKey(k);
        z.SetJyPad(std::move(pad));
        z.SetPowerOffKey(keypadTypeJyPad, 5);
        z.SetMuteKey(keypadTypeJyPad, 4);
        // Keypad addresses end up as bits in the zone record: address 1 gives 0x0002 and address 4
        // gives 0x0010.
        z.AddKeypad(1, keypadModelJyPad);
        z.AddKeypad(4, keypadModelVEXA3);
        z.AddVirtualButtonList(0);
        z.AddVirtualButtonList(1);
        z.AddVirtualButtonList(9);
        z.AddVirtualButton(0, 0x52, "Play");
        z.AddVirtualButton(9, 0x52, "Tape");

        Key(*doc, 0, 0, 0, 0x30)->m_macro.Add(Audio(*doc, 0, 0));
        CButtonData* k2 = Key(*doc, 0, 0, 0, 2);
        // The same level command also goes on tier 1, and the routing on key 0x30 comes again as
        // an event. That makes seven commands with five different encodings, the counts which
        // later tests expect.
        k2->m_macro.Add(Level(*doc, 0, 1, 1));
        k2->m_macro.Add(Tone(*doc, 0, 2));
        k2->SetPriorityOff(true);
        Key(*doc, 0, 0, 1, 2)->m_macro.Add(Level(*doc, 0, 1, 1));
        Key(*doc, 0, 0, 0, 0x52)->m_macro.Add(Closure(*doc, 0, 1));
        Key(*doc, 0, 6, kEventTier, 2)->m_macro.Add(AllOff(*doc));
        Key(*doc, 0, 0, kEventTier, 3)->m_macro.Add(Audio(*doc, 0, 0));
        return doc;
    }
};

// ---- Empty projects ------------------------------------------------------------------

TEST_F(Compile, EmptyQrv66At0And0x1000)
{
    // One zone record of 34 bytes. The placeholder takes the address of the zone's button lists;
    // an empty zone gets the address where the lists end, which is also where the system record
    // starts.
    const std::string zone = "00 0000000000000000000000 0000 0000 0000 00 FF 00 0A FFFFFFFF %s FFFFFFFFFFFF ";
    // The part before the zones takes 0x29 = 41 bytes, and 41 + 6 * 34 = 245 = 0x00F5. That number
    // is the image's length and, at base 0, also the address of the four empty key tables.
    auto expect = [&](const char* crc, const char* header, const char* block) {
        std::string z = Format(zone.c_str(), block);
        return Hex(std::string(crc) + header + "00 00000A0A " + z + z + z + z + z + z);
    };
    auto doc = New<CQRV66Doc>();
    EXPECT_EQ(ToHex(Image(*doc, 0)),
              ToHex(expect("4C65 00F5 0025 0029 004B 006D 008F 00B1 00D3 0024 0000 00F5 0000 00F5 0000 00F5 0000 00F5 ",
                           "", "0025")));
    Bytes high = Image(*doc, 0x1000);
    // The length is no address and stays 00F5, and so do the zero counts; the address words move
    // up by 0x1000.
    EXPECT_EQ(ToHex(high),
              ToHex(expect("A2DE 00F5 1025 1029 104B 106D 108F 10B1 10D3 1024 0000 10F5 0000 10F5 0000 10F5 0000 10F5 ",
                           "", "1025")));
    EXPECT_TRUE(CQRV66Doc::CheckImage(high));
}

TEST_F(Compile, EmptyQrv64)
{
    // This model has one more header word after the length and a system record of five bytes. The
    // zones therefore start at 0x28, and 40 + 4 * 34 = 176 = 0x00B0.
    const std::string z = "00 0000000000000000000000 0000 0000 0000 00 FF 00 0A FFFFFFFF 0023 FFFFFFFFFFFF ";
    auto doc = New<CQRV64Doc>();
    EXPECT_EQ(ToHex(Image(*doc, 0)),
              ToHex(Hex("279F 00B0 1202 0023 0028 004A 006C 008E 0022 0000 00B0 0000 00B0 0000 00B0 0000 00B0 "
                        "00 0000000A0A " + z + z + z + z)));
}

TEST_F(Compile, TunerOnlyQrv88At0x1000)
{
    auto doc = New<CQRV88Doc>();
    Assign(*doc->GetSources()[0], "TUNER 1", 0x10026, kSourceBuiltInTuner, 0);
    Assign(*doc->GetSources()[1], "TUNER 2", 0x10027, kSourceBuiltInTuner, 1);
    // This zone record has 36 bytes, two more than on the other models, as it holds eight source
    // keys instead of six: 0x4A + 8 * 36 = 362 = 0x016A. A source entry is the id, 0x31 + id, the
    // kind, the address and the address of the name. "TUNER 1" takes eight bytes with its 0, so
    // the second name is at 1030.
    const std::string z = "00 0000000000000000000000 0000 0000 0000 00 FF 00 0A FFFFFFFF 1045 FFFFFFFFFFFFFFFF ";
    std::string zones;
    for (int i = 0; i < 8; ++i) zones += z;
    EXPECT_EQ(ToHex(Image(*doc, 0x1000)),
              ToHex(Hex("09C7 016A 1045 104A 106E 1092 10B6 10DA 10FE 1122 1146 1038 "
                        "0000 116A 0000 116A 0000 116A 0000 116A "
                        "54554E45522031 00 54554E45522032 00 "   // strings
                        "02 00310300 1028 01320301 1030 "         // source table: the two tuners
                        "00 00 00 0A 0A " +                       // system record, America
                        zones)));
}

// ---- Small projects, byte for byte ---------------------------------------------------------

TEST_F(Compile, SmallQrv66)
{
    auto doc = SmallQrv66();
    int unique = 0;
    Bytes image = Image(*doc, 0, true, &unique);
    const std::string otherZone = "00 0000000000000000000000 0000 0000 0000 00 FF 00 0A FFFFFFFF 0062 FFFFFFFFFFFF ";
    std::string zones;
    for (int i = 0; i < 5; ++i) zones += otherZone;
    // A key record is the key, source * 8 + zone, the command count and one address per command.
    // "02 00 82" is key 2 with two commands and the priority-off bit 0x80; "39 48" is the select
    // key of source 9, as 9 * 8 = 0x48. The length byte of a command string counts itself, so the
    // seven bytes at 015F are followed by the next string at 0166. The tier 1 record names 0166
    // too: it shares the string with tier 0.
    Bytes expect = Hex(
        "15AC 018C 0062 0066 008B 00AD 00CF 00F1 0113 003B "
        "0005 0135 0001 0150 0000 0155 0002 0155 "
        "44564400 41555800 4155583200 506C617900 5461706500 "            // DVD AUX AUX2 Play Tape
        "03 00310000 0024 01320113 0028 093A0000 002C "                  // sources: DVD, AUX, its second output
        "0009 00 01 53000031 0002 01 00 0009 09 01 53000036 "            // zone 1 blocks: lists 0, 1, 9
        "03 02 0A 14 "                                                   // code group 3, jack 2 status input
        "03 4C6976696E6720526F6F00 0002 0000 0010 01 1E 00 06 05 FF 04 FF 004E 0001FFFFFFFF 000109 " +
        zones +
        "30 00 01 015F  02 00 82 0166 016D  52 00 01 0173  31 08 01 017C  39 48 01 0184 "   // tier 0
        "02 00 01 0166 "                                                                     // tier 1
        "02 30 01 0179  03 00 01 015F "                                                      // events
        "07 560500000000 07 570500010100 06 5805000200 06 4C05000001 03 A1FF "
        "08 90130000008001 08 90130000008002");
    EXPECT_EQ(ToHex(image), ToHex(expect));
    EXPECT_EQ(unique, 5);    // the expansion-port commands are the compile's, not the project's
    EXPECT_TRUE(CQRV66Doc::CheckImage(image));
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(Compile, SmallQrv64)
{
    auto doc = New<CQRV64Doc>();
    doc->SetQRV64Flag(1);
    // The third output of slot 0 gets the id 2 * 8 + 0 = 16, the number of the second button list.
    // Its source entry starts with 10 41, since 0x31 + 16 = 0x41, and its key records carry 16 * 8
    // = 0x80.
    Assign(*doc->GetSources()[0], "CD", 0x10003, kSourceAuxInput, 0x21, 2, "CD3");
    CJyPZone& z = *doc->FindZone(0);
    z.m_strName = "Den";
    z.SetSourceKey(0, 0);
    auto pad = std::make_unique<CJyPad>();
    pad->AddKey(0);
    pad->AddKey(1);
    z.SetJyPad(std::move(pad));
    z.AddVirtualButtonList(0);
    z.AddVirtualButtonList(16);
    z.AddVirtualButton(16, 0x52, "Disc");
    CButtonData* k1 = Key(*doc, 0, 0, 0, 1);
    k1->m_macro.Add(Level(*doc, 0, 5, 13));
    k1->SetPriorityOff(true);
    Key(*doc, 0, 16, 0, 0x52)->m_macro.Add(Tone(*doc, 0, 5));
    Key(*doc, 0, 0, kEventTier, 7)->m_macro.Add(Closure(*doc, 0, 3));

    const std::string other = "00 0000000000000000000000 0000 0000 0000 00 FF 00 0A FFFFFFFF 0047 FFFFFFFFFFFF ";
    // The last two strings switch the auxiliary input at address 0x21: their final byte is 01 for
    // the first output and 03 for the third. They belong to the select keys 30 and 40, to which
    // the project itself gave no commands.
    Bytes expect = Hex("EE79 0112 1202 0047 004C 0070 0092 00B4 002E "
                       "0004 00D6 0000 00EA 0000 00EA 0001 00EA "
                       "434400 43443300 4469736300 "                 // CD CD3 Disc
                       "02 00310121 0022 10410000 0025 "             // CD (option 2), its third output
                       "0002 00 00 0009 10 01 53000029 "             // zone 1 blocks: lists 0, 16
                       "00 00 01 0A 0A "                             // the option bit
                       "02 44656E0000000000000000 0000 0000 0000 01 FF 00 0A FFFFFFFF 003B 00FFFFFFFFFF 0010 " +
                       other + other + other +
                       "01 00 81 00EF  52 80 01 00F6  30 00 01 0102  40 80 01 010A "
                       "07 00 01 00FC "
                       "07 570C00050D00 06 580C000500 06 4C0C000003 08 90210000008001 08 90210000008003");
    EXPECT_EQ(ToHex(Image(*doc, 0)), ToHex(expect));
}

TEST_F(Compile, SmallQrv88MasterOfThree)
{
    auto doc = New<CQRV88Doc>();
    doc->SetTunerRegionValue(1);
    while (doc->GetUnitCount() < 3) doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
    // A tuner record whose address byte is not its number.
    Assign(*doc->GetSources()[0], "TUNER 1", 0x10026, kSourceBuiltInTuner, 7);
    Assign(*doc->GetSources()[1], "TUNER 2", 0x10027, kSourceBuiltInTuner, 1);
    // Slot 2 with its second output gives the ids 2 and 8 + 2 = 10; the list and the "Next" button
    // below use 10.
    Assign(*doc->GetSources()[2], "AUX", 0x10004, kSourceAuxInput, 0x35, 1, "AUX-B");
    CJyPZone& z = *doc->FindZone(0);
    z.m_strName = "Kitchen";
    z.SetSourceKey(0, 0);
    z.SetSourceKey(2, 1);
    auto pad = std::make_unique<CJyPad>();
    for (int k = 0; k < 3; ++k) pad->AddKey(k);
    z.SetJyPad(std::move(pad));
    z.AddKeypad(3, keypadModelDLVP11);
    z.AddVirtualButtonList(0);
    z.AddVirtualButtonList(2);
    z.AddVirtualButtonList(10);
    z.AddVirtualButton(10, 0x53, "Next");

    CButtonData* k = Key(*doc, 0, 0, 0, 2);
    auto preset = std::make_unique<CJyCmd62>();
    preset->m_nPreset = 3;
    k->m_macro.Add(std::move(preset));
    k->SetPriorityOff(true);
    auto seek = std::make_unique<CJyCmd63>();
    seek->m_nAction = 6;
    Key(*doc, 0, 0, 2, 2)->m_macro.Add(std::move(seek));
    // The same event goes into two banks. The one of source 2 is kept and appears as "01 10",
    // since 2 * 8 = 0x10; the one of source 0 is dropped, so the header counts one event.
    Key(*doc, 0, 2, kEventTier, 1)->m_macro.Add(AllOff(*doc));
    Key(*doc, 0, 0, kEventTier, 1)->m_macro.Add(AllOff(*doc));   // no such event on this model
    Key(*doc, 0, 10, 0, 0x53)->m_macro.Add(Audio(*doc, 0, 2));

    const std::string other =
        "00 0000000000000000000000 0000 0000 0000 00 FF 00 0A FFFFFFFF 1070 FFFFFFFFFFFFFFFF ";
    std::string zones;
    for (int i = 0; i < 7; ++i) zones += other;
    Bytes expect = Hex("BF4B 01D9 1070 1075 109C 10C0 10E4 1108 112C 1150 1174 1047 "
                       "0004 1198 0000 11AC 0001 11AC 0001 11B1 "
                       "54554E45522031 00 54554E45522032 00 41555800 4155582D4200 4E65787400 "
                       "04 00310300 1028 01320301 1030 02330135 1038 0A3B0000 103C "
                       "0002 00 00 0002 02 00 0009 0A 01 54001042 "
                       "00 64 01 0A 0A "
                       "03 4B69746368656E00000000 0008 0000 0000 01 FF 00 0A FFFFFFFF 1060 00FF01FFFFFFFFFF 00020A " +
                       zones +
                       "02 00 81 11B6  53 50 01 11C2  32 10 01 11C9  3A 50 01 11D1 "
                       "02 00 01 11BB "
                       "01 10 01 11BF "
                       "05 62000003 04 630006 03 A1FF 07 560600000200 08 90350000008001 08 90350000008002");
    int unique = 0;
    EXPECT_EQ(ToHex(Image(*doc, 0x1000, true, &unique)), ToHex(expect));
    // Preset, seek, all-off and routing. The two strings for the auxiliary input's outputs are in
    // the image but not in this count.
    EXPECT_EQ(unique, 4);
    // The tuners' records carry the addresses the image gives them.
    EXPECT_EQ(doc->GetSources()[0]->m_nAddress, 0);
    EXPECT_EQ(doc->GetSources()[1]->m_nAddress, 1);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, kEventTier, 1), nullptr);   // swept as an orphan
}

TEST_F(Compile, SystemFlagsOfLinkedUnitsAndJacks)
{
    // The expected flags follow from the unit and the jacks. A linked unit has (unit + 1) * 4, so
    // unit 2 gives 0x0C. Unit 0 adds 0x20, 0x40 and 0x80 for the second, third and fourth unit:
    // with three units 0x04 + 0x20 + 0x40 = 0x64. A unit without links has 0. A jack that is no
    // doorbell adds 1 for jack 1 and 2 for jack 2, which makes 0x66 of the third case.
    struct Case {
        int units, current;
        bool bell1, bell2;
        uint8_t flags;
    };
    const Case cases[] = {
        {1, 0, true, true, 0x00},  {2, 0, true, true, 0x24},   {3, 0, true, false, 0x66},
        {4, 0, true, true, 0xE4},  {2, 1, true, true, 0x08},   {3, 2, true, true, 0x0C},
        {4, 3, false, false, 0x13},
    };
    for (const Case& c : cases) {
        auto doc = New<CQRV66Doc>();
        while (doc->GetUnitCount() < c.units) doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
        doc->SetCurrentUnit(c.current);
        doc->SetJackDoorbell(1, c.bell1);
        doc->SetJackDoorbell(2, c.bell2);
        doc->FindZone(0)->m_strName = "ABCDEFGHIJ";   // exactly ten: the field still ends with a 0 byte
        Bytes image = Image(*doc, 0);
        // Without sources and strings the offsets are those of the empty image: the system record
        // is at 0x25 with the flags as its second byte, and the first zone record at 0x29 has its
        // name from 0x2A on.
        EXPECT_EQ(image[0x26], c.flags) << c.units << " units, unit " << c.current;
        EXPECT_EQ(ToHex(Bytes(image.begin() + 0x2A, image.begin() + 0x35)), ToHex(Hex("4142434445464748494A 00")));
    }
}

// ---- Properties of the compile --------------------------------------------------------------

TEST_F(Compile, BasesDifferOnlyInAddressWords)
{
    auto doc = SmallQrv66();
    Bytes low = Image(*doc, 0);
    Bytes high = Image(*doc, 0x1000);
    ASSERT_EQ(low.size(), high.size());
    // Every address moves by 0x1000, which changes its high byte only;
    // nothing else changes (the CRC aside).
    int moved = 0;
    // Starts behind the two CRC bytes, which differ because the addresses they cover do.
    for (size_t i = 2; i < low.size(); ++i) {
        if (low[i] == high[i]) continue;
        // For example 0x0062 becomes 0x1062: the low byte stays and the high byte grows by 0x10.
        EXPECT_EQ(high[i] - low[i], 0x10) << "at " << i;
        ++moved;
    }
    // Keeps the loop from passing on two equal images. This project has 32 address words.
    EXPECT_GT(moved, 30);
}

TEST_F(Compile, LeavesTheProjectAsItWas)
{
    auto doc = SmallQrv66();
    // Building the project may have set the flag; cleared here, it can be set again by the compile
    // alone.
    doc->SetModifiedFlag(false);
    const int undo = doc->UndoCount();
    // The first compile tidies the key records, which is no edit: no
    // modified flag, no undo step.
    Bytes first = Image(*doc, 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), undo);
    // Works on records the first compile has already tidied, so equal bytes show that the tidying
    // does not change the image.
    Bytes second = Image(*doc, 0);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), undo);
    // The expansion-port commands went into the compile's copy only.
    const CButtonData* select = doc->m_buttonBag.Find(0, 1, 0, 0x31);
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->m_macro.IsEmpty());
    EXPECT_EQ(doc->m_buttonBag.Find(0, 9, 0, 0x39), nullptr);
}

TEST_F(Compile, SharingOffGivesEveryCommandItsOwnEntry)
{
    auto doc = SmallQrv66();
    int unique = 0;
    Bytes image = Image(*doc, 0, false, &unique);
    EXPECT_EQ(unique, 7);
    // The key records keep their size, with one address per command either way. Two strings of
    // seven bytes are added: 396 + 14 = 410.
    EXPECT_EQ(image.size(), 396u + 7 + 7);   // the second volume-up and source-select strings
    EXPECT_TRUE(CQRV66Doc::CheckImage(image));
    // The tier-1 key no longer points at the tier-0 key's volume command.
    const size_t tier0 = 0x135, tier1 = 0x150;
    EXPECT_NE(ToHex(Bytes(image.begin() + tier1 + 3, image.begin() + tier1 + 5)),
              ToHex(Bytes(image.begin() + tier0 + 8, image.begin() + tier0 + 10)));
}

// 64 commands are the most a key can have; RefusedProjects shows 65 being turned down. The count
// shares its byte with the priority-off bit, so 0x40 becomes 0xC0 and must not be read as 192
// commands.
TEST_F(Compile, KeyWithSixtyFourCommandsAndPriorityOff)
{
    for (bool off : {false, true}) {
        auto doc = New<CQRV66Doc>();
        CButtonData* k = Key(*doc, 0, 0, kEventTier, 3);
        for (int i = 0; i < 64; ++i) k->m_macro.Add(Level(*doc, 0, 0, 1));
        k->SetPriorityOff(off);
        Bytes image = Image(*doc, 0);
        // The word at 0x22 is the address of the event table, the last word of the header.
        const size_t events = (image[0x22] << 8) | image[0x23];
        EXPECT_EQ(image[events + 2], off ? 0xC0 : 0x40);
        // The record is three bytes and 64 addresses of two bytes each, and the 64 equal commands
        // share one string of seven bytes.
        EXPECT_EQ(image.size(), 245u + 3 + 128 + 7);   // one shared string
    }
}

TEST_F(Compile, RefusedProjects)
{
    struct Case {
        const char* what;
        size_t commands;
        size_t packetData;     // data bytes of an 'f' packet (0: none)
        uint32_t base;
        std::string message;
    };
    const std::string tooMany = "(ERROR!) Too many commands underneath a key.\t";
    const std::string invalid =
        "(ERROR!) Compilation stopped! The following command is invalid:\n\n\tZone: 1, Source: 1, Button: 3, "
        "Command: 'Long packet'\n\nPlease fix and try again!";
    // The limits are passed narrowly. 253 data bytes make a string of 255, or 256 with its length
    // byte, too much for one byte. In the third case 245 + 5 + 103 = 353 bytes start at 0xFF40,
    // and the command string would begin 250 bytes on, at 0x1003A. In the last, 0xFF20 + 245 is
    // 0x10015; the key has no commands, so the message names no button.
    const Case cases[] = {
        {"65 commands", 65, 0, 0, tooMany},
        {"a string of 255 bytes", 1, 253, 0, invalid},
        {"the key's command past 0xFFFF", 1, 100, 0xFF40,
         "(ERROR!) Compilation stopped! The project does not fit the controller's address range.\n\n"
         "\tStart Address: \t0xFF40\n\tProject size: \t353 bytes\n\tZone: 1, Source: 1, Button: 3\n\n"
         "Please reduce the project and try again!"},
        {"an empty project past 0xFFFF", 0, 0, 0xFF20,
         "(ERROR!) Compilation stopped! The project does not fit the controller's address range.\n\n"
         "\tStart Address: \t0xFF20\n\tProject size: \t245 bytes\n\nPlease reduce the project and try again!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = New<CQRV66Doc>();
        CButtonData* k = Key(*doc, 0, 0, kEventTier, 3);
        for (size_t i = 0; i < c.commands; ++i)
            k->m_macro.Add(c.packetData ? Packet(c.packetData) : Level(*doc, 0, 1, 1));
        // Recognizable content, to show that a refused compile leaves the caller's buffer alone.
        Bytes image = Hex("01 02 03");
        services.messages.shown.clear();
        EXPECT_FALSE(doc->CompileProject(image, c.base, true, nullptr));
        EXPECT_EQ(image, Hex("01 02 03"));
        ASSERT_EQ(services.messages.shown.size(), 1u);   // shown once, not once per pass
        EXPECT_EQ(services.messages.Last(), c.message);
        EXPECT_EQ(services.messages.shown.back().type & MB_ICONMASK, unsigned(MB_ICONSTOP));
    }
}

TEST_F(Compile, LongestStringsThatFitAndTheLastAddress)
{
    auto doc = New<CQRV66Doc>();
    // The length byte counts itself, so 255 is the largest value: 252 data bytes, two bytes before
    // them and the length byte.
    Key(*doc, 0, 0, kEventTier, 3)->m_macro.Add(Packet(252));   // 254 bytes, length byte 255
    Bytes image = Image(*doc, 0);
    ASSERT_EQ(image.size(), 245u + 5 + 255);
    // The command string follows the 245 fixed bytes and one event record of five.
    EXPECT_EQ(image[245 + 5], 0xFF);
    // The image may end on the last address there is.
    auto empty = New<CQRV66Doc>();
    // The base is 0xFF0B, so the last of the 245 bytes lies at 0xFFFF.
    EXPECT_EQ(Image(*empty, 0x10000 - 245).size(), 245u);
}

TEST_F(Compile, SharingAcrossZonesAndEvents)
{
    auto doc = New<CQRV66Doc>();
    for (int zone : {0, 3}) {
        CJyPZone& z = *doc->FindZone(zone);
        z.AddVirtualButtonList(0);
        z.AddVirtualButton(0, 0x52, "Go");
        Key(*doc, zone, 0, 0, 0x52)->m_macro.Add(Closure(*doc, 0, 0));
    }
    Assign(*doc->GetSources()[0], "SAT", 0x10005, kSourceNormal, 0);
    Bytes image = Image(*doc, 0);
    // The header has the tier 0 record count at 0x14 and the address of its table at 0x16. With
    // base 0 the address can serve as an index into the image.
    const size_t tier0 = (image[0x16] << 8) | image[0x17];
    ASSERT_EQ(((image[0x14] << 8) | image[0x15]), 2);
    EXPECT_EQ(image[tier0 + 1], 0x00);
    EXPECT_EQ(image[tier0 + 5 + 1], 0x03);    // zone 4
    // Bytes 3 and 4 of a record are the address of its first command. Both zones must name the
    // same string, though their zone bytes differ.
    EXPECT_EQ(image[tier0 + 3], image[tier0 + 5 + 3]);
    EXPECT_EQ(image[tier0 + 4], image[tier0 + 5 + 4]);
}

// ---- Command pass, source order, image check ---------------------------------------------

TEST_F(Compile, UniqueCommandPass)
{
    auto doc = New<CQRV66Doc>();
    CButtonBag bag;
    bag.FindOrAdd(0, 0, 0, 1)->m_macro.Add(Level(*doc, 0, 1, 1));
    auto renamed = Level(*doc, 0, 1, 1);
    renamed->m_strName = "Louder";
    bag.FindOrAdd(1, 0, 0, 1)->m_macro.Add(std::move(renamed));

    // The table starts with one foreign entry, so the commands added below get indexes from 1 on.
    CQRV66Doc::CommandTable table{Hex("AA")};
    CQRV66Doc::CommandMap map;
    CButtonBag empty;
    // The result is the size of the table after the call, not the number of commands added.
    EXPECT_EQ(CQRV66Doc::CompileUniqueCommands(table, map, empty, true), 1);   // what came in
    EXPECT_EQ(CQRV66Doc::CompileUniqueCommands(table, map, bag, true), 2);     // names do not count
    // Both commands map to entry 1: they encode alike, and the changed name is not part of the
    // encoding.
    EXPECT_EQ(map.at(bag.GetAt(0)->m_macro.GetAt(0)), 1u);
    EXPECT_EQ(map.at(bag.GetAt(1)->m_macro.GetAt(0)), 1u);
    // Without sharing both commands are appended although an equal entry exists: 2 + 2 = 4.
    EXPECT_EQ(CQRV66Doc::CompileUniqueCommands(table, map, bag, false), 4);    // adds to the table
    // An entry holds the bare command bytes. The length byte 07, seen in front of them in the
    // images, is not in the table.
    EXPECT_EQ(table[2], Hex("57 05 00 01 01 00"));
}

TEST_F(Compile, SourceIdOrder)
{
    auto doc = New<CQRV66Doc>();
    Assign(*doc->GetSources()[0], "A", 1, kSourceNormal, 0);
    Assign(*doc->GetSources()[2], "B", 2, kSourceAuxInput, 3, 2);
    Assign(*doc->GetSources()[3], "C", 3, kSourceAuxInput, 4, 1);
    std::vector<int> ids;
    for (int n = 0; n < 6; ++n) ids.push_back(doc->GetNthSourceId(n));
    // The slots come first, then the further outputs by id. Slot 2 with output 2 gives 2 * 8 + 2 =
    // 18 and slot 3 with output 1 gives 8 + 3 = 11, so slot 3 comes first there. Past the last id
    // the result is -1.
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 3, 11, 18, -1}));
}

TEST_F(Compile, ImageCheck)
{
    // Builds an image the check accepts: the length goes in before the CRC, since the CRC covers
    // everything behind its own two bytes.
    auto whole = [](size_t n) {
        Bytes b(n, 0x5A);
        b[2] = uint8_t(n >> 8);
        b[3] = uint8_t(n);
        uint16_t crc = Crc16(b.data() + 2, b.size() - 2);
        b[0] = uint8_t(crc >> 8);
        b[1] = uint8_t(crc);
        return b;
    };
    EXPECT_TRUE(CQRV66Doc::CheckImage(whole(100)));
    // Length and CRC are right here; at 99 bytes the image is refused for being too short, while
    // 100 is enough.
    EXPECT_FALSE(CQRV66Doc::CheckImage(whole(99)));
    Bytes length = whole(120);
    // The stored length still says 120, but there are now 121 bytes.
    length.push_back(0);
    EXPECT_FALSE(CQRV66Doc::CheckImage(length));
    Bytes crc = whole(120);
    crc[1] ^= 1;
    EXPECT_FALSE(CQRV66Doc::CheckImage(crc));
    Bytes body = whole(120);
    body[50] ^= 0x80;
    EXPECT_FALSE(CQRV66Doc::CheckImage(body));
}

// ---- Memory usage -------------------------------------------------------------------------------

TEST_F(Compile, MemoryUsageWithoutDevice)
{
    // The port object is global, so one left open by an earlier test would lead to the device
    // part.
    g_comm.Close();
    auto doc = SmallQrv66();
    doc->OnCheckMemoryUsage();
    // The closed port is reported first, and the figures still follow, without a memory
    // percentage.
    ASSERT_EQ(services.messages.shown.size(), 2u);
    EXPECT_EQ(services.messages.shown[0].text, "Serial Port is not Open!\n\nAction Terminated.");
    EXPECT_EQ(services.messages.shown[1].text, "Project size: \t396 bytes\nTotal Commands:\t7\nUnique Commands:\t5");
    EXPECT_EQ(services.messages.shown[1].type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
}

TEST_F(Compile, MemoryUsageOfAFailedCompile)
{
    g_comm.Close();
    auto doc = New<CQRV66Doc>();
    CButtonData* k = Key(*doc, 0, 0, kEventTier, 3);
    for (int i = 0; i < 65; ++i) k->m_macro.Add(Level(*doc, 0, 1, 1));
    doc->OnCheckMemoryUsage();
    // The failed compile is reported once more by the command itself, as information and not with
    // the stop icon of the compiler's own messages.
    EXPECT_EQ(services.messages.Last(), "Could not compile the project!");
    EXPECT_EQ(services.messages.shown.back().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
}

TEST_F(Compile, MemoryUsageOfAConnectedController)
{
    Services::Install(static_cast<Clock*>(nullptr));   // the line waits really sleep
    struct Run {
        uint32_t size;
        std::string text;
    };
    // 396 of 0x1000 = 4096 bytes are 9.67 percent, shown as 9.7. With a size of 0 there is nothing
    // to divide by, and the percentage is left out.
    const Run runs[] = {
        {0x1000, "Project size: \t396 bytes\nTotal Commands:\t7\nUnique Commands:\t5\n\nConnected QRV-66's\n"
                 "Memory Usage:\t9.7%"},
        {0, "Project size: \t396 bytes\nTotal Commands:\t7\nUnique Commands:\t5"},   // no memory to share
    };
    for (const Run& r : runs) {
        DeviceSimulator sim;
        sim.SetStorage(0x2000, r.size);
        ASSERT_TRUE(OpenSimulatedPort(sim));
        auto doc = SmallQrv66();
        doc->OnCheckMemoryUsage();
        // The port is global and the simulator local to this pass, so the port is closed before
        // the simulator goes away.
        g_comm.Close();
        EXPECT_EQ(services.messages.Last(), r.text);
        // With the port open the figures are the one message; nothing about the serial port comes
        // before them.
        EXPECT_EQ(services.messages.shown.size(), 1u);
    }
}

} // namespace
