/*
 * Each row is a top-level tree item, and its caller's number and image index sit beside its text
 * in column 0. A left press on a row arms a drag, a move past the threshold starts it, later moves
 * choose the drop row and set either the band or the auto-scroll, and the release ends it and then
 * reports. No row is moved here: whoever listens to itemMoved or onMove does the reordering.
 * EndDrag is the common way out, and paintEvent draws whatever band the moves left in m_band.
 */
#include "platform/ui/CDragListCtrl.h"

#include "platform/text/Text.h"
#include "platform/ui/TreeImages.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kScrollTimerMs = 50;

// QRect::right() is left + width - 1, so the edges are computed to lie one past the last pixel:
// left 0 and width 100 give right 100, not 99. paintEvent relies on this when it takes right -
// left as the width.
BandRect ToBand(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
} // namespace

CDragListCtrl::CDragListCtrl(QWidget* parent) : QTreeWidget(parent), m_nThreshold(QApplication::startDragDistance())
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own drag and drop stays off because the mouse handlers below run the drag themselves.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Per-pixel scrolling makes the scroll bar values, to which OnScrollTimer adds its steps,
    // count pixels instead of rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(8);
    // A new QTreeWidget has one column; without this the first InsertColumn would add a second.
    setColumnCount(0);
}

int CDragListCtrl::InsertColumn(int column, const std::string& title, int width)
{
    int n = columnCount();
    column = std::clamp(column, 0, n);
    QStringList titles;
    for (int i = 0; i < n; ++i) titles << headerItem()->text(i);
    // setColumnCount only adds a column at the end, so all titles are written back in their new
    // order: C inserted at 1 into A, B gives A, C, B.
    titles.insert(column, ToQString(title));
    setColumnCount(n + 1);
    setHeaderLabels(titles);
    setColumnWidth(column, width);
    return column;
}

int CDragListCtrl::GetColumnWidth(int column) const { return column < columnCount() ? columnWidth(column) : 0; }

void CDragListCtrl::SetColumnWidth(int column, int width)
{
    if (column < columnCount()) setColumnWidth(column, width);
}

void CDragListCtrl::DeleteAllItems()
{
    // The drag's indices name rows about to vanish, and the mouse grab and timer must not outlive
    // them.
    if (m_bDragging || m_bArmed) EndDrag();
    clear();
}

// Returns the row really used, which differs from the one asked for when that is out of range: row
// 9 in a list of three becomes 3.
int CDragListCtrl::InsertItem(int row, const std::string& text, int image)
{
    row = std::clamp(row, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQString(text));
    item->setData(0, kImageRole, image);
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
    insertTopLevelItem(row, item);
    ApplyIcon(item);
    return row;
}

bool CDragListCtrl::SetItemText(int row, int column, const std::string& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0) return false;
    // Text beyond the last column widens the list: column 4 in a list of two makes five columns.
    if (column >= columnCount()) setColumnCount(column + 1);
    item->setText(column, ToQString(text));
    return true;
}

bool CDragListCtrl::SetItemData(int row, uintptr_t data)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return false;
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return true;
}

std::string CDragListCtrl::GetItemText(int row, int column) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    return item ? FromQString(item->text(column)) : std::string();
}

uintptr_t CDragListCtrl::GetItemData(int row) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    return item ? static_cast<uintptr_t>(item->data(0, kDataRole).toULongLong()) : 0;
}

bool CDragListCtrl::SetItemImage(int row, int image)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return false;
    // The index is kept even when no such image is loaded, so a strip set later can still supply
    // the icon.
    item->setData(0, kImageRole, image);
    ApplyIcon(item);
    return true;
}

int CDragListCtrl::GetItemImage(int row) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kImageRole).toInt() : -1;
}

int CDragListCtrl::GetSelectedIndex() const
{
    // The first in row order, not in the order the rows were selected.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) return i;
    return -1;
}

unsigned CDragListCtrl::GetItemState(int row, unsigned mask) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return 0;
    unsigned state = 0;
    if (item->isSelected()) state |= LVIS_SELECTED;
    if (currentItem() == item) state |= LVIS_FOCUSED;
    return state & mask;
}

// Only bits set in mask are touched: state 0 with mask LVIS_SELECTED deselects the row, while mask
// 0 leaves selection and focus alone.
bool CDragListCtrl::SetItemState(int row, unsigned state, unsigned mask)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return false;
    QItemSelectionModel* model = selectionModel();
    const QModelIndex index = indexFromItem(item);
    if (mask & LVIS_SELECTED) {
        // A list of one selection keeps one: selecting a row lets go of the
        // row selected before, as a click would.
        const bool single = selectionMode() == QAbstractItemView::SingleSelection;
        if (!(state & LVIS_SELECTED))
            model->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        else
            model->select(index, (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                     QItemSelectionModel::Rows);
    }
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED)
            model->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (currentItem() == item)
            model->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    scrollToItem(item);
    return true;
}

int CDragListCtrl::RowAt(const QPoint& pos) const
{
    QTreeWidgetItem* item = itemAt(pos);
    return item ? indexOfTopLevelItem(item) : -1;
}

void CDragListCtrl::SetImageStrip(const QPixmap& strip, int width, const QColor& mask)
{
    m_images = CutImageStrip(strip, width, mask);
    if (width <= 0 || strip.isNull()) return;
    setIconSize(QSize(width, strip.height()));
    // Items hold their own icon, not a reference into m_images, so each is looked up again by its
    // stored index.
    for (int i = 0; i < topLevelItemCount(); ++i) ApplyIcon(topLevelItem(i));
}

