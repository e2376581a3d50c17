#pragma once
// What later starts ask of the running program (come forward, open a file)
// waits until the program is idle: its start-up over, no modal dialog,
// menu, drag or long operation running. Then the main window comes forward
// and the files open one a turn, in the order they came, each as File > Open
// opens a file. A file that arrives while the program ends (during its
// "Save changes?") cancels the end and opens; one still waiting when the
// program ends anyway goes to a fresh start. At most kMaxFiles wait; the
// rest are counted and the user is told how many were not opened.
#include <QObject>
#include <QTimer>

#include <deque>
#include <string>
#include <utility>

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
    // The program ends: nothing more runs; files still come to the queue.
    void Ending()
    {
        m_started = false;
        m_timer.stop();
    }
    // The files still waiting, taken out of the queue (the program ends).
    std::deque<std::string> TakeFiles() { return std::exchange(m_files, {}); }
    // How many files may wait at a time.
    static constexpr size_t kMaxFiles = 32;
    // What the user is told of the files beyond them.
    static std::string NotOpenedText(size_t count);
    // True when nothing the user does or sees would be cut into.
    bool ProgramIdle() const;

private:
    void RunWhenIdle();
    void RunOne();
    // The main window's close asks this after the projects closed.
    bool MayEnd();

    CJyToolsApp& m_app;
    CShellWindows& m_windows;
    CInstanceLock* m_lock = nullptr;
    std::deque<std::string> m_files;
    QTimer m_timer;
    bool m_activate = false;
    bool m_started = false;
    bool m_running = false;
    size_t m_notOpened = 0;   // beyond kMaxFiles, not yet told
};
