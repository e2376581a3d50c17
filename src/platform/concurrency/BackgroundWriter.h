#pragma once
// One thread that runs the jobs handed to it in the order they were posted:
// the user-interface thread gives it a copy of what to write and goes on,
// so that no click waits for a disk. Wait() is for the few moments that
// must know the disk holds it (exit, a test reading the file back).
//
// In a child of fork() the thread is not there: the child runs its own jobs
// itself, on the posting thread; what the parent had queued stays the
// parent's.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class BackgroundWriter {
public:
    BackgroundWriter();
    // Runs what is still posted, then ends the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues a job; the thread starts with the first. A job reports its own
    // failures: an exception leaving it is dropped.
    void Post(std::function<void()> job);
    // Returns once every job posted before has run. From a job itself it
    // returns at once (the job would wait for itself).
    void Wait();
    // Whether no job is queued or running.
    bool Idle() const;
    // For a job: whether jobs posted after it are waiting, so that it may
    // leave the costly part (a sync) to the last of them.
    bool MoreQueued() const;
    // Whether the caller is the writer's thread (inside a job).
    bool OnWriterThread() const;

    // fork() handlers (pthread_atfork): every writer's lock is taken across
    // the fork, once its thread runs no job, so that the child finds no lock
    // held by a thread it lacks.
    static void BeforeFork();
    static void AfterForkInParent();
    static void AfterForkInChild();

private:
    void Run();
    void RunHere(std::unique_lock<std::mutex>& lock);
    // Runs the first queued job outside the lock; called and returns with it held.
    void RunFirst(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::condition_variable m_jobEnded;   // a job of the thread's has ended
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;   // a job runs
    bool m_stop = false;
    // Null until the first job; a child of fork() lets go of its parent's.
    std::unique_ptr<std::thread> m_thread;
    std::thread::id m_threadId;
    bool m_inline = false;   // a child of fork(): jobs run on the posting thread
};
