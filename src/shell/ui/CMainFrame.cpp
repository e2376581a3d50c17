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

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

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
    // Projects point the application's help file at their own.
    const QString file = g_strHelpFile.empty() ? m_helpFile : QString::fromStdString(g_strHelpFile);
    ShowHelp(file, command == 1 ? static_cast<int>(data) : -1, this);
}

void CMainFrame::SavePlacement()
{
    QRect r = normalGeometry();
    WINDOWPLACEMENT wp;
    wp.showCmd = isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp.rcNormalPosition = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    SaveWindowPlacement("Main", wp);
}

void CMainFrame::RestorePlacement()
{
    WINDOWPLACEMENT wp;
    if (!ProfileValueExists(kPlacement, ".Right")) {
        // First start: the windows that open at fixed sizes beside the tab
        // bar need room, so the frame takes the screen's whole free area.
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700);
        setGeometry(area);
        m_fitFrameTo = area;
        showNormal();
        FitFrameToArea();
        return;
    }
    LoadWindowPlacement("Main", wp);
    ClampPlacementToScreen(wp, 0, 0);
    const PlacementRect& r = wp.rcNormalPosition;
    setGeometry(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    if (wp.showCmd == SW_SHOWMAXIMIZED)
        showMaximized();
    else
        showNormal();
}

bool CMainFrame::event(QEvent* e)
{
    const bool r = CMDIFrameWnd::event(e);
    const QEvent::Type t = e->type();
    if (!m_fitFrameTo.isEmpty() && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show)) FitFrameToArea();
    return r;
}

void CMainFrame::FitFrameToArea()
{
    // The window manager's border is known only once the frame is shown:
    // then the border too is brought inside the free area.
    if (m_fitFrameTo.isEmpty() || !windowHandle() || !isVisible()) return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (outer == inner) return;
    const QRect area = m_fitFrameTo;
    m_fitFrameTo = QRect();
    if (!area.contains(outer))
        setGeometry(area.adjusted(inner.left() - outer.left(), inner.top() - outer.top(),
                                  inner.right() - outer.right(), inner.bottom() - outer.bottom()));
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
