#pragma once
// One running program per user: the advisory lock on a lock file says who
// runs, and a local socket, reachable by this user only, lets a later start
// ask the running program to come to the front. A lock file that no one
// holds is taken over, whatever it says; anything but a file at the lock's
// name is refused, never opened.
#include <QObject>
#include <QString>
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>

class QLocalServer;
class QLocalSocket;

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
    // Takes no more requests: no later start can connect from now on, and
    // every one that connected before is taken and still read.
    void StopListening();
    // Waits, without spinning, until the requests taken have been read (at
    // most `limitMs`); returns at once when none is open.
    void DrainRequests(int limitMs);
    void Release();
    bool IsHeld() const { return m_held; }
    // The socket's path; "@name" for an abstract socket, used when every
    // folder's path is too long for a socket's address.
    std::string Name() const { return m_socketPath.toStdString(); }
    // Why this program takes no hand-overs, when it does not (its socket
    // could not be made); empty when it takes them.
    const std::string& HandOverProblem() const { return m_handOverProblem; }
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
    // Called at each step of taking the lock ("opened", "locked", "written",
    // "listening"), so that a test can hold a start there.
    std::function<void(const char*)> onStep;

private:
    void OnNewConnection();
    bool TryLock();
    void Step(const char* step);
    std::string NotAFileText() const;

    QString m_folder;
    QString m_lockPath;
    std::string m_problem;
    QString m_socketPath;
    std::string m_handOver;
    std::string m_handOverProblem;
    int m_fd = -1;                        // the lock file, flocked while held
    std::pair<dev_t, ino_t> m_lockId{};   // which file it is
    QLocalServer* m_server = nullptr;
    std::set<QLocalSocket*> m_clients;    // requests taken, not yet read
    std::function<void()> m_drained;
    bool m_held = false;
};
