// The library browser without windows: a memory tree over a fixture
// library, the menus' rules and operations with scripted answers.
// Also tests LibraryComponentType and LibraryTreeItem.
#include "library/LibraryFixture.h"

#include "library/LibraryPaneState.h"

#include "commands/CJyCmd45.h"
#include "commands/CJyCmd46.h"
#include "commands/CJyCmd47.h"
#include "commands/CJyCommand.h"
#include "commands/CommandDialogs.h"
#include "library/LibraryBrowser.h"
#include "library/LibraryMerge.h"
#include "support/Bytes.h"
#include "support/LibraryRows.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

// The first byte is the command type's letter: 0x46 is 'F', 0x45 is 'E' and 0x47 is 'G', the
// letters that go with these records in the tests. The properties test relies on this when it
// takes the type from the first data byte.
const Bytes kIr = Hex("46 00 00 00 10 01 02 03");
const Bytes kE = Hex("45 05 00 00 00 00 00 00");
// Nine bytes stand before the serial data, so this record carries a single data byte, 0x41. The
// same nine bytes alone make a serial command with nothing to send.
const Bytes kSerial = Hex("47 00 00 00 00 00 00 00 00 41");

// Holds one memory tree that successive panes fill, together with the fresh library made for the
// test. Rows are written either directly to the tables or through the pane, and both the tree text
// and the stored rows can then be checked.
class BrowserTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
    }
    void TearDown() override
    {
        // A closing pane hands its waiting marks to the shared pane state, so it has to go while
        // the fixture's library and services are still there.
        browser.reset();
        LibraryTest::TearDown();
    }

    // A BCMTable row written as it is, bypassing the add operations.
    int RawRow(uint8_t type, const std::string& brand, const std::string& comp, const std::string& model,
               const std::string& comments = "", uint16_t flags = 0)
    {
        CBCMSet set(&g_libraryDb);
        set.OpenSet();
        return AddRow(set, type, brand, comp, model, 0, comments, flags);
    }
    // Returns the new command's id for use with Row. In `flags`, bit 0 says the command has a code
    // and bit 7 that it belongs to the default library, so the default 1 is a user's command ready
    // to use.
    int Cmd(const std::string& comp, const std::string& model, const std::string& name, uint8_t type,
            const Bytes& data, uint8_t flags = 1, const std::string& brand = "SONY")
    {
        return AddCommand(g_libraryDb, brand, comp, model, name, type, data, flags);
    }
    // Opens a pane on the current library and makes it the test's pane. The two callbacks are set
    // before Start, and they record the names of placed and tested commands instead of acting on
    // them.
    LibraryBrowser& Open()
    {
        // The new browser is constructed first, then the assignment destroys the one before it.
        // That pane therefore closes, and hands over its marks and brand, before Start fills the
        // tree for the new one.
        browser = std::make_unique<LibraryBrowser>(&tree);
        browser->addCommand = [this](std::unique_ptr<CJyCommand>& c) {
            // The command stays with the caller, since the pointer is not moved from, and false
            // answers that it was not placed. A null command would be recorded as an empty name,
            // so it cannot pass unnoticed.
            placed.push_back(c ? c->m_strName : "");
            return false;
        };
        browser->testCommand = [this](CJyCommand* c) { tested.push_back(c->m_strName); };
        browser->Start();
        return *browser;
    }
    // Selects a node by its whole text, comment included, as in "DVD (LIVING ROOM)". If no node
    // has the text, the ASSERT ends this helper but not the test that called it, and the selection
    // stays as it was.
    void Select(const std::string& text)
    {
        HTREEITEM item = tree.Find(text);
        ASSERT_NE(item, nullptr) << text;
        tree.SelectItem(item);
    }
    // Counts rows of one type and brand. An empty component or model adds no condition, so it
    // means any value there and not a blank one.
    int Rows(uint8_t type, const std::string& brand, const std::string& comp = "", const std::string& model = "")
    {
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("RecordType", type).Eq("Brand", brand);
        if (!comp.empty()) set.m_filter.Eq("Component", comp);
        if (!model.empty()) set.m_filter.Eq("Model", model);
        set.Open();
        return static_cast<int>(set.GetRecordCount());
    }
    // Opens a new record set on every call, so the row is read as it is stored now. The set
    // replaces the one from the call before, which ends any reference returned earlier; copy a
    // value that must outlive the next call.
    CCmdSet& Row(int cmdId)
    {
        cmds = std::make_unique<CCmdSet>(&g_libraryDb);
        cmds->OpenSet();
        EXPECT_TRUE(cmds->FindByCmdID(cmdId));
        return *cmds;
    }

    // Declared before the browser, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the tree outlives the pane.
    MemoryTree tree;
    std::unique_ptr<LibraryBrowser> browser;
    std::unique_ptr<CCmdSet> cmds;
    std::vector<std::string> placed, tested;
};

TEST(CleanName, TrimsCutsUpperCasesAndReplaces)
{
    // In the last case the input has 33 characters: 2 blanks, 29 x, y and z. Trimmed first, it has
    // 31 and the cut to 30 drops the z. Cutting first would keep the blanks and leave 28 letters.
    const std::map<std::string, std::string> cases = {
        {"  dvd|player  ", "DVD_PLAYER"},
        {std::string(40, 'a'), std::string(30, 'A')},
        {"a\"b", "A_B"},
        {"   ", ""},
        {"  " + std::string(29, 'x') + "yz", std::string(29, 'X') + "Y"},   // blanks go before the cut
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CleanName(in), out) << in;
}

