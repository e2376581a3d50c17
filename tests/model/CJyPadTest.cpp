// Also tests CDLVP and CVEXA3.
#include "RecordTestUtil.h"
#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"

namespace {

// These four bytes are -1 as a little-endian 32-bit integer, the value a key reads back as when
// nothing is assigned to it.
const Bytes kNone = Hex("FF FF FF FF");

TEST(CDLVP, NewVariant3Is148Bytes)
{
    CDLVP d;
    d.SetVariant(3);
    // The parts add up as 1 version byte, 4 for the variant, 1 for the empty name, 1 for the LED
    // intensity (0x64 = 100), 1 for the key count (0x23 = 35) and 35 * 4 = 140 for the values,
    // which gives 148.
    Bytes expected = Cat({Hex("01"), Hex("03 00 00 00"), S(""), Hex("64"), Hex("23"), Repeat(kNone, 35)});
    ASSERT_EQ(expected.size(), 148u);
    EXPECT_EQ(ToHex(StoreRecord(d)), ToHex(expected));
}

TEST(CDLVP, ReadsValuesThenAppliesTheVariant)
{
    // Variant 3 stored with key count 0: the variant sets 35 again.
    Bytes values;
    for (int i = 0; i < 35; ++i) values = Cat({values, Le32(0x10000 + i)});
    // The file carries 35 values although its count byte says 0, so the number of values to read
    // can't come from that byte. Storing the object again writes the corrected count, 0x23.
    Bytes file = Cat({Hex("01"), Le32(3), S("Den"), Hex("32"), Hex("00"), values});
    CDLVP d;
    LoadRecord(file, d);
    EXPECT_EQ(d.GetVariant(), 3);
    EXPECT_EQ(d.GetKeyCount(), 35);
    EXPECT_EQ(d.GetLedIntensity(), 0x32);
    EXPECT_EQ(d.GetName(), "Den");
    // Values are held by entry and looked up by key code through the variant's layout: code 0x26
    // is entry 34 and code 0x19 is entry 10.
    EXPECT_EQ(d.GetKeyValue(0x26), 0x10000 + 34);
    EXPECT_EQ(d.GetKeyValue(0x19), 0x10000 + 10);
    EXPECT_EQ(ToHex(StoreRecord(d)), ToHex(Cat({Hex("01"), Le32(3), S("Den"), Hex("32 23"), values})));
}

TEST(CDLVP, KeyCountOfAVariantWithoutLayoutStaysInsideTheTable)
{
    CDLVP d;
    // A count of 0xFF would lead far past the 35 stored values. Variant 7 has no layout to correct
    // it, so the load itself has to bound it, and lookups by code must then find nothing.
    LoadRecord(Cat({Hex("01"), Le32(7), S(""), Hex("64"), Hex("FF"), Repeat(kNone, 35)}), d);
    EXPECT_EQ(d.GetVariant(), 7);
    EXPECT_LE(d.GetKeyCount(), 21);
    EXPECT_EQ(d.GetKeyCodeAt(d.GetKeyCount()), -1);
    EXPECT_EQ(d.FindKeyIndex(0x26), -1);
    EXPECT_EQ(d.GetFirstKeyCode(), -1);
    EXPECT_EQ(d.GetBackgroundImageId(), -1);
}

TEST(CDLVP, RefusesDamagedData)
{
    // The first record fails on its version byte, 2 instead of 1. The second has the right header
    // but ends one value, or 4 bytes, too early.
    EXPECT_TRUE(LoadFails<CDLVP>(Cat({Hex("02"), Le32(3), S(""), Hex("64 23"), Repeat(kNone, 35)})));
    EXPECT_TRUE(LoadFails<CDLVP>(Cat({Hex("01"), Le32(3), S(""), Hex("64 23"), Repeat(kNone, 34)})));
}

TEST(CDLVP, NewObjectHasNoKeysUntilAVariantIsSet)
{
    CDLVP d;
    EXPECT_EQ(d.GetKeyCount(), 0);
    EXPECT_FALSE(d.HasKey(0x00));
    // Before a variant is set no code resolves to an entry, so the setter reports false instead of
    // writing to entry 0.
    EXPECT_FALSE(d.SetKeyValue(0x00, 5));
    EXPECT_EQ(d.GetLedIntensity(), 100);
    EXPECT_EQ(d.GetBackgroundImageId(), -1);
}

TEST(CDLVP, VariantsAndKeyCodes)
{
    CDLVP d;
    d.SetVariant(2);
    // Entries don't follow code order: in this layout code 0x02 is entry 4. Code that walks the
    // keys has to go through GetKeyCodeAt and not count codes upwards.
    EXPECT_EQ(d.GetKeyCount(), 21);
    EXPECT_EQ(d.GetBackgroundImageId(), 0x800000);
    EXPECT_EQ(d.GetFirstKeyCode(), 0x00);
    EXPECT_EQ(d.GetLastKeyCode(), 0x18);
    // The same code is accepted further down once variant 3 is set, so what counts as a key
    // depends on the current variant.
    EXPECT_FALSE(d.SetKeyValue(0x19, 1));
    EXPECT_EQ(d.GetKeyImageId(0x12), 0x890000);
    EXPECT_EQ(d.GetKeyPosition(0x12), (POINT{42, 195}));
    // A code outside the layout yields the point (0, 0), not an error. Callers that need to tell
    // the difference have to ask HasKey or FindKeyIndex.
    EXPECT_EQ(d.GetKeyPosition(0x26), (POINT{0, 0}));

    d.SetVariant(3);
    EXPECT_EQ(d.GetBackgroundImageId(), 0x810000);
    EXPECT_EQ(d.GetFirstKeyCode(), 0x00);
    EXPECT_EQ(d.GetLastKeyCode(), 0x26);
    EXPECT_TRUE(d.SetKeyValue(0x19, 77));
    EXPECT_EQ(d.FindKeyIndex(0x19), 10);
    EXPECT_EQ(d.GetValueAt(10), 77);
    // Entries run from 0 to 34, so 35 is the first index past the end and -1 the last before the
    // start.
    EXPECT_EQ(d.GetKeyCodeAt(35), -1);
    EXPECT_EQ(d.GetKeyCodeAt(-1), -1);
}

TEST(CDLVP, SwitchingTo11KeepsEntriesNotKeyCodes)
{
    CDLVP d;
    d.SetVariant(3);
    d.SetKeyValue(0x06, 100);   // entry 4 of the 2.1 table
    d.SetKeyValue(0x26, 200);   // entry 34
    // The change shrinks the table from 35 entries to 21. Entry 4 survives and now answers to
    // another code, while entry 34 lies beyond the new count and reads as -1.
    d.SetVariant(2);
    EXPECT_EQ(d.GetValueAt(4), 100);
    EXPECT_EQ(d.GetKeyValue(0x02), 100);   // entry 4 of the 1.1 table
    EXPECT_EQ(d.GetKeyValue(0x06), -1);
    EXPECT_EQ(d.GetValueAt(34), -1);
}

TEST(CDLVP, CopyAppliesTheVariant)
{
    CDLVP a;
    a.SetVariant(3);
    a.SetKeyValue(0x26, 9);
    a.SetLedIntensity(40);
    a.SetName("n");
    CDLVP b;
    // The target starts without a layout. Had the copy moved the values but not the variant,
    // looking up 0x26 in it would give -1.
    a.CopyTo(b);
    EXPECT_EQ(b.GetVariant(), 3);
    EXPECT_EQ(b.GetKeyCount(), 35);
    EXPECT_EQ(b.GetKeyValue(0x26), 9);
    EXPECT_EQ(b.GetLedIntensity(), 40);
    EXPECT_EQ(b.GetName(), "n");
}

TEST(CVEXA3, NewIs43BytesAndReadsBack)
{
    CVEXA3 v;
    // 1 version byte, 1 for the empty name, 1 for the key count (0x0A = 10) and 10 * 4 for the
    // values make 43.
    Bytes expected = Cat({Hex("01"), S(""), Hex("0A"), Repeat(kNone, 10)});
    ASSERT_EQ(expected.size(), 43u);
    EXPECT_EQ(ToHex(StoreRecord(v)), ToHex(expected));

    // The address is set before the load so that the last check can show that reading a record
    // leaves it alone.
    v.SetAddress(4);
    Bytes values;
    for (int i = 0; i < 10; ++i) values = Cat({values, Le32(i)});
    LoadRecord(Cat({Hex("01"), S("V"), Hex("0A"), values}), v);
    EXPECT_EQ(v.GetName(), "V");
    EXPECT_EQ(v.GetKeyValue(0x48), 0);
    EXPECT_EQ(v.GetKeyValue(0x51), 9);
    EXPECT_EQ(v.GetAddress(), 4);   // not in the file
}

TEST(CVEXA3, StoredKeyCountIsBoundedByTheLayout)
{
    CVEXA3 v;
    // Here the layout is fixed at ten keys, so a stored count of 255 is brought back to 10.
    LoadRecord(Cat({Hex("01"), S(""), Hex("FF"), Repeat(kNone, 10)}), v);
    EXPECT_EQ(v.GetKeyCount(), 10);
    EXPECT_EQ(v.GetKeyCodeAt(9), 0x51);
    EXPECT_EQ(v.GetKeyCodeAt(10), -1);
    EXPECT_TRUE(LoadFails<CVEXA3>(Cat({Hex("02"), S(""), Hex("0A"), Repeat(kNone, 10)})));
    EXPECT_TRUE(LoadFails<CVEXA3>(Cat({Hex("01"), S(""), Hex("0A"), Repeat(kNone, 9)})));
}

TEST(CVEXA3, KeysAndCopy)
{
    CVEXA3 v;
    EXPECT_EQ(v.GetBackgroundImageId(), 0x1000000);
    EXPECT_EQ(v.GetKeyImageId(0x4A), 0x1030000);
    EXPECT_EQ(v.GetKeyPosition(0x51), (POINT{265, 221}));
    EXPECT_FALSE(v.SetKeyValue(0x47, 1));
    EXPECT_TRUE(v.SetKeyValue(0x4E, 3));
    v.SetAddress(5);
    CVEXA3 c;
    v.CopyTo(c);
    EXPECT_EQ(c.GetKeyValue(0x4E), 3);
    // The address 5 doesn't travel with the copy; the target has -1, meaning none set.
    EXPECT_EQ(c.GetAddress(), -1);
}

// ---- Jy-Pad ----------------------------------------------------------------

TEST(CJyPad, PlatesCreateTheirKeys)
{
    CJyPad p;
    EXPECT_TRUE(p.GetKeys().empty());
    // The arguments are the positions of the master, function and numeric plates, then the
    // infrared window. Positions are 0 left, 1 centre and 2 right; -1 leaves the plate out. The
    // master plate alone brings keys 0 to 12.
    p.SetPlates(0, -1, -1, false);
    ASSERT_EQ(p.GetKeys().size(), 13u);
    for (int k = 0; k <= 12; ++k) EXPECT_NE(p.FindKey(k), nullptr) << k;
    EXPECT_EQ(p.FindKey(16), nullptr);
    EXPECT_EQ(p.GetPlateCount(), 1);
    EXPECT_EQ(p.FindKey(8)->m_nFaceImageId, 0x30000);
}

TEST(CJyPad, PlacesPlatesAndTheInfraredWindow)
{
    CJyPad p;
    p.SetPlates(0, -1, -1, false);
    // Key 8 gets an icon first because the infrared window takes over that key's place: its face
    // changes from 0x30000 to 0x40000 and the icon must go.
    p.SetKeyValue(8, 0x10022);
    p.SetPlates(1, 2, 0, true);
    EXPECT_EQ(p.GetPlateCount(), 3);
    EXPECT_EQ(p.FindPlateAtPosition(0), CJyPad::plateNumeric);
    EXPECT_EQ(p.FindPlateAtPosition(2), CJyPad::plateFunction);
    EXPECT_EQ(p.GetKeyPosition(0), (POINT{150, 16}));
    EXPECT_EQ(p.GetKeyPosition(32), (POINT{290, 10}));
    EXPECT_EQ(p.GetKeyPosition(16), (POINT{11, 12}));
    CJyButton* k0 = p.FindKey(0);
    EXPECT_EQ(k0->m_nX, 150);
    EXPECT_EQ(k0->m_nY, 16);
    EXPECT_EQ(p.FindKey(8)->m_nFaceImageId, 0x40000);
    EXPECT_EQ(p.GetKeyValue(8), -1);
    // Code 13 lies in the range 0 to 63 but belongs to no key, and 64 is just past it. Both fall
    // back to (0, 0).
    EXPECT_EQ(p.GetKeyPosition(13), (POINT{0, 0}));
    EXPECT_EQ(p.GetKeyPosition(64), (POINT{0, 0}));
}

TEST(CJyPad, RemovingAPlateDropsItsIcons)
{
    CJyPad p;
    p.SetPlates(0, 1, -1, false);
    p.SetKeyValue(33, 0x10040);
    p.SetKeyValue(5, 0x10041);
    p.SetPlates(0, -1, -1, false);
    EXPECT_EQ(p.FindKey(33), nullptr);
    EXPECT_FALSE(p.SetKeyValue(33, 1));
    // The function plate returns with new buttons, so key 33 must not show its old icon again. Key
    // 5 stays on the master plate throughout and only moves: x is 72 on the plate plus 280 for the
    // right position.
    p.SetPlates(2, 1, -1, false);
    EXPECT_EQ(p.GetKeyValue(33), -1);
    EXPECT_EQ(p.GetKeyValue(5), 0x10041);   // moving a plate keeps its icons
    EXPECT_EQ(p.FindKey(5)->m_nX, 280 + 72);
}

TEST(CJyPad, FileForm)
{
    CJyPad p;
    p.SetName("Pad");
    p.SetPlates(0, -1, -1, false);
    p.SetKeyValue(3, 0x10021);
    Bytes values;
    for (int k = 0; k < 64; ++k) values = Cat({values, k == 3 ? Le32(0x10021) : kNone});
    // The infrared flag comes before the three plate positions here, unlike in SetPlates. All 64
    // values are written, with -1 for codes that have no button, so the record's length doesn't
    // depend on the plates.
    Bytes expected = Cat({Hex("01"), S("Pad"), Le32(0), Le32(0), Le32(-1), Le32(-1), values});
    EXPECT_EQ(ToHex(StoreRecord(p)), ToHex(expected));

    CJyPad back;
    LoadRecord(expected, back);
    EXPECT_EQ(back.GetName(), "Pad");
    EXPECT_EQ(back.GetKeys().size(), 13u);
    EXPECT_EQ(back.GetKeyValue(3), 0x10021);
}

TEST(CJyPad, FileWithoutMasterCreatesNoKeys)
{
    Bytes values;
    for (int k = 0; k < 64; ++k) values = Cat({values, Le32(0x10000 + k)});
    CJyPad p;
    // The function and numeric plates have valid positions, but without a master plate they don't
    // count, and the 64 values find no buttons to go to.
    LoadRecord(Cat({Hex("01"), S(""), Le32(1), Le32(-1), Le32(0), Le32(1), values}), p);
    EXPECT_TRUE(p.GetKeys().empty());
    EXPECT_EQ(p.GetPlateCount(), 0);
}

TEST(CJyPad, RefusesDamagedData)
{
    Bytes values = Repeat(kNone, 64);
    EXPECT_TRUE(LoadFails<CJyPad>(Cat({Hex("02"), S(""), Le32(0), Le32(0), Le32(-1), Le32(-1), values})));
    // Plate positions outside left, centre, right.
    EXPECT_TRUE(LoadFails<CJyPad>(Cat({Hex("01"), S(""), Le32(0), Le32(3), Le32(-1), Le32(-1), values})));
    // -1 is the lowest legal position, so -2 is the nearest value that has to be refused.
    EXPECT_TRUE(LoadFails<CJyPad>(Cat({Hex("01"), S(""), Le32(0), Le32(0), Le32(-2), Le32(-1), values})));
    EXPECT_TRUE(LoadFails<CJyPad>(Cat({Hex("01"), S(""), Le32(0), Le32(0), Le32(-1), Le32(0x7FFFFFFF), values})));
    EXPECT_TRUE(LoadFails<CJyPad>(Cat({Hex("01"), S(""), Le32(0), Le32(0), Le32(-1), Le32(-1), Repeat(kNone, 63)})));
}

TEST(CJyPad, CopyIsDeep)
{
    CJyPad a;
    a.SetPlates(0, 1, 2, true);
    a.SetKeyValue(20, 0x10050);
    a.SetName("x");
    CJyPad b;
    b.SetPlates(2, -1, -1, false);
    a.CopyTo(b);
    EXPECT_EQ(b.GetKeys().size(), a.GetKeys().size());
    EXPECT_EQ(b.GetKeyValue(20), 0x10050);
    EXPECT_TRUE(b.HasInfraredWindow());
    EXPECT_EQ(b.GetPlatePosition(CJyPad::plateNumeric), 2);
    // Changing the source after the copy shows that the target owns its own buttons; shared ones
    // would change with it.
    a.SetKeyValue(20, 1);
    EXPECT_EQ(b.GetKeyValue(20), 0x10050);
}

TEST(JyPadTables, FaceIdsAndOffsets)
{
    EXPECT_EQ(GetJyPadKeyImageId(-1), -1);
    EXPECT_EQ(GetJyPadKeyImageId(64), -1);
    EXPECT_EQ(GetJyPadKeyImageId(13), -1);
    // 0 is a different answer from -1, so callers must compare with -1 to detect a key without a
    // face.
    EXPECT_EQ(GetJyPadKeyImageId(50), 0);
    EXPECT_EQ(GetJyPadKeyImageId(44), 0x140000);
    EXPECT_EQ(GetJyPadPlateOffset(2), (POINT{280, 0}));
    EXPECT_EQ(GetJyPadPlateOffset(3), (POINT{0, 0}));
}

} // namespace
