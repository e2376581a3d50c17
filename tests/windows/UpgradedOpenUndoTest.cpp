// Files of older versions opened through File > Open in the real main
// window: the project as the open shows it (upgraded, swept, on its first
// unit) is what an Undo after the first change gives back, what File > Save
// writes and what Download sends.
#include "WindowsTestSupport.h"

#include "commands/CJyCmd62.h"
#include "keypadctl/CJyPDoc.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneTransfer.h"
#include "panel/CPV20Doc.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "shell/ui/CMainFrame.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"
#include "support/SimulatedPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes U8(uint8_t v) { return {v}; }
Bytes S(const std::string& s) { return Cat({U8(uint8_t(s.size())), Str(s)}); }
Bytes Rep(const Bytes& b, int n)
{
    Bytes out;
    for (int i = 0; i < n; ++i) out = Cat({out, b});
    return out;
}

// The container part: type, version 1, empty texts, a creation time.
Bytes Header(const std::string& type) { return Cat({S(type), U8(1), Rep(S(""), 4), U32(1700000000), S("")}); }

// A tuner 1 preset recall as the older files hold it, the first object of
// its class in the file: preset p, zone 0.
Bytes PresetObject(uint8_t preset)
{
    return Cat({Hex("FFFF 0100 0800"), Str("CJyCmd62"), U8(1), S("old"), S(""), S(""), S(""), U8(0), U8(0), U8(2),
                U8(0), U8(preset), U8(0)});
}
// A key bag of one key record (use count 1, no flags) whose macro holds `commands`.
Bytes BagWithKey(uint8_t zone, uint8_t source, uint16_t key, const Bytes& command)
{
    return Cat({U8(1), U32(1), Hex("01 01"), U8(zone), U8(source), U8(0), Bytes{uint8_t(key), uint8_t(key >> 8)},
                U32(0), U8(1), U32(1), command});
}
const Bytes kEmptyBag = Cat({U8(1), U32(0)});

const Bytes kNewSource = Cat({U8(3), S(""), S(""), S(""), U32(0xFFFFFFFF), U8(0), U32(0), S(""), S(""), U32(0), S("")});
const Bytes kCdSource = Cat({U8(3), S("CD"), S(""), S(""), U32(0x10010), U8(0), U32(0), S(""), S(""), U32(0), S("")});
// Sources 0 to n-1, source 3 a CD player.
Bytes Sources(int n)
{
    Bytes b;
    for (int i = 0; i < n; ++i) b = Cat({b, i == 3 ? kCdSource : kNewSource});
    return b;
}

// A zone of version 5. Zone 2 has a DLVP-1.1 and selects source 3 with key 4.
constexpr uint8_t kZone = 2, kSource = 3, kSourceKey = 4, kPlainKey = 7;
Bytes Zone(uint32_t id)
{
    Bytes keys;
    for (int s = 0; s < 8; ++s) keys = Cat({keys, U32(id == kZone && s == kSource ? kSourceKey : 0xFFFFFFFFu)});
    const Bytes dlvp = Cat({U8(1), U32(2), S(""), U8(100), U8(21), Rep(U32(0xFFFFFFFF), 35)});
    const Bytes pads = id == kZone ? Cat({U32(0), U32(1), dlvp, U32(0)}) : Cat({U32(0), U32(0), U32(0)});
    return Cat({Hex("05 01000000 00000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FF 00"), U32(id), keys, pads, U32(0),
                Hex("01000000 00000000")});
}
Bytes Zones(int n)
{
    Bytes b = U32(uint32_t(n));
    for (int i = 0; i < n; ++i) b = Cat({b, Zone(uint32_t(i))});
    return b;
}

// A multi-zone file of one or two units, the preset command on a key of
// each unit (in the document part the current unit's, in the record the
// other's). Layout by model and version: the fields up to the units, then
// the expansion devices (none) and the QRV-88's region where the version has them.
struct MultiZoneFile {
    const char* type;
    int version;
    int units;
    int savedOn;
    uint16_t key;   // the key the command sits on in the file
};
Bytes Build(const MultiZoneFile& f)
{
    const bool qrv88 = std::string(f.type) == "QRV-88 Project";
    const int zones = qrv88 ? 8 : 6;
    const Bytes bag = BagWithKey(kZone, kSource, f.key, PresetObject(5));
    Bytes units;
    for (int u = 0; u < f.units; ++u) {
        if (u == f.savedOn) continue;
        // A later object of a class written before is its class index, 0x8001.
        const Bytes first = PresetObject(5);
        const Bytes again = Cat({Hex("0180"), Bytes(first.begin() + 14, first.end())});
        units = Cat({units, U32(uint32_t(u)), U8(1), U8(0), Zones(zones), BagWithKey(kZone, kSource, f.key, again)});
    }
    Bytes tail = Cat({U32(1), U32(1), U8(10), U8(10), U8(0), U32(uint32_t(f.savedOn)), U32(uint32_t(f.units - 1)), units});
    const bool devices = qrv88 ? f.version >= 3 : f.version >= 8;
    if (devices) tail = Cat({tail, U32(0)});
    if (qrv88 && f.version >= 3) tail = Cat({tail, U8(0)});
    return Cat({Header(f.type), bag, U8(uint8_t(f.version)), Sources(zones), Zones(zones), tail});
}

