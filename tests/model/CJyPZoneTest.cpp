/*
 * Checks how a zone record is read, written and edited. File layouts are put together byte by
 * byte, loaded and inspected through the getters; the version 5 layout must come back identical
 * when stored, while versions 1 to 4 load as old format and leave defaults for what they lack. The
 * later tests work on zones in memory and pin down how source slots, keypads, button lists and the
 * three keypad pictures depend on each other. The last test looks up zones from tree items by
 * address.
 */
#include "RecordTestUtil.h"
#include "model/CJyPZone.h"

namespace {

// Minus one as a little-endian 32-bit number, the stored form of "no key".
const Bytes kNone = Hex("FF FF FF FF");

Bytes SourceKeys(std::initializer_list<int32_t> keys)
{
    Bytes b;
    for (int32_t k : keys) b = Cat({b, Le32(k)});
    return b;
}

TEST(CJyPZone, EmptyNewZoneIs87Bytes)
{
    CJyPZone z;
    // One version byte, two flags (8), the power-off and mute keys (16), backlight, empty name,
    // zone number (4), eight source keys (32), then six 4-byte fields (24): 1 + 8 + 16 + 1 + 1 + 4
    // + 32 + 24 = 87.
    Bytes expected = Cat({Hex("05"), Le32(1), Le32(0), Repeat(kNone, 4), Hex("FF"), S(""), Le32(-1),
                          Repeat(kNone, 8), Le32(0), Le32(0), Le32(0), Le32(0), Le32(1), Le32(0)});
    ASSERT_EQ(expected.size(), 87u);
    EXPECT_EQ(ToHex(StoreRecord(z)), ToHex(expected));
}

// A version-5 zone with a DLVP, two keypads and one list, written by hand.
Bytes FullZoneV5()
{
    // Thirty-five key values follow, one set and 34 empty, although GetKeyCount answers 21 for
    // this variant 2; the unused rest has to be read and written back too.
    Bytes dlvp = Cat({Hex("01"), Le32(2), S("D"), Hex("50 15"), Le32(0x10030), Repeat(kNone, 34)});
    Bytes keypads = Cat({Le32(2), Hex("01"), Le32(10), Le32(2), Le32(0), S(""), S(""), Hex("01"), Le32(2),
                         Le32(1), Le32(0), S(""), S("Hall")});
    Bytes lists = Cat({Le32(1), Hex("01 00 01 00 2A 01 00"), S("Up")});
    // The 4-byte flags after the source keys tell whether a Jy-Pad, a DLVP and a VEXA3 record
    // follows, here 0, 1 and 0. The 0 before the lists is the preamp muting flag.
    return Cat({Hex("05"), Le32(0), Le32(1), Le32(11), Le32(0x4F), Le32(9), Le32(0x4E), Hex("1E"), S("Den"),
                Le32(2), SourceKeys({5, -1, 3, -1, -1, -1, -1, -1}), Le32(0), Le32(1), dlvp, Le32(0), keypads,
                Le32(0), lists});
}

TEST(CJyPZone, ReadsAndRewritesVersion5)
{
    Bytes file = FullZoneV5();
    CJyPZone z;
    EXPECT_FALSE(LoadRecord(file, z).oldFormat);
    EXPECT_FALSE(z.m_bInitiatesWholeHouse);
    EXPECT_TRUE(z.m_bIgnoresWholeHouse);
    EXPECT_FALSE(z.m_bPreampMuting);
    EXPECT_EQ(z.m_nBacklight, 0x1E);
    EXPECT_EQ(z.m_strName, "Den");
    EXPECT_EQ(z.m_nZoneNumber, 2);
    // Jy-Pad and DLVP share one power-off key and one mute key, 11 and 9, while the VEXA3 has its
    // own pair. The file stores both power-off keys before both mute keys.
    EXPECT_EQ(z.GetPowerOffKey(keypadTypeJyPad), 11);
    EXPECT_EQ(z.GetPowerOffKey(keypadTypeVEXA3), 0x4F);
    EXPECT_EQ(z.GetMuteKey(keypadTypeDLVP), 9);
    EXPECT_EQ(z.GetMuteKey(keypadTypeVEXA3), 0x4E);
    ASSERT_NE(z.GetDLVP(), nullptr);
    EXPECT_EQ(z.GetJyPad(), nullptr);
    EXPECT_EQ(z.GetVEXA3(), nullptr);
    EXPECT_EQ(z.GetDLVP()->GetKeyCount(), 21);
    EXPECT_EQ(z.GetKeyValue(0x00, keypadTypeDLVP), 0x10030);
    EXPECT_EQ(z.GetGraphicKeypadModel(), 2);
    // Addresses are listed in rising order and as hex digits, so 10 and 2 become "2, A".
    EXPECT_EQ(z.GetKeypadAddressList(0), "2, A");
    EXPECT_EQ(z.FindKeypad(2)->m_strName, "Hall");
    EXPECT_EQ(z.GetVirtualButtonName(0, 0x2A), "Up");
    EXPECT_EQ(z.GetCurrentSource(), 0);
    EXPECT_EQ(ToHex(StoreRecord(z)), ToHex(file));
}

TEST(CJyPZone, ReadsVersion2To4)
{
    // Builds the older layouts, which have one power-off and one mute key and end without button
    // lists. Version 4 adds a presence flag before the keypads, and versions 3 and 4 add the
    // preamp muting value after them.
    auto old = [](uint8_t version, bool corPanel) {
        Bytes b = Cat({Bytes{version}, Le32(1), Le32(0), Le32(11), Le32(9), Hex("FF"), S("Old"), Le32(1),
                       SourceKeys({-1, 4, -1, -1, -1, -1, 2, -1}), Le32(0)});
        // The same checks run with and without this record, so it must be read to its exact end or
        // the keypads behind it would be misread.
        if (corPanel) {
            Bytes panel = Cat({Hex("03"), S("P"), Le32(1), Le32(0), Le32(0), Hex("00"), Le32(0), Le32(0)});
            b = Cat({b, Le32(1), panel});
        } else {
            b = Cat({b, Le32(0)});
        }
        if (version == 4) b = Cat({b, Le32(0)});
        b = Cat({b, Le32(1), Hex("01"), Le32(3), Le32(1), Le32(0), S(""), S("")});
        if (version >= 3) b = Cat({b, Le32(0)});
        return b;
    };
    for (uint8_t version : {2, 3, 4}) {
        for (bool corPanel : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << int(version) << " panel " << corPanel);
            CJyPZone z;
            EXPECT_TRUE(LoadRecord(old(version, corPanel), z).oldFormat);
            EXPECT_EQ(z.m_strName, "Old");
            EXPECT_EQ(z.GetPowerOffKey(keypadTypeJyPad), 11);
            EXPECT_EQ(z.GetMuteKey(keypadTypeJyPad), 9);
            EXPECT_EQ(z.GetMuteKey(keypadTypeVEXA3), -1);
            EXPECT_EQ(z.GetPowerOffKey(keypadTypeVEXA3), -1);
            EXPECT_EQ(z.m_bPreampMuting, version == 2);   // absent in version 2: keeps TRUE
            EXPECT_NE(z.FindKeypad(3), nullptr);
            // Lists are made for the slots that have keys, the first of them current.
            ASSERT_EQ(z.GetVirtualButtonLists().size(), 2u);
            EXPECT_EQ(z.GetSourceIdAt(0), 1);
            EXPECT_EQ(z.GetSourceIdAt(1), 6);
            EXPECT_EQ(z.GetCurrentSource(), 1);
        }
    }
}

