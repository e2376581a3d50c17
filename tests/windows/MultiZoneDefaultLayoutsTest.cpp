// On a fresh install, a zone's new keypad gets the faces of its model's
// default key layout through the zone window's Keypad page; the shipped
// layouts are what the Parts' format says and read back through the
// program's own import to the same bytes.
#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "model/Galleries.h"
#include "model/PageExchange.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/IconLayoutTemplates.h"
#include "multizone/SetupPageRules.h"
#include "platform/archive/CMemFile.h"
#include "shell/InstallLayout.h"
#include "shell/ShellGlobals.h"
#include "model/ui/CTabbedChildDlg.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/MultiZoneDocument.h"
#include "support/ShellFixture.h"

#include <QAbstractButton>
#include <QMdiSubWindow>

namespace {
using namespace SetupCtl;

// A fresh install below the test's folder: the build's galleries and
// templates placed as the first start places them.
void FreshInstall(const TempDir& dir)
{
    // The files are laid out before the folders are derived. The tests then reach galleries and
    // layouts through g_strRootDir and the icon folder globals.
    const std::string root = dir.File("Jy Tools");
    ASSERT_TRUE(LayOutInstallation(root, ResourcesDir(), 2, nullptr));
    DeriveFolders(root, 2);
}

std::string IconName(int32_t id)
{
    // A missing image gives a text no icon is expected to have, so a comparison fails with a
    // readable message and not on a null pointer. An empty key's -1 becomes 0xFFFFFFFF in the
    // cast.
    const CBtnGalleryImage* img = g_keypadGallery.FindImage(uint32_t(id));
    return img ? img->GetName() : std::string("(none)");
}

// Gives each test a fresh installation in its own folder. One test builds keypads through the zone
// window and compares their faces with the decoded layout files; the other checks the files byte
// by byte and sends them through import and export.
class DefaultLayouts : public ShellFixture {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellFixture::SetUp());
        // The helper's assertion returns only from the helper, so the wrapper is needed to stop
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(FreshInstall(dir));
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        // The gallery is global. Emptied here, it cannot lend its images to the next test, which
        // has to load its own.
        g_keypadGallery.RemoveAll();
    }
    template <class W>
    static W* Control(QWidget* page, int id)
    {
        // Controls carry "id" and their number as object name. Null when the page has no such
        // control or it is of another type.
        return page->findChild<W*>(QString("id%1").arg(id));
    }
    static void Click(QWidget* page, int id)
    {
        auto* b = Control<QAbstractButton>(page, id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
};

TEST_F(DefaultLayouts, ANewZoneKeypadOfEachModelGetsItsDefaultFaces)
{
    std::unique_ptr<CQRV66Doc> doc = NewMultiZoneDocument(dir, fakes.files);
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_FALSE(g_keypadGallery.IsEmpty());   // the installed library
    // Drops whatever was reported while the document was made, so the check at the end covers only
    // the keypad work.
    fakes.messages.shown.clear();
    // The high word 1 sets this icon apart from those in the layout files, which the other test
    // checks never have it.
    doc->GetSources()[0]->m_nIconImageId = 0x10010;
    doc->GetSources()[0]->m_strSourceName = "CD";
    CJyPZone* zone = doc->FindZone(1);
    // The source key is assigned before any keypad exists, so each default layout meets a key that
    // is already taken.
    doc->AssignSourceKey(zone, 0, 0);
    doc->SetCurrentZone(1);
    auto* view = dynamic_cast<CTabbedDialogView*>(doc->OpenZoneSetup());
    ASSERT_NE(view, nullptr);
    view->ShowPage(1);
    QWidget* keypad = view->GetPage(1);

    struct Case {
        int family;          // the check box clicked
        int type;            // KeypadType of the layout
        std::string file;
        int muteKey, powerOffKey;
    } cases[] = {
        {kFamilyJyPad, keypadTypeJyPad, g_strJyPadIconDir + "QRV-66 Jy-Pad Default Layout.tem", 9, 11},
        {kFamilyDLVP11, keypadTypeDLVP, g_strDLVPIconDir + "DLVP-1.1 Default Layout.tem", 0x15, 0x17},
        {kFamilyDLVP21, keypadTypeDLVP, g_strDLVPIconDir + "DLVP-2.1 Default Layout.tem", 0x15, 0x17},
        {kVexa, keypadTypeVEXA3, g_strVEXA31IconDir + "VEXA-3.1 Default Layout.tem", 0x49, 0x4B},
    };
    for (const Case& c : cases) {
        Click(keypad, c.family);
        Click(keypad, IDC_APPLY);
        // Reads a key from the keypad of the case's type. -2 means the zone has no such keypad,
        // which differs from -1, a key without an icon.
        auto value = [&](int key) {
            if (c.type == keypadTypeJyPad) return zone->GetJyPad() ? zone->GetJyPad()->GetKeyValue(key) : -2;
            if (c.type == keypadTypeDLVP) return zone->GetDLVP() ? zone->GetDLVP()->GetKeyValue(key) : -2;
            return zone->GetVEXA3() ? zone->GetVEXA3()->GetKeyValue(key) : -2;
        };
        // The expected faces are decoded from the installed file itself, so a changed layout needs
        // no change in this loop.
        const auto entries = DecodeIconLayout(ReadWholeFile(c.file), c.type, c.file);
        int faces = 0;
        for (const auto& [key, icon] : entries) {
            const int shown = value(key);
            if (key == zone->GetSourceKey(0)) {
                EXPECT_EQ(shown, 0x10010) << c.file;   // the source key keeps the source's icon
                continue;
            }
            if (c.type == keypadTypeJyPad && key > 12) continue;   // plates the new keypad lacks
            // The file can name keys this variant does not have; they are left out of the
            // comparison.
            if (c.type == keypadTypeDLVP && !zone->GetDLVP()->HasKey(key)) continue;
            EXPECT_EQ(shown, icon) << c.file << " key " << key;
            // Only real icons count as faces, and each must exist in the gallery, or the key would
            // point to no picture.
            if (icon != -1) {
                ++faces;
                EXPECT_NE(g_keypadGallery.FindImage(uint32_t(icon)), nullptr) << c.file << " key " << key;
            }
        }
        // Guards against an empty pass: with every entry skipped or -1, the loop above would have
        // checked nothing of value.
        EXPECT_GE(faces, 4) << c.file;
        EXPECT_EQ(zone->GetMuteKey(c.type), c.muteKey);
        EXPECT_EQ(zone->GetPowerOffKey(c.type), c.powerOffKey);
        // Ties the two facts together: the key the zone uses for mute or power off must also show
        // the matching icon.
        EXPECT_EQ(IconName(value(c.muteKey)), "MUTE") << c.file;
        EXPECT_EQ(IconName(value(c.powerOffKey)), "POWER") << c.file;
    }
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    // The zone window is closed before doc goes out of scope, as its pages work on that document's
    // zone.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(dynamic_cast<QWidget*>(view)->parentWidget())) frame->close();
}

// The shipped layouts as written out by hand from the format: the type
// string, the version, 64 DWORDs (or the VEXA 3.1's count and pairs), and the
// faces of the keys the layout tables give a meaning.
TEST_F(DefaultLayouts, ShippedFilesHaveTheTemplateFormatAndReadBackToTheSameBytes)
{
    // Loaded by hand, because the icon names are needed before this test makes a document.
    g_keypadGallery.LoadFromFile(g_strRootDir + "/JyPad.dat");
    // Puts four bytes together, lowest first. Each is widened to unsigned before the shift, so a
    // high byte of 0xFF is well defined: FF FF FF FF gives -1.
    auto dword = [](const Bytes& b, size_t at) {
        return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
    };
    struct Case {
        std::string file;
        const char* tag;
        size_t size;
        std::vector<std::pair<int, const char*>> faces;   // key, icon name
    } cases[] = {
        {g_strJyPadIconDir + "QRV-66 Jy-Pad Default Layout.tem", "JyP-EXPORTICONLAYOUT", 278,
         {{9, "MUTE"}, {11, "POWER"}, {10, "VOLUME UP"}, {12, "VOLUME DOWN"}, {16, "1"}, {24, "9"}, {26, "0"}}},
        {g_strJyPadIconDir + "JYC-10 Jy-Pad Default Layout.tem", "JyP-EXPORTICONLAYOUT", 278,
         {{9, "MUTE"}, {11, "POWER"}}},
        {g_strDLVPIconDir + "DLVP-1.1 Default Layout.tem", "DLVP-EXPORTICONLAYOUT", 279,
         {{0x15, "MUTE"}, {0x17, "POWER"}, {0x10, "VOL +"}, {0x14, "VOL -"}}},
        {g_strDLVPIconDir + "DLVP-2.1 Default Layout.tem", "DLVP-EXPORTICONLAYOUT", 279,
         {{0x15, "MUTE"}, {0x17, "POWER"}, {0x1B, "1"}, {0x23, "9"}, {0x25, "0"}}},
    };
    for (const Case& c : cases) {
        const Bytes b = ReadWholeFile(c.file);
        // The size follows from the format: one length byte, the tag, one version byte and 64
        // values of 4 bytes. With the 20 characters of the Jy-Pad tag that is 1 + 20 + 1 + 256 =
        // 278; the DLVP tag is one longer, hence 279.
        ASSERT_EQ(b.size(), c.size) << c.file;
        const std::string tag(c.tag);
        EXPECT_EQ(b[0], tag.size());
        EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 1 + long(tag.size())), tag);
        EXPECT_EQ(b[1 + tag.size()], 2);
        // Where the values begin, past the length byte, tag and version. For the Jy-Pad that is
        // 22, so key 9 is read at 22 + 36 = 58.
        const size_t body = 2 + tag.size();
        // The first eight keys must be empty in the file, since their faces come from the zone's
        // sources and not from a layout.
        for (int key = 0; key < 8; ++key) EXPECT_EQ(dword(b, body + 4 * size_t(key)), -1) << "source key " << key;
        for (const auto& [key, name] : c.faces) EXPECT_EQ(IconName(dword(b, body + 4 * size_t(key))), name) << c.file << key;
        // An icon such as 0x10010 has 1 in its high word and would fail here.
        for (int key = 0; key < 64; ++key)
            EXPECT_NE(uint32_t(dword(b, body + 4 * size_t(key))) >> 16, 1u) << "no source icon in " << c.file;
    }
    const Bytes vexa = ReadWholeFile(g_strVEXA31IconDir + "VEXA-3.1 Default Layout.tem");
    // The header is 1 + 23 + 1 + 4 = 29 bytes: length, tag, version and count. Ten pairs of 8
    // bytes follow, 109 in all.
    ASSERT_EQ(vexa.size(), 29u + 8u * 10u);
    EXPECT_EQ(std::string(vexa.begin() + 1, vexa.begin() + 24), "VEXA31-EXPORTICONLAYOUT");
    EXPECT_EQ(vexa[24], 1);
    EXPECT_EQ(dword(vexa, 25), 10);
    const int codes[10] = {0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51};
    // Each pair is a key code and then its icon, so pair i has its code at 29 + 8i and its icon at
    // 33 + 8i.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(dword(vexa, 29 + 8 * size_t(i)), codes[i]);
        EXPECT_NE(g_keypadGallery.FindImage(uint32_t(dword(vexa, 33 + 8 * size_t(i)))), nullptr) << i;
    }
    // Key 0x49 is pair 1, with its icon at 41; key 0x4B in the next line is pair 3, with its icon
    // at 57.
    EXPECT_EQ(IconName(dword(vexa, 33 + 8)), "MUTE");
    EXPECT_EQ(IconName(dword(vexa, 33 + 8 * 3)), "POWER");

    // Imported into a keypad of every key, then exported: the same bytes.
    std::unique_ptr<CQRV66Doc> doc = NewMultiZoneDocument(dir, fakes.files);
    ASSERT_TRUE(doc->OnNewDocument());
    fakes.messages.shown.clear();
    struct Round {
        std::string file;
        int type;
        int variant;   // DLVP only
    } rounds[] = {
        {g_strJyPadIconDir + "QRV-66 Jy-Pad Default Layout.tem", keypadTypeJyPad, 0},
        {g_strDLVPIconDir + "DLVP-1.1 Default Layout.tem", keypadTypeDLVP, 2},
        {g_strDLVPIconDir + "DLVP-2.1 Default Layout.tem", keypadTypeDLVP, 3},
        {g_strVEXA31IconDir + "VEXA-3.1 Default Layout.tem", keypadTypeVEXA3, 0},
    };
    for (const Round& r : rounds) {
        CJyPZone* zone = doc->FindZone(3);
        // Every round uses the same zone, so the keypad of the round before is cleared first.
        zone->Reset();
        if (r.type == keypadTypeJyPad) {
            auto pad = std::make_unique<CJyPad>();
            pad->SetPlates(0, 1, 2, false);
            zone->SetJyPad(std::move(pad));
        } else if (r.type == keypadTypeDLVP) {
            auto dlvp = std::make_unique<CDLVP>();
            // The variant has to fit the file: 2 for the 1.1 layout and 3 for the 2.1 layout.
            dlvp->SetVariant(r.variant);
            zone->SetDLVP(std::move(dlvp));
        } else {
            zone->SetVEXA3(std::make_unique<CVEXA3>());
        }
        ASSERT_TRUE(doc->ImportIconLayout(zone, r.file, r.type)) << r.file;
        // Compared inside EXPECT_TRUE, so a mismatch prints the file name and not two long runs of
        // bytes.
        EXPECT_TRUE(EncodeIconLayout(*zone, r.type) == ReadWholeFile(r.file)) << r.file;
    }
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
}

} // namespace
