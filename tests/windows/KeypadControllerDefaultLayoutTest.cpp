// On a fresh install, the JYC-1.0's new Jy-Pad gets the faces of
// "JYC-10 Jy-Pad Default Layout.tem" through its setup window's Apply, and
// the file reads back through the project's own import to the same bytes.
#include "app/ProjectTypes.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/JyPSetupPages.h"
#include "model/CJyPad.h"
#include "model/Galleries.h"
#include "model/PageExchange.h"
#include "model/ui/CTabbedChildDlg.h"
#include "multizone/IconLayoutTemplates.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/CommandIds.h"
#include "shell/InstallLayout.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/ShellFixture.h"

#include <QAbstractButton>

namespace {

// Lays out an installation under the fixture's folder, makes a JYC-1.0 project there and checks
// keypad faces against the shipped layout file. One test goes through the setup window's controls,
// then walks the decoded file key by key and compares it with the pad; the other imports the file
// into a pad made by hand and encodes it again. Both depend on SetUp having laid out the files and
// derived the folders before the project is made.
class KeypadDefaultLayout : public ShellFixture {
protected:
    void RegisterFamily() override { RegisterKeypadControllerTemplate(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellFixture::SetUp());
        const std::string root = dir.File("Jy Tools");
        ASSERT_TRUE(LayOutInstallation(root, ResourcesDir(), 2, nullptr));
        DeriveFolders(root, 2);
        doc = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "Villa.jtp");
        ASSERT_NE(doc, nullptr);
        layout = g_strJyPadIconDir + "JYC-10 Jy-Pad Default Layout.tem";
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        // The gallery is global and would otherwise carry this installation's pictures into the
        // next test.
        g_keypadGallery.RemoveAll();
    }
    CJyPDoc* doc = nullptr;
    std::string layout;
};

TEST_F(KeypadDefaultLayout, NewJyPadGetsTheDefaultFacesThroughItsSetupWindow)
{
    ASSERT_FALSE(g_keypadGallery.IsEmpty());   // the installed library
    doc->m_sources[0].m_strSourceName = "CD";
    doc->m_sources[0].m_nIconImageId = 0x10010;
    CJyPZone* zone = doc->FindZone(0);
    zone->SetSourceKey(0, 1);
    doc->SetCurrentZone(0);
    doc->SetEditMode(3);
    auto* view = dynamic_cast<CTabbedDialogView*>(doc->FindViewOfClass("CTabbedDialogView"));
    ASSERT_NE(view, nullptr);
    QWidget* page = view->GetPage(0);
    // The page's controls carry their numeric id in the object name, as "id" plus the number.
    auto* address = page->findChild<QAbstractButton*>(QString("id%1").arg(IDC_JYPAD_ADDRESS + 2));
    auto* apply = page->findChild<QAbstractButton*>(QString("id%1").arg(IDC_APPLY));
    ASSERT_TRUE(address && apply);
    address->click();
    apply->click();
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    const CJyPad* pad = zone->GetJyPad();
    ASSERT_NE(pad, nullptr);
    int faces = 0;
    for (const auto& [key, icon] : DecodeIconLayout(ReadWholeFile(layout), keypadTypeJyPad, layout)) {
        // Entries for keys that the pad does not have are passed over.
        if (!pad->FindKey(key)) continue;
        if (key == 1) {
            EXPECT_EQ(pad->GetKeyValue(key), 0x10010);   // the source key keeps its source's icon
            continue;
        }
        EXPECT_EQ(pad->GetKeyValue(key), icon) << key;
        // Counts real faces alone: an entry of -1 must match too but adds nothing, so a layout
        // full of -1 could not pass the check for 30 below.
        faces += icon != -1;
    }
    EXPECT_GE(faces, 30);
    EXPECT_EQ(zone->GetMuteKey(keypadTypeJyPad), 9);
    EXPECT_EQ(zone->GetPowerOffKey(keypadTypeJyPad), 11);
    EXPECT_EQ(g_keypadGallery.FindImage(uint32_t(pad->GetKeyValue(9)))->GetName(), "MUTE");
    EXPECT_EQ(g_keypadGallery.FindImage(uint32_t(pad->GetKeyValue(11)))->GetName(), "POWER");
}

TEST_F(KeypadDefaultLayout, ShippedFileReadsBackThroughTheImportToTheSameBytes)
{
    CJyPZone* zone = doc->FindZone(2);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, 1, 2, false);
    zone->SetJyPad(std::move(pad));
    ASSERT_TRUE(doc->ImportIconLayout(zone, layout));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(EncodeIconLayout(*zone, keypadTypeJyPad) == ReadWholeFile(layout));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
}

} // namespace
