// The setup pages of a keypad-controller project, filled and applied headless.
#include "KeypadFixture.h"

#include "keypadctl/JyPSetupPages.h"
#include "platform/doc/SetupPage.h"
#include "shell/ShellGlobals.h"

#include <fstream>

namespace {

// Drives the setup pages without windows: Filled() loads a page from the document, the test
// changes control values, and ApplySetupPage writes them back. The keypad, zone and whole-house
// pages work on the current zone, so SetCurrentZone must come before filling; the source and
// code-group pages belong to the whole project. A filled page is a copy of the values at that
// moment, so a test fills a new one to see what the document holds later. Questions and errors go
// to a fake message service, whose answers are queued before the call.
class SetupPages : public KeypadFixture {
protected:
    void SetUp() override
    {
        KeypadFixture::SetUp();
        // The default icon layout is looked up in this global folder. Pointing it at the test's
        // own directory lets each test decide whether the file exists.
        g_strJyPadIconDir = profile.dir.Path();
    }
    MemorySetupPage Filled(CJyPDoc& doc, unsigned id)
    {
        MemorySetupPage page(id);
        doc.FillSetupPage(&page, id);
        return page;
    }
};

TEST_F(SetupPages, JyPadPageCreatesAndDeletesTheKeypad)
{
    // The default icon layout: key 2 shows icon 0x20011, key 5 a source icon;
    // a keypad-controller import takes both (only source keys keep theirs).
    Bytes layout = Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("02")});
    // Each value is four bytes, low byte first: 11 00 02 00 is 0x20011 and 11 00 01 00 is 0x10011.
    // FFFFFFFF is -1, no icon.
    for (int k = 0; k < 64; ++k) layout = Cat({layout, k == 2 ? Hex("11000200") : k == 5 ? Hex("11000100") : Hex("FFFFFFFF")});
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // page is applied.
    std::ofstream(profile.dir.File("JYC-10 Jy-Pad Default Layout.tem"), std::ios::binary)
        .write(reinterpret_cast<const char*>(layout.data()), std::streamsize(layout.size()));

    auto doc = New();
    doc->SetCurrentZone(2);
    MemorySetupPage page = Filled(*doc, IDD_JYP_JYPAD);
    EXPECT_EQ(page.GetValue(IDC_JYPAD_ADDRESS + 3), 0);
    EXPECT_EQ(page.GetValue(IDC_JYPAD_BACKLIGHT), 1);   // 255: "Never Off"
    // Ticking an address is what creates the keypad; the offset 3 is the address that
    // FindKeypad(3) looks up below.
    page.SetValue(IDC_JYPAD_ADDRESS + 3, 1);
    page.SetValue(IDC_JYPAD_MAIN_POSITION, 0);
    page.SetValue(IDC_JYPAD_FUNCTION_CHECK, 0);
    page.SetValue(IDC_JYPAD_NUMERIC_CHECK, 1);
    page.SetValue(IDC_JYPAD_NUMERIC_POSITION, 1);
    page.SetValue(IDC_JYPAD_INFRARED, 0);
    // The entry is not the stored value: entry 0 stores 0, entry 1 stores 255 and entry 7 stores
    // 6.
    page.SetValue(IDC_JYPAD_BACKLIGHT, 7);
    doc->ApplySetupPage(&page, IDD_JYP_JYPAD);

    CJyPZone& zone = *doc->FindZone(2);
    ASSERT_NE(zone.GetJyPad(), nullptr);
    EXPECT_EQ(zone.GetJyPad()->GetPlatePosition(CJyPad::plateNumeric), 1);
    EXPECT_EQ(zone.GetJyPad()->GetPlatePosition(CJyPad::plateFunction), -1);
    // Entry 0 of the infrared control means that the window is present.
    EXPECT_TRUE(zone.GetJyPad()->HasInfraredWindow());
    EXPECT_EQ(zone.GetJyPad()->GetKeyValue(2), 0x20011);
    EXPECT_EQ(zone.GetJyPad()->GetKeyValue(5), 0x10011);
    EXPECT_TRUE(services.messages.shown.empty());
    // Mute on key 9 and power-off on key 11 come with a newly created pad; the page was not asked
    // for them.
    EXPECT_EQ(zone.GetMuteKey(keypadTypeJyPad), 9);
    EXPECT_EQ(zone.GetPowerOffKey(keypadTypeJyPad), 11);
    EXPECT_EQ(zone.m_nBacklight, 6);
    ASSERT_NE(zone.FindKeypad(3), nullptr);
    EXPECT_EQ(zone.FindKeypad(3)->m_nModel, keypadModelJyPad);

    // The layout is part of the same undo step as the keypad.
    doc->OnEditUndo();
    // From here on the zone is looked up again each time, because the reference taken before the
    // undo may no longer be valid.
    EXPECT_EQ(doc->FindZone(2)->GetJyPad(), nullptr);
    doc->OnEditRedo();
    EXPECT_EQ(doc->FindZone(2)->GetJyPad()->GetKeyValue(2), 0x20011);
    doc->SetCurrentZone(2);   // undo and redo reload the document

    // Each entry is applied and then read back through a new page, which checks the conversion in
    // both directions.
    for (auto [entry, value] : {std::pair{0, 0}, {1, 255}, {7, 6}}) {
        MemorySetupPage again = Filled(*doc, IDD_JYP_JYPAD);
        again.SetValue(IDC_JYPAD_BACKLIGHT, entry);
        doc->ApplySetupPage(&again, IDD_JYP_JYPAD);
        EXPECT_EQ(doc->FindZone(2)->m_nBacklight, value) << entry;
        EXPECT_EQ(Filled(*doc, IDD_JYP_JYPAD).GetValue(IDC_JYPAD_BACKLIGHT), entry);
    }

    MemorySetupPage none = Filled(*doc, IDD_JYP_JYPAD);
    none.SetValue(IDC_JYPAD_ADDRESS + 3, 0);
    doc->ApplySetupPage(&none, IDD_JYP_JYPAD);
    EXPECT_EQ(doc->FindZone(2)->GetJyPad(), nullptr);
    EXPECT_TRUE(doc->FindZone(2)->GetKeypads().empty());
}