TEST(CJyPZone, Version4ReadsPastATouchPanelRecord)
{
    Bytes panel = Cat({Hex("01 05"), Le32(-1), S("Panel"), Hex("00"), S("Original"), Hex("00"), Le32(0), Le32(0)});
    Bytes file = Cat({Hex("04"), Le32(1), Le32(0), Le32(11), Le32(9), Hex("FF"), S("Old"), Le32(1), Repeat(kNone, 8),
                      Le32(0), Le32(0), Le32(1), panel, Le32(0), Le32(1)});
    CJyPZone z;
    LoadRecord(file, z);
    EXPECT_EQ(z.m_strName, "Old");
    EXPECT_TRUE(z.m_bPreampMuting);
    // A damaged panel record fails the zone.
    Bytes damaged = file;
    // Two 4-byte fields follow the panel, so its first byte lies 8 plus the panel's size before
    // the end.
    damaged[damaged.size() - 8 - panel.size()] = 2;   // the panel's version byte
    EXPECT_TRUE(LoadFails<CJyPZone>(damaged));
}

TEST(CJyPZone, Version1HoldsNothingMore)
{
    CJyPZone z;
    // Set before the load, because a version 1 record is just its version byte and must leave the
    // values already in the object alone. After the load slot 3 has a list as well.
    z.SetSourceKey(3, 7);
    EXPECT_TRUE(LoadRecord(Hex("01"), z).oldFormat);
    EXPECT_EQ(z.GetSourceKey(3), 7);
    ASSERT_NE(z.FindVirtualButtonList(3), nullptr);
}

