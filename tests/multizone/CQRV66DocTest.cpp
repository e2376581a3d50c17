// Lookups, virtual-button lists and expansion devices of the multi-zone documents.
// Also tests SourceAssignments.
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "support/FamilyProject.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Fixture for the document tests, with a temporary profile and scripted dialogs and messages.
// Tests queue answers in services first, call a command on the document, then read back what was
// shown.
class MultiZoneOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        // The templates are registered before a test calls New, which names its document by type.
        RegisterMultiZoneTemplates();
    }
    template <class Doc>
    std::unique_ptr<Doc> New(const char* type)
    {
        return NewDocument<Doc>(type, services, profile.dir.File("p.jtp"));   // the file-name notice cleared
    }
    void Assign(CQRV66Doc& doc, int slot, int kind, int option = 0, int icon = 0x10010)
    {
        // The icon matters as much as the kind: a slot whose icon id is -1 counts as having no
        // source, hence the default icon. Names are left as they were.
        doc.GetSources()[slot]->m_nKind = kind;
        doc.GetSources()[slot]->m_nOption = option;
        doc.GetSources()[slot]->m_nIconImageId = icon;
    }
    std::vector<std::string> Names(CQRV66Doc& doc)
    {
        // A missing list and an empty one both give an empty vector, so a test that must tell them
        // apart asks FindVirtualButtonList itself. A zone has to be current, since the pointer is
        // used unchecked.
        const VirtualButtonList* l = doc.GetCurrentZone()->FindVirtualButtonList(doc.GetCurrentSourceIndex());
        return l ? l->m_names : std::vector<std::string>{};
    }

    TempProfile profile;
    FakeServices services;
};

TEST_F(MultiZoneOps, SourceLookups)
{
    auto doc66 = New<CQRV66Doc>("QRV-66 Project");
    // Source ids come in blocks of 8: 0 to 5 are the slots, 8 to 13 and 16 to 21 their second
    // inputs. So 13 is slot 13 - 8 = 5 and 17 is slot 17 - 16 = 1, while 6, 7 and 24 fall outside
    // the blocks.
    EXPECT_EQ(doc66->FindSourceRecord(13), doc66->GetSources()[5].get());
    EXPECT_EQ(doc66->FindSourceRecord(17), doc66->GetSources()[1].get());
    EXPECT_EQ(doc66->FindSourceRecord(24), nullptr);
    EXPECT_EQ(doc66->FindSourceRecord(6), nullptr);
    EXPECT_EQ(doc66->FindSourceRecord(7), nullptr);
    EXPECT_EQ(doc66->FindSourceRecord(-1), nullptr);
    EXPECT_EQ(doc66->GetSourceKind(9), 0);
    EXPECT_EQ(doc66->GetSourceImageId(7), 0);      // no record
    EXPECT_EQ(doc66->GetSourceImageId(2), -1);     // a slot without a source

    // Three used sources, one of kind 1 with option 2: four menus.
    Assign(*doc66, 0, 0);
    Assign(*doc66, 1, 1, 2);
    Assign(*doc66, 3, 2);
    // Sources 0 and 3 give one menu each and source 1 gives two, for its second input: 1 + 2 + 1 =
    // 4.
    EXPECT_EQ(doc66->CountSourceMenus(), 4);
    doc66->GetSources()[1]->m_nOption = 3;
    // With option 3, source 1 adds no menu at all, leaving the two of sources 0 and 3.
    EXPECT_EQ(doc66->CountSourceMenus(), 2);
}

