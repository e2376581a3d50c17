/*
 * Runs a bar of tabs at the left of an MDI area, where each tab stands for a pane in its own
 * sub-window. The tab pages are empty: LayoutPane lays the active pane's frame over the page area,
 * and ActivateTab hides the old frame and shows the new one. m_items is the authority, and
 * UpdateTabs brings the pages into line with it. CRowTabBar wraps the tabs into rows and does its
 * own hit testing and painting, CSplitterBar passes drags on to change the width, and an event
 * filter on the parent keeps other frames stacked beneath the bar.
 */
#include "shell/ui/CTabBar.h"

#include "platform/doc/CView.h"
#include "platform/text/Text.h"
#include "platform/ui/CommandIcons.h"
#include "shell/TabBarWidth.h"

#include <QApplication>
#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <utility>

CSplitterBar::CSplitterBar(CTabBar* bar, QWidget* parent) : QWidget(parent), m_bar(bar)
{
    setObjectName("Spltter");
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::NoFocus);
}

void CSplitterBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    m_previousFocus = QApplication::focusWidget();
    m_bar->BeginDrag();
    raise();
    if (m_previousFocus) m_previousFocus->setFocus();
}

void CSplitterBar::mouseMoveEvent(QMouseEvent* e)
{
    // The splitter and the bar share a parent, so its x coordinate there serves directly as a bar
    // width.
    if (m_bar->IsDragging()) m_bar->DragTo(mapToParent(e->position().toPoint()).x());
}

void CSplitterBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_bar->IsDragging()) m_bar->EndDrag(mapToParent(e->position().toPoint()).x());
}

void CSplitterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor base = palette().color(QPalette::Button);
    p.fillRect(rect(), base);
    p.setPen(base.lighter(130));
    p.drawLine(0, 0, 0, height());
    p.setPen(base.darker(140));
    p.drawLine(width() - 1, 0, width() - 1, height());
}

// ---- Tabs in rows ----------------------------------------------------------------

CRowTabBar::CRowTabBar(QWidget* parent) : QTabBar(parent)
{
    setObjectName("ProjectTabs");
    // Titles are neither scrolled nor shortened; tabs that do not fit go to a further row in
    // Arrange.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setMouseTracking(true);
}

int CRowTabBar::AvailableWidth() const
{
    // The bar is as wide as the tab widget that holds it.
    const int w = parentWidget() ? parentWidget()->width() : width();
    return w > 0 ? w : 1;
}

int CRowTabBar::RowHeight() const
{
    int h = 0;
    for (int i = 0; i < count(); ++i) h = std::max(h, tabSizeHint(i).height());
    return h;
}

// Fills rows greedily from the left, then stretches them. With width 200 and tabs of 80, 90 and
// 60, the first two make 170 and the third would reach 230, so it wraps; the spare 30 adds 15 to
// each, giving 95 and 105, and the lone third tab takes all 200. A single row keeps its natural
// widths.
std::vector<QRect> CRowTabBar::Arrange(int width) const
{
    std::vector<QRect> rects;
    const int rowHeight = RowHeight();
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = std::min(tabSizeHint(i).width(), width);
        // A first tab as wide as the bar must not leave an empty row before it, hence the test for
        // an empty row.
        if (!rows.back().empty() && used + w > width) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += w;
    }
    rects.resize(static_cast<size_t>(count()));
    for (size_t r = 0; r < rows.size(); ++r) {
        int natural = 0;
        for (int i : rows[r]) natural += std::min(tabSizeHint(i).width(), width);
        // A wrapped bar fills each row, the spare width shared out.
        const int spare = rows.size() > 1 ? width - natural : 0;
        int x = 0;
        for (size_t k = 0; k < rows[r].size(); ++k) {
            const int i = rows[r][k];
            int w = std::min(tabSizeHint(i).width(), width) + spare / static_cast<int>(rows[r].size());
            // Takes up what the integer division leaves: 10 spare pixels over three tabs add 3, 3
            // and 4.
            if (k + 1 == rows[r].size() && rows.size() > 1) w = width - x;
            rects[static_cast<size_t>(i)] = QRect(x, static_cast<int>(r) * rowHeight, w, rowHeight);
            x += w;
        }
    }
    return rects;
}

// Arranged anew at each use: titles change while the bar is hidden, when
// the tab bar reports no layout change.
QRect CRowTabBar::RowTabRect(int index) const
{
    const std::vector<QRect> rects = Arrange(AvailableWidth());
    return index >= 0 && index < static_cast<int>(rects.size()) ? rects[static_cast<size_t>(index)] : QRect();
}

