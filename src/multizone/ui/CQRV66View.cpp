#include "multizone/ui/CQRV66View.h"

#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "model/KeyDrawing.h"
#include "multizone/CQRV66Doc.h"
#include "platform/text/Text.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ViewPlacement.h"

#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

IMPLEMENT_DYNCREATE(CQRV66View, CKeypadView)

namespace {
constexpr const char* kPlacementName = "QRV66View";
constexpr unsigned kProjectMenus = 86;
constexpr int kSelectKeyBase = 0x30;
constexpr int kSelectKeyLast = 0x47;

bool IsKeypadMode(int mode) { return mode == keypadTypeJyPad || mode == keypadTypeDLVP || mode == keypadTypeVEXA3; }

// The zone has the keypad that the edit mode shows.
bool HasKeypadOfMode(const CJyPZone* zone, int mode)
{
    return zone && ((mode == keypadTypeJyPad && zone->GetJyPad()) || (mode == keypadTypeDLVP && zone->GetDLVP()) ||
                    (mode == keypadTypeVEXA3 && zone->GetVEXA3()));
}
} // namespace

CQRV66View::CQRV66View(QWidget* parent) : CKeypadView(parent)
{
    setObjectName("keypadView");
    QTimer::singleShot(0, this, [this] { OnInitialUpdate(); });
}

CQRV66View::~CQRV66View() = default;

void CQRV66View::OnDocumentClosing()
{
    // The frame still stands here. Only a placement inside the program's
    // usual area is worth keeping.
    if (m_bInitialUpdateDone && !m_bClosing) SaveUsualFramePlacement(this, kPlacementName);
    m_bClosing = true;
}

CQRV66Doc* CQRV66View::Doc() const { return m_bClosing ? nullptr : dynamic_cast<CQRV66Doc*>(GetDocument()); }
CJyPZone* CQRV66View::GetCurrentZone() const { return Doc() ? Doc()->GetCurrentZone() : nullptr; }

int CQRV66View::HitTest(int x, int y)
{
    CQRV66Doc* doc = Doc();
    if (!doc) return -1;
    const int key = doc->HitTestKeypad(this, x, y);
    update();
    return key;
}

void CQRV66View::OnInitialUpdate()
{
    if (m_bInitialUpdateDone || !Doc()) return;
    m_bInitialUpdateDone = true;
    RestoreFramePlacement(this, kPlacementName);
    SetTitleOnlyFrame(this);
    UpdateFrameForMode(Doc()->GetEditMode());
    // The framework's update: the view only asks the others to follow.
    CUpdateHint hint(0x03);
    Doc()->CDocument::UpdateAllViews(nullptr, 0, &hint);
}

void CQRV66View::UpdateFrameForMode(int mode)
{
    CJyPZone* zone = GetCurrentZone();
    if (!HasKeypadOfMode(zone, mode)) {
        ShowFrame(false);
        return;
    }
    const PictureSize size = KeypadPictureSize(mode, zone);
    SetPictureSize(size.cx, size.cy);
    ShowFrame(true);
}

void CQRV66View::SetTitle(const std::string& title)
{
    m_strTitle = title;
    SetFrameTitle(this, title);
}

void CQRV66View::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    CQRV66Doc* doc = Doc();
    if (!doc || !(HintFlags(pHint) & HINT_CURRENT)) return;
    CJyPZone* zone = doc->GetCurrentZone();
    if (!zone) return;
    // Showing or hiding the frame activates other windows, which may update
    // the views again.
    if (m_bInUpdate) return;
    m_bInUpdate = true;
    const int mode = doc->GetEditMode();
    UpdateFrameForMode(mode);
    if (IsKeypadMode(mode)) {
        std::string title;
        const int address = zone->GetCurrentKeypadAddress(mode);
        if (const KeypadRecord* k = address >= 0 ? zone->FindKeypad(address) : nullptr)
            title = KeypadViewTitle(mode, zone->GetDLVP() ? zone->GetDLVP()->GetVariant() : 0, zone->m_nZoneNumber,
                                    address, k->m_strName);
        SetTitle(title);
    }
    update();
    m_bInUpdate = false;
}

void CQRV66View::DrawPicture(CPainter& g)
{
    if (CQRV66Doc* doc = Doc()) doc->DrawKeypad(&g, this);
}

// ---- Mouse -----------------------------------------------------------------------------------

void CQRV66View::mousePressEvent(QMouseEvent* e)
{
    const POINT p = ToLogical(e->position().toPoint());
    if (e->button() == Qt::LeftButton) OnLButtonDown(p);
    else if (e->button() == Qt::RightButton) HitTest(p.x, p.y);   // the popup acts on that key
    QWidget::mousePressEvent(e);
}

void CQRV66View::OnLButtonDown(POINT p)
{
    CQRV66Doc* doc = Doc();
    if (!doc) return;
    const int key = HitTest(p.x, p.y);
    if (key == -1) return;
    if (doc->IsTestModeChecked()) {
        repaint();
        doc->TestCurrentMacro();
        if (!Doc()) return;
    }
    m_drag.Press(p, true, IsKeypadMode(doc->GetEditMode()));
}

bool CQRV66View::IsPanelDrag() const
{
    CQRV66Doc* doc = Doc();
    return doc && doc->GetEditMode() == keypadTypeVEXA3 && m_feedback.dragKey >= kSelectKeyBase &&
           m_feedback.dragKey <= kSelectKeyLast;
}

