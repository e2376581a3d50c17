/*
 * Carries out the key's list actions on the document's current macro and then brings the visible
 * list and the modified state in line with it. The Can functions answer the enable rules, and the
 * actions test the same conditions again before they change anything. Rows are plain indexes,
 * looked up afresh in the macro on each call. A change goes into the macro first, then the list is
 * refilled or the views are told, and only then is a row selected, since the selection depends on
 * the new row count.
 */
#include "commands/CommandListRules.h"

#include "commands/CJyCmd42.h"
#include "commands/CJyCmd4B.h"
#include "model/AppClipboard.h"
#include "model/CJyDocument.h"
#include "model/CMacro.h"
#include "model/CUpdateHint.h"
#include "platform/doc/ListSink.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace CommandListRules {

namespace {
constexpr unsigned kSelectFocus = LVIS_SELECTED | LVIS_FOCUSED;

void SelectRow(ListSink* list, int row)
{
    // Callers may pass -1, which is what the last row of an emptied list works out to; the range
    // test turns that into no selection.
    if (list && row >= 0 && row < list->GetItemCount()) list->SetItemState(row, kSelectFocus, kSelectFocus);
}
} // namespace

int GetCommandImage(uint8_t opcode)
{
    switch (opcode) {
    case 'E': return 2;
    case 'F': return 3;
    case 'B': return 4;
    case 'G': return 5;
    default: return 6;
    }
}

int ImageOf(const CJyCommand& cmd)
{
    // The cast relies on 'K' being the opcode of CJyCmd4B alone. Without the unwrapping a
    // conditional 'E' command would show image 6 instead of 2.
    if (cmd.GetOpcode() == 'K') return GetCommandImage(static_cast<const CJyCmd4B&>(cmd).GetInnermostOpcode());
    return GetCommandImage(cmd.GetOpcode());
}

void FillRows(CJyDocument& doc, ListSink* list, int (*image)(const CJyCommand&), const RowInfo& info)
{
    if (!list) return;
    // Cleared before the macro is looked up, so that without a current macro the list ends up
    // empty instead of showing old rows.
    list->DeleteAllItems();
    CMacro* macro = doc.GetCurrentMacro();
    if (!macro) return;
    for (int i = 0; i < macro->GetSize(); ++i) {
        const CJyCommand* cmd = macro->GetAt(i);
        const int row = list->InsertItem(i, Format("%d", i + 1), image(*cmd));
        list->SetItemText(row, 1, cmd->GetName());
        list->SetItemText(row, 2, cmd->GetSourceDescription());
        std::string text;
        // An empty std::function throws when called, hence the test of `info` itself first.
        if (info && info(*cmd, text)) list->SetItemText(row, 3, text);
    }
}

int ClampColumnWidth(int width) { return std::clamp(width, 20, 400); }

CJyCommand* GetCommandAt(CJyDocument& doc, int row)
{
    CMacro* macro = doc.GetCurrentMacro();
    return macro ? macro->GetAt(row) : nullptr;
}

bool CanInsertDelay(CJyDocument& doc) { return doc.GetCurrentButtonData() != nullptr; }

bool InsertDelay(CJyDocument& doc)
{
    if (!CanInsertDelay(doc)) return false;
    const int tenths = GetProfileInt("Settings", "Last Delay", 10);
    std::unique_ptr<CJyCommand> delay = std::make_unique<CJyCmd42>(static_cast<uint8_t>(tenths));
    return doc.AddCommand(delay);   // a refused delay dies with `delay`
}

bool CanEdit(CJyDocument& doc, int row)
{
    CJyCommand* cmd = GetCommandAt(doc, row);
    return cmd && cmd->Edit(false);
}

bool EditCommand(CJyDocument& doc, ListSink* list, int row)
{
    CJyCommand* cmd = GetCommandAt(doc, row);
    // Edit(false) only asks whether the command can be edited, as CanEdit does; Edit(true) runs
    // the dialog. A Cancel leaves before the document is marked modified.
    if (!cmd || !cmd->Edit(false) || !cmd->Edit(true)) return false;
    doc.FillCommandList(list);
    doc.SetModifiedFlag(true);
    SelectRow(list, row);
    return true;
}

bool CanCopy(CJyDocument& doc, int row) { return GetCommandAt(doc, row) != nullptr; }

bool Copy(CJyDocument& doc, int row)
{
    CJyCommand* cmd = GetCommandAt(doc, row);
    if (!cmd) return false;
    std::unique_ptr<CJyCommand> clone = cmd->Clone();
    if (!clone) return false;
    g_appClipboard.Set(CAppClipboard::modeCopy, std::move(clone), nullptr, CAppClipboard::kindCommand, 0);
    return true;
}

bool CanPaste() { return g_appClipboard.Holds(CAppClipboard::kindCommand); }

bool Paste(CJyDocument& doc, ListSink* list)
{
    if (!CanPaste()) return false;
    // The cast also gives null for an empty store, so one test covers both a missing object and
    // one of another type.
    auto* stored = dynamic_cast<CJyCommand*>(g_appClipboard.m_pObject.get());
    if (!stored) return false;
    std::unique_ptr<CJyCommand> clone = stored->Clone();
    if (!clone) return false;
    bool placed;
    {
        // The document marks itself modified as it places the command; the
        // paste takes its one undo step below.
        CSuppressCheckPoints once(doc);
        placed = doc.AddCommand(clone);
    }
    if (!placed) return false;
    // Reached only once the command is placed: after a refused paste a cut command is still in the
    // clipboard and can be pasted elsewhere.
    if (g_appClipboard.IsCut()) g_appClipboard.Clear();
    CUpdateHint hint(HINT_CURRENT);
    doc.UpdateAllViews(nullptr, 0, &hint);
    doc.SetModifiedFlag(true);
    if (list) SelectRow(list, list->GetItemCount() - 1);   // also scrolls it into view
    return true;
}

bool Delete(CJyDocument& doc, ListSink* list, int row)
{
    CMacro* macro = doc.GetCurrentMacro();
    if (!macro || !macro->GetAt(row)) return false;
    macro->RemoveAt(row);
    CUpdateHint hint(HINT_MACRO);
    doc.UpdateAllViews(nullptr, 0, &hint);
    doc.SetModifiedFlag(true);
    // With four rows, deleting row 3 leaves a count of 3 and selects min(3, 2) = 2. Deleting the
    // only row gives -1, which SelectRow ignores.
    if (list) SelectRow(list, std::min(row, list->GetItemCount() - 1));
    return true;
}

bool Reorder(CJyDocument& doc, ListSink* list, int from, int to)
{
    CMacro* macro = doc.GetCurrentMacro();
    // Both rows are checked before anything is detached. With n commands `to` is at most n - 1,
    // which after the detach is still a valid place to insert: the end.
    const bool inside = macro && macro->GetAt(from) && macro->GetAt(to);
    if (!inside || to == from) {
        doc.FillCommandList(list);
        return false;
    }
    // Taken out first, so the drop row's index is where the command ends:
    // behind the drop row when dragged down, before it when dragged up.
    macro->InsertAt(to, macro->Detach(from));
    doc.FillCommandList(list);
    SelectRow(list, to);
    doc.SetModifiedFlag(true);
    return true;
}

} // namespace CommandListRules