TEST_F(MultiZoneOps, SourceNames)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    SourceRecord& aux = *doc->GetSources()[0];
    aux.m_nKind = 1;
    aux.m_strSourceName = "AUX";
    aux.m_strSecondName = "AUX2";
    EXPECT_EQ(doc->GetSourceIdName(0), "AUX");
    // Id 8 is the second input of slot 0, so it takes the second name.
    EXPECT_EQ(doc->GetSourceIdName(8), "AUX2");
    // A custom name takes precedence over the source name.
    aux.m_strCustomName = "Deck";
    EXPECT_EQ(doc->GetSourceIdName(0), "Deck");

    SourceRecord& jbx = *doc->GetSources()[2];
    jbx.m_nKind = 2;
    jbx.m_strSourceName = "JBX1";
    jbx.m_strSecondName = "Rock";
    // The stored bytes serve as a snapshot: comparing them after the lookup shows that reading a
    // name leaves the document's saved state alone.
    const Bytes before = StoreToBytes([&](CArchive& ar) { doc->Serialize(ar); });
    EXPECT_EQ(doc->GetSourceIdName(2), "Rock");   // the pending custom name counts
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { doc->Serialize(ar); }), before);   // asking changes nothing
    EXPECT_TRUE(doc->SettlePendingSourceNames());
    // For a source of kind 2 the second name is a custom name waiting to be settled. Settling
    // moves "Rock" across and empties the old field, so the name shown stays the same.
    EXPECT_EQ(jbx.m_strCustomName, "Rock");
    EXPECT_EQ(jbx.m_strSecondName, "");
    EXPECT_EQ(doc->GetSourceIdName(2), "Rock");
}

TEST_F(MultiZoneOps, ZonesOverAllUnits)
{
    auto doc = New<CQRV64Doc>("QRV-64 Project");
    // The document starts with its master unit, so adding three gives units 0 to 3. Each new unit
    // is filled from the working set.
    for (int u = 1; u < 4; ++u) {
        doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
        doc->SaveWorkingSetToUnit(u);
    }
    ASSERT_TRUE(doc->SwitchToUnit(3));
    // Each unit has 4 zones here, so zone 9 is zone 1 of unit 2 (2 * 4 + 1). Zone 13 is zone 1 of
    // unit 3, and 17 would need a fifth unit.
    CJyPZone* z = doc->FindZoneInAllUnits(9);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z, doc->GetUnit(2)->FindZone(1));
    EXPECT_EQ(doc->FindZoneInAllUnits(17), nullptr);    // below the 24 slots, past the units
    EXPECT_EQ(doc->FindZoneInAllUnits(13), doc->FindZone(1));   // the working set for the current unit
    EXPECT_EQ(doc->GetUnitName(0), "QRV-64 - Master");
    EXPECT_EQ(doc->GetUnitName(2), "QRV-64 - Slave 2");

    // A source used only in a slave's zone counts as used.
    EXPECT_FALSE(doc->IsSourceUsedInAnyZone(4));
    // The unit's own zone is changed, not the working set, since unit 3 is current. The lookup
    // must therefore go through the stored units too.
    doc->GetUnit(1)->FindZone(2)->SetSourceKey(4, 6);
    EXPECT_TRUE(doc->IsSourceUsedInAnyZone(4));

    // Zone -1 means no current zone; the source index then reads -1 instead of failing on the
    // missing zone.
    doc->SetCurrentZone(-1);
    EXPECT_EQ(doc->GetCurrentZone(), nullptr);
    EXPECT_EQ(doc->GetCurrentSourceIndex(), -1);
}

TEST_F(MultiZoneOps, FreeCommandIds)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    // Ids 0x52 to 0x7E are taken. The next one offered is 0x80, so 0x7F is passed over.
    for (int id = 0x52; id <= 0x7E; ++id) doc->m_buttonBag.FindOrAdd(0, 1, 0, id);
    EXPECT_EQ(doc->FindFreeCommandId(0, 1, false), 0x80);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 1, 0, 0x80), nullptr);
    // With true the id is also entered in the bag, as the next Find shows; with false it was
    // merely looked up, so both calls give 0x80.
    EXPECT_EQ(doc->FindFreeCommandId(0, 1, true), 0x80);
    EXPECT_NE(doc->m_buttonBag.Find(0, 1, 0, 0x80), nullptr);
    // 0x80 was taken by the call above, so filling 0x81 to 0xFF uses up the range and the search
    // gives -1.
    for (int id = 0x81; id <= 0xFF; ++id) doc->m_buttonBag.FindOrAdd(0, 1, 0, id);
    EXPECT_EQ(doc->FindFreeCommandId(0, 1, true), -1);
}

