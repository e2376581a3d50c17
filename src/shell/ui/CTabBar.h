#pragma once
// The project tab bar at the left of the MDI client: one tab per pane of the
// open project; the pane's child frame is laid over the bar's page area while
// its tab is active and hidden otherwise. A 6-pixel splitter at its right
// edge sizes the bar.
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <algorithm>
#include <QTabWidget>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class CView;
class QMdiSubWindow;
class CTabBar;

class CSplitterBar : public QWidget {
    Q_OBJECT
public:
    CSplitterBar(CTabBar* bar, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    CTabBar* m_bar;
    QWidget* m_previousFocus = nullptr;
};

// The tabs of the bar, in as many rows as the bar's width needs, so that
// every pane's tab is seen at once. Rows of a wrapped bar are widened to its
// full width.
class CRowTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit CRowTabBar(QWidget* parent = nullptr);
    // Where tab `index` is drawn (empty when out of range); the tab under a
    // point, -1 for none.
    QRect RowTabRect(int index) const;
    int RowTabAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void tabLayoutChange() override;

private:
    int AvailableWidth() const;
    int RowHeight() const;
    std::vector<QRect> Arrange(int width) const;
    int m_nHover = -1;
};

// A pane's frame may be closed while its tab stays: the item then holds nulls.
struct CTabBarItem {
    QPointer<QWidget> view;
    QPointer<QMdiSubWindow> frame;
    QString title;
    int image = -1;
};

class CTabBar : public QTabWidget {
    Q_OBJECT
public:
    // parent: the MDI client's viewport, in which the panes' frames live too.
    explicit CTabBar(QWidget* parent);
    ~CTabBar() override;

    QWidget* AddTab(QMdiSubWindow* frame, QWidget* view, const QString& title, int image);
    // A view of the document framework that lives in a child frame; its
    // frame is the one holding it. Returns the view.
    CView* AddTab(CView* view, const std::string& title, int image);
    void ActivateTab(int index);
    void RemoveTab(int index);
    // The same for a pane whose project closes: the last tab's page stays
    // until the event loop runs, for the panes of a project opened at once.
    void RemoveTabOfClosingProject(int index);
    void RemoveAllTabs();
    void Layout(int cx, int cy);
    void LayoutPane(int index);
    void UpdateTabs();

    int BarWidth() const { return m_nWidth; }
    QWidget* ActiveView() const { return m_pActiveView; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    const CTabBarItem& Item(int i) const { return *m_items[static_cast<size_t>(i)]; }
    CSplitterBar* Splitter() const { return m_splitter; }
    CRowTabBar* Tabs() const { return m_tabs; }
    bool IsDragging() const { return m_bDragging; }

    // The splitter's drag, in the MDI client's coordinates.
    void BeginDrag();
    void DragTo(int x);
    void EndDrag(int x);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QRect PageArea() const;
    void Watch(QObject* child);
    // A frame raised anywhere goes right behind the bar; only the shown
    // pane's frame stays over it.
    void Restack(QMdiSubWindow* frame);
    // The floating frames the bar now covers go right of it.
    void MoveFramesRightOfBar();
    int IndexOfView(QWidget* view) const;
    // Removes the tab control's page at i. A tab is only given a text or an
    // icon that changed: each one lays out the whole row of tabs again.
    void RemovePage(int i);
    void RemoveTab(int index, bool leavePage);
    // Removes the pages the last tabs removed left behind.
    void TrimTabs();

    CSplitterBar* m_splitter = nullptr;
    CRowTabBar* m_tabs = nullptr;
    bool m_bDragging = false;
    bool m_bRestacking = false;
    bool m_bTabsBehind = false;   // the tab control holds pages past the items
    int m_nWidth;
    QPointer<QWidget> m_pActiveView;
    std::vector<std::unique_ptr<CTabBarItem>> m_items;
};