int CRowTabBar::RowTabAt(const QPoint& pos) const
{
    const std::vector<QRect> rects = Arrange(AvailableWidth());
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos)) return static_cast<int>(i);
    return -1;
}

QSize CRowTabBar::sizeHint() const
{
    const std::vector<QRect> rects = Arrange(AvailableWidth());
    int bottom = 0;
    for (const QRect& r : rects) bottom = std::max(bottom, r.bottom() + 1);
    return QSize(AvailableWidth(), count() ? bottom : 0);
}

QSize CRowTabBar::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void CRowTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    updateGeometry();
    update();
}

void CRowTabBar::resizeEvent(QResizeEvent* e)
{
    QTabBar::resizeEvent(e);
    update();
}

void CRowTabBar::paintEvent(QPaintEvent*)
{
    const std::vector<QRect> rects = Arrange(AvailableWidth());
    QStylePainter p(this);
    auto draw = [&](int i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        opt.rect = rects[static_cast<size_t>(i)];
        opt.state.setFlag(QStyle::State_MouseOver, i == m_nHover);
        const bool first = opt.rect.left() == 0;
        // The count is tested before the next tab's rectangle is read, since the last tab has no
        // next one.
        const bool last = opt.rect.right() + 1 >= AvailableWidth() || i + 1 == count() ||
                          rects[static_cast<size_t>(i) + 1].top() != opt.rect.top();
        opt.position = first && last ? QStyleOptionTab::OnlyOneTab
                       : first       ? QStyleOptionTab::Beginning
                       : last        ? QStyleOptionTab::End
                                     : QStyleOptionTab::Middle;
        // The style lets a chosen tab reach down to the page; in rows that
        // would cover the row below.
        p.setClipRect(opt.rect.adjusted(-2, 0, 2, 2));
        p.drawControl(QStyle::CE_TabBarTab, opt);
    };
    // The current tab comes last, so its overlap lies above its neighbours.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) draw(i);
    if (currentIndex() >= 0 && currentIndex() < count()) draw(currentIndex());
}

void CRowTabBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const int index = RowTabAt(e->position().toPoint());
    if (index < 0) {
        // Ignored, the press travels up to CTabBar, which then hides the shown pane.
        e->ignore();
        return;
    }
    // Sent by hand, because the base class, which knows one row of tabs, is not called for
    // presses.
    emit tabBarClicked(index);
    setCurrentIndex(index);
}

void CRowTabBar::mouseMoveEvent(QMouseEvent* e)
{
    const int hover = RowTabAt(e->position().toPoint());
    if (hover != m_nHover) {
        m_nHover = hover;
        update();
    }
    e->ignore();
}

void CRowTabBar::leaveEvent(QEvent* e)
{
    QTabBar::leaveEvent(e);
    m_nHover = -1;
    update();
}

// ---- The bar --------------------------------------------------------------------

CTabBar::CTabBar(QWidget* parent) : QTabWidget(parent), m_nWidth(ReadBarWidth())
{
    setObjectName("ProjectTabBar");
    m_tabs = new CRowTabBar(this);
    // Qt wants the tab bar replaced before the first page is added.
    setTabBar(m_tabs);
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::StrongFocus);
    // A child of the parent, beside the bar, so that it can be raised above the panes' frames.
    m_splitter = new CSplitterBar(this, parent);
    m_splitter->show();
    m_splitter->raise();
    if (parent) {
        parent->installEventFilter(this);
        for (QObject* child : parent->children()) Watch(child);
    }

    // Needed besides currentChanged: after a press beside the tabs hides the pane, the tab stays
    // selected, and a click on it changes no index.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) { ActivateTab(index); });
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Keyboard selection; clicks arrive through tabBarClicked as well.
        if (index >= 0 && index < ItemCount() && Item(index).view != m_pActiveView) ActivateTab(index);
    });
}

CTabBar::~CTabBar()
{
    WriteBarWidth(m_nWidth);
    RemoveAllTabs();
}

QWidget* CTabBar::AddTab(QMdiSubWindow* frame, QWidget* view, const QString& title, int image)
{
    auto item = std::make_unique<CTabBarItem>();
    item->view = view;
    item->frame = frame;
    item->title = title;
    item->image = image;
    m_items.push_back(std::move(item));
    if (frame) {
        frame->setProperty("inTabBar", true);
        if (view != m_pActiveView) frame->hide();
    }
    UpdateTabs();
    return view;
}

CView* CTabBar::AddTab(CView* view, const std::string& title, int image)
{
    auto* widget = dynamic_cast<QWidget*>(view);
    if (!widget) return view;
    QMdiSubWindow* frame = nullptr;
    // Climbs to the nearest sub-window; a view outside one gets a tab with a null frame, which the
    // other methods allow for.
    for (QWidget* w = widget->parentWidget(); w && !frame; w = w->parentWidget()) frame = qobject_cast<QMdiSubWindow*>(w);
    AddTab(frame, widget, ToQString(title), image);
    return view;
}