TEST_F(MultiZoneOps, VirtualButtonListOperations)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    CJyPZone* z = doc->GetCurrentZone();
    ASSERT_NE(z, nullptr);
    // The list commands work on the current zone's current source, so source 0 gets a key and is
    // made current first.
    z->SetSourceKey(0, 2);
    z->SetCurrentSource(0);

    // One item: blank and too long names are asked again, an 11-character
    // name is offered again cut to 10.
    services.dialogs.promptAnswers = {"   ", "ABCDEFGHIJK", "ABCDEFGHIJ"};
    doc->OnAddVirtualButton();
    EXPECT_EQ(Names(*doc), std::vector<std::string>{"ABCDEFGHIJ"});
    // Three prompts and two messages: the blank and the 11-letter name are each refused with a
    // message, and the third answer is accepted.
    ASSERT_EQ(services.dialogs.promptTexts.size(), 3u);
    EXPECT_EQ(services.dialogs.promptTexts[2], "ABCDEFGHIJ");
    EXPECT_EQ(services.messages.shown.size(), 2u);

    // A duplicate name is refused and asked again.
    services.messages.shown.clear();
    services.dialogs.promptAnswers = {"ABCDEFGHIJ", "B"};
    doc->OnAddVirtualButton();
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(Names(*doc), (std::vector<std::string>{"ABCDEFGHIJ", "B"}));
    EXPECT_EQ(services.messages.Last(), "Name: ABCDEFGHIJ\n\nThis command name already exists.\nDuplicate commands are not allowed");

    // One scripted answer is a whole list of names, hence the double braces.
    services.dialogs.nameAnswers = {{"C", "D"}};
    doc->OnAddMultipleVirtualButtons();
    EXPECT_EQ(Names(*doc), (std::vector<std::string>{"ABCDEFGHIJ", "B", "C", "D"}));
    const VirtualButtonList* l = z->FindVirtualButtonList(0);
    // Each new item gets the first free command id, starting at 0x52, so the four ids follow the
    // order of adding.
    EXPECT_EQ(l->m_commandIds, (Bytes{0x52, 0x53, 0x54, 0x55}));

    // Reordering: item 0 to 3 lands before the item at 3; 3 to 0 goes first.
    ASSERT_TRUE(doc->MoveVirtualButton(0, 3));
    // Taking the item out of place 0 shifts "D" from 3 to 2. Inserting before "D" then puts the
    // item at index 2, not 3.
    EXPECT_EQ(Names(*doc), (std::vector<std::string>{"B", "C", "ABCDEFGHIJ", "D"}));
    ASSERT_TRUE(doc->MoveVirtualButton(3, 0));
    EXPECT_EQ(Names(*doc), (std::vector<std::string>{"D", "B", "C", "ABCDEFGHIJ"}));

    // Rename to its own name is accepted; to another item's name refused.
    doc->SelectButtonData(0, 0, 0, 0x53);    // item "B"
    // "B" was added second and so has id 0x53. An item keeps its id when moved, which is why
    // selecting by id still finds it at index 1.
    services.dialogs.promptAnswers = {"B"};
    doc->OnRenameVirtualButton();
    EXPECT_EQ(Names(*doc)[1], "B");
    services.dialogs.promptAnswers = {"C"};
    doc->OnRenameVirtualButton();
    EXPECT_EQ(Names(*doc)[1], "B");

    // Deletes the selected item, still "B". The selection has to go with it, or it would refer to
    // a button that no longer exists.
    doc->OnDeleteVirtualButton();
    EXPECT_EQ(Names(*doc), (std::vector<std::string>{"D", "C", "ABCDEFGHIJ"}));
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);

    // Deleting the whole list asks first, and No leaves the three items in place.
    services.messages.answers = {IDNO};
    doc->OnDeleteAllVirtualButtons();
    EXPECT_EQ(Names(*doc).size(), 3u);
    services.messages.answers = {IDYES};
    doc->OnDeleteAllVirtualButtons();
    EXPECT_TRUE(Names(*doc).empty());
    EXPECT_NE(z->FindVirtualButtonList(0), nullptr);   // the list itself stays
}

