/*
 * Renders images into thumbnails of one size and lists them with a label and a number as item
 * data. SetImageSize has to come before AddImage, since it sets the size the thumbnails are
 * rendered to. The cell then grows with the labels as images are added, and a drag is handed to
 * the onBeginDrag callback instead of being run by Qt.
 */
#include "model/ui/CImageListCtrl.h"

#include "model/CImage.h"
#include "platform/text/Text.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include <algorithm>

CImageListCtrl::CImageListCtrl(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    // Items keep their places: the user can drag them out but not rearrange them, and the list
    // accepts no drops.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setUniformItemSizes(true);
}

void CImageListCtrl::SetImageSize(int initialCount, int width, int height)
{
    clear();
    // The cell only ever grows while images are added, so it starts anew here; otherwise wide
    // labels of the last fill would keep the grid wide.
    m_cell = QSize();
    setGridSize(QSize());
    m_nThumbWidth = width;
    m_nThumbHeight = height;
    if (width > 0 && height > 0) setIconSize(QSize(width, height));
    (void)initialCount;   // the list grows as images are added
}

int CImageListCtrl::AddImage(const CImage& image, const std::string& label, uintptr_t data, bool fit)
{
    CImage thumb;
    bool ok = fit ? image.RenderFitted(thumb, m_nThumbWidth, m_nThumbHeight, kBackground)
                  : image.RenderCentered(thumb, m_nThumbWidth, m_nThumbHeight, kBackground);
    // Nothing has been added yet at this point, so a failed image leaves no gap in the indices.
    if (!ok || !thumb.HasCache()) return -1;
    // A 24-bit thumbnail: the background shows through transparent pixels.
    QImage rgb = thumb.GetCache().Image().convertToFormat(QImage::Format_RGB888);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(rgb)), ToQString(label));
    item->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
    // Labels show whole under their thumbnails: the cells grow to the widest.
    constexpr int kCellMargin = 12;
    // A thumbnail of 64 by 64 with a label 80 wide and a font 15 high needs a cell of 80 + 12 = 92
    // by 64 + 15 + 12 = 91.
    const QSize cell(std::max(m_nThumbWidth, fontMetrics().horizontalAdvance(item->text())) + kCellMargin,
                     m_nThumbHeight + fontMetrics().height() + kCellMargin);
    if (cell.width() > m_cell.width() || cell.height() > m_cell.height()) {
        // Each dimension keeps its own maximum, so a wider cell never loses height.
        m_cell = m_cell.expandedTo(cell);
        setGridSize(m_cell);
        // The items share the first one's size.
        if (QListWidgetItem* first = this->item(0)) first->setSizeHint(m_cell);
    }
    item->setSizeHint(m_cell);
    // The list takes ownership of the item and deletes it in clear().
    addItem(item);
    return count() - 1;
}

uintptr_t CImageListCtrl::GetItemData(int index) const
{
    const QListWidgetItem* it = item(index);
    // An index outside the list gives 0, the same as an item whose data is 0.
    return it ? uintptr_t(it->data(kDataRole).toULongLong()) : 0;
}

bool CImageListCtrl::GetFocusedItemData(uintptr_t& data) const
{
    const QListWidgetItem* it = currentItem();
    if (!it) return false;
    data = uintptr_t(it->data(kDataRole).toULongLong());
    return true;
}

void CImageListCtrl::startDrag(Qt::DropActions)
{
    // The base class is not called, as it would start a drag of its own; without a callback
    // nothing is dragged.
    const QListWidgetItem* it = currentItem();
    if (it && onBeginDrag) onBeginDrag(uintptr_t(it->data(kDataRole).toULongLong()));
}
