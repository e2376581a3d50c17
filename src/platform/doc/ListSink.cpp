/*
 * Finds a document's command list through its views, and implements the list in memory. Rows are
 * checked against the current count before use: InsertItem turns one out of range into an append,
 * while the setters answer false and the getters 0 or an empty text.
 */
#include "platform/doc/ListSink.h"

#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"

ListSink* FindCommandList(const CDocument& doc)
{
    // The cast goes sideways from the view to the host interface; a host whose list is null is
    // passed over and the search goes on.
    for (CView* v : doc.GetViews())
        if (auto* host = dynamic_cast<CommandListHost*>(v))
            if (ListSink* list = host->GetCommandList()) return list;
    return nullptr;
}

int SelectedCommandRow(const CDocument& doc)
{
    const ListSink* list = FindCommandList(doc);
    return list ? list->GetSelectedIndex() : -1;
}

int MemoryList::InsertItem(int row, const std::string& text, int image)
{
    if (row < 0 || row > GetItemCount()) row = GetItemCount();
    Row r;
    r.columns.push_back(text);
    r.image = image;
    rows.insert(rows.begin() + row, std::move(r));
    return row;
}

bool MemoryList::SetItemText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column > 63) return false;
    auto& cols = rows[row].columns;
    // Columns grow on demand: setting column 3 of a new row leaves columns 1 and 2 empty.
    if (cols.size() <= size_t(column)) cols.resize(size_t(column) + 1);
    cols[column] = text;
    return true;
}

bool MemoryList::SetItemData(int row, uintptr_t data)
{
    if (row < 0 || row >= GetItemCount()) return false;
    rows[row].data = data;
    return true;
}

int MemoryList::GetSelectedIndex() const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (rows[i].state & LVIS_SELECTED) return i;
    return -1;
}

bool MemoryList::SetItemState(int row, unsigned state, unsigned mask)
{
    if (row < 0 || row >= GetItemCount()) return false;
    // One selected row and one focused row, as in the list window.
    const unsigned taken = state & mask & (LVIS_SELECTED | LVIS_FOCUSED);
    for (auto& r : rows) r.state &= ~taken;
    rows[row].state = (rows[row].state & ~mask) | (state & mask);
    lastShown = row;
    return true;
}

unsigned MemoryList::GetItemState(int row, unsigned mask) const
{
    if (row < 0 || row >= GetItemCount()) return 0;
    return rows[row].state & mask;
}

std::string MemoryList::Text(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0 || size_t(column) >= rows[row].columns.size()) return {};
    return rows[row].columns[column];
}
