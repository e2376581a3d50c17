/*
 * Shows a keypad picture scaled to the client area and handles the mouse on it. Painting goes
 * through an off-screen bitmap of the damaged area only, and one mapping links logical picture
 * coordinates to pixels for painting, invalidating and mouse input alike. SetPictureSize decides
 * whether the surrounding MDI frame is shown and how large it is. The drag state, the dragged face
 * and the insert mark belong together and are cleared together by ResetDrag.
 */
#include "model/ui/CKeypadView.h"

#include "model/Galleries.h"
#include "model/KeyDrawing.h"
#include "platform/gfx/ImageBands.h"
#include "platform/gfx/Painter.h"
#include "platform/ui/PopupMenu.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QApplication>

IMPLEMENT_DYNAMIC(CKeypadView, CView)

std::function<int()> CKeypadView::screenWidth;
// When set, it receives the menu in place of the screen.
std::function<void(QMenu&)> CKeypadView::popupHook;

namespace {
int MainScreenWidth()
{
    // The first top-level main window names the screen; before one exists the primary screen does,
    // and 1024 stands in when there is no screen at all.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QMainWindow") && w->screen()) return w->screen()->geometry().width();
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}
} // namespace

CKeypadView::CKeypadView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);   // the picture covers the whole client area
    setMouseTracking(false);
    // The scale is chosen from the screen width as the view is made, and SetPictureSize applies it
    // to the pictures.
    m_nScale = KeypadViewScale(screenWidth ? screenWidth() : MainScreenWidth());
}

QTransform CKeypadView::Mapping() const
{
    // Without a picture both divisors become 1, which avoids a division by zero. A picture of 200
    // by 100 in a client area of 400 by 200 is scaled by 2.
    const double cx = m_picture.cx < 1 || m_picture.cy < 1 ? 1 : m_picture.cx;
    const double cy = m_picture.cx < 1 || m_picture.cy < 1 ? 1 : m_picture.cy;
    return QTransform::fromScale(width() / cx, height() / cy);
}

POINT CKeypadView::ToLogical(const QPoint& p) const
{
    const QPointF l = Mapping().inverted().map(QPointF(p));
    // The cast drops the fraction: at scale 2 the pixel (51, 30) becomes the logical point (25,
    // 15).
    return POINT{int32_t(l.x()), int32_t(l.y())};
}

void CKeypadView::InvalidateLogicalRect(const RECT& r)
{
    if (r.IsEmpty()) return;
    const QRect device = Mapping().mapRect(QRectF(r.left, r.top, r.Width(), r.Height())).toAlignedRect();
    // One more pixel on each side takes in edges that smoothing or rounding has put just outside
    // the mapped rectangle.
    update(device.adjusted(-1, -1, 1, 1));
}

CArgbBitmap CKeypadView::RenderPicture(const QRect& clip)
{
    // A null clip means the whole client area. The margin of one pixel must equal the one in
    // paintEvent, which places the bitmap by its own copy of this box.
    const QRect box = (clip.isNull() ? rect() : clip.adjusted(-1, -1, 1, 1)).intersected(rect());
    CArgbBitmap bmp(box.width(), box.height(), kBackground);
    if (bmp.IsNull()) return bmp;
    CPainter g(bmp);
    // With no picture the bitmap stays plain background.
    if (m_picture.cx > 0 && m_picture.cy > 0) {
        // The bitmap holds only the box: the client area is moved by its
        // corner (the mapping replaces any transform set before it).
        g.SetMapping(RectF{0, 0, float(m_picture.cx), float(m_picture.cy)},
                     RectF{float(-box.left()), float(-box.top()), float(width()), float(height())});
        DrawPicture(g);
    }
    return bmp;
}

void CKeypadView::paintEvent(QPaintEvent* e)
{
    // The same box as in RenderPicture; if the two differed, the picture would be drawn shifted.
    const QRect box = e->rect().adjusted(-1, -1, 1, 1).intersected(rect());
    CArgbBitmap bmp = RenderPicture(e->rect());
    QPainter p(this);
    if (!bmp.IsNull()) DrawImageInBands(p, box.topLeft(), bmp.Image());
    if (!m_insertMark.IsEmpty()) {
        // A half-tone band that inverts what lies beneath.
        const QRect band = Mapping()
                               .mapRect(QRectF(m_insertMark.left, m_insertMark.top, m_insertMark.Width(),
                                               m_insertMark.Height()))
                               .toAlignedRect();
        // The exclusive-or flips green and blue and leaves red: on the pixels of the pattern white
        // turns red and black turns cyan. It acts on the picture just painted, so repeated paints
        // do not cancel the band out.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(band, QBrush(QColor(0, 255, 255), Qt::Dense4Pattern));
    }
}

