// The adapter project: its file, code groups, tree, buttons and placement.
// Also tests AdapterCommands.
#include "adapter/CIRRS232Doc.h"
#include "platform/doc/TreeBuilder.h"
#include "support/Bytes.h"

#include "adapter/AdapterFixture.h"

namespace {

using AdapterDocument = AdapterFixture;

// A string as the file stores it: one length byte, then the characters. The single byte limits it
// to 255 characters.
Bytes Name(const std::string& s) { return Cat({Bytes{uint8_t(s.size())}, Str(s)}); }

// The file of a project with no header values, no buttons and one group.
Bytes OneGroupFile(uint8_t code, const std::string& description)
{
    // After the header values come the adapter part's version and its 4-byte group count, low byte
    // first, and then the group: version, code, description and 256 names from "Command 00" to
    // "Command FF".
    Bytes b = Cat({Name("ZI-DE232 Project"), Hex("01 00 00 00 00 00000000 00"), Hex("01 00000000"),
                   Hex("01 01000000"), Hex("01"), Bytes{code}, Name(description)});
    for (int c = 0; c < 256; ++c) b = Cat({b, Name(Format("Command %.2X", c))});
    return b;
}

TEST_F(AdapterDocument, FileBytesAndRoundTrip)
{
    auto doc = Create();
    ASSERT_TRUE(doc->AddCodeGroup(0x35));
    // A code can be in the project once; the second add returns false and leaves the group list
    // alone.
    EXPECT_FALSE(doc->AddCodeGroup(0x35));
    doc->m_groups[0]->description = "Sony DVD";
    const Bytes expected = OneGroupFile(0x35, "Sony DVD");
    ASSERT_EQ(ToHex(Store(*doc)), ToHex(expected));

    auto loaded = Load(expected);
    ASSERT_EQ(loaded->m_groups.size(), 1u);
    EXPECT_EQ(loaded->GetCurrentGroupCode(), 0x35);
    EXPECT_EQ(loaded->GetCommandName(0xFF), "Command FF");
    // Storing the loaded project again must give the same bytes, which also covers the fields not
    // compared one by one.
    EXPECT_EQ(Store(*loaded), expected);
}

TEST_F(AdapterDocument, DamagedFilesAreRefused)
{
    const Bytes good = OneGroupFile(0x35, "");
    // Offset of the adapter part, past the name, 10 header bytes and 5 more. From here +0 is its
    // version, +1 to +4 the group count, +5 the first group's version and +6 its code; the cases
    // below change these bytes.
    const size_t adapterPart = Name("ZI-DE232 Project").size() + 10 + 5;
    struct Case {
        const char* what;
        Bytes bytes;
        bool oldFormat;
    };
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    // Appends a complete second group with the same code 0x35 and an empty description, then
    // raises the count to 2, so that the repeated code is the one thing wrong.
    Bytes twice = Cat({good, Hex("01 35 00")});
    for (int c = 0; c < 256; ++c) twice = Cat({twice, Name("x")});
    twice[adapterPart + 1] = 2;
    // The two codes tried lie just outside the valid range 0x01 to 0xCF. Setting the top byte of
    // the count to 0x80 makes it 0x80000001. Only a wrong version is reported as an old format.
    const std::vector<Case> cases = {
        {"adapter part of version 2", with(adapterPart, 2), true},
        {"group of version 2", with(adapterPart + 5, 2), true},
        {"group code 0x00", with(adapterPart + 6, 0x00), false},
        {"group code 0xD0", with(adapterPart + 6, 0xD0), false},
        {"repeated group code", twice, false},
        {"count past the data", with(adapterPart + 1, 9), false},
        {"count beyond any project", with(adapterPart + 4, 0x80), false},
        {"truncated", Bytes(good.begin(), good.end() - 3), false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if Load really
        // writes it before it throws.
        bool oldFormat = !c.oldFormat;
        EXPECT_THROW(Load(c.bytes, &oldFormat), CArchiveException) << c.what;
        EXPECT_EQ(oldFormat, c.oldFormat) << c.what;
    }
}

TEST_F(AdapterDocument, NewProjectHasGroup35InTreeAndInItsFirstSnapshot)
{
    auto doc = New();
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x35);
    MemoryTree tree;
    doc->FillProjectTree(&tree);
    HTREEITEM root = tree.GetChildItem(TVI_ROOT);
    EXPECT_EQ(tree.GetItemText(root), "KDA-1.0 (ZI-DE232)");
    HTREEITEM groups = tree.GetChildItem(root);
    EXPECT_EQ(tree.GetItemText(groups), "Code Groups");
    HTREEITEM g = tree.GetChildItem(groups);
    EXPECT_EQ(tree.GetItemText(g), "0x35");
    doc->m_groups[0]->description = "Sony DVD";
    // Filling the same tree again must replace its old items: the walk below takes first children
    // only and would otherwise still find "0x35" without the description.
    doc->FillProjectTree(&tree);
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(tree.GetChildItem(tree.GetChildItem(TVI_ROOT)))), "0x35 (Sony DVD)");

    // Undo never goes back past group 0x35.
    ASSERT_NE(doc->CurrentSnapshot(), nullptr);
    // The first snapshot already holds the group. With an undo count of 1 there is no older state
    // without it to return to.
    EXPECT_EQ(Load(*doc->CurrentSnapshot())->m_groups.size(), 1u);
    EXPECT_EQ(doc->UndoCount(), 1);
}

