#include "platform/ui/CMDIFrameWnd.h"

#include "platform/text/Text.h"
#include "platform/doc/CommandIds.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/ProgramStyle.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {
CMDIFrameWnd* g_main = nullptr;

// Input that may change what a command can do: keys, clicks, the wheel, a
// drag. A hovering mouse changes nothing.
bool IsInput(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::Shortcut:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}
} // namespace

// Notes input as it is delivered; once the queue runs empty the frame runs
// one idle pass, so the toolbar, the panes and the menus follow the input at
// once. A pass that had to wait (a modal dialog, a long operation) runs when
// the wait is over.
class CMDIFrameWnd::InputWatch : public QObject {
public:
    explicit InputWatch(CMDIFrameWnd* frame) : QObject(frame), m_frame(frame)
    {
        qApp->installEventFilter(this);
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &InputWatch::QueueEmpty);
    }
    ~InputWatch() override { qApp->removeEventFilter(this); }
    bool pending = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool input = IsInput(e);
        if (!pending && input) pending = true;
        if (input || e->type() == QEvent::MouseMove) m_frame->PutOffQuietSteps();
        return false;
    }

private:
    void QueueEmpty()
    {
        if (!pending || m_queued || QApplication::activeModalWidget() || QtInputGuard::Busy()) return;
        // Run from the loop, not from inside its wait.
        m_queued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_queued = false;
                m_frame->IdlePass();
            },
            Qt::QueuedConnection);
    }
    CMDIFrameWnd* m_frame;
    bool m_queued = false;
};

CMDIFrameWnd* CMDIFrameWnd::Main() { return g_main; }
void CMDIFrameWnd::SetMain(CMDIFrameWnd* frame) { g_main = frame; }

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent) : QMainWindow(parent)
{
    ProgramStyle::Install();
    m_router.chain = [this] { return RouteChain(); };

    m_toolBar = new QToolBar("Toolbar", this);
    m_toolBar->setObjectName("MainToolBar");
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    statusBar()->setSizeGripEnabled(true);

    OnCommand(ID_VIEW_TOOLBAR, [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); });
    OnUpdate(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) { ui.Enable(); ui.SetCheck(m_toolBar->isVisible() ? 1 : 0); });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    OnUpdate(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) { ui.Enable(); ui.SetCheck(statusBar()->isVisible() ? 1 : 0); });
    OnCommand(ID_APP_EXIT, [this] { close(); });
    // The project's windows in turn, as the accelerator tables' F6 and Shift+F6 ask.
    OnCommand(ID_NEXT_PANE, [this] {
        if (m_mdi) m_mdi->activateNextSubWindow();
    });
    OnCommand(ID_PREV_PANE, [this] {
        if (m_mdi) m_mdi->activatePreviousSubWindow();
    });

    m_router.LoadAccelerators(this);
    m_idle = new QTimer(this);
    m_idle->setObjectName("idlePass");   // found by name where a pass must wait
    m_idle->setInterval(250);
    connect(m_idle, &QTimer::timeout, this, &CMDIFrameWnd::IdlePass);
    m_idle->start();
    m_quiet = new QTimer(this);
    m_quiet->setObjectName("quietStep");
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, &CMDIFrameWnd::QuietStep);
    m_quiet->start(m_quietMs);
    m_input = new InputWatch(this);
}

CMDIFrameWnd::~CMDIFrameWnd() = default;

void CMDIFrameWnd::SetClient(QMdiArea* area)
{
    m_mdi = area;
    setCentralWidget(area);
}

QMdiSubWindow* CMDIFrameWnd::ActiveChild() const { return m_mdi ? m_mdi->activeSubWindow() : nullptr; }

std::vector<CCmdTarget*> CMDIFrameWnd::RouteChain()
{
    std::vector<CCmdTarget*> chain;
    if (QMdiSubWindow* child = ActiveChild()) {
        if (childTargets)
            for (CCmdTarget* t : childTargets(child)) chain.push_back(t);
        if (auto* t = dynamic_cast<CCmdTarget*>(child)) chain.push_back(t);
    }
    for (CCmdTarget* t : RouteChainAfterChild()) chain.push_back(t);
    return chain;
}