void CTabBar::UpdateTabs()
{
    // Adding the first page makes it current, and the signal would open a pane at once.
    QSignalBlocker block(this);
    // Pages left behind by the last tabs removed wait for TrimTabs.
    while (!m_bTabsBehind && count() > ItemCount()) RemovePage(count() - 1);
    while (count() < ItemCount()) {
        auto* page = new QWidget;
        page->setFocusPolicy(Qt::NoFocus);
        addTab(page, QString());
    }
    for (int i = 0; i < ItemCount(); ++i) {
        if (tabText(i) != Item(i).title) setTabText(i, Item(i).title);
        const int img = Item(i).image >= 0 && Item(i).image < TabImageCount() ? Item(i).image : -1;
        // The image a tab shows rides with it as its data (none at first).
        const QVariant shown = tabBar()->tabData(i);
        if ((shown.isValid() ? shown.toInt() : -1) != img) {
            setTabIcon(i, img >= 0 ? TabImage(img) : QIcon());
            tabBar()->setTabData(i, img);
        }
    }
}

void CTabBar::RemovePage(int i)
{
    // removeTab does not delete the page, so the pointer is taken first.
    QWidget* page = widget(i);
    removeTab(i);
    delete page;
}

int CTabBar::IndexOfView(QWidget* view) const
{
    if (!view) return -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (Item(i).view == view) return i;
    return -1;
}

void CTabBar::TrimTabs()
{
    // The flag goes down before UpdateTabs, which keeps surplus pages while it is up. If five tabs
    // close and three panes open, pages 3 and 4 go here.
    if (!std::exchange(m_bTabsBehind, false)) return;
    const bool trimmed = count() > ItemCount();
    UpdateTabs();
    QSignalBlocker block(this);
    if (trimmed && count() > 0) setCurrentIndex(0);
}

