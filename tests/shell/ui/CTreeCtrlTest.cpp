// A refill of the tree window keeps the rows it inserts again: the tree it
// leaves reads exactly as a fresh fill of the same rows, and the rows that
// did not change are the same items as before.
#include "../ShellTestSupport.h"
#include "shell/ui/CTreeCtrl.h"

#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One row of a fill, in insertion order; parent is the index of an earlier row.
struct Row {
    int parent;
    std::string text;
    int image = 0;
    uintptr_t data = 0;
    bool expand = false;
    bool bold = false;
};
struct Fill {
    std::vector<Row> rows;
    int select = -1;   // the row the fill selects, -1 for none
};

void FillTree(CTreeCtrl& tree, const Fill& fill)
{
    tree.DeleteAllItems();
    std::vector<HTREEITEM> items;
    for (const Row& r : fill.rows) {
        HTREEITEM item = tree.InsertItem(r.text, r.image, r.image, r.parent < 0 ? TVI_ROOT : items[size_t(r.parent)]);
        tree.SetItemData(item, r.data);
        if (r.bold) tree.SetItemBold(item, true);
        items.push_back(item);
    }
    // Expanded after the children are in, as the documents do.
    for (size_t i = 0; i < items.size(); ++i)
        if (fill.rows[i].expand) tree.Expand(items[i]);
    if (fill.select >= 0) tree.SelectItem(items[size_t(fill.select)]);
}

void Refill(CTreeCtrl& tree, const Fill& fill)
{
    tree.BeginRefill();
    FillTree(tree, fill);
    tree.EndRefill();
}

// Everything a row shows and holds, one line per row.
std::string Dump(const CTreeCtrl& tree)
{
    std::string out;
    for (QTreeWidgetItemIterator it(const_cast<CTreeCtrl*>(&tree)); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        const HTREEITEM h = CTreeCtrl::H(*it);
        out += std::string(size_t(depth) * 2, ' ') + tree.GetItemText(h) + " image " +
               std::to_string(tree.GetItemImage(h)) + " data " + std::to_string(tree.GetItemData(h)) +
               ((*it)->icon(0).isNull() ? " no icon" : " icon") + (tree.IsItemBold(h) ? " bold" : "") +
               (tree.IsExpanded(h) ? " expanded" : "") + ((*it)->isSelected() ? " selected" : "") +
               (tree.currentItem() == *it ? " current" : "") + "\n";
    }
    return out;
}

std::vector<QTreeWidgetItem*> Items(CTreeCtrl& tree)
{
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) items.push_back(*it);
    return items;
}

class TreeRefill : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        keptTree = std::make_unique<CTreeCtrl>();
        freshTree = std::make_unique<CTreeCtrl>();
        for (CTreeCtrl* t : {keptTree.get(), freshTree.get()}) {
            QPixmap strip(48, 16);
            strip.fill(Qt::red);
            t->SetImageStrip(strip, 16, Qt::magenta);
            t->resize(200, 60);   // a few rows: the tree scrolls
            t->show();
        }
    }
    std::unique_ptr<CTreeCtrl> keptTree, freshTree;
};

// The tree most cases start from: two units with zones, and a device list.
Fill Base()
{
    Fill f;
    f.rows = {{-1, "UNIT 1", 0, 1, true, true}, {0, "ZONE 1", 1, 11, true}, {1, "Jy-Pad", 2, 0},
              {0, "ZONE 2", 1, 12, true},       {3, "Jy-Pad", 2, 0},        {-1, "UNIT 2", 0, 2},
              {-1, "Devices", 2, 0, true},      {6, "KDA - 1", 1, 31},      {6, "KDA - 2", 1, 32}};
    f.select = 3;
    return f;
}

struct Case {
    const char* name;
    Fill (*after)();
};

