/*
 * Fills and reads a one-column Qt tree through opaque item handles, and lets a refill reuse the
 * rows it already has. Inside an armed refill, DeleteAllItems deletes nothing: it records the
 * present items as old, InsertItem then takes them again row by row, and EndRefill deletes those
 * not taken and resets what the fill left unset. Until then the getters hide old state, so a
 * caller reads the tree as if it had been emptied. Separately, row changes queue the tree in a
 * shared list, which LayOutChangedTrees empties.
 */
#include "shell/ui/CTreeCtrl.h"

#include "platform/text/Text.h"
#include "platform/ui/ScrollBarsNow.h"
#include "platform/ui/TreeImages.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPointer>
#include <memory>
#include <utility>

namespace {
// The data word and both image numbers live on the item itself, so ApplyIcon can choose the icon
// again from the stored number whenever the strip changes.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

bool IsUnder(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor)
{
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}
} // namespace

CTreeCtrl::CTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    QAbstractItemModel* rows = model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &CTreeCtrl::RowsChanged);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &CTreeCtrl::RowsChanged);
    connect(rows, &QAbstractItemModel::modelReset, this, &CTreeCtrl::RowsChanged);
    connect(this, &QTreeView::expanded, this, &CTreeCtrl::RowsChanged);
    connect(this, &QTreeView::collapsed, this, &CTreeCtrl::RowsChanged);
    // The column follows the viewport's width (a scroll bar that comes or
    // goes): the view repaints it with the change it comes with, not a
    // second time a loop turn later, as the view's own handler would.
    disconnect(header(), SIGNAL(sectionResized(int, int, int)), this, SLOT(columnResized(int, int, int)));
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
}

CTreeCtrl::~CTreeCtrl()
{
    // The base's teardown removes the rows and resizes the column: nothing
    // of this class may hear it.
    QObject::disconnect(model(), nullptr, this, nullptr);
    QObject::disconnect(header(), nullptr, this, nullptr);
    // Sender and receiver are the same object here, so the slot is named: a wildcard would cut
    // every connection the tree has to itself.
    disconnect(this, &QTreeView::expanded, this, &CTreeCtrl::RowsChanged);
    disconnect(this, &QTreeView::collapsed, this, &CTreeCtrl::RowsChanged);
}

namespace {
std::vector<QPointer<CTreeCtrl>>& ChangedTrees()
{
    static std::vector<QPointer<CTreeCtrl>> trees;
    return trees;
}
} // namespace

void CTreeCtrl::RowsChanged()
{
    // The flag keeps a tree in the list once, however many rows a fill inserts; LayOutChangedTrees
    // clears it.
    if (m_rowsChanged) return;
    m_rowsChanged = true;
    ChangedTrees().emplace_back(this);
}

void CTreeCtrl::LayOutChangedTrees()
{
    std::vector<QPointer<CTreeCtrl>> trees;
    // The list is swapped out first: a layout may report changed rows again, and adding to the
    // vector being walked would invalidate the loop. Such a report goes into the emptied shared
    // list and waits for the next call.
    trees.swap(ChangedTrees());
    for (const QPointer<CTreeCtrl>& t : trees) {
        // A tree destroyed while it waited reads as null through its QPointer.
        if (!t) continue;
        // Cleared before the layout, so that a change reported during it can queue the tree again.
        // A hidden tree leaves the list too, without being laid out.
        t->m_rowsChanged = false;
        if (!t->isVisible()) continue;
        t->executeDelayedItemsLayout();
        PlaceScrollBarsNow(t);
    }
}

bool CTreeCtrl::Live(HTREEITEM item) const
{
    // Handles are the items themselves; only items of this tree count, and
    // during a refill the old items not inserted again are gone already.
    QTreeWidgetItem* q = Q(item);
    // The TVI_ marks are compared before treeWidget() is called, because they are not items and
    // must not be dereferenced. The handle of a deleted item must not come here either, as the
    // pointer is read.
    return q && q != Q(TVI_LAST) && q != Q(TVI_FIRST) && q->treeWidget() == this && !(m_keeping && IsOldLeftOver(q));
}

QTreeWidgetItem* CTreeCtrl::ParentOf(HTREEITEM parent) const
{
    // Null for a parent that is not live: InsertItem then inserts nothing and GetChildItem finds
    // nothing.
    return parent == TVI_ROOT ? invisibleRootItem() : (Live(parent) ? Q(parent) : nullptr);
}

