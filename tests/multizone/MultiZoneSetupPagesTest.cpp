// Also tests SetupPages, SetupPage and SetupPageRules.
// The setup pages of the multi-zone projects: the page rules on their own,
// and every page filled and applied by the documents through an in-memory page.
#include "MultiZoneFixture.h"

#include "model/Galleries.h"
#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/SetupPageRules.h"
#include "platform/archive/CMemFile.h"
#include "shell/ShellGlobals.h"

namespace {
using namespace SetupCtl;

// Image ids carry 1 in the high word and the index in the low one: index 60 gives 0x1003C.
constexpr uint32_t Icon(int index) { return 0x10000u | uint32_t(index); }

// A "Source Assignments" row with a chosen source.
void Row(SetupPage& page, int row, const std::string& name, uint32_t icon, int option, int address)
{
    // Control ids of a row are a base plus the row number. Item 0 is the empty choice with data -1
    // and item 1 the wanted source, so value 1 selects it; an address of -1 leaves the address
    // unchosen.
    page.ResetItems(kSourceName + row);
    page.AddItem(kSourceName + row, "- - -", uint32_t(-1));
    page.AddItem(kSourceName + row, name, icon);
    page.SetValue(kSourceName + row, 1);
    page.SetValue(kRowOption + row, option);
    page.SetValue(kRowAddress + row, address);
}

std::vector<std::string> Items(const SetupPage& page, int id)
{
    std::vector<std::string> v;
    for (int i = 0; i < page.GetItemCount(id); ++i) v.push_back(page.GetItemText(id, i));
    return v;
}

TEST(SourceRows, RowBecomesRecord)
{
    struct Case {
        const char* what;
        int icon;
        int option;
        int address;
        int kind;
        int byte;
    };
    // Icon and option together choose the kind: icon 60 with option 4 gives kind 7, with option 0
    // a plain kind 0. The byte holds a nibble for the kind above the address, so kind 7 at address
    // 5 is 0x85. Kinds 8 and 9 keep three bits of the address: 9 becomes 1 in 0x91, and 10 becomes
    // 2 in 0xA2.
    const Case cases[] = {
        {"Arcam MS250: 3", 60, 4, 5, 7, 0x85},
        {"JUKEVO-4000: 1", 61, 6, 5, 10, 0xB5},
        {"Escient Fireball", 62, 1, 12, 6, 0x7C},
        {"NRT 2.0", 27, 1, 3, 4, 0x53},
        {"tuner, Normal", 38, 0, 3, 0, 0},
        {"Polk XM", 63, 1, 9, 5, 0x69},
        {"Onkyo T-4555", 63, 2, 9, 8, 0x91},
        {"Integra TUN-3.7", 63, 3, 10, 9, 0xA2},
        {"auxiliary input", 44, 2, 6, 1, 0x36},
        {"jukebox", 50, 3, 4, 2, 0x44},
        {"music server, Normal", 60, 0, 4, 0, 0},
        {"icon 65535", 65535, 0, 0, 255, 0},
        {"another source", 20, 0, 7, 0, 0},
        // No address chosen: the kind's nibble stays its own.
        {"NRT 2.0 without address", 27, 1, -1, 4, 0x5F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySetupPage page(IDD_SOURCE_SETUP);
        Row(page, 2, "SRC", Icon(c.icon), c.option, c.address);
        page.SetText(kSecondName + 2, "  Zone Aux ");
        page.SetText(kCustomName + 2, " Den ");
        page.SetText(Description(2), "shelf");
        const SourceRecord r = GetSourceRecord(page, 2);
        EXPECT_EQ(r.m_nKind, c.kind);
        EXPECT_EQ(r.m_nAddress, c.byte);
        EXPECT_EQ(r.m_nOption, c.option);
        EXPECT_EQ(r.m_strCustomName, "Den");
        EXPECT_EQ(r.m_strDescription, "shelf");
        // A plain source of a listed group drops the second name; the page
        // itself empties it for every other row.
        EXPECT_EQ(r.m_strSecondName, c.kind == 0 && c.icon != 20 ? "" : "Zone Aux");
    }
    // No source chosen, and the built-in tuner rows.
    MemorySetupPage page(IDD_SOURCE_SETUP);
    Row(page, 0, "TUNER 1", Icon(38), 1, 4);
    // Value 0 is the empty choice; the custom name typed for it must not reach the record.
    page.SetValue(kSourceName + 1, 0);
    page.SetText(kCustomName + 1, "x");
    EXPECT_EQ(GetSourceRecord(page, 0).m_nKind, 4);
    // The row itself stays unchanged: icon 38 with option 1 is kind 4 until this switch makes the
    // row a built-in tuner, with kind and address 0.
    page.SetValue(kBuiltInTuners, 1);
    EXPECT_EQ(GetSourceRecord(page, 0).m_nKind, 0);
    EXPECT_EQ(GetSourceRecord(page, 0).m_nAddress, 0);
    const SourceRecord none = GetSourceRecord(page, 1);
    EXPECT_EQ(none.m_nKind, 255);
    EXPECT_EQ(none.m_nIconImageId, -1);
    EXPECT_EQ(none.m_strCustomName, "");
}

TEST(SourceRows, RowsShowWhatTheirGroupTakes)
{
    MemorySetupPage page(IDD_SOURCE_SETUP);
    page.SetValue(kSourceCount, 6);
    InitSourceRows(page);
    EXPECT_FALSE(page.IsVisible(kRowLabel + 6));
    EXPECT_FALSE(page.IsVisible(Description(7)));
    EXPECT_TRUE(page.IsVisible(kRowLabel + 5));
    // No row of a listed group: no column headers.
    EXPECT_FALSE(page.IsVisible(kAddressHeader));
    EXPECT_FALSE(page.IsVisible(kNameHeader));

    // A music server on option "Arcam MS250: 3" offers 0-7 only.
    Row(page, 0, "MUSIC", Icon(60), 4, 5);
    UpdateSourceRows(page);
    // The chosen option limits the addresses to eight; 5 is among them and stays selected.
    EXPECT_EQ(page.GetItemCount(kOption + 0), 10);
    EXPECT_EQ(page.GetItemText(kOption + 0, 4), "Arcam MS250: 3");
    EXPECT_EQ(page.GetItemCount(kAddress + 0), 8);
    EXPECT_EQ(page.GetValue(kAddress + 0), 5);
    EXPECT_TRUE(page.IsVisible(kAddressHeader));
    EXPECT_FALSE(page.IsVisible(kSecondName + 0));

    // The same row becomes an auxiliary input: the whole address range again.
    page.ResetItems(kSourceName + 0);
    page.AddItem(kSourceName + 0, "- - -", uint32_t(-1));
    page.AddItem(kSourceName + 0, "AUX", Icon(43));
    page.SetValue(kSourceName + 0, 1);
    // Row sets the kRowOption and kRowAddress values that UpdateSourceRows turns into lists. Here
    // the lists themselves are set, as a user does, and OnSourceRowChange works from them.
    page.SetValue(kAddress + 0, 5);
    page.SetValue(kOption + 0, 0);
    page.SetText(kSecondName + 0, "Patio");
    OnSourceRowChange(page);
    EXPECT_EQ(Items(page, kAddress + 0), HexDigitEntries(16));
    EXPECT_EQ(Items(page, kOption + 0), (std::vector<std::string>{"None", "Base Aux. In", "Adaptor Aux. In"}));
    EXPECT_TRUE(page.IsVisible(kSecondName + 0));
    EXPECT_FALSE(page.IsEnabled(kSecondName + 0));   // "None"
    EXPECT_EQ(page.GetText(kSecondName + 0), "");
    // Option 1 takes a second name, so the field opens; under "None" it was shown but locked and
    // emptied.
    page.SetValue(kOption + 0, 1);
    OnSourceRowChange(page);
    EXPECT_TRUE(page.IsEnabled(kSecondName + 0));

    // An address beyond the rebuilt list selects nothing, and Apply must refuse.
    Row(page, 1, "MUSIC", Icon(60), 4, 12);
    UpdateSourceRows(page);
    EXPECT_EQ(page.GetValue(kAddress + 1), -1);
    OnSourceRowChange(page);
    // The answer is the row number, or -1 when no row lacks an address it needs.
    EXPECT_EQ(FindRowWithoutAddress(page), 1);
    // A tuner on "Normal" has no address at all.
    Row(page, 1, "TUNER", Icon(27), 0, -1);
    UpdateSourceRows(page);
    EXPECT_FALSE(page.IsVisible(kAddress + 1));
    // Row 1 again has -1 as its address, but a row that takes none is not reported.
    EXPECT_EQ(FindRowWithoutAddress(page), -1);

    // Built-in tuner rows show nothing and are no group rows.
    MemorySetupPage tuners(IDD_SOURCE_SETUP);
    tuners.SetValue(kBuiltInTuners, 1);
    Row(tuners, 0, "TUNER 1", Icon(38), 1, 2);
    UpdateSourceRows(tuners);
    EXPECT_FALSE(tuners.IsVisible(kOption + 0));
    EXPECT_EQ(tuners.GetItemCount(kOption + 0), 0);
    EXPECT_FALSE(tuners.IsVisible(kOptionHeader));
}

TEST(SourceRows, NameListsMatchExactlyFirst)
{
    // The offer is unsorted and in mixed case, while the list is expected in capitals and in order
    // behind the empty choice.
    const std::vector<std::pair<uint32_t, std::string>> offered = {
        {Icon(20), "Dvd Changer"}, {Icon(21), "cd"}, {Icon(22), "DVD"}, {Icon(23), "CD Player"}};
    struct Case {
        const char* name;
        const char* shown;
    };
    // "Dvd" also begins "Dvd Changer", which is offered first, yet the exact name wins. "cd p" has
    // no exact match and falls back to the beginning of a name; an empty or unknown name selects
    // the empty choice.
    for (const Case& c : {Case{"Dvd", "DVD"}, Case{"cd p", "CD PLAYER"}, Case{"", "- - -"}, Case{"VCR", "- - -"}}) {
        MemorySetupPage page;
        FillNameList(page, 3, offered, c.name);
        EXPECT_EQ(page.GetItemText(kSourceName + 3, page.GetValue(kSourceName + 3)), c.shown) << c.name;
        EXPECT_EQ(Items(page, kSourceName + 3),
                  (std::vector<std::string>{"- - -", "CD", "CD PLAYER", "DVD", "DVD CHANGER"}));
    }
}

// A page that counts the refills of its lists.
struct CountingPage : MemorySetupPage {
    int resets = 0;
    void ResetItems(int id) override
    {
        ++resets;
        MemorySetupPage::ResetItems(id);
    }
};

TEST(SourceRows, NameListRefillKeepsAnEqualListAndReplacesAnyOther)
{
    const std::vector<std::pair<uint32_t, std::string>> offered = {{Icon(20), "Dvd"}, {Icon(21), "cd"}};
    const std::vector<std::string> items = {"- - -", "CD", "DVD"};
    {
        CountingPage page;
        FillNameList(page, 2, offered, "dvd");
        // The same offer gives the same items: the list stays, only the selection moves from DVD
        // to CD.
        FillNameList(page, 2, offered, "cd");
        EXPECT_EQ(page.resets, 1);
        EXPECT_EQ(Items(page, kSourceName + 2), items);
        EXPECT_EQ(page.GetItemText(kSourceName + 2, page.GetValue(kSourceName + 2)), "CD");
        // The image id moves with its text when sorting: CD was offered second but is item 1.
        EXPECT_EQ(page.GetItemData(kSourceName + 2, 1), Icon(21));
    }
    // What the list held before: a text, an image or a row apart.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, uint32_t>> before;
    };
    // Each list differs from the wanted one in the way its name says. The last has three rows like
    // the wanted one, so comparing lengths alone would not notice it.
    const std::vector<Case> cases = {
        {"a text apart", {{"- - -", uint32_t(-1)}, {"CD", Icon(21)}, {"VCR", Icon(20)}}},
        {"an image apart", {{"- - -", uint32_t(-1)}, {"CD", Icon(22)}, {"DVD", Icon(20)}}},
        {"a row more", {{"- - -", uint32_t(-1)}, {"CD", Icon(21)}, {"DVD", Icon(20)}, {"VCR", Icon(23)}}},
        {"a row less", {{"- - -", uint32_t(-1)}, {"CD", Icon(21)}}},
        {"no empty choice", {{"CD", Icon(21)}, {"DVD", Icon(20)}, {"VCR", Icon(23)}}},
    };
    for (const Case& c : cases) {
        CountingPage page;
        // Filled through AddItem, which leaves the counter at 0, so the reset counted below is
        // FillNameList's own.
        for (const auto& [text, data] : c.before) page.AddItem(kSourceName + 2, text, data);
        FillNameList(page, 2, offered, "dvd");
        EXPECT_EQ(page.resets, 1) << c.name;
        EXPECT_EQ(Items(page, kSourceName + 2), items) << c.name;
        EXPECT_EQ(page.GetItemData(kSourceName + 2, 1), Icon(21)) << c.name;
        EXPECT_EQ(page.GetItemData(kSourceName + 2, 2), Icon(20)) << c.name;
        EXPECT_EQ(page.GetValue(kSourceName + 2), 2) << c.name;
    }
}

TEST(SetupLists, ConversionsAndEntries)
{
    const std::vector<std::string> backlight = BacklightEntries();
    ASSERT_EQ(backlight.size(), 256u);
    EXPECT_EQ(backlight[BacklightToIndex(30)], " 0 : 30");
    // Index 0 is byte 0 and index 1 is byte 255; the rest stand one higher than their byte. So 30
    // is at index 31, and 254, at index 255, reads 4 * 60 + 14 seconds.
    EXPECT_EQ(BacklightToIndex(30), 31);
    EXPECT_EQ(backlight[255], " 4 : 14");
    for (auto [byte, index] : {std::pair{0, 0}, {255, 1}, {1, 2}, {254, 255}}) {
        EXPECT_EQ(BacklightToIndex(uint8_t(byte)), index);
        EXPECT_EQ(IndexToBacklight(index), byte);
    }
    EXPECT_EQ(backlight[1], " Never Off");
    const std::vector<std::string> led = LedEntries();
    ASSERT_EQ(led.size(), 100u);
    EXPECT_EQ(led[99], " 100");
    // A percentage from 1 to 100 sits at the index one below it; a value outside that range, such
    // as 0 or 255, is shown as 100, index 99.
    for (auto [percent, index] : {std::pair{1, 0}, {50, 49}, {100, 99}, {0, 99}, {101, 99}, {255, 99}})
        EXPECT_EQ(LedToIndex(percent), index) << percent;
    EXPECT_EQ(IndexToLed(49), 50);
    EXPECT_EQ(CodeGroupEntries(0xC0).back(), "BF");
    EXPECT_EQ(TimeoutEntries().size(), 61u);
    // The index is one less than the number of units: item 2 is three units, one master and two
    // slaves.
    EXPECT_EQ(UnitCountEntries("QRV-88")[2], "3 QRV-88s (M,S1,S2)");
}

TEST(JyPadPlates, ChoicesFollowThePlatesSwitchedOn)
{
    struct Case {
        bool function, numeric;
        std::vector<int> enabled;   // of 210-218
    };
    // The columns are main, numeric and function, three positions each. A plate in use may take as
    // many positions as there are plates: the main plate alone has only the left one, with one
    // more plate two positions are open for both, and with all plates on there are three.
    const Case cases[] = {
        {false, false, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {true, true, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {true, false, {1, 1, 0, 0, 0, 0, 1, 1, 0}},
        {false, true, {1, 1, 0, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MemorySetupPage page(IDD_JYPAD_SETUP);
        page.SetValue(kFunctionCheck, c.function);
        page.SetValue(kNumericCheck, c.numeric);
        // Set before the update to see which survive: main at 2 needs three plates, while function
        // at 1 needs only its own plate switched on.
        page.SetValue(kMainPosition, 2);
        page.SetValue(kFunctionPosition, 1);
        page.SetValue(kNumericPosition, 1);
        UpdatePlateChoices(page);
        std::vector<int> enabled;
        // Relies on the nine ids from kMainLeft to kFunctionLeft + 2 being consecutive.
        for (int id = kMainLeft; id <= kFunctionLeft + 2; ++id) enabled.push_back(page.IsEnabled(id));
        EXPECT_EQ(enabled, c.enabled) << c.function << c.numeric;
        // A position that can no longer be chosen is cleared.
        EXPECT_EQ(page.GetValue(kMainPosition), c.function && c.numeric ? 2 : -1);
        EXPECT_EQ(page.GetValue(kFunctionPosition), c.function ? 1 : -1);
    }
    struct Layout {
        int main;
        bool function;
        int functionPos;
        bool numeric;
        int numericPos;
        bool valid;
    };
    // Plates switched on need a position each, and no two may share one. A position of a plate
    // that is off does not count: in the last layout main stands at 2 and the leftover function
    // position 2 is no clash.
    for (const Layout& l : {Layout{0, true, 1, true, 1, false}, Layout{-1, false, -1, false, -1, false},
                            Layout{0, true, -1, false, -1, false}, Layout{1, false, 1, true, 1, false},
                            Layout{0, true, 2, true, 1, true}, Layout{2, false, 2, false, -1, true}})
        EXPECT_EQ(IsPlateLayoutValid(l.main, l.function, l.functionPos, l.numeric, l.numericPos), l.valid)
            << l.main << l.functionPos << l.numericPos;
}

// ---- The documents' side --------------------------------------------------------------------

class SetupPages : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        // All three point to the test's own directory, where WriteTemplate puts its files, so a
        // default layout is found only if a test wrote it.
        g_strJyPadIconDir = g_strDLVPIconDir = g_strVEXA31IconDir = profile.dir.Path() + "/";
    }
    // The key images a new project offers as sources.
    static void Images()
    {
        // The gallery is global; emptying it keeps images of an earlier test from adding up.
        g_keypadGallery.RemoveAll();
        for (auto [index, name] : {std::pair{20, "CD"}, {22, "DVD"}, {25, "Tape"}, {30, "VCR"}, {38, "TUNER 1"},
                                   {39, "TUNER 2"}, {43, "Aux"}, {50, "Juke"}, {60, "Music"}}) {
            auto img = std::make_unique<CBtnGalleryImage>();
            img->m_dwId = Icon(index);
            img->m_strName = name;
            g_keypadGallery.Add(std::move(img));
        }
    }
    // A QRV-66 project whose zone 0 is current with sources 0 and 2 on keys.
    std::unique_ptr<CQRV66Doc> Project()
    {
        auto doc = New("QRV-66 Project");
        // Runs after the project is made, so the gallery holds just these images whatever was
        // loaded before.
        Images();
        for (int s : {0, 2}) {
            doc->GetSources()[s]->m_nIconImageId = int(Icon(20 + s));
            doc->GetSources()[s]->m_strSourceName = s == 0 ? "CD" : "DVD";
        }
        CJyPZone* z = doc->FindZone(0);
        // Expected keys further down start from this: source 0 on key 0, source 2 on key 1, source
        // 1 unassigned.
        doc->AssignSourceKey(z, 0, 0);
        doc->AssignSourceKey(z, 2, 1);
        doc->SetCurrentZone(0);
        // Cleared last, so IsModified later speaks only of what the test did.
        doc->SetModifiedFlag(false);
        return doc;
    }
    static MemorySetupPage Filled(CQRV66Doc& doc, unsigned id)
    {
        MemorySetupPage page(id);
        doc.FillSetupPage(&page, id);
        return page;
    }
    // A Jy-Pad/DLVP template: every key code c carries icon 0x30000 + c.
    void WriteTemplate(const std::string& name, const char* type)
    {
        // The file begins with the length of the type name in one byte, then the name and 02.
        Bytes data = Cat({Bytes{uint8_t(std::string(type).size())}, Str(type), Hex("02")});
        // 64 icons follow, four bytes each with the lowest first: code 5 is 0x30005 and is written
        // as 05 00 03 00.
        for (uint32_t code = 0; code < 64; ++code)
            for (uint32_t v = 0x30000 + code, i = 0; i < 4; ++i) data.push_back(uint8_t(v >> (8 * i)));
        WriteFileAtomically(profile.dir.File(name), data);
    }
};

TEST_F(SetupPages, UnknownPagesAndMissingZonesChangeNothing)
{
    auto doc = Project();
    MemorySetupPage page(44);
    doc->FillSetupPage(&page, 43);   // the QRV-64's page
    doc->ApplySetupPage(&page, 43);
    doc->ApplySetupPage(&page, 46);
    doc->SetCurrentZone(-1);
    // These pages work on the current zone; with none, applying them must do nothing.
    for (unsigned id : {45u, 49u, 68u, 69u, 70u, 71u}) doc->ApplySetupPage(&page, id);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(page.Has(kMaster));
}

TEST_F(SetupPages, MiscPageOnMasterAndSlave)
{
    auto doc = Project();
    doc->FindZone(0)->m_strName = "Kitchen";
    MemorySetupPage page = Filled(*doc, 44);
    EXPECT_EQ(page.GetValue(kMaster), 1);
    EXPECT_EQ(page.GetValue(kUnitCount), 0);
    EXPECT_EQ(page.GetValue(kJack1Timeout), 10);
    page.SetValue(kUnitCount, 2);        // three units
    page.SetValue(kJack2Mode, 1);        // status input
    page.SetValue(kJack1Timeout, 25);
    page.SetValue(kCodeGroup, 0x21);
    // The whole apply, with units, jacks and code group, counts as one undo step.
    const int undo = doc->UndoCount();
    doc->ApplySetupPage(&page, 44);
    EXPECT_EQ(doc->UndoCount(), undo + 1);
    ASSERT_EQ(doc->GetUnitCount(), 3);
    EXPECT_FALSE(doc->IsJackDoorbell(2));
    EXPECT_EQ(doc->GetJackTimeout(1), 25);
    // The new slaves take the zone name and code group of the master. The loop leaves unit 2
    // current, so the page filled next is a slave's.
    for (int u : {1, 2}) {
        ASSERT_TRUE(doc->SwitchToUnit(u));
        EXPECT_EQ(doc->FindZone(0)->m_strName, "Kitchen");
        EXPECT_EQ(doc->m_nCodeGroup, 0x21);
    }

    // A slave shows only its code group and changes only that.
    MemorySetupPage slave = Filled(*doc, 44);
    EXPECT_EQ(slave.GetValue(kMaster), 0);
    EXPECT_FALSE(slave.IsEnabled(kJack1Timeout));
    EXPECT_FALSE(slave.IsEnabled(kUnitCount));
    EXPECT_TRUE(slave.IsEnabled(kCodeGroup));
    slave.SetValue(kCodeGroup, 0x05);
    // Disabled fields are changed here as well, to show that Apply leaves them alone on a slave.
    slave.SetValue(kUnitCount, 0);
    slave.SetValue(kJack2Mode, 0);
    // Without this the flag would still be set from the first apply.
    doc->SetModifiedFlag(false);
    doc->ApplySetupPage(&slave, 44);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nCodeGroup, 0x05);
    EXPECT_EQ(doc->GetUnitCount(), 3);
    EXPECT_FALSE(doc->IsJackDoorbell(2));

    // The timeouts are enabled on the master only while the jack is a doorbell.
    MemorySetupPage master(44);
    // Here only the page matters: UpdateJackTimeouts reads the modes, where 1 is a status input
    // and 0 a doorbell, and needs no document.
    master.SetValue(kMaster, 1);
    master.SetValue(kJack1Mode, 1);
    master.SetValue(kJack2Mode, 0);
    UpdateJackTimeouts(master);
    EXPECT_FALSE(master.IsEnabled(kJack1Timeout));
    EXPECT_TRUE(master.IsEnabled(kJack2Timeout));
}

TEST_F(SetupPages, EveryModelAnswersItsOwnPageIds)
{
    auto qrv64 = New<CQRV64Doc>("QRV-64 Project");
    auto qrv88 = New<CQRV88Doc>("QRV-88 Project");
    // Each entry names the misc page and the whole-house page of its model; both documents are
    // handled through their common base, CQRV66Doc.
    for (auto [doc, misc, house] : {std::tuple<CQRV66Doc*, unsigned, unsigned>{qrv64.get(), 42, 43},
                                    {qrv88.get(), 46, 48}}) {
        doc->SetCurrentZone(0);
        MemorySetupPage page = Filled(*doc, misc);
        EXPECT_EQ(page.GetValue(kMaster), 1) << misc;
        EXPECT_FALSE(Filled(*doc, 44).Has(kMaster));
        MemorySetupPage zone = Filled(*doc, house);
        zone.SetValue(kMuteChoice, 1);
        zone.SetValue(kIgnores, 1);
        doc->ApplySetupPage(&zone, house);
        // Mute choice 1 clears the preamp flag; reading the page again gives 1 back.
        EXPECT_FALSE(doc->FindZone(0)->m_bPreampMuting);
        EXPECT_TRUE(doc->FindZone(0)->m_bIgnoresWholeHouse);
        EXPECT_EQ(Filled(*doc, house).GetValue(kMuteChoice), 1);
    }
}

TEST_F(SetupPages, KeypadFamilyChanges)
{
    auto doc = Project();
    WriteTemplate("DLVP-2.1 Default Layout.tem", "DLVP-EXPORTICONLAYOUT");
    CJyPZone* z = doc->FindZone(0);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, true);
    z->SetJyPad(std::move(pad));
    z->AddKeypad(3, keypadModelJyPad);
    // Address 3 belongs to the Jy-Pad and 4 to the VEXA 3.1, so it can be seen which family's
    // keypads a change removes.
    z->AddKeypad(4, keypadModelVEXA3);
    z->SetVEXA3(std::make_unique<CVEXA3>());
    z->SetSourceKey(0, 5);   // reassigned from the first free key

    MemorySetupPage page = Filled(*doc, 49);
    // Family numbers on the page: 0 none, 1 Jy-Pad, 2 DLVP 1.1, 3 DLVP 2.1.
    EXPECT_EQ(page.GetValue(kKeypadFamily), 1);
    EXPECT_EQ(page.GetValue(kVexa), 1);
    // Unchanged: no update, not modified.
    const int undo = doc->UndoCount();
    doc->ApplySetupPage(&page, 49);
    EXPECT_FALSE(doc->IsModified());

    page.SetValue(kKeypadFamily, 3);
    doc->ApplySetupPage(&page, 49);
    EXPECT_EQ(doc->UndoCount(), undo + 1);
    EXPECT_EQ(z->GetJyPad(), nullptr);
    EXPECT_EQ(z->FindKeypad(3), nullptr);
    ASSERT_NE(z->GetDLVP(), nullptr);
    EXPECT_EQ(z->GetDLVP()->GetVariant(), 3);
    EXPECT_EQ(z->GetMuteKey(keypadTypeDLVP), 21);
    EXPECT_EQ(z->GetPowerOffKey(keypadTypeDLVP), 23);
    // Source 0 was on key 5 and moves to the first free key; source 2 takes the next.
    EXPECT_EQ(z->GetSourceKey(0), 0);
    EXPECT_EQ(z->GetSourceKey(2), 1);
    const int last = z->GetDLVP()->GetKeyCodeAt(z->GetDLVP()->GetKeyCount() - 1);
    EXPECT_EQ(z->GetDLVP()->GetKeyValue(last), 0x30000 + last);   // the default layout
    EXPECT_NE(z->GetVEXA3(), nullptr);

    // "None" removes the graphic keypad, keeps the VEXA 3.1 and still gives
    // the sources the first free keys.
    z->SetSourceKey(0, 6);
    page.SetValue(kKeypadFamily, 0);
    doc->ApplySetupPage(&page, 49);
    EXPECT_EQ(z->GetSourceKey(0), 0);
    EXPECT_EQ(z->GetDLVP(), nullptr);
    EXPECT_NE(z->GetVEXA3(), nullptr);
    EXPECT_NE(z->FindKeypad(4), nullptr);
    page.SetValue(kVexa, 0);
    doc->ApplySetupPage(&page, 49);
    EXPECT_EQ(z->GetVEXA3(), nullptr);
    EXPECT_EQ(z->FindKeypad(4), nullptr);
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(SetupPages, DamagedDefaultLayoutGivesKeysWithoutIcons)
{
    auto doc = Project();
    // 0x15 is 21, the length of the type name. After 02 only two bytes follow, where 64 icons need
    // 256.
    WriteFileAtomically(profile.dir.File("DLVP-1.1 Default Layout.tem"),
                        Cat({Hex("15"), Str("DLVP-EXPORTICONLAYOUT"), Hex("02 01 00")}));
    // No Jy-Pad template at all.
    CJyPZone* z = doc->FindZone(0);
    // The DLVP 1.1 meets the damaged file, then the Jy-Pad finds no file. Each page is filled
    // anew, so the second starts from the DLVP of the first. What remains to check is the Jy-Pad.
    for (int family : {2, 1}) {
        MemorySetupPage page = Filled(*doc, 49);
        page.SetValue(kKeypadFamily, family);
        doc->ApplySetupPage(&page, 49);
    }
    ASSERT_NE(z->GetJyPad(), nullptr);
    EXPECT_EQ(z->GetJyPad()->GetKeyValue(12), -1);
    EXPECT_EQ(z->GetMuteKey(keypadTypeJyPad), 9);
    EXPECT_EQ(z->GetPowerOffKey(keypadTypeJyPad), 11);
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(SetupPages, KeypadPageWithoutSourcesDoesNothing)
{
    auto doc = Project();
    CJyPZone* z = doc->FindZone(1);
    z->SetJyPad(std::make_unique<CJyPad>());
    z->AddKeypad(2, keypadModelJyPad);
    doc->SetCurrentZone(1);
    MemorySetupPage page = Filled(*doc, 49);
    EXPECT_FALSE(page.IsEnabled(kFamilyDLVP11));
    // The page shows family 0 although the zone has a Jy-Pad. Apply must not take that as the
    // choice "None", which would remove the pad and its keypad.
    EXPECT_EQ(page.GetValue(kKeypadFamily), 0);
    doc->ApplySetupPage(&page, 49);
    EXPECT_NE(z->GetJyPad(), nullptr);
    EXPECT_NE(z->FindKeypad(2), nullptr);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SetupPages, NameAndSources)
{
    auto doc = Project();
    CJyPZone* z = doc->FindZone(0);
    MemorySetupPage page = Filled(*doc, 71);
    EXPECT_EQ(page.GetText(kSourceLabel + 2), "DVD");
    EXPECT_EQ(page.GetValue(kSourceCheck + 2), 1);
    EXPECT_EQ(page.GetValue(kSourceCheck + 1), 0);
    // Writes the caption of each box from its label, numbered from 1, and locks the box of an
    // unassigned source.
    ShowZoneSourceChecks(page);
    EXPECT_EQ(page.GetText(kSourceCheck + 0), "1- CD");
    EXPECT_EQ(page.GetText(kSourceCheck + 1), "2- Source Not Assigned");
    EXPECT_FALSE(page.IsEnabled(kSourceCheck + 1));

    // Source 0 leaves, source 1 joins on the first free key.
    doc->GetSources()[1]->m_nIconImageId = int(Icon(25));
    page.SetValue(kSourceCheck + 0, 0);
    page.SetValue(kSourceCheck + 1, 1);
    // Five characters too long: the zone keeps the first 30.
    page.SetText(kZoneName, std::string(35, 'k'));
    doc->ApplySetupPage(&page, 71);
    EXPECT_EQ(z->GetSourceKey(0), -1);
    // Key 0 came free when source 0 left, so source 1 gets it.
    EXPECT_EQ(z->GetSourceKey(1), 0);
    EXPECT_EQ(z->m_strName, std::string(30, 'k'));

    // Every box cleared: the zone is reset and keeps the typed name.
    for (int s = 0; s < 8; ++s) page.SetValue(kSourceCheck + s, 0);
    page.SetText(kZoneName, "Den");
    doc->ApplySetupPage(&page, 71);
    EXPECT_EQ(z->CountAssignedSources(), 0);
    EXPECT_EQ(z->m_strName, "Den");
}

TEST_F(SetupPages, JyPadPage)
{
    auto doc = Project();
    CJyPZone* z = doc->FindZone(0);
    // Address 5 belongs to another keypad family, so the Jy-Pad page must lock its box and leave
    // the keypad in place.
    z->AddKeypad(5, keypadModelDLVP11);
    z->AddKeypad(7, keypadModelJyPad);
    z->m_nBacklight = 30;

    // Without a Jy-Pad the keypads are still added, but no plates or backlight.
    MemorySetupPage page = Filled(*doc, 68);
    EXPECT_EQ(page.GetValue(kBacklight), 31);
    EXPECT_EQ(page.GetValue(kAddressCheck + 7), 1);
    EXPECT_EQ(page.GetValue(kAddressCheck + 5), 0);
    EXPECT_FALSE(page.IsEnabled(kAddressCheck + 5));
    EXPECT_TRUE(page.IsEnabled(kAddressCheck + 6));
    page.SetValue(kMainPosition, 0);
    page.SetValue(kAddressCheck + 7, 0);
    page.SetValue(kAddressCheck + 9, 1);
    // Index 1 would be 255, Never Off; without a Jy-Pad the zone keeps 30.
    page.SetValue(kBacklight, 1);
    doc->ApplySetupPage(&page, 68);
    EXPECT_EQ(z->FindKeypad(7), nullptr);
    ASSERT_NE(z->FindKeypad(9), nullptr);
    EXPECT_EQ(z->FindKeypad(9)->m_nModel, keypadModelJyPad);
    EXPECT_NE(z->FindKeypad(5), nullptr);
    EXPECT_EQ(z->m_nBacklight, 30);

    // With a Jy-Pad: plates, infrared and backlight.
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, true);
    z->SetJyPad(std::move(pad));
    page = Filled(*doc, 68);
    EXPECT_EQ(page.GetValue(kFunctionCheck), 0);
    EXPECT_EQ(page.GetValue(kInfrared), 0);
    page.SetValue(kFunctionCheck, 1);
    page.SetValue(kFunctionPosition, 1);
    // A checked box means no infrared window, the reverse of HasInfraredWindow.
    page.SetValue(kInfrared, 1);
    page.SetValue(kBacklight, 1);
    doc->ApplySetupPage(&page, 68);
    EXPECT_EQ(z->GetJyPad()->GetPlatePosition(1), 1);
    EXPECT_FALSE(z->GetJyPad()->HasInfraredWindow());
    EXPECT_EQ(z->m_nBacklight, 255);

    // A wrong layout: the message, and nothing stored.
    page.SetValue(kNumericCheck, 1);
    // The function plate is at 1 already, so the numeric plate clashes with it.
    page.SetValue(kNumericPosition, 1);
    // Checked as well, to show that a refused page adds no keypad.
    page.SetValue(kAddressCheck + 10, 1);
    const int undo = doc->UndoCount();
    doc->ApplySetupPage(&page, 68);
    EXPECT_EQ(services.messages.Last(), kPlateLayoutMessage);
    EXPECT_EQ(z->FindKeypad(10), nullptr);
    EXPECT_EQ(doc->UndoCount(), undo);

    // Every address cleared keeps plates and backlight.
    for (int a = 0; a < 16; ++a) page.SetValue(kAddressCheck + a, 0);
    // These fields are changed too: without an address, Apply takes none of them, and the function
    // plate stays at position 1.
    page.SetValue(kNumericCheck, 0);
    page.SetValue(kFunctionCheck, 0);
    page.SetValue(kBacklight, 0);
    doc->ApplySetupPage(&page, 68);
    EXPECT_EQ(z->GetJyPad()->GetPlatePosition(1), 1);
    EXPECT_EQ(z->m_nBacklight, 255);
}

TEST_F(SetupPages, DLVPAndVEXAPages)
{
    auto doc = Project();
    CJyPZone* z = doc->FindZone(0);
    MemorySetupPage none = Filled(*doc, 69);
    EXPECT_FALSE(none.Has(kLedIntensity));   // no DLVP: nothing shown
    auto dlvp = std::make_unique<CDLVP>();
    dlvp->SetVariant(CDLVP::variantDLVP21);
    // An intensity of 0 is outside 1 to 100 and shows as index 99, that is 100 percent.
    dlvp->SetLedIntensity(0);
    z->SetDLVP(std::move(dlvp));
    z->AddKeypad(1, keypadModelJyPad);
    MemorySetupPage page = Filled(*doc, 69);
    EXPECT_EQ(page.GetValue(kLedIntensity), 99);
    EXPECT_FALSE(page.IsEnabled(kAddressCheck + 1));
    page.SetValue(kLedIntensity, 49);
    page.SetValue(kAddressCheck + 2, 1);
    doc->ApplySetupPage(&page, 69);
    EXPECT_EQ(z->GetDLVP()->GetLedIntensity(), 50);
    ASSERT_NE(z->FindKeypad(2), nullptr);
    EXPECT_EQ(z->FindKeypad(2)->m_nModel, keypadModelDLVP21);

    z->SetVEXA3(std::make_unique<CVEXA3>());
    MemorySetupPage vexa = Filled(*doc, 70);
    // Address 2 now belongs to the DLVP, so the VEXA page locks it.
    EXPECT_FALSE(vexa.IsEnabled(kAddressCheck + 2));
    vexa.SetValue(kAddressCheck + 6, 1);
    doc->ApplySetupPage(&vexa, 70);
    ASSERT_NE(z->FindKeypad(6), nullptr);
    EXPECT_EQ(z->FindKeypad(6)->m_nModel, keypadModelVEXA3);
}

TEST_F(SetupPages, SourceAssignmentsThroughThePage)
{
    auto doc = Project();
    CJyPZone* z = doc->FindZone(0);
    MemorySetupPage page = Filled(*doc, 62);
    EXPECT_EQ(RowIconId(page, 2), int32_t(Icon(22)));
    // Row 3 gets an Arcam music server, row 2 another source: asked once, No.
    Row(page, 3, "MUSIC", Icon(60), 4, 5);
    Row(page, 2, "VCR", Icon(30), 0, 0);
    // One question covers the whole page: No also drops row 3, though it only fills an empty slot.
    services.messages.answers = {IDNO};
    doc->ApplySetupPage(&page, 62);
    EXPECT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(doc->GetSources()[3]->m_nIconImageId, -1);
    EXPECT_FALSE(doc->IsModified());

    services.messages.answers = {IDYES};
    // The page still holds the edits, so they are applied again, now with Yes.
    doc->ApplySetupPage(&page, 62);
    EXPECT_EQ(doc->GetSources()[3]->m_nKind, 7);
    EXPECT_EQ(doc->GetSources()[3]->m_nAddress, 0x85);
    EXPECT_EQ(doc->GetSources()[2]->m_strSourceName, "VCR");
    EXPECT_TRUE(doc->IsModified());

    // No address chosen: the apply is refused with a message.
    Row(page, 3, "MUSIC", Icon(60), 4, -1);
    // Emptied so that the one message counted next is the refusal.
    services.messages.shown.clear();
    doc->ApplySetupPage(&page, 62);
    EXPECT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(doc->GetSources()[3]->m_nAddress, 0x85);

    // A jukebox on a zone's key loses the second-output lists it cannot have.
    z->AddVirtualButtonList(10);
    // Further lists of a source are numbered in steps of eight: 10 is source 2 plus 8, 18 is
    // source 2 plus 16.
    z->AddVirtualButtonList(18);
    z->AddVirtualButton(2, 1, "ONE");
    // Row 3 gets its address back, or the apply would be refused again.
    Row(page, 3, "MUSIC", Icon(60), 4, 5);
    Row(page, 2, "JUKE", Icon(50), 0, 1);
    services.messages.answers = {IDYES};
    doc->ApplySetupPage(&page, 62);
    EXPECT_EQ(doc->GetSources()[2]->m_nKind, 2);
    EXPECT_EQ(z->FindVirtualButtonList(10), nullptr);
    EXPECT_EQ(z->FindVirtualButtonList(18), nullptr);
    EXPECT_EQ(z->GetVirtualButtonCount(2), 0);
}

TEST_F(SetupPages, BuiltInTunersOfTheQRV88)
{
    auto doc = New<CQRV88Doc>("QRV-88 Project");
    Images();
    doc->GetSources()[0]->m_nIconImageId = int(Icon(38));
    doc->GetSources()[0]->m_strSourceName = "TUNER 1";
    doc->GetSources()[1]->m_nIconImageId = int(Icon(39));
    for (int t : {0, 1}) doc->GetSources()[t]->m_nKind = kSourceBuiltInTuner;
    SourceAssignments a;
    doc->FillSourceAssignments(a);
    ASSERT_EQ(a.access.size(), 8u);
    // A built-in tuner has a fixed name and no other settings; only its custom name can be typed.
    EXPECT_FALSE(a.access[1].name);
    EXPECT_TRUE(a.access[1].custom);
    EXPECT_FALSE(a.access[1].others);
    EXPECT_TRUE(a.access[2].others);

    // Slot 4: kind 1 with option 1 becomes a jukebox.
    doc->GetSources()[4]->m_nIconImageId = int(Icon(43));
    doc->GetSources()[4]->m_nKind = 1;
    doc->GetSources()[4]->m_nOption = 1;
    CJyPZone* z = doc->FindZone(0);
    doc->AssignSourceKey(z, 4, 2);
    z->AddVirtualButton(4, 1, "ONE");
    // Adding the button made list 12, source 4 plus 8, which kind 1 with option 1 can have.
    ASSERT_NE(z->FindVirtualButtonList(12), nullptr);
    doc->FillSourceAssignments(a);
    std::vector<SourceRecord> rows = a.rows;
    rows[4].m_nIconImageId = int(Icon(50));
    rows[4].m_nKind = 2;
    rows[4].m_nAddress = 0x45;
    rows[0] = SourceRecord();                // a tuner row asks nothing and takes only its custom name
    rows[0].m_strCustomName = "MORNINGNEWS";
    // Would empty an ordinary slot; the tuner in slot 1 must keep its image.
    rows[1].m_nIconImageId = -1;
    services.messages.answers = {IDYES};
    doc->ApplySourceAssignments(rows);
    EXPECT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(z->FindVirtualButtonList(12), nullptr);
    // The button itself is still counted for source 4; only list 12 went.
    EXPECT_EQ(z->GetVirtualButtonCount(4), 1);
    // Custom names are cut to 10 characters, here from 11.
    EXPECT_EQ(doc->GetSources()[0]->m_strCustomName, "MORNINGNEW");
    EXPECT_EQ(doc->GetSources()[0]->m_nKind, kSourceBuiltInTuner);
    EXPECT_EQ(doc->GetSources()[0]->m_strSourceName, "TUNER 1");
    EXPECT_NE(doc->GetSources()[1]->m_nIconImageId, -1);
}

TEST_F(SetupPages, KeypadSetupCommandsNeedAZone)
{
    auto doc = Project();
    EXPECT_TRUE(doc->OnUpdateJyPadSetup());
    EXPECT_TRUE(doc->OnUpdatePlaceDefaultAVRouting());
    doc->SetCurrentZone(-1);
    EXPECT_FALSE(doc->OnUpdateJyPadSetup());
    EXPECT_FALSE(doc->OnUpdateDLVPSetup());
    EXPECT_FALSE(doc->OnUpdatePlaceDefaultAVRouting());
    // The VEXA 3.1 command is the exception and stays enabled without a zone.
    EXPECT_TRUE(doc->OnUpdateVEXA3Setup());
}

} // namespace
