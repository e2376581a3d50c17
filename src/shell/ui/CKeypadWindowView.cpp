/*
 * Runs the keypad picture window that several views share: it places the frame, lets the document
 * draw and hit-test the keys, and turns mouse input into selection, macro tests and swaps. A press
 * picks a key and arms m_drag, TrackDropTarget keeps m_feedback current during the drag, and
 * letting go drops and then resets both. Once OnDocumentClosing has run, JyDoc gives null and the
 * work that needs the document is skipped.
 */
#include "shell/ui/CKeypadWindowView.h"

#include "model/CJyDocument.h"
#include "model/CJyPZone.h"
#include "model/CUpdateHint.h"
#include "platform/text/Text.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ViewPlacement.h"

#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

IMPLEMENT_DYNAMIC(CKeypadWindowView, CKeypadView)

namespace {
constexpr unsigned kProjectMenus = 86;
} // namespace

CKeypadWindowView::CKeypadWindowView(const char* placementName, QWidget* parent)
    : CKeypadView(parent), m_placementName(placementName)
{
    // The set-up calls pure virtual hooks, which cannot run from this constructor; the timer waits
    // until the derived object is complete.
    QTimer::singleShot(0, this, [this] { OnInitialUpdate(); });
}

CKeypadWindowView::~CKeypadWindowView() = default;

CJyDocument* CKeypadWindowView::JyDoc() const
{
    return m_bClosing ? nullptr : dynamic_cast<CJyDocument*>(GetDocument());
}

void CKeypadWindowView::OnDocumentClosing()
{
    // The frame still stands here.
    if (m_bInitialUpdateDone && !m_bClosing) {
        if (KeepsEveryPlacement()) SaveFramePlacement(this, m_placementName);
        else SaveUsualFramePlacement(this, m_placementName);
    }
    // Set after the save, so a second call does not store the placement again.
    m_bClosing = true;
}

void CKeypadWindowView::OnInitialUpdate()
{
    // Without a document the done flag stays false, so closing never stores a placement that was
    // not restored.
    if (m_bInitialUpdateDone || !JyDoc()) return;
    m_bInitialUpdateDone = true;
    RestoreFramePlacement(this, m_placementName);
    SetTitleOnlyFrame(this);
    ApplyEditMode(JyDoc()->GetEditMode());
    // The framework's update: the view only asks the others to follow.
    CUpdateHint hint(0x03);
    JyDoc()->CDocument::UpdateAllViews(nullptr, 0, &hint);
}

void CKeypadWindowView::SetTitle(const std::string& title)
{
    m_strTitle = title;
    SetFrameTitle(this, title);
}

void CKeypadWindowView::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    if (!JyDoc() || !(HintFlags(pHint) & HINT_CURRENT)) return;
    // Switching the mode and showing or hiding the frame activate other
    // windows and update the views again; this view has done its part then.
    if (m_bInUpdate) return;
    m_bInUpdate = true;
    if (OnCurrentChanged()) update();
    m_bInUpdate = false;
}

void CKeypadWindowView::DrawPicture(CPainter& g)
{
    if (CJyDocument* doc = JyDoc()) doc->DrawKeypad(&g, this);
}

int CKeypadWindowView::PickKeyAt(int x, int y)
{
    CJyDocument* doc = JyDoc();
    if (!doc) return -1;
    // This only queues the paint, so the picture is drawn after the hit test below has finished.
    update();
    return doc->HitTestKeypad(this, x, y);
}

// ---- Mouse -----------------------------------------------------------------------------------

void CKeypadWindowView::mousePressEvent(QMouseEvent* e)
{
    const POINT p = ToLogical(e->position().toPoint());
    if (e->button() == Qt::LeftButton) OnLButtonDown(p);
    else if (e->button() == Qt::RightButton) PickKeyAt(p.x, p.y);   // the popup acts on that key
    QWidget::mousePressEvent(e);
}

