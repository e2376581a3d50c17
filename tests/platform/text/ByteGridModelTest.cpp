// Editing a byte string in the grid's two rows.
#include "platform/text/ByteGridModel.h"

#include <gtest/gtest.h>

namespace {

ByteGridModel Grid(const Bytes& bytes, int maxLength = 100)
{
    ByteGridModel g;
    g.SetMaxLength(maxLength);
    g.SetBytes(bytes);
    return g;
}

TEST(ByteGrid, LayoutAndTexts)
{
    ByteGridModel g = Grid({0x0D, 'A', 0x7F});
    EXPECT_EQ(g.ByteColumns(), 4);   // one empty column after the bytes
    EXPECT_EQ(g.CellText(0, 1), "01");
    EXPECT_EQ(g.CellText(0, 4), "04");
    EXPECT_EQ(g.CellText(1, 0), " ASCII ");
    EXPECT_EQ(g.CellText(2, 0), " HEX ");
    EXPECT_EQ(g.CellText(1, 1), "CR");
    EXPECT_EQ(g.CellText(2, 1), "0D");
    EXPECT_EQ(g.CellText(1, 2), "A");
    EXPECT_EQ(g.CellText(2, 3), "7F");
    EXPECT_EQ(g.CellText(1, 4), "");
    EXPECT_EQ(ByteGridModel::CharText(0), "NULL");
    EXPECT_EQ(ByteGridModel::CharText(31), "US");
    EXPECT_EQ(ByteGridModel::CharText(' '), " ");
}

TEST(ByteGrid, HexTyping)
{
    ByteGridModel g = Grid({});
    g.SetCurrent(ByteGridModel::kHexRow, 1);
    ByteGridModel::EditOutcome r = g.TextChanged("4");
    EXPECT_FALSE(r.moved);
    EXPECT_EQ(g.GetBytes(), Bytes{0x04});
    r = g.TextChanged("41");
    EXPECT_TRUE(r.moved);
    EXPECT_EQ(g.GetBytes(), Bytes{0x41});
    EXPECT_EQ(g.CellText(1, 1), "A");
    EXPECT_EQ(g.Column(), 2);
    EXPECT_EQ(r.boxText, "");   // the next, empty cell

    // Lower case, and more than two digits take the first two.
    g.TextChanged("a");
    r = g.TextChanged("abc");
    EXPECT_EQ(g.GetBytes(), (Bytes{0x41, 0xAB}));
    // An emptied box makes the byte 0.
    g.SetCurrent(ByteGridModel::kHexRow, 1);
    g.TextChanged("");
    EXPECT_EQ(g.GetBytes(), (Bytes{0x00, 0xAB}));
}

TEST(ByteGrid, HexFilterAppliesToPastesToo)
{
    EXPECT_TRUE(ByteGridModel::IsHexInput('f'));
    EXPECT_FALSE(ByteGridModel::IsHexInput('G'));
    EXPECT_EQ(ByteGridModel::FilterHex("4 x1"), "41");
    ByteGridModel g = Grid({0x20});
    g.SetCurrent(ByteGridModel::kHexRow, 1);
    ByteGridModel::EditOutcome r = g.TextChanged("G");
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(g.GetBytes(), Bytes{0x20});
    r = g.TextChanged("z4-1");
    EXPECT_EQ(g.GetBytes(), Bytes{0x41});
    EXPECT_TRUE(r.moved);
}

TEST(ByteGrid, AsciiTyping)
{
    ByteGridModel g = Grid({'x'});
    g.SetCurrent(ByteGridModel::kAsciiRow, 2);
    ByteGridModel::EditOutcome r = g.TextChanged("B");
    EXPECT_TRUE(r.moved);
    EXPECT_EQ(g.GetBytes(), (Bytes{'x', 'B'}));
    EXPECT_EQ(g.Column(), 3);
    // The first character of a longer text.
    g.SetCurrent(ByteGridModel::kAsciiRow, 1);
    g.TextChanged("yz");
    EXPECT_EQ(g.GetBytes(), (Bytes{'y', 'B'}));
}

TEST(ByteGrid, NeverLongerThanItsMaximum)
{
    ByteGridModel g = Grid({1, 2, 3, 4}, 5);
    EXPECT_EQ(g.ByteColumns(), 5);
    g.SetCurrent(ByteGridModel::kAsciiRow, 5);
    ByteGridModel::EditOutcome r = g.TextChanged("QR");
    EXPECT_EQ(r.boxText, "Q");          // the last column takes one character
    EXPECT_EQ(g.GetBytes().size(), 5u);
    EXPECT_EQ(g.Column(), 5);           // no move beyond the maximum
    EXPECT_EQ(g.ByteColumns(), 6);      // never more than maximum + 1
    // The column after a full string takes nothing.
    g.SetCurrent(ByteGridModel::kHexRow, 6);
    g.TextChanged("41");
    EXPECT_EQ(g.GetBytes(), (Bytes{1, 2, 3, 4, 'Q'}));
    g.SetCurrent(ByteGridModel::kAsciiRow, 6);
    g.TextChanged("Z");
    EXPECT_EQ(g.GetBytes().size(), 5u);

    // Bytes handed in beyond the maximum are cut.
    EXPECT_EQ(Grid({1, 2, 3, 4, 5, 6, 7}, 5).GetBytes().size(), 5u);
    // No string holds more than an RS-232 command carries (118 bytes).
    EXPECT_EQ(Grid(Bytes(150, 'a'), 200).GetBytes().size(), 118u);
    EXPECT_EQ(Grid(Bytes(110, 'a'), 110).GetBytes().size(), 110u);
}

TEST(ByteGrid, Deleting)
{
    ByteGridModel g = Grid({'a', 'b', 'c'});
    g.SetCurrent(ByteGridModel::kAsciiRow, 1);
    EXPECT_FALSE(g.DeleteBeforeCurrent());   // nothing before column 1
    g.SetCurrent(ByteGridModel::kAsciiRow, 3);
    EXPECT_TRUE(g.DeleteBeforeCurrent());    // 'b'
    EXPECT_EQ(g.GetBytes(), (Bytes{'a', 'c'}));
    EXPECT_EQ(g.Column(), 2);
    EXPECT_TRUE(g.DeleteCurrent());          // 'c'
    EXPECT_EQ(g.GetBytes(), Bytes{'a'});
    g.SetCurrent(ByteGridModel::kAsciiRow, 2);
    EXPECT_FALSE(g.DeleteCurrent());         // the empty column
}

TEST(ByteGrid, TitleCellsMoveToTheFirstByte)
{
    ByteGridModel g = Grid({1, 2});
    g.SetCurrent(0, 2);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Column(), 1);
    g.SetCurrent(2, 0);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Column(), 1);
}

} // namespace
