// The project tree and the events tree: filled by the document on their
// own hint bits, clicks and commands handed to the document.
// Also tests TreeBuilder.
#include "WindowsTestSupport.h"
#include "commands/CJyCmd42.h"
#include "model/CJyDocument.h"
#include "shell/ListRules.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMacroSetupView.h"
#include "shell/ui/CProjectView.h"
#include "support/FakeServices.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the project tree view and the events tree view against a document that logs what they ask
// of it. TreeDoc fills both trees with a few fixed items and records each fill, selection, copy,
// paste, drop and chosen event in public counters and lists. A test attaches a view to the
// document, sends update hints, drives the view by mouse events, commands or direct calls, then
// compares the logs and the view's state. A view must be attached before the hint goes out, since
// the fill reaches it through the document's update.
class TreeDoc : public CJyDocument {
public:
    void FillProjectTree(TreeBuilder* tree) override
    {
        // Clearing first keeps a refill from adding to the old items: after two fills there are
        // still two top-level items, not four.
        ++treeFills;
        tree->DeleteAllItems();
        HTREEITEM zone = tree->InsertItem("Zone 1", 1, 1);
        tree->InsertItem("Keypad", 2, 2, zone);
        tree->InsertItem("Zone 2", 1, 1);
        // Expanded so that the Keypad row is laid out and has a rectangle the drag test can aim
        // at.
        tree->Expand(zone);
    }
    void OnProjectTreeSelect(TreeBuilder* tree, HTREEITEM item) override
    {
        // A null item is a press on empty space; it is logged too, so a test can tell it from no
        // call at all.
        selected.push_back(item ? tree->GetItemText(item) : "(none)");
    }
    void OnProjectTreeCopy(TreeBuilder* tree, HTREEITEM item) override { copied.push_back(tree->GetItemText(item)); }
    void OnProjectTreePaste(TreeBuilder* tree, HTREEITEM item) override { pasted.push_back(tree->GetItemText(item)); }
    void FillEventsTree(TreeBuilder* tree) override
    {
        ++eventFills;
        tree->DeleteAllItems();
        HTREEITEM sys = tree->InsertItem("System", 0, 0);
        // Each event item carries its packed button key as item data, and that number is what
        // SelectEvent is expected to receive.
        tree->SetItemData(tree->InsertItem("System On", 0, 0, sys), MakeButtonKey(0, 0, 15, 2));
        tree->SetItemData(tree->InsertItem("System Off", 0, 0, sys), MakeButtonKey(0, 0, 15, 1));
        tree->Expand(sys);
    }
    void SelectEvent(uint32_t key) override { events.push_back(key); }
    HTREEITEM GetProjectTreeDropTarget(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM over) override
    {
        // Only zones take a drop.
        return over && tree->GetItemText(over).rfind("Zone", 0) == 0 ? over : nullptr;
    }
    // The target may be null and is then logged as "(none)"; the dragged item must be a real one.
    void OnProjectTreeDrop(TreeBuilder* tree, HTREEITEM dragged, HTREEITEM target, int, int) override
    {
        drops.push_back(tree->GetItemText(dragged) + " -> " + (target ? tree->GetItemText(target) : "(none)"));
    }
    std::vector<std::string> drops;
    int treeFills = 0, eventFills = 0;
    std::vector<std::string> selected, copied, pasted;
    std::vector<uint32_t> events;
};

class TreeViews : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    void Update(uint32_t flags)
    {
        // The flags travel inside the hint object, which lives only for this call; the plain
        // number beside it stays 0.
        CUpdateHint hint(flags);
        doc.UpdateAllViews(nullptr, 0, &hint);
    }
    // The tree shown at a size that holds every item, filled.
    void ShowTree(CProjectView& view)
    {
        doc.AddView(&view);
        view.resize(300, 300);
        view.show();
        Update(HINT_STRUCTURE);
    }
    TempProfile profile;
    FakeServices services;
    // Declared last, so it is destroyed before the profile and services. The views are locals of
    // the tests and go before it.
    TreeDoc doc;
};

