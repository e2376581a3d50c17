/*
 * Shows the current panel scaled down in a fixed-size window and passes mouse, key and drag events
 * to a PV20DesignController, pointer positions in logical units. Attach creates the controller
 * once the view has its document, and OnDocumentClosing destroys it for good, so the handlers must
 * cope with having none. The controller answers through the DesignViewSink methods, asking for
 * repaints, a new frame size or another cursor. Painting draws the panel at full size into a
 * bitmap, scales that onto the widget and adds the rulers and pointer marks around and over it.
 */
#include "panel/ui/CPV20View.h"

#include "model/ui/CButtonView.h"
#include "platform/gfx/Painter.h"
#include "platform/text/Text.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ViewPlacement.h"
#include "platform/ui/PopupMenu.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

IMPLEMENT_DYNCREATE(CPV20View, CView)

namespace {
constexpr int kViewWidth = 406, kViewHeight = 268;
constexpr int kRuler = 20;
// Logical units covered by the 20-pixel ruler at the view's scale: 20 * 732 / 406 is about 36.
constexpr int kRulerUnits = 36;
constexpr ARGB kGridColour = 0x96FF00FFu;   // translucent magenta
constexpr unsigned kViewMenu = 77;
constexpr const char* kPlacement = "PV20View";

bool HasThemeImage(const QMimeData* data) { return data && data->hasFormat(kThemeImageFormat); }
} // namespace

CPV20View::CPV20View(QWidget* parent) : QWidget(parent)
{
    setObjectName("PV20View");
    // Qt does not clear the background first, so paintEvent has to cover the whole widget: the
    // scaled plane and, when shown, both ruler strips.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // Moves with no button held must arrive too, for the controller to follow the pointer between
    // drags.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kViewWidth, kViewHeight);
}

// After OnDocumentClosing the controller is gone and the placement already saved, so nothing is
// done twice. The document's pointer is cleared only if it still names this controller, since it
// may by then name another.
CPV20View::~CPV20View()
{
    if (m_ctl) SaveFramePlacement(this, kPlacement);
    if (m_ctl)
        if (auto* doc = m_ctl->Document(); doc && doc->m_pDesign == m_ctl.get()) doc->m_pDesign = nullptr;
}

// Called from event and from OnUpdate, so it must be cheap and harmless to repeat: it returns at
// once when a controller exists. After the document has closed, m_bDetached keeps a late event
// from building a new one.
void CPV20View::Attach()
{
    if (m_ctl || m_bDetached) return;
    auto* doc = dynamic_cast<CPV20Doc*>(GetDocument());
    if (!doc) return;
    m_ctl = std::make_unique<PV20DesignController>(doc, this);
    m_ctl->AddCommandsTo(*this);
    doc->m_pDesign = m_ctl.get();
    // The frame follows the view's fixed size: no sizing, no system menu.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Changing the window flags makes Qt hide the frame, so its visibility is noted first and
        // restored at the end.
        const bool shown = frame->isVisible();
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        TitleChanged();
        RestoreFramePlacement(this, kPlacement);
        if (shown) frame->show();
    }
    ResizeFrame();
}

// The keypad modifier is masked out, so Del on the numeric pad counts as well. event and
// keyPressEvent both decide by this method and so agree on which keys are the view's.
unsigned CPV20View::OwnKey(const QKeyEvent& e)
{
    // Del deletes the selected button, as in every other pane that shows
    // what Del removes; the frame's Del is the key list's "Delete Commands".
    if (e.key() == Qt::Key_Delete && (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        return ID_PV20_DELETE_BUTTON;
    // Alt has to be the sole modifier: Ctrl+Alt+F gives 0.
    if (e.modifiers() != Qt::AltModifier) return 0;
    if (e.key() == Qt::Key_F) return ID_PV20_BRING_TO_FRONT;
    if (e.key() == Qt::Key_B) return ID_PV20_BRING_TO_BACK;
    return 0;
}

bool CPV20View::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
        // Losing the mouse or the window's activation means the release may never arrive, so the
        // controller is told here. The event still goes on to QWidget.
        if (m_ctl) m_ctl->CaptureLost();
        break;
    case QEvent::ShortcutOverride:
        // Alt+F, Alt+B and Del are the view's own while it has the focus,
        // before the File menu's mnemonic and the frame's Del.
        if (m_ctl && OwnKey(*static_cast<QKeyEvent*>(e))) {
            // An accepted override makes Qt deliver the key as an ordinary key press, which
            // keyPressEvent then turns into the command.
            e->accept();
            return true;
        }
        break;
    default: break;
    }
    // The command table is filled once the view has its document.
    if (!m_ctl && GetDocument()) Attach();
    return QWidget::event(e);
}