TEST(ComponentType, IsProposedFromTheFirstWordOfTheNameThatNamesOne)
{
    // The order of words decides where two could name a type: "TV TUNER" is a TV, while in "FM
    // TUNER" the first word names nothing and TUNER gives TUNR. An empty name, an unknown word and
    // "AMBIENT", which merely begins like AMP, fall back to ACC.
    const std::pair<const char*, const char*> cases[] = {
        {"DVD PLAYER", "DVD"},     {"BLU-RAY", "DVD"},          {"TV TUNER", "TV"},      {"SAT RECEIVER", "SAT"},
        {"AV RECEIVER", "AMP"},    {"AMPLIFIER", "AMP"},        {"CD_CHANGER", "CD"},    {"CABLE BOX", "CBL"},
        {"FM TUNER", "TUNR"},      {"VCR", "VCR"},              {"LASERDISC", "LD"},     {"LIGHTING", "Home Lights"},
        {"ROLLER SHADES", "Home Shades"}, {"THERMOSTAT", "Home Climate"}, {"ALARM PANEL", "Home Security"},
        {"", "ACC"},               {"WIDGET", "ACC"},           {"AMBIENT", "ACC"},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(ComponentTypeName(ProposeComponentType(name)), type) << name;
    EXPECT_EQ(ComponentTypeName(13), "Home Security");
    // The type list ends at 13, and a number past it gives an empty name rather than failing.
    EXPECT_EQ(ComponentTypeName(14), "");
}

TEST_F(BrowserTest, TreeShowsComponentsModelsAndCommandsInOrderWithoutRepeats)
{
    // The flag 1 stores the component as expanded, which the check at the end of this test reads
    // back from the tree.
    RawRow(BCM_COMPONENT, "SONY", "DVD", "", "LIVING ROOM", 1);
    Cmd("DVD", "DVP-500", "PLAY", 'F', kIr);
    Cmd("DVD", "DVP-500", "EJECT", 'F', kIr);
    Cmd("DVD", "DVP-500", "POWER", 'E', kE);
    Cmd("DVD", "DVP-500", "SERIAL", 'G', kSerial);
    Cmd("DVD", "DVP-500", "ODD", 'B', Hex("42 01"));
    RawRow(BCM_COMPONENT, "SONY", "DVD", "", "LIVING ROOM", 1);   // a repeated component row
    RawRow(BCM_MODEL, "SONY", "DVD", "DVP-500");        // a repeated model row
    RawRow(BCM_MODEL, "SONY", "VCR", "SLV-1");          // a model without its component
    Cmd("TV", "KV-1", "ON", 'F', kIr);
    // Joined, these two keys would be one: "ABC".
    Cmd("A", "BC", "X", 'F', kIr);
    Cmd("AB", "C", "Y", 'F', kIr);
    Cmd("CD", "M", "Z", 'F', kIr, 1, "OTHER");

    LibraryBrowser& b = Open();
    EXPECT_EQ(b.Brands(), (std::vector<std::string>{"OTHER", "SONY"}));
    ASSERT_EQ(b.CurrentBrand(), "OTHER");   // no last-brand row yet: the first entry
    // Two lower-case letters are enough: the brand is found by the beginning of its name, whatever
    // the case.
    b.SelectBrand("so");
    EXPECT_EQ(b.CurrentBrand(), "SONY");
    // Commands are ordered by type letter first and by name within a type: ODD ('B'), POWER ('E'),
    // EJECT and PLAY ('F'), then SERIAL ('G'). Sorting by name alone would put EJECT first.
    EXPECT_EQ(tree.Dump(), "A\n"
                           "  BC\n"
                           "    X\n"
                           "AB\n"
                           "  C\n"
                           "    Y\n"
                           "DVD (LIVING ROOM)\n"
                           "  DVP-500\n"
                           "    ODD\n"
                           "    POWER\n"
                           "    EJECT\n"
                           "    PLAY\n"
                           "    SERIAL\n"
                           "TV\n"
                           "  KV-1\n"
                           "    ON\n");
    // Components and models have an image for their level, commands one for their type. ODD has a
    // type letter outside E, F and G and still gets an image of its own.
    const std::map<std::string, int> images = {{"DVD (LIVING ROOM)", 0}, {"DVP-500", 1}, {"POWER", 2},
                                               {"PLAY", 3}, {"SERIAL", 5}, {"ODD", 6}};
    for (const auto& [text, image] : images) EXPECT_EQ(tree.GetImage(tree.Find(text)), image) << text;
    EXPECT_TRUE(tree.IsExpanded(tree.Find("DVD (LIVING ROOM)")));
    // The TV component row came from adding a command and has no expanded mark.
    EXPECT_FALSE(tree.IsExpanded(tree.Find("TV")));

    // The choice is remembered for the next pane.
    browser.reset();
    LibraryBrowser& again = Open();
    EXPECT_EQ(again.CurrentBrand(), "SONY");
}

TEST_F(BrowserTest, BrandsJoinSpellingsAndAnEmptyLibraryShowsNothing)
{
    LibraryBrowser& empty = Open();
    EXPECT_TRUE(empty.Brands().empty());
    // With no brands there is no current entry, and -1 says so.
    EXPECT_EQ(empty.BrandIndex(), -1);
    EXPECT_EQ(tree.Dump(), "");

    // Two rows that differ in case alone are one brand to the user. They are written behind the
    // open pane, and show once the new brand makes it read the brands again.
    RawRow(BCM_BRAND, "sony", "", "");
    RawRow(BCM_BRAND, "SONY", "", "");
    services.dialogs.promptAnswers = {"  jvc| "};
    EXPECT_TRUE(empty.Run(ID_LIB_NEW_BRAND));
    // The name typed as "  jvc| " is trimmed, put in upper case and has its bar replaced, giving
    // JVC_. The two spellings of SONY share one entry, and the new brand becomes the current one.
    EXPECT_EQ(empty.Brands(), (std::vector<std::string>{"JVC_", "SONY"}));
    EXPECT_EQ(empty.CurrentBrand(), "JVC_");
    EXPECT_EQ(Rows(BCM_BRAND, "JVC_"), 1);
}

// The click keeps the mark in memory; it is handed to the writer a moment
// later (the idle timer) or when the pane closes, and reaches the rows before
// a library command runs or when the library closes.
TEST_F(BrowserTest, ExpandingRemembersTheNodeInTheLibrary)
{
    const int id = Cmd("DVD", "M1", "PLAY", 'F', kIr);
    LibraryBrowser& b = Open();
    Select("M1");
    b.OnItemExpanded(tree.Find("M1"), true);
    CBCMSet set(&g_libraryDb);
    std::string brand, comp, model;
    set.OpenSet();
    // Looks the model's row up anew on each call and returns bit 0 of its flags, the expanded
    // mark, so the same lambda shows the stored state before and after a write.
    auto stored = [&] {
        EXPECT_TRUE(set.FindByID(Row(id).m_BCMID, brand, comp, model));
        return set.m_BCMFlags & 1;
    };
    EXPECT_EQ(stored(), 0);
    // Firing the idle timer moves the mark from the pane to the shared state. Recorded() now holds
    // it, while the row still has its old value.
    services.timers.FireAll();
    ASSERT_TRUE(Recorded());
    EXPECT_EQ(Recorded()->expanded, (std::map<int32_t, bool>{{Row(id).m_BCMID, true}}));
    EXPECT_EQ(stored(), 0);
    services.files.choices = {dir + "out.lib"};
    // The export is a library command, so the waiting marks are written before it runs: the row
    // now has the mark and nothing is left recorded.
    ASSERT_TRUE(b.Run(ID_LIB_EXPORT_MODEL));
    EXPECT_EQ(stored(), 1);
    EXPECT_FALSE(Recorded());
    b.OnItemExpanded(tree.Find("M1"), false);
    b.OnItemExpanded(tree.Find("DVD"), true);
    // The row still says expanded although M1 has just been collapsed, because the new marks have
    // not been handed over.
    EXPECT_EQ(stored(), 1);
    // Another pane of the same library sees the marks not yet written; a
    // pane writes them as it closes.
    {
        // This pane has a tree of its own and is not made with Open, which would close the first
        // pane. Both are therefore open on the library at once.
        MemoryTree otherTree;
        LibraryBrowser other(&otherTree);
        other.Start();
        EXPECT_TRUE(otherTree.IsExpanded(otherTree.Find("DVD")));
        EXPECT_FALSE(otherTree.IsExpanded(otherTree.Find("M1")));
        EXPECT_EQ(stored(), 1);
    }
    // The marks have been handed over, so no idle timer is left waiting. M1's collapsed mark is
    // recorded but reaches its row with Finish.
    EXPECT_TRUE(services.timers.timers.empty());
    ASSERT_TRUE(Recorded());
    EXPECT_FALSE(Recorded()->expanded.at(Row(id).m_BCMID));
    LibraryPaneState::Instance().Finish();
    EXPECT_EQ(stored(), 0);
}

TEST_F(BrowserTest, EnableRulesFollowTheSelection)
{
    Cmd("DVD", "M1", "IR", 'F', kIr, 1);
    Cmd("DVD", "M1", "NEW", 'F', kIr, 0);
    Cmd("DVD", "M1", "RS", 'G', kSerial, 1);
    LibraryBrowser& b = Open();
    // The order matters: the letters in each case below stand for these ids by position.
    const unsigned ids[] = {ID_LIB_NEW_MODEL, ID_LIB_NEW_IR_COMMANDS, ID_LIB_RENAME, ID_LIB_EDIT_COMMENT,
                            ID_LIB_CAPTURE_IR, ID_LIB_TEST_COMMAND, ID_LIB_COMMAND_PROPERTIES,
                            ID_LIB_EXPORT_COMPONENT, ID_LIB_EXPORT_MODEL, ID_LIB_IMPORT_PRONTO};
    // One letter per id above: which are enabled for each node.
    const std::map<std::string, std::string> cases = {
        {"", "----------"}, {"DVD", "x-xx---x--"}, {"M1", "-xxx----x-"},
        {"IR", "-xx-xxx--x"}, {"NEW", "-xx-x-x--x"}, {"RS", "-xx--xx---"},
    };
    // For example "-xx-x-x--x" for NEW reads: new IR commands, rename, capture, properties and
    // Pronto import are on. Testing is off because its flags are 0, so it has no code. RS has a
    // code but is serial, so capture and Pronto import are off.
    for (const auto& [node, expected] : cases) {
        // The empty key stands for no selection, where every listed item is off.
        tree.SelectItem(node.empty() ? nullptr : tree.Find(node));
        std::string got;
        for (unsigned id : ids) got += b.IsEnabled(id) ? 'x' : '-';
        EXPECT_EQ(got, expected) << node;
    }
    Select("DVD");
    EXPECT_EQ(b.ItemText(ID_LIB_DELETE), "Delete Component");
    Select("RS");
    EXPECT_EQ(b.ItemText(ID_LIB_DELETE), "Delete Command");
    // Disabled is disabled for the keys too: F9 on a command without a code.
    Select("NEW");
    EXPECT_FALSE(b.Run(ID_LIB_TEST_COMMAND));
    // The handler is called directly here, past the check in Run, and must refuse by itself.
    b.OnTestCommand();
    EXPECT_TRUE(tested.empty());
    Select("IR");
    EXPECT_TRUE(b.Run(ID_LIB_TEST_COMMAND));
    EXPECT_EQ(tested, (std::vector<std::string>{"IR"}));
}

TEST_F(BrowserTest, NewIrCommandsAreEmptyUntilCaptured)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr);
    LibraryBrowser& b = Open();
    Select("PLAY");
    // Three names from one dialog give two commands: the first is trimmed and put in upper case,
    // the second cut from 35 to 30 characters, and the blank one is skipped.
    services.dialogs.nameAnswers = {{" power on ", std::string(35, 'x'), "   "}};
    ASSERT_TRUE(b.Run(ID_LIB_NEW_IR_COMMANDS));
    ASSERT_EQ(tree.Dump(), "DVD\n  M1\n    PLAY\n    POWER ON\n    " + std::string(30, 'X') + "\n");
    Select("POWER ON");
    LibraryTreeItem* rec = b.GetSelectedItem();
    ASSERT_NE(rec, nullptr);
    CCmdSet& row = Row(rec->CmdID);
    // A command not yet captured still has a well-formed IR record beginning with its type byte.
    // The cleared flag, not missing data, marks it as having no code.
    EXPECT_EQ(ToHex(row.m_Data), "46 00 00 00 80");
    EXPECT_EQ(row.m_CmdFlags, 0);
    EXPECT_EQ(row.m_CmdType, 'F');
    EXPECT_EQ(LibraryNodeColour(*rec), kLibDefaultColour);

    // Placing must stop at the flag: the callback is not reached, and the user is told which
    // command is at fault.
    b.PlaceSelectedCommand();
    // The refusal says what the command lacks and how to give it.
    const std::string refusal = services.messages.Last();
    EXPECT_TRUE(refusal.starts_with("This command is not valid! Operation stopped!\n\n")) << refusal;
    for (const char* part : {"\"POWER ON\" has no IR code yet", "Capture IR Command", "Import Pronto Hex Code",
                             "Command Properties"})
        EXPECT_NE(refusal.find(part), std::string::npos) << part;
    EXPECT_TRUE(placed.empty());
    Select("PLAY");
    b.PlaceSelectedCommand();
    EXPECT_EQ(placed, (std::vector<std::string>{"PLAY"}));
}

