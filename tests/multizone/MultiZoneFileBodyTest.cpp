// Also tests CQRV66Doc's file, CQRV64Doc and CQRV88Doc.
// Project files of the three multi-zone models, written out by hand.
#include "commands/CJyCmd42.h"
#include "support/PeakMemory.h"
#include "support/SparseFiles.h"
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/EventKeys.h"
#include "platform/settings/Profile.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/FamilyProject.h"
#include "support/MultiZoneModels.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <fstream>
#include <type_traits>

namespace {

Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes U8(uint8_t v) { return {v}; }
Bytes S(const std::string& s)   // archive string, short form
{
    Bytes b(s.size() + 1);
    b[0] = uint8_t(s.size());
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}
Bytes Rep(const Bytes& b, int n)
{
    Bytes out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), b.begin(), b.end());
    return out;
}

constexpr uint32_t kNow = 1700000000;   // FakeClock::now

Bytes Header(const std::string& type)
{
    return Cat({S(type), U8(1), S(""), S(""), S(""), S(""), U32(kNow), S("")});
}
const Bytes kEmptyBag = Hex("01 00000000");
// A new source record: version 3, empty texts, icon -1, address 0, option 0, kind 0.
const Bytes kNewSource = Hex("03 00 00 00 FFFFFFFF 00 00000000 00 00 00000000 00");

// A new zone (87 bytes): version 5, initiates, not ignoring, four keys -1,
// backlight 255, no name, its number, eight source keys -1, no keypads,
// preamp muting, no lists.
// slot/key: one source slot selected by a key. dlvp: the zone has a
// DLVP-1.1 keypad picture (version 1, no name, LED 100 %, 21 keys, no icons).
Bytes NewZone(uint32_t id, int slot = -1, int key = -1, bool dlvp = false)
{
    Bytes keys;
    for (int s = 0; s < 8; ++s) keys = Cat({keys, U32(s == slot ? uint32_t(key) : 0xFFFFFFFFu)});
    const Bytes pads = dlvp ? Cat({U32(0), U32(1), Hex("01 02000000 00 64 15"), Rep(U32(0xFFFFFFFF), 35), U32(0), U32(0)})
                            : Hex("00000000 00000000 00000000 00000000");
    return Cat({Hex("05 01000000 00000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FF 00"), U32(id), keys, pads,
                Hex("01000000 00000000")});
}

Bytes Zones(int n)
{
    Bytes b = U32(uint32_t(n));
    for (int i = 0; i < n; ++i) b = Cat({b, NewZone(uint32_t(i))});
    return b;
}

// Jacks (doorbells, 10 s), code group 0, current unit 0, no other units.
const Bytes kSystemTail = Hex("01000000 01000000 0A 0A 00 00000000 00000000");

// A delay command of one second as a macro holds it.
Bytes DelayObject(bool firstOfClass)
{
    Bytes tag = firstOfClass ? Cat({Hex("FFFF 0100 0800"), Str("CJyCmd42")}) : Hex("0180");
    return Cat({tag, U8(1), S("Delay 1.0 second"), S(""), S(""), S(""), U8(0), U8(0), U8(1), U8(10)});
}

Bytes KeyRecord(uint8_t zone, uint8_t source, uint8_t tier, uint16_t key, const Bytes& macroBody, uint32_t count)
{
    return Cat({Hex("01 01"), U8(zone), U8(source), U8(tier), Bytes{uint8_t(key), uint8_t(key >> 8)},
                U32(0), Hex("01"), U32(count), macroBody});
}

class MultiZoneFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        g_nIrDatabase = 2;
    }
    std::string WriteFile(const std::string& name, const Bytes& b)
    {
        std::string p = profile.dir.File(name);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p;
    }
    // A document made by its model's template, as the shell makes it.
    template <class Doc>
    static std::unique_ptr<Doc> Make()
    {
        RegisterMultiZoneTemplates();
        return CreateDocument<Doc>(MultiZoneFileNewName<Doc>());
    }
    template <class Doc>
    std::unique_ptr<Doc> MakeQuiet()
    {
        auto doc = Make<Doc>();
        services.messages.shown.clear();   // the key-image library is not installed here
        return doc;
    }
    template <class Doc>
    std::unique_ptr<Doc> Open(const Bytes& file)
    {
        auto doc = MakeQuiet<Doc>();
        if (!doc->OnOpenDocument(WriteFile("in_401.jtp", file))) return nullptr;
        return doc;
    }
    template <class Doc>
    std::unique_ptr<Doc> New()
    {
        auto doc = MakeQuiet<Doc>();
        services.files.choices.push_back(profile.dir.File("new.jtp"));
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
    Bytes Save(CDocument& doc)
    {
        EXPECT_TRUE(doc.OnSaveDocument(profile.dir.File("out_401.jtp")));
        return doc.LastSavedBytes();
    }

    TempProfile profile;
    FakeServices services;
};

// ---- New projects of each model, byte for byte ----------------------------------

TEST_F(MultiZoneFiles, NewQrv66)
{
    auto doc = New<CQRV66Doc>();
    Bytes expect = Cat({Header("QRV-66 Project"), kEmptyBag, Hex("0A"), Rep(kNewSource, 6), Zones(6), kSystemTail,
                        Hex("00000000")});
    EXPECT_EQ(ToHex(Save(*doc)), ToHex(expect));
    EXPECT_EQ(doc->GetUnitCount(), 1);
    EXPECT_EQ(doc->GetCurrentUnit(), 0);
    EXPECT_EQ(doc->UndoCount(), 1);
    EXPECT_EQ(doc->GetEditMode(), 1);
}

TEST_F(MultiZoneFiles, NewQrv64)
{
    auto doc = New<CQRV64Doc>();
    Bytes expect = Cat({Header("QRV-64 Project"), kEmptyBag, Hex("01"), Rep(kNewSource, 6), Zones(4), kSystemTail,
                        Hex("00000000"), Hex("00")});
    EXPECT_EQ(ToHex(Save(*doc)), ToHex(expect));
    EXPECT_EQ(doc->GetZones().size(), 4u);
    EXPECT_EQ(doc->GetCurrentZoneId(), 0);
    EXPECT_EQ(doc->m_nCodeGroup, 0);
    EXPECT_TRUE(doc->IsJackDoorbell(1) && doc->IsJackDoorbell(2));
    EXPECT_EQ(doc->UndoCount(), 1);
}

TEST_F(MultiZoneFiles, NewQrv88EndsWithDevicesAndRegion)
{
    WriteProfileInt("Settings", "Tuner Region", 1);
    auto doc = New<CQRV88Doc>();
    Bytes saved = Save(*doc);
    Bytes tail(saved.end() - 5, saved.end());
    EXPECT_EQ(tail, Hex("00000000 01"));     // no expansion devices, region Europe
    EXPECT_EQ(doc->GetZones().size(), 8u);
    EXPECT_EQ(doc->GetSources().size(), 8u);
    size_t body = Header("QRV-88 Project").size() + kEmptyBag.size();
    EXPECT_EQ(saved[body], 4);     // the version written
}

