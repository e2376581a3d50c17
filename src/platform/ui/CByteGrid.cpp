/*
 * Edits a byte string in a two-row table and keeps the model, the table cells and one floating
 * line edit in step. Typed text goes from the edit box to the model, and the cells are then
 * redrawn from the model; the delete keys take the same way round through AfterDelete. The model
 * counts rows and columns from 1 and the table from 0, hence the +1 and -1 wherever the two meet.
 * While the code itself changes the table, m_bSyncing keeps currentCellChanged from being taken
 * for a move by the user.
 */
#include "platform/ui/CByteGrid.h"

#include "platform/text/Text.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

CByteGrid::CByteGrid(QWidget* parent) : QTableWidget(parent)
{
    setRowCount(2);
    setVerticalHeaderLabels({QString::fromLatin1(" ASCII "), QString::fromLatin1(" HEX ")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setDefaultSectionSize(60);
    // Enter, Tab and the arrows belong to the grid inside dialogs too.
    setTabKeyNavigation(false);
    // A child of the viewport, so the rectangles from visualItemRect can be used as its geometry
    // unchanged.
    m_edit = new QLineEdit(viewport());
    m_edit->setObjectName(QString("id%1").arg(IDC_BYTE_GRID_EDIT));
    m_edit->setFrame(false);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->hide();
    m_edit->installEventFilter(this);
    // textEdited comes only from the user's edits, so the setText calls in the handler do not call
    // it again.
    connect(m_edit, &QLineEdit::textEdited, this, &CByteGrid::OnTextEdited);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        if (m_bSyncing) return;
        OnLeaveCell();
        OnEnterCell();
    });
    Refresh();
}

void CByteGrid::SetMaxLength(int maxLength)
{
    m_model.SetMaxLength(maxLength);
    Refresh();
}

void CByteGrid::SetBytes(const Bytes& bytes)
{
    m_model.SetBytes(bytes);
    Refresh();
}

void CByteGrid::SetColumns(int count)
{
    // The extra column is the empty one for typing: with a maximum length of 8, a count of 20
    // gives 9 columns.
    int n = std::max(0, std::min(count, m_model.GetMaxLength() + 1));
    if (columnCount() != n) {
        setColumnCount(n);
        // Only the last column gets fresh items here; Refresh creates the others that are missing
        // and writes the texts.
        if (n > 0) {
            for (int r = 0; r < 2; ++r) setItem(r, n - 1, new QTableWidgetItem);
        }
    }
    QStringList titles;
    for (int i = 1; i <= n; ++i) titles << ToQString(ByteGridModel::ColumnTitle(i));
    setHorizontalHeaderLabels(titles);
    viewport()->update();
}

void CByteGrid::Refresh()
{
    m_bSyncing = true;
    SetColumns(static_cast<int>(GetBytes().size()) + 1);
    for (int c = 0; c < columnCount(); ++c)
        for (int r = 0; r < 2; ++r) {
            QTableWidgetItem* item = this->item(r, c);
            if (!item) setItem(r, c, item = new QTableWidgetItem);
            item->setTextAlignment(Qt::AlignCenter);
            item->setText(ToQString(m_model.CellText(r + 1, c + 1)));
        }
    m_bSyncing = false;
}

QString CByteGrid::CellText(int row, int column) const { return ToQString(m_model.CellText(row, column)); }

void CByteGrid::SyncCurrent()
{
    m_bSyncing = true;
    setCurrentCell(m_model.Row() - 1, m_model.Column() - 1);
    m_bSyncing = false;
}

void CByteGrid::SetCurrentCell(int row, int column)
{
    OnLeaveCell();
    m_model.SetCurrent(row, column);
    SyncCurrent();
    ShowEditBox();
}

void CByteGrid::OnEnterCell()
{
    // With no current cell Qt reports -1, which becomes title index 0 here.
    m_model.SetCurrent(currentRow() + 1, currentColumn() + 1);
    ShowEditBox();
}

void CByteGrid::OnLeaveCell()
{
    m_edit->clear();
    m_edit->hide();
}

