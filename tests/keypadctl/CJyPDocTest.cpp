// The keypad controller's project file: today's layout, every older one, and
// damaged files.
#include "KeypadFixture.h"

#include "model/CJyButton.h"

namespace {

// A string is stored as a length byte and its characters: 0E is 14, so the type takes 15 bytes and
// the version byte follows at offset 15.
const Bytes kType = Cat({Hex("0E"), Str("Jy Pad Project")});
// The base part of a project with an empty header written at time 0 and no keys.
const Bytes kBasePart = Cat({kType, Hex("01 00 00 00 00 00000000 00"), Hex("01 00000000")});
// One source in today's layout. The FFFFFFFF is the icon id -1, meaning no icon.
const Bytes kEmptySource = Hex("03 00 00 00 FFFFFFFF 00 00000000 00 00 00000000 00");
// The older layout is just the icon id and two strings, here -1 and two empty ones.
const Bytes kOldEmptySource = Hex("FFFFFFFF 00 00");

Bytes Repeat(const Bytes& b, int n)
{
    Bytes out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A version 5 file without zones, code group 7.
Bytes NoZones(uint8_t version, const Bytes& sources, const Bytes& tail = {})
{
    // The tail follows the one-byte code group and the four-byte zone count. That is where
    // versions 3 and 4 keep their panel records.
    return Cat({kType, Bytes{version}, kBasePart, sources, Hex("07 00000000"), tail});
}

// One panel record of the older layout (version 3, no zones).
const Bytes kPanel = Cat({Hex("03 02"), Str("P1"), Hex("01000000 00000000 00000000 00 00000000 00000000")});

// Writes the key through CJyButton itself, so the bytes follow that class's own format. The
// command is moved into the macro, and the flags go into m_nExtra1.
Bytes ButtonBytes(int key, uint32_t flags, std::unique_ptr<CJyCommand> cmd)
{
    CJyButton b;
    b.m_nKeyNumber = key;
    b.m_nExtra1 = static_cast<int32_t>(flags);
    b.m_macro.Add(std::move(cmd));
    return StoreToBytes([&](CArchive& ar) { b.Serialize(ar); });
}

// Lowest byte first, as the archive stores integers: 0x20011 becomes 11 00 02 00 and -1 becomes
// four FF bytes.
Bytes Le32(int32_t v) { return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// The oldest body: source 0 "DVD", code group 7, zone 0 with a legacy keypad
// whose source bank (slot 2 on key 5) holds two keys numbered 7, zone 1
// without one.
Bytes LegacyBody()
{
    Bytes values;
    // The 48 key values take four bytes each. Only key 3 gets a value, to show that the positions
    // are kept on loading.
    for (int k = 0; k < 48; ++k) values = Cat({values, Le32(k == 3 ? 0x20011 : -1)});
    auto mute = std::make_unique<CJyCmd51>();
    mute->SetMute(2, 2);
    // FFFF announces a class not met before: a schema number, the length of the name (0A is 10)
    // and the name itself follow.
    Bytes keypad = Cat({Hex("FFFF 0100 0A00"), Str("CJyPKeypad"), Hex("01 04"), Str("Main"),
                        Hex("00000000 01000000 09000000 0B000000 1E 00000000 FFFFFFFF FFFFFFFF"), values,
                        Hex("0100 FFFF 0100 0A00"), Str("CJyPSource"), Hex("02 02 05000000 02000000"),
                        ButtonBytes(7, 0, Delay(5)), ButtonBytes(7, 1, std::move(mute))});
    // The second zone begins with 0180, the word 0x8001: another object of class number 1,
    // CJyPZone, whose name is not repeated. The 0000 after its version is a null keypad.
    return Cat({Hex("01000100 03"), Str("DVD"), Hex("03"), Str("Den"), Repeat(kOldEmptySource, 7), Hex("07 0200"),
                Hex("FFFF 0100 0800"), Str("CJyPZone"), Hex("01"), keypad, Hex("06"), Str("Lounge"),
                Hex("01 03 04"), Str("Hall"),
                Hex("0180 01 0000 00 00")});
}

class ProjectFile : public KeypadFixture {};

TEST_F(ProjectFile, NewProjectSavesTwoTypeStringsAndReadsBackByteForByte)
{
    auto doc = New();
    doc->m_nCodeGroup = 0x21;
    doc->m_sources[3].m_strSourceName = "Tuner";
    CJyPZone& zone = PadZone(*doc, 2);
    zone.SetSourceKey(3, 5);
    doc->m_buttonBag.FindOrAdd(2, 3, 0, 1)->m_macro.Add(Delay(4));
    const Bytes saved = Store(*doc);
    ASSERT_GT(saved.size(), 40u);
    // The first 32 bytes are type (15), version 5 (1), base type (15) and base version 1 (1).
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 32), Cat({kType, Hex("05"), kType, Hex("01")}));

    // Starts with the opposite value, so the check proves that loading sets the flag.
    bool oldFormat = true;
    auto back = Load(saved, &oldFormat);
    EXPECT_FALSE(oldFormat);
    EXPECT_EQ(Store(*back), saved);
    ASSERT_EQ(back->m_zones.size(), 6u);
    EXPECT_EQ(back->m_nCodeGroup, 0x21);
    EXPECT_EQ(back->FindZone(2)->GetSourceKey(3), 5);
    ASSERT_NE(back->m_buttonBag.Find(2, 3, 0, 1), nullptr);
}

TEST_F(ProjectFile, FileWithoutZonesLoadsWithNoCurrentZone)
{
    auto doc = Load(NoZones(5, Repeat(kEmptySource, 8)));
    EXPECT_TRUE(doc->m_zones.empty());
    EXPECT_EQ(doc->m_nCodeGroup, 7);
    // Index 0 does not mean that a zone exists. Without zones the pointer is null, so callers have
    // to test it.
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 0);
    EXPECT_EQ(doc->GetCurrentZone(), nullptr);
}

