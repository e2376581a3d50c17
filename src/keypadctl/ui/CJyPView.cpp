/*
 * Shows the current zone's pad as a picture and turns mouse, keyboard and edit commands into calls
 * on the document, which owns the zones, the selected key and the edit mode. The view keeps only
 * drag state of its own. OnCurrentChanged refreshes picture and title from the document, and
 * ApplyEditMode shows or hides the frame. A drag starts in OnMouseMove, grabs the mouse and is
 * dropped without changes when the view loses the mouse, is hidden or its window is deactivated.
 */
#include "keypadctl/ui/CJyPView.h"

#include "keypadctl/CJyPDoc.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "model/KeyDrawing.h"
#include "platform/text/Text.h"
#include "platform/doc/CommandIds.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QMouseEvent>

IMPLEMENT_DYNCREATE(CJyPView, CKeypadWindowView)

namespace {
constexpr unsigned kEditClear = 57632;   // "Delete Commands\tDel"
} // namespace

CJyPView::CJyPView(QWidget* parent) : CKeypadWindowView("JyPView", parent)
{
    setObjectName("jyPadView");
    setFocusPolicy(Qt::ClickFocus);   // for its Del key
    OnCommand(ID_EDIT_COPY, [this] {
        if (CJyPDoc* d = Doc()) d->CopyKeyCommands(false);
    });
    OnCommand(ID_EDIT_CUT, [this] {
        if (CJyPDoc* d = Doc()) d->CopyKeyCommands(true);
    });
    // One rule for both commands, since cutting needs the same selection as copying.
    auto copyRule = [this](CCmdUI& ui) { ui.Enable(Doc() && Doc()->CanCopyKeyCommands()); };
    CCmdTarget::OnUpdate(ID_EDIT_COPY, copyRule);
    CCmdTarget::OnUpdate(ID_EDIT_CUT, copyRule);
    OnCommand(ID_EDIT_PASTE, [this] {
        if (CJyPDoc* d = Doc()) d->Paste();
    });
    CCmdTarget::OnUpdate(ID_EDIT_PASTE, [this](CCmdUI& ui) {
        // The document's text serves twice: empty means there is nothing to paste and disables the
        // entry, otherwise it becomes the entry's label.
        const std::string text = Doc() ? Doc()->GetPasteText() : std::string();
        ui.Enable(!text.empty());
        if (!text.empty()) ui.SetText(text);
    });
    OnCommand(kEditClear, [this] {
        if (CJyPDoc* d = Doc()) d->OnCmdMsg(CJyPDoc::ID_JYP_DELETE_KEY_COMMANDS, nullptr);
    });
    CCmdTarget::OnUpdate(kEditClear, [this](CCmdUI& ui) {
        // The probe makes the document run its own update rule for its delete command without
        // executing it. The entry is enabled only if the document handles that command and its
        // rule enables it.
        CCmdUI probe(CJyPDoc::ID_JYP_DELETE_KEY_COMMANDS);
        ui.Enable(Doc() && Doc()->OnCmdMsg(CJyPDoc::ID_JYP_DELETE_KEY_COMMANDS, &probe) && probe.m_bEnabled);
    });
}

CJyPView::~CJyPView() = default;

CJyPDoc* CJyPView::Doc() const { return dynamic_cast<CJyPDoc*>(JyDoc()); }

void CJyPView::ApplyEditMode(int mode)
{
    CJyPDoc* doc = Doc();
    if (!doc) return;
    // A width of 0 stands for a zone without a pad or no zone at all, which hides the view even in
    // the pad's mode.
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

bool CJyPView::OnCurrentChanged()
{
    CJyPDoc* doc = Doc();
    if (!doc) return false;
    ApplyEditMode(doc->GetEditMode());
    CJyPZone* zone = doc->GetCurrentZone();
    // The mode is read again because ApplyEditMode may just have switched the document back to
    // base setup.
    if (zone && doc->GetEditMode() == keypadTypeJyPad) {
        const int address = zone->GetCurrentKeypadAddress(keypadTypeJyPad);
        // The address is shown in hexadecimal: zone number 0 with address 26 reads "Jy-Pad - Zone
        // 1, Address 1A". Without a keypad at that address the title text is empty.
        SetTitle(address >= 0 && zone->FindKeypad(address)
                     ? Format("Jy-Pad - Zone %d, Address %X", zone->m_nZoneNumber + 1, unsigned(address))
                     : std::string());
    }
    return true;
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
    // Comes before the base class handles the press, so the frame is already active when a popup
    // opens.
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) ActivateFrame();
    CKeypadWindowView::mousePressEvent(e);
}

void CJyPView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        CCmdUI ui(kEditClear);
        // The update rule is asked first and the command sent only if enabled. The key is accepted
        // either way, so a disabled Del does not travel on to a parent widget.
        if (OnCmdMsg(kEditClear, &ui) && ui.m_bEnabled) OnCmdMsg(kEditClear, nullptr);
        e->accept();
        return;
    }
    CKeypadView::keyPressEvent(e);
}

bool CJyPView::DragsInMode(int mode) const { return mode == keypadTypeJyPad; }

RECT CJyPView::KeyRect(int key) const
{
    CJyPDoc* doc = Doc();
    CJyPZone* zone = doc ? doc->GetCurrentZone() : nullptr;
    // No zone, no pad or a negative key gives an empty rectangle, which no point can hit.
    if (!zone || !zone->GetJyPad() || key < 0) return {};
    const POINT at = zone->GetJyPad()->GetKeyPosition(key);
    return GetJyPadKeyRect(key, at.x, at.y);
}

POINT CJyPView::KeyPosition(int key) const
{
    CJyPDoc* doc = Doc();
    CJyPZone* zone = doc ? doc->GetCurrentZone() : nullptr;
    return zone && zone->GetJyPad() ? zone->GetJyPad()->GetKeyPosition(key) : POINT{};
}

void CJyPView::OnMouseMove(POINT p)
{
    CJyPDoc* doc = Doc();
    CJyPZone* zone = doc ? doc->GetCurrentZone() : nullptr;
    CButtonData* cur = doc ? doc->GetCurrentButtonData() : nullptr;
    if (!zone || !zone->GetJyPad() || !cur || doc->GetEditMode() != keypadTypeJyPad) return;
    // True marks the move that begins the drag. The key, its face and its icon are stored at that
    // moment, and later moves use the stored key; the grab keeps them coming when the mouse leaves
    // the view.
    if (m_drag.Move(p, true)) {
        m_feedback.dragKey = cur->m_nKey;
        m_feedback.dragFace = GetJyPadKeyImageId(cur->m_nKey);
        m_feedback.dragIcon = zone->GetJyPad()->GetKeyValue(cur->m_nKey);
        grabMouse();
        return;
    }
    if (m_drag.GetState() != KeypadDrag::dragging) return;
    TrackDropTarget(p, doc->FindDropTarget(m_feedback.dragKey, p.x, p.y));
}

void CJyPView::OnCaptureChanged()
{
    CancelDrag();
    update();
}

void CJyPView::hideEvent(QHideEvent* e)
{
    // A hidden view would not see the button released, so a running drag ends here.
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
    // No selected key gives "JyP None", a key that belongs to a source "JyP Source", and every
    // other key "JyP Reg".
    if (!cur) return "JyP None";
    return zone->FindSourceOfKey(cur->m_nKey) >= 0 ? "JyP Source" : "JyP Reg";
}