bool CDragListCtrl::LoadImageStrip(unsigned bitmapId, const QColor& mask)
{
    const std::vector<QIcon>& images = ItemImages(bitmapId, mask);
    // On failure the earlier images and icon size stay in use.
    if (images.empty()) return false;
    m_images = images;
    setIconSize(QSize(16, 16));
    for (int i = 0; i < topLevelItemCount(); ++i) ApplyIcon(topLevelItem(i));
    return true;
}

// An index outside the loaded images clears the icon: with four images, 3 shows one, 4 and -1 show
// none.
void CDragListCtrl::ApplyIcon(QTreeWidgetItem* item)
{
    int image = item->data(0, kImageRole).toInt();
    item->setIcon(0, image >= 0 && image < static_cast<int>(m_images.size()) ? m_images[static_cast<size_t>(image)]
                                                                              : QIcon());
}

// ---- Dragging ---------------------------------------------------------------------

void CDragListCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (!hasFocus()) setFocus(Qt::MouseFocusReason);
        // Disarmed first, so that a press on empty space cannot drag the row pressed before.
        m_bArmed = false;
        int row = RowAt(e->position().toPoint());
        if (row >= 0) {
            m_bArmed = true;
            m_press = e->position().toPoint();
            m_nSourceIndex = m_nDropIndex = row;
            m_nPrevDropIndex = -1;
        }
    }
    QTreeWidget::mousePressEvent(e);
}

void CDragListCtrl::mouseMoveEvent(QMouseEvent* e)
{
    QPoint p = e->position().toPoint();
    // While a row is armed, moves are kept from the base class, which would let a held button
    // change the selection.
    if (!(e->buttons() & Qt::LeftButton) || !m_bArmed) {
        if (!m_bDragging) QTreeWidget::mouseMoveEvent(e);
        return;
    }
    if (!m_bDragging) {
        if (!LeavesDragArm(m_press.x(), m_press.y(), p.x(), p.y(), m_nThreshold)) return;
        m_bDragging = true;
        // Keeps the moves and the release coming here once the pointer is outside the list.
        // EndDrag gives the mouse back.
        grabMouse();
    }
    m_nPrevDropIndex = m_nDropIndex;
    // Rows scrolled out of sight are no drop targets.
    m_nDropIndex = viewport()->rect().contains(p) ? RowAt(p) : -1;
    if (m_nDropIndex < 0) {
        SetBand({});
        m_nScrollSides = ScrollSides(ToBand(viewport()->rect()), p.x(), p.y());
        // One timer serves the whole stay outside; later moves only change the sides it reads.
        if (m_nScrollSides && !m_scrollTimer) {
            m_scrollTimer = new QTimer(this);
            connect(m_scrollTimer, &QTimer::timeout, this, &CDragListCtrl::OnScrollTimer);
            m_scrollTimer->start(kScrollTimerMs);
        }
        return;
    }
    StopTimer();
    // The first move of a drag may still be on the row set at the press, so an unchanged index
    // alone must not skip the band.
    if (m_nDropIndex != m_nPrevDropIndex || m_band.IsEmpty()) {
        QRect r = visualItemRect(topLevelItem(m_nDropIndex));
        SetBand(InsertionBand(ToBand(r), ToBand(viewport()->rect()), m_nSourceIndex, m_nDropIndex));
    }
}

void CDragListCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_bDragging) {
        // Copied because EndDrag resets the drop index to -1.
        int source = m_nSourceIndex, drop = m_nDropIndex;
        // Ended before the report, so a handler that refills the list finds no drag in progress.
        EndDrag();
        // A drop outside the rows or on the source reports nothing. The count is checked again
        // because rows may have gone since the last move.
        if (drop >= 0 && drop != source && drop < GetItemCount()) {
            emit itemMoved(source, drop);
            if (onMove) onMove(source, drop);
        }
        e->accept();
        return;
    }
    m_bArmed = false;
    QTreeWidget::mouseReleaseEvent(e);
}

void CDragListCtrl::EndDrag()
{
    StopTimer();
    SetBand({});
    // DeleteAllItems also comes here with a row merely armed, when the mouse was never grabbed.
    if (m_bDragging) releaseMouse();
    m_bDragging = false;
    m_bArmed = false;
    m_nDropIndex = -1;
}

void CDragListCtrl::StopTimer()
{
    if (!m_scrollTimer) return;
    m_scrollTimer->stop();
    // OnScrollTimer can get here from the timer's own timeout, where deleting it at once would
    // destroy the sender. The null pointer is what marks scrolling as off.
    m_scrollTimer->deleteLater();
    m_scrollTimer = nullptr;
}

void CDragListCtrl::OnScrollTimer()
{
    if (!m_bDragging) {
        StopTimer();
        return;
    }
    int dx = 0, dy = 0;
    ScrollStep(m_nScrollSides, dx, dy);
    // setValue keeps the value within the bar's range, so the ends need no check.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void CDragListCtrl::SetBand(const BandRect& band)
{
    if (band == m_band) return;
    m_band = band;
    // The whole viewport is redrawn, which wipes the old band as well as showing the new one.
    viewport()->update();
}

void CDragListCtrl::paintEvent(QPaintEvent* e)
{
    // The rows are painted first, so that the band lies over them.
    QTreeWidget::paintEvent(e);
    if (m_band.IsEmpty()) return;
    QPainter p(viewport());
    p.fillRect(QRect(m_band.left, m_band.top, m_band.right - m_band.left, m_band.bottom - m_band.top),
               QBrush(palette().text().color(), Qt::Dense4Pattern));
}
