#pragma once
// A drop-down list of sixteen named colours, each drawn with a swatch.
#include "platform/gfx/GdiTypes.h"

#include <QComboBox>
#include <QStyledItemDelegate>

class CColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CColorComboBox(QWidget* parent = nullptr);

    struct Entry {
        COLORREF color;
        const char* name;   // at most 16 characters
    };
    static const Entry kColors[16];

    // The selected item's colour; 0 (black) when nothing is selected.
    COLORREF GetSelectedColor() const;
    // Selects the item of exactly that colour; nothing changes when none is.
    void SelectColor(COLORREF color);

    static constexpr int kColorRole = Qt::UserRole + 1;

protected:
    // The closed box shows the selected item as the list draws it.
    void paintEvent(QPaintEvent* e) override;
};

// Draws one item: window-coloured ground (highlighted when selected), a
// focus rectangle, a framed swatch in the left third and the name.
class CColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The swatch of an item rectangle.
    static QRect SwatchRect(const QRect& item);
    // The drawing itself, for the list and the closed box alike.
    static void DrawItem(QPainter* painter, const QRect& rect, COLORREF color, const QString& name, bool selected,
                         bool focused, bool enabled, const QPalette& palette);
};
