#include "shell/ListRules.h"

#include "platform/text/Text.h"

#include <algorithm>

RenameOutcome CheckVirtualButtonRename(const std::string& typed, bool cancelled)
{
    RenameOutcome r;
    std::string name = cancelled ? std::string() : Trim(typed);
    if (name.empty()) {
        r.message = kBlankNameMessage;
        return r;
    }
    if (name.size() > kMaxVirtualButtonName) {
        name.resize(kMaxVirtualButtonName);
        r.message = kNameTruncatedMessage;
    }
    r.accepted = true;
    r.name = name;
    return r;
}

std::string ButtonIdText(int buttonId) { return Format("%d", buttonId + 1); }

int ReorderTarget(int source, int drop, int count)
{
    if (source < 0 || source >= count || drop < 0 || drop >= count || drop == source) return -1;
    return drop > source ? drop + 1 : drop;
}

BandRect InsertionBand(const BandRect& item, const BandRect& client, int source, int drop)
{
    BandRect r{std::max(item.left, client.left), std::max(item.top, client.top), std::min(item.right, client.right),
               std::min(item.bottom, client.bottom)};
    if (drop == source || r.IsEmpty()) return {};
    if (drop > source)
        r.top = r.bottom;
    r.bottom = r.top + 2;
    return r;
}

bool LeavesDragArm(int pressX, int pressY, int x, int y, int inflate)
{
    bool inside = x >= pressX - inflate && x < pressX + inflate && y >= pressY - inflate && y < pressY + inflate;
    return !inside;
}

unsigned ScrollSides(const BandRect& client, int x, int y)
{
    unsigned s = 0;
    if (x < client.left) s |= kScrollLeft;
    if (x >= client.right) s |= kScrollRight;
    if (y < client.top) s |= kScrollUp;
    if (y >= client.bottom) s |= kScrollDown;
    return s;
}

void ScrollStep(unsigned sides, int& dx, int& dy)
{
    dx = dy = 0;
    if (sides & kScrollRight) dx = 15;
    else if (sides & kScrollLeft) dx = -15;
    if (sides & kScrollUp) dy = -30;
    else if (sides & kScrollDown) dy = 30;
}

int DefaultColumnWidth(int column) { return column == 0 ? 60 : 100; }

int ClampColumnWidth(int column, int stored)
{
    return column == 0 ? std::clamp(stored, 20, 100) : std::clamp(stored, 20, 250);
}

namespace {
HTREEITEM Search(const TreeBuilder& tree, HTREEITEM item, const std::string& text, int depth)
{
    // Bounded depth: a broken tree never loops.
    if (depth > 1000) return nullptr;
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
    return Search(tree, start ? start : tree.GetChildItem(TVI_ROOT), text, 0);
}