TEST_F(SetupPages, MissingDefaultLayoutIsReportedAndTheKeypadIsMadeAllTheSame)
{
    auto doc = New();
    doc->SetCurrentZone(1);
    MemorySetupPage page = Filled(*doc, IDD_JYP_JYPAD);
    page.SetValue(IDC_JYPAD_ADDRESS + 0, 1);
    page.SetValue(IDC_JYPAD_MAIN_POSITION, 0);
    page.SetValue(IDC_JYPAD_FUNCTION_CHECK, 0);
    page.SetValue(IDC_JYPAD_NUMERIC_CHECK, 0);
    const int undo = doc->UndoCount();
    doc->ApplySetupPage(&page, IDD_JYP_JYPAD);

    // The icon-layout import's file error, naming the file.
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_NE(services.messages.Last().find("JYC-10 Jy-Pad Default Layout.tem"), std::string::npos)
        << services.messages.Last();
    const CJyPZone& zone = *doc->FindZone(1);
    ASSERT_NE(zone.GetJyPad(), nullptr);
    // Without the layout file no key gets an icon, and -1 marks that.
    for (int k = 0; k <= 12; ++k) EXPECT_EQ(zone.GetJyPad()->GetKeyValue(k), -1) << k;
    EXPECT_EQ(zone.GetMuteKey(keypadTypeJyPad), 9);
    EXPECT_EQ(zone.GetPowerOffKey(keypadTypeJyPad), 11);
    // The failed import must not add or lose an undo step: creating the keypad is still one step.
    EXPECT_EQ(doc->UndoCount(), undo + 1);
}

TEST_F(SetupPages, ZonePageAssignsFreeKeysAndResets)
{
    auto doc = New();
    doc->m_sources[1].m_strSourceName = "CD";
    doc->m_sources[1].m_nIconImageId = 0x10012;
    doc->m_sources[4].m_strSourceName = "DVD";
    doc->m_sources[4].m_nIconImageId = 0x10013;
    CJyPZone& zone = PadZone(*doc, 0);
    // Keys 0, 1 and 2 are occupied on purpose, so the first free key for a new source is 3.
    zone.SetSourceKey(4, 0);
    zone.SetMuteKey(keypadTypeJyPad, 1);
    zone.SetPowerOffKey(keypadTypeJyPad, 2);
    doc->SetCurrentZone(0);

    MemorySetupPage page = Filled(*doc, IDD_JYP_ZONE);
    EXPECT_EQ(page.GetText(IDC_JYP_SOURCE_CAPTION + 4), "DVD");
    EXPECT_EQ(page.GetValue(IDC_JYP_SOURCE_AVAILABLE + 4), 1);
    page.SetValue(IDC_JYP_SOURCE_AVAILABLE + 1, 1);
    page.SetText(IDC_JYP_ZONE_NAME, "Kitchen");
    doc->ApplySetupPage(&page, IDD_JYP_ZONE);
    // Key 0 is taken, 1 and 2 are the mute and power-off keys.
    EXPECT_EQ(zone.GetSourceKey(1), 3);
    // The key also takes over the icon of its source.
    EXPECT_EQ(zone.GetJyPad()->GetKeyValue(3), 0x10012);
    EXPECT_EQ(zone.m_strName, "Kitchen");

    // The same page is used again with all eight sources switched off, which must leave the zone
    // not set up.
    for (int s = 0; s < 8; ++s) page.SetValue(IDC_JYP_SOURCE_AVAILABLE + s, 0);
    doc->ApplySetupPage(&page, IDD_JYP_ZONE);
    EXPECT_FALSE(zone.IsSetUp());
    EXPECT_EQ(zone.GetSourceKey(4), -1);
}

