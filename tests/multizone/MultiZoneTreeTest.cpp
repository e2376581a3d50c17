// The project tree, the events tree, the edit modes and their windows, the
// zone operations of the tree and stepping from key to key, headless.
// Also tests MultiZoneCommandIds and JyPadKeyStep.
#include "MultiZoneFixture.h"
#include "model/AppClipboard.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV88Doc.h"
#include "platform/doc/CView.h"
#include "shell/WindowOpeners.h"

namespace {

// A project tree view in memory: the document finds it among its views.
class TreeView : public CView, public MemoryTree, public ProjectTreeView {
public:
    // Only a hint carrying HINT_STRUCTURE refills the tree. After any other hint the old items and
    // their handles stay as they were.
    void OnUpdate(CView*, intptr_t, CObject* hint) override
    {
        // The cast is unchecked, so this view may only be added to a document that is a
        // CJyDocument.
        if (HintFlags(hint) & HINT_STRUCTURE) static_cast<CJyDocument*>(GetDocument())->FillProjectTree(this);
    }
    void MapObject(const void* object, HTREEITEM item) override { objects[object] = item; }
    void ClearObjectMap() override { objects.clear(); }
    // An object that was never mapped gives nullptr. The lookup uses find, since operator[] would
    // add an empty entry and could not be called in a const method.
    HTREEITEM FindItemOfObject(const void* object) const override
    {
        auto it = objects.find(object);
        return it == objects.end() ? nullptr : it->second;
    }
    void SetBoldItem(HTREEITEM item) override { bold = item; }
    void SetBoldUnitItem(HTREEITEM item) override { boldUnit = item; }
    // There is no mouse here, so no drag is ever under way. The tests hand source and target
    // straight to OnProjectTreeDrop.
    HTREEITEM GetDragSource() const override { return nullptr; }
    HTREEITEM GetDropTarget() const override { return nullptr; }
    // The two bold handles are dropped before the items they point to are deleted. The object map
    // is not touched here; ClearObjectMap empties it in a call of its own.
    void DeleteAllItems() override
    {
        bold = boldUnit = nullptr;
        MemoryTree::DeleteAllItems();
    }
    std::map<const void*, HTREEITEM> objects;
    HTREEITEM bold = nullptr, boldUnit = nullptr;
};

// The view belongs to the fixture while each document is a local of its test, so a document is
// gone before the view it was given. Each test sets up its zones, calls Attach for the first fill,
// and then acts through the tree by item text.
class ProjectTree : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        // The clipboard is a global that outlives a test. Without this a zone copied by one test
        // could still be there to paste in the next.
        g_appClipboard.Clear();
    }
    // The view has to be added before the update goes out, or the hint would not reach it and the
    // tree would stay empty.
    void Attach(CQRV66Doc& doc)
    {
        doc.AddView(&view);
        doc.UpdateViews(HINT_STRUCTURE);
    }
    // Does by hand what a click does in a window: select the item, then tell the document. The
    // text must be the item's current one, which changes with names and selection. The ASSERT
    // leaves only this function, so after an unknown text the calling test goes on and fails at
    // its next check.
    void Click(CQRV66Doc& doc, const std::string& text)
    {
        HTREEITEM item = view.Find(text);
        ASSERT_NE(item, nullptr) << text << "\n" << view.Dump();
        view.SelectItem(item);
        doc.OnProjectTreeSelect(&view, item);
    }
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // zone owns the pad, so the result is good only as long as the zone keeps that pad.
    static CJyPad* GiveJyPad(CJyPZone& zone, std::initializer_list<int> keys)
    {
        auto pad = std::make_unique<CJyPad>();
        for (int k : keys) pad->AddKey(k);
        CJyPad* p = pad.get();
        zone.SetJyPad(std::move(pad));
        return p;
    }
    TreeView view;
};

