#pragma once
// The windows of the application: the main frame, the start-up dialogs, and
// what the application asks of them.
#include "platform/doc/DocHost.h"
#include "shell/AppHost.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class CJyToolsApp;
class CMainFrame;
class CProgressWnd;
class QTimer;

// Also the host of the document framework: views in child frames, the
// recent-file list, the main toolbar and the tab bar.
class CShellWindows : public QObject, public AppHost, public ViewHost, public ShellHost {
    Q_OBJECT
public:
    explicit CShellWindows(CJyToolsApp& app);
    ~CShellWindows() override;

    bool CreateMainFrame() override;
    void ShowSplash() override;
    void HideSplash() override;
    int AskIrDatabase() override;
    void RestoreMainPlacement() override;
    void SetHelpFile(const std::string& path) override;
    void ShowAbout() override;
    bool RunOptions(int& autoSave, int& lastPort, bool& autoProto, bool& beeps) override;
    void SetWaitCursor(bool on) override;
    void RecentFilesChanged() override;
    void DocumentsClosed() override;

    CView* OpenView(CDocument& doc, const CRuntimeClass* viewClass, unsigned resourceId, bool limitFrame) override;
    CView* GetActiveView() override;
    void AddToRecentFileList(const std::string& path) override;
    void LoadToolBar(unsigned id) override;
    void HoldToolBar(bool hold) override;
    void RemoveAllTabs() override;
    void RemoveTabsOf(const std::vector<CView*>& views) override;
    void DocumentRead(CDocument& doc) override;
    void ProjectClosed() override { DocumentsClosed(); }

    // Brings the main window to the front (asked by a later start).
    void BringToFront();
    CMainFrame* MainFrame() const { return m_frame.get(); }

    // The options dialog, when the helper dialogs offer one.
    std::function<bool(int&, int&, bool&, bool&)> runOptions;

private:
    // A slice of what closed projects let go of once the events waiting now
    // are handled, and so on while more waits.
    void ReleaseNextTurn();
    // The main window names the open project, or none.
    void NameOpenProject();
    static constexpr std::chrono::microseconds kReleaseSlice{500};

    CJyToolsApp& m_app;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CProgressWnd> m_progress;
    QTimer* m_releaseNext = nullptr;
    int m_toolBarHolds = 0;
    unsigned m_heldToolBar = 0;   // asked for while held; 0: none
};