TEST_F(MultiZoneFiles, NewQrv88TakesItsTunersFromTheKeyImages)
{
    auto doc = MakeQuiet<CQRV88Doc>();
    for (auto [id, name] : {std::pair{0x10026u, "TUNER 1"}, {0x20027u, "TUNER 2"}, {0x10027u, "TUNER 2"}}) {
        auto img = std::make_unique<CBtnGalleryImage>();
        img->m_dwId = id;
        img->m_strName = name;
        g_keypadGallery.Add(std::move(img));
    }
    services.files.choices.push_back(profile.dir.File("new.jtp"));
    ASSERT_TRUE(doc->OnNewDocument());
    const SourceRecord& t1 = *doc->GetSources()[0];
    const SourceRecord& t2 = *doc->GetSources()[1];
    EXPECT_EQ(t1.m_strSourceName, "TUNER 1");
    EXPECT_EQ(t1.m_nIconImageId, 0x10026);
    EXPECT_EQ(t1.m_strDescription, "QRV-88 Tuner 1");
    EXPECT_EQ(t1.m_nKind, 3);
    EXPECT_EQ(t2.m_nIconImageId, 0x10027);    // the group-2 image is not taken
    EXPECT_EQ(t2.m_nAddress, 1);
    EXPECT_EQ(t2.m_strDescription, "QRV-88 Tuner 2");
}

TEST_F(MultiZoneFiles, MissingKeyImageLibraryIsReported)
{
    g_strRootDir = profile.dir.Path();
    auto doc = Make<CQRV66Doc>();
    EXPECT_EQ(services.messages.Last(), "An error occurred while trying to load data from 'JyPad.dat'");
}

TEST_F(MultiZoneFiles, InflatedKeyImageLibraryIsRefusedCheaply)
{
    // 126 pictures of 2048 x 2048 at 1 bit: 66 MB of file, 2 GB once drawn.
    g_strRootDir = profile.dir.Path();
    WriteSparseGallery(profile.dir.File("JyPad.dat"), 126, 2048, 2048, 1);
    std::unique_ptr<CQRV66Doc> doc;
    const size_t grown = PeakGrowth([&] { doc = Make<CQRV66Doc>(); });
    ASSERT_TRUE(doc);
    EXPECT_LT(grown, size_t(96) << 20);
    EXPECT_TRUE(g_keypadGallery.IsEmpty());
    ASSERT_GE(services.messages.shown.size(), 2u);   // what was wrong, then the library's notice
    EXPECT_NE(services.messages.shown[services.messages.shown.size() - 2].text.find("JyPad.dat"), std::string::npos);
    EXPECT_EQ(services.messages.Last(), "An error occurred while trying to load data from 'JyPad.dat'");
    std::filesystem::remove(profile.dir.File("JyPad.dat"));
}

TEST_F(MultiZoneFiles, RegionSettingAboveOneGivesNorthAmerica)
{
    WriteProfileInt("Settings", "Tuner Region", 2);
    CQRV88Doc doc;
    EXPECT_EQ(doc.GetTunerRegion(), 0);
}


// ---- Linked units --------------------------------------------------------------------

Bytes Bag(std::initializer_list<Bytes> records)
{
    Bytes b = Cat({U8(1), U32(uint32_t(records.size()))});
    for (const Bytes& r : records) b = Cat({b, r});
    return b;
}

// Unit 1 was current when this file was saved; unit 0 waits in its record.
Bytes TwoUnitFile()
{
    Bytes unit1Keys = Bag({KeyRecord(0, 0, 0, 5, DelayObject(true), 1)});
    Bytes unit0Keys = Bag({KeyRecord(1, 2, 1, 7, DelayObject(false), 1)});
    return Cat({Header("QRV-66 Project"), unit1Keys, Hex("0A"), Rep(kNewSource, 6), Zones(6),
                Hex("01000000 00000000 05 3C 12"),        // jack 2 a status input, timeouts 5 and 60, group 0x12
                U32(1), U32(1),                            // current unit 1, one other unit
                U32(0), Hex("01 34"), Zones(6), unit0Keys,  // unit 0: group 0x34
                U32(1), Hex("01 07 03")});                 // a KDA-1.0 at address 3
}

// Unit 0 was current: the working set read is unit 0's, and unit 1 waits.
Bytes UnitZeroCurrentFile()
{
    return Cat({Header("QRV-66 Project"), Bag({KeyRecord(1, 2, 1, 7, DelayObject(true), 1)}), Hex("0A"),
                Rep(kNewSource, 6), Zones(6), Hex("01000000 00000000 05 3C 34"), U32(0), U32(1), U32(1),
                Hex("01 12"), Zones(6), Bag({KeyRecord(0, 0, 0, 5, DelayObject(false), 1)}), U32(1),
                Hex("01 07 03")});
}

