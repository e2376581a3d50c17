// The events window and the virtual-button list that an edit-mode change
// keeps: the same window, with the new mode's content and title, and
// nothing of what the user left in it (selection, collapsed rows, the
// read-only state of another source).
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "shell/Utility.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CFuncListView.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMacroSetupView.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

namespace {

class KeptEventsAndKeyList : public MultiZoneOnFirstHourScreen {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MultiZoneOnFirstHourScreen::SetUp());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        // Zones 1 and 2 each with a VEXA at its own address and source 0 on
        // key 0; zone 2's list of source 0 holds two buttons.
        doc->GetSources()[0]->m_nIconImageId = 0x10010;
        for (int z : {0, 1}) {
            CJyPZone* zone = doc->FindZone(z);
            zone->SetVEXA3(std::make_unique<CVEXA3>());
            zone->AddVirtualButtonList(0);
            zone->SetSourceKey(0, 0);
            zone->AddKeypad(5 + z, keypadModelVEXA3);
            zone->SetCurrentSource(0);
        }
        VirtualButtonList* list = doc->FindZone(1)->FindVirtualButtonList(0);
        ASSERT_NE(list, nullptr);
        list->m_names = {"Play", "Stop"};
        list->m_commandIds = {1, 2};
        doc->UpdateViews(HINT_STRUCTURE);
        frame()->TabBar()->ActivateTab(0);
    }
    void Click(const std::string& text) { ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), text)) << text; }

    CQRV66Doc* doc = nullptr;
};

TEST_F(KeptEventsAndKeyList, EventsWindowShownAgainHoldsTheNewTreeWithNothingSelected)
{
    Click("EVENTS SETUP");
    auto* events = ViewOf<CMacroSetupView>(*doc);
    ASSERT_NE(events, nullptr);
    CClickSelectTree* tree = events->Tree();
    ASSERT_GT(tree->topLevelItemCount(), 0);
    const bool doorbell = doc->IsJackDoorbell(1);
    EXPECT_EQ(tree->findItems("Doorbell Trigger #1", Qt::MatchExactly).size(), doorbell ? 1 : 0);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    tree->collapseItem(tree->topLevelItem(0));

    // The heading of the devices keeps the mode; the jack changes meanwhile. The events again: the same window, the tree as a new one's.
    Click("Expansion Devices");
    doc->SetJackDoorbell(1, !doorbell);
    Click("EVENTS SETUP");
    EXPECT_EQ(ViewOf<CMacroSetupView>(*doc), events);
    EXPECT_EQ(LimitFrameCaption(events), "Events Setup");
    EXPECT_EQ(EditWindows(frame()), (std::set<std::string>{"Button Properties", "Events Setup"}));
    EXPECT_EQ(tree->findItems("Doorbell Trigger #1", Qt::MatchExactly).size(), doorbell ? 0 : 1);
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
}

TEST_F(KeptEventsAndKeyList, KeyListOfAnotherZoneShowsThatZonesButtonsAndTitle)
{
    doc->GetSources()[0]->m_nKind = 2;   // a source with its own menu: read-only in zone 1
    Click("VEXA3.1/Free - 5");
    auto* list = ViewOf<CFuncListView>(*doc);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LimitFrameCaption(list), "Virtual Button List - NOT EDITABLE");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->topLevelItemCount(), 0);

    doc->GetSources()[0]->m_nKind = 0;
    Click("VEXA3.1/Free - 6");
    EXPECT_EQ(ViewOf<CFuncListView>(*doc), list);
    EXPECT_EQ(LimitFrameCaption(list), "Virtual Button List");
    EXPECT_TRUE(list->isEnabled());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "Play");
    EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "Stop");
    EXPECT_EQ(list->selectedItems().size(), 0);
}

} // namespace