void CTabBar::ActivateTab(int index)
{
    // A project's panes are in: the tabs it did not take again go.
    TrimTabs();
    // An index past the end changes nothing; a negative one still hides the shown pane, then stops
    // below.
    if (index >= ItemCount()) return;
    int shown = IndexOfView(m_pActiveView);
    if (shown >= 0 && Item(shown).frame) Item(shown).frame->hide();
    m_pActiveView = nullptr;
    if (index < 0) return;
    {
        QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    // Placed while still hidden, so the pane does not jump; the index is passed because
    // m_pActiveView is null here.
    LayoutPane(index);
    const CTabBarItem& item = Item(index);
    // Set before the frame shows: its Show event reaches Restack, which would push a frame other
    // than the active one under the bar.
    m_pActiveView = item.view;
    if (item.frame) {
        item.frame->showNormal();
        item.frame->raise();
        // A frame of a project still being made may not be in the area yet.
        auto* area = qobject_cast<QMdiArea*>(item.frame->mdiArea());
        if (area && area->subWindowList().contains(item.frame)) area->setActiveSubWindow(item.frame);
    }
    if (item.view) item.view->setFocus();
    m_splitter->raise();
}

void CTabBar::RemoveTab(int index) { RemoveTab(index, false); }

void CTabBar::RemoveTabOfClosingProject(int index) { RemoveTab(index, true); }

void CTabBar::RemoveTab(int index, bool leavePage)
{
    if (index < 0 || index >= ItemCount()) return;
    if (Item(index).view == m_pActiveView) m_pActiveView = nullptr;
    if (Item(index).frame) Item(index).frame->setProperty("inTabBar", false);
    m_items.erase(m_items.begin() + index);
    // After the erase, index equals ItemCount() if the tab was the last one: of three tabs,
    // removing index 2 leaves two.
    if (leavePage && index == ItemCount() && index < count()) {
        // The last tab keeps its page until the event loop runs (before the
        // next paint): the panes of a project opened at once take the same
        // tabs again, and the row is neither laid out nor painted anew.
        if (!std::exchange(m_bTabsBehind, true))
            QMetaObject::invokeMethod(this, [this] { TrimTabs(); }, Qt::QueuedConnection);
        return;
    }
    {
        // The tabs after it keep their texts and icons.
        QSignalBlocker block(this);
        // The page at the same index goes, so the later pages still match their items.
        if (index < count()) RemovePage(index);
    }
    UpdateTabs();
    QSignalBlocker block(this);
    // Selects without opening: with the signals blocked the pane waits for ActivateTab.
    if (count() > 0) setCurrentIndex(0);
}

void CTabBar::RemoveAllTabs()
{
    m_pActiveView = nullptr;
    while (ItemCount() > 0) RemoveTab(ItemCount() - 1);
    // Pages kept by an earlier RemoveTabOfClosingProject go now; the queued TrimTabs then finds
    // the flag down and returns.
    TrimTabs();
}

void CTabBar::Layout(int cx, int cy)
{
    setGeometry(0, 0, m_nWidth, cy);
    m_splitter->setGeometry(m_nWidth, 0, kSplitterWidth, cy);
    m_splitter->raise();
    // Here -1 stands for the active pane.
    LayoutPane(-1);
    if (parentWidget()) parentWidget()->update();
}

QRect CTabBar::PageArea() const
{
    // The page stack is the tab control's display area.
    if (auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) return stack->geometry();
    return contentsRect();
}

void CTabBar::LayoutPane(int index)
{
    if (index == -1) index = IndexOfView(m_pActiveView);
    if (index < 0 || index >= ItemCount()) return;
    QMdiSubWindow* frame = Item(index).frame;
    if (!frame) return;
    QRect r = PageArea();
    QPoint topLeft = mapTo(parentWidget(), r.topLeft());
    // Leaves 9 pixels on each side: a page of 200 by 300 gives a frame of 182 by 282. The frame
    // takes coordinates of the bar's parent, hence the mapTo above.
    frame->setGeometry(topLeft.x() + 9, topLeft.y() + 9, r.width() - 18, r.height() - 18);
}

void CTabBar::BeginDrag() { m_bDragging = true; }

void CTabBar::DragTo(int x)
{
    if (!m_bDragging) return;
    // Just the splitter follows the pointer; bar and frames are laid out once, in EndDrag.
    m_splitter->move(ClampBarWidth(x), 0);
}

void CTabBar::EndDrag(int x)
{
    if (!m_bDragging) return;
    m_nWidth = ClampBarWidth(x);
    m_bDragging = false;
    m_splitter->move(m_nWidth, 0);
    // resizeEvent then fits the shown pane to the new width.
    resize(m_nWidth, height());
    MoveFramesRightOfBar();
    if (parentWidget()) parentWidget()->update();
}

void CTabBar::MoveFramesRightOfBar()
{
    if (!parentWidget()) return;
    const int left = m_nWidth + kSplitterWidth;
    // With left at 250, an ordinary frame at x = 100 moves to 250 and one at 300 stays.
    for (auto* frame : parentWidget()->findChildren<QMdiSubWindow*>(QString(), Qt::FindDirectChildrenOnly))
        if (!frame->property("inTabBar").toBool() && frame->x() < left) frame->move(left, frame->y());
}

void CTabBar::Watch(QObject* child)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(child)) {
        // The same frame can arrive at ChildAdded and again at ChildPolished; it ends up with one
        // filter.
        frame->removeEventFilter(this);
        frame->installEventFilter(this);
        Restack(frame);
    }
}

void CTabBar::Restack(QMdiSubWindow* frame)
{
    // A hidden frame is stacked when it is shown: Qt repaints the rectangle
    // of a child it restacks, seen or not, and a frame not yet placed lies
    // under the bar, so stacking it now would repaint the bar and its pane.
    if (m_bRestacking || !frame->isVisible()) return;
    // stackUnder raises a ZOrderChange, which comes back here through eventFilter; the flag stops
    // the loop.
    m_bRestacking = true;
    const int shown = IndexOfView(m_pActiveView);
    if (shown < 0 || Item(shown).frame != frame) frame->stackUnder(this);
    m_splitter->raise();
    m_bRestacking = false;
}

bool CTabBar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget()) {
        // Polished: a frame made with the viewport as its parent is whole only then.
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished)
            Watch(static_cast<QChildEvent*>(e)->child());
    } else if (e->type() == QEvent::ZOrderChange || e->type() == QEvent::Show) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(watched)) Restack(frame);
    }
    return QTabWidget::eventFilter(watched, e);
}

void CTabBar::mousePressEvent(QMouseEvent* e)
{
    // A press beside every tab shows no pane; the selection stays.
    if (e->button() == Qt::LeftButton) ActivateTab(m_tabs->RowTabAt(m_tabs->mapFrom(this, e->position().toPoint())));
    QTabWidget::mousePressEvent(e);
}

void CTabBar::focusInEvent(QFocusEvent* e)
{
    QTabWidget::focusInEvent(e);
    if (m_pActiveView) m_pActiveView->setFocus();
}

void CTabBar::resizeEvent(QResizeEvent* e)
{
    QTabWidget::resizeEvent(e);
    // The frame is no child of the bar, so Qt does not resize it along with the bar.
    LayoutPane(-1);
}