int CTreeCtrl::FilledCount(QTreeWidgetItem* p) const
{
    // A parent made during this fill has no old children, so its plain child count is right. Only
    // the root and old parents mix both kinds: with five old rows of which two were taken again,
    // the answer is 2.
    if (!m_keeping || (p != invisibleRootItem() && !m_old.count(p))) return p->childCount();
    auto it = m_filled.find(p);
    return it == m_filled.end() ? 0 : it->second;
}

void CTreeCtrl::BeginRefill() { m_refillArmed = true; }

void CTreeCtrl::EndRefill()
{
    if (m_keeping) FinishKeeping();
    m_refillArmed = false;
}

void CTreeCtrl::StartKeeping()
{
    // Done before m_keeping is set: afterwards Live would refuse the old item and its highlight
    // would stay painted.
    if (Live(m_dropHilite)) Q(m_dropHilite)->setBackground(0, QBrush());
    m_dropHilite = nullptr;
    m_old.clear();
    for (QTreeWidgetItemIterator it(this); *it; ++it) m_old.insert(*it);
    m_kept.clear();
    m_filled.clear();
    m_selectSet = false;
    m_keeping = true;
}

QTreeWidgetItem* CTreeCtrl::TakeAgain(QTreeWidgetItem* p, const std::string& text, int image, int selectedImage)
{
    // Inserted rows come first and old ones follow, so the row at the filled count is the next
    // candidate. With old rows A, B, C and a fill of A, X: A is taken at row 0, B at row 1 gets
    // the text X, and C is left for FinishKeeping. Past the last row child() gives null and
    // InsertItem makes a new item.
    QTreeWidgetItem* q = p->child(FilledCount(p));
    if (!q || !IsOldLeftOver(q)) return nullptr;
    // All flags start false, so data, bold and expansion read as 0, false and false until the fill
    // sets them.
    m_kept[q] = Kept{};
    ++m_filled[p];
    const QString t = ToQString(text);
    if (q->text(0) != t) q->setText(0, t);
    if (q->data(0, kImageRole).toInt() != image || q->data(0, kSelectedImageRole).toInt() != selectedImage) {
        q->setData(0, kImageRole, image);
        q->setData(0, kSelectedImageRole, selectedImage);
        ApplyIcon(q);
    }
    return q;
}

void CTreeCtrl::FinishKeeping()
{
    // The old items the fill did not insert again go, children first out of
    // the way with their parents.
    std::vector<QTreeWidgetItem*> parents{invisibleRootItem()};
    while (!parents.empty()) {
        QTreeWidgetItem* p = parents.back();
        parents.pop_back();
        // Backwards, so that taking a row out does not shift the ones still to be visited.
        for (int i = p->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* c = p->child(i);
            if (IsOldLeftOver(c)) delete p->takeChild(i);
            else parents.push_back(c);
        }
    }
    // Must come before the resets below: while keeping, the setters would mark the values as set
    // by the fill, and SelectItem would set m_selectSet.
    m_keeping = false;
    // A kept item loses what a new one would not have, unless the fill set it.
    for (const auto& [q, kept] : m_kept) {
        if (!kept.dataSet) SetItemData(H(q), 0);
        if (!kept.boldSet) SetItemBold(H(q), false);
        if (!kept.expandSet) Expand(H(q), false);
    }
    if (!m_selectSet) {
        SelectItem(nullptr);
        m_currentAsEmptied = true;
    }
    m_old.clear();
    m_kept.clear();
    m_filled.clear();
}

void CTreeCtrl::focusInEvent(QFocusEvent* e)
{
    // The view does this itself only until a current item was ever set.
    if (std::exchange(m_currentAsEmptied, false) && !currentIndex().isValid() && e->reason() != Qt::MouseFocusReason) {
        const bool scroll = hasAutoScroll();
        // Making the row current would otherwise scroll the view to it. NoUpdate below makes it
        // current without selecting it.
        setAutoScroll(false);
        const QModelIndex first = moveCursor(MoveNext, Qt::NoModifier);
        if (first.isValid() && (model()->flags(first) & Qt::ItemIsEnabled))
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        setAutoScroll(scroll);
    }
    QTreeWidget::focusInEvent(e);
}

