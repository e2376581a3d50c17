#pragma once
// The MDI client: hosts the project tab bar at its left and paints a faint
// watermark in the empty area right of it.
#include <QMdiArea>
#include <QPixmap>

class CTabBar;

class CMyMDIClient : public QMdiArea {
    Q_OBJECT
public:
    explicit CMyMDIClient(QWidget* parent = nullptr);
    CTabBar* TabBar() const { return m_tabBar; }
    // The left edge of the area the floating frames live in.
    int FramesLeft() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    CTabBar* m_tabBar;
    QPixmap m_watermark;
};