TEST_F(MultiZoneFiles, OpeningMakesUnitZeroCurrentAndSavingWritesTheOthers)
{
    auto doc = Open<CQRV66Doc>(TwoUnitFile());
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->GetLoadReport().oldFormat);
    EXPECT_EQ(doc->GetUnitCount(), 2);
    EXPECT_EQ(doc->GetCurrentUnit(), 0);
    EXPECT_EQ(doc->m_nCodeGroup, 0x34);
    ASSERT_NE(doc->m_buttonBag.Find(1, 2, 1, 7), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 5), nullptr);
    EXPECT_FALSE(doc->IsJackDoorbell(2));
    EXPECT_EQ(doc->GetJackTimeout(2), 60);
    ASSERT_EQ(doc->GetExpDevices().size(), 1u);
    EXPECT_EQ(doc->GetExpDevices()[0]->m_nAddress, 3);

    // Unit 0 is now the working set and unit 1 waits in its record.
    EXPECT_EQ(ToHex(Save(*doc)), ToHex(UnitZeroCurrentFile()));
}

TEST_F(MultiZoneFiles, OpeningWithUnitZeroCurrentKeepsItsRecordsInTheWorkingSetAndInItsUnit)
{
    const Bytes file = UnitZeroCurrentFile();
    auto doc = Open<CQRV66Doc>(file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetCurrentUnit(), 0);
    EXPECT_EQ(doc->m_nCodeGroup, 0x34);
    ASSERT_NE(doc->m_buttonBag.Find(1, 2, 1, 7), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 5), nullptr);
    EXPECT_EQ(doc->GetZones().size(), 6u);
    EXPECT_EQ(ToHex(Save(*doc)), ToHex(file));
    // Unit 0's own copy holds the same records: away to unit 1 and back.
    ASSERT_TRUE(doc->SwitchToUnit(1));
    EXPECT_EQ(doc->m_nCodeGroup, 0x12);
    ASSERT_NE(doc->m_buttonBag.Find(0, 0, 0, 5), nullptr);
    ASSERT_TRUE(doc->SwitchToUnit(0));
    EXPECT_EQ(doc->m_nCodeGroup, 0x34);
    ASSERT_NE(doc->m_buttonBag.Find(1, 2, 1, 7), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 5), nullptr);
    EXPECT_EQ(ToHex(Save(*doc)), ToHex(file));
}

TEST_F(MultiZoneFiles, SwitchingUnitsKeepsTheEditsOfTheUnitLeft)
{
    auto doc = Open<CQRV66Doc>(TwoUnitFile());
    ASSERT_TRUE(doc);
    doc->m_buttonBag.FindOrAdd(3, 0, 0, 9);
    doc->m_nCodeGroup = 0x55;
    ASSERT_TRUE(doc->SwitchToUnit(1));
    EXPECT_EQ(doc->m_nCodeGroup, 0x12);
    EXPECT_EQ(doc->m_buttonBag.Find(3, 0, 0, 9), nullptr);
    ASSERT_TRUE(doc->SwitchToUnit(0));
    EXPECT_EQ(doc->m_nCodeGroup, 0x55);
    EXPECT_NE(doc->m_buttonBag.Find(3, 0, 0, 9), nullptr);
    EXPECT_FALSE(doc->SwitchToUnit(2));
    // A unit record written and read again comes back with edit mode 1 and zone 0.
    ControllerUnit* u = doc->GetUnit(1);
    u->m_nEditMode = 8;
    u->m_nCurrentZone = 4;
    Bytes b = StoreToBytes([&](CArchive& ar) { u->Serialize(ar); });
    ControllerUnit back;
    CMemFile f(b);
    CArchive ar(f, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.m_zones.size(), 6u);
    EXPECT_EQ(back.m_nCodeGroup, 0x12);
    EXPECT_EQ(back.m_nEditMode, 1);
    EXPECT_EQ(back.m_nCurrentZone, 0);
}

