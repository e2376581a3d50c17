#pragma once
// The project tree: the document fills it (on an update whose hint has bit
// 0x10) and decides what every click, drag, context menu, copy and paste
// means; the view only forwards them.
#include "model/CJyDocument.h"
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"
#include "platform/ui/WaitingWindow.h"
#include "shell/ui/CTreeCtrl.h"

#include <unordered_map>

class CJyDocument;

class CProjectView : public CTreeCtrl, public CView, public CCmdTarget, public ProjectTreeView, public WaitingWindow {
    Q_OBJECT
    DECLARE_DYNCREATE(CProjectView)
public:
    explicit CProjectView(QWidget* parent = nullptr);

    // The item images: 16-pixel images of a bitmap, magenta transparent.
    void LoadImageList(unsigned bitmapId);
    void SetBoldItem(HTREEITEM item) override;
    void SetBoldUnitItem(HTREEITEM item) override;
    HTREEITEM GetBoldItem() const { return m_boldItem; }
    HTREEITEM GetBoldUnitItem() const { return m_boldUnitItem; }
    HTREEITEM FindItemOfObject(const void* object) const override;
    void MapObject(const void* object, HTREEITEM item) override { m_objectMap[object] = item; }
    void ClearObjectMap() override { m_objectMap.clear(); }
    // Depth first from `start` (null: the first root item), children before
    // the item itself.
    HTREEITEM FindItem(HTREEITEM start, const std::string& text) const;

    // Handles kept by the view die with the items.
    void DeleteAllItems() override;

    void OnInitialUpdate();
    using CCmdTarget::OnUpdate;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;
    // No row (nor its item data, a zone of the closed document) stays.
    void LetGoOfDocument() override { DeleteAllItems(); }
    // Empty, as a new tree: the next document fills it.
    void RefillWhenTakenBack(CDocument&) override { DeleteAllItems(); }

    bool IsDragging() const { return m_bDragging; }
    HTREEITEM GetDragSource() const override { return m_dragSource; }
    HTREEITEM GetDropTarget() const override { return m_dropTarget; }
    void ClientToScreen(int& x, int& y) const override;
    bool IsBlankAtScreenPoint(int x, int y) const override;

    // Model object -> its tree item; the document fills and reads it.
    std::unordered_map<const void*, HTREEITEM> m_objectMap;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CJyDocument* Doc() const;
    void ClearStaleItems();

    bool m_bDragging = false;
    HTREEITEM m_dropTarget = nullptr;
    HTREEITEM m_dragSource = nullptr;
    HTREEITEM m_boldItem = nullptr;
    HTREEITEM m_boldUnitItem = nullptr;
    bool m_bInitialUpdateDone = false;
};