TEST(CJyPZone, RefusesDamagedData)
{
    Bytes good = FullZoneV5();
    EXPECT_TRUE(LoadFails<CJyPZone>(Hex("06")));
    EXPECT_TRUE(LoadFails<CJyPZone>(Hex("00")));
    // Byte 10 lies in the first power-off key, byte 60 among the source keys at offsets 34 to 65,
    // and the last cut takes one letter off the name "Up".
    for (size_t cut : {size_t(10), size_t(60), good.size() - 1}) {
        Bytes shortened(good.begin(), good.begin() + cut);
        EXPECT_TRUE(LoadFails<CJyPZone>(shortened)) << cut;
    }
    // Keypad and list counts far beyond the data.
    Bytes empty = Cat({Hex("05"), Le32(1), Le32(0), Repeat(kNone, 4), Hex("FF"), S(""), Le32(-1), Repeat(kNone, 8),
                       Le32(0), Le32(0), Le32(0)});
    EXPECT_TRUE(LoadFails<CJyPZone>(Cat({empty, Hex("FF FF FF 7F")})));
    EXPECT_TRUE(LoadFails<CJyPZone>(Cat({empty, Le32(0), Le32(1), Hex("FF FF FF FF")})));
}

// ---- operations --------------------------------------------------------------

TEST(CJyPZone, SourcesAndCurrentSource)
{
    CJyPZone z;
    z.SetSourceKey(0, 5);
    z.SetSourceKey(2, 3);
    EXPECT_EQ(z.GetCurrentSource(), 0);
    // Keys 5 and 3 are taken, so 0 is the lowest free one; it is a key number, not a slot.
    EXPECT_EQ(z.FindUnusedSourceKey(), 0);
    EXPECT_EQ(z.CountSources(), 2);
    EXPECT_EQ(z.CountAssignedSources(), 2);
    EXPECT_EQ(z.FindSourceOfKey(3), 2);
    EXPECT_EQ(z.GetSourceKey(8), -1);
    EXPECT_TRUE(z.IsSetUp());
    z.AddVirtualButtonList(10);
    EXPECT_EQ(z.CountSources(), 3);
    EXPECT_TRUE(z.IsSourceUsed(10));
    EXPECT_FALSE(z.IsSourceUsed(1));

    CJyPZone full;
    for (int s = 0; s < 8; ++s) full.SetSourceKey(s, s);
    EXPECT_EQ(full.FindUnusedSourceKey(), 0xFF);

    CJyPZone listsOnly;
    listsOnly.AddVirtualButton(17, 1, "x");
    EXPECT_EQ(listsOnly.GetCurrentSource(), 17);
    EXPECT_TRUE(listsOnly.IsSetUp());
    EXPECT_FALSE(CJyPZone().IsSetUp());
}