TEST_F(BrowserTest, DefaultLibraryPartsRefuseRenameAndDelete)
{
    // 0x81 sets bit 7, which makes the command part of the default library, and bit 0, which says
    // it has a code.
    Cmd("TV", "SONY CODE SET 2", "POWER", 'E', kE, 0x81);
    LibraryBrowser& b = Open();
    Select("SONY CODE SET 2");
    b.OnRename();
    EXPECT_EQ(services.messages.Last(), "This model is part of the default library and cannot be renamed!");
    b.OnDelete();
    EXPECT_EQ(services.messages.Last(), "This model is part of the default library and cannot be deleted!");
    // The refusal comes before any question, so no name prompt was opened.
    EXPECT_TRUE(services.dialogs.promptTitles.empty());

    Select("POWER");
    // Colours are in Windows COLORREF order, blue, green, red from the high byte down: 0x008000 is
    // green and 0x0000FF is red.
    EXPECT_EQ(LibraryNodeColour(*b.GetSelectedItem()), 0x008000u);
    b.OnDelete();
    EXPECT_EQ(services.messages.Last(), "This command is part of the default library and cannot be deleted!");
    // Renamed, it is the user's own: red.
    services.dialogs.promptAnswers = {"", "power|on"};
    // The blank answer brings a notice and then the prompt again, which takes the second answer.
    // Its bar becomes an underscore.
    b.OnRename();
    EXPECT_EQ(services.messages.Last(), "Command names cannot be blank! Please enter a name!");
    ASSERT_EQ(tree.Dump(), "TV\n  SONY CODE SET 2\n    POWER_ON\n");
    LibraryTreeItem* rec = b.GetSelectedItem();
    // The rename clears bit 7 and keeps bit 0: 0x81 becomes 0x01, in the tree's record and in the
    // row alike. The command can still be used, as its code did not change.
    EXPECT_EQ(rec->CmdFlags, 0x01);
    EXPECT_EQ(LibraryNodeColour(*rec), 0x0000FFu);
    EXPECT_EQ(Row(rec->CmdID).m_CmdName, "POWER_ON");
    EXPECT_EQ(Row(rec->CmdID).m_CmdFlags, 0x01);
}

