/*
 * Decides the outcome of renaming a virtual button, deleting commands, sizing columns and
 * searching a tree by text. The rename check changes nothing itself and returns its result to the
 * caller, while the deletion asks the user and then empties the macro directly.
 */
#include "shell/ListRules.h"

#include "model/CButtonData.h"
#include "model/CJyDocument.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>

RenameOutcome CheckVirtualButtonRename(const std::string& typed, bool cancelled)
{
    RenameOutcome r;
    // A cancelled edit becomes an empty name, so it leaves by the same exit with the same message.
    std::string name = cancelled ? std::string() : Trim(typed);
    if (name.empty()) {
        r.message = kBlankNameMessage;
        return r;
    }
    // Too long is still accepted: "Living Room Lamp" becomes "Living Roo" with a message, so test
    // `accepted`, not whether the message is empty.
    if (name.size() > kMaxVirtualButtonName) {
        name.resize(kMaxVirtualButtonName);
        r.message = kNameTruncatedMessage;
    }
    r.accepted = true;
    r.name = name;
    return r;
}

bool DeleteCurrentCommands(CJyDocument& doc, unsigned boxStyle)
{
    if (AfxMessageBox(kDeleteCommandsQuestion, boxStyle) != IDYES) return false;
    // Asked first: the button is the one current once the user answered.
    CButtonData* data = doc.GetCurrentButtonData();
    if (!data) return false;
    data->m_macro.RemoveAll();
    return true;
}

std::string ButtonIdText(int buttonId) { return Format("%d", buttonId + 1); }

int DefaultColumnWidth(int column) { return column == 0 ? 60 : 100; }

int ClampColumnWidth(int column, int stored)
{
    // For column 0 a stored 300 becomes 100, for the others 250; 0 becomes 20 in both cases.
    return column == 0 ? std::clamp(stored, 20, 100) : std::clamp(stored, 20, 250);
}

namespace {
HTREEITEM Search(const TreeBuilder& tree, HTREEITEM item, const std::string& text, int depth)
{
    // Bounded depth: a broken tree never loops.
    if (depth > 1000) return nullptr;
    // Siblings are walked in this loop and only children recurse, so depth counts levels, not
    // items.
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (HTREEITEM child = tree.GetChildItem(item))
            if (HTREEITEM found = Search(tree, child, text, depth + 1)) return found;
        if (tree.GetItemText(item) == text) return item;
    }
    return nullptr;
}
} // namespace

HTREEITEM FindTreeItem(const TreeBuilder& tree, HTREEITEM start, const std::string& text)
{
    // With a given start, its parent and earlier siblings are not searched.
    return Search(tree, start ? start : tree.GetChildItem(TVI_ROOT), text, 0);
}