void CByteGrid::ShowEditBox()
{
    // A title cell makes cell (1, 1) current.
    SyncCurrent();
    QTableWidgetItem* item = this->item(m_model.Row() - 1, m_model.Column() - 1);
    if (!item) {
        m_edit->hide();
        return;
    }
    m_edit->setText(ToQString(m_model.CurrentText()));
    // Kept so that OnTextEdited can put the text back when the model refuses an edit.
    m_lastText = m_edit->text();
    m_edit->selectAll();
    m_edit->setGeometry(visualItemRect(item));
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CByteGrid::scrollContentsBy(int dx, int dy)
{
    // The box does not follow its cell by itself, so after the scroll it is laid over the cell
    // again, or hidden when the cell has left the view.
    QTableWidget::scrollContentsBy(dx, dy);
    QTableWidgetItem* item = this->item(m_model.Row() - 1, m_model.Column() - 1);
    if (item && viewport()->rect().intersects(visualItemRect(item)))
        ShowEditBox();
    else
        m_edit->hide();
}

void CByteGrid::OnTextEdited(const QString& text)
{
    int before = m_model.Column();
    ByteGridModel::EditOutcome r = m_model.TextChanged(FromQString(text));
    if (!r.changed) {
        m_edit->setText(m_lastText);
        return;
    }
    // The cells are redrawn before the signal, so its receivers find the grid and the bytes in
    // agreement.
    Refresh();
    emit bytesChanged();
    if (r.moved || m_model.Column() != before) {
        SyncCurrent();
        ShowEditBox();
    } else if (ToQString(r.boxText) != text) {
        // The box shows what the cell took (a paste of other characters in
        // the HEX row, a second character in the last column).
        int caret = std::min(m_edit->cursorPosition(), static_cast<int>(r.boxText.size()));
        // setText moves the cursor to the end, so the position read beforehand is put back, cut to
        // the new length: 3 in a text of 2 characters becomes 2.
        m_edit->setText(ToQString(r.boxText));
        m_edit->setCursorPosition(caret);
    }
    m_lastText = m_edit->text();
}

void CByteGrid::AfterDelete()
{
    Refresh();
    emit bytesChanged();
    SyncCurrent();
    ShowEditBox();
    viewport()->update();
}

bool CByteGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_edit || e->type() != QEvent::KeyPress) return QTableWidget::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    bool empty = m_edit->text().isEmpty();
    bool selection = m_edit->hasSelectedText();
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Redraws the cell and selects its text again; the key is consumed and does not reach a
        // dialog's default button.
        Refresh();
        ShowEditBox();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!selection && !empty) {
            m_edit->cursorForward(false, k->key() == Qt::Key_Right ? 1 : -1);
            return true;
        }
        return false;
    case Qt::Key_Backspace:
        // With a plain caret in some text the line edit deletes a character and textEdited reports
        // it. With a selection, as after entering a cell, or an empty box, the key acts on whole
        // bytes in the model instead. Delete below follows the same rule.
        if (!selection && !empty) return false;
        if (m_model.DeleteBeforeCurrent()) AfterDelete();
        return true;
    case Qt::Key_Delete:
        if (!selection && !empty) return false;
        if (m_model.DeleteCurrent()) AfterDelete();
        return true;
    default:
        break;
    }
    // Shortcuts (a paste) pass; what they insert is filtered as it arrives.
    bool shortcut = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Printable characters that are no hex input are dropped before they reach the box. One above
    // 127, such as é (233), fails the range test first and is never narrowed to char. Control
    // characters pass on to the line edit.
    if (m_model.Row() == ByteGridModel::kHexRow && !shortcut && !k->text().isEmpty()) {
        QChar c = k->text().at(0);
        if (c.isPrint() && !(c.unicode() < 128 && ByteGridModel::IsHexInput(static_cast<char>(c.unicode()))))
            return true;   // dropped
    }
    return false;
}

void CByteGrid::keyPressEvent(QKeyEvent* e)
{
    // Reached when the table itself has the focus; with the focus in the edit box, eventFilter
    // sees the key first.
    if (e->key() == Qt::Key_Delete) {
        if (m_model.DeleteCurrent()) AfterDelete();
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}
