#pragma once
// A report list that a document fills row by row (the command list of a
// key): rows of column texts with an image and a data word, and one
// selection. The list window implements it; MemoryList keeps it for tests.
#include <cstdint>
#include <string>
#include <vector>

// Item state bits.
enum : unsigned { LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2 };

class ListSink {
public:
    virtual ~ListSink() = default;
    virtual void DeleteAllItems() = 0;
    // Inserts a row before `row` (clamped to the end) with its column-0 text;
    // the row's index.
    virtual int InsertItem(int row, const std::string& text, int image = -1) = 0;
    virtual bool SetItemText(int row, int column, const std::string& text) = 0;
    virtual bool SetItemData(int row, uintptr_t data) = 0;
    virtual int GetItemCount() const = 0;
    virtual int GetSelectedIndex() const = 0;                  // -1: none
    // Also scrolls the row into view. One row at most is selected and one
    // focused: selecting or focusing a row takes that from any other row.
    virtual bool SetItemState(int row, unsigned state, unsigned mask) = 0;
    // The row's state bits within mask; 0 for a row outside the list.
    virtual unsigned GetItemState(int row, unsigned mask) const = 0;
};

class MemoryList : public ListSink {
public:
    struct Row {
        std::vector<std::string> columns;
        int image = -1;
        uintptr_t data = 0;
        unsigned state = 0;
    };
    void DeleteAllItems() override { rows.clear(); }
    int InsertItem(int row, const std::string& text, int image = -1) override;
    bool SetItemText(int row, int column, const std::string& text) override;
    bool SetItemData(int row, uintptr_t data) override;
    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    int GetSelectedIndex() const override;
    bool SetItemState(int row, unsigned state, unsigned mask) override;
    unsigned GetItemState(int row, unsigned mask) const override;
    std::string Text(int row, int column) const;
    std::vector<Row> rows;
    int lastShown = -1;        // the row last scrolled into view
};

// A view that holds a key's command list (the tabbed setup window with its
// "Command List" page); device tests walk the list while a macro runs.
class CDocument;

class CommandListHost {
public:
    virtual ~CommandListHost() = default;
    virtual ListSink* GetCommandList() = 0;   // null while the page is not there
};

// The command list of the first of the document's views that holds one, or null.
ListSink* FindCommandList(const CDocument& doc);
// The selected row of that list: -1 without a list or a selected row.
int SelectedCommandRow(const CDocument& doc);
