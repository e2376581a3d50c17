#pragma once
// What the documents draw alike in their keypad pictures: a Jy-Pad's plates,
// and the drag of a key (the key that follows the pointer over no key, or the
// two keys about to swap).
#include "model/KeypadViewRules.h"
#include "platform/gfx/Painter.h"

class CJyPad;
class CView;

// The plate image under each plate the pad has, in its column.
void DrawJyPadPlates(CPainter& g, const CJyPad& pad);
// The plate picture ready to draw, so that the first Jy-Pad painted does not
// convert it (run while the user pauses).
void PrepareJyPadPlates();

// The view's drag; null for a view that shows none.
const KeypadDragFeedback* GetDragFeedbackOf(CView* view);
// A key dragged over no other key follows the pointer, tinted.
void DrawDraggedKey(CPainter& g, const KeypadDragFeedback& drag);
// A drag under way: the floating key over no key; else the two keys swap
// places, tinted: drawSwap(attributes, the drop key's place, the drag key's
// place) draws each key at the other's place.
template <class Pad, class DrawSwap>
void DrawKeyDrag(CPainter& g, const Pad& pad, const KeypadDragFeedback& drag, DrawSwap drawSwap)
{
    if (drag.dropKey == -1) {
        DrawDraggedKey(g, drag);
        return;
    }
    CImageAttributes swap;
    SetKeyMark(swap, KeyMark::swap, true);
    drawSwap(swap, pad.GetKeyPosition(drag.dropKey), pad.GetKeyPosition(drag.dragKey));
}
// The same on a Jy-Pad; nothing without a drag.
void DrawJyPadDrag(CPainter& g, const CJyPad& pad, const KeypadDragFeedback* drag);
