#pragma once
// Rules of the button lists that need no window: renaming a virtual
// button, deleting a button's commands, stored column widths, and the text
// search of a tree. Where a dragged item lands and how the list scrolls
// meanwhile are the drag-reorder rules.
#include "platform/doc/DragReorder.h"
#include "platform/doc/TreeBuilder.h"

#include <string>

class CJyDocument;

inline constexpr int kMaxVirtualButtonName = 10;
inline constexpr const char* kBlankNameMessage = "The name cannot be left blank. Operation cancelled!";
inline constexpr const char* kNameTruncatedMessage = "The maximum length was exceeded. The name has been truncated.";

struct RenameOutcome {
    bool accepted = false;
    std::string name;       // trimmed and cut, when accepted
    std::string message;    // shown to the user, empty for none
};
// The end of an in-place rename. A cancelled edit, an empty name and a name
// of blanks only are refused alike.
RenameOutcome CheckVirtualButtonRename(const std::string& typed, bool cancelled);

inline constexpr const char* kDeleteCommandsQuestion = "This will delete all associated commands. Continue?";

// Empties the current button's commands once the user agrees (`boxStyle`
// the question's buttons and icon). False when refused or when no button is
// current; on true the caller tells its views and marks the project changed,
// each family in its own way.
bool DeleteCurrentCommands(CJyDocument& doc, unsigned boxStyle);

// The key list shows button ids from 1.
std::string ButtonIdText(int buttonId);

// Stored widths of the key list's columns, kept in their ranges ("W0"
// 20..100, "W1" 20..250).
int ClampColumnWidth(int column, int stored);
int DefaultColumnWidth(int column);

// The first item whose text equals `text` exactly: from `start` (the first
// root item when null) along its later siblings, each item's children being
// searched before the item itself. Null when none.
HTREEITEM FindTreeItem(const TreeBuilder& tree, HTREEITEM start, const std::string& text);