void CKeypadWindowView::OnLButtonDown(POINT p)
{
    CJyDocument* doc = JyDoc();
    if (!doc) return;
    if (PickKeyAt(p.x, p.y) == -1) return;
    if (doc->IsTestModeChecked()) {
        // Paints at once, where update() would wait, so the picked key shows before its macro is
        // tested.
        repaint();
        doc->TestCurrentMacro();
        // Looked up again because the project may have closed during the test; no drag is armed
        // then.
        if (!JyDoc()) return;
    }
    m_drag.Press(p, true, DragsInMode(doc->GetEditMode()));
}

void CKeypadWindowView::TrackDropTarget(POINT p, int target)
{
    // With no target so far, the dragged button was drawn at a free position; that area is marked
    // before the button moves.
    if (m_feedback.dropKey == -1) InvalidateLogicalRect(DragButtonRect());
    if (target != m_feedback.dropKey) {
        // Going from key 4 to no target redraws key 4 and the dragged key's own place; the
        // rectangle for -1 is empty.
        InvalidateLogicalRect(KeyRect(m_feedback.dropKey));
        InvalidateLogicalRect(KeyRect(target));
        InvalidateLogicalRect(KeyRect(m_feedback.dragKey));
        m_feedback.dropKey = target;
    }
    if (target == -1) CentreDragButtonOn(p);
    else m_feedback.dragPos = KeyPosition(target);
    // Marked again after the move, now for the new position.
    InvalidateLogicalRect(DragButtonRect());
}

void CKeypadWindowView::OnLButtonUp()
{
    CJyDocument* doc = JyDoc();
    // Read before Release, so the mouse capture is let go only when a drag was under way. Without
    // a document the drop is skipped, but the drag state is still cleared.
    const bool dragging = m_drag.GetState() == KeypadDrag::dragging;
    if (dragging && doc) Drop(*doc);
    if (dragging) releaseMouse();
    m_drag.Release();
    ResetDrag();
    update();
}

void CKeypadWindowView::Drop(CJyDocument& doc)
{
    // Letting go over no target swaps nothing and sends no update to the other views.
    if (m_feedback.dropKey != -1) SwapDroppedKeys(doc);
}

void CKeypadWindowView::SwapDroppedKeys(CJyDocument& doc)
{
    CJyPZone* zone = doc.GetCurrentZone();
    // A drop on the key's own place changes nothing.
    const bool swap = zone && m_feedback.dropKey != m_feedback.dragKey;
    if (swap) {
        // Dragging key 3 onto key 7 swaps the two and then selects 7, so the selection follows the
        // dragged key.
        doc.SwapKeys(zone, m_feedback.dragKey, m_feedback.dropKey);
        doc.SelectButtonData(zone->m_nZoneNumber, zone->GetCurrentSource(), 0, m_feedback.dropKey);
    }
    // Called without a swap too: the views refresh, but the document is not marked as modified.
    UpdateAfterDrop(doc, swap);
}

void CKeypadWindowView::UpdateAfterDrop(CJyDocument& doc, bool modified)
{
    update();
    CUpdateHint hint(HINT_CURRENT);
    doc.CDocument::UpdateAllViews(this, 0, &hint);
    if (modified) doc.SetModifiedFlag(true);
}

// ---- Popups ----------------------------------------------------------------------------------

void CKeypadWindowView::contextMenuEvent(QContextMenuEvent* e)
{
    const std::string name = ContextMenuName();
    CMainFrame* main = CMainFrame::Instance();
    if (name.empty() || !main) return;
    auto menu = std::make_unique<QMenu>(Frame() ? static_cast<QWidget*>(Frame()) : this);
    // If no popup is built, the unique_ptr frees the menu here; otherwise ownership passes to
    // TrackPopup.
    if (!main->Router().BuildPopup(menu.get(), kProjectMenus, ToQString(name))) return;
    TrackPopup(std::move(menu), e->globalPos());
}
