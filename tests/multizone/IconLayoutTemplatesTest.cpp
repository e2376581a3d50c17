// Keypad icon layout templates: the bytes written, the icons read, and
// damaged files that must change nothing.
#include "MultiZoneFixture.h"

#include "multizone/IconLayoutTemplates.h"
#include "platform/archive/CMemFile.h"
#include "shell/ShellGlobals.h"
#include "support/SparseFiles.h"

#include <filesystem>

#include <unistd.h>

namespace {

// Writes keypad icon layouts to files and reads them back into a zone, comparing both ways with
// file images built by hand. An image is a type string behind its length byte, a version byte and
// then the icon values as little-endian DWORDs, which Dword and KeyValues produce. The fixture
// makes zone 0 of a new project current, and the tests give it the keypad they need. Exports are
// compared byte for byte. Imports are judged by the key values, the messages and, for refused
// files, an unchanged document state.
Bytes Dword(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// 64 little-endian DWORDs, -1 except where given.
Bytes KeyValues(std::initializer_list<std::pair<int, uint32_t>> set, int count = 64)
{
    Bytes out;
    // A key in the set that is not below count is silently left out; a count of 48 gives the
    // shorter version 1 table.
    for (int key = 0; key < count; ++key) {
        // Reads back as -1, the value of a key without an icon.
        uint32_t v = 0xFFFFFFFFu;
        for (const auto& [k, value] : set)
            if (k == key) v = value;
        Bytes d = Dword(v);
        out.insert(out.end(), d.begin(), d.end());
    }
    return out;
}

class IconLayout : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        // Points the global icon folder at the test's temporary folder, which the export test then
        // expects as the file dialog's initial folder.
        g_strJyPadIconDir = profile.dir.Path();
        doc = New("QRV-66 Project");
        zone = doc->FindZone(0);
        doc->SetCurrentZone(0);
        services.files.requests.clear();   // the new project's file name
    }
    // The name may contain a subfolder, but that folder has to exist already. The returned full
    // path goes to the import or the scripted file dialog.
    std::string Write(const std::string& name, const Bytes& data)
    {
        std::string path = profile.dir.File(name);
        WriteFileAtomically(path, data);
        return path;
    }
    // Called by the tests that need a pad, since others work with a VEXA3 alone. The zone takes
    // ownership.
    void GivePad()
    {
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, -1, -1, false);   // keys 0-12
        zone->SetJyPad(std::move(pad));
    }
    // Needs GivePad first, as the pad pointer is used unchecked. The 13 values stand at their key
    // numbers.
    std::vector<int> PadValues() const
    {
        std::vector<int> v;
        for (int k = 0; k <= 12; ++k) v.push_back(zone->GetJyPad()->GetKeyValue(k));
        return v;
    }

    std::unique_ptr<CQRV66Doc> doc;
    // Borrowed from the document, so it is valid only while doc lives.
    CJyPZone* zone = nullptr;
};

TEST_F(IconLayout, ExportedBytes)
{
    GivePad();
    zone->GetJyPad()->SetKeyValue(0, 0x00020003);
    zone->GetJyPad()->SetKeyValue(12, 0x00010007);
    // The command takes the keypad family from the edit mode; the zone alone does not decide it.
    doc->m_nEditMode = keypadTypeJyPad;
    ASSERT_TRUE(doc->OnUpdateIconLayout());
    const std::string path = profile.dir.File("pad.tem");
    services.files.choices = {path};
    doc->OnExportIconLayout();
    ASSERT_EQ(services.files.requests.size(), 1u);
    // A request with open false is the save dialog.
    EXPECT_FALSE(services.files.requests[0].open);
    EXPECT_EQ(services.files.requests[0].filter, "Jy-Pad Button Template Files (*.tem)|*.tem||");
    EXPECT_EQ(services.files.requests[0].defaultExt, "tem");
    EXPECT_EQ(services.files.requests[0].initialDir, g_strJyPadIconDir);
    Bytes pad = ReadWholeFile(path);
    // 1 length byte, 20 characters, 1 version byte and 64 values of 4 bytes: 1 + 20 + 1 + 256 =
    // 278.
    EXPECT_EQ(pad.size(), 278u);
    // Keys without an icon and numbers the pad does not have, 13 to 63, are both written as -1, so
    // the table keeps its full length.
    EXPECT_EQ(pad, Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("02"),
                        KeyValues({{0, 0x00020003u}, {12, 0x00010007u}})}));
    EXPECT_FALSE(doc->IsModified());

    CJyPZone dz;
    auto dlvp = std::make_unique<CDLVP>();
    dlvp->SetVariant(CDLVP::variantDLVP11);
    dlvp->SetKeyValue(0x01, 0x00020005);
    dlvp->SetKeyValue(0x18, 0x00030001);
    dz.SetDLVP(std::move(dlvp));
    Bytes d = EncodeIconLayout(dz, keypadTypeDLVP);
    // One more than the Jy-Pad file because the type string has 21 characters: 1 + 21 + 1 + 256.
    EXPECT_EQ(d.size(), 279u);
    EXPECT_EQ(d, Cat({Hex("15"), Str("DLVP-EXPORTICONLAYOUT"), Hex("02"),
                      KeyValues({{0x01, 0x00020005u}, {0x18, 0x00030001u}})}));

    CJyPZone vz;
    vz.SetVEXA3(std::make_unique<CVEXA3>());
    vz.GetVEXA3()->SetKeyValue(0x4A, 0x00070002);
    Bytes v = EncodeIconLayout(vz, keypadTypeVEXA3);
    // 1 + 23 + 1 for the string and version, 4 for the pair count and 10 pairs of 8 bytes: 109.
    EXPECT_EQ(v.size(), 109u);
    Bytes pairs;
    // This format stores each key code before its value. Codes 0x48 to 0x51 are ten keys, and
    // those without an icon are written too.
    for (int code = 0x48; code <= 0x51; ++code) {
        Bytes k = Dword(code), val = Dword(code == 0x4A ? 0x00070002u : 0xFFFFFFFFu);
        pairs.insert(pairs.end(), k.begin(), k.end());
        pairs.insert(pairs.end(), val.begin(), val.end());
    }
    EXPECT_EQ(v, Cat({Hex("17"), Str("VEXA31-EXPORTICONLAYOUT"), Hex("01 0a 00 00 00"), pairs}));

    // Nothing to write for a mode without a keypad picture of its family.
    EXPECT_TRUE(EncodeIconLayout(vz, keypadTypeJyPad).empty());
    EXPECT_TRUE(EncodeIconLayout(dz, 8).empty());
}