QMdiSubWindow* CKeypadView::Frame() const
{
    // Walks up the parents, as the view need not be a direct child of its frame; null when it
    // stands in no MDI window.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(p)) return f;
    return nullptr;
}

void CKeypadView::ShowFrame(bool show)
{
    // Comes before the frame is looked up, so a view without a frame is switched on and off too.
    setEnabled(show);
    QMdiSubWindow* frame = Frame();
    if (!frame) return;
    if (show) {
        if (!frame->isVisible()) {
            // A frame that appears because a picture arrived must not take the activation from the
            // window the user works in.
            frame->setAttribute(Qt::WA_ShowWithoutActivating);
            frame->show();
        }
        return;
    }
    // Activation moves on before the frame hides, so the area is not left with a hidden window as
    // its active one.
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    frame->hide();
}

void CKeypadView::SetPictureSize(int cx, int cy)
{
    // A zero in either dimension means no picture. The frame hides only on the change to empty;
    // repeated calls do nothing.
    if (cx == 0 || cy == 0) {
        if (m_picture.cx != 0 || m_picture.cy != 0) {
            ShowFrame(false);
            m_picture = {};
        }
        return;
    }
    // Tested while m_picture still holds the old size, since only the step from no picture to one
    // shows the frame.
    if (m_picture.cx == 0 && m_picture.cy == 0) ShowFrame(true);
    m_picture = {cx, cy};
    const QSize client(ScaleLength(cx, m_nScale), ScaleLength(cy, m_nScale));
    if (QMdiSubWindow* frame = Frame()) {
        // The frame keeps its borders around the scaled picture (its frame
        // may widen itself for its caption: the picture keeps its size).
        QSize borders = frame->size() - frame->contentsRect().size();
        // A hidden frame may not be laid out yet, so its borders are worked out from the style: an
        // edge of 4 and a caption of 24 give 8 across and 28 down.
        if (!frame->isVisible() || borders.width() < 0 || borders.height() < 0) {
            const int edge = frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
            const int caption = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
            borders = QSize(2 * edge, caption + edge);
        }
        frame->setFixedSize(client + borders);
    }
    // View and frame both get fixed sizes, so the user cannot stretch the picture.
    setFixedSize(client);
    update();
}

void CKeypadView::SetInsertMark(const RECT& r)
{
    if (r == m_insertMark) return;
    // The old band is invalidated before the new one replaces it; otherwise it would stay on the
    // screen.
    InvalidateLogicalRect(m_insertMark);
    m_insertMark = r;
    InvalidateLogicalRect(m_insertMark);
}

// Passes an empty rectangle, so it takes the mark away and never sets one.
void CKeypadView::ToggleInsertMark() { SetInsertMark({}); }

void CKeypadView::TrackPopup(std::unique_ptr<QMenu> menu, const QPoint& screen)
{
    if (popupHook) {
        // The hook only borrows the menu, which is destroyed on return.
        popupHook(*menu);
        return;
    }
    TrackPopupMenu(std::move(menu), screen);
}

void CKeypadView::ResetDrag()
{
    m_drag.Cancel();
    m_feedback = {};
    SetInsertMark({});
}

void CKeypadView::CancelDrag()
{
    // The state is read before ResetDrag cancels it; only a drag under way releases the mouse.
    if (m_drag.GetState() == KeypadDrag::dragging) releaseMouse();
    ResetDrag();
}

RECT CKeypadView::DragButtonRect() const
{
    return GetGalleryImageRect(g_keypadGallery, m_feedback.dragFace, m_feedback.dragPos.x, m_feedback.dragPos.y);
}

void CKeypadView::CentreDragButtonOn(POINT p)
{
    // The face is measured at the origin, as only its size counts: one of 40 by 30 centred on
    // (100, 80) gets its corner at (80, 65).
    const RECT face = GetGalleryImageRect(g_keypadGallery, m_feedback.dragFace, 0, 0);
    m_feedback.dragPos = POINT{p.x - face.Width() / 2, p.y - face.Height() / 2};
}

void CKeypadView::mouseMoveEvent(QMouseEvent* e)
{
    // The left button has to be the only one down and no modifier key held; other moves are
    // ignored and leave the drag state as it is.
    if (e->buttons() != Qt::LeftButton || e->modifiers() != Qt::NoModifier) return;
    OnMouseMove(ToLogical(e->position().toPoint()));
}

void CKeypadView::mouseReleaseEvent(QMouseEvent* e)
{
    // Unlike moves, the release is not filtered by modifiers, so a drag still ends when a key such
    // as Ctrl is held.
    if (e->button() == Qt::LeftButton) OnLButtonUp();
    QWidget::mouseReleaseEvent(e);
}