TEST_F(TreeViews, ProjectTreeIsRebuiltOnlyOnItsHintBit)
{
    CProjectView view;
    doc.AddView(&view);
    Update(HINT_MACRO);
    Update(HINT_CURRENT);
    doc.UpdateAllViews(nullptr);   // no hint object
    EXPECT_EQ(doc.treeFills, 0);
    EXPECT_EQ(view.topLevelItemCount(), 0);
    Update(HINT_STRUCTURE);
    EXPECT_EQ(doc.treeFills, 1);
    EXPECT_EQ(view.topLevelItemCount(), 2);
    // HINT_ALL contains the structure bit, so the count goes from 1 to 2.
    Update(HINT_ALL);
    EXPECT_EQ(doc.treeFills, 2);
}

TEST_F(TreeViews, ProjectTreeLookupsAndBoldItems)
{
    CProjectView view;
    doc.AddView(&view);
    Update(HINT_STRUCTURE);
    HTREEITEM z1 = view.FindItem(nullptr, "Zone 1");
    HTREEITEM z2 = view.FindItem(nullptr, "Zone 2");
    // Keypad is a child of Zone 1, so a search from null has to go below the top level.
    HTREEITEM keypad = view.FindItem(nullptr, "Keypad");
    ASSERT_TRUE(z1 && z2 && keypad);
    EXPECT_EQ(view.GetParentItem(keypad), z1);
    EXPECT_EQ(view.GetItemImage(keypad), 2);
    EXPECT_EQ(view.GetItemImage(nullptr), -1);
    // The document's bitmap pictures the items, a zone unlike a keypad.
    EXPECT_TRUE(CTreeCtrl::Q(keypad)->icon(0).isNull());
    view.LoadImageList(7);
    EXPECT_GT(PaintedPixels(CTreeCtrl::Q(keypad)->icon(0)), 40);
    EXPECT_GT(PaintedPixels(CTreeCtrl::Q(z1)->icon(0)), 40);
    EXPECT_NE(Picture(CTreeCtrl::Q(keypad)->icon(0)), Picture(CTreeCtrl::Q(z1)->icon(0)));

    view.m_objectMap[&doc] = z2;
    EXPECT_EQ(view.FindItemOfObject(&doc), z2);
    EXPECT_EQ(view.FindItemOfObject(&view), nullptr);

    // There is one bold item at a time: setting Zone 2 takes the bold from Zone 1. The bold unit
    // item is kept apart, so Zone 2 and Keypad can both be bold.
    view.SetBoldItem(z1);
    view.SetBoldItem(z2);
    EXPECT_FALSE(view.IsItemBold(z1));
    EXPECT_TRUE(view.IsItemBold(z2));
    view.SetBoldUnitItem(keypad);
    EXPECT_TRUE(view.IsItemBold(z2));
    EXPECT_TRUE(view.IsItemBold(keypad));

    // A rebuild drops the handles the view kept.
    Update(HINT_STRUCTURE);
    EXPECT_EQ(view.GetBoldItem(), nullptr);
    // The refill deleted the items behind z1, z2 and keypad, so the item is looked up anew. This
    // call must not try to unbold the earlier item, which no longer exists.
    view.SetBoldItem(view.FindItem(nullptr, "Zone 2"));
}

TEST_F(TreeViews, PressesSelectThroughTheDocument)
{
    CProjectView view;
    ShowTree(view);
    QTreeWidgetItem* z2 = CTreeCtrl::Q(view.FindItem(nullptr, "Zone 2"));
    QPoint p = view.visualItemRect(z2).center();
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, p);
    EXPECT_EQ(view.currentItem(), z2);
    // This point lies below the three rows of the 300 by 300 view, so the press hits no item.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 290));
    EXPECT_EQ(doc.selected, (std::vector<std::string>{"Zone 2", "(none)"}));
}

