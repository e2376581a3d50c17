// Jy-Pad icon-layout templates of a keypad-controller project: the file the
// export writes, and imports that change only what a whole, well-formed
// Jy-Pad template says.
#include "KeypadFixture.h"

#include "shell/ShellGlobals.h"

#include <fstream>

namespace {

// Starts each test from an unmodified project whose zone 0 has known icons, so that an export or
// import can be judged by the file bytes, the key values and the modified flag.
class IconLayout : public KeypadFixture {
protected:
    void SetUp() override
    {
        KeypadFixture::SetUp();
        doc = New();
        zone = &PadZone(*doc, 0);
        zone->SetSourceKey(0, 2);   // key 2 selects source 1
        pad = zone->GetJyPad();
        // Each key gets its own value, from 0x20010 for key 0 to 0x2001B for key 11. The templates
        // count from 0x20100, so an imported value cannot be mistaken for an old one.
        for (int k = 0; k < 12; ++k) pad->SetKeyValue(k, 0x20010 + k);
        doc->SetCurrentZone(0);
        // Building the zone must not count as a change: the flag and the dialog record are reset
        // last, so tests see only what their own command did.
        doc->SetModifiedFlag(false);
        services.files.requests.clear();
    }
    // A template of that tag and version with `count` values 0x20100 + key.
    static Bytes Template(const std::string& tag, uint8_t version, int count)
    {
        // The file starts with the tag's length in one byte, then the tag and the version byte.
        // JyP-EXPORTICONLAYOUT has 20 characters, hence 14 in hex.
        Bytes b{uint8_t(tag.size())};
        for (char c : tag) b.push_back(uint8_t(c));
        b.push_back(version);
        // Values are four bytes each, lowest byte first: key 5 has 0x20105 and is written as 05 01
        // 02 00.
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(0x20100 + k) >> (8 * i)));
        return b;
    }
    // The same file is overwritten at each call. Binary mode keeps bytes such as 0A from being
    // translated, and the temporary stream is closed at the end of its statement, so the file is
    // complete when the path is returned.
    std::string Write(const Bytes& b)
    {
        const std::string path = profile.dir.File("layout.tem");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return path;
    }
    // Reads all 64 keys, also those on plates the pad does not have, so a stray write outside the
    // visible keys is noticed.
    std::vector<int> Values() const
    {
        std::vector<int> v;
        for (int k = 0; k < 64; ++k) v.push_back(pad->GetKeyValue(k));
        return v;
    }

    std::unique_ptr<CJyPDoc> doc;
    // Both pointers are borrowed from the document and end with it.
    CJyPZone* zone = nullptr;
    CJyPad* pad = nullptr;
};