TEST(CJyPZone, RemoveSourceClearsItsIconAndLists)
{
    CJyPZone z;
    z.SetJyPad(std::make_unique<CJyPad>());
    z.GetJyPad()->SetPlates(0, -1, -1, false);
    z.SetSourceKey(1, 4);
    z.SetKeyValue(4, 0x10021, keypadTypeJyPad);
    z.AddVirtualButtonList(1);
    z.AddVirtualButtonList(9);
    z.AddVirtualButtonList(17);
    z.AddVirtualButtonList(2);
    // Source 1 owns the icon on its key 4 and the lists 1, 9 and 17, which all leave remainder 1
    // when divided by 8; list 2 belongs to another slot and stays.
    z.RemoveSource(1);
    EXPECT_EQ(z.GetSourceKey(1), -1);
    EXPECT_EQ(z.GetKeyValue(4, keypadTypeJyPad), -1);
    ASSERT_EQ(z.GetVirtualButtonLists().size(), 1u);
    EXPECT_EQ(z.GetSourceIdAt(0), 2);
}

TEST(CJyPZone, ListsOfHigherBanksFollowTheirSlot)
{
    CJyPZone z;
    for (int id : {0, 1, 2}) z.AddVirtualButtonList(id);
    // 9 is slot 1 of the second bank (9 - 8 = 1), so it goes right after list 1 and pushes 2 back.
    z.AddVirtualButtonList(9);
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(z.GetSourceIdAt(i));
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 9, 2}));
    z.AddVirtualButtonList(9);   // already there
    EXPECT_EQ(z.GetVirtualButtonLists().size(), 4u);

    CJyPZone noSlot;
    noSlot.AddVirtualButtonList(0);
    noSlot.AddVirtualButtonList(2);
    // With no list 1 to follow, 9 is appended. Index 3 is past the end and gives 0xFF.
    noSlot.AddVirtualButtonList(9);
    EXPECT_EQ(noSlot.GetSourceIdAt(2), 9);
    EXPECT_EQ(noSlot.GetSourceIdAt(3), 0xFF);
}

TEST(CJyPZone, VirtualButtons)
{
    CJyPZone z;
    z.AddVirtualButtonList(0);
    // Adding a button creates its missing list. Names hold ten characters, so the last two are
    // cut.
    z.AddVirtualButton(3, 7, "TwelveChars!");   // no list 3 yet: appended at the end
    ASSERT_EQ(z.GetSourceIdAt(1), 3);
    EXPECT_EQ(z.GetVirtualButtonName(3, 7), "TwelveChar");
    EXPECT_TRUE(z.HasVirtualButtonName(3, "TwelveChars?"));   // compared on the first ten
    EXPECT_FALSE(z.HasVirtualButtonName(3, "twelvechar"));
    z.AddVirtualButton(3, 7, "Other");   // command id already there
    EXPECT_EQ(z.GetVirtualButtonCount(3), 1);
    EXPECT_EQ(z.GetVirtualButtonName(3, 7), "TwelveChar");

    z.RenameVirtualButton(3, 7, "    ");
    EXPECT_EQ(z.GetVirtualButtonName(3, 7), "TwelveChar");
    // Leading blanks go first and the cut to ten comes after, so the blank behind "Up" is the
    // tenth character and stays.
    z.RenameVirtualButton(3, 7, "  Volume Up Now ");
    EXPECT_EQ(z.GetVirtualButtonName(3, 7), "Volume Up ");
    EXPECT_EQ(z.GetVirtualButtonName(3, 8), "");
    EXPECT_EQ(z.GetVirtualButtonName(4, 7), "");

    // Clearing empties the list but keeps it; removing takes the list itself, after which its
    // count reads 0 instead of failing.
    z.ClearVirtualButtons(3);
    EXPECT_EQ(z.GetVirtualButtonCount(3), 0);
    EXPECT_NE(z.FindVirtualButtonList(3), nullptr);
    z.RemoveVirtualButtonList(3);
    EXPECT_EQ(z.FindVirtualButtonListIndex(3), -1);
    EXPECT_EQ(z.GetVirtualButtonCount(3), 0);
}