const Case kCases[] = {
    {"the same rows", [] { return Base(); }},
    {"one text changed", [] { Fill f = Base(); f.rows[7].text = "KDA - 1 SELECTED"; return f; }},
    {"one image and data changed", [] { Fill f = Base(); f.rows[2].image = 1; f.rows[2].data = 5; return f; }},
    {"a row left out in the middle", [] { Fill f = Base(); f.rows.erase(f.rows.begin() + 5); for (Row& r : f.rows) if (r.parent > 5) --r.parent; return f; }},
    {"a child more", [] { Fill f = Base(); f.rows.push_back({5, "ZONE 1", 1, 21}); return f; }},
    {"children gone", [] { Fill f = Base(); f.rows.resize(7); f.rows[6].expand = false; return f; }},
    {"bold, expansion and selection moved", [] {
         Fill f = Base();
         f.rows[0].bold = false;
         f.rows[5].bold = true;
         f.rows[1].expand = false;
         f.select = 8;
         return f;
     }},
    {"nothing selected", [] { Fill f = Base(); f.select = -1; return f; }},
    {"no rows", [] { return Fill{}; }},
};

TEST_F(TreeRefill, LeavesWhatAFreshFillLeaves)
{
    CTreeCtrl& kept = *keptTree;
    CTreeCtrl& fresh = *freshTree;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (CTreeCtrl* t : {&kept, &fresh}) {
            FillTree(*t, Base());
            // What the user did in between: a row expanded, another
            // selected, the drop highlight on, scrolled down.
            t->Expand(CTreeCtrl::H(t->topLevelItem(1)));
            t->SelectItem(CTreeCtrl::H(t->topLevelItem(2)->child(1)));
            t->SelectDropTarget(CTreeCtrl::H(t->topLevelItem(0)));
            QApplication::processEvents();
            t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
            ASSERT_GT(t->verticalScrollBar()->value(), 0);
        }
        Refill(kept, c.after());
        FillTree(fresh, c.after());   // all items new
        QApplication::processEvents();
        EXPECT_EQ(Dump(kept), Dump(fresh));
        if (kept.topLevelItemCount()) {
            EXPECT_EQ(kept.topLevelItem(0)->background(0), QBrush());
        }
        EXPECT_EQ(kept.GetDropHilightItem(), nullptr);
        EXPECT_EQ(kept.verticalScrollBar()->value(), fresh.verticalScrollBar()->value());
    }
}

TEST_F(TreeRefill, KeepsTheItemsOfTheRowsThatStay)
{
    CTreeCtrl& kept = *keptTree;
    FillTree(kept, Base());
    const std::vector<QTreeWidgetItem*> before = Items(kept);
    Refill(kept, kCases[1].after());   // one device's text changes
    EXPECT_EQ(Items(kept), before);
    EXPECT_EQ(kept.GetItemText(CTreeCtrl::H(before[7])), "KDA - 1 SELECTED");

    // A fill that empties the tree twice before it inserts keeps them too.
    kept.BeginRefill();
    kept.DeleteAllItems();
    FillTree(kept, kCases[1].after());
    kept.EndRefill();
    EXPECT_EQ(Items(kept), before);

    // A row left out: the rows before it stay the same items.
    FillTree(kept, Base());
    const std::vector<QTreeWidgetItem*> full = Items(kept);
    Refill(kept, kCases[3].after());
    const std::vector<QTreeWidgetItem*> after = Items(kept);
    ASSERT_EQ(after.size(), full.size() - 1);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 5, full.begin()));
}

TEST_F(TreeRefill, AFillReadsTheTreeAsIfItStartedEmpty)
{
    CTreeCtrl& kept = *keptTree;
    FillTree(kept, Base());
    kept.BeginRefill();
    kept.DeleteAllItems();
    // The old rows are gone for the fill: neither found nor selected.
    EXPECT_EQ(kept.GetChildItem(TVI_ROOT), nullptr);
    EXPECT_EQ(kept.GetSelectedItem(), nullptr);
    HTREEITEM unit = kept.InsertItem("UNIT 1", 0, 0);
    EXPECT_EQ(kept.GetItemData(unit), 0u);
    EXPECT_FALSE(kept.IsExpanded(unit));
    EXPECT_FALSE(kept.IsItemBold(unit));
    EXPECT_EQ(kept.GetChildItem(unit), nullptr);
    EXPECT_EQ(kept.GetNextSiblingItem(unit), nullptr);
    HTREEITEM devices = kept.InsertItem("Devices", 2, 2);
    EXPECT_EQ(kept.GetNextSiblingItem(unit), devices);
    EXPECT_TRUE(kept.DeleteItem(unit));
    EXPECT_EQ(kept.GetChildItem(TVI_ROOT), devices);
    kept.EndRefill();
    EXPECT_EQ(Dump(kept), "Devices image 2 data 0 icon\n");
}