TEST_F(BrowserTest, DeletesAskFirstAndRefuseWhatHasChildren)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr);
    const int stop = Cmd("DVD", "M2", "STOP", 'F', kIr);
    LibraryBrowser& b = Open();

    Select("DVD");
    b.OnDelete();
    // The component is refused at once, without a question, because its models would be left
    // without a parent.
    EXPECT_EQ(services.messages.Last(), "This component has models associated with it. Therefore, it cannot be deleted.");
    b.OnDeleteBrand();
    EXPECT_EQ(services.messages.Last(), "This brand has components associated with it. Therefore, it cannot be deleted.");

    Select("PLAY");
    b.OnDelete();   // No is the default answer
    // The second button, No, is the default, so pressing Enter by mistake deletes nothing.
    EXPECT_EQ(services.messages.shown.back().type & MB_DEFMASK, unsigned(MB_DEFBUTTON2));
    EXPECT_NE(tree.Find("PLAY"), nullptr);
    services.messages.answers = {IDYES};
    b.OnDelete();
    EXPECT_EQ(services.messages.Last(), "This command will be deleted!  Continue?");
    EXPECT_EQ(tree.Find("PLAY"), nullptr);
    // Nothing is selected in place of the deleted command, so a second delete cannot hit a
    // neighbour.
    EXPECT_EQ(b.GetSelectedItem(), nullptr);

    Select("M2");
    services.messages.answers = {IDYES};
    // A model, unlike a component or a brand, may be deleted while it has children, and takes its
    // commands with it. The lookup of STOP below finds no row left behind.
    b.OnDelete();
    EXPECT_EQ(tree.Dump(), "DVD\n  M1\n");
    CCmdSet set(&g_libraryDb);
    set.OpenSet();
    EXPECT_FALSE(set.FindByCmdID(stop));
}

TEST_F(BrowserTest, ComponentMergeFoldsEqualModelsSoEveryCommandShows)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr);
    Cmd("DVD", "M2", "STOP", 'F', kIr);
    Cmd("DVD2", "M1", "EJECT", 'F', kIr);
    Cmd("DVD2", "M3", "OPEN", 'F', kIr);
    LibraryBrowser& b = Open();
    Select("DVD2");
    // No brings the prompt back; then a blank; then Yes.
    services.dialogs.promptAnswers = {"dvd", " ", "dvd"};
    // The answers pair up with the prompts: No to merging into DVD asks for a name again, OK
    // closes the notice about the blank name, and Yes accepts the merge. That makes three prompts
    // and explains why the notice is the second message shown.
    services.messages.answers = {IDNO, IDOK, IDYES};
    b.OnRename();
    EXPECT_EQ(services.dialogs.promptTitles, std::vector<std::string>(3, "Rename Component"));
    EXPECT_EQ(services.dialogs.promptTexts.front(), "DVD2");
    EXPECT_EQ(services.messages.shown[1].text, "Component names cannot be blank! Please enter a name!");
    // Both components had an M1. Its commands EJECT and PLAY now stand under one model, while M2
    // and M3 move over unchanged.
    EXPECT_EQ(tree.Dump(), "DVD\n  M1\n    EJECT\n    PLAY\n  M2\n    STOP\n  M3\n    OPEN\n");
    EXPECT_EQ(Rows(BCM_COMPONENT, "SONY", "DVD"), 1);
    EXPECT_EQ(Rows(BCM_COMPONENT, "SONY", "DVD2"), 0);
    // The equal models must also be one row in the table; the tree hides repeated rows and would
    // not show a second M1.
    EXPECT_EQ(Rows(BCM_MODEL, "SONY", "DVD", "M1"), 1);
}

