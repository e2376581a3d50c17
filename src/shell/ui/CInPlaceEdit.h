#pragma once
// The edit box of an in-place rename: it stays where its owner pinned it
// whatever moves it, and keeps the Delete key for its text instead of
// letting the frame's Delete shortcut take it.
#include <QLineEdit>

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CInPlaceEdit(QWidget* parent = nullptr);

    void Pin(int x, int y);
    int PinnedX() const { return m_x; }
    int PinnedY() const { return m_y; }

signals:
    // Enter (accepted) or Esc (cancelled) ended the edit.
    void editEnded(bool cancelled);

protected:
    bool event(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int m_x = 0;
    int m_y = 0;
    bool m_bEnded = false;
};
