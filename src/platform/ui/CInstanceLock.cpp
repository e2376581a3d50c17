#include "platform/ui/CInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const char kActivate[] = "activate\n";
// "open " and the file's path, percent-encoded so that any name fits a line.
const char kOpen[] = "open ";
// The longest line a later start sends: a path of PATH_MAX bytes, each
// percent-encoded. A client that sends more without a newline is dropped.
constexpr qint64 kMaxRequest = qint64(sizeof kOpen - 1) + 3 * PATH_MAX + 1;
// What a socket's address holds, without its terminating zero.
constexpr int kMaxSocketPath = int(sizeof(sockaddr_un::sun_path)) - 1;
// A later start says what it wants at once; one silent this long holds a
// descriptor for nothing and is dropped.
constexpr int kSilentClientMs = 3000;

// Without a runtime folder, a folder under the user's own cache (or data)
// folder: under the shared temporary folder another user could take the
// names first and keep the program from starting.
QString FallbackBase()
{
    for (auto kind : {QStandardPaths::GenericCacheLocation, QStandardPaths::GenericDataLocation}) {
        const QString base = QStandardPaths::writableLocation(kind);
        if (!base.isEmpty() && QDir().mkpath(base)) return base;
    }
    return {};
}

QString DefaultFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!dir.isEmpty()) return dir;
    }
    const QString base = FallbackBase();
    return base.isEmpty() ? QString() : CInstanceLock::PrivateFolderUnder(base);
}

bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 07777) == 0700;
}

// The socket beside the lock; when that path is too long for a socket
// address, one named for the lock's folder (so that every start using that
// lock meets there) in a folder no other user can make first: the user's
// runtime folder when it is this user's alone, else a private folder under
// the user's cache folder. Never under the shared temporary folder, where
// another user could take the names first, nor an abstract socket, which
// any local user could reach. Empty when none is short enough.
QString SocketPathFor(const QString& folder)
{
    const QString beside = folder + "/jytools.sock";
    if (QFile::encodeName(beside).size() <= kMaxSocketPath) return beside;
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(16)) +
        ".sock";
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(QFile::encodeName(runtime))) {
        const QString path = runtime + "/" + name;
        if (QFile::encodeName(path).size() <= kMaxSocketPath) return path;
    }
    const QString base = FallbackBase();
    // Made only when its name is short enough to be of use.
    if (!base.isEmpty() && QFile::encodeName(base).size() + 32 + name.size() <= kMaxSocketPath) {
        const QString dir = CInstanceLock::PrivateFolderUnder(base);
        const QString path = dir + "/" + name;
        if (!dir.isEmpty() && QFile::encodeName(path).size() <= kMaxSocketPath) return path;
    }
    return {};
}

// What stands at the lock's name, looked at without following a link or
// opening it: a FIFO there would hold the start for good.
enum class LockEntry { none, file, other };
LockEntry LookAtLock(const QByteArray& path)
{
    struct stat st {};
    // Not to be looked at (a folder closed to us): the lock cannot be opened either.
    if (::lstat(path.constData(), &st) != 0) return LockEntry::none;
    return S_ISREG(st.st_mode) ? LockEntry::file : LockEntry::other;
}

