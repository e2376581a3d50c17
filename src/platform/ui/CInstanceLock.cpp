#include "platform/ui/CInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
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
// the user's cache or data folder. Never under the shared temporary folder,
// where another user could take the names first. When none of them is short
// enough, an abstract socket of that name ("@..."): both ends check that the
// other is this user, so another user who takes the name first can only
// keep the hand-over from being made, never read or send a request.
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
    for (auto kind : {QStandardPaths::GenericCacheLocation, QStandardPaths::GenericDataLocation}) {
        const QString base = QStandardPaths::writableLocation(kind);
        // Made only when its name is short enough to be of use.
        if (base.isEmpty() || QFile::encodeName(base).size() + 32 + name.size() > kMaxSocketPath || !QDir().mkpath(base))
            continue;
        const QString dir = CInstanceLock::PrivateFolderUnder(base);
        const QString path = dir + "/" + name;
        if (!dir.isEmpty() && QFile::encodeName(path).size() <= kMaxSocketPath) return path;
    }
    return QString("@jytools-%1-").arg(getuid()) + name;
}

bool IsAbstract(const QString& socketPath) { return socketPath.startsWith('@'); }
QString AbstractName(const QString& socketPath) { return socketPath.mid(1); }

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

// A socket file we talk to must be a socket and belong to this user.
bool OwnSocket(const QString& path)
{
    if (IsAbstract(path)) return true;   // its owner is checked once connected
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

// The other end of a connection runs as this user.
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
}

CInstanceLock::~CInstanceLock() { Release(); }

std::string CInstanceLock::NotAFileText() const
{
    return "Jy Tools cannot use its single-instance lock '" + m_lockPath.toStdString() +
           "': it is not a file. Remove it, then start Jy Tools again.";
}

// The lock is the advisory lock (flock) on the file's one descriptor, taken
// on the descriptor that created or opened the file: no other start can
// find the file between its making and its locking and take it for a lock
// of no one, and a lock left by a program that ended is held by nobody, so
// it is taken over at once whatever it holds (it is never read). The file
// is removed only by its holder, while it still holds it.
bool CInstanceLock::TryLock()
{
    if (m_fd >= 0) return true;
    if (m_folder.isEmpty() || !m_problem.empty()) return false;
    const QByteArray path = QFile::encodeName(m_lockPath);
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (LookAtLock(path) == LockEntry::other) {   // never opened: it could hold us for good
            m_problem = NotAFileText();
            return false;
        }
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int e = errno;
            if (e == EINTR) continue;
            m_problem = e == ELOOP || e == EISDIR ? NotAFileText()
                                                  : "Jy Tools cannot make its single-instance lock '" +
                                                        m_lockPath.toStdString() + "': " + std::strerror(e) + ".";
            return false;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {   // put there after the look
            ::close(fd);
            m_problem = NotAFileText();
            return false;
        }
        Step("opened");
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {   // a running program, or one starting
            ::close(fd);
            return false;
        }
        Step("locked");
        // Its holder may have removed the file (and another start made a new
        // one) between our open and our lock: what we hold must be the file
        // at the name.
        struct stat now {};
        if (::lstat(path.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%d\n", int(::getpid()));
        // The process id is for people only: the flock is the lock, and a
        // full disk that leaves the file empty takes nothing from it.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, size_t(n), 0) != n) {
        }
        m_fd = fd;
        m_lockId = {st.st_dev, st.st_ino};
        Step("written");
        return true;
    }
    return false;
}

void CInstanceLock::Step(const char* step)
{
    if (onStep) onStep(step);
}

bool CInstanceLock::AnotherInstanceRuns()
{
    if (!Usable() || TryLock()) return false;
    if (m_socketPath.isEmpty() || !OwnSocket(m_socketPath)) return false;
    QLocalSocket socket;
    if (IsAbstract(m_socketPath)) {
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(AbstractName(m_socketPath));
    } else {
        socket.connectToServer(m_socketPath);
    }
    if (!socket.waitForConnected(1000)) return false;   // the holder has no window to show: start anyway
    // Only to this user's own program: an abstract name may have been taken by another.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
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
    if (!Usable() || TryLock() || m_socketPath.isEmpty()) return false;
    if (!IsAbstract(m_socketPath)) return OwnSocket(m_socketPath);
    QLocalSocket socket;   // an abstract name has no file to look at
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(AbstractName(m_socketPath));
    const bool listens = socket.waitForConnected(1000) && PeerIsThisUser(socket.socketDescriptor());
    socket.abort();
    return listens;
}

bool CInstanceLock::Acquire()
{
    if (m_held) return true;
    if (!TryLock()) return false;
    m_server = new QLocalServer(this);
    bool listening = false;
    if (IsAbstract(m_socketPath)) {
        m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        listening = m_server->listen(AbstractName(m_socketPath));
    } else if (!m_socketPath.isEmpty()) {
        // Holding the lock, any socket file left behind is stale.
        QLocalServer::removeServer(m_socketPath);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        listening = m_server->listen(m_socketPath);
    }
    if (!listening) {
        m_handOverProblem = "Jy Tools could not make its socket " + m_socketPath.toStdString() + " (" +
                            m_server->errorString().toStdString() + ").";
        delete m_server;
        m_server = nullptr;
    } else {
        connect(m_server, &QLocalServer::newConnection, this, &CInstanceLock::OnNewConnection);
    }
    Step("listening");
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
        m_clients.insert(s);
        auto gone = [this, s] {
            if (m_clients.erase(s) && m_clients.empty() && m_drained) m_drained();
        };
        connect(s, &QLocalSocket::disconnected, this, gone);
        connect(s, &QObject::destroyed, this, gone);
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
    if (!m_server || !m_server->isListening()) return;
    // The name goes first, so that no start can connect any more, while the
    // listening socket stays open: every start that connected before is
    // still taken and heard (DrainRequests), none is cut off unheard.
    if (!IsAbstract(m_socketPath)) {   // an abstract name lives as long as its socket
        const QByteArray path = QFile::encodeName(m_socketPath);
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.constData());
    }
    bool timedOut = false;
    while (m_server->waitForNewConnection(0, &timedOut) && !timedOut) {
    }
    m_server->close();
}

void CInstanceLock::DrainRequests(int limitMs)
{
    if (m_clients.empty()) return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_drained = [&loop] { loop.quit(); };
    limit.start(limitMs);
    loop.exec();
    m_drained = nullptr;
}

void CInstanceLock::Release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_fd >= 0) {
        // Removed while still held, and only while it is the file we hold.
        const QByteArray path = QFile::encodeName(m_lockPath);
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && st.st_dev == m_lockId.first && st.st_ino == m_lockId.second)
            ::unlink(path.constData());
        ::close(m_fd);
        m_fd = -1;
    }
    m_held = false;
}
