#pragma once
// The edit model of the byte-string grid: one column per byte with its
// character (control characters by name) and its two hexadecimal digits,
// one empty column after the last byte, and the editing rules of the cell
// editor. The grid window only shows it and forwards keys and texts.
#include "platform/core/Types.h"

#include <cctype>
#include <string>

class ByteGridModel {
public:
    static constexpr int kTitleRow = 0, kAsciiRow = 1, kHexRow = 2;
    static constexpr int kRows = 3;

    void SetMaxLength(int maxLength);
    int GetMaxLength() const { return m_nMaxLength; }
    // The bytes are cut to the maximum length.
    void SetBytes(const Bytes& bytes);
    const Bytes& GetBytes() const { return m_bytes; }

    // Byte columns shown: one more than the bytes, never more than the
    // maximum length + 1. Grid columns are these plus the title column.
    int ByteColumns() const;
    int GridColumns() const { return ByteColumns() + 1; }
    std::string CellText(int row, int column) const;
    static std::string ColumnTitle(int column);          // "01", "02", ...
    static std::string CharText(uint8_t byte);           // "NULL".."US" or the character
    static std::string HexText(uint8_t byte);            // "%.2X"

    // The current cell; a title row or column moves to cell (1, 1).
    void SetCurrent(int row, int column);
    int Row() const { return m_nRow; }
    int Column() const { return m_nColumn; }
    std::string CurrentText() const { return CellText(m_nRow, m_nColumn); }

    struct EditOutcome {
        std::string boxText;   // what the editor shows afterwards
        bool moved = false;    // the current column moved on
        bool changed = true;   // false: the text held nothing the cell takes
    };
    // A change of the editor's text in the current cell.
    EditOutcome TextChanged(const std::string& text);

    // Characters that reach the editor in the HEX row.
    static bool IsHexInput(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
    // A pasted or typed text as the HEX row's editor takes it.
    static std::string FilterHex(const std::string& text);

    // Backspace in an empty editor (or over a selection): the byte before
    // the current column. Delete: the current byte. False when there is no
    // such byte.
    bool DeleteBeforeCurrent();
    bool DeleteCurrent();

private:
    void SetByte(int index, uint8_t value);
    bool DeleteByte(int index);
    void MoveTo(int column);

    Bytes m_bytes;
    int m_nMaxLength = 100;
    int m_nRow = 1;
    int m_nColumn = 1;
};
