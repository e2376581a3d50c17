/*
 * Ties the shared keypad window to the current zone and edit mode of its document. A change of the
 * current item sizes and titles the picture; mouse moves then turn a press into one of two drags,
 * a key onto another key or a VEXA source row to another place in its list. Positions, faces and
 * hit tests come from a MultiZoneKeypadKeys built on the spot from the document, so no layout is
 * held here. The view's own state is the pair of list indexes of a row drag: OnMouseMove sets
 * them, Drop uses them, and OnLButtonUp and hideEvent put them back to -1.
 */
#include "multizone/ui/CQRV66View.h"

#include "model/Galleries.h"
#include "model/KeyDrawing.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneKeypadKeys.h"

#include <QMouseEvent>

IMPLEMENT_DYNCREATE(CQRV66View, CKeypadWindowView)

namespace {
// Key codes 0x30 to 0x47, both ends included, are the 24 source keys of a VEXA panel. Taking the
// base off gives the number FindVirtualButtonListIndex looks up, so key 0x32 asks for 2.
constexpr int kSelectKeyBase = 0x30;
constexpr int kSelectKeyLast = 0x47;

bool IsKeypadMode(int mode) { return mode == keypadTypeJyPad || mode == keypadTypeDLVP || mode == keypadTypeVEXA3; }

// The zone has the keypad that the edit mode shows.
bool HasKeypadOfMode(const CJyPZone* zone, int mode)
{
    // A null zone and a mode outside the three both give false, so callers may pass either without
    // a test.
    return zone && ((mode == keypadTypeJyPad && zone->GetJyPad()) || (mode == keypadTypeDLVP && zone->GetDLVP()) ||
                    (mode == keypadTypeVEXA3 && zone->GetVEXA3()));
}
} // namespace

CQRV66View::CQRV66View(QWidget* parent) : CKeypadWindowView("QRV66View", parent)
{
    setObjectName("keypadView");
}

CQRV66View::~CQRV66View() = default;

// The cast gives null for no document as well as for one of another class, so users of Doc() have
// to test it.
CQRV66Doc* CQRV66View::Doc() const { return dynamic_cast<CQRV66Doc*>(JyDoc()); }
CJyPZone* CQRV66View::GetCurrentZone() const { return Doc() ? Doc()->GetCurrentZone() : nullptr; }

void CQRV66View::ApplyEditMode(int mode)
{
    CJyPZone* zone = GetCurrentZone();
    // Hidden before any size is asked for, since KeypadPictureSize is meant for a keypad the zone
    // really has.
    if (!HasKeypadOfMode(zone, mode)) {
        ShowFrame(false);
        return;
    }
    const PictureSize size = KeypadPictureSize(mode, zone);
    SetPictureSize(size.cx, size.cy);
    ShowFrame(true);
}

bool CQRV66View::OnCurrentChanged()
{
    CQRV66Doc* doc = Doc();
    CJyPZone* zone = doc ? doc->GetCurrentZone() : nullptr;
    if (!zone) return false;
    const int mode = doc->GetEditMode();
    ApplyEditMode(mode);
    if (IsKeypadMode(mode)) {
        // The title stays empty when no address is current (negative) or no record is found at it,
        // and is set even so, to keep the former keypad's title from staying up.
        std::string title;
        const int address = zone->GetCurrentKeypadAddress(mode);
        if (const KeypadRecord* k = address >= 0 ? zone->FindKeypad(address) : nullptr)
            title = KeypadViewTitle(mode, zone->GetDLVP() ? zone->GetDLVP()->GetVariant() : 0, zone->m_nZoneNumber,
                                    address, k->m_strName);
        SetTitle(title);
    }
    return true;
}

// ---- Mouse -----------------------------------------------------------------------------------

bool CQRV66View::DragsInMode(int mode) const { return IsKeypadMode(mode); }

bool CQRV66View::IsPanelDrag() const
{
    // Goes by the drag key in m_feedback, so OnMouseMove has to store that key before this can
    // tell the two drags apart.
    CQRV66Doc* doc = Doc();
    return doc && doc->GetEditMode() == keypadTypeVEXA3 && m_feedback.dragKey >= kSelectKeyBase &&
           m_feedback.dragKey <= kSelectKeyLast;
}

RECT CQRV66View::KeyRect(int key) const
{
    CQRV66Doc* doc = Doc();
    CJyPZone* zone = GetCurrentZone();
    if (!doc || !zone || key < 0) return {};
    const POINT at = MultiZoneKeypadKeys(*doc).KeyPosition(*zone, key);
    // The rectangle has the size of the key's present face image, placed at the key's position; a
    // negative key gave an empty one above.
    return GetGalleryImageRect(g_keypadGallery, MultiZoneKeypadKeys(*doc).KeyFace(*zone, key), at.x, at.y);
}