TEST_F(MultiZoneFiles, DamagedFilesAreRefused)
{
    const Bytes good = TwoUnitFile();
    size_t units = Cat({Header("QRV-66 Project"), Bag({KeyRecord(0, 0, 0, 5, DelayObject(true), 1)}), Hex("0A"),
                        Rep(kNewSource, 6), Zones(6), Hex("01000000 00000000 05 3C 12")})
                       .size();
    auto patched = [&](uint32_t current, uint32_t others, uint32_t index) {
        Bytes b = good;
        Bytes c = U32(current), o = U32(others), i = U32(index);
        std::copy(c.begin(), c.end(), b.begin() + long(units));
        std::copy(o.begin(), o.end(), b.begin() + long(units) + 4);
        std::copy(i.begin(), i.end(), b.begin() + long(units) + 8);
        return b;
    };
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"four other units", patched(1, 4, 0)},
        {"current unit outside the units", patched(2, 1, 0)},
        {"other unit is the current one", patched(1, 1, 1)},
        {"unit index outside the units", patched(1, 1, 5)},
        {"seven zones on a QRV-66", [&] {
             Bytes b = Cat({Header("QRV-66 Project"), kEmptyBag, Hex("0A"), Rep(kNewSource, 6), Zones(7), kSystemTail,
                            U32(0)});
             return b;
         }()},
        {"version 11", Cat({Header("QRV-66 Project"), kEmptyBag, Hex("0B")})},
        {"version 0", Cat({Header("QRV-66 Project"), kEmptyBag, Hex("00")})},
        {"a QRV-64 file", Cat({Header("QRV-64 Project"), kEmptyBag, Hex("01")})},
    };
    for (const auto& c : cases) {
        services.messages.shown.clear();
        EXPECT_EQ(Open<CQRV66Doc>(c.file), nullptr) << c.what;
        EXPECT_EQ(services.messages.shown.size(), 1u) << c.what;   // one clear message
    }
    // Every cut-short prefix is refused without a crash.
    for (size_t n = 0; n < good.size(); n += 7) EXPECT_EQ(Open<CQRV66Doc>(Bytes(good.begin(), good.begin() + long(n))), nullptr) << n;
}

// ---- Older versions --------------------------------------------------------------------

// A legacy source: icon id, name, description.
Bytes LegacySource(uint32_t icon, const std::string& name, const std::string& desc)
{
    return Cat({U32(icon), S(name), S(desc)});
}

TEST_F(MultiZoneFiles, Version1ConvertsSourcesAndCopiesSourceKeyMacros)
{
    Bytes sources;
    for (int i = 0; i < 6; ++i) sources = Cat({sources, LegacySource(0x10010 + i, "CD", "Den")});
    // Zone 0 (a DLVP-1.1) selects source 0 with key 3; that key's tier-0 macro holds a delay.
    Bytes file = Cat({Header("QRV-66 Project"), Bag({KeyRecord(0, 0, 0, 3, DelayObject(true), 1)}), Hex("01"), sources,
                      Hex("07"), U32(1), U32(0), U32(1), NewZone(0, 0, 3, true)});
    auto doc = Open<CQRV66Doc>(file);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->GetLoadReport().oldFormat);
    EXPECT_EQ(doc->GetUnitCount(), 1);
    EXPECT_EQ(doc->GetJackTimeout(1), 10);
    EXPECT_EQ(doc->GetJackTimeout(2), 10);
    EXPECT_FALSE(doc->IsJackDoorbell(2));
    EXPECT_EQ(doc->m_nCodeGroup, 7);
    EXPECT_EQ(doc->GetSources()[5]->m_nIconImageId, 0x10015);
    EXPECT_EQ(doc->GetSources()[5]->m_strSourceName, "CD");
    EXPECT_EQ(doc->GetSources()[5]->m_strDescription, "Den");
    CButtonData* select = doc->m_buttonBag.Find(0, 0, 0, 0x30);
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->m_macro.GetSize(), 1);
    EXPECT_EQ(select->m_macro.GetAt(0)->GetName(), "Delay 1.0 second");
}

