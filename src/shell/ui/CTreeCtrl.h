#pragma once
// A tree window that documents fill through the tree-builder interface:
// items carry a text, an image pair from the tree's image strip and a data
// word. Base of the project tree and of the click-select tree.
//
// A fill between BeginRefill and EndRefill that starts with DeleteAllItems
// keeps the items it inserts again at the same place (by row under the same
// parent) instead of making new ones: equal rows stay as they are and only
// the rows that differ repaint. What the tree shows afterwards (texts,
// images, data, bold, expansion, selection) is what a fresh fill shows.
#include "platform/doc/TreeBuilder.h"

#include <QColor>
#include <QIcon>
#include <QTreeWidget>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CTreeCtrl : public QTreeWidget, public TreeBuilder {
    Q_OBJECT
public:
    explicit CTreeCtrl(QWidget* parent = nullptr);
    ~CTreeCtrl() override;

    static QTreeWidgetItem* Q(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
    static HTREEITEM H(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }

    void DeleteAllItems() override;
    HTREEITEM InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST) override;
    bool DeleteItem(HTREEITEM item) override;
    std::string GetItemText(HTREEITEM item) const override;
    bool SetItemText(HTREEITEM item, const std::string& text) override;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage) override;
    uintptr_t GetItemData(HTREEITEM item) const override;
    bool SetItemData(HTREEITEM item, uintptr_t data) override;
    HTREEITEM GetParentItem(HTREEITEM item) const override;
    HTREEITEM GetChildItem(HTREEITEM item) const override;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const override;
    HTREEITEM GetSelectedItem() const override;
    bool SelectItem(HTREEITEM item) override;
    bool Expand(HTREEITEM item, bool expand = true) override;
    bool IsExpanded(HTREEITEM item) const override;

    int GetItemImage(HTREEITEM item) const override;
    HTREEITEM HitTest(const QPoint& pos) const { return H(itemAt(pos)); }
    // The drop highlight of a drag (null clears it).
    void SelectDropTarget(HTREEITEM item);
    HTREEITEM GetDropHilightItem() const { return m_dropHilite; }
    void SetItemBold(HTREEITEM item, bool bold);
    bool IsItemBold(HTREEITEM item) const;

    // Images cut from a strip of `width`-pixel images; `mask` is transparent.
    void SetImageStrip(const QPixmap& strip, int width, const QColor& mask);
    // The program's drawing of a bitmap resource; false for a bitmap it
    // does not draw.
    bool LoadImageStrip(unsigned bitmapId, const QColor& mask);
    int ImageCount() const { return static_cast<int>(m_images.size()); }

    void BeginRefill() override;
    void EndRefill() override;

    // Lays out the rows of every tree on screen whose rows changed, and
    // shows or hides its scroll bars, before the window paints: left to the
    // paint, a scroll bar the new rows need would appear only after it, and
    // the tree would be painted a second time.
    static void LayOutChangedTrees();

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    // What a fresh fill would reset on a kept item, until the fill says it.
    struct Kept {
        bool dataSet = false;
        bool boldSet = false;
        bool expandSet = false;
    };
    void RowsChanged();
    bool Live(HTREEITEM item) const;
    void ApplyIcon(QTreeWidgetItem* item);
    QTreeWidgetItem* ParentOf(HTREEITEM parent) const;
    // Children of `p` the fill has inserted so far; the rest are old items
    // waiting to be taken again or dropped.
    int FilledCount(QTreeWidgetItem* p) const;
    QTreeWidgetItem* TakeAgain(QTreeWidgetItem* p, const std::string& text, int image, int selectedImage);
    void StartKeeping();
    void FinishKeeping();
    bool IsOldLeftOver(QTreeWidgetItem* q) const { return m_old.count(q) && !m_kept.count(q); }
    std::vector<QIcon> m_images;
    // The drawing the images were cut from (0: a strip given as is), so that
    // loading the same one again keeps them.
    unsigned m_stripId = 0;
    QRgb m_stripMask = 0;
    HTREEITEM m_dropHilite = nullptr;
    bool m_refillArmed = false;
    bool m_keeping = false;
    bool m_rowsChanged = false;   // waits in the list of trees to lay out
    bool m_selectSet = false;
    // A refill left nothing current, as an emptied tree is: the first focus
    // makes the first row current, as it does in an emptied tree.
    bool m_currentAsEmptied = false;
    std::unordered_set<QTreeWidgetItem*> m_old;
    std::unordered_map<QTreeWidgetItem*, Kept> m_kept;
    std::unordered_map<QTreeWidgetItem*, int> m_filled;
};