void CTreeCtrl::DeleteAllItems()
{
    if (m_refillArmed) {
        // Emptied again before anything was inserted: it reads empty already.
        if (m_keeping && m_filled.empty()) {
            m_selectSet = false;
            return;
        }
        // Emptied again after some rows were inserted: the first fill is completed, and its result
        // becomes the old items of the next.
        if (m_keeping) FinishKeeping();
        StartKeeping();
        return;
    }
    m_dropHilite = nullptr;
    m_currentAsEmptied = false;
    clear();
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after)
{
    QTreeWidgetItem* p = ParentOf(parent);
    if (!p) return nullptr;
    const int filled = FilledCount(p);
    // Without a usable sibling the row goes after the inserted ones, and so before any old ones
    // still waiting. A sibling counts only if it is live and under the same parent; after one at
    // row 1 the new row is 2. A top-level item has a null parent(), hence the test against the
    // invisible root.
    int pos = filled;
    if (after == TVI_FIRST)
        pos = 0;
    else if (after != TVI_LAST && Live(after) && Q(after)->parent() == (p == invisibleRootItem() ? nullptr : p))
        pos = p->indexOfChild(Q(after)) + 1;
    // Only the row at the filled count can hold an old item to take again; earlier rows are
    // already part of this fill.
    if (m_keeping && pos == filled)
        if (QTreeWidgetItem* again = TakeAgain(p, text, image, selectedImage)) return H(again);
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQString(text));
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
    ApplyIcon(item);
    // Inserted last, when its fields are set, so the view hears of one finished row and not of
    // each change.
    p->insertChild(pos, item);
    if (m_keeping && (p == invisibleRootItem() || m_old.count(p))) ++m_filled[p];
    return H(item);
}

bool CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!Live(item)) return false;
    QTreeWidgetItem* q = Q(item);
    // The highlight is forgotten when it lies on the item or anywhere below it, since the whole
    // subtree is freed.
    for (QTreeWidgetItem* h = Q(m_dropHilite); h; h = h->parent())
        if (h == q) m_dropHilite = nullptr;
    QTreeWidgetItem* parent = q->parent();
    QTreeWidgetItem* p = parent ? parent : invisibleRootItem();
    if (m_keeping) {
        // Forget the subtree: a later item may be made at a freed address.
        if (p == invisibleRootItem() || m_old.count(p)) --m_filled[p];
        // The iterator runs on past the subtree into the following rows; the test ends it at the
        // first item outside.
        for (QTreeWidgetItemIterator it(q); *it && (*it == q || IsUnder(*it, q)); ++it) {
            m_old.erase(*it);
            m_kept.erase(*it);
            m_filled.erase(*it);
        }
    }
    // takeChild hands over ownership, and the item is freed with its children on return.
    std::unique_ptr<QTreeWidgetItem> owned(p->takeChild(p->indexOfChild(q)));
    return owned != nullptr;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return Live(item) ? FromQString(Q(item)->text(0)) : std::string();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text)
{
    if (!Live(item)) return false;
    const QString t = ToQString(text);
    if (Q(item)->text(0) != t) Q(item)->setText(0, t);
    return true;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    if (!Live(item)) return false;
    QTreeWidgetItem* q = Q(item);
    // An icon set again repaints its row even when it is the same image.
    if (q->data(0, kImageRole) == QVariant(image) && q->data(0, kSelectedImageRole) == QVariant(selectedImage))
        return true;
    q->setData(0, kImageRole, image);
    q->setData(0, kSelectedImageRole, selectedImage);
    ApplyIcon(q);
    return true;
}

int CTreeCtrl::GetItemImage(HTREEITEM item) const
{
    if (!Live(item)) return -1;
    QVariant v = Q(item)->data(0, kImageRole);
    return v.isValid() ? v.toInt() : -1;
}

uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const
{
    if (!Live(item)) return 0;
    // The item still holds the word of the previous fill, which must not show through.
    if (m_keeping)
        if (auto it = m_kept.find(Q(item)); it != m_kept.end() && !it->second.dataSet) return 0;
    return static_cast<uintptr_t>(Q(item)->data(0, kDataRole).toULongLong());
}