TEST_F(BrowserTest, MergedComponentsModelsTakeTheTypeOfTheComponentLeft)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr);
    Cmd("DVD2", "M2", "EJECT", 'F', kIr);
    // DVD's rows of type DVD (6), DVD2's of type CD (9).
    {
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("Brand", "SONY");
        set.Open();
        std::vector<std::pair<int32_t, uint8_t>> types;
        for (; !set.IsEOF(); set.MoveNext())
            if (set.m_RecordType != BCM_BRAND) types.emplace_back(set.m_BCMID, set.m_Component == "DVD" ? 6 : 9);
        // The ids were collected in a first pass because FindByBCMID moves the set's position,
        // which would disturb a walk over the same set. The brand row is left out, as it belongs
        // to neither component.
        for (auto [id, type] : types) {
            ASSERT_TRUE(set.FindByBCMID(id));
            set.Edit();
            set.m_ComponentType = type;
            set.Update();
        }
    }
    LibraryBrowser& b = Open();
    Select("DVD2");
    services.dialogs.promptAnswers = {"dvd"};
    services.messages.answers = {IDYES};
    b.OnRename();
    ASSERT_EQ(tree.Dump(), "DVD\n  M1\n    PLAY\n  M2\n    EJECT\n");
    CBCMSet set(&g_libraryDb);
    set.m_filter.Eq("Brand", "SONY").Eq("Component", "DVD");
    set.Open();
    std::set<int> types;
    int rows = 0;
    for (; !set.IsEOF(); set.MoveNext(), ++rows) types.insert(set.m_ComponentType);
    EXPECT_EQ(rows, 3);   // the component and its two models
    // A single distinct value means that the 6 of DVD and the 9 that M2 brought from DVD2 no
    // longer stand side by side in one component.
    EXPECT_EQ(types.size(), 1u);
}

TEST_F(BrowserTest, ModelRenameRefusesBlanksAndDuplicatesAndSelectsTheRenamedModel)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr);
    Cmd("DVD", "M2", "STOP", 'F', kIr);
    LibraryBrowser& b = Open();
    Select("M1");
    // The answers are cleaned before they are compared, so "m2" meets the existing M2 and is
    // refused. "m9" is free and ends the loop, which leaves exactly two messages.
    services.dialogs.promptAnswers = {"", "m2", "m9"};
    b.OnRename();
    ASSERT_EQ(services.messages.shown.size(), 2u);
    EXPECT_EQ(services.messages.shown[0].text, "Model names cannot be blank! Please enter a name!");
    EXPECT_EQ(services.messages.shown[1].text, "Duplicate model found. Please choose a different name!");
    EXPECT_EQ(tree.Dump(), "DVD\n  M2\n    STOP\n  M9\n    PLAY\n");
    // The renamed model now sorts after M2, and the selection must follow it to the new place.
    EXPECT_EQ(tree.GetSelectedItem(), tree.Find("M9"));
}

TEST_F(BrowserTest, CommentsShowBesideTheName)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr);
    LibraryBrowser& b = Open();
    Select("DVD");
    services.dialogs.promptAnswers = {"LIVING ROOM"};
    b.OnEditComment();
    EXPECT_NE(tree.Find("DVD (LIVING ROOM)"), nullptr);
    // A blank is a valid answer for a comment, unlike for a name: it removes the comment and its
    // brackets from the node's text.
    services.dialogs.promptAnswers = {""};
    b.OnEditComment();
    EXPECT_EQ(services.dialogs.promptTexts.back(), "LIVING ROOM");
    EXPECT_NE(tree.Find("DVD"), nullptr);
    // Filling the tree again from the library shows that the blank comment was stored and not
    // merely taken off the node.
    b.RefillTree();
    EXPECT_EQ(tree.Dump(), "DVD\n  M1\n    PLAY\n");
}

TEST_F(BrowserTest, NewComponentsAndModelsAreCleanedAndOpen)
{
    RawRow(BCM_BRAND, "SONY", "", "");
    LibraryBrowser& b = Open();
    services.dialogs.promptAnswers = {" dvd ", "dvp|500"};
    ASSERT_TRUE(b.Run(ID_LIB_NEW_COMPONENT));
    Select("DVD");
    ASSERT_TRUE(b.Run(ID_LIB_NEW_MODEL));
    EXPECT_EQ(tree.Dump(), "DVD\n  DVP_500\n");
    // The parent is expanded after the model is added, so the user sees the new node.
    EXPECT_TRUE(tree.IsExpanded(tree.Find("DVD")));
    EXPECT_EQ(Rows(BCM_MODEL, "SONY", "DVD", "DVP_500"), 1);
}

TEST_F(BrowserTest, DamagedRowsAreShownButBuildNothing)
{
    // Far longer than the 30 characters a typed name may have: the row is written without the
    // pane's cleaning, and the tree must find and show the name uncut.
    const std::string longName(5000, 'N');
    Cmd("DVD", "M1", longName, 'F', kIr);
    // The first byte does not match the row's type 'F', and the next row has no data at all. Both
    // keep the flag for having a code, so it is the data that must stop them.
    Cmd("DVD", "M1", "BAD", 'F', Hex("FF 01 02"));
    Cmd("DVD", "M1", "EMPTY", 'F', {});
    LibraryBrowser& b = Open();
    EXPECT_NE(tree.Find(longName), nullptr);
    for (const char* name : {"BAD", "EMPTY"}) {
        Select(name);
        // When the data cannot be built into a command the result is null, and placing, testing
        // and editing each end quietly on it, without a message.
        EXPECT_EQ(b.BuildCommand(*b.GetSelectedItem()), nullptr) << name;
        b.PlaceSelectedCommand();
        b.OnTestCommand();
        b.OnCommandProperties();
    }
    EXPECT_TRUE(placed.empty());
    EXPECT_TRUE(tested.empty());
    EXPECT_TRUE(services.messages.shown.empty());
}

