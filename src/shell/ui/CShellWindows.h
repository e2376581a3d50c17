#pragma once
// The windows of the application: the main frame, the start-up dialogs, and
// what the application asks of them.
#include "shell/ShellHost.h"

#include <QObject>
#include <functional>
#include <memory>

class CJyToolsApp;
class CMainFrame;
class QTimer;

class CShellWindows : public QObject, public ShellHost {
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

    // Brings the main window to the front (asked by a later start).
    void BringToFront();
    CMainFrame* MainFrame() const { return m_frame.get(); }

    // Hooks the windows of other subsystems plug in.
    std::function<void(QWidget* owner)> showSplash;
    std::function<void()> hideSplash;
    std::function<bool(int&, int&, bool&, bool&)> runOptions;

private:
    CJyToolsApp& m_app;
    std::unique_ptr<CMainFrame> m_frame;
};
