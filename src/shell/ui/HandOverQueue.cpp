#include "shell/ui/HandOverQueue.h"

#include "platform/ui/CInstanceLock.h"
#include "platform/ui/QtServices.h"
#include "shell/CJyToolsApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <QApplication>
#include <QThread>

namespace {
// How often a waiting request looks whether the program is idle yet.
constexpr int kRetryMs = 100;
} // namespace

HandOverQueue::HandOverQueue(CJyToolsApp& app, CShellWindows& windows) : m_app(app), m_windows(windows)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HandOverQueue::RunOne);
}

HandOverQueue::~HandOverQueue()
{
    if (m_lock) {
        m_lock->onActivate = nullptr;
        m_lock->onOpenFile = nullptr;
    }
}

void HandOverQueue::Attach(CInstanceLock& lock)
{
    m_lock = &lock;
    lock.onActivate = [this] { Activate(); };
    lock.onOpenFile = [this](const std::string& path) { OpenFile(path); };
}

void HandOverQueue::Activate()
{
    m_activate = true;
    RunWhenIdle();
}

void HandOverQueue::OpenFile(const std::string& path)
{
    m_activate = true;
    // Each file opened may ask its questions: thousands of them would hold
    // the user for good.
    if (m_files.size() < kMaxFiles) m_files.push_back(path);
    else ++m_notOpened;
    RunWhenIdle();
}

std::string HandOverQueue::NotOpenedText(size_t count)
{
    return Format("%u files handed to Jy Tools at once were not opened: no more than %u can wait to be opened.",
                  unsigned(count), unsigned(kMaxFiles));
}

void HandOverQueue::StartUpDone()
{
    m_started = true;
    if (CMainFrame* frame = m_windows.MainFrame()) {
        auto closeProjects = frame->canClose;
        frame->canClose = [this, closeProjects] { return (!closeProjects || closeProjects()) && MayEnd(); };
    }
    RunWhenIdle();
}

bool HandOverQueue::MayEnd()
{
    // A file handed over while the program was asked to end (its questions
    // open) is opened: the end is cancelled, never the file lost.
    if (m_files.empty()) return true;
    RunWhenIdle();
    return false;
}

bool HandOverQueue::ProgramIdle() const
{
    // A modal dialog, a menu or a drag runs a loop of its own inside the
    // main one; a long operation delivers events from its waits.
    return m_started && !m_running && !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
           !QtInputGuard::Busy() && QThread::currentThread()->loopLevel() <= 1;
}

void HandOverQueue::RunWhenIdle()
{
    if (!m_started || (!m_activate && m_files.empty())) return;
    if (!m_timer.isActive()) m_timer.start(ProgramIdle() ? 0 : kRetryMs);
}

void HandOverQueue::RunOne()
{
    if (!ProgramIdle()) {
        m_timer.start(kRetryMs);
        return;
    }
    m_running = true;
    if (m_activate) {
        m_activate = false;
        m_windows.BringToFront();
    }
    if (!m_files.empty()) {
        const std::string path = m_files.front();
        m_files.pop_front();
        m_app.OpenProjectFile(path);
    }
    if (m_files.empty() && m_notOpened > 0)
        AfxMessageBox(NotOpenedText(std::exchange(m_notOpened, 0)), MB_OK | MB_ICONEXCLAMATION);
    m_running = false;
    RunWhenIdle();
}
