#pragma once
// One running program per user: a lock file says who runs, and a local
// socket, reachable by this user only, lets a later start ask the running
// program to come to the front. A lock that names no owner (a start killed
// as it wrote it) and that no one holds is taken over; anything but a file
// at the lock's name is refused, never opened.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

class CInstanceLock : public QObject {
    Q_OBJECT
public:
    // folder: where the lock and the socket live; empty: the user's runtime
    // folder, or without one a private folder under the user's cache folder.
    explicit CInstanceLock(const QString& folder = {});
    ~CInstanceLock() override;

    // True when another instance holds the lock (it has been asked to come
    // forward, and to open the file set with HandOver when there is one).
    bool AnotherInstanceRuns();
    // The file a later start passes to the running instance (absolute path).
    void HandOver(const std::string& path) { m_handOver = path; }
    // Become the running instance; false when the lock cannot be taken.
    bool Acquire();
    // True when another instance holds the lock and its socket is there.
    bool HolderListens();
    // Takes no more requests; those already taken are still read.
    void StopListening();
    void Release();
    bool IsHeld() const { return m_held; }
    std::string Name() const { return m_socketPath.toStdString(); }
    // False when no folder safe for the lock was found, or what stands at
    // the lock's name is no file (never opened); Problem() says why.
    bool Usable() const { return !m_folder.isEmpty() && m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }

    // A folder under `base` that belongs to this user alone (mode 0700): made
    // now, or one made so before. A folder of that name owned by someone
    // else or open to others is never used; another name is tried. Empty
    // when none could be had.
    static QString PrivateFolderUnder(const QString& base);

    // Called in the running instance when a later start asks for it.
    std::function<void()> onActivate;
    // Called in the running instance with the file a later start was given.
    std::function<void(const std::string&)> onOpenFile;

private:
    void OnNewConnection();
    bool TryLock();
    std::string NotAFileText() const;

    QString m_folder;
    QString m_lockPath;
    std::string m_problem;
    QString m_socketPath;
    std::string m_handOver;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_locked = false;
    bool m_held = false;
};