// A lock that names no owner (empty, cut short, unreadable: a start killed
// while writing it) is removed when no one holds it: its owner keeps it
// locked (flock) for as long as it runs, from before its first write.
bool RemoveLockOfNoOne(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == EACCES && ::unlink(path.constData()) == 0;
    struct stat st {};
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Removed only while it is the file looked at, and still held by us.
        struct stat now {};
        if (::lstat(path.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            removed = ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

// A socket file we talk to must be a socket and belong to this user.
bool OwnSocket(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

bool PeerIsThisUser(qintptr fd)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == getuid();
}
} // namespace

QString CInstanceLock::PrivateFolderUnder(const QString& base)
{
    for (int i = 0; i < 100; ++i) {
        QString dir = base + QString("/jytools-%1").arg(getuid());
        if (i > 0) dir += QString("-%1").arg(i);
        const QByteArray path = QFile::encodeName(dir);
        if (::mkdir(path.constData(), 0700) == 0) {
            ::chmod(path.constData(), 0700);   // whatever the umask left
            if (IsPrivateFolder(path)) return dir;
            continue;
        }
        if (errno == EEXIST && IsPrivateFolder(path)) return dir;
    }
    return {};
}

CInstanceLock::CInstanceLock(const QString& folder) : m_folder(folder.isEmpty() ? DefaultFolder() : folder)
{
    if (m_folder.isEmpty()) {
        m_problem = "Jy Tools could not find a folder of its own for its single-instance lock under " +
                    FallbackBase().toStdString() + ". Set XDG_RUNTIME_DIR to a folder that only you can use.";
        return;
    }
    m_socketPath = SocketPathFor(m_folder);
    m_lockPath = m_folder + "/jytools.lock";
    if (LookAtLock(QFile::encodeName(m_lockPath)) == LockEntry::other) {
        m_problem = NotAFileText();
        return;
    }
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock left by a program that no longer runs is taken over at once.
    m_lock->setStaleLockTime(0);
}

CInstanceLock::~CInstanceLock() { Release(); }

std::string CInstanceLock::NotAFileText() const
{
    return "Jy Tools cannot use its single-instance lock '" + m_lockPath.toStdString() +
           "': it is not a file. Remove it, then start Jy Tools again.";
}

bool CInstanceLock::TryLock()
{
    if (m_locked) return true;
    const QByteArray path = QFile::encodeName(m_lockPath);
    if (LookAtLock(path) == LockEntry::other) {   // never opened: it could hold us for good
        m_problem = NotAFileText();
        return false;
    }
    m_locked = m_lock->tryLock(0);
    if (!m_locked && m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        // An owner the lock does not name cannot be shown alive.
        if (!m_lock->getLockInfo(&pid, &host, &app) && RemoveLockOfNoOne(path)) m_locked = m_lock->tryLock(0);
    }
    return m_locked;
}

bool CInstanceLock::AnotherInstanceRuns()
{
    if (!m_lock || TryLock()) return false;
    if (m_socketPath.isEmpty() || !OwnSocket(m_socketPath)) return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(1000)) return false;   // the holder has no window to show: start anyway
    if (m_handOver.empty())
        socket.write(kActivate);
    else
        socket.write(kOpen + QByteArray::fromStdString(m_handOver).toPercentEncoding("/") + "\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool CInstanceLock::HolderListens()
{
    return m_lock && !TryLock() && !m_socketPath.isEmpty() && OwnSocket(m_socketPath);
}

bool CInstanceLock::Acquire()
{
    if (m_held) return true;
    if (!m_lock || !TryLock()) return false;
    // Holding the lock, any socket file left behind is stale.
    if (!m_socketPath.isEmpty()) QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_socketPath.isEmpty() || !m_server->listen(m_socketPath)) {
        delete m_server;
        m_server = nullptr;
    } else {
        connect(m_server, &QLocalServer::newConnection, this, &CInstanceLock::OnNewConnection);
    }
    m_held = true;
    return true;
}

void CInstanceLock::OnNewConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        if (!PeerIsThisUser(s->socketDescriptor())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // Qt buffers no more than one request; beyond it the client is dropped.
        s->setReadBufferSize(kMaxRequest);
        auto* silent = new QTimer(s);
        silent->setSingleShot(true);
        connect(silent, &QTimer::timeout, s, [s] {
            s->abort();
            s->deleteLater();
        });
        silent->start(kSilentClientMs);
        auto read = [this, s] {
            if (!s->canReadLine()) {
                if (s->bytesAvailable() >= kMaxRequest) {
                    s->abort();
                    s->deleteLater();
                }
                return;
            }
            QByteArray line = s->readLine(kMaxRequest);
            if (line == kActivate && onActivate) onActivate();
            if (line.startsWith(kOpen) && line.endsWith('\n')) {
                const QByteArray path = QByteArray::fromPercentEncoding(line.mid(int(sizeof kOpen) - 1).chopped(1));
                if (path.size() >= PATH_MAX) {   // names no file: dropped
                } else if (onOpenFile) {
                    onOpenFile(path.toStdString());
                } else if (onActivate) {
                    onActivate();
                }
            }
            s->disconnectFromServer();
        };
        connect(s, &QLocalSocket::readyRead, this, read);
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        read();
    }
}

void CInstanceLock::StopListening()
{
    if (m_server) m_server->close();
}

void CInstanceLock::Release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_locked && m_lock) m_lock->unlock();
    m_locked = false;
    m_held = false;
}
