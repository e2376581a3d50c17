/*
 * Connects a Qt tree widget to the content-tree logic it inherits from PV20ContentTree. Mouse
 * presses and document updates go through Attach, which hands that logic its document, and then on
 * to OnItemChosen or OnContentUpdate. Rename and Delete ask the same logic whether they are
 * enabled, and closing the document detaches it again.
 */
#include "panel/ui/CPV20ContentView.h"

#include "panel/CPV20Doc.h"
#include "shell/ui/CMainFrame.h"
#include "platform/ui/PopupMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

IMPLEMENT_DYNCREATE(CPV20ContentView, CView)

namespace {
constexpr unsigned kPaneMenus = 77;
constexpr unsigned kTreeImages = 4;
} // namespace

// The CTreeCtrl base is built before PV20ContentTree, so the reference passed here is to a tree
// that is already constructed.
CPV20ContentView::CPV20ContentView(QWidget* parent) : CTreeCtrl(parent), PV20ContentTree(static_cast<CTreeCtrl&>(*this))
{
    setObjectName("PV20ContentView");
    setRootIsDecorated(true);
    // Without the image list the tree still works, without images.
    LoadImageStrip(kTreeImages, QColor(255, 0, 255));
    OnCommand(ID_PV20_CONTENT_RENAME, [this] { OnRename(); });
    OnUpdate(ID_PV20_CONTENT_RENAME, [this](CCmdUI& ui) {
        ui.Enable(CanRename());
        if (CanRename()) ui.SetText(RenameText());
    });
    OnCommand(ID_PV20_CONTENT_DELETE, [this] { OnDelete(); });
    OnUpdate(ID_PV20_CONTENT_DELETE, [this](CCmdUI& ui) { ui.Enable(CanDelete()); });
}

void CPV20ContentView::Attach()
{
    // Sets the document only while none is set, so repeated calls cost nothing; after a close the
    // next call looks it up again.
    if (!ContentDocument()) SetContentDocument(dynamic_cast<CPV20Doc*>(GetDocument()));
}

void CPV20ContentView::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    Attach();
    OnContentUpdate(pHint);
}

void CPV20ContentView::OnDocumentClosing()
{
    SetContentDocument(nullptr);
    DeleteAllItems();
}

void CPV20ContentView::DeleteAllItems() { CTreeCtrl::DeleteAllItems(); }

void CPV20ContentView::mousePressEvent(QMouseEvent* e)
{
    Attach();
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        HTREEITEM item = HitTest(e->position().toPoint());
        // The right button selects as well, so the popup's Rename and Delete apply to the item
        // under the pointer.
        SelectItem(item);
        OnItemChosen(item);
    }
    QTreeWidget::mousePressEvent(e);
}

void CPV20ContentView::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    // Accepted without reaching the base class, which would otherwise move the current item.
    case Qt::Key_Down: e->accept(); return;
    default: CTreeCtrl::keyPressEvent(e);
    }
}

void CPV20ContentView::contextMenuEvent(QContextMenuEvent* e)
{
    OnContextMenu(e->globalPos());
    e->accept();
}

void CPV20ContentView::OnContextMenu(const QPoint& global)
{
    Attach();
    CMainFrame* main = CMainFrame::Instance();
    CPV20Doc* doc = ContentDocument();
    if (!main || !doc || !doc->GetCurrentPanel()) return;
    auto menu = std::make_unique<QMenu>(this);
    if (!main->Router().BuildPopup(menu.get(), kPaneMenus, "Content View")) return;
    TrackPopupMenu(std::move(menu), global);
}