class UpgradedOpenUndo : public ShownProgramOfEveryFamily {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgramOfEveryFamily::SetUp());
        WriteProfileInt("Settings", "Tuner Region", 0);
    }
    std::string Write(const std::string& name, const Bytes& b)
    {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return path;
    }
    static Bytes Disk(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static Bytes Content(CJyDocument& doc)
    {
        return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
    }
    void Run(unsigned id)
    {
        ASSERT_TRUE(router().Execute(id)) << id;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // File > Open of `path`; one change; Edit > Undo gives the opened
    // project back, Edit > Redo the change; Undo again and File > Save write
    // the opened project. Answers the opened project's content.
    Bytes OpenChangeUndoSave(const std::string& path, const std::function<void(CJyDocument&)>& checkOpened)
    {
        fakes.files.choices.push_back(path);
        Run(ID_FILE_OPEN);
        CJyDocument* doc = OpenProject();
        EXPECT_NE(doc, nullptr) << fakes.messages.Last();
        if (!doc) return {};
        EXPECT_EQ(doc->GetPathName(), path);
        checkOpened(*doc);
        const Bytes opened = Content(*doc);
        const bool modified = doc->IsModified();
        doc->m_strClientName = "Changed";
        doc->SetModifiedFlag(true);
        Run(ID_EDIT_UNDO);
        EXPECT_EQ(Content(*doc), opened);
        checkOpened(*doc);
        EXPECT_EQ(doc->IsModified(), modified);
        Run(ID_EDIT_REDO);
        EXPECT_EQ(doc->m_strClientName, "Changed");
        Run(ID_EDIT_UNDO);
        Run(ID_FILE_SAVE);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(Disk(path), opened);
        return opened;
    }
};

// The preset command the upgrade leaves: tuner 1 preset 4 of zone 3, as the
// QRV-88 renumbers it (the QRV-66 keeps preset 5 and zone 1).
const CJyCmd62* PresetOn(const CButtonBag& bag, uint16_t key)
{
    const CButtonData* r = bag.Find(kZone, kSource, 0, key);
    if (!r || r->m_macro.GetSize() != 1) return nullptr;
    return dynamic_cast<const CJyCmd62*>(r->m_macro.GetAt(0));
}

TEST_F(UpgradedOpenUndo, MultiZoneFilesStayUpgradedThroughUndoSaveAndDownload)
{
    const struct Case {
        const char* name;
        MultiZoneFile file;
        uint16_t keyAfter;   // where the command is once upgraded
        uint8_t preset, zone;
        uint8_t product;
    } cases[] = {
        {"QRV-88 v1", {"QRV-88 Project", 1, 1, 0, kSourceKey}, 0x30 + kSource, 4, kZone, 6},
        {"QRV-88 v2", {"QRV-88 Project", 2, 1, 0, kSourceKey}, 0x30 + kSource, 4, kZone, 6},
        {"QRV-88 v3", {"QRV-88 Project", 3, 1, 0, kPlainKey}, kPlainKey, 4, kZone, 6},
        {"QRV-88 v2 saved on Slave 1", {"QRV-88 Project", 2, 2, 1, kSourceKey}, 0x30 + kSource, 4, kZone, 6},
        {"QRV-88 v3 saved on Slave 1", {"QRV-88 Project", 3, 2, 1, kPlainKey}, kPlainKey, 4, kZone, 6},
        {"QRV-66 v7", {"QRV-66 Project", 7, 1, 0, kSourceKey}, 0x30 + kSource, 5, 0, 5},
        {"QRV-66 v8", {"QRV-66 Project", 8, 1, 0, kSourceKey}, 0x30 + kSource, 5, 0, 5},
        {"QRV-66 v8 saved on Slave 1", {"QRV-66 Project", 8, 2, 1, kSourceKey}, 0x30 + kSource, 5, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceSimulator sim;
        sim.SetIdentity(c.product, 0x0201, c.product == 6 ? "QRV-88 V2.01" : "QRV-66 V2.01");
        ASSERT_TRUE(OpenSimulatedPort(sim));
        Bytes command;
        auto upgraded = [&](CJyDocument& d) {
            auto& doc = dynamic_cast<CQRV66Doc&>(d);
            ASSERT_EQ(doc.GetCurrentUnit(), 0);
            for (int u = 0; u < c.file.units; ++u) {
                SCOPED_TRACE(u);
                const CButtonBag& bag = u == 0 ? doc.m_buttonBag : doc.GetUnit(u)->m_keys;
                const CJyCmd62* preset = PresetOn(bag, c.keyAfter);
                ASSERT_NE(preset, nullptr);
                EXPECT_EQ(preset->m_nPreset, c.preset);
                EXPECT_EQ(preset->m_nZone, c.zone);
                // The physical source key keeps no commands.
                if (c.keyAfter != c.file.key) {
                    const CButtonData* own = bag.Find(kZone, kSource, 0, c.file.key);
                    EXPECT_TRUE(!own || own->m_macro.IsEmpty());
                }
                if (u == 0) command = preset->EncodedBytes();
            }
        };
        const std::string path = Write(std::string("old") + std::to_string(&c - cases) + "_401.jtp", Build(c.file));
        ASSERT_FALSE(OpenChangeUndoSave(path, upgraded).empty());
        ASSERT_FALSE(command.empty());
        fakes.messages.shown.clear();
        Run(ID_MZ_DOWNLOAD);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        const Bytes head = sim.Memory(0x1000, 4);
        const Bytes image = sim.Memory(0x1000, size_t(head[2]) << 8 | head[3]);
        EXPECT_NE(std::search(image.begin(), image.end(), command.begin(), command.end()), image.end())
            << ToHex(command) << " not in " << ToHex(image);
        app->CloseAllProjects();
        g_comm.Close();
    }
}

TEST_F(UpgradedOpenUndo, KeypadControllerAndPanelFilesStayAsOpened)
{
    // JYC-1.0 version 4: eight sources, code group, one zone without a
    // keypad, no panels. The key record nothing uses is swept at the open.
    const Bytes jyc = Cat({S("Jy Pad Project"), U8(4), Header("Jy Pad Project"),
                           BagWithKey(0, 0, 5, PresetObject(5)), Sources(8), U8(0x21), U32(1), Zone(0), U32(0)});
    // Version 3: its sources in the old three-field form (icon, name, description).
    Bytes oldSources;
    for (int i = 0; i < 8; ++i) oldSources = Cat({oldSources, U32(0x10010 + uint32_t(i)), S("CD"), S("Den")});
    const Bytes jyc3 = Cat({S("Jy Pad Project"), U8(3), Header("Jy Pad Project"),
                            BagWithKey(0, 0, 5, PresetObject(5)), oldSources, U8(0x21), U32(1), Zone(0), U32(0)});
    // PV-2.0: two panels of id 0 and one of id 300 (none is allowed): the
    // second and third are numbered anew at the open.
    auto panel = [](uint32_t id, const char* name) {
        return Cat({U8(1), U8(5), U32(id), S(name), U8(0), S("Original"), U8(0), U32(0), U32(0)});
    };
    const Bytes pv = Cat({S("Pelvanta Project"), U8(1), Header("Pelvanta Project"), kEmptyBag, U32(3),
                          panel(0, "Den"), panel(0, "Hall"), panel(300, "Attic")});
    const struct Case {
        const char* name;
        Bytes file;
        std::function<void(CJyDocument&)> opened;
    } cases[] = {
        {"JYC-1.0 v4", jyc,
         [](CJyDocument& doc) {
             ASSERT_NE(dynamic_cast<CJyPDoc*>(&doc), nullptr);
             EXPECT_EQ(doc.m_buttonBag.Find(0, 0, 0, 5), nullptr);
             EXPECT_EQ(doc.m_nCodeGroup, 0x21);
         }},
        {"JYC-1.0 v3", jyc3,
         [](CJyDocument& d) {
             auto* doc = dynamic_cast<CJyPDoc*>(&d);
             ASSERT_NE(doc, nullptr);
             EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 5), nullptr);
             EXPECT_EQ(doc->m_sources[7].m_nIconImageId, 0x10017);
             EXPECT_EQ(doc->m_sources[7].m_strDescription, "Den");
         }},
        {"PV-2.0 renumbered",
         pv,
         [](CJyDocument& d) {
             auto* doc = dynamic_cast<CPV20Doc*>(&d);
             ASSERT_NE(doc, nullptr);
             ASSERT_EQ(doc->m_panels.size(), 3u);
             EXPECT_EQ(doc->m_panels[0]->m_nPanelId, 0);
             EXPECT_EQ(doc->m_panels[1]->m_nPanelId, 1);
             EXPECT_EQ(doc->m_panels[2]->m_nPanelId, 2);
             EXPECT_TRUE(doc->IsModified());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string("old") + std::to_string(&c - cases) + "_401.jtp", c.file);
        EXPECT_FALSE(OpenChangeUndoSave(path, c.opened).empty());
        app->CloseAllProjects();
    }
}

} // namespace
