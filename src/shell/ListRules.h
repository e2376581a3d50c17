#pragma once
// Rules of the key list and the drag-reorder lists that need no window:
// renaming a virtual button, where a dragged item lands, the insertion band,
// when a press becomes a drag, auto-scrolling, stored column widths, and the
// text search of a tree.
#include "platform/doc/TreeBuilder.h"

#include <string>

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

// The key list shows button ids from 1.
std::string ButtonIdText(int buttonId);

// The index handed to the move when item `source` is dropped on item
// `drop` of a list of `count` items: behind the drop item when moving down,
// before it when moving up; -1 when nothing moves (dropped on itself or on
// no item).
int ReorderTarget(int source, int drop, int count);

struct BandRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const BandRect&) const = default;
};
// The 2-pixel band drawn where a dragged item would land: the drop item's
// rectangle clipped to the client area; its bottom edge down when the drop
// item is below the source, its top 2 pixels when above, none on itself.
BandRect InsertionBand(const BandRect& item, const BandRect& client, int source, int drop);

// A press arms a drag; the drag starts once the mouse leaves the press point
// inflated by that many pixels.
bool LeavesDragArm(int pressX, int pressY, int x, int y, int inflate = 10);

enum : unsigned { kScrollLeft = 1, kScrollRight = 2, kScrollUp = 4, kScrollDown = 8 };
// Sides of the client area that the point lies outside of.
unsigned ScrollSides(const BandRect& client, int x, int y);
// One auto-scroll step for those sides: 15 pixels sideways, 30 up or down.
void ScrollStep(unsigned sides, int& dx, int& dy);

// Stored widths of the key list's columns, kept in their ranges ("W0"
// 20..100, "W1" 20..250).
int ClampColumnWidth(int column, int stored);
int DefaultColumnWidth(int column);

// The first item whose text equals `text` exactly: from `start` (the first
// root item when null) along its later siblings, each item's children being
// searched before the item itself. Null when none.
HTREEITEM FindTreeItem(const TreeBuilder& tree, HTREEITEM start, const std::string& text);
