/*
 * Plain arithmetic for drag reordering that keeps no state. Points are tested half-open: left and
 * top edges count as inside, right and bottom edges as outside.
 */
#include "platform/doc/DragReorder.h"

#include <algorithm>

int ReorderTarget(int source, int drop, int count)
{
    if (source < 0 || source >= count || drop < 0 || drop >= count || drop == source) return -1;
    // The index counts positions with the source still in the list: source 1 dropped on 3 gives 4,
    // source 3 dropped on 1 gives 1.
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
    // Pressed at x 100 with inflate 10, the mouse stays inside from 90 to 109; 110 starts the
    // drag.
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
    // Should both bits of an axis be set, right wins over left and up over down.
    if (sides & kScrollRight) dx = 15;
    else if (sides & kScrollLeft) dx = -15;
    if (sides & kScrollUp) dy = -30;
    else if (sides & kScrollDown) dy = 30;
}
