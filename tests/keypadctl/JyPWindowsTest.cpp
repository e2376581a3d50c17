// What a keypad-controller project asks of its windows without drawing them:
// the tree's popups and drops, zone pastes, and the open and save steps.
#include "KeypadFixture.h"

#include "model/AppClipboard.h"
#include "platform/doc/TreeBuilder.h"
#include "shell/WindowOpeners.h"

#include <filesystem>

namespace {

// Gives each test a project with one working pad in zone 0 and a filled tree. The tests hand tree
// items to the document's handlers and read the names of popups from the recording host.
class KeypadWindows : public KeypadFixture {
protected:
    void SetUp() override
    {
        KeypadFixture::SetUp();
        doc = New();
        CJyPZone& z0 = PadZone(*doc, 0);
        z0.SetSourceKey(0, 0);
        // The next line uses the result of Find without adding a record, so the records of the
        // pad's keys must exist once this sweep has run.
        doc->RemoveOrphanButtons();
        doc->m_buttonBag.Find(0, 0, 0, 3)->m_macro.Add(Delay(3));
        doc->FillProjectTree(&tree);
        // The host is shared between tests, so popups recorded earlier have to be cleared.
        host().popups.clear();
    }
    static RecordingWindowHost& host() { return ProjectWindows::Headless(); }

    std::unique_ptr<CJyPDoc> doc;
    MemoryTree tree;
};

TEST_F(KeypadWindows, ContextMenusByItem)
{
    // Tree labels count zones from one: index 0 is ZONE 1.
    doc->SetCurrentZone(0);
    const struct {
        const char* item;
        const char* popup;
    } cases[] = {
        {"JYC-1.0", "Tree Unit"},
        {"Jy-Pad - 1", "Tree Jy-Pad"},
        {"ZONE 1", "Tree Zone"},
        {"ZONE 2 (Not Setup)", nullptr},   // not the current zone
        {"1 - Source Not Assigned", nullptr},
        {"ZONE SETUP", nullptr},
        {"SOURCE SETUP", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        host().popups.clear();
        ASSERT_NE(tree.Find(c.item), nullptr);
        // The handler is not told which item was clicked; it gets the tree, so the item must be
        // selected first.
        tree.SelectItem(tree.Find(c.item));
        doc->OnProjectTreeContextMenu(&tree, 10, 10);
        EXPECT_EQ(host().popups, c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{});
    }
}

TEST_F(KeypadWindows, DropOffersCloneAndMoveAndTheChoiceWorksOnThoseZones)
{
    CCmdUI ui(ID_JYP_CLONE_ZONE);
    doc->OnCmdMsg(ID_JYP_CLONE_ZONE, &ui);
    EXPECT_FALSE(ui.m_bEnabled);   // no drop yet

    // Onto the zone's own item: nothing is offered.
    doc->OnProjectTreeDrop(&tree, tree.Find("ZONE 1"), tree.Find("ZONE 1"), 5, 5);
    EXPECT_TRUE(host().popups.empty());
    // Onto "ZONE SETUP": offered, but there is no zone to work on.
    const Bytes before = Store(*doc);
    // The popup depends on the items alone. That the target names no zone shows only when a choice
    // is made, which is then accepted and changes nothing.
    doc->OnProjectTreeDrop(&tree, tree.Find("ZONE 1"), tree.Find("ZONE SETUP"), 5, 5);
    EXPECT_EQ(host().popups, std::vector<std::string>{"Clone Move"});
    EXPECT_TRUE(doc->OnCmdMsg(ID_JYP_CLONE_ZONE, nullptr));
    EXPECT_EQ(Store(*doc), before);

    // A source without a pad makes zone index 3 partly set up, which gives the tree the item
    // Jy-Pad (Not Setup) used as the target below. The tree has to be filled again to show it.
    doc->FindZone(3)->SetSourceKey(0, 1);
    doc->FillProjectTree(&tree);
    // Onto another zone's keypad item: that zone.
    doc->OnProjectTreeDrop(&tree, tree.Find("ZONE 1"), tree.Find("Jy-Pad (Not Setup)"), 5, 5);
    CCmdUI on(ID_JYP_MOVE_ZONE);
    doc->OnCmdMsg(ID_JYP_MOVE_ZONE, &on);
    EXPECT_TRUE(on.m_bEnabled);
    EXPECT_TRUE(doc->OnCmdMsg(ID_JYP_MOVE_ZONE, nullptr));
    doc->FillProjectTree(&tree);
    EXPECT_NE(tree.Find("ZONE 1 (Not Setup)"), nullptr);
    ASSERT_NE(doc->m_buttonBag.Find(3, 0, 0, 3), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(3, 0, 0, 3)->m_macro.GetSize(), 1);
    // The current zone moves along with the zone's contents.
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 3);
    // A record left under zone 0 would still belong to the emptied zone, so the move must renumber
    // them all.
    for (const auto& r : doc->m_buttonBag.Records()) EXPECT_NE(r->m_nZone, 0);
}

TEST_F(KeypadWindows, OneZonePastedIntoTwoZones)
{
    doc->OnProjectTreeCopy(&tree, tree.Find("ZONE 1"));
    doc->OnProjectTreePaste(&tree, tree.Find("ZONE 3 (Not Setup)"));
    // The first paste changed the project, so the tree is refilled before an item is looked up for
    // the second.
    doc->FillProjectTree(&tree);
    doc->OnProjectTreePaste(&tree, tree.Find("ZONE 5 (Not Setup)"));
    for (int z : {2, 4}) {
        SCOPED_TRACE(z);
        CJyPZone* zone = doc->FindZone(z);
        // The copy comes from zone 0 and must take the number of the zone it lands in, as its key
        // records must too.
        EXPECT_EQ(zone->m_nZoneNumber, z);
        EXPECT_EQ(zone->GetSourceKey(0), 0);
        ASSERT_NE(zone->GetJyPad(), nullptr);
        const CButtonData* r = doc->m_buttonBag.Find(z, 0, 0, 3);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_macro.GetSize(), 1);
    }
    // The clipboard's own copy keeps its records.
    EXPECT_TRUE(g_appClipboard.Holds(2));
}