// Answers the IR and serial dialogs with a scripted edit (false: Cancel).
class ScriptedDialogs : public CommandDialogService {
public:
    // The object installs itself as the dialog service for as long as it lives and takes itself
    // out when destroyed, so it must stay in scope while the pane runs dialogs.
    ScriptedDialogs() { CommandDialogs::Install(this); }
    ~ScriptedDialogs() override { CommandDialogs::Install(nullptr); }
    bool RunDelayDialog(CJyCmd42&) override { return false; }
    // An unset function counts as Cancel, here and in the two dialogs below, so a test scripts
    // just the dialogs it expects.
    bool RunMinOutputTimeDialog(CJyCmd45& w) override { return minOutput && minOutput(w); }
    bool RunIrCommandDialog(CJyCmd46& w) override { return ir && ir(w); }
    bool RunSerialCommandDialog(CJyCmd47& w) override { return serial && serial(w); }
    std::function<bool(CJyCmd46&)> ir;
    std::function<bool(CJyCmd47&)> serial;
    std::function<bool(CJyCmd45&)> minOutput;
};

TEST_F(BrowserTest, PropertiesStoreTheEditedCommandAndItsFlags)
{
    ScriptedDialogs dialogs;
    dialogs.ir = [](CJyCmd46& w) {
        w.m_code = Hex("09 09");
        return true;
    };
    // This edit serves the 'E' record, which is the COMPACT case; the IR and serial edits serve
    // 'F' and 'G'.
    dialogs.minOutput = [](CJyCmd45& w) {
        w.m_nMinOutputTime = 7;
        return true;
    };
    struct Case {
        const char* name;
        Bytes data;
        uint8_t flags;
        Bytes edited;   // serial data after the dialog
        uint8_t expectedFlags;
    };
    // Traced for 0xC6: clearing bit 7 gives 0x46, and setting bit 0 for the code gives 0x47. In
    // the same way 0xBC goes to 0x3C and then 0x3D. A serial command left without data loses bit 0
    // as well, so 0x81 ends as 0x00.
    const Case cases[] = {
        {"IR", kIr, 0x81, {}, 0x01},
        // Bits 1 to 6 are the row's own: only bit 7 goes, bit 0 comes.
        {"IR BITS", kIr, 0xC6, {}, 0x47},
        {"COMPACT", Hex("45 00 01 02 03 04 05 06"), 0xBC, {}, 0x3D},
        {"RS EMPTIED", kSerial, 0x81, {}, 0x00},
        {"RS FILLED", Hex("47 00 00 00 00 00 00 00 00"), 0x80, Hex("41 42"), 0x01},
    };
    std::map<std::string, int> ids;
    for (const Case& c : cases) ids[c.name] = Cmd("DVD", "M1", c.name, c.data[0], c.data, c.flags);
    LibraryBrowser& b = Open();
    for (const Case& c : cases) {
        // Set anew for each case, so that the serial dialog returns this case's data; the IR and
        // compact cases do not use it.
        dialogs.serial = [&](CJyCmd47& w) {
            w.m_data = c.edited;
            return true;
        };
        Select(c.name);
        ASSERT_TRUE(b.Run(ID_LIB_COMMAND_PROPERTIES));
        CCmdSet& row = Row(ids[c.name]);
        EXPECT_EQ(row.m_CmdFlags, c.expectedFlags) << c.name;
        // The record in the tree must follow the row in both flags and data, since the pane builds
        // commands from the record without reading the library again.
        EXPECT_EQ(b.GetSelectedItem()->CmdFlags, c.expectedFlags) << c.name;
        EXPECT_EQ(row.m_Data, b.GetSelectedItem()->Data) << c.name;
        EXPECT_NE(row.m_Data, c.data) << c.name;
    }
    // Cancel changes nothing.
    dialogs.ir = nullptr;
    Select("IR");
    // Copied, because the next call of Row replaces the set this value comes from.
    const Bytes before = Row(ids["IR"]).m_Data;
    b.OnCommandProperties();
    EXPECT_EQ(Row(ids["IR"]).m_Data, before);
}

TEST_F(BrowserTest, NewSerialCommandsTakeTheDialogsSettings)
{
    ScriptedDialogs dialogs;
    dialogs.serial = [](CJyCmd47& w) {
        w.m_data = Hex("50 57");
        return true;
    };
    Cmd("DVD", "M1", "PLAY", 'F', kIr);
    LibraryBrowser& b = Open();
    Select("M1");
    services.dialogs.nameAnswers = {{"pwr"}};
    ASSERT_TRUE(b.Run(ID_LIB_NEW_SERIAL_COMMANDS));
    Select("PWR");
    CCmdSet& row = Row(b.GetSelectedItem()->CmdID);
    EXPECT_EQ(row.m_CmdType, 'G');
    // The dialog gave the command data to send, so it has its code from the start, unlike a new IR
    // command.
    EXPECT_EQ(row.m_CmdFlags, 1);
    // Nine bytes before the data and the two bytes of data make 11. The check also keeps the
    // subtraction below inside the buffer.
    ASSERT_GE(row.m_Data.size(), 11u);
    EXPECT_EQ(ToHex(Bytes(row.m_Data.end() - 2, row.m_Data.end())), "50 57");
}

TEST_F(BrowserTest, ExportNeverWritesTheLibraryItsWorkCopyOrItsBackup)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr, 0x81);
    LibraryBrowser& b = Open();
    const std::string lib = ReadFile(Lib());
    const std::string linked = profile.dir.File("link.lib");
    std::filesystem::create_symlink(Lib(), linked);
    // The same files are also named through a symbolic link and through "./" and "../" paths, so
    // comparing the path texts would not be enough to recognise them.
    const std::string others[] = {Lib(), Backup(), Work(), linked, dir + "./Jy Library.lib",
                                  dir + "../Library/Jy Library.bak"};
    // The first round has no backup file, and its name must be refused all the same. In the second
    // round the backup is a copy of the library, which is why both are compared with the same
    // bytes.
    for (bool backupThere : {false, true}) {
        if (backupThere) std::filesystem::copy_file(Lib(), Backup());
        for (const std::string& target : others) {
            SCOPED_TRACE(target);
            Select("M1");
            services.messages.shown.clear();
            services.files.choices = {target};
            b.Run(ID_LIB_EXPORT_MODEL);
            ASSERT_EQ(services.messages.shown.size(), 2u);   // the export's own notice, then the refusal
            // It says why: the export would write into the library it reads.
            EXPECT_EQ(services.messages.Last(),
                      "'" + target + "' is the Command Library the program has open (the library, its work copy or "
                                     "its backup) and cannot be the target of an export: the export would write into "
                                     "the library it reads, and what it replaced would be lost.\n\nPlease choose "
                                     "another file.");
            EXPECT_EQ(ReadFile(Lib()), lib);
            // A refused export must not create the backup either.
            EXPECT_EQ(std::filesystem::exists(Backup()), backupThere);
            if (backupThere) {
                EXPECT_EQ(ReadFile(Backup()), lib);
            }
        }
    }
    EXPECT_EQ(tree.Dump(), "DVD\n  M1\n    PLAY\n");
}

