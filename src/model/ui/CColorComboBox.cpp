/*
 * Offers sixteen fixed colours and paints each as a swatch with its name. The constructor copies
 * the table into the item data under kColorRole, and selection, lookup and painting all read the
 * colour back from there. The delegate's DrawItem paints both the rows of the open list and the
 * closed box, so a change there alters both alike.
 */
#include "model/ui/CColorComboBox.h"

#include <QPainter>
#include <QStylePainter>

// A COLORREF holds red in the low byte and blue in the third: 0x000080 is dark red and 0x800000
// dark blue, the reverse of the usual RRGGBB notation.
const CColorComboBox::Entry CColorComboBox::kColors[16] = {
    {0x000000, "Black"},       {0x000080, "Dark Red"},     {0x008000, "Dark Green"}, {0x008080, "Dark Yellow"},
    {0x800000, "Dark Blue"},   {0x800080, "Dark Magenta"}, {0x808000, "Dark Cyan"},  {0xC0C0C0, "Light Gray"},
    {0x808080, "Medium Gray"}, {0x0000FF, "Red"},          {0x00FF00, "Green"},      {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},        {0xFF00FF, "Magenta"},      {0xFFFF00, "Cyan"},       {0xFFFFFF, "White"},
};

namespace {
QColor FromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
} // namespace

CColorComboBox::CColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new CColorItemDelegate(this));
    for (const Entry& e : kColors) addItem(QString::fromLatin1(e.name), QVariant::fromValue<uint>(e.color));
    // addItem has put the colour under Qt::UserRole; the code here reads kColorRole, one higher,
    // so it is stored there too. Item i must match table entry i, which holds as the table alone
    // has filled the box.
    for (int i = 0; i < count(); ++i) setItemData(i, QVariant::fromValue<uint>(kColors[i].color), kColorRole);
    setCurrentIndex(0);
}

COLORREF CColorComboBox::GetSelectedColor() const
{
    int i = currentIndex();
    // The index is -1 when nothing is selected, and there is no item data to read then.
    if (i < 0) return 0;
    return COLORREF(itemData(i, kColorRole).toUInt());
}

void CColorComboBox::SelectColor(COLORREF color)
{
    for (int i = 0; i < count(); ++i)
        if (COLORREF(itemData(i, kColorRole).toUInt()) == color) {
            setCurrentIndex(i);
            return;
        }
}

void CColorComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style is to draw only the frame and the arrow; text and icon are emptied because
    // DrawItem paints the content itself.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    int i = currentIndex();
    if (i < 0) return;
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The closed box is drawn as not selected, so it keeps the base ground and shows focus by the
    // dotted frame alone.
    CColorItemDelegate::DrawItem(&p, field, GetSelectedColor(), itemText(i), false, hasFocus(), isEnabled(), palette());
}

QRect CColorItemDelegate::SwatchRect(const QRect& item)
{
    // An item 120 wide and 18 high gives a third of 40 by 18 and, less 2 pixels on each side, a
    // swatch of 36 by 14.
    QRect third(item.left(), item.top(), item.width() / 3, item.height());
    return third.adjusted(2, 2, -2, -2);
}

void CColorItemDelegate::DrawItem(QPainter* p, const QRect& rect, COLORREF color, const QString& name, bool selected,
                                  bool focused, bool enabled, const QPalette& pal)
{
    p->save();
    QColor windowText = pal.color(QPalette::WindowText);
    p->fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    // Selected text takes the inverse of the window text colour, so black text turns white on the
    // highlight.
    QColor text = selected ? QColor(255 - windowText.red(), 255 - windowText.green(), 255 - windowText.blue())
                           : windowText;
    QRect sw = SwatchRect(rect);
    // A disabled item hides its colour behind the grey of disabled text.
    QColor fill = enabled ? FromColorRef(color) : pal.color(QPalette::Disabled, QPalette::Text);
    p->fillRect(sw, fill);
    p->setPen(Qt::black);
    p->setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so it is
    // shrunk to keep the frame on the swatch.
    p->drawRect(sw.adjusted(0, 0, -1, -1));
    p->setPen(text);
    // QRect::right() is the last pixel inside. For an item at 0 with width 120 the swatch ends at
    // 37, the text starts at 40 and is 119 - 37 - 2 = 80 wide, which reaches exactly to pixel 119.
    QRect textRect(sw.right() + 1 + 2, rect.top() + 2, rect.right() - sw.right() - 2, rect.height() - 2);
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    if (focused) {
        QPen dots(text);
        dots.setStyle(Qt::DotLine);
        p->setPen(dots);
        p->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    p->restore();
}

void CColorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    COLORREF c = COLORREF(index.data(CColorComboBox::kColorRole).toUInt());
    DrawItem(painter, option.rect, c, index.data(Qt::DisplayRole).toString(), option.state & QStyle::State_Selected,
             option.state & QStyle::State_HasFocus, option.state & QStyle::State_Enabled, option.palette);
}

QSize CColorItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // At least 120 by 18 pixels, so that swatch and name have room even where the style asks for
    // less.
    return QSize(std::max(s.width(), 120), std::max(s.height(), 18));
}
