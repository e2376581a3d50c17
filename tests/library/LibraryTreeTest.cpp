// The browser's tree of one brand on a memory tree: the records its items
// point at, selecting a model by name, removing a command and clearing.
#include "library/LibraryFixture.h"

#include "library/LibraryTree.h"
#include "library/LibraryTreeItem.h"
#include "platform/doc/TreeBuilder.h"
#include "support/Bytes.h"

namespace {

// Each block starts with the ASCII code of the type letter it is added with: 0x46 is 'F' here, and
// 0x47 is 'G' in the serial one.
const Bytes kIr = Hex("46 00 00 00 10 01 02 03");
const Bytes kSerial = Hex("47 00 00 00 00 00 00 00 00 41");

class LibraryTreeTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
        play = AddCommand(g_libraryDb, "SONY", "DVD", "DVP-500", "PLAY", 'F', kIr);
        serial = AddCommand(g_libraryDb, "SONY", "DVD", "DVP-500", "SERIAL", 'G', kSerial);
        AddCommand(g_libraryDb, "SONY", "TV", "KV-1", "ON", 'F', kIr);
        AddCommand(g_libraryDb, "OTHER", "CD", "M", "Z", 'F', kIr);
        // The sets are opened once the rows are in. A fatal failure in SetUp makes GoogleTest skip
        // the test body, so no test goes on with a set that did not open.
        ASSERT_TRUE(bcm.OpenSet());
        ASSERT_TRUE(cmd.OpenSet());
    }
    // Looks an item up by its label. The check is an EXPECT because ASSERT needs a void function,
    // so a missing label comes back as null and the caller has to test for it.
    LibraryTreeItem* Rec(const std::string& text)
    {
        HTREEITEM item = tree.Find(text);
        EXPECT_NE(item, nullptr) << text;
        return item ? lib.ItemOf(item) : nullptr;
    }

    int play = 0, serial = 0;
    CBCMSet bcm{&g_libraryDb};
    CCmdSet cmd{&g_libraryDb};
    MemoryTree tree;
    // Fills and clears the tree above through its address. Members are destroyed in reverse order,
    // so this one goes before the tree it points at.
    LibraryTree lib{&tree};
};

TEST_F(LibraryTreeTest, EachItemPointsAtItsOwnRows)
{
    lib.Fill("SONY", bcm, cmd);
    EXPECT_EQ(tree.Find("Z"), nullptr);   // another brand's rows stay out
    EXPECT_FALSE(lib.IsFilling());

    LibraryTreeItem* component = Rec("DVD");
    LibraryTreeItem* model = Rec("DVP-500");
    LibraryTreeItem* p = Rec("PLAY");
    LibraryTreeItem* s = Rec("SERIAL");
    // Rec answers null for a missing label, so the test stops here before the dereferences below.
    ASSERT_TRUE(component && model && p && s);
    EXPECT_EQ(component->kind, LIB_NODE_COMPONENT);
    EXPECT_EQ(model->kind, LIB_NODE_MODEL);
    EXPECT_EQ(model->brand, "SONY");
    EXPECT_EQ(model->component, "DVD");
    EXPECT_EQ(model->model, "DVP-500");

    EXPECT_TRUE(p->IsCommand());
    EXPECT_EQ(p->CmdID, play);
    EXPECT_EQ(p->cmdName, "PLAY");
    EXPECT_EQ(p->CmdType, 'F');
    EXPECT_EQ(p->Data, kIr);
    EXPECT_EQ(p->BCMID, model->BCMID);   // under its model's row
    EXPECT_EQ(s->CmdID, serial);
    EXPECT_EQ(s->Data, kSerial);
    EXPECT_EQ(p->item, tree.Find("PLAY"));

    EXPECT_EQ(lib.ItemOf(nullptr), nullptr);
}

TEST_F(LibraryTreeTest, SelectRemoveAndClear)
{
    lib.Fill("SONY", bcm, cmd);
    lib.SelectModelNode("TV", "KV-1");
    ASSERT_NE(lib.GetSelectedItem(), nullptr);
    EXPECT_EQ(lib.GetSelectedItem()->model, "KV-1");
    lib.SelectModelNode("TV", "NONE");   // no such model: the selection stays
    EXPECT_EQ(lib.GetSelectedItem()->model, "KV-1");

    // Removing a command costs exactly one item; its sibling under the same model stays.
    const size_t before = lib.Items().size();
    lib.Remove(Rec("PLAY"));
    EXPECT_EQ(tree.Find("PLAY"), nullptr);
    EXPECT_NE(tree.Find("SERIAL"), nullptr);
    EXPECT_EQ(lib.Items().size(), before - 1);

    lib.Clear();
    EXPECT_TRUE(lib.Items().empty());
    EXPECT_EQ(tree.Find("DVD"), nullptr);
    EXPECT_EQ(lib.GetSelectedItem(), nullptr);
}

} // namespace