// Version 8 of three units, saved on Slave 1: each unit holds a record of a
// zone no unit has (an orphan) and the zone-on macro of its own zone u.
Bytes ThreeUnitVersion8File()
{
    auto keys = [](uint8_t unit, bool first) {
        return Bag({KeyRecord(20, 0, 0, 9, DelayObject(first), 1),
                    KeyRecord(unit, 0, kEventTier, kEventZoneOn, DelayObject(false), 1)});
    };
    return Cat({Header("QRV-66 Project"), keys(1, true), Hex("08"), Rep(kNewSource, 6), Zones(6),
                Hex("01000000 00000000 05 3C 12"), U32(1), U32(2),    // current unit 1, two others
                U32(0), Hex("01 34"), Zones(6), keys(0, false),       // unit 0: group 0x34
                U32(2), Hex("01 56"), Zones(6), keys(2, false),       // unit 2: group 0x56
                U32(0)});                                             // no expansion devices
}

TEST_F(MultiZoneFiles, Version8SweepsEveryUnitAndKeepsEachUnitsOwnRecords)
{
    auto doc = Open<CQRV66Doc>(ThreeUnitVersion8File());
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->GetLoadReport().oldFormat);
    ASSERT_EQ(doc->GetUnitCount(), 3);
    EXPECT_EQ(doc->GetCurrentUnit(), 0);
    const uint8_t groups[] = {0x34, 0x12, 0x56};
    auto check = [&](int unit, const CButtonBag& bag, uint8_t group) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(group, groups[unit]);
        EXPECT_EQ(bag.Find(20, 0, 0, 9), nullptr) << "the orphan is swept";
        for (int zone = 0; zone < 6; ++zone) {
            const CButtonData* on = bag.Find(zone, 0, kEventTier, kEventZoneOn);
            ASSERT_NE(on, nullptr) << zone;
            EXPECT_EQ(on->m_macro.GetSize(), zone == unit ? 1 : 0) << zone;
        }
    };
    check(0, doc->m_buttonBag, doc->m_nCodeGroup);
    for (int u = 1; u < 3; ++u) check(u, doc->GetUnit(u)->m_keys, doc->GetUnit(u)->m_nCodeGroup);
    // The unit read as current, left and come back to.
    ASSERT_TRUE(doc->SwitchToUnit(1));
    check(1, doc->m_buttonBag, doc->m_nCodeGroup);
    ASSERT_TRUE(doc->SwitchToUnit(0));
    check(0, doc->m_buttonBag, doc->m_nCodeGroup);
    check(1, doc->GetUnit(1)->m_keys, doc->GetUnit(1)->m_nCodeGroup);
}