TEST_F(BrowserTest, MenuItemsReachTheTransfers)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr, 0x81);
    LibraryBrowser& b = Open();

    // A model out to a new library file, deleted, and imported back.
    const std::string file = dir + "out.lib";
    Select("M1");
    services.files.choices = {file};
    ASSERT_TRUE(b.Run(ID_LIB_EXPORT_MODEL));
    ASSERT_TRUE(std::filesystem::exists(file));
    // No progress window: the wait cursor shows while the file is written.
    EXPECT_EQ(services.waitCursor.begins, 1);
    // Every begin was matched by an end. The import below brings the count to 2 and must leave the
    // depth at 0 again.
    EXPECT_EQ(services.waitCursor.depth, 0);
    EXPECT_EQ(services.files.requests.back().filter, "Jy Library File (*.lib)|*.lib||");
    services.messages.answers = {IDYES};
    b.OnDelete();
    // Deleting the model leaves its component in place, and the import then has to restore the
    // model and the command under it.
    ASSERT_EQ(tree.Dump(), "DVD\n");
    services.messages.answers = {IDOK};
    services.files.choices = {file};
    ASSERT_TRUE(b.Run(ID_LIB_IMPORT_LIBRARY));
    EXPECT_EQ(tree.Dump(), "DVD\n  M1\n    PLAY\n");
    EXPECT_EQ(services.waitCursor.begins, 2);
    EXPECT_EQ(services.waitCursor.depth, 0);
    EXPECT_EQ(b.CurrentBrand(), "SONY");

    // Pronto text into the IR command: its record follows the row.
    Select("PLAY");
    services.dialogs.promptAnswers = {"0000 006D 0002 0000 0020 0010 0020 0040"};
    ASSERT_TRUE(b.Run(ID_LIB_IMPORT_PRONTO));
    LibraryTreeItem* rec = b.GetSelectedItem();
    // Bit 0 alone is set: the command has a code and is not marked as part of the default library,
    // hence the red below.
    EXPECT_EQ(rec->CmdFlags, 1);
    EXPECT_EQ(rec->Data, Row(rec->CmdID).m_Data);
    EXPECT_EQ(LibraryNodeColour(*rec), 0x0000FFu);
    ASSERT_TRUE(b.Run(ID_LIB_EXPORT_PRONTO));
    EXPECT_EQ(services.clipboard.text.substr(0, 4), "0000");

    // Palette files come from the pane's chooser; Cancel does nothing.
    bool asked = false;
    // The comma expression notes the call and then returns false, the chooser's Cancel. Run still
    // returns true, because the menu item was enabled and was carried out.
    b.choosePaletteFiles = [&](std::vector<std::string>&) { return asked = true, false; };
    ASSERT_TRUE(b.Run(ID_LIB_IMPORT_PALETTE));
    EXPECT_TRUE(asked);
}

TEST_F(BrowserTest, DeletingABrandWithoutComponentsSelectsTheFirstEntry)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr, 1, "ALPHA");
    RawRow(BCM_BRAND, "ZED", "", "");
    RawRow(BCM_BRAND, "zed", "", "");   // the same brand in another spelling
    LibraryBrowser& b = Open();
    b.SelectBrand("z");
    ASSERT_EQ(b.CurrentBrand(), "ZED");
    // No answer is scripted here, so the question gets its default, No, and both brands stay.
    b.OnDeleteBrand();   // No
    EXPECT_EQ(services.messages.Last(), "This brand will be deleted!  Continue?");
    EXPECT_EQ(b.Brands().size(), 2u);
    services.messages.answers = {IDYES};
    b.OnDeleteBrand();
    EXPECT_EQ(b.Brands(), (std::vector<std::string>{"ALPHA"}));
    EXPECT_EQ(b.CurrentBrand(), "ALPHA");
    EXPECT_EQ(tree.Dump(), "DVD\n  M1\n    PLAY\n");
    // Both spellings are counted, because a row left under either one would bring the brand back
    // at the next read.
    EXPECT_EQ(Rows(BCM_BRAND, "ZED") + Rows(BCM_BRAND, "zed"), 0);
}

} // namespace

