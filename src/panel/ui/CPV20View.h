#pragma once
// The touch-panel design view: the current panel at a fixed scale (732 x 484
// onto 406 x 268, or with the rulers 768 x 520 onto 426 x 288), drawn
// off-screen with the selection, the button dragged in and the guide grid;
// the pointer's place marked on the rulers as an overlay.
#include "panel/PV20DesignController.h"
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"

#include <QWidget>

#include <memory>

class QKeyEvent;

class CPV20View : public QWidget, public CView, public CCmdTarget, public DesignViewSink {
    Q_OBJECT
    DECLARE_DYNCREATE(CPV20View)
public:
    explicit CPV20View(QWidget* parent = nullptr);
    ~CPV20View() override;

    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;
    // The command table is the controller's: none once it has gone.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override { return m_ctl && CCmdTarget::OnCmdMsg(id, ui); }

    CPV20Button* GetSelectedButton() const { return m_ctl ? m_ctl->GetSelectedButton() : nullptr; }
    PV20DesignController* Controller() const { return m_ctl.get(); }

    // DesignViewSink
    void InvalidateAll() override;
    void InvalidateLogicalRect(const RECT& r) override;
    void ResizeFrame() override;
    void SetCursorKind(int kind) override;
    void TitleChanged() override;

    // Device pixels to logical units and back, with or without the rulers.
    POINT ToLogical(const QPoint& device) const;
    QRect ToDevice(const RECT& logical) const;
    QSize ClientSize() const;

    // The plane as drawn (panel, selection, drag-in button, grid).
    QImage RenderPlane() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Attach();
    void DrawRulers(QPainter& p) const;
    // The order command of an Alt key of the view, or 0.
    static unsigned OwnKey(const QKeyEvent& e);

    std::unique_ptr<PV20DesignController> m_ctl;
    bool m_bDetached = false;   // its document has closed
};
