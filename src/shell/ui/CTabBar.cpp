#include "shell/ui/CTabBar.h"

#include "platform/doc/CView.h"
#include "platform/text/Text.h"
#include "platform/ui/CommandIcons.h"
#include "shell/TabBarWidth.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>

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

CTabBar::CTabBar(QWidget* parent) : QTabWidget(parent), m_nWidth(ReadBarWidth())
{
    setObjectName("ProjectTabBar");
    setUsesScrollButtons(true);
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::StrongFocus);
    m_splitter = new CSplitterBar(this, parent);
    m_splitter->show();
    m_splitter->raise();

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
    for (QWidget* w = widget->parentWidget(); w && !frame; w = w->parentWidget()) frame = qobject_cast<QMdiSubWindow*>(w);
    AddTab(frame, widget, ToQString(title), image);
    return view;
}

void CTabBar::UpdateTabs()
{
    QSignalBlocker block(this);
    while (count() > ItemCount()) {
        QWidget* page = widget(count() - 1);
        removeTab(count() - 1);
        delete page;
    }
    while (count() < ItemCount()) {
        auto* page = new QWidget;
        page->setFocusPolicy(Qt::NoFocus);
        addTab(page, QString());
    }
    for (int i = 0; i < ItemCount(); ++i) {
        setTabText(i, Item(i).title);
        int img = Item(i).image;
        setTabIcon(i, img >= 0 && img < TabImageCount() ? TabImage(img) : QIcon());
    }
}

int CTabBar::IndexOfView(QWidget* view) const
{
    if (!view) return -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (Item(i).view == view) return i;
    return -1;
}

void CTabBar::ActivateTab(int index)
{
    if (index >= ItemCount()) return;
    int shown = IndexOfView(m_pActiveView);
    if (shown >= 0 && Item(shown).frame) Item(shown).frame->hide();
    m_pActiveView = nullptr;
    if (index < 0) return;
    {
        QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    LayoutPane(index);
    const CTabBarItem& item = Item(index);
    m_pActiveView = item.view;
    if (item.frame) {
        item.frame->showNormal();
        item.frame->raise();
        if (auto* area = qobject_cast<QMdiArea*>(item.frame->mdiArea())) area->setActiveSubWindow(item.frame);
    }
    if (item.view) item.view->setFocus();
    m_splitter->raise();
}

void CTabBar::RemoveTab(int index)
{
    if (index < 0 || index >= ItemCount()) return;
    if (Item(index).view == m_pActiveView) m_pActiveView = nullptr;
    if (Item(index).frame) Item(index).frame->setProperty("inTabBar", false);
    m_items.erase(m_items.begin() + index);
    UpdateTabs();
    QSignalBlocker block(this);
    if (count() > 0) setCurrentIndex(0);
}

void CTabBar::RemoveAllTabs()
{
    m_pActiveView = nullptr;
    while (ItemCount() > 0) RemoveTab(ItemCount() - 1);
}

void CTabBar::Layout(int cx, int cy)
{
    setGeometry(0, 0, m_nWidth, cy);
    m_splitter->setGeometry(m_nWidth, 0, kSplitterWidth, cy);
    m_splitter->raise();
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
    frame->setGeometry(topLeft.x() + 9, topLeft.y() + 9, r.width() - 18, r.height() - 18);
}

void CTabBar::BeginDrag() { m_bDragging = true; }

void CTabBar::DragTo(int x)
{
    if (!m_bDragging) return;
    m_splitter->move(ClampBarWidth(x), 0);
}

void CTabBar::EndDrag(int x)
{
    if (!m_bDragging) return;
    m_nWidth = ClampBarWidth(x);
    m_bDragging = false;
    m_splitter->move(m_nWidth, 0);
    resize(m_nWidth, height());
    if (parentWidget()) parentWidget()->update();
}

void CTabBar::mousePressEvent(QMouseEvent* e)
{
    // A press beside every tab shows no pane; the selection stays.
    if (e->button() == Qt::LeftButton) ActivateTab(tabBar()->tabAt(tabBar()->mapFrom(this, e->position().toPoint())));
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
    LayoutPane(-1);
}