TEST_F(ProjectTree, StandaloneAndLinkedUnits)
{
    auto doc = New("QRV-66 Project");
    Attach(*doc);
    const std::string dump = view.Dump();
    // With a start position of 0, rfind can match only at the very beginning, so this is a "starts
    // with" test. The other two texts may stand further down.
    EXPECT_EQ(dump.rfind("QRV-66 - Standalone\n  SOURCE SETUP\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\n  ZONE SETUP\n    ZONE 1 (Not Setup)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  EVENTS SETUP\nExpansion Devices\n"), std::string::npos) << dump;
    EXPECT_EQ(view.boldUnit, view.Find("QRV-66 - Standalone"));

    // Master and two slaves: only the current unit has children.
    for (int u = 1; u < 3; ++u) {
        // The project starts with one unit, so the two added here get the indexes 1 and 2, which
        // is also what u holds when the working set is saved to them.
        doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
        doc->SaveWorkingSetToUnit(u);
    }
    doc->UpdateViews(HINT_STRUCTURE);
    EXPECT_NE(view.Find("QRV-66 - Master"), nullptr);
    EXPECT_EQ(view.GetChildItem(view.Find("QRV-66 - Slave 1")), nullptr);
    EXPECT_EQ(view.GetChildItem(view.Find("QRV-66 - Slave 2")), nullptr);
    EXPECT_NE(view.GetChildItem(view.Find("QRV-66 - Master")), nullptr);

    // Another unit keeps the mode it was left in.
    doc->GetUnits()[2]->m_nEditMode = 8;
    Click(*doc, "QRV-66 - Slave 2");
    EXPECT_EQ(doc->GetCurrentUnit(), 2);
    EXPECT_EQ(doc->GetEditMode(), 8);
    EXPECT_NE(view.GetChildItem(view.Find("QRV-66 - Slave 2")), nullptr);
    EXPECT_EQ(view.GetChildItem(view.Find("QRV-66 - Master")), nullptr);
    // The bold unit is found by its data, whatever the texts say.
    EXPECT_EQ(view.boldUnit, view.Find("QRV-66 - Slave 2"));
    // A click on the unit that is already current does not keep its mode: 8 becomes 1.
    Click(*doc, "QRV-66 - Slave 2");
    EXPECT_EQ(doc->GetEditMode(), 1);
}

