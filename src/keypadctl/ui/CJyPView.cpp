#include "keypadctl/ui/CJyPView.h"

#include "keypadctl/CJyPDoc.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "model/KeyDrawing.h"
#include "platform/text/Text.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ViewPlacement.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

IMPLEMENT_DYNCREATE(CJyPView, CKeypadView)

namespace {
constexpr const char* kPlacementName = "JyPView";
constexpr unsigned kProjectMenus = 86;
constexpr unsigned kEditClear = 57632;   // "Delete Commands\tDel"
} // namespace

CJyPView::CJyPView(QWidget* parent) : CKeypadView(parent)
{
    setObjectName("jyPadView");
    setFocusPolicy(Qt::ClickFocus);   // for its Del key
    OnCommand(ID_EDIT_COPY, [this] {
        if (CJyPDoc* d = Doc()) d->CopyKeyCommands(false);
    });
    OnCommand(ID_EDIT_CUT, [this] {
        if (CJyPDoc* d = Doc()) d->CopyKeyCommands(true);
    });
    auto copyRule = [this](CCmdUI& ui) { ui.Enable(Doc() && Doc()->CanCopyKeyCommands()); };
    CCmdTarget::OnUpdate(ID_EDIT_COPY, copyRule);
    CCmdTarget::OnUpdate(ID_EDIT_CUT, copyRule);
    OnCommand(ID_EDIT_PASTE, [this] {
        if (CJyPDoc* d = Doc()) d->Paste();
    });
    CCmdTarget::OnUpdate(ID_EDIT_PASTE, [this](CCmdUI& ui) {
        const std::string text = Doc() ? Doc()->GetPasteText() : std::string();
        ui.Enable(!text.empty());
        if (!text.empty()) ui.SetText(text);
    });
    OnCommand(kEditClear, [this] {
        if (CJyPDoc* d = Doc()) d->OnCmdMsg(CJyPDoc::ID_JYP_DELETE_KEY_COMMANDS, nullptr);
    });
    CCmdTarget::OnUpdate(kEditClear, [this](CCmdUI& ui) {
        CCmdUI probe(CJyPDoc::ID_JYP_DELETE_KEY_COMMANDS);
        ui.Enable(Doc() && Doc()->OnCmdMsg(CJyPDoc::ID_JYP_DELETE_KEY_COMMANDS, &probe) && probe.m_bEnabled);
    });
    QTimer::singleShot(0, this, [this] { OnInitialUpdate(); });
}

CJyPView::~CJyPView() = default;

CJyPDoc* CJyPView::Doc() const { return m_bClosing ? nullptr : dynamic_cast<CJyPDoc*>(GetDocument()); }

void CJyPView::OnDocumentClosing()
{
    if (m_bInitialUpdateDone && !m_bClosing) SaveUsualFramePlacement(this, kPlacementName);
    m_bClosing = true;
}

void CJyPView::OnInitialUpdate()
{
    if (m_bInitialUpdateDone || !Doc()) return;
    m_bInitialUpdateDone = true;
    RestoreFramePlacement(this, kPlacementName);
    SetTitleOnlyFrame(this);
    ApplyEditMode(Doc()->GetEditMode());
    CUpdateHint hint(0x03);
    Doc()->UpdateAllViews(nullptr, 0, &hint);
}

void CJyPView::ApplyEditMode(int mode)
{
    CJyPDoc* doc = Doc();
    if (!doc) return;
    const PictureSize size = CJyPDoc::GetKeypadPictureSize(doc->GetCurrentZone());
    if (mode == keypadTypeJyPad && size.cx > 0) {
        SetPictureSize(size.cx, size.cy);
        ShowFrame(true);
        return;
    }
    // The pad went away under the shown view (a deleted zone): back to the
    // base setup.
    if (isVisible() && doc->GetEditMode() == keypadTypeJyPad) doc->SetEditMode(1);
    ShowFrame(false);
}

void CJyPView::SetTitle(const std::string& title)
{
    m_strTitle = title;
    SetFrameTitle(this, title);
}

void CJyPView::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    CJyPDoc* doc = Doc();
    if (!doc || !(HintFlags(pHint) & HINT_CURRENT)) return;
    // Switching the mode and showing or hiding the frame update the views
    // again; this view has done its part by then.
    if (m_bInUpdate) return;
    m_bInUpdate = true;
    ApplyEditMode(doc->GetEditMode());
    CJyPZone* zone = doc->GetCurrentZone();
    if (zone && doc->GetEditMode() == keypadTypeJyPad) {
        const int address = zone->GetCurrentKeypadAddress(keypadTypeJyPad);
        SetTitle(address >= 0 && zone->FindKeypad(address)
                     ? Format("Jy-Pad - Zone %d, Address %X", zone->m_nZoneNumber + 1, unsigned(address))
                     : std::string());
    }
    update();
    m_bInUpdate = false;
}

void CJyPView::DrawPicture(CPainter& g)
{
    if (CJyPDoc* doc = Doc()) doc->DrawKeypad(&g, this);
}

int CJyPView::SelectKeyAt(int x, int y)
{
    CJyPDoc* doc = Doc();
    if (!doc) return -1;
    update();
    return doc->HitTestKeypad(this, x, y);
}

// ---- Mouse -----------------------------------------------------------------------------------

void CJyPView::ActivateFrame()
{
    // A click makes the keypad window the active one, so that the edit
    // commands and the popup's entries reach this view.
    QMdiSubWindow* frame = Frame();
    if (frame && frame->mdiArea() && frame->mdiArea()->activeSubWindow() != frame)
        frame->mdiArea()->setActiveSubWindow(frame);
}

