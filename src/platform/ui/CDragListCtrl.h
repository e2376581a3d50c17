#pragma once
// A report list whose items the user reorders by dragging: a 2-pixel band
// shows where the item would land, the list scrolls by itself while the
// mouse is outside it, and a drop on another item is reported (itemMoved
// with the dragged and the drop index); nothing else is. Documents fill it
// row by row through the list-sink interface.
#include "platform/doc/DragReorder.h"
#include "platform/doc/ListSink.h"

#include <QIcon>
#include <QTreeWidget>
#include <functional>
#include <vector>

class QTimer;

class CDragListCtrl : public QTreeWidget, public ListSink {
    Q_OBJECT
public:
    explicit CDragListCtrl(QWidget* parent = nullptr);

    // Columns of the report.
    int InsertColumn(int column, const std::string& title, int width);
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    void DeleteAllItems() override;
    int InsertItem(int row, const std::string& text, int image = -1) override;
    bool SetItemText(int row, int column, const std::string& text) override;
    bool SetItemData(int row, uintptr_t data) override;
    int GetItemCount() const override { return topLevelItemCount(); }
    int GetSelectedIndex() const override;
    bool SetItemState(int row, unsigned state, unsigned mask) override;
    unsigned GetItemState(int row, unsigned mask) const override;
    std::string GetItemText(int row, int column) const;
    uintptr_t GetItemData(int row) const;
    bool SetItemImage(int row, int image);
    int GetItemImage(int row) const;
    int RowAt(const QPoint& viewportPos) const;

    // Images cut from a strip of `width`-pixel images; `mask` is transparent.
    void SetImageStrip(const QPixmap& strip, int width, const QColor& mask);
    // The program's drawing of a bitmap resource; false for a bitmap it
    // does not draw.
    bool LoadImageStrip(unsigned bitmapId, const QColor& mask);

    // How far a press must move before it becomes a drag (pixels).
    void SetDragThreshold(int pixels) { m_nThreshold = pixels; }
    bool IsDragging() const { return m_bDragging; }
    int DropIndex() const { return m_nDropIndex; }
    int SourceIndex() const { return m_nSourceIndex; }
    const BandRect& Band() const { return m_band; }
    bool AutoScrolling() const { return m_scrollTimer != nullptr; }
    // One auto-scroll step (the timer's).
    void OnScrollTimer();

    std::function<void(int source, int drop)> onMove;

signals:
    void itemMoved(int source, int drop);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void EndDrag();

private:
    void StopTimer();
    void SetBand(const BandRect& band);
    void ApplyIcon(QTreeWidgetItem* item);

    int m_nThreshold;
    bool m_bArmed = false;
    bool m_bDragging = false;
    QPoint m_press;
    int m_nPrevDropIndex = -1;
    int m_nDropIndex = -1;
    int m_nSourceIndex = -1;
    unsigned m_nScrollSides = 0;
    BandRect m_band;
    QTimer* m_scrollTimer = nullptr;
    std::vector<QIcon> m_images;
};