void CPV20View::TitleChanged()
{
    // The document's own window is named after the project, as the
    // content tree's root is.
    CDocument* doc = GetDocument();
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!doc || !frame) return;
    const QString title = ToQString(doc->GetTitle());
    if (windowTitle() != title) setWindowTitle(title);
    if (frame->windowTitle() != title) frame->setWindowTitle(title);
}

// An update may be the first thing to reach the view with its document, hence Attach before
// anything else. A hint that yields neither kind of repaint leaves the picture alone.
void CPV20View::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    Attach();
    TitleChanged();
    const Repaint r = RepaintForHint(pHint);
    if (r.kind == Repaint::all) InvalidateAll();
    else if (r.kind == Repaint::rect) InvalidateLogicalRect(r.area);
}

// The order matters: the placement is saved while the controller still exists, and the document's
// pointer is cleared before the controller it names is destroyed.
void CPV20View::OnDocumentClosing()
{
    if (m_ctl) SaveFramePlacement(this, kPlacement);
    if (m_ctl)
        if (auto* doc = m_ctl->Document(); doc && doc->m_pDesign == m_ctl.get()) doc->m_pDesign = nullptr;
    m_ctl.reset();   // the grids are saved here
    m_bDetached = true;
}

QSize CPV20View::ClientSize() const
{
    return m_ctl && m_ctl->ShowsRulers() ? QSize(kViewWidth + kRuler, kViewHeight + kRuler)
                                         : QSize(kViewWidth, kViewHeight);
}

// With the rulers the ruler width is taken off first, then the larger pair of sizes gives the
// scale: device x 223 becomes 203 * 768 / 426, rounded to 366. Without them, x 203 gives 203 * 732
// / 406 = 366 as well. A point on a ruler comes out negative: x 0 gives -36.
POINT CPV20View::ToLogical(const QPoint& d) const
{
    if (m_ctl && m_ctl->ShowsRulers())
        return {int32_t(std::lround(double(d.x() - kRuler) * (kPanelWidth + kRulerUnits) / (kViewWidth + kRuler))),
                int32_t(std::lround(double(d.y() - kRuler) * (kPanelHeight + kRulerUnits) / (kViewHeight + kRuler)))};
    return {int32_t(std::lround(double(d.x()) * kPanelWidth / kViewWidth)),
            int32_t(std::lround(double(d.y()) * kPanelHeight / kViewHeight))};
}

// Rounds down and adds a pixel at the far edges, so that an invalidated area includes partly
// covered pixels. Without rulers, left 100 gives 55 (from 55.46) and right 200 gives 110 + 1 =
// 111; QRect counts both corners as inside.
QRect CPV20View::ToDevice(const RECT& r) const
{
    const int o = m_ctl && m_ctl->ShowsRulers() ? kRuler : 0;
    auto x = [o](double v) { return o + int(std::floor(v * kViewWidth / kPanelWidth)); };
    auto y = [o](double v) { return o + int(std::floor(v * kViewHeight / kPanelHeight)); };
    return QRect(QPoint(x(r.left), y(r.top)), QPoint(x(r.right) + 1, y(r.bottom) + 1));
}

void CPV20View::InvalidateAll() { update(); }
void CPV20View::InvalidateLogicalRect(const RECT& r) { update(ToDevice(r)); }

void CPV20View::ResizeFrame()
{
    // The view's size is fixed before the frame adjusts, because the frame takes its size from its
    // content.
    setFixedSize(ClientSize());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->adjustSize();
    update();
}

// A kind other than 1 to 3 returns to the inherited cursor.
void CPV20View::SetCursorKind(int kind)
{
    switch (kind) {
    case 1: setCursor(Qt::SplitHCursor); break;
    case 2: setCursor(Qt::SplitVCursor); break;
    case 3: setCursor(Qt::SizeAllCursor); break;
    default: unsetCursor(); break;
    }
}