TEST(CJyPZone, Keypads)
{
    // Added out of order to tell apart the sorted address list, where model 0 means all, from the
    // stored order that the fallback to the first record uses.
    CJyPZone z;
    z.AddKeypad(10, keypadModelDLVP11);
    z.AddKeypad(2, keypadModelJyPad);
    z.AddKeypad(5, keypadModelVEXA3);
    z.AddKeypad(1, keypadModelVEXA3);
    EXPECT_EQ(z.GetKeypadAddressList(0), "1, 2, 5, A");
    EXPECT_EQ(z.GetKeypadAddressList(keypadModelVEXA3), "1, 5");
    EXPECT_EQ(z.CountKeypadsOfModel(keypadModelVEXA3), 2);
    EXPECT_EQ(z.FindKeypadAddressOfModel(keypadModelVEXA3), 1);
    EXPECT_EQ(z.FindKeypadAddressOfModel(keypadModelDLVP21), -1);

    // Jy-Pad and DLVP: the selection falls back to the first record.
    EXPECT_EQ(z.GetCurrentKeypadAddress(keypadTypeJyPad), 10);
    z.SelectKeypad(2, keypadTypeDLVP);
    EXPECT_EQ(z.GetCurrentKeypadAddress(keypadTypeJyPad), 2);
    z.SelectKeypad(7, keypadTypeJyPad);   // no such keypad
    EXPECT_EQ(z.GetSelectedKeypadAddress(), -1);

    // VEXA: without a picture 0; with one, the lowest VEXA keypad.
    EXPECT_EQ(z.GetCurrentKeypadAddress(keypadTypeVEXA3), 0);
    z.SetVEXA3(std::make_unique<CVEXA3>());
    EXPECT_EQ(z.GetCurrentKeypadAddress(keypadTypeVEXA3), 1);
    z.SelectKeypad(5, keypadTypeVEXA3);
    EXPECT_EQ(z.GetCurrentKeypadAddress(keypadTypeVEXA3), 5);
    EXPECT_EQ(z.GetCurrentKeypadAddress(3), 0);

    z.SelectKeypad(2, keypadTypeJyPad);
    // Keypad 2 is not a VEXA3 and stays in the zone, yet the removal clears the selection all the
    // same.
    z.RemoveKeypadsOfModel(keypadModelVEXA3);
    EXPECT_EQ(z.GetSelectedKeypadAddress(), -1);
    EXPECT_EQ(z.GetKeypadAddressList(0), "2, A");
    z.RemoveKeypad(10);
    EXPECT_EQ(z.FindKeypad(10), nullptr);
    z.RemoveKeypad(2);
    EXPECT_EQ(z.GetCurrentKeypadAddress(keypadTypeJyPad), -1);
}