TEST_F(MultiZoneOps, VirtualButtonLimit)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    CJyPZone* z = doc->GetCurrentZone();
    z->SetSourceKey(0, 2);
    z->SetCurrentSource(0);
    for (int i = 0; i < 31; ++i) z->AddVirtualButton(0, uint8_t(0x52 + i), "N" + std::to_string(i));
    // The buttons went straight into the zone, bypassing the command, so their ids 0x52 to 0x70
    // are entered in the bag by hand. The search for a free id goes by the bag.
    for (int i = 0; i < 31; ++i) doc->m_buttonBag.FindOrAdd(0, 0, 0, 0x52 + i);
    services.dialogs.nameAnswers = {{"X", "Y", "Z"}};
    doc->OnAddMultipleVirtualButtons();
    // One place was left, so "X" is added and "Y" and "Z" are dropped, with a single message for
    // both.
    EXPECT_EQ(z->GetVirtualButtonCount(0), 32);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.Last(), "The Virtual Button maximum count is 32");
    services.dialogs.promptAnswers = {"W"};
    doc->OnAddVirtualButton();
    EXPECT_EQ(z->GetVirtualButtonCount(0), 32);
    EXPECT_TRUE(services.dialogs.promptTitles.empty());   // refused before asking
}

TEST_F(MultiZoneOps, VirtualButtonListIsEditableOnlyForPlainSources)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    CJyPZone* z = doc->GetCurrentZone();
    z->SetSourceKey(1, 2);
    z->SetCurrentSource(1);
    // The same source and zone serve both checks, so the kind alone decides: 0 can be edited, 4
    // cannot.
    doc->GetSources()[1]->m_nKind = 0;
    EXPECT_TRUE(doc->IsVirtualButtonListEditable());
    doc->GetSources()[1]->m_nKind = 4;
    EXPECT_FALSE(doc->IsVirtualButtonListEditable());
}

TEST_F(MultiZoneOps, ExpansionDevices)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(7, 0));
    doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(7, 2));
    doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(7, 5));
    services.dialogs.addressAnswers = {1};
    doc->OnAddExpansionDevice();
    ASSERT_EQ(services.dialogs.addressCandidates.size(), 1u);
    // There are 16 addresses, and 0, 2 and 5 are taken, which leaves 13 to choose from. The lowest
    // free one, 1, is preselected.
    EXPECT_EQ(services.dialogs.addressCandidates[0].size(), 13u);
    EXPECT_EQ(services.dialogs.addressPreselected[0], 1);
    ASSERT_EQ(doc->GetExpDevices().size(), 4u);
    // A new device goes to the end of the list, which is not sorted by address: 0, 2, 5, 1.
    EXPECT_EQ(doc->GetExpDevices()[3]->m_nAddress, 1);
    EXPECT_TRUE(doc->IsModified());

    // -1 is the dialog's Cancel and adds nothing.
    services.dialogs.addressAnswers = {-1};   // Cancel
    doc->OnAddExpansionDevice();
    EXPECT_EQ(doc->GetExpDevices().size(), 4u);

    // Delete is disabled until a device is selected.
    EXPECT_FALSE(doc->OnUpdateDeleteExpansionDevice());
    doc->SelectExpansionDevice(doc->GetExpDevices()[1].get());
    EXPECT_EQ(doc->GetRS232TargetAddress(), 2);
    // Removes address 2 and keeps the order of the others. The selection pointed at a device the
    // list owned, so it is dropped as well, and the target type becomes -1.
    doc->OnDeleteExpansionDevice();
    ASSERT_EQ(doc->GetExpDevices().size(), 3u);
    EXPECT_EQ(doc->GetExpDevices()[0]->m_nAddress, 0);
    EXPECT_EQ(doc->GetExpDevices()[1]->m_nAddress, 5);
    EXPECT_EQ(doc->GetExpDevices()[2]->m_nAddress, 1);
    EXPECT_EQ(doc->GetRS232TargetType(), -1);

    // Fills the gaps up to 16 devices. The lookup skips addresses in use, so none is entered
    // twice.
    for (int a = 0; a < 16; ++a)
        if (!doc->FindExpansionDevice(7, uint8_t(a))) doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(7, uint8_t(a)));
    services.messages.shown.clear();
    doc->OnAddExpansionDevice();
    EXPECT_EQ(services.messages.Last(), "The maximum number of units has been reached!");
}

