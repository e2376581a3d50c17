#pragma once
// What documents ask of the application's windows: opening a view in a child
// frame, the active view, the recent-file list, the main toolbar and the
// project tab bar. The shell installs its window-backed host; without one the
// headless default opens no view and records every other call.
#include <string>
#include <vector>

class CDocument;
class CView;
struct CRuntimeClass;

class ViewHost {
public:
    virtual ~ViewHost() = default;
    // A new frame loaded from resourceId (a limit frame when limitFrame is
    // true) holding a new, active view of that class on the document; null
    // when it cannot be made.
    virtual CView* OpenView(CDocument& doc, const CRuntimeClass* viewClass, unsigned resourceId,
                            bool limitFrame) = 0;
    // The active view of the active child frame, or null.
    virtual CView* GetActiveView() = 0;
};

class ShellHost {
public:
    virtual ~ShellHost() = default;
    virtual void AddToRecentFileList(const std::string& path) = 0;
    // Loads a main toolbar by resource id (172: no project).
    virtual void LoadToolBar(unsigned id) = 0;
    virtual void RemoveAllTabs() = 0;
    // The tabs of these views only: a project that closes after its
    // successor opened leaves the successor's panes alone.
    virtual void RemoveTabsOf(const std::vector<CView*>& views) { (void)views; RemoveAllTabs(); }
    // The file of a document being opened is read, or a new document has its
    // name and file, and it can no longer fail: what it replaces may close
    // now, before its windows are made.
    virtual void DocumentRead(CDocument& doc) { (void)doc; }
    // While held (nested), a toolbar asked for is only noted; the last one
    // noted is loaded when the hold ends. A project that closes for the next
    // one then puts back no toolbar the next one replaces at once.
    virtual void HoldToolBar(bool hold) { (void)hold; }
    // A project closed by its own command: its windows wait or close now,
    // and the main window names no closed project.
    virtual void ProjectClosed() {}
};

// Holds toolbar loads for its lifetime.
class ToolBarHold {
public:
    explicit ToolBarHold(ShellHost& host) : m_host(host) { m_host.HoldToolBar(true); }
    ~ToolBarHold() { m_host.HoldToolBar(false); }
    ToolBarHold(const ToolBarHold&) = delete;
    ToolBarHold& operator=(const ToolBarHold&) = delete;

private:
    ShellHost& m_host;
};

// The headless host: no windows; what was asked is recorded.
class RecordingShellHost : public ShellHost {
public:
    void AddToRecentFileList(const std::string& path) override { recentFiles.push_back(path); }
    void LoadToolBar(unsigned id) override { toolBars.push_back(id); }
    void RemoveAllTabs() override { ++tabRemovals; }
    void Clear() { recentFiles.clear(); toolBars.clear(); tabRemovals = 0; }
    std::vector<std::string> recentFiles;
    std::vector<unsigned> toolBars;
    int tabRemovals = 0;
};

namespace DocHost {
ViewHost* Views();                 // null: headless, no views can be opened
ShellHost& Shell();
// The recorder behind Shell() while no host is installed.
RecordingShellHost& HeadlessShell();
// Not owned; null restores the headless default.
void Install(ViewHost* host);
void Install(ShellHost* host);
} // namespace DocHost

// The active view of the main frame's active child frame, null if none.
CView* GetActiveMDIView();