// Draws from back to front: the panel, the selection marks, the button being dragged in, then the
// grid lines on top. Without a controller or a panel the plane is plain white.
QImage CPV20View::RenderPlane() const
{
    CArgbBitmap plane(kPanelWidth, kPanelHeight, 0xFFFFFFFFu);
    CPV20Panel* panel = m_ctl ? m_ctl->Panel() : nullptr;
    if (panel) {
        CPainter g(plane);
        panel->Draw(g);
        if (const CPV20Button* b = m_ctl->GetSelectedButton()) b->DrawSelection(g, b->m_position.x, b->m_position.y);
        if (const CPV20Button* b = m_ctl->DragInButton()) b->Draw(g, b->m_position.x, b->m_position.y);
        const PV20Grids& grids = m_ctl->Grids();
        if (const CGuideGrid* grid = grids.m_bShow ? grids.Current() : nullptr) {
            for (int16_t x : grid->vertical)
                if (x > 0) g.DrawLine(x, 0, x, kPanelHeight, kGridColour, 2.0f);
            for (int16_t y : grid->horizontal)
                if (y > 0) g.DrawLine(0, y, kPanelWidth, y, kGridColour, 2.0f);
        }
    }
    // The bitmap is a local, so the caller gets a deep copy that owns its pixels.
    return plane.Image().copy();
}

// Marks use the same scale and offset as ToDevice, so they line up with the panel: 100 falls at 20
// + 55 = 75. Ticks past the panel's end, such as 750 at 435, lie outside the 426-pixel widget and
// are clipped.
void CPV20View::DrawRulers(QPainter& p) const
{
    const double sx = double(kViewWidth) / kPanelWidth, sy = double(kViewHeight) / kPanelHeight;
    p.fillRect(0, 0, width(), kRuler, Qt::white);
    p.fillRect(0, 0, kRuler, height(), Qt::white);
    p.setPen(Qt::black);
    QFont font("Times");
    font.setPointSize(8);
    p.setFont(font);
    for (int h = 0; h <= 700; h += 100) {
        const int x = kRuler + int(h * sx);
        p.drawLine(x, 0, x, kRuler);
        p.drawText(QRect(x + 2, 0, 40, kRuler), Qt::AlignLeft | Qt::AlignTop, QString::number(h));
        for (int k : {25, 50, 75}) {
            const int xx = kRuler + int((h + k) * sx);
            p.drawLine(xx, kRuler - (k == 50 ? 10 : 5), xx, kRuler);
        }
    }
    for (int v = 0; v <= 400; v += 100) {
        const int y = kRuler + int(v * sy);
        p.drawLine(0, y, kRuler, y);
        QString digits;
        // The vertical ruler is too narrow for a number, so its digits are stacked, one to a line;
        // trimmed removes the last line break.
        for (QChar c : QString::number(v)) digits += QString(c) + '\n';
        p.drawText(QRect(0, y + 2, kRuler, 40), Qt::AlignLeft | Qt::AlignTop, digits.trimmed());
        for (int k : {25, 50, 75}) {
            const int yy = kRuler + int((v + k) * sy);
            p.drawLine(kRuler - (k == 50 ? 10 : 5), yy, kRuler, yy);
        }
    }
}

void CPV20View::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool rulers = m_ctl && m_ctl->ShowsRulers();
    const int o = rulers ? kRuler : 0;
    if (rulers) DrawRulers(p);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(o, o, kViewWidth, kViewHeight), RenderPlane());
    if (!rulers || !m_ctl) return;
    // The pointer's place on the rulers, and the guide line being dragged.
    const POINT m = m_ctl->m_marker;
    const PV20Grids& grids = m_ctl->Grids();
    p.setPen(QPen(Qt::black, 1));
    const QRect d = ToDevice(RECT{m.x, m.y, m.x, m.y});
    // While a guide line is dragged it crosses the whole view, upright for kind 1 and level
    // otherwise, and replaces the short ruler marks.
    if (grids.m_bLineDrag) {
        if (grids.m_nCandidateKind == 1) p.drawLine(d.left(), 0, d.left(), height());
        else p.drawLine(0, d.top(), width(), d.top());
        return;
    }
    if (m.x >= 1) p.drawLine(d.left(), 0, d.left(), kRuler);
    if (m.y >= 1) p.drawLine(0, d.top(), kRuler, d.top());
}