TEST_F(ProjectTree, ZonesSourcesKeypadsAndDevices)
{
    auto doc = New("QRV-66 Project");
    CJyPZone* z1 = doc->FindZone(0);
    z1->m_strName = "Kitchen";
    // The source key is what makes a zone count as set up here. Zone 2 has one and no name and
    // reads "ZONE 2", while zone 3 has only a Jy-Pad and stays "(Not Setup)".
    z1->SetSourceKey(0, 1);
    GiveJyPad(*z1, {1, 2});
    // Keypad addresses are shown in hexadecimal: 0 and 10 give the item "Jy-Pad - 0, A".
    z1->AddKeypad(0, 1);
    z1->AddKeypad(10, 1);
    CJyPZone* z3 = doc->FindZone(2);
    GiveJyPad(*z3, {1});   // a picture, but the zone is not set up
    CJyPZone* z2 = doc->FindZone(1);
    z2->SetSourceKey(1, 2);
    GiveJyPad(*z2, {1});
    // Record indexes count from 0 and the labels from 1, so record 1 is shown as "2". With this
    // kind and option the second name gets a line of its own, "2a - Tape", right after it.
    SourceRecord* s2 = doc->FindSourceRecord(1);
    s2->m_nKind = kSourceAuxInput;
    s2->m_nOption = 1;
    s2->m_strSecondName = "Tape";
    s2->m_strDescription = "Den";
    doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, 3));
    // The tree is attached last, so one single fill has to show everything set above.
    Attach(*doc);

    EXPECT_NE(view.Find("ZONE 1 - Kitchen"), nullptr) << view.Dump();
    EXPECT_NE(view.Find("Jy-Pad - 0, A"), nullptr) << view.Dump();
    EXPECT_NE(view.Find("Jy-Pad (Not Setup)"), nullptr);
    HTREEITEM third = view.Find("ZONE 3 (Not Setup)");
    ASSERT_NE(third, nullptr);
    // The pad of a zone that is not set up gets no item, so the zone has no child at all.
    EXPECT_EQ(view.GetChildItem(third), nullptr);
    HTREEITEM two = view.Find("2 - " + doc->GetSourceIdName(1) + " (Den)");
    ASSERT_NE(two, nullptr) << view.Dump();
    // The sibling is checked first because the next line reads its text and needs a real item.
    ASSERT_NE(view.GetNextSiblingItem(two), nullptr);
    EXPECT_EQ(view.GetItemText(view.GetNextSiblingItem(two)), "2a - Tape");

    // Clicks: the zone heading does nothing; a zone opens its setup and is bold.
    Click(*doc, "ZONE SETUP");
    // Mode 1 is what the new project started with; the heading has left it alone.
    EXPECT_EQ(doc->GetEditMode(), 1);
    Click(*doc, "ZONE 2");
    EXPECT_EQ(doc->GetEditMode(), 2);
    EXPECT_EQ(doc->GetCurrentZoneId(), 1);
    EXPECT_EQ(view.bold, view.Find("ZONE 2"));
    // A Jy-Pad without keypad records opens its setup, one with records its keys.
    Click(*doc, "Jy-Pad (Not Setup)");
    EXPECT_EQ(doc->GetEditMode(), 3);
    Click(*doc, "Jy-Pad - 0, A");
    EXPECT_EQ(doc->GetEditMode(), 6);
    EXPECT_EQ(doc->GetCurrentZoneId(), 0);
    // The item stands for both addresses, 0 and 10; after the click the keypad at 0 is the
    // selected one.
    EXPECT_EQ(z1->GetSelectedKeypadAddress(), 0);
    Click(*doc, "EVENTS SETUP");
    EXPECT_EQ(doc->GetEditMode(), 8);
    // The events belong to no single zone, so the current zone becomes -1.
    EXPECT_EQ(doc->GetCurrentZoneId(), -1);

    // A device click selects it, a second click deselects it.
    const std::string device = doc->GetExpDevices()[0]->GetDisplayName() + " - 3";
    Click(*doc, device);
    EXPECT_NE(view.Find(device + " SELECTED"), nullptr) << view.Dump();
    Click(*doc, device + " SELECTED");
    EXPECT_NE(view.Find(device), nullptr);
    // -1 means that no device is selected.
    EXPECT_EQ(doc->GetRS232TargetType(), -1);

    // Device clicks, the heading's included, leave the zone, its keypad
    // mode and the chosen key as they were.
    Click(*doc, "Jy-Pad - 0, A");
    // The key is chosen after the click on the keypad, since setting an edit mode drops the
    // current key.
    doc->SelectButtonData(0, 0, 0, 2);
    CButtonData* key = doc->GetCurrentButtonData();
    ASSERT_NE(key, nullptr);
    // The order matters. The first click selects the device, the second goes to the heading, and
    // the third finds its item only if the heading has left the device selected. That third click
    // then deselects it, which is why the target is -1 after the loop.
    for (const std::string& item : {device, std::string("Expansion Devices"), device + " SELECTED"}) {
        Click(*doc, item);
        EXPECT_EQ(doc->GetCurrentZoneId(), 0) << item;
        EXPECT_EQ(doc->GetEditMode(), 6) << item;
        // Compares pointers, so the very same key record must still be current, not just one with
        // the same number.
        EXPECT_EQ(doc->GetCurrentButtonData(), key) << item;
        EXPECT_EQ(view.bold, view.Find("ZONE 1 - Kitchen")) << item;
    }
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
}

TEST_F(ProjectTree, ContextMenuByKind)
{
    auto doc = New("QRV-66 Project");
    doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, 3));
    Attach(*doc);
    // Zone ids count from 0, so this makes ZONE 2 the current zone and leaves ZONE 1 as the one
    // without a menu.
    doc->SetCurrentZone(1);
    struct Case { const char* item; std::vector<std::string> popups; } cases[] = {
        {"QRV-66 - Standalone", {"Tree Unit"}},
        {"ZONE 1 (Not Setup)", {}},   // not the current zone
        {"ZONE 2 (Not Setup)", {"Tree Zone"}},
        {"Expansion Devices", {"Tree Expansion Devices"}},
        {"SOURCE SETUP", {}},
        {"EVENTS SETUP", {}},
    };
    for (const Case& c : cases) {
        // The headless record is shared and grows with each menu, so it is emptied for every case.
        // An empty list then means that this item opened nothing.
        ProjectWindows::Headless().popups.clear();
        ASSERT_NE(view.Find(c.item), nullptr) << c.item;
        // The menu call is given a point but no item, and the point is the same each time. Only
        // the selection made here tells the cases apart.
        view.SelectItem(view.Find(c.item));
        doc->OnProjectTreeContextMenu(&view, 10, 10);
        EXPECT_EQ(ProjectWindows::Headless().popups, c.popups) << c.item;
    }
}