POINT CQRV66View::KeyPosition(int key) const
{
    CQRV66Doc* doc = Doc();
    CJyPZone* zone = GetCurrentZone();
    return doc && zone ? MultiZoneKeypadKeys(*doc).KeyPosition(*zone, key) : POINT{};
}

void CQRV66View::OnMouseMove(POINT p)
{
    CQRV66Doc* doc = Doc();
    CJyPZone* zone = GetCurrentZone();
    CButtonData* cur = doc ? doc->GetCurrentButtonData() : nullptr;
    if (!zone || !cur) return;
    const int k = cur->m_nKey;
    const int mode = doc->GetEditMode();
    // True marks the moment a press becomes a drag. Key, face and icon are taken once here, from
    // the document's current button, so the picked key has to be current by then.
    if (m_drag.Move(p, true)) {
        m_feedback.dragKey = k;
        if (mode == keypadTypeVEXA3 && k >= kSelectKeyBase && k <= kSelectKeyLast) {
            // Both ends start on the same row, so a release before another row is reached counts
            // as no move.
            m_nPanelFrom = m_nPanelTo = zone->FindVirtualButtonListIndex(k - kSelectKeyBase);
            m_feedback.dragFace = m_feedback.dragIcon = -1;
        } else {
            m_feedback.dragFace = MultiZoneKeypadKeys(*doc).KeyFace(*zone, k);
            m_feedback.dragIcon = MultiZoneKeypadKeys(*doc).KeyIcon(*zone, k);
        }
        // With the mouse grabbed, moves and the release still arrive when the pointer leaves the
        // view.
        grabMouse();
    }
    if (m_drag.GetState() != KeypadDrag::dragging) return;

    if (IsPanelDrag()) {
        const auto rows = MultiZoneKeypadKeys(*doc).VexaPanelRows(*zone);
        const PanelRow* row = PanelRowAt(rows, p.x, p.y);
        // Off the rows the target is -1, which Drop treats as nothing to move.
        m_nPanelTo = row ? row->listIndex : -1;
        SetInsertMark(PanelInsertMark(rows, m_nPanelFrom, m_nPanelTo));
        return;
    }
    int t = MultiZoneKeypadKeys(*doc).KeyAt(*zone, p.x, p.y);
    if (t != -1) {
        const DropKey dragged{m_feedback.dragKey, m_feedback.dragFace, doc->IsSourceKey(zone->m_nZoneNumber, m_feedback.dragKey)};
        const DropKey target{t, MultiZoneKeypadKeys(*doc).KeyFace(*zone, t), doc->IsSourceKey(zone->m_nZoneNumber, t)};
        // A key the dragged one may not change places with is tracked like empty space, as -1.
        if (!IsDropCandidate(mode, zone->GetDLVP() ? zone->GetDLVP()->GetVariant() : 0, dragged, target)) t = -1;
    }
    TrackDropTarget(p, t);
}

void CQRV66View::Drop(CJyDocument& doc)
{
    if (!IsPanelDrag()) {
        CKeypadWindowView::Drop(doc);
        return;
    }
    SetInsertMark({});
    CJyPZone* zone = doc.GetCurrentZone();
    // The tests run left to right, so MoveVirtualButtonListTo is reached only with two valid,
    // different indexes: 3 to 5 moves, 3 to 3 or 3 to -1 does not.
    const bool moved = zone && m_nPanelFrom != -1 && m_nPanelTo != -1 && m_nPanelFrom != m_nPanelTo &&
                       MoveVirtualButtonListTo(*zone, m_nPanelFrom, m_nPanelTo);
    // A drop on the row's own place changes nothing.
    UpdateAfterDrop(doc, moved);
}

void CQRV66View::OnLButtonUp()
{
    // The indexes are cleared only after the base has handled the release, because Drop reads
    // them.
    CKeypadWindowView::OnLButtonUp();
    m_nPanelFrom = m_nPanelTo = -1;
}

void CQRV66View::hideEvent(QHideEvent* e)
{
    // A hidden view cannot finish a drag: it ends without changes.
    m_nPanelFrom = m_nPanelTo = -1;
    CancelDrag();
    QWidget::hideEvent(e);
}

// ---- Popups ----------------------------------------------------------------------------------

std::string CQRV66View::ContextMenuName() const
{
    CQRV66Doc* doc = Doc();
    CJyPZone* zone = GetCurrentZone();
    if (!zone) return {};
    // doc needs no test here: a zone can only have been reached through it.
    const int mode = doc->GetEditMode();
    if (!HasKeypadOfMode(zone, mode)) return {};
    const CButtonData* cur = doc->GetCurrentButtonData();
    if (!cur) return "JyPad None";
    // A VEXA key is looked up through the document, while on the other keypads the zone answers,
    // with -1 for a key that belongs to no source.
    const bool source = mode == keypadTypeVEXA3 ? doc->IsSourceKey(zone->m_nZoneNumber, cur->m_nKey)
                                                : zone->FindSourceOfKey(cur->m_nKey) != -1;
    return source ? "JyPad Source" : "JyPad Reg";
}
