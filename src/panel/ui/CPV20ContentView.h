#pragma once
// The "Content" pane of a touch-panel project: the project, its panels and
// their sources as a tree. A click chooses a panel or source; the popup
// offers the document's Add and Import commands and the pane's own Rename
// and Delete. The arrow keys do not move the selection.
#include "panel/PV20ContentTree.h"
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"
#include "shell/ui/CTreeCtrl.h"

enum : unsigned {
    ID_PV20_CONTENT_RENAME = 32816,
    ID_PV20_CONTENT_DELETE = 32792,
};

class CPV20ContentView : public CTreeCtrl, public CView, public CCmdTarget, public PV20ContentTree {
    Q_OBJECT
    DECLARE_DYNCREATE(CPV20ContentView)
public:
    explicit CPV20ContentView(QWidget* parent = nullptr);

    using CCmdTarget::OnUpdate;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;
    void DeleteAllItems() override;
    void SetTreeRedraw(bool on) override { setUpdatesEnabled(on); }

    // Popup 1 of the pane's menu at a screen point, with a current panel only.
    void OnContextMenu(const QPoint& global);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void Attach();
};