// Records which window each edit mode opens.
class WindowDoc : public CQRV66Doc {
public:
    CView* OpenBaseSetup() override { return note("base"); }
    CView* OpenZoneSetup() override { return note("zone"); }
    CView* OpenButtonPropertiesWindow() override { return note("properties"); }
    CView* OpenEventsWindow() override { return note("events"); }
    CView* OpenVirtualButtonListWindow() override { return note("buttons"); }
    CView* ShowKeypadView() override { return note("keypad"); }
    // Keeps the names in the order of the calls. The nullptr it returns stands for a window that
    // could not be made, which the callers have to cope with.
    CView* note(const char* w)
    {
        opened.push_back(w);
        return nullptr;
    }
    std::vector<std::string> opened;
};

TEST_F(ProjectTree, EachEditModeOpensItsWindows)
{
    using W = EditWindow;
    // Each row gives the windows the mode asks for and the openers that were really called. Modes
    // 3, 12 and 14 name a window, yet their second list is empty, since WindowDoc records no
    // opener for those setups. Modes 7 and -1 have no windows at all.
    struct Case { int mode; std::vector<W> windows; std::vector<std::string> opened; } cases[] = {
        {1, {W::baseSetup}, {"base"}},
        {2, {W::zoneSetup}, {"zone"}},
        {3, {W::jyPadSetup}, {}},
        {6, {W::keypadView, W::buttonProperties}, {"keypad", "properties"}},
        {8, {W::events, W::buttonProperties}, {"events", "properties"}},
        {12, {W::dlvpSetup}, {}},
        {13, {W::keypadView, W::buttonProperties}, {"keypad", "properties"}},
        {14, {W::vexa3Setup}, {}},
        {15, {W::keypadView, W::buttonProperties, W::virtualButtons}, {"keypad", "properties", "buttons"}},
        {7, {}, {}},
        {-1, {}, {}},
    };
    WindowDoc doc;
    // Without windows every view is missing; the answer is still true.
    EXPECT_TRUE(doc.CreateViews());
    EXPECT_EQ(doc.opened, std::vector<std::string>{"properties"});
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsOfEditMode(c.mode), c.windows) << c.mode;
        doc.opened.clear();
        // A current key is planted in every round, so the nullptr expected below proves that
        // SetEditMode dropped it and that it was not empty before.
        doc.m_pCurrentButtonData = doc.m_buttonBag.FindOrAdd(0, 0, 0, 1);
        doc.SetEditMode(c.mode);
        EXPECT_EQ(doc.opened, c.opened) << c.mode;
        // The mode is stored even where it has no windows, as with 7 and -1.
        EXPECT_EQ(doc.GetEditMode(), c.mode);
        EXPECT_EQ(doc.GetCurrentButtonData(), nullptr);
    }
}

