// The drag-reorder list: a drag past the threshold shows the band, a drop on
// another item is reported, and the list scrolls while the mouse is outside.
// Its row states agree with those of MemoryList, the list the unit tests use.
// Also tests ListSink.
#include "platform/ui/CDragListCtrl.h"
#include "platform/doc/ListSink.h"
#include "support/WidgetTestApp.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class DragList : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.InsertColumn(0, "Command", 150);
        for (int i = 0; i < 40; ++i) list.InsertItem(i, "item " + std::to_string(i));
        list.resize(200, 200);
        list.show();
        list.onMove = [this](int s, int d) { moves.emplace_back(s, d); };
    }
    QPoint Row(int row) { return list.visualItemRect(list.topLevelItem(row)).center(); }
    QWidget* Port() { return list.viewport(); }
    QApplication& app = WidgetTestApp();   // before any widget
    CDragListCtrl list;
    std::vector<std::pair<int, int>> moves;
};

TEST_F(DragList, DropOnAnotherItemIsReported)
{
    list.SetDragThreshold(10);
    Mouse(Port(), QEvent::MouseButtonPress, Row(1), Qt::LeftButton, Qt::LeftButton);
    Mouse(Port(), QEvent::MouseMove, Row(1) + QPoint(5, 3), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(list.IsDragging());   // less than 10 pixels
    Mouse(Port(), QEvent::MouseMove, Row(3), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(list.IsDragging());
    EXPECT_EQ(list.DropIndex(), 3);
    QRect r3 = list.visualItemRect(list.topLevelItem(3));
    EXPECT_EQ(list.Band().top, r3.top() + r3.height());   // below the source: under the drop item
    Mouse(Port(), QEvent::MouseButtonRelease, Row(3), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(list.IsDragging());
    EXPECT_TRUE(list.Band().IsEmpty());
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 3}}));
}

TEST_F(DragList, DropOnItselfOrOutsideSendsNothing)
{
    list.SetDragThreshold(4);
    Mouse(Port(), QEvent::MouseButtonPress, Row(2), Qt::LeftButton, Qt::LeftButton);
    Mouse(Port(), QEvent::MouseMove, Row(4), Qt::NoButton, Qt::LeftButton);
    Mouse(Port(), QEvent::MouseMove, Row(2), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(list.Band().IsEmpty());
    Mouse(Port(), QEvent::MouseButtonRelease, Row(2), Qt::LeftButton, Qt::NoButton);

    Mouse(Port(), QEvent::MouseButtonPress, Row(2), Qt::LeftButton, Qt::LeftButton);
    Mouse(Port(), QEvent::MouseMove, QPoint(50, -40), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(list.AutoScrolling());
    Mouse(Port(), QEvent::MouseButtonRelease, QPoint(50, -40), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(list.AutoScrolling());
    EXPECT_TRUE(moves.empty());
}

TEST_F(DragList, AutoScrollsWhileOutsideTheList)
{
    list.SetDragThreshold(4);
    Mouse(Port(), QEvent::MouseButtonPress, Row(1), Qt::LeftButton, Qt::LeftButton);
    Mouse(Port(), QEvent::MouseMove, QPoint(50, Port()->height() + 20), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(list.AutoScrolling());
    int before = list.verticalScrollBar()->value();
    list.OnScrollTimer();
    EXPECT_EQ(list.verticalScrollBar()->value(), before + 30);
    // Back over an item: the scrolling stops.
    Mouse(Port(), QEvent::MouseMove, QPoint(50, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(list.AutoScrolling());
    Mouse(Port(), QEvent::MouseButtonRelease, QPoint(50, 30), Qt::LeftButton, Qt::NoButton);
}

// What a document does to the rows (a test run walks them, then leaves none
// selected; Delete selects the next), done to the window and to the memory
// list alike: both answer the same after every step.
TEST(DragListStates, TheWindowAndTheMemoryListAgree)
{
    WidgetTestApp();
    CDragListCtrl window;
    window.InsertColumn(0, "Command", 150);
    MemoryList memory;
    for (ListSink* list : {static_cast<ListSink*>(&window), static_cast<ListSink*>(&memory)})
        for (int i = 0; i < 4; ++i) list->InsertItem(i, "row " + std::to_string(i));

    constexpr unsigned both = LVIS_SELECTED | LVIS_FOCUSED;
    struct Step {
        int row;
        unsigned state, mask;
        int selected;   // the first selected row afterwards
    };
    const Step steps[] = {
        {0, both, both, 0},
        {1, both, both, 1},   // the row before lets go of both
        {2, both, both, 2},
        {0, both, both, 0},
        {0, 0, both, -1},   // the end of a test run: nothing selected
        {3, LVIS_SELECTED, LVIS_SELECTED, 3},
        {1, LVIS_FOCUSED, LVIS_FOCUSED, 3},   // focus alone leaves the selection
        {2, 0, both, 3},                      // clearing a row that has neither
        {1, 0, LVIS_FOCUSED, 3},
        {3, 0, LVIS_SELECTED, -1},
        {4, both, both, -1},   // outside the list: refused
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("row " + std::to_string(s.row) + " state " + std::to_string(s.state) + " mask " +
                     std::to_string(s.mask));
        const bool inside = s.row < 4;
        EXPECT_EQ(window.SetItemState(s.row, s.state, s.mask), inside);
        EXPECT_EQ(memory.SetItemState(s.row, s.state, s.mask), inside);
        EXPECT_EQ(window.GetSelectedIndex(), s.selected);
        EXPECT_EQ(memory.GetSelectedIndex(), s.selected);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(window.GetItemState(i, both), memory.GetItemState(i, both)) << i;
        EXPECT_LE(window.selectedItems().size(), 1);
    }
}

} // namespace
