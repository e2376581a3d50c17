#pragma once
// An up-down control beside an edit: each press (and each repeat while it
// is held) reports a step, which grows after the button has been held for
// a while (the accelerations).
#include <QElapsedTimer>
#include <QWidget>
#include <utility>
#include <vector>

class QToolButton;

class CSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButton(QWidget* parent = nullptr);
    // Pairs of (seconds held, step), the first at 0 seconds.
    void SetAccelerations(std::vector<std::pair<int, int>> accel) { m_accel = std::move(accel); }
    // One press of a button: +1 up, -1 down (held for `heldMs`).
    void Press(int direction, qint64 heldMs = 0);
    QToolButton* Up() const { return m_up; }
    QToolButton* Down() const { return m_down; }

signals:
    void delta(int value);

private:
    QToolButton* m_up;
    QToolButton* m_down;
    QElapsedTimer m_held;
    std::vector<std::pair<int, int>> m_accel{{0, 1}};
};
