#include "shell/ui/CMainFrame.h"

#include "model/AppGlobals.h"
#include "platform/services/PrintDialog.h"
#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "platform/ui/CHelpViewer.h"
#include "platform/doc/CommandIds.h"
#include "shell/Utility.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMyMDIClient.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTreeCtrl.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {
const char* const kPlacement = "Settings\\Main";
} // namespace

// Only the main frame names itself the main window.
CMainFrame* CMainFrame::Instance() { return static_cast<CMainFrame*>(Main()); }

CMainFrame::CMainFrame(QWidget* parent) : CMDIFrameWnd(parent)
{
    SetMain(this);
    setWindowTitle("Jy Tools");
    setObjectName("MainFrame");
    m_client = new CMyMDIClient(this);
    SetClient(m_client);
    CLimitFrame::leftLimit = [this] { return m_client->FramesLeft(); };
    LoadToolBar(IDR_MAINFRAME);
    SetIndicators({{ID_INDICATOR_STATUS1, 300}, {ID_INDICATOR_STATUS2, 100}, {ID_INDICATOR_MODIFIED, 100}});
    SetMessageText("Ready");

    // Setup works on the printer that File > Print starts from.
    OnCommand(ID_FILE_PRINT_SETUP, [] { Services::PrintDialog().Setup(); });
    OnCommand(ID_HELP_FINDER, [this] { WinHelp(0, 0); });
    OnCommand(ID_DEFAULT_HELP, [this] { WinHelp(0, 0); });
    OnCommand(ID_HELP, [this] { WinHelp(0, 0); });
    resize(1024, 700);
}

CMainFrame::~CMainFrame()
{
    CLimitFrame::leftLimit = nullptr;
    if (Main() == this) SetMain(nullptr);
}

CTabBar* CMainFrame::TabBar() const { return m_client->TabBar(); }

void CMainFrame::LoadToolBar(unsigned id)
{
    if (CMDIFrameWnd::LoadToolBar(id)) LoadMenu(id);
}

void CMainFrame::WinHelp(unsigned long data, unsigned command)
{
    // The open project's own help file, or the program's.
    const std::string asked = helpFile ? helpFile() : g_strHelpFile;
    const QString file = asked.empty() ? m_helpFile : QString::fromStdString(asked);
    ShowHelp(file, command == 1 ? static_cast<int>(data) : -1, this);
}

void CMainFrame::SavePlacement()
{
    // The stored place is the outer frame's, caption and border included, so
    // that a start at the stored top left shows the caption.
    const QRect r = normalGeometry().marginsAdded(Border());
    WINDOWPLACEMENT wp;
    wp.showCmd = isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp.rcNormalPosition = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    SaveWindowPlacement("Main", wp);
}

void CMainFrame::RestorePlacement()
{
    if (!ProfileValueExists(kPlacement, ".Right")) {
        // First start: the windows that open at fixed sizes beside the tab
        // bar need room, so the frame takes the screen's whole free area.
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        PlaceFrame(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700));
        showNormal();
        FitFrameToTarget();
        return;
    }
    WINDOWPLACEMENT wp;
    LoadWindowPlacement("Main", wp);
    ClampPlacementToScreen(wp, 0, 0);
    const PlacementRect& r = wp.rcNormalPosition;
    PlaceFrame(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    if (wp.showCmd == SW_SHOWMAXIMIZED)
        showMaximized();
    else
        showNormal();
    FitFrameToTarget();
}

QMargins CMainFrame::Border() const
{
    const QWindow* w = windowHandle();
    return w && w->isVisible() ? w->frameMargins() : QMargins();
}

void CMainFrame::PlaceFrame(const QRect& outer)
{
    // The timer is there before the first resize: a shown frame fits itself
    // at once from its resize and move events.
    if (!m_fitTimer) {
        m_fitTimer = new QTimer(this);
        m_fitTimer->setInterval(50);
        connect(m_fitTimer, &QTimer::timeout, this, [this] { FitFrameToTarget(); });
    }
    m_frameTarget = outer;
    m_fitTries = 0;
    // A window's position is its frame's; its size is the client's.
    resize(ClientRectOfFrame(outer, Border()).size());
    move(outer.topLeft());
    if (!m_frameTarget.isEmpty()) m_fitTimer->start();
}

bool CMainFrame::event(QEvent* e)
{
    if (e->type() == QEvent::UpdateRequest) CTreeCtrl::LayOutChangedTrees();
    const bool r = CMDIFrameWnd::event(e);
    const QEvent::Type t = e->type();
    if (!m_frameTarget.isEmpty() && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show)) FitFrameToTarget();
    // A window just shown takes clicks at once: its toolbar buttons get the
    // states of their commands now, not at the next idle pass.
    if (t == QEvent::Show)
        for (QAction* a : MainToolBar()->actions())
            if (!a->isSeparator()) Router().UpdateAction(a->data().toUInt());
    return r;
}

void CMainFrame::FitFrameToTarget()
{
    // The window manager may tell its border only some time after the
    // first show: until then the frame is looked at again for a while.
    constexpr int kTries = 60;
    if (m_frameTarget.isEmpty() || !isVisible()) return;
    if (isMaximized() || isMinimized()) {
        m_frameTarget = QRect();
        m_fitTimer->stop();
        return;
    }
    const QMargins border = Border();
    if (border.isNull()) {
        if (++m_fitTries >= kTries) {
            m_frameTarget = QRect();   // a frame without a border is placed already
            m_fitTimer->stop();
        }
        return;
    }
    const QRect outer = m_frameTarget;
    m_frameTarget = QRect();
    m_fitTimer->stop();
    const QRect inner = ClientRectOfFrame(outer, border);
    if (geometry() != inner) setGeometry(inner);
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    SavePlacement();
    if (canClose && !canClose()) {
        e->ignore();
        return;
    }
    e->accept();
}
