// Typing into the byte grid's cell editor.
// Also tests CByteGrid.
#include "WindowsTestSupport.h"
#include "platform/ui/CByteGrid.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Types into a shown CByteGrid through its in-place edit box and checks the bytes, cell texts and
// column count that result. Each test has its own grid, already visible when the body starts.
// SetCurrentCell counts rows and columns from 1 while item() counts from 0, so cell (2, 1) is
// item(1, 0); row 1 takes characters and row 2 hex digits.
class ByteGridWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(500, 120);
        grid.show();
    }
    // Members are built in the order they are declared, so this one must stay above grid.
    QApplication& app = TestApp();   // before any widget
    CByteGrid grid;
};

TEST_F(ByteGridWindow, ShowsOneEmptyColumnAfterTheBytes)
{
    grid.SetBytes({0x0D, 'A', 0x31});
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.item(0, 0)->text(), "CR");
    EXPECT_EQ(grid.item(1, 0)->text(), "0D");
    EXPECT_EQ(grid.item(0, 3)->text(), "");
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "01");
}

TEST_F(ByteGridWindow, HexTypingFillsAndMovesOn)
{
    grid.SetCurrentCell(2, 1);
    QLineEdit* box = grid.EditBox();
    ASSERT_TRUE(box->isVisible());
    // Only 4 and 1 get through; the second digit completes 0x41 and moves the cell on to column 2.
    QTest::keyClicks(box, "G4h1");   // G and h never reach the box
    EXPECT_EQ(grid.GetBytes(), Bytes{0x41});
    EXPECT_EQ(grid.item(0, 0)->text(), "A");
    EXPECT_EQ(grid.Model().Column(), 2);
    EXPECT_EQ(grid.columnCount(), 2);

    // A paste obeys the same filter.
    QApplication::clipboard()->setText("zz");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.GetBytes(), Bytes{0x41});
    // The dash is dropped, so the paste leaves 42, which fills column 2.
    QApplication::clipboard()->setText("4-2");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.GetBytes(), (Bytes{0x41, 0x42}));
}

TEST_F(ByteGridWindow, BackspaceInAnEmptyBoxDeletesTheByteBefore)
{
    grid.SetBytes({'a', 'b'});
    grid.SetCurrentCell(1, 1);
    QTest::keyClick(grid.EditBox(), Qt::Key_Backspace);   // the box's text ("a" selected) goes
    EXPECT_EQ(grid.GetBytes(), (Bytes{'a', 'b'}));
    grid.SetCurrentCell(1, 3);                               // the empty column
    QTest::keyClick(grid.EditBox(), Qt::Key_Backspace);
    EXPECT_EQ(grid.GetBytes(), Bytes{'a'});
    grid.SetCurrentCell(1, 1);
    QTest::keyClick(grid.EditBox(), Qt::Key_Delete);        // a selection: the byte itself
    EXPECT_TRUE(grid.GetBytes().empty());
    grid.SetCurrentCell(1, 1);
    QTest::keyClick(grid.EditBox(), Qt::Key_Backspace);     // nothing before column 1
    EXPECT_TRUE(grid.GetBytes().empty());
}

TEST_F(ByteGridWindow, MaximumLengthLimitsColumnsAndBytes)
{
    grid.SetMaxLength(5);
    grid.SetBytes({'a', 'b', 'c', 'd'});
    grid.SetCurrentCell(1, 5);
    QTest::keyClicks(grid.EditBox(), "XY");
    // X takes the fifth and last place, and Y finds no room.
    EXPECT_EQ(grid.GetBytes(), (Bytes{'a', 'b', 'c', 'd', 'X'}));
    EXPECT_LE(grid.columnCount(), 6);
    grid.SetCurrentCell(1, 6);
    QTest::keyClicks(grid.EditBox(), "Z");
    EXPECT_EQ(grid.GetBytes().size(), 5u);
}

} // namespace
