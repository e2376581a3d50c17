// Also tests CJyZone, CJySource, CJyPSource, CCorPanel, CJyPKeypad and
// CBtnGalleryImage.
#include "RecTestCmd.h"
#include "RecordTestUtil.h"
#include "model/CBtnGalleryImage.h"
#include "model/CCorPanel.h"
#include "model/CJyButton.h"
#include "model/CJyPKeypad.h"
#include "model/CJyPSource.h"

namespace {

Bytes ClassTag(const std::string& name)
{
    // The form in which an MFC archive introduces a class: the new-class mark FFFF, schema 1, a
    // 16-bit name length and the name without a terminator. The high length byte is fixed at zero,
    // so names must stay below 256 characters.
    return Cat({Hex("FF FF 01 00"), Bytes{uint8_t(name.size()), 0}, Str(name)});
}

// Everything of a version-2 key up to (not including) its extra text: key 5,
// face 0x20000, no icon, no custom image, at (30, 40), label "Hi".
Bytes KeyHead(uint8_t version)
{
    // The custom image slot comes after 1 + 3 x 4 = 13 bytes; its two zero bytes are the archive's
    // null object. Tests below replace or compare bytes at offset 13, so a change to the fields
    // before it must be carried over there.
    return Cat({Bytes{version}, Le32(5), Le32(0x20000), Le32(-1), Hex("00 00"), Le32(0), Le32(0), Le32(30),
                Le32(40), Hex("FF"), Le32(0), S("Arial"), Le32(12), Le32(0), Le32(0xFFFFFF), S("Hi"), Le32(0),
                Le32(0)});
}

// After the empty extra text comes the macro: a version byte of 1 and a 32-bit command count of 0.
Bytes PlainKeyV2() { return Cat({KeyHead(2), S(""), Hex("01 00 00 00 00")}); }

TEST(CJyButton, FileFormVersion2)
{
    // Only the fields that differ from a new key are set, so the comparison also pins the
    // defaults, such as Arial at size 12 and an icon of -1.
    CJyButton b;
    b.m_nKeyNumber = 5;
    b.m_nFaceImageId = 0x20000;
    b.m_nX = 30;
    b.m_nY = 40;
    b.m_strLabel = "Hi";
    EXPECT_EQ(ToHex(StoreRecord(b)), ToHex(PlainKeyV2()));

    b.m_strExtraText = "x";
    b.m_macro.Add(std::make_unique<CRecTestCmd>(9));
    // The command count becomes 1, and the command follows with its class tag, which lets the
    // reader create the right type.
    Bytes withMacro = Cat({KeyHead(2), S("x"), Hex("01 01 00 00 00"), ClassTag("CRecTestCmd"), RecTestCmdBody(9)});
    EXPECT_EQ(ToHex(StoreRecord(b)), ToHex(withMacro));

    CJyButton back;
    EXPECT_FALSE(LoadRecord(withMacro, back).oldFormat);
    EXPECT_EQ(back.m_nKeyNumber, 5);
    EXPECT_EQ(back.m_nX, 30);
    EXPECT_EQ(back.m_nY, 40);
    EXPECT_EQ(back.m_strLabel, "Hi");
    EXPECT_EQ(back.m_strExtraText, "x");
    ASSERT_EQ(back.m_macro.GetSize(), 1);
    EXPECT_EQ(static_cast<CRecTestCmd*>(back.m_macro.GetAt(0))->value, 9);
}

TEST(CJyButton, ReadsVersion1WithItsCommandArray)
{
    // Version 1 has neither extra text nor a macro version: a 16-bit count of 2 follows the head
    // directly. The second command carries 0x8001 instead of a full tag, a reference back to class
    // number 1 in this archive.
    Bytes v1 = Cat({KeyHead(1), Hex("02 00"), ClassTag("CRecTestCmd"), RecTestCmdBody(1), Hex("01 80"),
                    RecTestCmdBody(2)});
    CJyButton b;
    b.m_strExtraText = "";
    // The flag tells the caller that the record was in an earlier form, even though it loaded
    // completely.
    EXPECT_TRUE(LoadRecord(v1, b).oldFormat);
    EXPECT_EQ(b.m_strExtraText, "");
    ASSERT_EQ(b.m_macro.GetSize(), 2);
    EXPECT_EQ(static_cast<CRecTestCmd*>(b.m_macro.GetAt(0))->value, 1);
    EXPECT_EQ(static_cast<CRecTestCmd*>(b.m_macro.GetAt(1))->value, 2);
}

TEST(CJyButton, RefusesDamagedData)
{
    // Version 2 is the highest accepted, so the same bytes marked 3 must fail.
    Bytes v3 = PlainKeyV2();
    v3[0] = 3;
    EXPECT_TRUE(LoadFails<CJyButton>(v3));
    EXPECT_TRUE(LoadFails<CJyButton>(Cat({KeyHead(1), Hex("01 00 00 00")})));         // null command
    // FFFF in the 16-bit count means that a 32-bit count follows, here 0x7FFFFFFF, with no
    // elements behind it.
    EXPECT_TRUE(LoadFails<CJyButton>(Cat({KeyHead(1), Hex("FF FF FF FF FF 7F")})));   // huge array
    EXPECT_TRUE(LoadFails<CJyButton>(Cat({KeyHead(2), S(""), Hex("02 00 00 00 00")})));   // macro version
    // A custom image slot that names a class other than an image.
    Bytes wrongClass = PlainKeyV2();
    // The inserted object is itself complete and readable, so only its type can be the reason for
    // the refusal.
    Bytes tag = Cat({ClassTag("CRecTestCmd"), RecTestCmdBody(0)});
    // Removes the two-byte null object before the tagged one goes in at the same place.
    wrongClass.erase(wrongClass.begin() + 13, wrongClass.begin() + 15);
    wrongClass.insert(wrongClass.begin() + 13, tag.begin(), tag.end());
    EXPECT_TRUE(LoadFails<CJyButton>(wrongClass));
}

TEST(CJyButton, CustomImageIsStoredWithItsClass)
{
    CJyButton b;
    auto image = std::make_unique<CBtnGalleryImage>();
    ASSERT_TRUE(image->SetFromGdiplusBitmap(CArgbBitmap(3, 2, 0xFF102030), kOpaqueWhite));
    image->m_dwId = 0x10099;
    image->m_strName = "MINE";
    // The key takes over ownership; the local pointer is empty afterwards.
    b.SetCustomImage(std::move(image));
    Bytes out = StoreRecord(b);
    Bytes tag = ClassTag("CBtnGalleryImage");
    // Guards the slice below, which would otherwise run past the end of a short record.
    ASSERT_GT(out.size(), 13 + tag.size());
    EXPECT_EQ(ToHex(Bytes(out.begin() + 13, out.begin() + 13 + tag.size())), ToHex(tag));

    CJyButton back;
    LoadRecord(out, back);
    ASSERT_NE(back.GetCustomImage(), nullptr);
    EXPECT_EQ(back.GetCustomImage()->m_dwId, 0x10099u);
    EXPECT_EQ(back.GetCustomImage()->GetWidth(), 3);
    EXPECT_EQ(back.GetCustomImage()->m_strName, "MINE");
    // Storing the loaded key again compares everything at once, including the pixels and fields
    // not checked one by one.
    EXPECT_EQ(StoreRecord(back), out);
}

TEST(CJyButton, CopyIsDeep)
{
    CJyButton a;
    a.m_nKeyNumber = 3;
    a.m_nIconImageId = 0x10021;
    a.m_strLabel = "L";
    a.m_nTextColor = 0x0000FF;
    a.m_strFontName = "Courier";
    a.m_rect[2] = 7;
    a.m_macro.Add(std::make_unique<CRecTestCmd>(4));
    auto image = std::make_unique<CBtnGalleryImage>();
    image->m_dwId = 0x10077;
    a.SetCustomImage(std::move(image));
    CJyButton b;
    // The target starts with an image and a command of its own, so the test shows that copying
    // replaces old contents and does not append to them.
    b.SetCustomImage(std::make_unique<CBtnGalleryImage>());
    b.m_macro.Add(std::make_unique<CRecTestCmd>(8));
    a.CopyTo(b);
    EXPECT_EQ(b.m_nKeyNumber, 3);
    EXPECT_EQ(b.m_nIconImageId, 0x10021);
    EXPECT_EQ(b.m_strLabel, "L");
    EXPECT_EQ(b.m_nTextColor, 0x0000FFu);
    EXPECT_EQ(b.m_strFontName, "Courier");
    EXPECT_EQ(b.m_rect[2], 7);
    ASSERT_EQ(b.m_macro.GetSize(), 1);
    // Different addresses matter because each macro owns its commands; a shared pointer would be
    // freed twice.
    EXPECT_NE(b.m_macro.GetAt(0), a.m_macro.GetAt(0));
    EXPECT_EQ(static_cast<CRecTestCmd*>(b.m_macro.GetAt(0))->value, 4);
    ASSERT_NE(b.GetCustomImage(), nullptr);
    EXPECT_NE(b.GetCustomImage(), a.GetCustomImage());
    EXPECT_EQ(b.GetCustomImage()->m_dwId, 0x10077u);

    // Copying a key without image or commands must also remove what the target had.
    CJyButton plain;
    plain.CopyTo(b);
    EXPECT_EQ(b.GetCustomImage(), nullptr);
    EXPECT_TRUE(b.m_macro.IsEmpty());
}

// ---- source banks --------------------------------------------------------------

TEST(CJyPSource, FileFormVersion2)
{
    CJyPSource s;
    s.m_nSourceSlot = 3;
    s.m_nKey = 4;
    auto b = std::make_unique<CJyButton>();
    b->m_nKeyNumber = 5;
    b->m_nFaceImageId = 0x20000;
    b->m_nX = 30;
    b->m_nY = 40;
    b->m_strLabel = "Hi";
    s.m_buttons.push_back(std::move(b));
    // Version byte 2, slot byte 3, then key and button count as 32-bit values. The buttons follow
    // as bare records without class tags.
    Bytes expected = Cat({Hex("02 03"), Le32(4), Le32(1), PlainKeyV2()});
    EXPECT_EQ(ToHex(StoreRecord(s)), ToHex(expected));

    CJyPSource back;
    LoadRecord(expected, back);
    EXPECT_EQ(back.GetSourceIndex(), 3);
    EXPECT_EQ(back.GetKey(), 4);
    ASSERT_EQ(back.m_buttons.size(), 1u);
    EXPECT_EQ(back.m_buttons[0]->m_strLabel, "Hi");
}

TEST(CJyPSource, ReadsVersion1WithTaggedKeys)
{
    // Version 1 has another order: the button array comes first, with a 16-bit count and class
    // tags, and the slot byte and key come last.
    Bytes v1 = Cat({Hex("01"), Hex("01 00"), ClassTag("CJyButton"), PlainKeyV2(), Hex("06"), Le32(2)});
    CJyPSource s;
    // The contained button is already version 2, so the flag here comes from the source's own
    // version.
    EXPECT_TRUE(LoadRecord(v1, s).oldFormat);
    EXPECT_EQ(s.GetSourceIndex(), 6);
    EXPECT_EQ(s.GetKey(), 2);
    ASSERT_EQ(s.m_buttons.size(), 1u);
    EXPECT_EQ(s.m_buttons[0]->m_nKeyNumber, 5);
}

TEST(CJyPSource, RefusesDamagedData)
{
    EXPECT_TRUE(LoadFails<CJyPSource>(Cat({Hex("03 03"), Le32(4), Le32(0)})));
    // Claims 268,435,456 buttons with none behind the count.
    EXPECT_TRUE(LoadFails<CJyPSource>(Cat({Hex("02 03"), Le32(4), Le32(0x10000000)})));
    // Promises two buttons but holds one, so reading fails on the second.
    EXPECT_TRUE(LoadFails<CJyPSource>(Cat({Hex("02 03"), Le32(4), Le32(2), PlainKeyV2()})));
}

// ---- legacy records --------------------------------------------------------------

// A legacy zone: bytes 7, 8, name "Z", one source "S" without keys, one key.
Bytes LegacyZone()
{
    Bytes source = Cat({Hex("01"), Le32(3), S("S"), Le32(-1), Le32(-1), Le32(0)});
    // Both lists have a 32-bit count and hold bare records, the sources before the buttons.
    return Cat({Hex("01 07 08"), S("Z"), Le32(1), source, Le32(1), PlainKeyV2()});
}

TEST(CCorPanel, Version2UnpacksTheWord)
{
    // bits 0, 1 (mask), 8 and 10 (selection; the highest wins), 16 (flag)
    Bytes v2 = Cat({Hex("02"), S("Panel"), Le32(1), Le32(0), Le32(0x00010503), Le32(1), LegacyZone()});
    CCorPanel p;
    EXPECT_TRUE(LoadRecord(v2, p).oldFormat);
    // The second byte of 0x00010503 is 05, bits 0 and 2 of that byte; the higher one gives
    // selection 2. The low byte 03 is the mask, and bit 16 sets the flag.
    EXPECT_EQ(p.m_nSelected, 2);
    EXPECT_EQ(p.m_nMask, 3);
    EXPECT_TRUE(p.m_bFlag);
    ASSERT_EQ(p.m_zones.size(), 1u);
    const CJyZone& z = *p.m_zones[0];
    EXPECT_EQ(z.m_strName, "Z");
    EXPECT_EQ(z.m_nCurrentSource, 0);
    ASSERT_EQ(z.m_sources.size(), 1u);
    EXPECT_EQ(z.m_sources[0]->m_strName, "S");
    EXPECT_EQ(z.m_sources[0]->m_nValue3, 3);
    ASSERT_EQ(z.m_buttons.size(), 1u);
}

TEST(CCorPanel, Version3FileForm)
{
    CCorPanel p;
    p.m_strName = "P";
    p.m_bFlag = true;
    p.m_nSelected = 4;
    p.m_nMask = 0x21;
    // In place of the packed word, version 3 writes three values: a 32-bit flag, one byte of
    // selection and a 32-bit mask. The last four bytes are the zone count, here 0.
    Bytes expected = Cat({Hex("03"), S("P"), Le32(1), Le32(0), Le32(1), Hex("04"), Le32(0x21), Le32(0)});
    EXPECT_EQ(ToHex(StoreRecord(p)), ToHex(expected));
    CCorPanel back;
    EXPECT_FALSE(LoadRecord(expected, back).oldFormat);
    EXPECT_EQ(back.m_nSelected, 4);
}

TEST(LegacyRecords, RefuseDamagedData)
{
    // Version 1 is refused for a panel, while zones and sources are read in exactly that version.
    EXPECT_TRUE(LoadFails<CCorPanel>(Cat({Hex("01"), S("P"), Le32(1), Le32(0), Le32(0), Le32(0)})));
    EXPECT_TRUE(LoadFails<CCorPanel>(Cat({Hex("03"), S("P"), Le32(1), Le32(0), Le32(1), Hex("04"), Le32(0),
                                          Le32(0x7FFFFFFF)})));
    EXPECT_TRUE(LoadFails<CJyZone>(Cat({Hex("02 07 08"), S("Z"), Le32(0), Le32(0)})));
    // A source count of 16,777,216 with nothing to back it.
    EXPECT_TRUE(LoadFails<CJyZone>(Cat({Hex("01 07 08"), S("Z"), Le32(0x01000000), Le32(0)})));
    EXPECT_TRUE(LoadFails<CJySource>(Cat({Hex("02"), Le32(3), S("S"), Le32(-1), Le32(-1), Le32(0)})));
}

TEST(CJyPKeypad, ReadsAsAnObjectAndWritesNothing)
{
    Bytes values;
    // Each of the 48 values equals its index, so finding 47 in the last place shows that none was
    // skipped.
    for (int k = 0; k < 48; ++k) values = Cat({values, Le32(k)});
    Bytes source = Cat({Hex("02 01"), Le32(5), Le32(0)});
    Bytes body = Cat({Hex("01"), S("Old"), Le32(1), Le32(1), Le32(9), Le32(11), Hex("1E"), Le32(0), Le32(1),
                      Le32(2), values, Hex("01 00"), ClassTag("CJyPSource"), source});
    // The class tag comes first because the keypad is read through a pointer, and the archive
    // needs the name to create the object.
    Bytes file = Cat({ClassTag("CJyPKeypad"), body});
    CMemFile mf(file);
    CArchive ar(mf, CArchive::load, "old.jtp");
    std::unique_ptr<CJyPKeypad> k;
    ar >> k;
    ASSERT_NE(k, nullptr);
    // Nothing may be left over, or whatever follows in a real file would be read from the wrong
    // position.
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(k->m_strName, "Old");
    EXPECT_TRUE(k->m_bInfrared);
    EXPECT_EQ(k->m_nMuteKey, 9);
    EXPECT_EQ(k->m_nPowerOffKey, 11);
    EXPECT_EQ(k->m_nBacklight, 0x1E);
    EXPECT_EQ(k->m_nNumericPos, 2);
    EXPECT_EQ(k->m_keyValues[47], 47);
    ASSERT_EQ(k->m_sources.size(), 1u);
    EXPECT_EQ(k->m_sources[0]->GetSourceIndex(), 1);
    EXPECT_EQ(k->m_sources[0]->GetKey(), 5);

    // This record type can only be read; storing it adds no bytes, not even a version.
    EXPECT_TRUE(StoreRecord(*k).empty());

    CMemFile nullFile(Hex("00 00"));
    CArchive nullAr(nullFile, CArchive::load, "old.jtp");
    // The null object replaces the keypad that k held until now.
    nullAr >> k;
    EXPECT_EQ(k, nullptr);

    // Differs from the readable body in the value after the 1E byte, 5 instead of 0, and in its
    // empty source list. The list is valid, so the position is what gets refused.
    Bytes badPos = Cat({Hex("01"), S("Old"), Le32(1), Le32(1), Le32(9), Le32(11), Hex("1E"), Le32(5), Le32(1),
                        Le32(2), values, Hex("00 00")});
    EXPECT_TRUE(LoadFails<CJyPKeypad>(badPos));
}

} // namespace