TEST_F(ProjectFile, VersionsThreeAndFourDropTheirPanels)
{
    // What both older files should turn into once their panels are gone.
    const Bytes today = NoZones(5, Repeat(kEmptySource, 8));
    bool oldFormat = false;
    auto v4 = Load(NoZones(4, Repeat(kEmptySource, 8), Cat({Hex("02000000"), kPanel, kPanel})), &oldFormat);
    EXPECT_TRUE(oldFormat);
    // Equal bytes show more than equal fields: nothing of the two panels is left in the saved
    // project.
    EXPECT_EQ(Store(*v4), today);

    oldFormat = false;
    Bytes oldSources = Cat({Hex("01000100 03"), Str("DVD"), Hex("03"), Str("Den"), Repeat(kOldEmptySource, 7)});
    auto v3 = Load(NoZones(3, oldSources, Cat({Hex("01000000"), kPanel})), &oldFormat);
    EXPECT_TRUE(oldFormat);
    // The old record's icon bytes 01 00 01 00 read as 0x10001. Its first string becomes the source
    // name and also m_strExtra1, its second the description.
    EXPECT_EQ(v3->m_sources[0].m_nIconImageId, 0x10001);
    EXPECT_EQ(v3->m_sources[0].m_strSourceName, "DVD");
    EXPECT_EQ(v3->m_sources[0].m_strExtra1, "DVD");
    EXPECT_EQ(v3->m_sources[0].m_strDescription, "Den");
    EXPECT_EQ(v3->m_sources[1].m_nIconImageId, -1);
}

TEST_F(ProjectFile, OldestFilesBecomeZonesKeypadsAndKeyMacros)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        bool oldFormat = false;
        // Version 1 goes straight on to the body, while version 2 puts the client data in between.
        // Its time bytes 39 30 00 00 read as 0x3039.
        Bytes header = version == 1 ? Hex("01")
                                    : Cat({Hex("02 00 01"), Str("A"), Hex("00 00 00 39300000 01"), Str("9")});
        auto doc = Load(Cat({kType, header, LegacyBody()}), &oldFormat);
        EXPECT_TRUE(oldFormat);
        if (version == 2) {
            EXPECT_EQ(doc->m_strClientName, "A");
            EXPECT_EQ(doc->m_timeCreated, 0x3039);
            EXPECT_EQ(doc->m_strPhoneNumber, "9");
        }
        EXPECT_EQ(doc->m_nCodeGroup, 7);
        EXPECT_EQ(doc->m_sources[0].m_strSourceName, "DVD");
        ASSERT_EQ(doc->m_zones.size(), 2u);

        CJyPZone& z0 = *doc->FindZone(0);
        EXPECT_EQ(z0.m_strName, "Lounge");
        ASSERT_NE(z0.GetJyPad(), nullptr);
        EXPECT_EQ(z0.GetJyPad()->GetName(), "Main");
        EXPECT_EQ(z0.GetJyPad()->GetKeyValue(3), 0x20011);
        // The old keypad carried the mute key, the power-off key (0B is 11) and the backlight
        // itself; after loading they are found on the zone.
        EXPECT_EQ(z0.GetMuteKey(keypadTypeJyPad), 9);
        EXPECT_EQ(z0.GetPowerOffKey(keypadTypeJyPad), 11);
        EXPECT_EQ(z0.m_nBacklight, 0x1E);
        EXPECT_TRUE(z0.m_bInitiatesWholeHouse);
        EXPECT_EQ(z0.GetSourceKey(2), 5);
        ASSERT_NE(z0.FindKeypad(3), nullptr);
        EXPECT_EQ(z0.FindKeypad(3)->m_nModel, keypadModelJyPad);
        EXPECT_EQ(z0.FindKeypad(3)->m_strName, "Hall");

        // Two keys numbered 7 give one record holding the second one's commands.
        int records = 0;
        for (const auto& r : doc->m_buttonBag.Records()) records += r->m_nZone == 0 && r->m_nKey == 7;
        EXPECT_EQ(records, 1);
        CButtonData* key = doc->m_buttonBag.Find(0, 2, 0, 7);
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(key->m_macro.GetSize(), 1);
        // 'Q' is 0x51, the CJyCmd51 of the second key. With a size of 1 this shows that the first
        // key's delay was replaced, not added to. The flag value 1 also came from the second key.
        EXPECT_EQ(key->m_macro.GetAt(0)->m_nOpcode, 'Q');
        EXPECT_TRUE(key->IsPriorityOff());

        CJyPZone& z1 = *doc->FindZone(1);
        EXPECT_EQ(z1.GetJyPad(), nullptr);
        EXPECT_TRUE(z1.GetKeypads().empty());

        // Saved again, the project is today's file.
        const Bytes saved = Store(*doc);
        EXPECT_EQ(saved[15], 5);
        EXPECT_EQ(Store(*Load(saved)), saved);
    }
}

