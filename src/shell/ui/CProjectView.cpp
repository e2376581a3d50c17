/*
 * Turns mouse, context-menu and clipboard input on a tree widget into calls on the attached
 * document, which Doc() looks up afresh for each event, so a view without one drops the call. In a
 * left-button drag the first move records the source row, later moves record the row beneath the
 * pointer, and the release hands both to the document. Between events the view keeps raw row
 * handles for the bold rows, the drag and the object map, so code that deletes rows must clear
 * them as well.
 */
#include "shell/ui/CProjectView.h"

#include "model/CJyDocument.h"
#include "model/CUpdateHint.h"
#include "platform/doc/CommandIds.h"
#include "shell/ListRules.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTimer>

IMPLEMENT_DYNCREATE(CProjectView, CView)

CProjectView::CProjectView(QWidget* parent) : CTreeCtrl(parent)
{
    setObjectName("projectTree");
    setMouseTracking(true);
    OnCommand(ID_EDIT_COPY, [this] {
        if (CJyDocument* d = Doc(); d && GetSelectedItem()) d->OnProjectTreeCopy(this, GetSelectedItem());
    });
    OnCommand(ID_EDIT_PASTE, [this] {
        if (CJyDocument* d = Doc(); d && GetSelectedItem()) d->OnProjectTreePaste(this, GetSelectedItem());
    });
    OnUpdate(ID_EDIT_PASTE, OnUpdateAlwaysEnabled);
    // Runs from the event loop, after construction is complete; with this as context, the call is
    // dropped if the view dies first.
    QTimer::singleShot(0, this, [this] { OnInitialUpdate(); });
}

CJyDocument* CProjectView::Doc() const { return dynamic_cast<CJyDocument*>(GetDocument()); }

void CProjectView::LoadImageList(unsigned bitmapId) { LoadImageStrip(bitmapId, QColor(255, 0, 255)); }

void CProjectView::SetBoldItem(HTREEITEM item)
{
    // m_boldItem has to name a living row here, which is why DeleteAllItems and ClearStaleItems
    // null it.
    if (m_boldItem && m_boldItem != item) SetItemBold(m_boldItem, false);
    m_boldItem = item;
    SetItemBold(item, true);
}

void CProjectView::SetBoldUnitItem(HTREEITEM item)
{
    if (m_boldUnitItem && m_boldUnitItem != item) SetItemBold(m_boldUnitItem, false);
    m_boldUnitItem = item;
    SetItemBold(item, true);
}

HTREEITEM CProjectView::FindItemOfObject(const void* object) const
{
    // find adds no entry for an unknown object, as operator[] would; the answer is then null.
    auto it = m_objectMap.find(object);
    return it == m_objectMap.end() ? nullptr : it->second;
}

HTREEITEM CProjectView::FindItem(HTREEITEM start, const std::string& text) const
{
    return FindTreeItem(*this, start, text);
}

void CProjectView::ClientToScreen(int& x, int& y) const
{
    const QPoint p = viewport()->mapToGlobal(QPoint(x, y));
    x = p.x();
    y = p.y();
}

void CProjectView::OnInitialUpdate()
{
    if (m_bInitialUpdateDone) return;
    m_bInitialUpdateDone = true;
}

void CProjectView::ClearStaleItems()
{
    // A refill deletes every item: handles kept from before are void.
    m_boldItem = m_boldUnitItem = nullptr;
    m_dragSource = m_dropTarget = nullptr;
    m_bDragging = false;
}

void CProjectView::DeleteAllItems()
{
    // Handles go before the base class deletes the rows, so nothing called during the deletion
    // finds a dead one.
    m_boldItem = m_boldUnitItem = nullptr;
    m_dragSource = m_dropTarget = nullptr;
    m_objectMap.clear();
    CTreeCtrl::DeleteAllItems();
}

void CProjectView::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    if (!(HintFlags(pHint) & HINT_STRUCTURE)) return;
    CJyDocument* d = Doc();
    if (!d) return;
    // The rows that stay as they were are kept: only what changed repaints.
    BeginRefill();
    d->FillProjectTree(this);
    EndRefill();
    // A tree seen for the first time takes its top item as current when it
    // gets the focus, which one kept for the next project has already: the
    // filled tree takes it here, so keyboard navigation starts at the top.
    if (!currentItem() && topLevelItemCount() > 0)
        selectionModel()->setCurrentIndex(indexFromItem(topLevelItem(0)), QItemSelectionModel::NoUpdate);
}

void CProjectView::OnDocumentClosing()
{
    ClearStaleItems();
    // The keys are addresses of model objects, which mean nothing once the document has gone.
    m_objectMap.clear();
}

void CProjectView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        HTREEITEM item = HitTest(e->position().toPoint());
        // item may be null here, so the document also hears of presses beside the rows.
        if (CJyDocument* d = Doc()) d->OnProjectTreeSelect(this, item);
        // The document's hook may have rebuilt the tree.
        item = HitTest(e->position().toPoint());
        if (item) setCurrentItem(Q(item));
    }
    QTreeWidget::mousePressEvent(e);
}

void CProjectView::mouseMoveEvent(QMouseEvent* e)
{
    QTreeWidget::mouseMoveEvent(e);
    HTREEITEM item = HitTest(e->position().toPoint());
    if (m_bDragging) {
        m_dropTarget = item;
        CJyDocument* d = Doc();
        // The highlight follows the document's answer, while m_dropTarget keeps the row under the
        // pointer, and that row is what the drop passes on.
        SelectDropTarget(d ? d->GetProjectTreeDropTarget(this, m_dragSource, item) : nullptr);
    } else if ((e->buttons() & Qt::LeftButton) && item) {
        // There is no minimum distance: the first move over row A makes A the source with a null
        // target, the next over B sets B, and the release reports A and B.
        m_dragSource = item;
        m_dropTarget = nullptr;
        m_bDragging = true;
        grabMouse();
    }
}

void CProjectView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_bDragging) {
        // The drag is over before the document acts, so events during the drop do not count as
        // part of it.
        m_bDragging = false;
        releaseMouse();
        QPoint p = e->position().toPoint();
        if (CJyDocument* d = Doc()) d->OnProjectTreeDrop(this, m_dragSource, m_dropTarget, p.x(), p.y());
        SelectDropTarget(nullptr);
    }
    QTreeWidget::mouseReleaseEvent(e);
}

bool CProjectView::IsBlankAtScreenPoint(int x, int y) const
{
    return itemAt(viewport()->mapFromGlobal(QPoint(x, y))) == nullptr;
}

void CProjectView::contextMenuEvent(QContextMenuEvent* e)
{
    QPoint g = e->globalPos();
    // From the keyboard the menu belongs to the current item, wherever the pointer is.
    if (e->reason() == QContextMenuEvent::Keyboard && currentItem())
        g = viewport()->mapToGlobal(visualItemRect(currentItem()).center());
    if (CJyDocument* d = Doc()) d->OnProjectTreeContextMenu(this, g.x(), g.y());
    e->accept();
}