TEST(CJyPZone, KeyValuesGoToJyPadElseDLVP)
{
    CJyPZone z;
    EXPECT_EQ(z.GetKeyValue(0, keypadTypeJyPad), -1);
    z.SetDLVP(std::make_unique<CDLVP>());
    z.GetDLVP()->SetVariant(3);
    // Stored on the DLVP though asked for the Jy-Pad: for these two types the Jy-Pad takes the
    // value if there is one, otherwise the DLVP.
    z.SetKeyValue(0x19, 0x10025, keypadTypeJyPad);
    EXPECT_EQ(z.GetDLVP()->GetKeyValue(0x19), 0x10025);
    EXPECT_EQ(z.GetGraphicKeypadModel(), 3);

    z.SetJyPad(std::make_unique<CJyPad>());
    z.GetJyPad()->SetPlates(0, -1, -1, false);
    z.SetKeyValue(2, 0x10026, keypadTypeDLVP);
    EXPECT_EQ(z.GetJyPad()->GetKeyValue(2), 0x10026);
    EXPECT_EQ(z.GetKeyValue(0x19, keypadTypeDLVP), -1);   // the Jy-Pad answers now
    EXPECT_EQ(z.GetGraphicKeypadModel(), 1);

    z.ClearKeyValue(0x19, keypadTypeDLVP);   // type 13 clears on the DLVP itself
    EXPECT_EQ(z.GetDLVP()->GetKeyValue(0x19), -1);
    z.ClearKeyValue(2, keypadTypeJyPad);
    EXPECT_EQ(z.GetJyPad()->GetKeyValue(2), -1);
    EXPECT_EQ(z.GetKeyValue(0x48, keypadTypeVEXA3), -1);
}

TEST(CJyPZone, SwapKeys)
{
    CJyPZone z;
    z.SetJyPad(std::make_unique<CJyPad>());
    z.GetJyPad()->SetPlates(0, -1, -1, false);
    z.SetSourceKey(1, 4);
    z.SetKeyValue(4, 0x10021, keypadTypeJyPad);
    z.SetKeyValue(7, 0x10030, keypadTypeJyPad);
    // A swap moves the icon values and redirects source slots: the slot that pointed to 4 follows
    // its icon to 7.
    z.SwapKeys(4, 7, keypadTypeJyPad);
    EXPECT_EQ(z.GetSourceKey(1), 7);
    EXPECT_EQ(z.GetKeyValue(7, keypadTypeJyPad), 0x10021);
    EXPECT_EQ(z.GetKeyValue(4, keypadTypeJyPad), 0x10030);

    z.SetSourceKey(2, 4);
    // Both keys now have a source, slot 1 on 7 and slot 2 on 4. They must trade places in one
    // pass, without one slot being changed twice.
    z.SwapKeys(4, 7, keypadTypeDLVP);
    EXPECT_EQ(z.GetSourceKey(1), 4);
    EXPECT_EQ(z.GetSourceKey(2), 7);

    z.SetVEXA3(std::make_unique<CVEXA3>());
    z.SetKeyValue(0x48, 1, keypadTypeVEXA3);
    z.SwapKeys(0x48, 0x51, keypadTypeVEXA3);
    EXPECT_EQ(z.GetKeyValue(0x51, keypadTypeVEXA3), 1);
    EXPECT_EQ(z.GetSourceKey(1), 4);   // sources untouched
}

TEST(CJyPZone, MuteAndPowerOffKeys)
{
    CJyPZone z;
    z.SetMuteKey(keypadTypeJyPad, 9);
    z.SetMuteKey(keypadTypeVEXA3, 0x4E);
    z.SetPowerOffKey(keypadTypeDLVP, 11);
    z.SetMuteKey(7, 1);
    EXPECT_EQ(z.GetMuteKey(keypadTypeDLVP), 9);
    EXPECT_EQ(z.GetPowerOffKey(keypadTypeJyPad), 11);
    EXPECT_EQ(z.GetPowerOffKey(keypadTypeVEXA3), -1);
    EXPECT_EQ(z.GetMuteKey(7), -1);
    EXPECT_TRUE(z.IsMuteKey(0x4E));
    EXPECT_TRUE(z.IsMuteKey(9));
    EXPECT_FALSE(z.IsMuteKey(1));
    EXPECT_TRUE(z.IsPowerOffKey(11));
}