TEST_F(TreeViews, DragAndDropAsksTheDocument)
{
    CProjectView view;
    ShowTree(view);
    auto at = [&](const char* text) { return view.visualItemRect(CTreeCtrl::Q(view.FindItem(nullptr, text))).center(); };
    // Built by hand because a move must report no button of its own while the left one is still
    // held, and a release the reverse.
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(type, QPointF(p), QPointF(view.viewport()->mapToGlobal(p)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    };
    send(QEvent::MouseButtonPress, at("Keypad"), Qt::LeftButton, Qt::LeftButton);
    // Two pixels while still on the same item are enough to start the drag.
    send(QEvent::MouseMove, at("Keypad") + QPoint(2, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view.IsDragging());
    send(QEvent::MouseMove, at("Zone 2"), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view.GetDropHilightItem(), view.FindItem(nullptr, "Zone 2"));
    send(QEvent::MouseMove, at("Keypad"), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view.GetDropHilightItem(), nullptr);   // the document refuses it
    send(QEvent::MouseMove, at("Zone 2"), Qt::NoButton, Qt::LeftButton);
    // The release performs the drop on the highlighted zone, and ends both the drag and the
    // highlight.
    send(QEvent::MouseButtonRelease, at("Zone 2"), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(view.GetDropHilightItem(), nullptr);
    EXPECT_EQ(doc.drops, std::vector<std::string>{"Keypad -> Zone 2"});
    // Both stay known after the drop.
    EXPECT_EQ(view.GetDragSource(), view.FindItem(nullptr, "Keypad"));
    EXPECT_EQ(view.GetDropTarget(), view.FindItem(nullptr, "Zone 2"));
}

TEST_F(TreeViews, CopyAndPasteGoToTheDocument)
{
    CProjectView view;
    doc.AddView(&view);
    Update(HINT_STRUCTURE);
    CCmdUI paste(ID_EDIT_PASTE);
    // With a CCmdUI the command only asks for its state: the single entry in pasted at the end
    // shows that nothing was pasted here.
    EXPECT_TRUE(view.OnCmdMsg(ID_EDIT_PASTE, &paste));
    EXPECT_TRUE(paste.m_bEnabled);
    // A filled tree has its top item current, where keyboard navigation starts.
    EXPECT_EQ(view.GetSelectedItem(), view.FindItem(nullptr, "Zone 1"));
    // Without this the copy would take Zone 1, which the fill made current.
    view.setCurrentItem(nullptr);
    view.OnCmdMsg(ID_EDIT_COPY, nullptr);   // nothing selected: nothing asked
    EXPECT_TRUE(doc.copied.empty());
    view.SelectItem(view.FindItem(nullptr, "Keypad"));
    view.OnCmdMsg(ID_EDIT_COPY, nullptr);
    view.OnCmdMsg(ID_EDIT_PASTE, nullptr);
    EXPECT_EQ(doc.copied, std::vector<std::string>{"Keypad"});
    EXPECT_EQ(doc.pasted, std::vector<std::string>{"Keypad"});
}

TEST_F(TreeViews, EventsTreeIsRefilledOnlyOnTheMacroBit)
{
    CMacroSetupView view;
    doc.AddView(&view);
    // The first fill comes from here, so the counts below start at 1.
    view.OnInitialUpdate();
    EXPECT_EQ(doc.eventFills, 1);
    Update(HINT_STRUCTURE);
    Update(HINT_CURRENT);
    EXPECT_EQ(doc.eventFills, 1);
    Update(HINT_MACRO);
    EXPECT_EQ(doc.eventFills, 2);
    EXPECT_TRUE(doc.events.empty());   // filling selects nothing
}

TEST_F(TreeViews, SelectingAnEventAndDeletingItsCommands)
{
    CMacroSetupView view;
    doc.AddView(&view);
    view.OnInitialUpdate();
    const uint32_t on = MakeButtonKey(0, 0, 15, 2);
    // The same four numbers as the System On item's key, so the record belongs to the event
    // selected below.
    CButtonData* data = doc.m_buttonBag.FindOrAdd(0, 0, 15, 2);
    data->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(5)));

    CClickSelectTree* tree = view.Tree();
    HTREEITEM item = FindTreeItem(*tree, nullptr, "System On");
    ASSERT_NE(item, nullptr);
    tree->SelectItem(item);
    EXPECT_EQ(doc.events, std::vector<uint32_t>{on});

    // TreeDoc's SelectEvent only logs the key and does not call the base class, so the clear has
    // to work without what the base would do. The record itself stays, emptied, and the refill
    // makes the earlier item handle stale.
    EXPECT_TRUE(view.OnCmdMsg(ID_EDIT_CLEAR, nullptr));
    EXPECT_TRUE(data->m_macro.IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.eventFills, 2);   // the update of bit 0x40
}

} // namespace
