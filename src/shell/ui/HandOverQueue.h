#pragma once
// What later starts ask of the running program (come forward, open a file)
// waits until the program is idle: its start-up over, no modal dialog,
// menu, drag or long operation running. Then the main window comes forward
// and the files open one a turn, in the order they came, each as File > Open
// opens a file.
#include <QObject>
#include <QTimer>

#include <deque>
#include <string>

class CInstanceLock;
class CJyToolsApp;
class CShellWindows;

class HandOverQueue : public QObject {
    Q_OBJECT
public:
    HandOverQueue(CJyToolsApp& app, CShellWindows& windows);
    ~HandOverQueue() override;

    // Takes the lock's requests; they stop coming when this queue ends.
    void Attach(CInstanceLock& lock);
    void Activate();
    void OpenFile(const std::string& path);
    // The start-up is over: what waited runs once the program is idle.
    void StartUpDone();

    size_t PendingFiles() const { return m_files.size(); }
    // True when nothing the user does or sees would be cut into.
    bool ProgramIdle() const;

private:
    void RunWhenIdle();
    void RunOne();

    CJyToolsApp& m_app;
    CShellWindows& m_windows;
    CInstanceLock* m_lock = nullptr;
    std::deque<std::string> m_files;
    QTimer m_timer;
    bool m_activate = false;
    bool m_started = false;
    bool m_running = false;
};