// A refill of an empty tree (a window's first fill): whatever the fill asks
// between its inserts reads as in a tree filled without a refill.
TEST_F(TreeRefill, AFirstFillReadsAsAPlainFill)
{
    // What a fill does after its first rows, in both trees alike.
    struct Step {
        const char* name;
        void (*run)(CTreeCtrl&, HTREEITEM unit, HTREEITEM zone);
    };
    const Step kSteps[] = {
        {"nothing", [](CTreeCtrl&, HTREEITEM, HTREEITEM) {}},
        {"a row after the first one", [](CTreeCtrl& t, HTREEITEM unit, HTREEITEM) {
             t.SetItemData(t.InsertItem("UNIT 1B", 1, 1, TVI_ROOT, unit), 7);
         }},
        {"a row in front", [](CTreeCtrl& t, HTREEITEM, HTREEITEM) { t.InsertItem("FIRST", 0, 0, TVI_ROOT, TVI_FIRST); }},
        {"the next sibling asked", [](CTreeCtrl& t, HTREEITEM unit, HTREEITEM) {
             t.SetItemText(t.GetNextSiblingItem(unit), "UNIT 2 RENAMED");
         }},
        {"the first row deleted", [](CTreeCtrl& t, HTREEITEM unit, HTREEITEM) { EXPECT_TRUE(t.DeleteItem(unit)); }},
        {"a child expanded and selected", [](CTreeCtrl& t, HTREEITEM, HTREEITEM zone) {
             EXPECT_TRUE(t.Expand(zone));
             EXPECT_TRUE(t.IsExpanded(zone));
             EXPECT_TRUE(t.SelectItem(zone));
             EXPECT_EQ(t.GetSelectedItem(), zone);
         }},
        {"bold and drop highlight", [](CTreeCtrl& t, HTREEITEM unit, HTREEITEM zone) {
             t.SetItemBold(zone, true);
             EXPECT_TRUE(t.IsItemBold(zone));
             t.SelectDropTarget(unit);
             t.SelectDropTarget(nullptr);
         }},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        auto fill = [&](CTreeCtrl& t) {
            t.DeleteAllItems();
            HTREEITEM unit = t.InsertItem("UNIT 1", 0, 0);
            t.SetItemData(unit, 1);
            HTREEITEM zone = t.InsertItem("ZONE 1", 1, 1, unit);
            t.SetItemData(zone, 11);
            t.InsertItem("Jy-Pad", 2, 2, zone);
            HTREEITEM unit2 = t.InsertItem("UNIT 2", 0, 0);
            EXPECT_EQ(t.GetItemText(unit2), "UNIT 2");
            EXPECT_EQ(t.GetParentItem(zone), unit);
            step.run(t, unit, zone);
            for (int i = 0; i < 40; ++i) t.SetItemData(t.InsertItem("KDA - " + std::to_string(i), 1, 1, unit2), 30u + i);
            t.Expand(unit2);
        };
        CTreeCtrl first, plain;
        for (CTreeCtrl* t : {&first, &plain}) {
            QPixmap strip(48, 16);
            strip.fill(Qt::red);
            t->SetImageStrip(strip, 16, Qt::magenta);
            t->resize(200, 60);
            t->show();
        }
        first.BeginRefill();
        fill(first);
        first.EndRefill();
        fill(plain);
        QApplication::processEvents();
        // Which row is current after a refill is the refill's own rule (the
        // cases above); everything else reads as the plain fill.
        auto withoutCurrent = [](std::string d) {
            for (size_t at; (at = d.find(" current")) != std::string::npos;) d.erase(at, 8);
            return d;
        };
        EXPECT_EQ(withoutCurrent(Dump(first)), withoutCurrent(Dump(plain)));
    }
}

// A fill that never ends its refill still shows its rows once the event
// loop turns.
TEST_F(TreeRefill, RowsOfAFillLeftOpenShowWhenTheLoopTurns)
{
    CTreeCtrl tree;
    tree.show();
    QApplication::processEvents();   // shown and painted: nothing else would come to it
    tree.BeginRefill();
    tree.DeleteAllItems();
    HTREEITEM unit = tree.InsertItem("UNIT 1", 0, 0);
    tree.InsertItem("ZONE 1", 1, 1, unit);
    QApplication::processEvents();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "UNIT 1");
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);
    tree.EndRefill();
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

} // namespace