TEST_F(SetupPages, SourcePageRefusesToUnassignAUsedSource)
{
    auto doc = New();
    for (int s : {0, 2}) {
        doc->m_sources[s].m_strSourceName = s ? "CD" : "DVD";
        doc->m_sources[s].m_nIconImageId = 0x10010 + s;
    }
    // Puts source 0 in use on key 4, which is why its row will be refused; source 2 stays unused.
    PadZone(*doc, 0).SetSourceKey(0, 4);

    MemorySetupPage page = Filled(*doc, IDD_JYP_SOURCES);
    EXPECT_EQ(page.GetText(IDC_JYP_SOURCE_NAME + 2), "CD");
    // An image of -1 unassigns the source.
    page.SetValue(IDC_JYP_SOURCE_IMAGE + 0, -1);
    page.SetText(IDC_JYP_SOURCE_DESCRIPTION + 0, "gone");
    page.SetText(IDC_JYP_SOURCE_DESCRIPTION + 2, "Den");
    doc->ApplySetupPage(&page, IDD_JYP_SOURCES);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.Last().rfind("The 'DVD' source is no longer assigned", 0), 0u);
    EXPECT_EQ(doc->m_sources[0].m_nIconImageId, 0x10010);
    EXPECT_EQ(page.GetValue(IDC_JYP_SOURCE_IMAGE + 0), 0x10010);   // the row is restored
    EXPECT_EQ(doc->m_sources[0].m_strDescription, "");
    // The refusal covers one row: the change to source 2 on the same page is still stored.
    EXPECT_EQ(doc->m_sources[2].m_strDescription, "Den");
    EXPECT_EQ(doc->FindZone(0)->GetJyPad()->GetKeyValue(4), 0x10010);

    // Another icon for slot 2, and No: nothing of the page is stored.
    services.messages.shown.clear();
    services.messages.answers.push_back(IDNO);
    MemorySetupPage change = Filled(*doc, IDD_JYP_SOURCES);
    change.SetValue(IDC_JYP_SOURCE_IMAGE + 2, 0x10020);
    change.SetText(IDC_JYP_SOURCE_NAME + 2, "Tuner");
    change.SetText(IDC_JYP_SOURCE_DESCRIPTION + 0, "Lounge");
    const Bytes before = Store(*doc);
    doc->ApplySetupPage(&change, IDD_JYP_SOURCES);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    // MB_DEFMASK cuts out the bits for the default button. It must be the second one, so that
    // pressing Enter does not confirm the change.
    EXPECT_EQ(services.messages.shown[0].type & MB_DEFMASK, unsigned(MB_DEFBUTTON2));
    EXPECT_EQ(Store(*doc), before);
}

TEST_F(SetupPages, CodeGroupAndWholeHousePages)
{
    auto doc = New();
    doc->SetCurrentZone(1);
    MemorySetupPage misc = Filled(*doc, IDD_JYP_MISC);
    EXPECT_EQ(misc.GetValue(IDC_JYP_CODE_GROUP), 0);
    misc.SetValue(IDC_JYP_CODE_GROUP, 0xA7);
    doc->ApplySetupPage(&misc, IDD_JYP_MISC);
    EXPECT_EQ(doc->m_nCodeGroup, 0xA7);

    MemorySetupPage house = Filled(*doc, IDD_JYP_WHOLE_HOUSE);
    EXPECT_EQ(house.GetValue(IDC_JYP_WHOLE_HOUSE), 1);
    house.SetValue(IDC_JYP_WHOLE_HOUSE, 0);
    doc->ApplySetupPage(&house, IDD_JYP_WHOLE_HOUSE);
    // The setting belongs to the current zone, chosen at the top, while the code group is one
    // value for the project.
    EXPECT_FALSE(doc->FindZone(1)->m_bInitiatesWholeHouse);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