TEST_F(ProjectTree, EventsTreeFollowsTheJacksAndTheModel)
{
    auto doc = New("QRV-66 Project");
    // This tree is no view of the document. It changes only when FillEventsTree is called on it,
    // so each step below fills it again by hand.
    MemoryTree events;
    doc->FillEventsTree(&events);
    const std::string all = events.Dump();
    EXPECT_EQ(all.rfind("System Turning ON (1st Zone ON)\n  General System Commands\n  Source 1 IR Output\n", 0), 0u)
        << all;
    // The last "ON" event is followed directly by the first "OFF" event, so all zones come with ON
    // before any comes with OFF.
    EXPECT_NE(all.find("Zone 6 Turning ON\nZone 1 Turning OFF\n"), std::string::npos);
    EXPECT_NE(all.find("Doorbell Trigger #1\nDoorbell Trigger #2\nParty Mode Start-Up"), std::string::npos);
    // The item's data is the packed key of its event: zone index 1 for "Zone 2", the event tier,
    // and 4 for turning off.
    EXPECT_EQ(events.GetItemData(events.Find("Zone 2 Turning OFF")), MakeButtonKey(1, 0, kEventTier, 4));

    // A macro shows the event's image; the tree itself stays.
    HTREEITEM party = events.Find("Party Mode Start-Up");
    doc->m_buttonBag.FindOrAdd(0, 0, kEventTier, 7)->m_macro.Add(Delay());
    doc->FillEventsTree(&events);
    // The same handle as before shows that the second fill updated the items in place and did not
    // build the tree anew.
    EXPECT_EQ(events.Find("Party Mode Start-Up"), party);
    EXPECT_EQ(events.GetImage(party), 6);
    // An event with an empty macro has the image -1.
    EXPECT_EQ(events.GetImage(events.Find("Zone 1 Turning ON")), -1);

    // Jack 2 as a status input: its doorbell event goes, in the same window.
    doc->SetJackDoorbell(2, false);
    doc->FillEventsTree(&events);
    EXPECT_EQ(events.Find("Doorbell Trigger #2"), nullptr);
    EXPECT_NE(events.Find("Doorbell Trigger #1"), nullptr);

    // The QRV-88's built-in tuners have no IR output events.
    auto qrv88 = New<CQRV88Doc>("QRV-88 Project");
    MemoryTree tuners;
    qrv88->FillEventsTree(&tuners);
    EXPECT_EQ(tuners.Find("Source 1 IR Output"), nullptr);
    EXPECT_EQ(tuners.Find("Source 2 IR Output"), nullptr);
    EXPECT_NE(tuners.Find("Source 3 IR Output"), nullptr);
    EXPECT_EQ(tuners.GetItemData(tuners.Find("General System Commands")), MakeButtonKey(0, 8, kEventTier, 2));

    // Selecting an event makes its key current; the system items select none.
    doc->SelectEvent(MakeButtonKey(0, 0, kEventTier, 7));
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    // The size of 1 is the Delay added above, so SelectEvent has found the existing record in the
    // bag and not made an empty one.
    EXPECT_EQ(doc->GetCurrentMacro()->GetSize(), 1);
    // A key of 0 stands for an item without an event, and it clears the current key.
    doc->SelectEvent(0);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
}

TEST_F(ProjectTree, ZoneCopyPasteCloneAndMoveRemapTheRouting)
{
    auto doc = New("QRV-66 Project");
    CJyPZone* z1 = doc->FindZone(0);
    z1->m_strName = "Den";
    z1->SetSourceKey(0, 1);
    GiveJyPad(*z1, {1, 4});
    // The command names zone 0 as its target. Every copy has to name the zone it lands in, or the
    // pasted key would still switch the old one.
    doc->m_buttonBag.FindOrAdd(0, 0, 0, 4)->m_macro.Add(AudioSource(0, 2));
    doc->m_buttonBag.FindOrAdd(0, 0, kEventTier, 3)->m_macro.Add(Delay());
    Attach(*doc);
    // Gives the zone named by the command on key 4, or -1 if the key is absent or its macro does
    // not hold exactly one command. The cast is good because AudioSource is the only command this
    // test puts on that key.
    auto routedZone = [&](int zone) {
        CButtonData* k = doc->m_buttonBag.Find(zone, 0, 0, 4);
        return k && k->m_macro.GetSize() == 1 ? int(static_cast<CJyCmd56*>(k->m_macro.GetAt(0))->m_nZone) : -1;
    };

    doc->OnProjectTreeCopy(&view, view.Find("ZONE 1 - Den"));
    EXPECT_EQ(g_appClipboard.m_nKind, 6);
    // Another model's zone kind: nothing is pasted.
    auto other = New<CQRV88Doc>("QRV-88 Project");
    TreeView otherView;
    other->AddView(&otherView);
    other->UpdateViews(HINT_STRUCTURE);
    other->OnProjectTreePaste(&otherView, otherView.Find("ZONE 2 (Not Setup)"));
    EXPECT_EQ(other->FindZone(1)->m_strName, "");
    // A refused paste must not mark the project as changed either.
    EXPECT_FALSE(other->IsModified());

    doc->OnProjectTreePaste(&view, view.Find("ZONE 3 (Not Setup)"));
    EXPECT_EQ(doc->FindZone(2)->m_strName, "Den");
    // The contents come from zone 1, but the zone keeps its own number.
    EXPECT_EQ(doc->FindZone(2)->m_nZoneNumber, 2);
    // The command was copied naming zone 0 and now names zone 2.
    EXPECT_EQ(routedZone(2), 2);
    EXPECT_EQ(doc->m_buttonBag.Find(2, 0, kEventTier, 3)->m_macro.GetSize(), 0);   // events stay home
    EXPECT_TRUE(doc->IsModified());
    // Onto its own origin the zone comes back whole.
    doc->OnProjectTreePaste(&view, view.Find("ZONE 1 - Den"));
    EXPECT_EQ(doc->FindZone(0)->m_strName, "Den");
    EXPECT_EQ(routedZone(0), 0);

    // A drag of zone 1 onto zone 2 offers Clone and Move.
    doc->OnProjectTreeDrop(&view, view.Find("ZONE 1 - Den"), view.Find("ZONE 1 - Den"), 5, 5);
    EXPECT_FALSE(doc->OnUpdateCloneMoveZone());
    ProjectWindows::Headless().popups.clear();
    // The drop only remembers the two zones and shows the menu. The work is done by the command
    // sent afterwards, so every command needs a drop before it.
    doc->OnProjectTreeDrop(&view, view.Find("ZONE 1 - Den"), view.Find("ZONE 2 (Not Setup)"), 5, 5);
    EXPECT_EQ(ProjectWindows::Headless().popups, std::vector<std::string>{"Clone Move"});
    ASSERT_TRUE(doc->OnCmdMsg(ID_MOVE_ZONE, nullptr));
    EXPECT_EQ(routedZone(1), 1);
    // After a move the key's command is gone from zone 1, hence -1; the current zone goes along to
    // the new place.
    EXPECT_EQ(routedZone(0), -1);
    EXPECT_EQ(doc->FindZone(1)->m_strName, "Den");
    EXPECT_EQ(doc->FindZone(0)->m_strName, "");
    EXPECT_EQ(doc->GetCurrentZoneId(), 1);
    // The item is looked up by its new text, since the move has renamed zone 2. A clone leaves the
    // source as it was, so zones 2 and 4 each route to themselves afterwards.
    doc->OnProjectTreeDrop(&view, view.Find("ZONE 2 - Den"), view.Find("ZONE 4 (Not Setup)"), 5, 5);
    ASSERT_TRUE(doc->OnCmdMsg(ID_CLONE_ZONE, nullptr));
    EXPECT_EQ(routedZone(1), 1);
    EXPECT_EQ(routedZone(3), 3);
}

