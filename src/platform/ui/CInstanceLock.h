#pragma once
// One running program per user: a lock file says who runs, and a local
// socket, reachable by this user only, lets a later start ask the running
// program to come to the front.
#include "shell/AppHost.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

class CInstanceLock : public QObject, public InstanceLock {
    Q_OBJECT
public:
    // folder: where the lock and the socket live; empty: the user's runtime folder.
    explicit CInstanceLock(const QString& folder = {});
    ~CInstanceLock() override;

    bool AnotherInstanceRuns() override;
    bool Acquire() override;
    void Release() override;
    bool IsHeld() const override { return m_held; }
    std::string Name() const override { return m_socketPath.toStdString(); }

    // Called in the running instance when a later start asks for it.
    std::function<void()> onActivate;

private:
    void OnNewConnection();
    bool TryLock();

    QString m_folder;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_locked = false;
    bool m_held = false;
};
