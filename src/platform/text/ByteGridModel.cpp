/*
 * Holds a byte string and a current cell, and turns texts typed into that cell into byte changes.
 * TextChanged stores through SetByte first and then calls MoveTo, because a byte added at the end
 * also adds the column to move to. The methods that shorten or replace the string bring the
 * current column back into the new range, so the cell stays inside the grid.
 */
#include "platform/text/ByteGridModel.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>

namespace {
// No string of the grid holds more bytes than this: the longest data an
// RS-232 command (127 bytes with its 9 header bytes) can carry.
constexpr int kHardLimit = 118;

const char* const kControlNames[32] = {"NULL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
                                       "VT",   "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                       "SYN",  "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// A character that is no hexadecimal digit counts as 0; TextChanged filters its text first, so
// none gets here from there.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}
} // namespace

void ByteGridModel::SetMaxLength(int maxLength)
{
    m_nMaxLength = std::clamp(maxLength, 0, kHardLimit);
    if (static_cast<int>(m_bytes.size()) > m_nMaxLength) m_bytes.resize(static_cast<size_t>(m_nMaxLength));
    // Setting the cell to itself clamps it: with 10 bytes cut to 4, a current column of 9 becomes
    // 5.
    SetCurrent(m_nRow, m_nColumn);
}

void ByteGridModel::SetBytes(const Bytes& bytes)
{
    m_bytes = bytes;
    if (static_cast<int>(m_bytes.size()) > m_nMaxLength) m_bytes.resize(static_cast<size_t>(m_nMaxLength));
    SetCurrent(m_nRow, m_nColumn);
}

int ByteGridModel::ByteColumns() const
{
    return std::min(static_cast<int>(m_bytes.size()) + 1, m_nMaxLength + 1);
}

std::string ByteGridModel::ColumnTitle(int column) { return Format("%.2d", column); }

std::string ByteGridModel::CharText(uint8_t b)
{
    if (b < 32) return kControlNames[b];
    return std::string(1, static_cast<char>(b));
}

std::string ByteGridModel::HexText(uint8_t b) { return Format("%.2X", b); }

std::string ByteGridModel::CellText(int row, int column) const
{
    if (row == kTitleRow) return column == 0 ? std::string() : ColumnTitle(column);
    if (column == 0) return row == kAsciiRow ? " ASCII " : row == kHexRow ? " HEX " : std::string();
    size_t i = static_cast<size_t>(column - 1);
    // The column after the last byte has no byte behind it and reads as empty.
    if (column < 1 || i >= m_bytes.size()) return {};
    return row == kAsciiRow ? CharText(m_bytes[i]) : row == kHexRow ? HexText(m_bytes[i]) : std::string();
}

void ByteGridModel::SetCurrent(int row, int column)
{
    if (row <= kTitleRow || column <= 0) {
        row = kAsciiRow;
        column = 1;
    }
    m_nRow = std::min(row, kHexRow);
    // The empty column after the last byte is the furthest one allowed, so an edit there appends
    // exactly one byte.
    m_nColumn = std::min(column, ByteColumns());
}

void ByteGridModel::MoveTo(int column)
{
    // Never beyond the maximum length or the last grid column.
    column = std::min({column, std::max(m_nMaxLength, 1), ByteColumns()});
    // A maximum length of 0 still leaves column 1 to stand on; a column below 1 leaves the cell
    // where it is.
    if (column >= 1) m_nColumn = column;
}

void ByteGridModel::SetByte(int index, uint8_t value)
{
    // A string never grows beyond its maximum length.
    if (index < 0 || index >= m_nMaxLength || index >= kHardLimit) return;
    // Writing past the end fills any gap with zero bytes.
    if (static_cast<size_t>(index) >= m_bytes.size()) m_bytes.resize(static_cast<size_t>(index) + 1, 0);
    m_bytes[static_cast<size_t>(index)] = value;
}

std::string ByteGridModel::FilterHex(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (IsHexInput(c)) out += c;
    return out;
}

ByteGridModel::EditOutcome ByteGridModel::TextChanged(const std::string& typed)
{
    EditOutcome r;
    int c = m_nColumn;
    int index = c - 1;
    if (m_nRow == kHexRow) {
        std::string text = ToUpper(FilterHex(typed));
        if (text.empty() && !typed.empty()) {
            // Nothing but characters a hexadecimal cell refuses (a paste).
            r.changed = false;
            return r;
        }
        // An emptied editor stores 0 rather than removing the byte. One digit is a whole value for
        // now ("4" gives 4) and the cell stays; a second completes it ("4F" gives 4 * 16 + 15 =
        // 79) and moves on. Further digits don't count.
        int value = 0;
        if (text.size() == 1) value = HexValue(text[0]);
        else if (text.size() >= 2) value = HexValue(text[0]) * 16 + HexValue(text[1]);
        SetByte(index, static_cast<uint8_t>(value));
        r.boxText = text;
        if (text.size() >= 2) {
            MoveTo(c + 1);
            r.moved = m_nColumn != c;
        }
    } else if (m_nRow == kAsciiRow) {
        std::string text = typed;
        if (text.size() > 1 && c == m_nMaxLength) text.resize(1);
        // Unlike in the HEX row, an emptied editor leaves the byte as it was.
        if (!text.empty()) SetByte(index, static_cast<uint8_t>(text[0]));
        r.boxText = text;
        if (!text.empty()) {
            MoveTo(c + 1);
            r.moved = m_nColumn != c;
        }
    }
    // After a move the editor stands over another cell, so it gets that cell's text instead of the
    // typed one.
    if (r.moved) r.boxText = CurrentText();
    return r;
}

bool ByteGridModel::DeleteByte(int index)
{
    if (index < 0 || index >= static_cast<int>(m_bytes.size())) return false;
    m_bytes.erase(m_bytes.begin() + index);
    // The byte that followed has slid into this column, so repeated deletes eat forward.
    m_nColumn = std::min(index + 1, ByteColumns());
    return true;
}

// Column 3 stands on index 2, so the byte before it is index 1; in column 1 this gives -1, which
// DeleteByte refuses.
bool ByteGridModel::DeleteBeforeCurrent() { return DeleteByte(m_nColumn - 2); }

bool ByteGridModel::DeleteCurrent() { return DeleteByte(m_nColumn - 1); }