TEST_F(ProjectTree, DeleteZoneAndDeleteAllCommands)
{
    auto doc = New("QRV-66 Project");
    CJyPZone* z = doc->FindZone(1);
    z->m_strName = "Hall";
    z->SetSourceKey(0, 1);
    GiveJyPad(*z, {1, 4});
    doc->m_buttonBag.FindOrAdd(1, 0, 0, 4)->m_macro.Add(Delay());
    doc->m_buttonBag.FindOrAdd(1, 0, kEventTier, 3)->m_macro.Add(Delay());
    Attach(*doc);
    doc->SetCurrentZone(1);
    // Cleared after all the setup, so that the flag seen below comes from the command alone.
    doc->SetModifiedFlag(false);

    ASSERT_TRUE(doc->OnCmdMsg(ID_DELETE_ALL_COMMANDS, nullptr));
    // The record itself stays in the bag and only its macro is emptied. Deleting the zone below
    // removes the record too, and Find then gives nullptr.
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 4)->m_macro.GetSize(), 0);
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, kEventTier, 3)->m_macro.GetSize(), 1);   // events stay
    EXPECT_TRUE(doc->IsModified());

    // Delete Zone needs a zone item selected in the tree.
    view.SelectItem(view.Find("ZONE SETUP"));
    EXPECT_FALSE(doc->OnUpdateDeleteZone());
    view.SelectItem(view.Find("ZONE 2 - Hall"));
    ASSERT_TRUE(doc->OnUpdateDeleteZone());
    // Makes a key of the zone current just before the zone goes. Its record is deleted with the
    // zone, so a pointer left behind would dangle.
    doc->SelectButtonData(1, 0, 0, 4);
    ASSERT_TRUE(doc->OnCmdMsg(ID_DELETE_ZONE, nullptr));
    EXPECT_EQ(doc->FindZone(1)->m_strName, "");
    // The zone object is still there with its number; only its contents are reset.
    EXPECT_EQ(doc->FindZone(1)->m_nZoneNumber, 1);
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 4), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);   // the key it removed is not current
    // The test asks for no update here: the command itself has the tree filled again.
    EXPECT_NE(view.Find("ZONE 2 (Not Setup)"), nullptr);
}