void CJyPView::mousePressEvent(QMouseEvent* e)
{
    const POINT p = ToLogical(e->position().toPoint());
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) ActivateFrame();
    if (e->button() == Qt::LeftButton) OnLButtonDown(p);
    else if (e->button() == Qt::RightButton) SelectKeyAt(p.x, p.y);
    QWidget::mousePressEvent(e);
}

void CJyPView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        CCmdUI ui(kEditClear);
        if (OnCmdMsg(kEditClear, &ui) && ui.m_bEnabled) OnCmdMsg(kEditClear, nullptr);
        e->accept();
        return;
    }
    CKeypadView::keyPressEvent(e);
}

void CJyPView::OnLButtonDown(POINT p)
{
    CJyPDoc* doc = Doc();
    if (!doc) return;
    const int key = SelectKeyAt(p.x, p.y);
    if (key == -1) return;
    if (doc->IsTestModeChecked()) {
        repaint();
        doc->TestCurrentMacro();
        if (!Doc()) return;
    }
    m_drag.Press(p, true, doc->GetEditMode() == keypadTypeJyPad);
}

RECT CJyPView::KeyRect(int key) const
{
    CJyPDoc* doc = Doc();
    CJyPZone* zone = doc ? doc->GetCurrentZone() : nullptr;
    if (!zone || !zone->GetJyPad() || key < 0) return {};
    const POINT at = zone->GetJyPad()->GetKeyPosition(key);
    return GetJyPadKeyRect(key, at.x, at.y);
}

void CJyPView::OnMouseMove(POINT p)
{
    CJyPDoc* doc = Doc();
    CJyPZone* zone = doc ? doc->GetCurrentZone() : nullptr;
    CButtonData* cur = doc ? doc->GetCurrentButtonData() : nullptr;
    if (!zone || !zone->GetJyPad() || !cur || doc->GetEditMode() != keypadTypeJyPad) return;
    if (m_drag.Move(p, true)) {
        m_feedback.dragKey = cur->m_nKey;
        m_feedback.dragFace = GetJyPadKeyImageId(cur->m_nKey);
        m_feedback.dragIcon = zone->GetJyPad()->GetKeyValue(cur->m_nKey);
        grabMouse();
        return;
    }
    if (m_drag.GetState() != KeypadDrag::dragging) return;
    if (m_feedback.dropKey == -1) InvalidateLogicalRect(DragButtonRect());
    const int target = doc->FindDropTarget(m_feedback.dragKey, p.x, p.y);
    if (target != m_feedback.dropKey) {
        InvalidateLogicalRect(KeyRect(m_feedback.dropKey));
        m_feedback.dropKey = target;
        InvalidateLogicalRect(KeyRect(target));
        InvalidateLogicalRect(KeyRect(m_feedback.dragKey));
    }
    if (target == -1) CentreDragButtonOn(p);
    else m_feedback.dragPos = zone->GetJyPad()->GetKeyPosition(target);
    InvalidateLogicalRect(DragButtonRect());
}

void CJyPView::OnLButtonUp()
{
    CJyPDoc* doc = Doc();
    const bool dragging = m_drag.GetState() == KeypadDrag::dragging;
    if (dragging && doc && m_feedback.dropKey != -1) {
        CJyPZone* zone = doc->GetCurrentZone();
        // A drop on the key's own place changes nothing.
        const bool swap = zone && m_feedback.dropKey != m_feedback.dragKey;
        if (swap) {
            doc->SwapKeys(zone, m_feedback.dragKey, m_feedback.dropKey);
            doc->SelectButtonData(zone->m_nZoneNumber, zone->GetCurrentSource(), 0, m_feedback.dropKey);
        }
        update();
        CUpdateHint hint(HINT_CURRENT);
        doc->UpdateAllViews(this, 0, &hint);
        if (swap) doc->SetModifiedFlag(true);
    }
    if (dragging) releaseMouse();
    m_drag.Release();
    ResetDrag();
    update();
}

void CJyPView::OnCaptureChanged()
{
    CancelDrag();
    update();
}

void CJyPView::hideEvent(QHideEvent* e)
{
    OnCaptureChanged();
    QWidget::hideEvent(e);
}

void CJyPView::changeEvent(QEvent* e)
{
    // Another program or window took the mouse.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && m_drag.GetState() != KeypadDrag::idle)
        OnCaptureChanged();
    QWidget::changeEvent(e);
}

// ---- Popups ----------------------------------------------------------------------------------

std::string CJyPView::ContextMenuName() const
{
    CJyPDoc* doc = Doc();
    CJyPZone* zone = doc ? doc->GetCurrentZone() : nullptr;
    if (!zone || !zone->GetJyPad() || doc->GetEditMode() != keypadTypeJyPad) return {};
    const CButtonData* cur = doc->GetCurrentButtonData();
    if (!cur) return "JyP None";
    return zone->FindSourceOfKey(cur->m_nKey) >= 0 ? "JyP Source" : "JyP Reg";
}

void CJyPView::contextMenuEvent(QContextMenuEvent* e)
{
    const std::string name = ContextMenuName();
    CMainFrame* main = CMainFrame::Instance();
    if (name.empty() || !main) return;
    QMenu menu(Frame() ? static_cast<QWidget*>(Frame()) : this);
    if (!main->Router().BuildPopup(&menu, kProjectMenus, ToQString(name))) return;
    TrackPopup(menu, e->globalPos());
}