TEST_F(ProjectFile, OldestFileSkipsAZoneOfAnotherVersion)
{
    // Three zones: version 2 (no body follows), version 1 "Porch", version 0.
    const Bytes body = Cat({Repeat(kOldEmptySource, 8), Hex("07 0300"), Hex("FFFF 0100 0800"), Str("CJyPZone"),
                            Hex("02"), Hex("0180 01 0000 05"), Str("Porch"), Hex("00"), Hex("0180 00")});
    // Loading must go on with the next zone right after the unknown version byte. Were a body
    // expected there, Porch and the zone after it would be read from the wrong place.
    auto doc = Load(Cat({kType, Hex("01"), body}));
    ASSERT_EQ(doc->m_zones.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(doc->FindZone(i), nullptr) << i;
    // The skipped zone stays as an empty one, so the zones after it keep their numbers: Porch is
    // still zone 1.
    const CJyPZone& skipped = *doc->FindZone(0);
    EXPECT_EQ(skipped.m_strName, "");
    EXPECT_EQ(skipped.GetJyPad(), nullptr);
    EXPECT_TRUE(skipped.GetKeypads().empty());
    EXPECT_EQ(doc->FindZone(1)->m_strName, "Porch");
    EXPECT_EQ(doc->FindZone(2)->m_strName, "");
    // Saved again, every zone is today's.
    const Bytes saved = Store(*doc);
    EXPECT_EQ(Store(*Load(saved)), saved);
}

TEST_F(ProjectFile, DamagedFilesRaiseTheArchiveError)
{
    // Two intact files, one oldest and one current. The cases are made from their parts, most with
    // a single spot damaged, so that each reaches a different check.
    const Bytes good = Cat({kType, Hex("01"), LegacyBody()});
    const Bytes v5 = NoZones(5, Repeat(kEmptySource, 8));
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"other type", Cat({Hex("0E"), Str("Jy Pad Projecx"), Bytes(v5.begin() + 15, v5.end())})},
        {"other base type", Cat({kType, Hex("05 0E"), Str("QRV-66 Project"), Bytes(v5.begin() + 31, v5.end())})},
        {"unknown version", Cat({kType, Hex("06"), Bytes(v5.begin() + 16, v5.end())})},
        {"version 0", Cat({kType, Hex("00"), Bytes(v5.begin() + 16, v5.end())})},
        {"truncated today", Bytes(v5.begin(), v5.end() - 3)},
        {"zone count beyond any controller", Cat({Bytes(v5.begin(), v5.end() - 4), Hex("FFFFFF7F")})},
        {"truncated legacy", Bytes(good.begin(), good.end() - 2)},
        {"legacy zone count", Cat({kType, Hex("01"), Repeat(kOldEmptySource, 8), Hex("07 FF7F")})},
        {"legacy keypad count", [&] {
             // Works on a copy because other cases use the same intact file.
             Bytes b = good;
             const Bytes name = Str("Lounge");
             // The byte after the six letters of "Lounge" is the number of keypads that follow;
             // 0x40 claims 64 where the file holds one.
             auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
             *(at + 6) = 0x40;
             return b;
         }()},
        {"legacy zone named by another class", [&] {
             Bytes b = good;
             const Bytes name = Str("CJyPZone");
             // Finds the class name at its first and only full occurrence. Changing its last
             // letter gives CJyPZonX, which is not the class expected there.
             auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
             *(at + 7) = 'X';
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Any other exception fails the case, such as an allocation error from trusting the zone
        // count 0x7FFFFFFF.
        EXPECT_THROW(Load(c.bytes), CArchiveException);
    }
}

} // namespace
