#include "platform/concurrency/BackgroundWriter.h"

#include <pthread.h>

#include <new>

#include <set>

namespace {
struct Registry {
    std::mutex mutex;
    std::set<BackgroundWriter*> writers;
};

// Never destroyed: a writer held by a static of its own may end after
// every other static.
Registry& Writers()
{
    static Registry* r = new Registry;
    return *r;
}
} // namespace

BackgroundWriter::BackgroundWriter()
{
    static std::once_flag forkHandlers;
    std::call_once(forkHandlers, [] {
        ::pthread_atfork(&BackgroundWriter::BeforeFork, &BackgroundWriter::AfterForkInParent,
                         &BackgroundWriter::AfterForkInChild);
    });
    Registry& r = Writers();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.writers.insert(this);
}

BackgroundWriter::~BackgroundWriter()
{
    {
        Registry& r = Writers();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.writers.erase(this);
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_inline) {
        RunHere(lock);
        return;
    }
    m_stop = true;
    m_wake.notify_all();
    lock.unlock();
    if (m_thread && m_thread->joinable()) m_thread->join();
}

void BackgroundWriter::Post(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (m_inline) {
        RunHere(lock);
        return;
    }
    if (!m_thread) {
        // The thread takes the lock before it looks at its id or the queue.
        m_thread = std::make_unique<std::thread>([this] { Run(); });
        m_threadId = m_thread->get_id();
        return;
    }
    m_wake.notify_one();
}

void BackgroundWriter::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (OnWriterThread()) return;
    if (m_inline) {
        RunHere(lock);
        return;
    }
    m_done.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

bool BackgroundWriter::Idle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.empty() && !m_busy;
}

bool BackgroundWriter::MoreQueued() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_jobs.empty();
}

bool BackgroundWriter::OnWriterThread() const
{
    return m_thread && !m_inline && std::this_thread::get_id() == m_threadId;
}

void BackgroundWriter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) return;   // stopped, and nothing left
        RunFirst(lock);
        m_jobEnded.notify_all();
        if (m_jobs.empty()) m_done.notify_all();
    }
}

void BackgroundWriter::RunHere(std::unique_lock<std::mutex>& lock)
{
    // A job that posts runs its follower after itself, not inside itself.
    while (!m_busy && !m_jobs.empty()) RunFirst(lock);
}

void BackgroundWriter::RunFirst(std::unique_lock<std::mutex>& lock)
{
    std::function<void()> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_busy = true;
    lock.unlock();
    try {
        job();
    } catch (...) {
    }
    job = nullptr;   // what it holds goes here, not under the lock
    lock.lock();
    m_busy = false;
}

void BackgroundWriter::BeforeFork()
{
    Registry& r = Writers();
    r.mutex.lock();
    // A job may hold a lock of a library it calls (the settings library's
    // own, say): the fork waits until none runs, and the lock kept across it
    // lets no other start, so the child finds no such lock held.
    for (BackgroundWriter* w : r.writers) {
        std::unique_lock<std::mutex> lock(w->m_mutex);
        if (!w->m_inline && !w->OnWriterThread()) w->m_jobEnded.wait(lock, [w] { return !w->m_busy; });
        lock.release();
    }
}

void BackgroundWriter::AfterForkInParent()
{
    Registry& r = Writers();
    for (BackgroundWriter* w : r.writers) w->m_mutex.unlock();
    r.mutex.unlock();
}

void BackgroundWriter::AfterForkInChild()
{
    Registry& r = Writers();
    for (BackgroundWriter* w : r.writers) {
        // The parent's thread did not come along: its handle is let go of
        // unjoined, and what it was given is the parent's to write.
        if (w->m_thread) (void)w->m_thread.release();
        // The parent's thread may have been waiting on these: in the child
        // that waiter never leaves, and destroying them at exit would wait
        // for it. They are made afresh, the old ones let go of.
        new (&w->m_wake) std::condition_variable();
        new (&w->m_done) std::condition_variable();
        new (&w->m_jobEnded) std::condition_variable();
        w->m_inline = true;
        w->m_busy = false;
        w->m_jobs.clear();
        w->m_mutex.unlock();
    }
    r.mutex.unlock();
}