void CPV20View::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() != Qt::LeftButton || !m_ctl) return;
    const POINT l = ToLogical(e->position().toPoint());
    m_ctl->LeftButtonDown(l.x, l.y);
    update();
}

void CPV20View::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_ctl) return;
    const POINT l = ToLogical(e->position().toPoint());
    m_ctl->MouseMove(l.x, l.y, e->buttons() & Qt::LeftButton, e->modifiers() & Qt::ControlModifier);
    // The marks are an overlay that changes with each move, so the view is repainted here. Without
    // rulers, repainting is left to the controller's own requests.
    if (m_ctl->ShowsRulers()) update();
}

void CPV20View::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_ctl) return;
    const POINT l = ToLogical(e->position().toPoint());
    m_ctl->LeftButtonUp(l.x, l.y);
    unsetCursor();
}

void CPV20View::keyPressEvent(QKeyEvent* e)
{
    // Alt+F "Bring to Front" and Alt+B "Bring to Back", as the popup names
    // them, and Del "Delete Button".
    if (const unsigned id = m_ctl ? OwnKey(*e) : 0) {
        // The first call asks for the command's state; the second, with no CCmdUI, runs it, and
        // only if it was enabled. The key is accepted either way, so a disabled command does not
        // let it through to the menu or the frame.
        CCmdUI ui(id);
        if (OnCmdMsg(ui.m_nID, &ui) && ui.m_bEnabled) OnCmdMsg(ui.m_nID, nullptr);
        e->accept();
        return;
    }
    // The base handler marks the event as ignored. Arrow keys accept it again below, and other
    // keys stay ignored and go on to the parent.
    QWidget::keyPressEvent(e);
    if (!m_ctl) return;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    // A horizontal step is two units, a vertical one is one.
    case Qt::Key_Left: m_ctl->Arrow(-2, 0, ctrl); break;
    case Qt::Key_Right: m_ctl->Arrow(2, 0, ctrl); break;
    case Qt::Key_Up: m_ctl->Arrow(0, -1, ctrl); break;
    case Qt::Key_Down: m_ctl->Arrow(0, 1, ctrl); break;
    default: return;
    }
    e->accept();
}

void CPV20View::contextMenuEvent(QContextMenuEvent* e)
{
    CMainFrame* main = CMainFrame::Instance();
    if (!main || !m_ctl) return;
    auto menu = std::make_unique<QMenu>(this);
    if (!main->Router().BuildPopup(menu.get(), kViewMenu, "PV20 View")) return;
    // Grid items that name no grid are not offered.
    for (unsigned id = ID_PV20_GRID_FIRST; id <= ID_PV20_GRID_LAST; ++id)
        main->Router().Action(id)->setVisible(int(id - ID_PV20_GRID_FIRST) < m_ctl->Grids().Count());
    TrackPopupMenu(std::move(menu), e->globalPos());
}

void CPV20View::dragEnterEvent(QDragEnterEvent* e)
{
    if (!m_ctl) return;
    uint32_t id = 0;
    const bool has = HasThemeImage(e->mimeData());
    // -1 stands for no image or unreadable data. The 64-bit type keeps it apart from every 32-bit
    // id.
    m_ctl->DragEnter(has, has && ReadGalleryImageDragData(e->mimeData(), id) ? int64_t(id) : -1);
    // Entering is always accepted so that the moves are asked.
    e->acceptProposedAction();
}

void CPV20View::dragMoveEvent(QDragMoveEvent* e)
{
    // Asked again on each move, so the controller can refuse some places and allow others within
    // one drag.
    if (m_ctl && m_ctl->DragOver(HasThemeImage(e->mimeData()))) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void CPV20View::dragLeaveEvent(QDragLeaveEvent*)
{
    if (m_ctl) m_ctl->DragLeave();
}

void CPV20View::dropEvent(QDropEvent* e)
{
    if (m_ctl && m_ctl->Drop(HasThemeImage(e->mimeData()))) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
}
