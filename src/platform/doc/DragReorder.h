#pragma once
// What a list reordered by dragging decides without a window: where a
// dragged item lands, the insertion band, when a press becomes a drag, and
// auto-scrolling while the mouse is outside the list.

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