TEST_F(MultiZoneFiles, Versions5And9SkipTheirPanelRecords)
{
    // Version 5: SourceRecord parts, group, jacks, zones, timeouts, one ignored
    // byte, then legacy panels (none).
    Bytes v5 = Cat({Header("QRV-66 Project"), kEmptyBag, Hex("05"), Rep(kNewSource, 6), Hex("00"), U32(1), U32(1),
                    Zones(6), Hex("0A 0A"), Hex("99"), U32(0)});
    auto doc5 = Open<CQRV66Doc>(v5);
    ASSERT_TRUE(doc5);
    EXPECT_TRUE(doc5->GetLoadReport().oldFormat);
    EXPECT_EQ(doc5->GetZones().size(), 6u);

    // Version 9: items 2-12, one touch-panel record with one source and no
    // buttons, then the expansion devices.
    Bytes panel = Cat({Hex("01 05"), U32(0xFFFFFFFF), S("Den"), Hex("00"), S("Original"), Hex("00"), U32(0), U32(1),
                       Hex("01 02"), S("CD"), U32(3), U32(0)});
    Bytes v9 = Cat({Header("QRV-66 Project"), kEmptyBag, Hex("09"), Rep(kNewSource, 6), Zones(6), kSystemTail, U32(1),
                    panel, U32(2), Hex("01 07 01"), Hex("01 07 02")});
    auto doc9 = Open<CQRV66Doc>(v9);
    ASSERT_TRUE(doc9);
    EXPECT_TRUE(doc9->GetLoadReport().oldFormat);
    ASSERT_EQ(doc9->GetExpDevices().size(), 2u);
    EXPECT_EQ(doc9->GetExpDevices()[1]->m_nAddress, 2);
}

TEST_F(MultiZoneFiles, Qrv64KnowsOnlyVersion1)
{
    auto refused = MakeQuiet<CQRV64Doc>();
    const Bytes v2 = Cat({Header("QRV-64 Project"), kEmptyBag, Hex("02")});
    EXPECT_FALSE(refused->OnOpenDocument(WriteFile("in_401.jtp", v2)));
    EXPECT_TRUE(refused->GetLoadReport().oldFormat);
    Bytes v1 = Cat({Header("QRV-64 Project"), kEmptyBag, Hex("01"), Rep(kNewSource, 6), Zones(4), kSystemTail, U32(0),
                    Hex("01")});
    auto doc = Open<CQRV64Doc>(v1);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->GetLoadReport().oldFormat);
    EXPECT_EQ(doc->GetQRV64Flag(), 1);
    EXPECT_EQ(Save(*doc), v1);
}

// A tuner preset recall as stored: tuner 0, preset p, zone z (version 2 part).
Bytes PresetObject(bool firstOfClass, uint8_t preset, uint8_t zone)
{
    Bytes tag = firstOfClass ? Cat({Hex("FFFF 0100 0800"), Str("CJyCmd62")}) : Hex("0180");
    return Cat({tag, U8(1), S("old"), S(""), S(""), S(""), U8(0), U8(0), U8(2), U8(0), U8(preset), U8(zone)});
}

TEST_F(MultiZoneFiles, Qrv88Version1IsUpgraded)
{
    WriteProfileInt("Settings", "Tuner Region", 1);
    // Zone 2 (a DLVP-1.1) selects source 3 with key 4; two preset commands on that key.
    Bytes keys = Bag({KeyRecord(2, 3, 0, 4, Cat({PresetObject(true, 0, 0), PresetObject(false, 5, 0)}), 2)});
    Bytes zones = U32(8);
    for (int i = 0; i < 8; ++i) zones = Cat({zones, i == 2 ? NewZone(2, 3, 4, true) : NewZone(uint32_t(i))});
    Bytes v1 = Cat({Header("QRV-88 Project"), keys, Hex("01"), Rep(kNewSource, 8), zones, kSystemTail});
    auto doc = Open<CQRV88Doc>(v1);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->GetLoadReport().oldFormat);
    EXPECT_TRUE(doc->GetLoadReport().upgraded);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), 1);
    EXPECT_EQ(doc->GetSources()[0]->m_nKind, 3);
    EXPECT_EQ(doc->GetSources()[1]->m_nKind, 3);
    EXPECT_EQ(doc->GetSources()[0]->m_strSourceName, "TUNER 1");
    EXPECT_EQ(doc->GetSources()[0]->m_strExtra1, "TUNER 1");
    EXPECT_EQ(doc->GetSources()[1]->m_nIconImageId, 0x10027);
    EXPECT_EQ(doc->GetSources()[1]->m_strDescription, "QRV-88 Tuner 2 - EURO");
    // The commands moved to the source-select key, renumbered; the physical
    // source key keeps none.
    CButtonData* select = doc->m_buttonBag.Find(2, 3, 0, 0x33);
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->m_macro.GetSize(), 2);
    auto* p0 = static_cast<CJyCmd62*>(select->m_macro.GetAt(0));
    auto* p1 = static_cast<CJyCmd62*>(select->m_macro.GetAt(1));
    EXPECT_EQ(p0->m_nPreset, 9);
    EXPECT_EQ(p1->m_nPreset, 4);
    EXPECT_EQ(p0->m_nZone, 2);
    EXPECT_EQ(p1->GetName(), "Zone 3 Tuner 1 Preset 5");
    CButtonData* key = doc->m_buttonBag.Find(2, 3, 0, 4);
    EXPECT_TRUE(!key || key->m_macro.IsEmpty());
    // Undone back to the state as opened: that state, upgraded, which still
    // differs from its file; saved as it stands.
    auto content = [&] { return StoreToBytes([&](CArchive& ar) { doc->Serialize(ar); }); };
    const Bytes opened = content();
    doc->m_buttonBag.FindOrAdd(5, 0, 0, 9);
    doc->SetModifiedFlag(true);
    doc->OnEditUndo();
    EXPECT_EQ(content(), opened);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Save(*doc), opened);
}

