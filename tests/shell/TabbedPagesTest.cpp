// Also tests PageExchange, DragReorder and ListRules.
// Rules of the tabbed setup windows, the key list and the drag lists.
#include "model/CJyDocument.h"
#include "shell/ListRules.h"
#include "shell/TabbedPages.h"

#include <gtest/gtest.h>

namespace {

TEST(TabbedPages, StoredTabOutOfRangeShowsFirstPage)
{
    const struct { int stored, count, shown; } cases[] = {
        {0, 3, 0}, {2, 3, 2}, {3, 3, 0}, {7, 3, 0}, {-1, 3, 0}, {0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ClampStoredTab(c.stored, c.count), c.shown) << c.stored << "/" << c.count;
    EXPECT_EQ(TabbedViewSection("BaseSetup"), "Settings\\BaseSetup");
}

TEST(TabbedPages, ShowingAPage)
{
    const std::vector<unsigned> toolbars = {90, kNoToolbar, 91};
    // The page already shown: nothing at all.
    EXPECT_FALSE(PlanShowPage(1, 1, toolbars).change);
    // An index that is no page is refused, also on a view without pages.
    EXPECT_FALSE(PlanShowPage(0, 3, toolbars).change);
    EXPECT_FALSE(PlanShowPage(0, -2, toolbars).change);
    EXPECT_FALSE(PlanShowPage(-1, 0, {}).change);

    PageSwitch s = PlanShowPage(0, 1, toolbars);
    EXPECT_TRUE(s.change);
    EXPECT_EQ(s.hide, 0);
    EXPECT_EQ(s.show, 1);
    EXPECT_TRUE(s.removeToolbar);

    s = PlanShowPage(1, 2, toolbars);
    EXPECT_FALSE(s.removeToolbar);
    EXPECT_EQ(s.loadToolbar, 91u);

    s = PlanShowPage(-1, 0, toolbars);
    EXPECT_EQ(s.hide, -1);
    EXPECT_EQ(s.loadToolbar, 90u);

    // -1 hides the shown page and shows none.
    s = PlanShowPage(2, -1, toolbars);
    EXPECT_TRUE(s.change);
    EXPECT_EQ(s.hide, 2);
    EXPECT_EQ(s.show, -1);
    EXPECT_TRUE(s.removeToolbar);
}

// A document that keeps one setup value and records the hooks it was asked.
class PageDoc : public CJyDocument {
public:
    void FillSetupPage(SetupPage* page, unsigned id) override
    {
        filled.push_back(id);
        page->SetText(165, name);
        page->SetValue(139, flag);
    }
    void ApplySetupPage(SetupPage* page, unsigned id) override
    {
        applied.push_back(id);
        name = page->GetText(165);
        flag = page->GetValue(139);
    }
    std::string name = "Kitchen";
    int flag = 1;
    std::vector<unsigned> filled, applied;
};

TEST(TabbedPages, PageExchangeGoesThroughTheDocumentByDialogId)
{
    PageDoc doc;
    MemorySetupPage page(41);
    FillPageFromDocument(&doc, page);
    EXPECT_EQ(page.GetText(165), "Kitchen");
    EXPECT_EQ(page.GetValue(139), 1);
    page.SetText(165, "Den");
    page.SetValue(139, 0);
    EXPECT_TRUE(ApplyPageToDocument(&doc, page));
    EXPECT_EQ(doc.name, "Den");
    EXPECT_EQ(doc.flag, 0);
    EXPECT_EQ(doc.filled, std::vector<unsigned>{41});
    EXPECT_EQ(doc.applied, std::vector<unsigned>{41});

    // A page without a document stores nothing anywhere.
    FillPageFromDocument(nullptr, page);
    EXPECT_FALSE(ApplyPageToDocument(nullptr, page));
}

TEST(KeyList, RenameRules)
{
    const struct { const char* typed; bool cancelled; bool accepted; const char* name; const char* message; } cases[] = {
        {"Den", false, true, "Den", ""},
        {"  Living Room TV  ", false, true, "Living Roo", kNameTruncatedMessage},
        {" Den Lamp  Two ", false, true, "Den Lamp  ", kNameTruncatedMessage},   // an inner blank stays
        {"ABCDEFGHIJ", false, true, "ABCDEFGHIJ", ""},
        {"", false, false, "", kBlankNameMessage},
        {"     ", false, false, "", kBlankNameMessage},
        {"\t ", false, false, "", kBlankNameMessage},
        {"Den", true, false, "", kBlankNameMessage},   // Esc
    };
    for (const auto& c : cases) {
        RenameOutcome r = CheckVirtualButtonRename(c.typed, c.cancelled);
        EXPECT_EQ(r.accepted, c.accepted) << c.typed;
        EXPECT_EQ(r.name, c.name) << c.typed;
        EXPECT_EQ(r.message, c.message) << c.typed;
    }
    EXPECT_EQ(ButtonIdText(0), "1");
    EXPECT_EQ(ButtonIdText(0x52), "83");
}

TEST(KeyList, DropTargets)
{
    const struct { int source, drop, count, target; } cases[] = {
        {1, 4, 6, 5},    // key 2 onto key 5: behind it
        {4, 1, 6, 1},    // key 5 onto key 2: before it
        {2, 2, 6, -1},   // onto itself
        {2, -1, 6, -1},  // onto no item
        {0, 6, 6, -1},   // beyond the last item
        {-1, 2, 6, -1},
        {0, 5, 6, 6},    // onto the last item: to the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReorderTarget(c.source, c.drop, c.count), c.target) << c.source << "->" << c.drop;
}

TEST(KeyList, InsertionBand)
{
    const BandRect client{0, 0, 200, 100};
    const BandRect item{0, 40, 250, 60};
    EXPECT_EQ(InsertionBand(item, client, 0, 2), (BandRect{0, 60, 200, 62}));   // below: from the bottom edge down
    EXPECT_EQ(InsertionBand(item, client, 5, 2), (BandRect{0, 40, 200, 42}));   // above: the top 2 pixels
    EXPECT_TRUE(InsertionBand(item, client, 2, 2).IsEmpty());
    EXPECT_TRUE(InsertionBand({0, 120, 200, 140}, client, 0, 5).IsEmpty());     // scrolled out of sight
}

TEST(KeyList, DragStartsOnlyOutsideTheArmedRectangle)
{
    EXPECT_FALSE(LeavesDragArm(50, 50, 59, 50));
    EXPECT_FALSE(LeavesDragArm(50, 50, 41, 59));
    EXPECT_FALSE(LeavesDragArm(50, 50, 40, 40));
    EXPECT_TRUE(LeavesDragArm(50, 50, 60, 50));
    EXPECT_TRUE(LeavesDragArm(50, 50, 39, 50));
    EXPECT_TRUE(LeavesDragArm(50, 50, 50, 60));
    EXPECT_TRUE(LeavesDragArm(50, 50, 53, 50, 3));
}

TEST(KeyList, AutoScroll)
{
    const BandRect client{0, 0, 200, 100};
    EXPECT_EQ(ScrollSides(client, 100, 50), 0u);
    EXPECT_EQ(ScrollSides(client, 100, -5), unsigned(kScrollUp));
    EXPECT_EQ(ScrollSides(client, 250, 120), unsigned(kScrollRight | kScrollDown));
    int dx = 0, dy = 0;
    ScrollStep(kScrollUp, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -30);
    ScrollStep(kScrollRight | kScrollDown, dx, dy);
    EXPECT_EQ(dx, 15);
    EXPECT_EQ(dy, 30);
    ScrollStep(kScrollLeft, dx, dy);
    EXPECT_EQ(dx, -15);
}

TEST(KeyList, StoredColumnWidthsAreKeptInRange)
{
    EXPECT_EQ(ClampColumnWidth(0, 5), 20);
    EXPECT_EQ(ClampColumnWidth(0, 300), 100);
    EXPECT_EQ(ClampColumnWidth(0, 60), 60);
    EXPECT_EQ(ClampColumnWidth(1, 300), 250);
    EXPECT_EQ(ClampColumnWidth(1, 5), 20);
    EXPECT_EQ(DefaultColumnWidth(0), 60);
    EXPECT_EQ(DefaultColumnWidth(1), 100);
}

TEST(ProjectTree, FindItemSearchesChildrenFirst)
{
    MemoryTree tree;
    HTREEITEM a = tree.InsertItem("Zone 1", 0, 0);
    HTREEITEM inner = tree.InsertItem("Keypad", 0, 0, a);
    HTREEITEM deeper = tree.InsertItem("Zone 1", 0, 0, inner);
    HTREEITEM b = tree.InsertItem("Keypad", 0, 0);
    HTREEITEM c = tree.InsertItem("Sources", 0, 0);

    // The children of an item come before the item itself.
    EXPECT_EQ(FindTreeItem(tree, nullptr, "Zone 1"), deeper);
    EXPECT_EQ(FindTreeItem(tree, nullptr, "Keypad"), inner);
    // From a start item on: it and its later siblings only.
    EXPECT_EQ(FindTreeItem(tree, b, "Keypad"), b);
    EXPECT_EQ(FindTreeItem(tree, c, "Keypad"), nullptr);
    EXPECT_EQ(FindTreeItem(tree, nullptr, "keypad"), nullptr);   // exact text only
    EXPECT_EQ(FindTreeItem(tree, nullptr, "Sources"), c);
}

} // namespace