std::vector<CCmdTarget*> CMDIFrameWnd::RouteChainAfterChild()
{
    std::vector<CCmdTarget*> chain;
    if (documentTargets)
        for (CCmdTarget* t : documentTargets()) chain.push_back(t);
    chain.push_back(this);
    if (m_app) chain.push_back(m_app);
    return chain;
}

bool CMDIFrameWnd::LoadToolBar(unsigned resource)
{
    if (resource != 0 && resource == m_toolBarId && m_toolBar->actions() == m_toolBarActions) {
        for (QAction* a : m_toolBarActions)
            if (!a->isSeparator()) m_router.UpdateAction(a->data().toUInt());
        return true;
    }
    if (!m_router.LoadToolBar(m_toolBar, resource)) return false;
    m_toolBarId = resource;
    m_toolBarActions = m_toolBar->actions();
    m_router.ApplyAcceleratorTable(this, resource);
    return true;
}

void CMDIFrameWnd::LoadMenu(unsigned resource)
{
    if (resource != 0 && resource == m_menuId && menuBar()->actions() == m_menuActions) return;
    m_router.BuildMenuBar(menuBar(), resource);
    m_menuId = resource;
    m_menuActions = menuBar()->actions();
}

void CMDIFrameWnd::SetIndicators(const std::vector<std::pair<unsigned, int>>& panes)
{
    for (auto& [id, label] : m_panes) delete label;
    m_panes.clear();
    for (const auto& [id, width] : panes) {
        auto* label = new QLabel(statusBar());
        label->setMinimumWidth(width);   // grows when a text needs more
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setObjectName(QString("pane%1").arg(id));
        statusBar()->addPermanentWidget(label);
        m_panes[id] = label;
    }
}

QString CMDIFrameWnd::PaneText(unsigned id) const
{
    auto it = m_panes.find(id);
    return it == m_panes.end() ? QString() : it->second->text();
}

void CMDIFrameWnd::SetMessageText(const QString& text) { statusBar()->showMessage(text); }

void CMDIFrameWnd::IdlePass()
{
    // Idle means the main loop waits for input: not inside a modal dialog or
    // a long operation, and never inside an idle pass that is still running.
    static bool running = false;
    if (running || QApplication::activeModalWidget()) return;
    running = true;
    struct Reset { ~Reset() { running = false; } } reset;
    // A long operation tells the user what it is doing in the panes (Esc to
    // end a test run): they follow its texts, the commands wait for its end.
    RefreshPanes();
    if (QtInputGuard::Busy()) return;
    if (m_input) m_input->pending = false;
    for (QAction* a : m_toolBar->actions())
        if (!a->isSeparator()) m_router.UpdateAction(a->data().toUInt());
    // Shortcuts of actions that are in no visible menu still need a current state.
    for (const auto& [id, a] : m_router.Actions())
        if (!a->shortcut().isEmpty()) m_router.UpdateAction(id);
    if (onIdle) onIdle();
    emit idlePassed();
}

void CMDIFrameWnd::SetQuietDelay(int ms)
{
    m_quietMs = ms;
    if (m_quiet->isActive()) m_quiet->start(ms);
}

void CMDIFrameWnd::PutOffQuietSteps()
{
    if (m_quiet) m_quiet->start(m_quietMs);
}

void CMDIFrameWnd::QuietStep()
{
    if (!onQuiet) return;
    // Not quiet yet: input waits to be handled, or the program waits on the user or a device.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || QtInputGuard::Busy() ||
        (m_input && m_input->pending)) {
        m_quiet->start(m_quietMs);
        return;
    }
    if (onQuiet()) m_quiet->start(0);
}

void CMDIFrameWnd::RefreshPanes()
{
    for (auto& [id, label] : m_panes) {
        const CCmdUI ui = m_router.Query(id);
        const QString text = ui.m_bEnabled && ui.m_text ? ToQString(*ui.m_text) : QString();
        if (label->text() != text) label->setText(text);
    }
    const CCmdUI message = m_router.Query(ID_INDICATOR_MESSAGE);
    if (message.m_bEnabled && message.m_text && !message.m_text->empty()) {
        if (!m_coveredMessage) m_coveredMessage = statusBar()->currentMessage();
        const QString text = ToQString(*message.m_text);
        if (statusBar()->currentMessage() != text) statusBar()->showMessage(text);
    } else if (m_coveredMessage) {
        statusBar()->showMessage(*m_coveredMessage);
        m_coveredMessage.reset();
    }
}
