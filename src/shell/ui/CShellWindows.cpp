#include "shell/ui/CShellWindows.h"

#include "platform/ui/CommandIds.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CIrDatabaseDlg.h"
#include "shell/ui/CMainFrame.h"

#include <QApplication>
#include <QMdiSubWindow>

CShellWindows::CShellWindows(CJyToolsApp& app) : m_app(app) {}

CShellWindows::~CShellWindows() = default;

bool CShellWindows::CreateMainFrame()
{
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetAppTarget(&m_app);
    m_frame->onIdle = [this] { m_app.OnIdle(0); };
    m_frame->canClose = [this] { return m_app.CloseAllProjects(); };
    return true;
}

void CShellWindows::ShowSplash()
{
    if (showSplash) showSplash(m_frame.get());
    QApplication::processEvents();
}

void CShellWindows::HideSplash()
{
    if (hideSplash) hideSplash();
}

int CShellWindows::AskIrDatabase()
{
    CIrDatabaseDlg dlg(m_frame.get());
    dlg.exec();
    return dlg.Choice();
}

void CShellWindows::RestoreMainPlacement()
{
    if (m_frame) m_frame->RestorePlacement();
}

void CShellWindows::SetHelpFile(const std::string& path)
{
    if (m_frame) m_frame->SetHelpFile(QString::fromStdString(path));
}

void CShellWindows::ShowAbout()
{
    CAboutDlg dlg(m_frame.get());
    dlg.exec();
}

bool CShellWindows::RunOptions(int& autoSave, int& lastPort, bool& autoProto, bool& beeps)
{
    return runOptions ? runOptions(autoSave, lastPort, autoProto, beeps) : false;
}

void CShellWindows::SetWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CShellWindows::RecentFilesChanged()
{
    if (m_frame)
        for (unsigned id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE5; ++id) m_frame->Router().UpdateAction(id);
}

void CShellWindows::BringToFront()
{
    if (!m_frame) return;
    if (m_frame->isMinimized()) m_frame->showNormal();
    m_frame->raise();
    m_frame->activateWindow();
}
