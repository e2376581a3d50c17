/*
 * Forwards each InstanceLock call to a CInstanceLock and keeps no state of its own, so both always
 * agree on whether the lock is held.
 */
#pragma once
// The application's single-instance lock over the window side's lock.
#include "platform/ui/CInstanceLock.h"
#include "shell/AppHost.h"

class ShellInstanceLock : public InstanceLock {
public:
    explicit ShellInstanceLock(CInstanceLock& lock) : m_lock(lock) {}
    bool AnotherInstanceRuns() override { return m_lock.AnotherInstanceRuns(); }
    bool Acquire() override { return m_lock.Acquire(); }
    void Release() override { m_lock.Release(); }
    bool IsHeld() const override { return m_lock.IsHeld(); }
    std::string Name() const override { return m_lock.Name(); }

private:
    // Not owned: it must outlive this object.
    CInstanceLock& m_lock;
};
