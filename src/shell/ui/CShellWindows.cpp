#include "shell/ui/CShellWindows.h"

#include <algorithm>
#include <utility>

#include "platform/concurrency/DeferredRelease.h"
#include "platform/doc/CommandIds.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CIrDatabaseDlg.h"
#include "shell/ui/COptionsDlg.h"
#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "platform/settings/Profile.h"
#include "platform/ui/CMDIChildWnd.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CMyMDIClient.h"
#include "shell/ui/CProgressWnd.h"
#include "shell/ui/CSplashWnd.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/ViewPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

CShellWindows::CShellWindows(CJyToolsApp& app) : m_app(app)
{
    DocHost::Install(static_cast<ViewHost*>(this));
    DocHost::Install(static_cast<ShellHost*>(this));
}

CShellWindows::~CShellWindows()
{
    m_progress.reset();
    DocHost::Install(static_cast<ViewHost*>(nullptr));
    DocHost::Install(static_cast<ShellHost*>(nullptr));
}

bool CShellWindows::CreateMainFrame()
{
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetAppTarget(&m_app);
    m_progress = CProgressWnd::Install(m_frame.get());
    m_frame->onIdle = [this] {
        DocumentsClosed();   // a project closed by its own command leaves its windows behind
        m_app.OnIdle(0);
        // What the windows stored since the last pass (their places) goes to
        // the settings file now, off the path of the click that moved them.
        Profile::Flush();
        // What the project closed since the last pass let go of, a slice
        // at a time between the next events.
        if (DeferredRelease::Pending() > 0) ReleaseNextTurn();
        NameOpenProject();
    };
    // The windows the open project may show next are made while the user
    // pauses, so that the click that shows one only fills it.
    m_frame->onQuiet = [this] { return m_app.MakeWindowToWait(); };
    m_frame->canClose = [this] { return m_app.CloseAllProjects(); };
    m_frame->helpFile = [this] { return m_app.CurrentHelpFile(); };
    m_frame->childTargets = [](QMdiSubWindow* child) {
        std::vector<CCmdTarget*> t;
        if (auto* view = dynamic_cast<CCmdTarget*>(child->widget())) t.push_back(view);
        return t;
    };
    m_frame->documentTargets = [this] {
        std::vector<CCmdTarget*> t;
        if (ProjectDocument* doc = m_app.GetOpenDocument())
            if (CCmdTarget* target = doc->CommandTarget()) t.push_back(target);
        return t;
    };
    return true;
}

void CShellWindows::ShowSplash()
{
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(m_frame.get());
    // The questions and messages of the start-up must show above the splash.
    if (CSplashWnd* splash = CSplashWnd::Current()) {
        splash->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        splash->show();
    }
    QApplication::processEvents();
}