RECT CQRV66View::KeyRect(int key) const
{
    CQRV66Doc* doc = Doc();
    CJyPZone* zone = GetCurrentZone();
    if (!doc || !zone || key < 0) return {};
    const POINT at = doc->GetKeypadKeyPosition(*zone, key);
    return GetGalleryImageRect(g_keypadGallery, doc->GetKeypadKeyFace(*zone, key), at.x, at.y);
}

void CQRV66View::OnMouseMove(POINT p)
{
    CQRV66Doc* doc = Doc();
    CJyPZone* zone = GetCurrentZone();
    CButtonData* cur = doc ? doc->GetCurrentButtonData() : nullptr;
    if (!zone || !cur) return;
    const int k = cur->m_nKey;
    const int mode = doc->GetEditMode();
    if (m_drag.Move(p, true)) {
        m_feedback.dragKey = k;
        if (mode == keypadTypeVEXA3 && k >= kSelectKeyBase && k <= kSelectKeyLast) {
            m_nPanelFrom = m_nPanelTo = zone->FindVirtualButtonListIndex(k - kSelectKeyBase);
            m_feedback.dragFace = m_feedback.dragIcon = -1;
        } else {
            m_feedback.dragFace = doc->GetKeypadKeyFace(*zone, k);
            m_feedback.dragIcon = doc->GetKeypadKeyIcon(*zone, k);
        }
        grabMouse();
    }
    if (m_drag.GetState() != KeypadDrag::dragging) return;

    if (IsPanelDrag()) {
        const auto rows = doc->GetVexaPanelRows(*zone);
        const PanelRow* row = PanelRowAt(rows, p.x, p.y);
        m_nPanelTo = row ? row->listIndex : -1;
        SetInsertMark(PanelInsertMark(rows, m_nPanelFrom, m_nPanelTo));
        return;
    }
    if (m_feedback.dropKey == -1) InvalidateLogicalRect(DragButtonRect());
    int t = doc->FindKeypadKeyAt(*zone, p.x, p.y);
    if (t != -1) {
        const DropKey dragged{m_feedback.dragKey, m_feedback.dragFace, doc->IsSourceKey(zone->m_nZoneNumber, m_feedback.dragKey)};
        const DropKey target{t, doc->GetKeypadKeyFace(*zone, t), doc->IsSourceKey(zone->m_nZoneNumber, t)};
        if (!IsDropCandidate(mode, zone->GetDLVP() ? zone->GetDLVP()->GetVariant() : 0, dragged, target)) t = -1;
    }
    if (t != m_feedback.dropKey) {
        InvalidateLogicalRect(KeyRect(m_feedback.dropKey));
        InvalidateLogicalRect(KeyRect(t));
        InvalidateLogicalRect(KeyRect(m_feedback.dragKey));
        m_feedback.dropKey = t;
    }
    if (m_feedback.dropKey == -1) CentreDragButtonOn(p);
    else m_feedback.dragPos = doc->GetKeypadKeyPosition(*zone, m_feedback.dropKey);
    InvalidateLogicalRect(DragButtonRect());
}

void CQRV66View::OnLButtonUp()
{
    CQRV66Doc* doc = Doc();
    const bool dragging = m_drag.GetState() == KeypadDrag::dragging;
    if (dragging && doc) {
        CJyPZone* zone = doc->GetCurrentZone();
        if (IsPanelDrag()) {
            SetInsertMark({});
            const bool moved = zone && m_nPanelFrom != -1 && m_nPanelTo != -1 && m_nPanelFrom != m_nPanelTo &&
                               MoveVirtualButtonListTo(*zone, m_nPanelFrom, m_nPanelTo);
            UpdateAfterDrop(moved);
        } else if (m_feedback.dropKey != -1) {
            const bool swap = zone && m_feedback.dropKey != m_feedback.dragKey;
            if (swap) {
                doc->SwapKeys(zone, m_feedback.dragKey, m_feedback.dropKey);
                doc->SelectButtonData(zone->m_nZoneNumber, zone->GetCurrentSource(), 0, m_feedback.dropKey);
            }
            UpdateAfterDrop(swap);
        }
    }
    if (dragging) releaseMouse();
    m_drag.Release();
    m_nPanelFrom = m_nPanelTo = -1;
    ResetDrag();
    update();
}

void CQRV66View::UpdateAfterDrop(bool modified)
{
    CQRV66Doc* doc = Doc();
    update();
    CUpdateHint hint(HINT_CURRENT);
    doc->CDocument::UpdateAllViews(this, 0, &hint);
    // A drop on the key's own place or row changes nothing.
    if (modified) doc->SetModifiedFlag(true);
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
    const int mode = doc->GetEditMode();
    if (!HasKeypadOfMode(zone, mode)) return {};
    const CButtonData* cur = doc->GetCurrentButtonData();
    if (!cur) return "JyPad None";
    const bool source = mode == keypadTypeVEXA3 ? doc->IsSourceKey(zone->m_nZoneNumber, cur->m_nKey)
                                                : zone->FindSourceOfKey(cur->m_nKey) != -1;
    return source ? "JyPad Source" : "JyPad Reg";
}

void CQRV66View::contextMenuEvent(QContextMenuEvent* e)
{
    const std::string name = ContextMenuName();
    CMainFrame* main = CMainFrame::Instance();
    if (name.empty() || !main) return;
    QMenu menu(Frame() ? static_cast<QWidget*>(Frame()) : this);
    if (!main->Router().BuildPopup(&menu, kProjectMenus, ToQString(name))) return;
    TrackPopup(menu, e->globalPos());
}