bool CTreeCtrl::SetItemData(HTREEITEM item, uintptr_t data)
{
    if (!Live(item)) return false;
    QTreeWidgetItem* q = Q(item);
    // Marked even when the value is equal. An old 7 set to 7 again is not written but survives;
    // left unmarked, FinishKeeping would make it 0.
    if (m_keeping)
        if (auto it = m_kept.find(q); it != m_kept.end()) it->second.dataSet = true;
    const QVariant v = QVariant::fromValue<qulonglong>(data);
    if (q->data(0, kDataRole) != v) q->setData(0, kDataRole, v);
    return true;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return Live(item) ? H(Q(item)->parent()) : nullptr; }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    QTreeWidgetItem* p = ParentOf(item);
    // Inserted rows come first, so with a count above zero child 0 belongs to this fill.
    return p && FilledCount(p) > 0 ? H(p->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!Live(item)) return nullptr;
    QTreeWidgetItem* q = Q(item);
    QTreeWidgetItem* p = q->parent() ? q->parent() : invisibleRootItem();
    const int i = p->indexOfChild(q);
    // Stops at the filled count, not the child count: with two rows filled, row 1 has no next
    // sibling even if old rows follow.
    if (i < 0 || i + 1 >= FilledCount(p)) return nullptr;
    return H(p->child(i + 1));
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    // A fresh fill starts with nothing selected.
    return m_keeping && !m_selectSet ? nullptr : H(currentItem());
}

bool CTreeCtrl::SelectItem(HTREEITEM item)
{
    if (item && !Live(item)) return false;
    if (m_keeping) m_selectSet = true;
    QTreeWidgetItem* q = Q(item);
    // A current item need not be selected, as after focusInEvent, so being current alone is not
    // enough to skip the call.
    if (currentItem() == q && (!q || q->isSelected())) return true;
    setCurrentItem(q);
    return true;
}

bool CTreeCtrl::Expand(HTREEITEM item, bool expand)
{
    if (!Live(item)) return false;
    QTreeWidgetItem* q = Q(item);
    // Noted even if the state already matches, or FinishKeeping would collapse the item.
    if (m_keeping)
        if (auto it = m_kept.find(q); it != m_kept.end()) it->second.expandSet = true;
    if (q->isExpanded() != expand) q->setExpanded(expand);
    return true;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const
{
    if (!Live(item)) return false;
    if (m_keeping)
        if (auto it = m_kept.find(Q(item)); it != m_kept.end() && !it->second.expandSet) return false;
    return Q(item)->isExpanded();
}

void CTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    // An item that is not live clears the highlight, as null does.
    if (item && !Live(item)) item = nullptr;
    if (item == m_dropHilite) return;
    if (Live(m_dropHilite)) Q(m_dropHilite)->setBackground(0, QBrush());
    m_dropHilite = item;
    if (item) Q(item)->setBackground(0, palette().highlight());
}

void CTreeCtrl::SetItemBold(HTREEITEM item, bool bold)
{
    if (!Live(item)) return;
    if (m_keeping)
        if (auto it = m_kept.find(Q(item)); it != m_kept.end()) it->second.boldSet = true;
    if (Q(item)->font(0).bold() == bold) return;
    QFont f = Q(item)->font(0);
    f.setBold(bold);
    Q(item)->setFont(0, f);
}

bool CTreeCtrl::IsItemBold(HTREEITEM item) const
{
    if (!Live(item)) return false;
    if (m_keeping)
        if (auto it = m_kept.find(Q(item)); it != m_kept.end() && !it->second.boldSet) return false;
    return Q(item)->font(0).bold();
}

void CTreeCtrl::SetImageStrip(const QPixmap& strip, int width, const QColor& mask)
{
    // Zero never matches in LoadImageStrip, so a later load replaces these images instead of
    // taking them for its own.
    m_stripId = 0;
    m_images = CutImageStrip(strip, width, mask);
    if (width <= 0 || strip.isNull()) return;
    setIconSize(QSize(width, strip.height()));
    for (QTreeWidgetItemIterator it(this); *it; ++it) ApplyIcon(*it);
}

bool CTreeCtrl::LoadImageStrip(unsigned bitmapId, const QColor& mask)
{
    // The drawing depends on nothing else: a kept tree keeps its icons.
    if (bitmapId != 0 && bitmapId == m_stripId && mask.rgb() == m_stripMask && !m_images.empty()) return true;
    const std::vector<QIcon>& images = ItemImages(bitmapId, mask);
    // Nothing has been changed yet, so on failure the tree keeps its former images and icons.
    if (images.empty()) return false;
    m_images = images;
    setIconSize(QSize(16, 16));
    for (QTreeWidgetItemIterator it(this); *it; ++it) ApplyIcon(*it);
    m_stripId = bitmapId;
    m_stripMask = mask.rgb();
    return true;
}

void CTreeCtrl::ApplyIcon(QTreeWidgetItem* item)
{
    int image = item->data(0, kImageRole).toInt();
    // With four images, 0 to 3 draw one; -1 or 4 gives an empty icon.
    item->setIcon(0, image >= 0 && image < ImageCount() ? m_images[static_cast<size_t>(image)] : QIcon());
}