TEST_F(MultiZoneOps, AddressWarningsAreShownOnce)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    doc->GetSources()[0]->m_nKind = 4;
    doc->GetSources()[1]->m_nKind = 4;      // both tuners at address 0
    doc->ValidateTunerAddresses();
    doc->ValidateJukeboxAddresses();
    // The tuner check gives one message for the pair; the jukebox check after it adds none.
    ASSERT_EQ(services.messages.shown.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this phrase.
    EXPECT_EQ(services.messages.shown[0].text.rfind("One or more sources that are configured as a NRT 2.0", 0), 0u);
    EXPECT_EQ(services.messages.shown[0].type, unsigned(MB_OK));
}

} // namespace

namespace {

// Same fixture under its own suite name, for the page that edits the sources: fill a page, change
// its rows, apply them.
class SourceAssignmentsTest : public MultiZoneOps {};

TEST_F(SourceAssignmentsTest, SlaveUnitsCannotChangeTheSources)
{
    auto doc = New<CQRV64Doc>("QRV-64 Project");
    doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
    // The new unit is filled from the working set before the switch, so unit 1 has contents to
    // load.
    doc->SaveWorkingSetToUnit(1);
    ASSERT_TRUE(doc->SwitchToUnit(1));
    SourceAssignments page;
    doc->FillSourceAssignments(page);
    ASSERT_EQ(page.access.size(), 6u);
    // On a slave unit of this document the name and custom name are locked, while the remaining
    // fields stay open.
    EXPECT_FALSE(page.access[0].name);
    EXPECT_FALSE(page.access[0].custom);
    EXPECT_TRUE(page.access[0].others);
    std::vector<SourceRecord> rows = page.rows;
    rows[0].m_nIconImageId = 0x10011;
    doc->ApplySourceAssignments(rows);
    // Apply ignores the changed row on a slave, so the slot still has icon -1, meaning no source.
    EXPECT_EQ(doc->GetSources()[0]->m_nIconImageId, -1);

    auto doc66 = New<CQRV66Doc>("QRV-66 Project");
    doc66->GetUnits().push_back(std::make_unique<ControllerUnit>());
    doc66->SaveWorkingSetToUnit(1);
    ASSERT_TRUE(doc66->SwitchToUnit(1));
    doc66->FillSourceAssignments(page);
    // On this document's slave the remaining fields are locked too, at least for the last row.
    EXPECT_FALSE(page.access[5].others);
}

TEST_F(SourceAssignmentsTest, ApplyKeepsUsedSourcesAndAsksBeforeAChange)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    Assign(*doc, 0, 0, 0, 0x10010);
    doc->GetSources()[0]->m_strSourceName = "CD";
    Assign(*doc, 1, 0, 0, 0x10012);
    doc->GetSources()[1]->m_strSourceName = "DVD";
    Assign(*doc, 2, 0, 0, 0x10014);
    doc->GetSources()[2]->m_strSourceName = "TAPE";
    CJyPZone* z = doc->FindZone(0);
    // Gives source 0 a key in zone 0, which makes it a used source that Apply will not remove.
    z->SetSourceKey(0, 2);
    const int undo = doc->UndoCount();

    SourceAssignments page;
    doc->FillSourceAssignments(page);
    std::vector<SourceRecord> rows = page.rows;
    rows[0].m_nIconImageId = -1;            // used by zone 0: kept, with a message
    rows[1].m_nIconImageId = 0x10013;       // changed: asked
    rows[1].m_strSourceName = "VCR";
    rows[2].m_strCustomName = "ABCDEFGHIJKL";

    // Answers are used in the order the messages appear: OK for the notice about "CD", then No to
    // the question about "DVD".
    services.messages.answers = {IDOK, IDNO};
    doc->ApplySourceAssignments(rows);
    EXPECT_EQ(doc->GetSources()[1]->m_nIconImageId, 0x10012);   // No: nothing changed
    EXPECT_EQ(doc->UndoCount(), undo);
    ASSERT_EQ(services.messages.shown.size(), 2u);
    EXPECT_EQ(services.messages.shown[0].text.rfind("The 'CD' source is no longer assigned", 0), 0u);
    EXPECT_EQ(services.messages.shown[1].text.rfind("The 'DVD' source has been changed to a 'VCR' source.", 0), 0u);
    // The second button, No, is the default for this question, so pressing Enter does not accept
    // the change.
    EXPECT_EQ(services.messages.shown[1].type & MB_DEFMASK, unsigned(MB_DEFBUTTON2));

