// The virtual buttons of a zone's current source through the document's
// commands: the rows the key list is filled with, the prompts, the hint the
// views are given, and reordering without a list.
#include "MultiZoneFixture.h"

#include "model/VirtualButtonList.h"
#include "platform/doc/ListSink.h"

namespace {

// Works on the current zone with source 0 current and bound to key 2. The log is attached as a
// view, so a test can see which hints a command sent and how many.
class VirtualButtonEditorTest : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        doc = New("QRV-66 Project");
        ASSERT_NE(doc, nullptr);
        zone = doc->GetCurrentZone();
        ASSERT_NE(zone, nullptr);
        zone->SetSourceKey(0, 2);
        zone->SetCurrentSource(0);
        doc->AddView(&log);
    }
    void TearDown() override
    {
        // The log is declared after the document and so is destroyed before it; it has to leave
        // the view list first. The test for null is needed because TearDown also runs when SetUp
        // stopped at its first ASSERT.
        if (doc) doc->RemoveView(&log);
        MultiZoneFixture::TearDown();
    }
    // Reads source 0 only. A missing list and an empty one look the same here.
    std::vector<std::string> Names() const
    {
        const VirtualButtonList* l = zone->FindVirtualButtonList(0);
        return l ? l->m_names : std::vector<std::string>{};
    }

    std::unique_ptr<CQRV66Doc> doc;
    CJyPZone* zone = nullptr;
    HintLog log;
};

TEST_F(VirtualButtonEditorTest, FillGivesOneRowPerItemWithItsCommandId)
{
    zone->AddVirtualButton(0, 0x60, "Radio");
    zone->AddVirtualButton(0, 0x55, "Jazz");
    // Stored under source 1, so it must not show up among the rows of source 0.
    zone->AddVirtualButton(1, 0x70, "Other source");
    MemoryList list;
    // Three old rows against two items: merely overwriting would leave one behind.
    list.InsertItem(0, "left over");
    list.InsertItem(1, "left over");
    list.InsertItem(2, "left over");
    doc->FillVirtualButtonList(&list);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].data, 0x60u);
    EXPECT_EQ(list.rows[1].data, 0x55u);

    // Another source without a list: no rows.
    zone->SetSourceKey(3, 5);
    zone->SetCurrentSource(3);
    doc->FillVirtualButtonList(&list);
    EXPECT_TRUE(list.rows.empty());
}

TEST_F(VirtualButtonEditorTest, AddPromptsAndTellsTheViewsOfTheCurrentKey)
{
    doc->SetModifiedFlag(false);
    services.dialogs.promptAnswers = {"  Lounge  "};
    doc->OnAddVirtualButton();
    ASSERT_EQ(services.dialogs.promptTitles, std::vector<std::string>{"New Item"});
    EXPECT_EQ(services.dialogs.promptTexts, std::vector<std::string>{""});
    EXPECT_EQ(Names(), std::vector<std::string>{"Lounge"});   // trimmed
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(log.flags, std::vector<uint32_t>{0x01u});

    // Cancel adds nothing and tells nobody.
    log.flags.clear();
    // The only prepared answer is used up, so this prompt counts as cancelled.
    doc->OnAddVirtualButton();
    EXPECT_EQ(Names(), std::vector<std::string>{"Lounge"});
    EXPECT_TRUE(log.flags.empty());

    // Many at once: a long name is cut without a question.
    services.dialogs.promptTitles.clear();
    services.dialogs.nameAnswers = {{"ABCDEFGHIJKLMN", "Kitchen"}};
    doc->OnAddMultipleVirtualButtons();
    EXPECT_TRUE(services.dialogs.promptTitles.empty());
    // Names are cut to ten characters: the fourteen letters A to N end at J.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Lounge", "ABCDEFGHIJ", "Kitchen"}));
    // Two names were added, but the views are told once.
    EXPECT_EQ(log.flags, std::vector<uint32_t>{0x01u});
}

TEST_F(VirtualButtonEditorTest, RenameOffersTheItemsNameAndDeleteClearsTheKey)
{
    zone->AddVirtualButton(0, 0x52, "Radio");
    // The button's command id is also its key number, so record 0x52 is the one that rename and
    // delete act on.
    doc->m_buttonBag.FindOrAdd(doc->GetCurrentZoneId(), 0, 0, 0x52);
    doc->SelectButtonData(doc->GetCurrentZoneId(), 0, 0, 0x52);
    services.dialogs.promptAnswers = {"TV"};
    doc->OnRenameVirtualButton();
    EXPECT_EQ(services.dialogs.promptTitles, std::vector<std::string>{"Rename Command"});
    EXPECT_EQ(services.dialogs.promptTexts, std::vector<std::string>{"Radio"});
    EXPECT_EQ(Names(), std::vector<std::string>{"TV"});

    doc->OnDeleteVirtualButton();
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_TRUE(services.messages.shown.empty());   // no confirmation
}

TEST_F(VirtualButtonEditorTest, MoveNeedsAListAndLeavesTheModifiedFlag)
{
    // No list exists yet, so equal positions must be answered before the list is looked for.
    EXPECT_TRUE(doc->MoveVirtualButton(2, 2));       // same place: true at once
    EXPECT_FALSE(doc->MoveVirtualButton(0, 1));      // no list for the source
    zone->AddVirtualButton(0, 0x52, "A");
    zone->AddVirtualButton(0, 0x53, "B");
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(doc->MoveVirtualButton(1, 0));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"}));
    // Names and command ids are parallel lists and have to move together, or a name would trigger
    // another button's command.
    EXPECT_EQ(zone->FindVirtualButtonList(0)->m_commandIds, (Bytes{0x53, 0x52}));
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