TEST_F(MultiZoneFiles, Qrv88Version3KeepsItsRegionAndDevices)
{
    WriteProfileInt("Settings", "Tuner Region", 0);
    Bytes zones = U32(8);
    for (int i = 0; i < 8; ++i) zones = Cat({zones, NewZone(uint32_t(i))});
    Bytes v3 = Cat({Header("QRV-88 Project"), kEmptyBag, Hex("03"), Rep(kNewSource, 8), zones, kSystemTail, U32(1),
                    Hex("01 07 04"), Hex("01")});
    auto doc = Open<CQRV88Doc>(v3);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->GetLoadReport().oldFormat);
    EXPECT_TRUE(doc->GetLoadReport().upgraded);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTunerRegion(), 1);
    EXPECT_EQ(doc->GetExpDevices().size(), 1u);
    EXPECT_EQ(doc->GetSources()[0]->m_nKind, 3);
    EXPECT_EQ(doc->GetSources()[0]->m_strDescription, "");   // descriptions only for versions 1 and 2
    // Saved as version 4 with the region last; read back whatever the profile says.
    Bytes saved = Save(*doc);
    EXPECT_EQ(saved.back(), 1);
    auto again = Open<CQRV88Doc>(saved);
    ASSERT_TRUE(again);
    // Each open reports its own file: nothing of the upgraded one before.
    EXPECT_FALSE(again->GetLoadReport().oldFormat);
    EXPECT_FALSE(again->GetLoadReport().upgraded);
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(again->GetTunerRegion(), 1);
    EXPECT_EQ(Open<CQRV88Doc>(Cat({Header("QRV-88 Project"), kEmptyBag, Hex("05")})), nullptr);
}

TEST_F(MultiZoneFiles, TunerRegionCommand)
{
    auto doc = New<CQRV88Doc>();
    int undo = doc->UndoCount();
    doc->OnTunerRegionEurope();
    EXPECT_TRUE(doc->OnUpdateTunerRegionEurope());
    EXPECT_EQ(doc->GetSources()[0]->m_strDescription, "QRV-88 Tuner 1 - EURO");
    EXPECT_EQ(doc->UndoCount(), undo + 1);
    WriteProfileInt("Settings", "Tuner Region", 0);
    doc->OnTunerRegionEurope();                   // no change, no undo step, setting written again
    EXPECT_EQ(doc->UndoCount(), undo + 1);
    EXPECT_EQ(GetProfileInt("Settings", "Tuner Region", 9), 1);
    // Undo brings the old region back: the snapshot holds the changed state.
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetTunerRegion(), 0);
}
} // namespace