TEST_F(ProjectTree, PageDownAndUpStepThroughTheJyPadKeys)
{
    auto doc = New("QRV-66 Project");
    CJyPZone* z = doc->FindZone(0);
    z->SetSourceKey(0, 2);   // the current source's own key
    z->SetSourceKey(1, 3);   // another source's key
    CJyPad* pad = GiveJyPad(*z, {});
    pad->SetPlates(0, -1, -1, true);   // master plate, keys 0-12, with the infrared window
    // Of keys 0 to 12 this leaves 0, 2, 3, 8 and 9. With 3 belonging to another source and 8
    // covered by the infrared window, the walk is 0, 2, 9, 45 and round again.
    for (int k : {1, 4, 5, 6, 7, 10, 11, 12}) pad->RemoveKey(k);
    pad->AddKey(45);   // the highest Jy-Pad key
    doc->SetCurrentZone(0);
    z->SetCurrentSource(0);
    // The field is set directly, so that nothing SetEditMode does besides, such as dropping the
    // key, takes part in the test.
    doc->m_nEditMode = keypadTypeJyPad;
    auto key = [&] { return doc->GetCurrentButtonData() ? int(doc->GetCurrentButtonData()->m_nKey) : -1; };

    doc->SelectAdjacentKey(+1);   // from no key: the first try is key 0
    EXPECT_EQ(key(), 0);
    doc->SelectAdjacentKey(+1);
    EXPECT_EQ(key(), 2);
    doc->SelectAdjacentKey(+1);   // 3 is another source's, 8 the infrared window
    EXPECT_EQ(key(), 9);
    doc->SelectAdjacentKey(+1);
    EXPECT_EQ(key(), 45);
    doc->SelectAdjacentKey(+1);   // past 63 back to 0
    EXPECT_EQ(key(), 0);
    // Below 0 the search goes on from 63 downwards, and 45 is the first key it can use.
    doc->SelectAdjacentKey(-1);
    EXPECT_EQ(key(), 45);
    doc->m_pCurrentButtonData = nullptr;
    doc->SelectAdjacentKey(-1);   // from no key: the first try is key 63
    EXPECT_EQ(key(), 45);
}

TEST_F(ProjectTree, PageDownAndUpStepThroughTheDlvpKeys)
{
    auto doc = New("QRV-66 Project");
    CJyPZone* z = doc->FindZone(0);
    auto dlvp = std::make_unique<CDLVP>();
    // The variant decides which keys there are, so it is set before they are counted and read.
    dlvp->SetVariant(CDLVP::variantDLVP11);
    std::vector<int> codes;
    for (int i = 0; i < dlvp->GetKeyCount(); ++i) codes.push_back(dlvp->GetKeyCodeAt(i));
    // The layout may list its keys in any order, while stepping goes by code. Sorting gives the
    // expected order.
    std::sort(codes.begin(), codes.end());
    // Indexes 1 and 2 are used below, so a layout with fewer than three keys must end the test
    // here.
    ASSERT_GE(codes.size(), 3u);
    // The zone owns the keypad from here on and the local pointer is empty, which is why the codes
    // were collected first.
    z->SetDLVP(std::move(dlvp));
    z->SetSourceKey(0, codes[2]);
    z->SetSourceKey(1, codes[1]);   // another source's key is skipped
    doc->SetCurrentZone(0);
    z->SetCurrentSource(0);
    doc->m_nEditMode = keypadTypeDLVP;
    auto key = [&] { return doc->GetCurrentButtonData() ? int(doc->GetCurrentButtonData()->m_nKey) : -1; };
    doc->SelectAdjacentKey(+1);
    EXPECT_EQ(key(), codes[0]);
    doc->SelectAdjacentKey(+1);
    EXPECT_EQ(key(), codes[2]);   // the current source's own key
    doc->SelectAdjacentKey(-1);
    EXPECT_EQ(key(), codes[0]);
    doc->SelectAdjacentKey(-1);   // below the first: the last
    EXPECT_EQ(key(), codes.back());
    // From the last code forward the walk starts again at the first, so it is closed at both ends.
    doc->SelectAdjacentKey(+1);
    EXPECT_EQ(key(), codes[0]);
}

} // namespace