TEST_F(AdapterDocument, ButtonsOfGroupsAndTheSweep)
{
    auto doc = New();
    CButtonData* b = doc->FindButton(0x35, 0x12);
    // The upper part is 0x35 with its bits inverted, 0xCA, and the low 12 bits hold the command
    // number 0x12.
    EXPECT_EQ(b->GetPackedKey(), 0xCA012u);
    // PeekButton returns null for a button that does not exist yet, where FindButton creates it;
    // the bag therefore still holds one.
    EXPECT_EQ(doc->PeekButton(0x35, 0x13), nullptr);
    EXPECT_EQ(doc->m_buttonBag.GetSize(), 1);
    doc->AddCodeGroup(0x12);
    doc->FindButton(0x40, 0x01);   // no group has 0x40
    // The sweep works both ways: it frees the button of the unknown group 0x40 and completes the
    // known groups to 256 buttons each, 2 * 256 = 512.
    doc->RemoveOrphanButtons();
    EXPECT_EQ(doc->m_buttonBag.GetSize(), 512);
    EXPECT_EQ(doc->PeekButton(0x40, 0x01), nullptr);

    // A sweep that frees the current button clears it.
    doc->SelectButton(0x12, 0x05);
    doc->SetCurrentGroupIndex(1);
    // Selected again after the change of group, so that a button of the group about to be deleted
    // is certainly the current one.
    doc->SelectButton(0x12, 0x05);
    doc->DeleteCurrentGroup();
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x35);
    doc->RemoveOrphanButtons();
    EXPECT_EQ(doc->m_buttonBag.GetSize(), 256);
}

TEST_F(AdapterDocument, PlacementRules)
{
    auto doc = New();
    CButtonData* b = doc->SelectButton(0x35, 0x12);
    std::unique_ptr<CJyCommand> none;
    // A null command places nothing and only asks whether the button can take one more; without a
    // button the answer is no.
    EXPECT_TRUE(doc->PlaceCommand(b, none));
    EXPECT_FALSE(doc->PlaceCommand(nullptr, none));

    std::unique_ptr<CJyCommand> ir = std::make_unique<CJyCmd46>();
    EXPECT_FALSE(doc->AddCommand(ir));
    // The pointer is passed by reference and is emptied only when the command is taken, so after a
    // refusal the caller still owns it.
    EXPECT_NE(ir, nullptr);   // stays with the caller
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(Shown()[0].starts_with("This command type is not supported!\n\nThe keys of the KDA-1.0 send RS-232 "
                                       "commands"))
        << Shown()[0];

    std::unique_ptr<CJyCommand> g = Serial("PWR");
    // Addresses that differ from the adapter's own, to show that AddCommand overwrites both.
    g->m_nTargetAddress = 3;
    g->m_nSubAddress = 7;
    ASSERT_TRUE(doc->AddCommand(g));
    EXPECT_EQ(b->m_macro.GetAt(0)->m_nTargetAddress, 0x0A);
    EXPECT_EQ(b->m_macro.GetAt(0)->m_nSubAddress, 0x00);
    EXPECT_TRUE(doc->IsModified());

    // Fills the macro up to its limit of 64 commands; one is already there from above.
    while (b->m_macro.GetSize() < 64) {
        std::unique_ptr<CJyCommand> d = Delay(1);
        ASSERT_TRUE(doc->PlaceCommand(b, d));
    }
    services.messages.shown.clear();
    // On a full macro the question with a null command is answered without a message. Only the
    // attempt to place a real command shows one.
    EXPECT_FALSE(doc->PlaceCommand(b, none));
    EXPECT_TRUE(services.messages.shown.empty());
    std::unique_ptr<CJyCommand> d = Delay(1);
    EXPECT_FALSE(doc->PlaceCommand(b, d));
    EXPECT_EQ(Shown(), std::vector<std::string>{"(Error!) The maximum command limit has been reached.\t"});
}