TEST_F(KeypadWindows, EditModesWithoutWindowsStoreTheModeOnly)
{
    // With no view attached the mode is just a number to keep, and no key becomes the current one.
    for (int mode : {-1, 1, 2, 3, 6}) {
        doc->SetEditMode(mode);
        EXPECT_EQ(doc->GetEditMode(), mode);
        EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    }
}

TEST_F(KeypadWindows, OpenSweepsBeforeTheFirstUndoStep)
{
    // A record of a zone without a Jy-Pad: the sweep drops it on open.
    doc->m_buttonBag.FindOrAdd(4, 0, 0, 7)->m_macro.Add(Delay(1));
    const std::string path = profile.dir.File("orphan.jtp");
    // The bytes come straight from Serialize, so the orphan record is still in the file when it is
    // opened.
    WriteFileAtomically(path, StoreToBytes([&](CArchive& ar) { doc->Serialize(ar); }));

    std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName("Jy Pad Project")->CreateNewDocument();
    auto* opened = dynamic_cast<CJyPDoc*>(d.get());
    ASSERT_TRUE(opened->OnOpenDocument(path)) << services.messages.Last();
    EXPECT_EQ(opened->m_buttonBag.Find(4, 0, 0, 7), nullptr);
    ASSERT_NE(opened->CurrentSnapshot(), nullptr);
    // The first undo state must equal the project after the sweep. If it were taken before,
    // undoing could bring the dropped record back.
    EXPECT_EQ(*opened->CurrentSnapshot(), Store(*opened));
    EXPECT_FALSE(opened->CanUndo());
    EXPECT_EQ(opened->GetEditMode(), 1);
}

TEST_F(KeypadWindows, FileDialogsLeaveTheCurrentDirectory)
{
    const std::filesystem::path cwd = std::filesystem::current_path();
    services.files.choices.push_back(profile.dir.File("Other.jtp"));
    std::string name = "Other.jtp";
    // The name goes in as a bare file name and comes back as the chosen full path.
    ASSERT_TRUE(doc->DoPromptFileName(name, 0, 0, true, doc->GetDocTemplate()));
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    EXPECT_EQ(services.files.requests.back().initialDir, g_strProjectsDir);
    EXPECT_EQ(name, profile.dir.File("Other.jtp"));
}

} // namespace
