// The browser's edits of the library's rows through its menu handlers: a new
// brand, and a command renamed in place.
#include "library/LibraryFixture.h"

#include "library/LibraryBrowser.h"
#include "library/LibraryTreeItem.h"
#include "platform/doc/TreeBuilder.h"
#include "support/Bytes.h"

namespace {

const Bytes kIr = Hex("46 00 00 00 10 01 02 03");

class RecordEdits : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
    }
    void TearDown() override
    {
        browser.reset();
        LibraryTest::TearDown();
    }
    LibraryBrowser& Open()
    {
        browser = std::make_unique<LibraryBrowser>(&tree);
        browser->Start();
        return *browser;
    }
    CCmdSet& Row(int cmdId)
    {
        cmds = std::make_unique<CCmdSet>(&g_libraryDb);
        cmds->OpenSet();
        EXPECT_TRUE(cmds->FindByCmdID(cmdId));
        return *cmds;
    }

    MemoryTree tree;
    std::unique_ptr<LibraryBrowser> browser;
    std::unique_ptr<CCmdSet> cmds;
};

TEST_F(RecordEdits, NewBrandIsCleanedAndBecomesTheCurrentBrand)
{
    AddCommand(g_libraryDb, "SONY", "DVD", "DVP-500", "PLAY", 'F', kIr);
    LibraryBrowser& b = Open();

    services.dialogs.promptAnswers = {"   "};   // blank: no brand
    b.OnNewBrand();
    EXPECT_EQ(services.dialogs.promptTitles, std::vector<std::string>{"Add New Brand"});
    EXPECT_EQ(b.Brands(), std::vector<std::string>{"SONY"});

    services.dialogs.promptAnswers = {" de|non \"x\" "};
    b.OnNewBrand();
    EXPECT_EQ(b.Brands(), (std::vector<std::string>{"DE_NON _X_", "SONY"}));
    EXPECT_EQ(b.CurrentBrand(), "DE_NON _X_");
    EXPECT_EQ(tree.Find("DVD"), nullptr);   // the new brand's tree is shown, empty

    // Cancel adds nothing.
    b.OnNewBrand();
    EXPECT_EQ(b.Brands().size(), 2u);
}

TEST_F(RecordEdits, ACommandIsRenamedInItsRowAndInPlace)
{
    const int play = AddCommand(g_libraryDb, "SONY", "DVD", "DVP-500", "PLAY", 'F', kIr, 0x81);
    LibraryBrowser& b = Open();
    HTREEITEM item = tree.Find("PLAY");
    ASSERT_NE(item, nullptr);
    tree.SelectItem(item);

    // A blank name is said and asked again; the same name changes nothing.
    services.dialogs.promptAnswers = {"  ", "PLAY"};
    b.OnRename();
    EXPECT_EQ(services.messages.Last(), "Command names cannot be blank! Please enter a name!");
    EXPECT_EQ(services.dialogs.promptTitles, (std::vector<std::string>{"Rename Command", "Rename Command"}));
    EXPECT_EQ(services.dialogs.promptTexts[0], "PLAY");
    EXPECT_EQ(Row(play).m_CmdFlags, 0x81);

    services.dialogs.promptAnswers = {"PLAY DISC"};
    b.OnRename();
    EXPECT_EQ(Row(play).m_CmdName, "PLAY DISC");
    EXPECT_EQ(Row(play).m_CmdFlags, 0x01);          // bit 7 cleared
    EXPECT_EQ(tree.GetItemText(item), "PLAY DISC");  // the same node, relabelled
    ASSERT_NE(b.GetSelectedItem(), nullptr);
    EXPECT_EQ(b.GetSelectedItem()->cmdName, "PLAY DISC");
}

} // namespace