TEST_F(IconLayout, ExportThatCannotBeWrittenKeepsTheOldFile)
{
    GivePad();
    doc->m_nEditMode = keypadTypeJyPad;
    std::filesystem::create_directory(profile.dir.File("locked"));
    // Has to be written before the folder loses its write permission.
    const std::string path = Write("locked/old.tem", Str("previous"));
    // On POSIX this bars creating, renaming or removing entries in the folder, not rewriting an
    // existing file in place. The expected failure therefore depends on the export making a new
    // file beside the old one.
    std::filesystem::permissions(profile.dir.File("locked"), std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::owner_exec);
    services.files.choices = {path};
    doc->OnExportIconLayout();
    // Restored before the checks, so that the temporary folder can be removed however they turn
    // out.
    std::filesystem::permissions(profile.dir.File("locked"), std::filesystem::perms::owner_all);
    if (::geteuid() != 0) {   // root writes anywhere
        EXPECT_EQ(services.messages.shown.size(), 1u);
        EXPECT_EQ(ReadWholeFile(path), Str("previous"));
    }
}

TEST_F(IconLayout, ImportSkipsSourceKeysAndSourceIcons)
{
    GivePad();
    // Source slot 0 now sits on key 2, which makes that key off limits for the import.
    zone->SetSourceKey(0, 2);
    zone->GetJyPad()->SetKeyValue(2, 0x00010004);   // the source's own icon
    const std::string path = Write("in.tem", Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("02"),
                                                  KeyValues({{0, 0x00020001u},
                                                             {2, 0x00020002u},     // a source key
                                                             {5, 0x00010009u},     // a source icon
                                                             {7, 0x00030003u},
                                                             {40, 0x00020004u}})}));   // no such key
    ASSERT_TRUE(doc->ImportIconLayout(zone, path, keypadTypeJyPad));
    // Keys 0 and 7 take their icons. Key 2 keeps the 0x10004 it had, key 5 stays at -1 instead of
    // taking 0x10009, and key 40 has nowhere to go.
    const std::vector<int> expected = {0x20001, -1, 0x10004, -1, -1, -1, -1, 0x30003, -1, -1, -1, -1, -1};
    EXPECT_EQ(PadValues(), expected);
    EXPECT_TRUE(doc->IsModified());
    // Skipped entries are not errors: the import succeeds without a message.
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(IconLayout, EitherTypeAndOldVersionGoToTheJyPad)
{
    GivePad();
    // A DLVP template in Jy-Pad mode; version 1 holds keys 0-47 only.
    const std::string path =
        Write("old.tem", Cat({Hex("15"), Str("DLVP-EXPORTICONLAYOUT"), Hex("01"), KeyValues({{3, 0x00050005u}}, 48)}));
    // Both the DLVP type string and the 48-value table are accepted, although the target is a
    // Jy-Pad.
    ASSERT_TRUE(doc->ImportIconLayout(zone, path, keypadTypeJyPad));
    EXPECT_EQ(zone->GetJyPad()->GetKeyValue(3), 0x50005);

    // Through the command: the chosen file and the current zone.
    const std::string pathB =
        Write("b.tem", Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("02"), KeyValues({{4, 0x00060001u}})}));
    doc->m_nEditMode = keypadTypeJyPad;
    services.files.choices = {pathB};
    doc->OnImportIconLayout();
    ASSERT_EQ(services.files.requests.size(), 1u);
    EXPECT_TRUE(services.files.requests[0].open);
    EXPECT_EQ(zone->GetJyPad()->GetKeyValue(4), 0x60001);
    // The second file holds -1 for key 3, which removes the icon of the first import: a layout
    // replaces the keys, it does not merge with them.
    EXPECT_EQ(zone->GetJyPad()->GetKeyValue(3), -1);
}