TEST_F(AdapterDocument, PlaceCommandsIsAllOrNothing)
{
    auto doc = New();
    CButtonData* b = doc->FindButton(0x35, 0x01);
    b->m_macro.Add(Delay(7));
    CMacro list;
    // The first command would be accepted and the second is refused. The button must keep its old
    // delay, so nothing may be changed before the whole list has been checked.
    list.Add(Serial("A"));
    list.Add(std::make_unique<CJyCmd46>());
    EXPECT_FALSE(doc->PlaceCommands(b, &list));
    ASSERT_EQ(b->m_macro.GetSize(), 1);
    EXPECT_EQ(b->m_macro.GetAt(0)->m_nOpcode, 'B');

    CMacro good;
    good.Add(Serial("A"));
    good.Add(Delay(2));
    EXPECT_TRUE(doc->PlaceCommands(b, &good));
    // The list replaces the macro and is not added to it: 2 commands, not 3. A null list empties
    // the macro.
    EXPECT_EQ(b->m_macro.GetSize(), 2);
    EXPECT_TRUE(doc->PlaceCommands(b, nullptr));
    EXPECT_EQ(b->m_macro.GetSize(), 0);
}

TEST_F(AdapterDocument, AddingGroupsOffersOnlyFreeCodes)
{
    auto doc = New();
    // The choice is an index into the offered codes and not a code; index 0 gives 0x01, the lowest
    // free one.
    host.choice = 0;
    doc->OnCmdMsg(ID_ADAPTER_ADD_CODE_GROUP, nullptr);
    ASSERT_EQ(host.offered.size(), 1u);
    // 0x01 to 0xCF are 207 codes, less 0x35, which the new project already has.
    EXPECT_EQ(host.offered[0].size(), 206u);
    EXPECT_EQ(host.offered[0].front(), 0x01);
    EXPECT_EQ(host.offered[0].back(), 0xCF);
    ASSERT_EQ(doc->m_groups.size(), 2u);
    EXPECT_EQ(doc->m_groups[1]->code, 0x01);
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x35);   // the new one does not become current
    // Runs over all codes; those already present are refused, which leaves 207 groups and no free
    // code.
    for (int c = 1; c <= 0xCF; ++c) doc->AddCodeGroup(uint8_t(c));
    EXPECT_TRUE(doc->FreeGroupCodes().empty());
    // The host still answers 0, which is no valid index into an empty list, so the command must
    // check it before use.
    doc->OnCmdMsg(ID_ADAPTER_ADD_CODE_GROUP, nullptr);   // an empty list to choose from
    EXPECT_EQ(doc->m_groups.size(), 207u);
}

TEST_F(AdapterDocument, DeletingGroupsAsksWithYesAsDefault)
{
    auto doc = New();
    doc->SelectButton(0x35, 0x02)->m_macro.Add(Delay(1));
    // Answers are queued before the command that asks. With No the group stays, and the same
    // command is then run again with Yes.
    services.messages.answers.push_back(IDNO);
    doc->OnCmdMsg(ID_ADAPTER_DELETE_CODE_GROUP, nullptr);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.shown[0].text,
              "This will delete the entire Code Group and all of its commands. Continue?");
    EXPECT_EQ(services.messages.shown[0].type & MB_DEFMASK, unsigned(MB_DEFBUTTON1));
    EXPECT_EQ(doc->m_groups.size(), 1u);

    services.messages.answers.push_back(IDYES);
    doc->OnCmdMsg(ID_ADAPTER_DELETE_CODE_GROUP, nullptr);
    EXPECT_TRUE(doc->m_groups.empty());
    // With no group left the index is -1, and compiling and filling the tree must cope with that:
    // the image is the bare 8-byte header and "Code Groups" has no child.
    EXPECT_EQ(doc->GetCurrentGroupIndex(), -1);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    Bytes image;
    int unique = 0;
    ASSERT_TRUE(doc->CompileImage(image, 0x1000, true, &unique));
    EXPECT_EQ(image.size(), 8u);
    MemoryTree tree;
    doc->FillProjectTree(&tree);
    EXPECT_EQ(tree.GetChildItem(tree.GetChildItem(tree.GetChildItem(TVI_ROOT))), nullptr);

    // Undo brings the group back, with a current index inside the list.
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x35);
}

