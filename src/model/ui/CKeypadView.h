#pragma once
// Base of the keypad views: a keypad picture of a fixed logical size,
// scaled into the client area, drawn into an off-screen ARGB bitmap by the
// derived view's document; the left-button drag state; a drop mark drawn as
// an overlay; popups that tests may answer.
#include "model/KeypadViewRules.h"
#include "platform/doc/CView.h"
#include "platform/gfx/ArgbBitmap.h"

#include <QTransform>
#include <QWidget>
#include <functional>
#include <memory>

class CPainter;
class QMdiSubWindow;
class QMenu;

class CKeypadView : public QWidget, public CView, public KeypadViewState {
    Q_OBJECT
    DECLARE_DYNAMIC(CKeypadView)
public:
    static constexpr ARGB kBackground = 0xFF969696;

    explicit CKeypadView(QWidget* parent = nullptr);

    // Where the display scale comes from: the main window's screen width
    // (tests set their own). Read once, when a view is made.
    static std::function<int()> screenWidth;
    // Runs instead of showing a popup when set (tests choose an item).
    static std::function<void(QMenu&)> popupHook;

    int GetScale() const { return m_nScale; }
    PictureSize GetPictureSize() const { return m_picture; }
    // Logical to client pixels and back (truncating).
    QTransform Mapping() const;
    POINT ToLogical(const QPoint& p) const;
    void InvalidateLogicalRect(const RECT& r);

    // The picture as the view shows it: client-sized, background, then the
    // document's drawing.
    CArgbBitmap RenderPicture(const QRect& clip = {});

    const KeypadDragFeedback& GetDragFeedback() const override { return m_feedback; }
    KeypadDrag::State GetDragState() const { return m_drag.GetState(); }
    const RECT& GetInsertMark() const { return m_insertMark; }

protected:
    // The document draws the picture (logical units).
    virtual void DrawPicture(CPainter& g) = 0;

    // Stores the size and resizes the frame to the scaled picture; 0 x 0
    // hides the frame. The first valid size shows it again, not activated.
    void SetPictureSize(int cx, int cy);
    QMdiSubWindow* Frame() const;
    // Hides (activating the next child first when it is active) or shows
    // without activation; the view is enabled with it.
    void ShowFrame(bool show);
    void SetInsertMark(const RECT& r);
    void ToggleInsertMark();
    // Opens the popup (or hands it to the hook).
    void TrackPopup(std::unique_ptr<QMenu> menu, const QPoint& screen);
    // Drag ended or cancelled: back to idle, no drag shown.
    void ResetDrag();
    // The drag ends without changes: the mouse is let go, nothing is shown.
    void CancelDrag();
    // The dragged face where it is drawn now.
    RECT DragButtonRect() const;
    // Over no drop target the dragged face follows the pointer, centred on it.
    void CentreDragButtonOn(POINT p);

    // Moves with the left button alone (no other button or modifier held),
    // and the left button's release.
    virtual void OnMouseMove(POINT) {}
    virtual void OnLButtonUp() {}

    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    KeypadDrag m_drag;
    KeypadDragFeedback m_feedback;
    RECT m_insertMark{};

private:
    int m_nScale = 100;
    PictureSize m_picture;
};
