/*
 * Runs a one-line edit box that reports its end once per Pin: by Enter, Escape or loss of focus,
 * whichever comes first. Pin also records the place that moveEvent restores.
 */
#include "shell/ui/CInPlaceEdit.h"

#include <QKeyEvent>
#include <QMoveEvent>

CInPlaceEdit::CInPlaceEdit(QWidget* parent) : QLineEdit(parent) { setFrame(true); }

void CInPlaceEdit::Pin(int x, int y)
{
    m_x = x;
    m_y = y;
    m_bEnded = false;
    move(x, y);
}

bool CInPlaceEdit::event(QEvent* e)
{
    // The Delete key belongs to the text, not to an application shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CInPlaceEdit::moveEvent(QMoveEvent* e)
{
    QLineEdit::moveEvent(e);
    // This move raises another move event, which finds the position equal and stops there.
    if (pos() != QPoint(m_x, m_y)) move(m_x, m_y);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        if (!m_bEnded) {
            // Set before the signal, because a slot that takes the focus away would otherwise end
            // the edit a second time through focusOutEvent.
            m_bEnded = true;
            emit editEnded(e->key() == Qt::Key_Escape);
        }
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Leaving the box ends the edit as Enter does.
    if (isVisible() && !m_bEnded) {
        m_bEnded = true;
        emit editEnded(false);
    }
}
