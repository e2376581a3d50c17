#include "shell/ui/CMainFrame.h"

#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "platform/ui/CHelpViewer.h"
#include "platform/ui/CommandIds.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMyMDIClient.h"
#include "shell/ui/CTabBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {
CMainFrame* g_mainFrame = nullptr;
const char* const kPlacement = "Settings\\Main";
} // namespace

CMainFrame* CMainFrame::Instance() { return g_mainFrame; }

CMainFrame::CMainFrame(QWidget* parent) : CMDIFrameWnd(parent)
{
    g_mainFrame = this;
    setWindowTitle("Jy Tools");
    setObjectName("MainFrame");
    m_client = new CMyMDIClient(this);
    SetClient(m_client);
    CLimitFrame::leftLimit = [this] { return m_client->FramesLeft(); };
    LoadToolBar(IDR_MAINFRAME);
    SetIndicators({{ID_INDICATOR_STATUS1, 300}, {ID_INDICATOR_STATUS2, 100}, {ID_INDICATOR_MODIFIED, 100}});
    SetMessageText("Ready");

    OnCommand(ID_HELP_FINDER, [this] { WinHelp(0, 0); });
    OnCommand(ID_DEFAULT_HELP, [this] { WinHelp(0, 0); });
    OnCommand(ID_HELP, [this] { WinHelp(0, 0); });
    resize(1024, 700);
}

CMainFrame::~CMainFrame()
{
    CLimitFrame::leftLimit = nullptr;
    if (g_mainFrame == this) g_mainFrame = nullptr;
}

CTabBar* CMainFrame::TabBar() const { return m_client->TabBar(); }

void CMainFrame::LoadToolBar(unsigned id)
{
    if (CMDIFrameWnd::LoadToolBar(id)) LoadMenu(id);
}

void CMainFrame::WinHelp(unsigned long data, unsigned command)
{
    ShowHelp(m_helpFile, command == 1 ? static_cast<int>(data) : -1, this);
}

void CMainFrame::SavePlacement()
{
    QRect r = normalGeometry();
    int show = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    WriteProfileInt(kPlacement, ".ShowCmd", show);
    WriteProfileInt(kPlacement, ".Left", r.left());
    WriteProfileInt(kPlacement, ".Top", r.top());
    WriteProfileInt(kPlacement, ".Right", r.right() + 1);
    WriteProfileInt(kPlacement, ".Bottom", r.bottom() + 1);
}

void CMainFrame::RestorePlacement()
{
    int show = GetProfileInt(kPlacement, ".ShowCmd", 1);
    QRect r(QPoint(GetProfileInt(kPlacement, ".Left", 40), GetProfileInt(kPlacement, ".Top", 40)),
            QPoint(GetProfileInt(kPlacement, ".Right", 1064) - 1, GetProfileInt(kPlacement, ".Bottom", 740) - 1));
    if (r.width() < 200 || r.height() < 150) r.setSize(QSize(1024, 700));
    // Keep the window on the screen: left and top at least 0, and within reach.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect avail = s->availableGeometry();
        int maxLeft = std::max(0, avail.right() - 50), maxTop = std::max(0, avail.bottom() - 50);
        r.moveTo(std::clamp(r.left(), 0, maxLeft), std::clamp(r.top(), 0, maxTop));
    }
    setGeometry(r);
    if (show == 3)
        showMaximized();
    else
        showNormal();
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
