/*
 * Stacks two auto-repeating arrow buttons and turns their clicks into a signed step, sent out
 * through the delta signal.
 */
#include "commands/ui/CSpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent)
{
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setFixedSize(16, 22);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
        connect(b, &QToolButton::pressed, this, [this] { m_held.start(); });
        connect(b, &QToolButton::clicked, this, [this, b] { Press(b == m_up ? 1 : -1, m_held.isValid() ? m_held.elapsed() : 0); });
    }
}

void CSpinButton::Press(int direction, qint64 heldMs)
{
    int step = 1;
    // The last entry reached wins, so the pairs must stand in ascending order of seconds: with
    // {0,1}, {1,4}, {2,10}, a heldMs of 1500 gives 4.
    for (const auto& [seconds, s] : m_accel)
        if (heldMs >= seconds * 1000LL) step = s;
    emit delta(direction * step);
}