TEST_F(AdapterDocument, NamesAndDescriptionsBelongToTheirGroup)
{
    auto doc = New();
    doc->AddCodeGroup(0x12);
    doc->SetCommandName(0x35, 0x12, "Power");
    // The one-argument call reads from the current group, 0x35. The same command number in group
    // 0x12 keeps its default name.
    EXPECT_EQ(doc->GetCommandName(0x12), "Power");
    EXPECT_EQ(doc->FindCodeGroup(0x12)->names[0x12], "Command 12");
    doc->SetCommandName(0x77, 0x12, "none");   // no such group: nothing

    services.dialogs.promptAnswers.push_back("Sony DVD");
    doc->OnCmdMsg(ID_ADAPTER_EDIT_DESCRIPTION, nullptr);
    ASSERT_EQ(services.dialogs.promptTitles.size(), 1u);
    // The title names the current group, and the answer goes to its description.
    EXPECT_EQ(services.dialogs.promptTitles[0], "Edit Code Group Description: 0x35");
    EXPECT_EQ(doc->m_groups[0]->description, "Sony DVD");
}

TEST_F(AdapterDocument, TreeSelectionAndDeleteAllCommands)
{
    auto doc = New();
    doc->AddCodeGroup(0x12);
    doc->FindButton(0x12, 0x05)->m_macro.Add(Delay(1));
    doc->FindButton(0x35, 0x05)->m_macro.Add(Delay(1));
    MemoryTree tree;
    doc->FillProjectTree(&tree);
    HTREEITEM groups = tree.GetChildItem(tree.GetChildItem(TVI_ROOT));
    // Groups stand in the tree in the order they were added, so the sibling after 0x35 is 0x12.
    HTREEITEM second = tree.GetNextSiblingItem(tree.GetChildItem(groups));
    // Makes a button of group 0x35 current, so that the check below shows that choosing another
    // group in the tree clears it.
    doc->SelectButton(0x35, 0x05);
    doc->OnProjectTreeSelect(&tree, second);
    EXPECT_EQ(doc->GetCurrentGroupCode(), 0x12);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);

    // The popup depends on the item selected at the time of the call: a single group gives the
    // first menu, the "Code Groups" item above it the second.
    tree.SelectItem(second);
    doc->OnProjectTreeContextMenu(&tree, 0, 0);
    tree.SelectItem(groups);
    doc->OnProjectTreeContextMenu(&tree, 0, 0);
    EXPECT_EQ(host.popups, (std::vector<std::string>{"Project - CodeGroup", "Project - CodeGroups"}));

    // Without the tree among the views the command does nothing; the group
    // of the tree's selection is emptied otherwise.
    doc->ClearGroupCommands(0x12);
    EXPECT_TRUE(doc->FindButton(0x12, 0x05)->m_macro.IsEmpty());
    // The same command number in the other group keeps its delay, so the group code is part of
    // what is matched.
    EXPECT_EQ(doc->FindButton(0x35, 0x05)->m_macro.GetSize(), 1);
}

TEST_F(AdapterDocument, CommandListShowsTheCurrentMacro)
{
    auto doc = New();
    doc->SelectButton(0x35, 0x12);
    std::unique_ptr<CJyCommand> g = Serial("PWR");
    g->m_strModel = "AVR-10";
    g->m_strBrand = "Acme";
    g->m_strComponent = "Receiver";
    ASSERT_TRUE(doc->AddCommand(g));
    std::unique_ptr<CJyCommand> d = Delay(10);
    ASSERT_TRUE(doc->AddCommand(d));
    MemoryList list;
    doc->FillCommandList(&list);
    ASSERT_EQ(list.GetItemCount(), 2);
    // Rows are numbered from 1 on screen while the list counts them from 0.
    EXPECT_EQ(list.Text(0, 0), "1");
    EXPECT_EQ(list.Text(0, 1), "PWR");
    // The model stays alone in its column; the RS-232 address has its own.
    EXPECT_EQ(list.Text(0, 2), "AVR-10 [Acme - Receiver]");
    EXPECT_EQ(list.Text(0, 3), "KDA-1.0 (IR to RS232) Add. 0 RS-232");
    EXPECT_EQ(list.Text(1, 0), "2");
    // A delay is not sent to any RS-232 address, so its column stays empty.
    EXPECT_EQ(list.Text(1, 3), "");
}

} // namespace
