/*
 * Paints Jy-Pad plates and a key drag into the caller's painter, with the images of
 * g_keypadGallery. A view's drag reaches these drawers as a KeypadDragFeedback, read through
 * GetDragFeedbackOf. DrawJyPadDrag passes it to DrawKeyDrag, which either floats the key by
 * DrawDraggedKey or calls back the lambda that draws the swap.
 */
#include "model/KeypadPictureDrawing.h"

#include "model/CBtnGalleryImage.h"
#include "model/CJyPad.h"
#include "model/Galleries.h"
#include "model/KeyDrawing.h"
#include "platform/doc/CView.h"

void DrawJyPadPlates(CPainter& g, const CJyPad& pad)
{
    const CBtnGalleryImage* plate = g_keypadGallery.FindImage(0);
    if (!plate) return;
    for (int which : {CJyPad::plateMaster, CJyPad::plateFunction, CJyPad::plateNumeric}) {
        const int position = pad.GetPlatePosition(which);
        if (position == -1) continue;
        const POINT offset = GetJyPadPlateOffset(position);
        plate->Draw(g, offset.x, offset.y, nullptr);
    }
}

void PrepareJyPadPlates()
{
    if (const CBtnGalleryImage* plate = g_keypadGallery.FindImage(0)) plate->GetCache();
}

const KeypadDragFeedback* GetDragFeedbackOf(CView* view)
{
    // The cast asks at run time whether the view also implements KeypadViewState; a null view
    // gives null too.
    auto* state = dynamic_cast<KeypadViewState*>(view);
    return state ? &state->GetDragFeedback() : nullptr;
}

void DrawDraggedKey(CPainter& g, const KeypadDragFeedback& drag)
{
    CImageAttributes a;
    SetKeyMark(a, KeyMark::drag, true);
    DrawButtonImages(g_keypadGallery, g, drag.dragFace, drag.dragIcon, drag.dragPos.x, drag.dragPos.y, &a);
}

void DrawJyPadDrag(CPainter& g, const CJyPad& pad, const KeypadDragFeedback* drag)
{
    if (!drag || drag->dragKey == -1) return;
    DrawKeyDrag(g, pad, *drag, [&](const CImageAttributes& swap, POINT to, POINT from) {
        // `to` is the drop key's corner and `from` the drag key's, so each face lands on the
        // other's place.
        DrawButtonImages(g_keypadGallery, g, drag->dragFace, drag->dragIcon, to.x, to.y, &swap);
        DrawButtonImages(g_keypadGallery, g, GetJyPadKeyImageId(drag->dropKey), pad.GetKeyValue(drag->dropKey),
                         from.x, from.y, &swap);
    });
}