    services.messages.answers = {IDOK, IDYES};
    doc->ApplySourceAssignments(rows);
    // The rest of the page goes through although the removal of "CD" is refused: source 0 keeps
    // its icon and the others take their new values.
    EXPECT_EQ(doc->GetSources()[0]->m_nIconImageId, 0x10010);
    EXPECT_EQ(doc->GetSources()[1]->m_nIconImageId, 0x10013);
    // Twelve letters are cut to the limit of 10.
    EXPECT_EQ(doc->GetSources()[2]->m_strCustomName, "ABCDEFGHIJ");
    EXPECT_NE(z->FindVirtualButtonList(0), nullptr);
    EXPECT_TRUE(doc->IsModified());
    // The whole Apply is one undo step, however many sources it changes.
    EXPECT_EQ(doc->UndoCount(), undo + 1);
}

// An Apply that changes nothing takes no undo step: a slot without a source
// has nothing to name, so a custom name for it is not kept.
TEST_F(SourceAssignmentsTest, AnApplyThatChangesNothingLeavesTheProjectUnmodified)
{
    struct Case {
        const char* what;
        int slot;
        const char* customName;
    } cases[] = {
        {"the page as filled", 0, nullptr},
        {"a name for a slot without a source", 3, "Patio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh document, so one case cannot affect the modified flag or undo
        // count of the next.
        auto doc = New<CQRV66Doc>("QRV-66 Project");
        Assign(*doc, 0, 0, 0, 0x10010);
        doc->GetSources()[0]->m_strSourceName = "CD";
        doc->SetModifiedFlag(false);
        const int undo = doc->UndoCount();
        SourceAssignments page;
        doc->FillSourceAssignments(page);
        std::vector<SourceRecord> rows = page.rows;
        rows[3].m_nKind = SourceRecord::kindNoSource;   // as the page converts a row without a source
        // A null name leaves the rows as filled.
        if (c.customName) rows[c.slot].m_strCustomName = c.customName;
        doc->ApplySourceAssignments(rows);
        EXPECT_EQ(doc->GetSources()[c.slot]->m_strCustomName, "");
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->UndoCount(), undo);
    }
}

TEST_F(SourceAssignmentsTest, SecondInputListsFollowTheOption)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    Assign(*doc, 2, 1, 0, 0x10010);
    CJyPZone* z = doc->FindZone(1);
    // The key is assigned through the document here, and the source's button list is there
    // afterwards, as checked below.
    doc->AssignSourceKey(z, 2, 5);
    EXPECT_EQ(z->GetSourceKey(2), 5);
    EXPECT_NE(z->FindVirtualButtonList(2), nullptr);
    // Second-input lists use the source id plus 8 or plus 16, so those of source 2 are 10 and 18.
    // Option 0 has neither.
    EXPECT_EQ(z->FindVirtualButtonList(10), nullptr);

    SourceAssignments page;
    doc->FillSourceAssignments(page);
    page.rows[2].m_nOption = 2;
    doc->ApplySourceAssignments(page.rows);
    // Option 2 brings list 18 and option 1 list 10. Changing the option drops the other one, so at
    // most one of them is left.
    EXPECT_NE(z->FindVirtualButtonList(18), nullptr);
    EXPECT_EQ(z->FindVirtualButtonList(10), nullptr);
    page.rows[2].m_nOption = 1;
    doc->ApplySourceAssignments(page.rows);
    EXPECT_NE(z->FindVirtualButtonList(10), nullptr);
    EXPECT_EQ(z->FindVirtualButtonList(18), nullptr);
    // The source leaves the zone: every list of it goes.
    z->SetSourceKey(2, -1);
    // The rows are the same as in the last Apply; the key of -1 in the zone is what makes the
    // lists go.
    doc->ApplySourceAssignments(page.rows);
    EXPECT_EQ(z->FindVirtualButtonList(2), nullptr);
    EXPECT_EQ(z->FindVirtualButtonList(10), nullptr);
}