TEST_F(IconLayout, VexaImportIgnoresUnknownKeys)
{
    zone->SetVEXA3(std::make_unique<CVEXA3>());
    const std::string path =
        Write("v.tem", Cat({Hex("17"), Str("VEXA31-EXPORTICONLAYOUT"), Hex("01 02 00 00 00"), Dword(0x4C),
                            Dword(0x00010002u), Dword(0x05), Dword(0x00020002u)}));
    // Code 0x05 lies outside 0x48 to 0x51 and is passed over, and the import still counts as a
    // success.
    ASSERT_TRUE(doc->ImportIconLayout(zone, path, keypadTypeVEXA3));
    EXPECT_EQ(zone->GetVEXA3()->GetKeyValue(0x4C), 0x10002);   // no source-icon filter here
    // Without a zone the import returns false.
    EXPECT_FALSE(doc->ImportIconLayout(nullptr, path, keypadTypeVEXA3));
}

TEST_F(IconLayout, DamagedFilesChangeNothing)
{
    GivePad();
    // An icon the damaged files would overwrite with -1, so that even a partly applied import
    // shows in the state.
    zone->GetJyPad()->SetKeyValue(1, 0x00040004);
    zone->SetVEXA3(std::make_unique<CVEXA3>());
    // Valid as it stands, so the "short" case can fail only because of its one missing byte.
    const Bytes good = Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("02"), KeyValues({{0, 0x00020001u}})});
    // Each image breaks one thing: the type string, the version, the length or the pair count. In
    // the count cases the header claims 3 pairs with 1 present, or 0xFFFFFFFF pairs with none, so
    // the count has to be held against the bytes that remain.
    struct Case {
        const char* what;
        Bytes data;
        int type;
    } cases[] = {
        {"other type", Cat({Hex("14"), Str("JyP-EXPORTSOURCELAYO"), Hex("02"), KeyValues({})}), keypadTypeJyPad},
        {"VEXA type for a Jy-Pad", Cat({Hex("17"), Str("VEXA31-EXPORTICONLAYOUT"), Hex("02"), KeyValues({})}),
         keypadTypeJyPad},
        {"version 3", Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("03"), KeyValues({})}), keypadTypeJyPad},
        {"short", Bytes(good.begin(), good.end() - 1), keypadTypeJyPad},
        {"string past the end", Hex("ff ff ff"), keypadTypeJyPad},
        {"empty", Bytes{}, keypadTypeJyPad},
        {"VEXA version 2", Cat({Hex("17"), Str("VEXA31-EXPORTICONLAYOUT"), Hex("02 00 00 00 00")}), keypadTypeVEXA3},
        {"VEXA count past the data",
         Cat({Hex("17"), Str("VEXA31-EXPORTICONLAYOUT"), Hex("01 03 00 00 00"), Dword(0x48), Dword(1)}),
         keypadTypeVEXA3},
        {"VEXA huge count", Cat({Hex("17"), Str("VEXA31-EXPORTICONLAYOUT"), Hex("01 ff ff ff ff")}), keypadTypeVEXA3},
    };
    // Taken once, after both keypads are in place; every case has to leave exactly this state.
    const Bytes before = State(*doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.messages.shown.clear();
        const std::string path = Write("bad.tem", c.data);
        EXPECT_FALSE(doc->ImportIconLayout(zone, path, c.type));
        // One message for each refused file, however many things in it fail to match.
        EXPECT_EQ(services.messages.shown.size(), 1u);
        EXPECT_EQ(State(*doc), before);
        EXPECT_FALSE(doc->IsModified());
    }
    // A missing file (a default layout that is not installed) says nothing.
    services.messages.shown.clear();
    // Still returns false, so a caller can tell that nothing was loaded even without a message.
    EXPECT_FALSE(doc->ImportIconLayout(zone, profile.dir.File("missing.tem"), keypadTypeJyPad));
    EXPECT_TRUE(services.messages.shown.empty());
}

} // namespace

TEST_F(IconLayout, LayoutsPastTheProjectBoundAreRefusedBeforeReading)
{
    GivePad();
    const Bytes before = State(*doc);
    // The content is a valid layout, so only the size can be the reason for the refusal.
    const std::string path = Write("big.tem", Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("02"), KeyValues({{0, 0x00020001u}})}));
    // 8 << 20 is 8,388,608 bytes, and one more goes just past 8 MiB. Growing the file sparsely
    // avoids writing all those bytes.
    ResizeSparse(path, (uint64_t(8) << 20) + 1);
    services.messages.shown.clear();
    EXPECT_FALSE(doc->ImportIconLayout(zone, path, keypadTypeJyPad));
    ASSERT_EQ(services.messages.shown.size(), 1u);
    // The message has to name the file that was refused.
    EXPECT_NE(services.messages.Last().find(path), std::string::npos) << services.messages.Last();
    EXPECT_EQ(State(*doc), before);
    std::filesystem::remove(path);
}
