#include "shell/ui/CTreeCtrl.h"

#include "platform/text/Text.h"
#include "platform/ui/TreeImages.h"

#include <QHeaderView>
#include <memory>

namespace {
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
} // namespace

CTreeCtrl::CTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

bool CTreeCtrl::Live(HTREEITEM item) const
{
    // Handles are the items themselves; only items of this tree count.
    QTreeWidgetItem* q = Q(item);
    return q && q != Q(TVI_LAST) && q != Q(TVI_FIRST) && q->treeWidget() == this;
}

void CTreeCtrl::DeleteAllItems()
{
    m_dropHilite = nullptr;
    clear();
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after)
{
    QTreeWidgetItem* p = parent == TVI_ROOT ? invisibleRootItem() : (Live(parent) ? Q(parent) : nullptr);
    if (!p) return nullptr;
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQString(text));
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
    if (after == TVI_FIRST) {
        p->insertChild(0, item);
    } else if (after != TVI_LAST && Live(after) && Q(after)->parent() == (p == invisibleRootItem() ? nullptr : p)) {
        p->insertChild(p->indexOfChild(Q(after)) + 1, item);
    } else {
        p->addChild(item);
    }
    ApplyIcon(item);
    return H(item);
}

bool CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!Live(item)) return false;
    QTreeWidgetItem* q = Q(item);
    for (QTreeWidgetItem* h = Q(m_dropHilite); h; h = h->parent())
        if (h == q) m_dropHilite = nullptr;
    QTreeWidgetItem* parent = q->parent();
    std::unique_ptr<QTreeWidgetItem> owned(parent ? parent->takeChild(parent->indexOfChild(q))
                                                  : takeTopLevelItem(indexOfTopLevelItem(q)));
    return owned != nullptr;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return Live(item) ? FromQString(Q(item)->text(0)) : std::string();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text)
{
    if (!Live(item)) return false;
    Q(item)->setText(0, ToQString(text));
    return true;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    if (!Live(item)) return false;
    Q(item)->setData(0, kImageRole, image);
    Q(item)->setData(0, kSelectedImageRole, selectedImage);
    ApplyIcon(Q(item));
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
    return Live(item) ? static_cast<uintptr_t>(Q(item)->data(0, kDataRole).toULongLong()) : 0;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, uintptr_t data)
{
    if (!Live(item)) return false;
    Q(item)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return true;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return Live(item) ? H(Q(item)->parent()) : nullptr; }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (item == TVI_ROOT) return topLevelItemCount() ? H(topLevelItem(0)) : nullptr;
    if (!Live(item)) return nullptr;
    return Q(item)->childCount() ? H(Q(item)->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!Live(item)) return nullptr;
    QTreeWidgetItem* q = Q(item);
    QTreeWidgetItem* p = q->parent();
    int i = p ? p->indexOfChild(q) : indexOfTopLevelItem(q);
    int n = p ? p->childCount() : topLevelItemCount();
    if (i < 0 || i + 1 >= n) return nullptr;
    return H(p ? p->child(i + 1) : topLevelItem(i + 1));
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return H(currentItem()); }

bool CTreeCtrl::SelectItem(HTREEITEM item)
{
    if (item && !Live(item)) return false;
    setCurrentItem(Q(item));
    return true;
}

bool CTreeCtrl::Expand(HTREEITEM item, bool expand)
{
    if (!Live(item)) return false;
    Q(item)->setExpanded(expand);
    return true;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const { return Live(item) && Q(item)->isExpanded(); }

void CTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    if (item && !Live(item)) item = nullptr;
    if (item == m_dropHilite) return;
    if (Live(m_dropHilite)) Q(m_dropHilite)->setBackground(0, QBrush());
    m_dropHilite = item;
    if (item) Q(item)->setBackground(0, palette().highlight());
}

void CTreeCtrl::SetItemBold(HTREEITEM item, bool bold)
{
    if (!Live(item)) return;
    QFont f = Q(item)->font(0);
    f.setBold(bold);
    Q(item)->setFont(0, f);
}

bool CTreeCtrl::IsItemBold(HTREEITEM item) const { return Live(item) && Q(item)->font(0).bold(); }

void CTreeCtrl::SetImageStrip(const QPixmap& strip, int width, const QColor& mask)
{
    m_images = CutImageStrip(strip, width, mask);
    if (width <= 0 || strip.isNull()) return;
    setIconSize(QSize(width, strip.height()));
    for (QTreeWidgetItemIterator it(this); *it; ++it) ApplyIcon(*it);
}

bool CTreeCtrl::LoadImageStrip(unsigned bitmapId, const QColor& mask)
{
    const QPixmap strip = DrawItemImageStrip(bitmapId, mask);
    if (strip.isNull()) return false;
    SetImageStrip(strip, 16, mask);
    return true;
}

void CTreeCtrl::ApplyIcon(QTreeWidgetItem* item)
{
    int image = item->data(0, kImageRole).toInt();
    item->setIcon(0, image >= 0 && image < ImageCount() ? m_images[static_cast<size_t>(image)] : QIcon());
}