TEST_F(SourceAssignmentsTest, ReassigningGivesTheFirstUnusedKeys)
{
    auto doc = New<CQRV66Doc>("QRV-66 Project");
    CJyPZone* z = doc->FindZone(0);
    z->SetSourceKey(1, 6);
    z->SetSourceKey(4, 3);
    // Keys are handed out in order of source, not of the old keys: source 1 goes from 6 to 0 and
    // source 4 from 3 to 1, although 3 was the lower key.
    doc->ReassignSourceKeys(z);
    EXPECT_EQ(z->GetSourceKey(1), 0);
    EXPECT_EQ(z->GetSourceKey(4), 1);
}

} // namespace

namespace {

std::string ReadSource(const std::string& relative)
{
    // A file that cannot be opened gives an empty string rather than an error, so callers check
    // for empty.
    std::ifstream f(std::string(JY_SOURCE_DIR) + "/src/multizone/" + relative, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// True when `body` has "CQRV66Doc::name" followed, after any blanks, by "(".
static bool DefinesMember(const std::string& body, const std::string& name)
{
    const std::string qualified = "CQRV66Doc::" + name;
    // The search goes on after a failed hit, because the first may be a longer name: looking for
    // "FindZone" can meet "FindZoneInAllUnits(" first, where the next character is not "(".
    for (size_t at = body.find(qualified); at != std::string::npos; at = body.find(qualified, at + 1)) {
        size_t after = at + qualified.size();
        while (after < body.size() && std::isspace(static_cast<unsigned char>(body[after]))) ++after;
        if (after < body.size() && body[after] == '(') return true;
    }
    return false;
}

// The map at the head of the document's header sends a reader to the file of
// a member or a class; a name it gives that the file does not define is a
// wrong turn.
TEST(MultiZoneDocumentMap, EveryNamedMemberIsDefinedInItsFile)
{
    const std::string header = ReadSource("CQRV66Doc.h");
    ASSERT_FALSE(header.empty());
    // The map must come before the first #include. If there is none, find gives npos and substr
    // takes the whole header.
    const std::string head = header.substr(0, header.find("#include"));
    int files = 0, classes = 0;
    std::istringstream lines(head);
    for (std::string line; std::getline(lines, line);) {
        // "//   File.cpp: a, b" or "//   classes: A, B"
        const std::string lead = "//   ";
        // Exactly this lead marks a map entry; other comment lines are skipped.
        if (line.compare(0, lead.size(), lead) != 0) continue;
        const size_t colon = line.find(": ", lead.size());
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(lead.size(), colon - lead.size());
        // The key has to be a bare file name ending in .cpp. A blank in it fails the character
        // check, so a sentence that mentions a file before a colon is not taken for an entry.
        const bool isFile = key.size() > 4 && key.compare(key.size() - 4, 4, ".cpp") == 0 &&
                            key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.") ==
                                std::string::npos;
        if (!isFile && key != "classes") continue;
        std::vector<std::string> names;
        std::istringstream list(line.substr(colon + 2));
        for (std::string name; std::getline(list, name, ',');) {
            // For a blank name find_first_not_of gives npos, and erase then empties the string.
            // The next line is harmless on that, since npos + 1 wraps to 0.
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            if (!name.empty()) names.push_back(name);
        }
        if (isFile) {
            ++files;
            const std::string& file = key;
            const std::string body = ReadSource(file);
            // Stops the test at a missing or empty file, which would otherwise report each of its
            // names as undefined.
            ASSERT_FALSE(body.empty()) << file;
            for (const std::string& name : names)
                EXPECT_TRUE(DefinesMember(body, name))
                    << name << " is not defined in " << file;
        } else {
            for (const std::string& name : names) {
                ++classes;
                // A listed class needs both its header and its source file, each named after it.
                EXPECT_FALSE(ReadSource(name + ".h").empty()) << name;
                EXPECT_FALSE(ReadSource(name + ".cpp").empty()) << name;
            }
        }
    }
    // Without these counts, a map that no longer matches the expected layout would be skipped line
    // by line and the test would pass without checking anything.
    EXPECT_GT(files, 0);
    EXPECT_GT(classes, 0);
}

} // namespace