TEST_F(IconLayout, ExportOfAPadWithoutIconsIsTheGoldenFile)
{
    // No icon is stored as -1, which the file holds as four FF bytes.
    for (int k = 0; k < 12; ++k) pad->SetKeyValue(k, -1);
    const std::string path = profile.dir.File("out.tem");
    services.files.choices.push_back(path);
    ASSERT_TRUE(doc->OnCmdMsg(CJyPDoc::ID_JYP_EXPORT_ICON_LAYOUT, nullptr));
    Bytes want{0x14, 'J', 'y', 'P', '-', 'E', 'X', 'P', 'O', 'R', 'T', 'I', 'C', 'O', 'N', 'L', 'A', 'Y', 'O', 'U', 'T', 0x02};
    want.insert(want.end(), 64 * 4, 0xFF);
    // 1 length byte, 20 for the tag, 1 for the version and 64 x 4 for the values make 278.
    ASSERT_EQ(want.size(), 278u);
    EXPECT_EQ(ReadWholeFile(path), want);
    ASSERT_EQ(services.files.requests.size(), 1u);
    const FileDialogRequest& req = services.files.requests[0];
    EXPECT_FALSE(req.open);
    EXPECT_EQ(req.filter, "Jy-Pad Button Template Files (*.tem)|*.tem||");
    EXPECT_EQ(req.defaultExt, "tem");
    EXPECT_EQ(req.initialDir, g_strJyPadIconDir);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(IconLayout, AnExportThatCannotBeWrittenSaysSo)
{
    // Opening a file does not create its missing folder, so the write is bound to fail.
    services.files.choices.push_back(profile.dir.File("no such folder/out.tem"));
    doc->OnCmdMsg(CJyPDoc::ID_JYP_EXPORT_ICON_LAYOUT, nullptr);
    EXPECT_EQ(services.messages.shown.size(), 1u);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(IconLayout, CommandsNeedAZoneWithAJyPad)
{
    doc->SetCurrentZone(1);
    CCmdUI ui(CJyPDoc::ID_JYP_EXPORT_ICON_LAYOUT);   // not set up
    ASSERT_TRUE(doc->OnCmdMsg(CJyPDoc::ID_JYP_EXPORT_ICON_LAYOUT, &ui));
    EXPECT_FALSE(ui.m_bEnabled);
    // Run without a CCmdUI, the commands are carried out even though they are disabled, so the
    // handlers must check the zone themselves before they open a dialog.
    doc->OnCmdMsg(CJyPDoc::ID_JYP_EXPORT_ICON_LAYOUT, nullptr);
    doc->OnCmdMsg(CJyPDoc::ID_JYP_IMPORT_ICON_LAYOUT, nullptr);
    EXPECT_TRUE(services.files.requests.empty());
    // The file is a good one; the refusal is due to the zone, which has no pad.
    EXPECT_FALSE(doc->ImportIconLayout(doc->FindZone(1), Write(Template("JyP-EXPORTICONLAYOUT", 2, 64))));
    doc->SetCurrentZone(0);
    CCmdUI on(CJyPDoc::ID_JYP_IMPORT_ICON_LAYOUT);
    doc->OnCmdMsg(CJyPDoc::ID_JYP_IMPORT_ICON_LAYOUT, &on);
    EXPECT_TRUE(on.m_bEnabled);
}

TEST_F(IconLayout, VersionOneSetsTheFirst48KeysAndSourceKeysKeepTheirIcons)
{
    // Keys 48-63 of the numeric plate hold icons the old template cannot reach.
    pad->SetPlates(0, -1, 1, false);
    for (int k = 48; k < 64; ++k) pad->SetKeyValue(k, 0x20030);
    const std::vector<int> before = Values();
    services.files.choices.push_back(Write(Template("JyP-EXPORTICONLAYOUT", 1, 48)));
    ASSERT_TRUE(doc->OnCmdMsg(CJyPDoc::ID_JYP_IMPORT_ICON_LAYOUT, nullptr));
    EXPECT_TRUE(services.files.requests.at(0).open);
    const std::vector<int> after = Values();
    for (int k = 0; k < 64; ++k) {
        SCOPED_TRACE(k);
        // Three kinds of key keep their icon: source key 2, keys from 48 on, and keys on no
        // present plate. The others take the template's value, so key 5 becomes 0x20105.
        if (k == 2 || k >= 48 || !pad->FindKey(k))
            EXPECT_EQ(after[k], before[k]);
        else
            EXPECT_EQ(after[k], 0x20100 + k);
    }
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(IconLayout, AnyOtherFileChangesNothing)
{
    // The cut-short case drops 9 bytes from this: the last two values and one byte of the value
    // before them, so the file also ends inside a number.
    const Bytes good = Template("JyP-EXPORTICONLAYOUT", 2, 64);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a DLVP template", Template("DLVP-EXPORTICONLAYOUT", 2, 64)},
        {"a VEXA template", Template("VEXA31-EXPORTICONLAYOUT", 1, 0)},
        {"cut short", Bytes(good.begin(), good.end() - 9)},
        {"an unknown version", Template("JyP-EXPORTICONLAYOUT", 3, 64)},
        {"empty", Bytes{}},
    };
    const Bytes project = Store(*doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.messages.shown.clear();
        EXPECT_FALSE(doc->ImportIconLayout(zone, Write(c.bytes)));
        // Comparing the whole stored project, not just the icons, also catches an import that
        // fails after it has changed something.
        EXPECT_EQ(Store(*doc), project);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(services.messages.shown.size(), 1u);
    }
    EXPECT_FALSE(doc->ImportIconLayout(zone, profile.dir.File("missing.tem")));
    EXPECT_EQ(Store(*doc), project);
}

} // namespace