void CShellWindows::HideSplash() { CSplashWnd::HideSplashScreen(); }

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
    if (runOptions) return runOptions(autoSave, lastPort, autoProto, beeps);
    COptionsDlg dlg(m_frame.get());
    dlg.m_nAutoSave = autoSave;
    dlg.m_nPort = lastPort;
    dlg.m_bAutoProto = autoProto;
    dlg.m_bBeeps = beeps;
    if (dlg.exec() != QDialog::Accepted) return false;
    autoSave = dlg.m_nAutoSave;
    lastPort = dlg.m_nPort;
    autoProto = dlg.m_bAutoProto;
    beeps = dlg.m_bBeeps;
    return true;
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
    // Restored as it was before it was minimised: maximised stays maximised.
    m_frame->setWindowState((m_frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
}

void CShellWindows::ReleaseNextTurn()
{
    // A zero timer: one slice for each turn of the event loop, input first.
    if (!m_releaseNext) {
        m_releaseNext = new QTimer(this);
        m_releaseNext->setSingleShot(true);
        m_releaseNext->setInterval(0);
        connect(m_releaseNext, &QTimer::timeout, this, [this] {
            if (DeferredRelease::ReleaseSome(kReleaseSlice)) ReleaseNextTurn();
        });
    }
    if (!m_releaseNext->isActive()) m_releaseNext->start();
}

void CShellWindows::NameOpenProject()
{
    const ProjectDocument* doc = m_app.GetOpenDocument();
    const std::string path = doc ? doc->GetPathName() : std::string();
    const QString title = path.empty() ? QString("Jy Tools")
                                       : QString("Jy Tools - %1").arg(QFileInfo(QString::fromStdString(path)).fileName());
    if (m_frame->windowTitle() != title) m_frame->setWindowTitle(title);
}

void CShellWindows::DocumentsClosed()
{
    if (!m_frame) return;
    // A closed project is not named a moment longer.
    NameOpenProject();
    // A view whose document has closed has nothing left to show: it waits
    // on the shelf for the next project of its family, or closes.
    WindowShelf& shelf = m_frame->Shelf();
    for (QMdiSubWindow* sub : m_frame->MDIClient()->subWindowList())
        if (auto* view = dynamic_cast<CView*>(sub->widget());
            view && !view->GetDocument() && !shelf.Holds(sub) && !shelf.PutAway(sub, nullptr))
            sub->close();
}

CView* CShellWindows::OpenView(CDocument& doc, const CRuntimeClass* viewClass, unsigned resourceId, bool limitFrame)
{
    if (!m_frame || !viewClass) return nullptr;
    QMdiArea* area = m_frame->MDIClient();
    const WindowFamily family = WindowFamily::Of(doc, resourceId);
    // A pane may come back from the shelf; an editing window in its limit
    // frame comes back through its document's opener.
    if (!limitFrame)
        if (QMdiSubWindow* kept =
                FrameOf(dynamic_cast<QWidget*>(m_frame->Shelf().TakeBack(doc, family, viewClass->m_lpszClassName)))) {
            // Shown as a new one opens, beside the window the user works in.
            QMdiSubWindow* before = area->activeSubWindow();
            ShowBesideActiveWindow(kept);
            if (before && area->subWindowList().contains(before) && area->activeSubWindow() != before)
                area->setActiveSubWindow(before);
            return dynamic_cast<CView*>(kept->widget());
        }
    std::unique_ptr<CObject> obj = viewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(obj.get());
    auto* widget = dynamic_cast<QWidget*>(obj.get());
    if (!view || !widget) return nullptr;
    QMdiSubWindow* frame = limitFrame ? static_cast<QMdiSubWindow*>(new CLimitFrame) : new CMDIChildWnd;
    frame->setObjectName(QString("frame%1").arg(resourceId));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (!limitFrame) m_frame->Shelf().Mark(frame, family);
    frame->setWidget(widget);
    obj.release();   // the frame owns its view now
    doc.AddView(view);
    // A new window opens beside the one the user works in: the opener decides
    // whether it takes the focus (panes wait for their tab).
    QMdiSubWindow* before = area->activeSubWindow();
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    area->addSubWindow(frame);
    ShowBesideActiveWindow(frame);
    if (before && area->subWindowList().contains(before) && area->activeSubWindow() != before)
        area->setActiveSubWindow(before);
    return view;
}

CView* CShellWindows::GetActiveView()
{
    QMdiSubWindow* child = m_frame ? m_frame->ActiveChild() : nullptr;
    return child ? dynamic_cast<CView*>(child->widget()) : nullptr;
}

void CShellWindows::AddToRecentFileList(const std::string& path) { m_app.AddToRecentFileList(path); }

void CShellWindows::LoadToolBar(unsigned id)
{
    if (m_toolBarHolds > 0) {
        m_heldToolBar = id;
        return;
    }
    if (m_frame) m_frame->LoadToolBar(id);
}

void CShellWindows::HoldToolBar(bool hold)
{
    if (hold) {
        ++m_toolBarHolds;
        return;
    }
    if (m_toolBarHolds == 0 || --m_toolBarHolds > 0) return;
    if (const unsigned id = std::exchange(m_heldToolBar, 0u)) LoadToolBar(id);
}

void CShellWindows::RemoveAllTabs()
{
    if (m_frame) m_frame->TabBar()->RemoveAllTabs();
}

void CShellWindows::DocumentRead(CDocument& doc) { m_app.ProjectFileRead(doc); }

void CShellWindows::RemoveTabsOf(const std::vector<CView*>& views)
{
    if (!m_frame) return;
    CTabBar* bar = m_frame->TabBar();
    bool activeRemoved = false;
    for (int i = bar->ItemCount() - 1; i >= 0; --i) {
        auto* view = dynamic_cast<CView*>(bar->Item(i).view.data());
        if (view && std::find(views.begin(), views.end(), view) != views.end()) {
            activeRemoved = activeRemoved || bar->Item(i).view == bar->ActiveView();
            bar->RemoveTabOfClosingProject(i);
        }
    }
    // A project opened beside this one showed its first pane while this
    // project's tabs still came first, so the pane shown was one of ours.
    if (activeRemoved && bar->ItemCount() > 0) bar->ActivateTab(0);
}