TEST_F(BrowserTest, EachOpenedPaneShowsTheLibraryAsItIsAndKeepsTheLastBrand)
{
    Cmd("TV", "KV-1", "ON", 'F', kIr);
    Cmd("TV", "LX-1", "ON", 'F', kIr, 1, "JVC");
    // Returns the number of last-brand rows with the stored name. The number is checked as well,
    // so that a change which adds a row instead of updating the one there is noticed.
    auto lastBrandRow = [] {
        CBCMSet set(&g_libraryDb);
        set.m_filter.Eq("RecordType", BCM_LAST_BRAND);
        set.Open();
        return std::pair<long, std::string>(set.GetRecordCount(), set.IsEOF() ? "" : set.m_Brand);
    };
    Open();
    EXPECT_EQ(browser->CurrentBrand(), "JVC");
    // Entry 1 is SONY, after JVC. The choice takes two steps to reach the row: the timer hands it
    // to the shared state, and Settle writes it.
    browser->OnSelchangeBrand(1);
    services.timers.FireAll();
    LibraryPaneState::Instance().Settle();
    EXPECT_EQ(lastBrandRow(), (std::pair<long, std::string>{1, "SONY"}));

    // Another project's pane, after the library changed behind this one.
    RawRow(BCM_BRAND, "ACME", "", "");
    Open();
    EXPECT_EQ(browser->Brands(), (std::vector<std::string>{"ACME", "JVC", "SONY"}));
    EXPECT_EQ(browser->CurrentBrand(), "SONY");
    EXPECT_EQ(lastBrandRow(), (std::pair<long, std::string>{1, "SONY"}));
    // Choosing again after the start: the stored brand chosen back leaves the row as it is.
    browser->OnSelchangeBrand(0);
    // ACME at 0 and then SONY at 2, before any timer fires: the last choice counts, and it equals
    // what is stored.
    browser->OnSelchangeBrand(2);
    services.timers.FireAll();
    LibraryPaneState::Instance().Settle();
    EXPECT_EQ(lastBrandRow(), (std::pair<long, std::string>{1, "SONY"}));
    browser->OnSelchangeBrand(0);
    // Choosing ACME has not touched the row yet, as no timer has fired and the pane is still open.
    EXPECT_EQ(lastBrandRow(), (std::pair<long, std::string>{1, "SONY"}));
    Open();   // the pane before closes
    // The new pane takes the waiting choice ahead of the row, which is not checked for ACME until
    // after Settle.
    EXPECT_EQ(browser->CurrentBrand(), "ACME");
    LibraryPaneState::Instance().Settle();
    EXPECT_EQ(lastBrandRow(), (std::pair<long, std::string>{1, "ACME"}));
}

// A new pane fills from what the pane before read while the library is
// unchanged: every change of the library in between shows in it, and so do
// the marks of the pane before, written or still waiting.
TEST_F(BrowserTest, TheNextPaneShowsEveryChangeOfTheLibrarySinceThePaneBefore)
{
    const int play = Cmd("DVD", "M1", "PLAY", 'F', kIr);
    Cmd("DVD", "M1", "STOP", 'F', kIr);
    // This first pane does the reading that later ones could reuse, so each change below is one
    // that must make it out of date.
    Open();
    ASSERT_EQ(tree.Dump(), "DVD\n  M1\n    PLAY\n    STOP\n");
    // One step: what to do, and the tree and brands the next pane must show after it.
    struct Change {
        const char* what;
        std::function<void()> change;
        const char* tree;
        std::vector<std::string> brands;
    };
    // The steps build on one another and must stay in this order: EJECT is added and then renamed
    // to OPEN, ACME is added first and deleted later, and every expected tree includes the changes
    // before it.
    const std::vector<Change> changes = {
        {"a brand added", [&] { RawRow(BCM_BRAND, "ACME", "", ""); }, "DVD\n  M1\n    PLAY\n    STOP\n",
         {"ACME", "SONY"}},
        {"a command added", [&] { Cmd("DVD", "M1", "EJECT", 'F', kIr); }, "DVD\n  M1\n    EJECT\n    PLAY\n    STOP\n",
         {"ACME", "SONY"}},
        {"a command renamed through the pane",
         [&] {
             // The pane opened after the step before already shows EJECT, so it can be selected
             // here.
             Select("EJECT");
             services.dialogs.promptAnswers = {"OPEN"};
             browser->OnRename();
         },
         "DVD\n  M1\n    OPEN\n    PLAY\n    STOP\n", {"ACME", "SONY"}},
        {"a command deleted",
         [&] {
             CCmdSet& row = Row(play);
             // Deletes the row straight from the table, past the pane, which therefore cannot
             // notice the change by itself.
             row.Delete();
         },
         "DVD\n  M1\n    OPEN\n    STOP\n", {"ACME", "SONY"}},
        {"a brand deleted",
         [&] {
             CBCMSet set(&g_libraryDb);
             set.m_filter.Eq("RecordType", BCM_BRAND).Eq("Brand", "ACME");
             set.Open();
             set.Delete();
         },
         "DVD\n  M1\n    OPEN\n    STOP\n", {"SONY"}},
        {"a library merged",
         [&] {
             const std::string other = dir + "other.lib";
             CreateLibraryDatabase(other, GetLibraryPassword(), true);
             {
                 // The block ends the connection to the other library before the merge opens that
                 // file.
                 CDatabase db;
                 db.Open(other, GetLibraryPassword());
                 AddCommand(db, "ZED", "TV", "Z1", "ON", 'F', kIr);
                 // SONY's M1 is in both libraries, so PAUSE must join the existing model, while
                 // ZED comes in as a new brand.
                 AddCommand(db, "SONY", "DVD", "M1", "PAUSE", 'F', kIr);
             }
             ASSERT_TRUE(MergeLibraryFile(other));
         },
         "DVD\n  M1\n    OPEN\n    PAUSE\n    STOP\n", {"SONY", "ZED"}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        Open();
        EXPECT_EQ(browser->Brands(), c.brands);
        EXPECT_EQ(tree.Dump(), c.tree);
    }
    // The marks: waiting when the next pane opens, then written as it closes.
    browser->OnItemExpanded(tree.Find("M1"), true);
    Open();
    EXPECT_TRUE(tree.IsExpanded(tree.Find("M1")));
    browser->OnItemExpanded(tree.Find("M1"), false);
    // Here the pane closes before the next one is constructed, whereas above Open replaced it. The
    // mark must survive both ways.
    browser.reset();
    Open();
    EXPECT_FALSE(tree.IsExpanded(tree.Find("M1")));
}

// What one library showed is never shown for another, though the next
// file has the same name and the same row ids.
TEST_F(BrowserTest, APaneOfAnotherLibraryFileReadsThatFile)
{
    Cmd("DVD", "M1", "PLAY", 'F', kIr);
    Open();
    ASSERT_EQ(tree.Dump(), "DVD\n  M1\n    PLAY\n");
    // The pane goes first, so that the marks it hands over are dealt with while its library is
    // still open.
    browser.reset();
    ASSERT_TRUE(CloseCommandLibrary());
    std::filesystem::remove(Lib());
    // With the library and its backup both gone, the next library starts without rows of the
    // first.
    std::filesystem::remove(Backup());
    OpenFreshLibrary();
    Cmd("VCR", "M2", "REW", 'F', kIr);
    Open();
    EXPECT_EQ(tree.Dump(), "VCR\n  M2\n    REW\n");
}