TEST(CJyPZone, ResetAndCopy)
{
    CJyPZone z;
    z.m_nZoneNumber = 3;
    z.m_bPreampMuting = false;
    z.m_strName = "Den";
    z.m_nBacklight = 10;
    z.SetSourceKey(0, 2);
    z.SetMuteKey(keypadTypeJyPad, 9);
    z.AddKeypad(4, keypadModelJyPad);
    z.AddVirtualButton(0, 1, "a");
    z.SetJyPad(std::make_unique<CJyPad>());
    z.GetJyPad()->SetPlates(0, -1, -1, false);
    z.SetDLVP(std::make_unique<CDLVP>());
    z.GetDLVP()->SetVariant(3);
    z.SetVEXA3(std::make_unique<CVEXA3>());
    z.SelectKeypad(4, keypadTypeJyPad);

    CJyPZone c;
    c.AddKeypad(9, keypadModelDLVP11);
    z.CopyTo(c);
    EXPECT_EQ(c.m_nZoneNumber, 3);
    EXPECT_EQ(c.m_strName, "Den");
    EXPECT_FALSE(c.m_bPreampMuting);
    EXPECT_EQ(c.GetKeypadAddressList(0), "4");
    EXPECT_EQ(c.GetVirtualButtonName(0, 1), "a");
    ASSERT_NE(c.GetJyPad(), nullptr);
    EXPECT_NE(c.GetJyPad(), z.GetJyPad());
    EXPECT_EQ(c.GetDLVP()->GetKeyCount(), 35);
    EXPECT_NE(c.GetVEXA3(), nullptr);
    // The selection made with SelectKeypad is not copied and not part of the stored bytes, which
    // is why the next comparison still holds.
    EXPECT_EQ(c.GetSelectedKeypadAddress(), -1);
    EXPECT_EQ(StoreRecord(c), StoreRecord(z));

    z.Reset();
    EXPECT_EQ(z.m_nZoneNumber, 3);            // kept
    EXPECT_FALSE(z.m_bPreampMuting);          // kept
    EXPECT_EQ(z.m_strName, "");
    EXPECT_EQ(z.m_nBacklight, 255);
    EXPECT_EQ(z.GetSourceKey(0), -1);
    EXPECT_EQ(z.GetMuteKey(keypadTypeJyPad), -1);
    EXPECT_EQ(z.GetJyPad(), nullptr);
    EXPECT_TRUE(z.GetKeypads().empty());
    EXPECT_TRUE(z.GetVirtualButtonLists().empty());
}

} // namespace

namespace {

// A tree item names a zone only while its data is a zone of the list: not
// one of another project's list, not one gone with an undo.
TEST(ZoneOfTreeItem, OnlyAZoneOfTheListCounts)
{
    ZoneList zones = MakeNumberedZones(2);
    ZoneList others = MakeNumberedZones(1);
    MemoryTree tree;
    HTREEITEM mine = tree.InsertItem("ZONE 2", 1, 1);
    tree.SetItemData(mine, reinterpret_cast<uintptr_t>(zones[1].get()));
    HTREEITEM foreign = tree.InsertItem("ZONE 1", 1, 1);
    tree.SetItemData(foreign, reinterpret_cast<uintptr_t>(others[0].get()));
    HTREEITEM plain = tree.InsertItem("SOURCE SETUP", 3, 3);
    EXPECT_EQ(ZoneOfTreeItem(zones, &tree, mine), zones[1].get());
    EXPECT_EQ(ZoneOfTreeItem(zones, &tree, foreign), nullptr);
    EXPECT_EQ(ZoneOfTreeItem(zones, &tree, plain), nullptr);
    EXPECT_EQ(ZoneOfTreeItem(zones, nullptr, mine), nullptr);
    EXPECT_EQ(ZoneOfTreeItem(zones, &tree, nullptr), nullptr);
    // The item still holds the address of a zone that has left the list. The look-up must compare
    // it with the list's pointers and not follow it.
    zones.pop_back();
    EXPECT_EQ(ZoneOfTreeItem(zones, &tree, mine), nullptr);
}

} // namespace
