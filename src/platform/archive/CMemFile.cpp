#include "platform/archive/CMemFile.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

void CMemFile::Grow(size_t n)
{
    Own();
    const size_t end = m_pos + n;
    if (end > m_data.size()) {
        size_t cap = m_data.size();
        while (cap < end) cap += m_grow > cap ? m_grow : cap;  // linear steps, then doubling
        m_data.resize(cap);
    }
}

void CMemFile::WriteSlow(const void* p, size_t n)
{
    if (n == 0) return;
    Grow(n);
    const size_t end = m_pos + n;
    std::memcpy(m_data.data() + m_pos, p, n);
    m_pos = end;
    if (m_pos > m_size) m_size = m_pos;
}

void CMemFile::SetLength(size_t n)
{
    Own();
    if (n > m_data.size()) m_data.resize(n);
    if (n > m_size) std::fill(m_data.begin() + static_cast<std::ptrdiff_t>(m_size), m_data.begin() + static_cast<std::ptrdiff_t>(n), uint8_t(0));
    m_size = n;
    if (m_pos > n) m_pos = n;
}

Bytes CMemFile::Detach()
{
    Own();
    m_data.resize(m_size);
    Bytes out;
    out.swap(m_data);
    m_size = 0;
    m_pos = 0;
    return out;
}

void OpenForReading(QFile& f, const std::string& path, NamedFileIdentity* identity)
{
    const int fd = OpenRegularFileForReading(path, identity);
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw CFileException(CFileException::generic, path, "Cannot open " + path + ": " + f.errorString().toStdString() + ".");
    }
}

namespace {
[[noreturn]] void ThrowNoMemory(const std::string& path)
{
    throw CFileException(CFileException::generic, path, NoMemoryText(path));
}
} // namespace

bool IsRegularOrMissing(const std::string& path)
{
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    return ec || !std::filesystem::exists(st) || std::filesystem::is_regular_file(st);
}

namespace {
void SplitPath(const std::string& path, std::string& dir, std::string& name)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
        name = path;
    } else {
        dir = slash == 0 ? std::string("/") : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// Sets the identity's fileFolder: the folder that holds the file `st` (the
// one opened through `path`). Defined with the walk of the writes.
void RecordFileFolder(const std::string& path, const struct stat& st, NamedFileIdentity& identity);

[[noreturn]] void ThrowCannotOpen(const std::string& path, int err)
{
    auto cause = err == ENOENT || err == ENOTDIR ? CFileException::fileNotFound : CFileException::accessDenied;
    throw CFileException(cause, path, "Cannot open " + path + ": " + std::strerror(err) + ".");
}
} // namespace

int OpenRegularFileForReading(const std::string& path, NamedFileIdentity* identity)
{
    // The folder first, then the name in it: the folder remembered is the
    // one the file was read from, whatever is renamed meanwhile.
    std::string dirPath, name;
    SplitPath(path, dirPath, name);
    const int dir = ::open(dirPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) ThrowCannotOpen(path, errno);
    struct stat folder {};
    const bool folderKnown = ::fstat(dir, &folder) == 0;
    // Without O_NONBLOCK the open of a FIFO itself waits for a writer; the
    // test is made on what was opened, so a swap after a check cannot slip by.
    const int fd = name.empty() ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
                                : ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        ::close(dir);
        ThrowCannotOpen(path, err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ::close(dir);
        throw CFileException(CFileException::badFormat, path, path + " is not a file.");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (identity) {
        // The file is the one read; the link seen a moment later can only
        // make a later save more careful, never write elsewhere.
        *identity = NamedFileIdentity{};
        identity->known = true;
        identity->device = st.st_dev;
        identity->inode = st.st_ino;
        identity->folderKnown = folderKnown;
        identity->folderDevice = folder.st_dev;
        identity->folderInode = folder.st_ino;
        struct stat entry {};
        if (::fstatat(dir, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode)) {
            identity->link = true;
            char text[4096];
            const ssize_t n = ::readlinkat(dir, name.c_str(), text, sizeof text);
            if (n > 0 && static_cast<size_t>(n) < sizeof text) identity->linkTarget.assign(text, static_cast<size_t>(n));
        }
        if (identity->link) {
            RecordFileFolder(path, st, *identity);
        } else {
            identity->fileFolderKnown = folderKnown;
            identity->fileFolderDevice = folder.st_dev;
            identity->fileFolderInode = folder.st_ino;
        }
    }
    ::close(dir);
    return fd;
}

std::string NoMemoryText(const std::string& path) { return "There is not enough memory to read " + path + "."; }

namespace {
// Closes a descriptor on every way out.
struct DescriptorCloser {
    int fd;
    ~DescriptorCloser() { ::close(fd); }
};

// Up to `n` bytes from `fd` into `to`; answers how many (fewer only at the
// file's end). Plain reads, no buffer of their own: a whole file goes
// straight into its buffer and a file's head costs no larger allocation.
size_t ReadUpTo(int fd, uint8_t* to, size_t n, const std::string& path)
{
    size_t have = 0;
    while (have < n) {
        const ssize_t got = ::read(fd, to + have, n - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw CFileException(CFileException::generic, path, "Cannot read " + path + ": " + std::strerror(errno) + ".");
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    return have;
}

uint64_t DescriptorSize(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}
} // namespace

Bytes ReadWholeFile(const std::string& path, size_t maxBytes, NamedFileIdentity* identity)
{
    DescriptorCloser file{OpenRegularFileForReading(path, identity)};
    const uint64_t size = DescriptorSize(file.fd);
    if (size > maxBytes) throw CFileException(CFileException::badFormat, path, path + " is too large.");
    try {
        // Straight into the buffer: one copy of the file in memory, never two.
        Bytes data(static_cast<size_t>(size));
        data.resize(ReadUpTo(file.fd, data.data(), data.size(), path));
        return data;
    } catch (const std::bad_alloc&) {
        ThrowNoMemory(path);
    }
}

Bytes ReadFileHead(const std::string& path, size_t maxBytes, uint64_t* fileSize)
{
    DescriptorCloser file{OpenRegularFileForReading(path)};
    const uint64_t size = DescriptorSize(file.fd);
    if (fileSize) *fileSize = size;
    try {
        Bytes head(std::min<uint64_t>(maxBytes, size));
        head.resize(ReadUpTo(file.fd, head.data(), head.size(), path));
        return head;
    } catch (const std::bad_alloc&) {
        ThrowNoMemory(path);
    }
}

namespace {
// The temporary file of a write: "<name>.saving-" and six random letters or
// digits, a name no user gives a copy of their own.
constexpr char kLeftoverMark[] = ".saving-";
constexpr size_t kLeftoverRandom = 6;

bool IsLeftoverChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string LeftoverSuffix()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char r[kLeftoverRandom] = {};
    size_t have = 0;
    while (have < sizeof r) {
        const ssize_t got = ::getrandom(r + have, sizeof r - have, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<size_t>(got);
    }
    if (have < sizeof r) {   // no entropy source: the exclusive create still keeps names apart
        std::random_device device;
        for (unsigned char& c : r) c = static_cast<unsigned char>(device());
    }
    std::string suffix = kLeftoverMark;
    for (unsigned char c : r) suffix += kChars[c % (sizeof kChars - 1)];
    return suffix;
}
} // namespace

bool IsWriteLeftoverName(const std::string& target, const std::string& candidate)
{
    const size_t mark = sizeof kLeftoverMark - 1;
    if (target.empty() || candidate.size() != target.size() + mark + kLeftoverRandom) return false;
    if (candidate.compare(0, target.size(), target) != 0) return false;
    if (candidate.compare(target.size(), mark, kLeftoverMark) != 0) return false;
    return std::all_of(candidate.begin() + static_cast<std::ptrdiff_t>(target.size() + mark), candidate.end(),
                       IsLeftoverChar);
}

namespace {
// The leftover is removed only when what is opened is the regular file of
// this user that was looked at, and it begins with `head` or is empty (the
// write was killed before its first byte).
bool IsOwnLeftover(const std::string& path, const Bytes& head)
{
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid()) return false;
    if (seen.st_size != 0 && static_cast<uint64_t>(seen.st_size) < head.size()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == seen.st_ino && st.st_dev == seen.st_dev;
    if (same && st.st_size == 0 && st.st_uid == ::geteuid()) {
        ::close(fd);
        return true;
    }
    Bytes start(head.size());
    size_t have = 0;
    while (same && have < start.size()) {
        const ssize_t got = ::read(fd, start.data() + have, start.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    return same && have == head.size() && start == head;
}
} // namespace

void RemoveWriteLeftovers(const std::string& path, const Bytes& head)
{
    namespace fs = std::filesystem;
    if (head.empty()) return;
    const fs::path target(path);
    const std::string name = target.filename().string();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    std::vector<std::string> leftovers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsWriteLeftoverName(name, it->path().filename().string())) leftovers.push_back(it->path().string());
    for (const std::string& l : leftovers)
        if (IsOwnLeftover(l, head)) ::unlink(l.c_str());
}

CFileChangedException::CFileChangedException(const std::string& path)
    : CFileException(CFileException::accessDenied, path, path + " has changed on disk since it was opened.")
{
}

CFileChangedException::CFileChangedException(const std::string& path, const std::string& what)
    : CFileException(CFileException::accessDenied, path, what)
{
}

namespace {
// A descriptor closed with its scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o) {
            Reset();
            m_fd = o.m_fd;
            o.m_fd = -1;
        }
        return *this;
    }
    ~Fd() { Reset(); }
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Where a write to a name lands: the folder (held open) and the entry in it
// that the name leads to once its links are followed, each step taken on
// descriptors, never on a path looked at again.
struct WriteTarget {
    Fd dir;
    std::string name;
    Fd file;   // O_PATH, when the entry exists
    struct stat st {};
    bool link = false;   // the name itself was a link
    std::string linkTarget;
    struct stat folder {};   // the folder of the name as given
    // A link not followed: the entry is the link itself.
    bool linkKept = false;
    struct stat linkSt {};
};

CFileException::Cause CauseOf(int err)
{
    return err == ENOENT || err == ENOTDIR ? CFileException::fileNotFound : CFileException::accessDenied;
}

[[noreturn]] void ThrowErrno(const std::string& given, const char* verb, int err, CFileException::Cause cause)
{
    throw CFileException(cause, given, std::string(verb) + " " + given + ": " + std::strerror(err) + ".");
}

[[noreturn]] void ThrowErrno(const std::string& given, const char* verb, int err)
{
    ThrowErrno(given, verb, err, CauseOf(err));
}

[[noreturn]] void ThrowNotAFile(const std::string& given)
{
    throw CFileException(CFileException::badFormat, given, given + " is not a file.");
}

// `followLinks`: a link at the name leads on to its file; else the walk
// stops at the link itself.
WriteTarget ResolveWriteTarget(const std::string& given, bool followLinks)
{
    WriteTarget t;
    std::string dir;
    SplitPath(given, dir, t.name);
    t.dir = Fd(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (t.dir.Get() < 0) ThrowErrno(given, "Cannot write", errno);
    if (::fstat(t.dir.Get(), &t.folder) != 0) ThrowErrno(given, "Cannot write", errno);
    for (int hop = 0;; ++hop) {
        if (hop > 40) ThrowErrno(given, "Cannot write", ELOOP);
        if (t.name.empty() || t.name == "." || t.name == "..") ThrowNotAFile(given);
        Fd entry(::openat(t.dir.Get(), t.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (entry.Get() < 0) {
            if (errno == ENOENT) return t;
            ThrowErrno(given, "Cannot write", errno);
        }
        if (::fstat(entry.Get(), &t.st) != 0) ThrowErrno(given, "Cannot write", errno);
        if (!S_ISLNK(t.st.st_mode)) {
            t.file = std::move(entry);
            return t;
        }
        char text[4096];
        const ssize_t n = ::readlinkat(entry.Get(), "", text, sizeof text);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof text) ThrowErrno(given, "Cannot write", n < 0 ? errno : ENAMETOOLONG);
        const std::string target(text, static_cast<size_t>(n));
        if (hop == 0) {
            t.link = true;
            t.linkTarget = target;
            if (!followLinks) {
                t.linkKept = true;
                t.linkSt = t.st;
                return t;
            }
        }
        std::string nextDir, nextName;
        SplitPath(target, nextDir, nextName);
        Fd next(::openat(target[0] == '/' ? AT_FDCWD : t.dir.Get(), nextDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (next.Get() < 0) ThrowErrno(given, "Cannot write", errno);
        t.dir = std::move(next);
        t.name = nextName;
    }
}

bool SameFolder(int dir, dev_t device, ino_t inode)
{
    struct stat st {};
    return ::fstat(dir, &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

// Where a folder held open is now, as a path; empty when it cannot tell.
std::string FolderPath(int dir)
{
    char text[4096];
    const std::string self = "/proc/self/fd/" + std::to_string(dir);
    const ssize_t n = ::readlink(self.c_str(), text, sizeof text);
    return n > 0 && static_cast<size_t>(n) < sizeof text ? std::string(text, static_cast<size_t>(n)) : std::string();
}

// What makes the name lead elsewhere than `expected`, as the refusal says
// it; empty when it still leads there. The user is told the step that
// changed, since the file itself may well be the same bytes.
std::string Difference(const std::string& given, const WriteTarget& t, const NamedFileIdentity& expected)
{
    if (expected.folderKnown && (t.folder.st_dev != expected.folderDevice || t.folder.st_ino != expected.folderInode)) {
        std::string dir, name;
        SplitPath(given, dir, name);
        return "The folder " + dir + " of " + given + " is another folder now than when " +
               (expected.known ? "the file was opened" : "it was chosen") + ".";
    }
    if (!expected.known) return {};   // a folder only
    if (t.link && !expected.link)
        return given + " has been replaced by a link to " + t.linkTarget + " since it was opened.";
    if (!t.link && expected.link) return given + " is no longer the link to " + expected.linkTarget + " it was opened through.";
    if (t.link && t.linkTarget != expected.linkTarget)
        return "The link " + given + " leads to " + t.linkTarget + " now, not to " + expected.linkTarget +
               " as when it was opened.";
    // The link's text alone says nothing: a folder on its way may lead elsewhere now.
    if (expected.fileFolderKnown && !SameFolder(t.dir.Get(), expected.fileFolderDevice, expected.fileFolderInode)) {
        const std::string now = FolderPath(t.dir.Get());
        return "The folder that the link " + given + " leads into" + (now.empty() ? std::string() : " (" + now + ")") +
               " is another folder now than when it was opened.";
    }
    // A name that leads to nothing in the file's own folder is written anew:
    // it replaces no one's file.
    if (t.file.Get() >= 0 && (t.st.st_dev != expected.device || t.st.st_ino != expected.inode))
        return given + " has changed on disk since it was opened.";
    return {};
}

// Whether this user may write the file: asked of the file held open, so the
// answer is about it and not about whatever the name leads to by then.
int WriteAccessError(const WriteTarget& t)
{
    const std::string self = "/proc/self/fd/" + std::to_string(t.file.Get());
    const int fd = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    if (errno != ENOENT) return errno;
    // No /proc: the entry in the folder held open.
    return ::faccessat(t.dir.Get(), t.name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

void RecordFileFolder(const std::string& path, const struct stat& st, NamedFileIdentity& identity)
{
    // Walked again on descriptors; a walk that meets another file than the
    // one opened leaves a folder no save will find, so the save asks.
    identity.fileFolderKnown = true;
    identity.fileFolderDevice = 0;
    identity.fileFolderInode = 0;
    try {
        const WriteTarget t = ResolveWriteTarget(path, true);
        struct stat folder {};
        if (t.file.Get() >= 0 && t.st.st_dev == st.st_dev && t.st.st_ino == st.st_ino &&
            ::fstat(t.dir.Get(), &folder) == 0) {
            identity.fileFolderDevice = folder.st_dev;
            identity.fileFolderInode = folder.st_ino;
        }
    } catch (const CFileException&) {
    }
}
} // namespace

NamedFileIdentity FolderIdentity(const std::string& path)
{
    NamedFileIdentity identity;
    std::string dir, name;
    SplitPath(path, dir, name);
    Fd folder(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (folder.Get() >= 0 && ::fstat(folder.Get(), &st) == 0) {
        identity.folderKnown = true;
        identity.folderDevice = st.st_dev;
        identity.folderInode = st.st_ino;
    }
    return identity;
}

std::string ChangedOnDiskText(const std::string& path, const NamedFileIdentity& identity)
{
    if (!identity.known && !identity.folderKnown) return {};
    try {
        return Difference(path, ResolveWriteTarget(path, identity.link), identity);
    } catch (const CFileException&) {
        return {};
    }
}

bool HasChangedOnDisk(const std::string& path, const NamedFileIdentity& identity)
{
    return !ChangedOnDiskText(path, identity).empty();
}

void WriteFileAtomically(const std::string& given, const Bytes& data, const NamedFileIdentity* expected,
                         WriteOutcome* outcome)
{
    const bool checked = expected && (expected->known || expected->folderKnown);
    // Only a link the file was opened through is written through.
    WriteTarget t = ResolveWriteTarget(given, checked && expected->known && expected->link);
    if (checked) {
        const std::string changed = Difference(given, t, *expected);
        if (!changed.empty()) throw CFileChangedException(given, changed);
    }
    if (t.linkKept && t.linkSt.st_uid != ::geteuid())
        throw CFileException(CFileException::accessDenied, given,
                             "Cannot write " + given + ": it is a link that belongs to another user.");
    const bool replacing = t.file.Get() >= 0;
    // What the name held when it was checked: a link kept is replaced, as a name.
    const bool present = replacing || t.linkKept;
    const struct stat& seen = t.linkKept ? t.linkSt : t.st;
    if (replacing) {
        if (!S_ISREG(t.st.st_mode)) ThrowNotAFile(given);
        if (const int err = WriteAccessError(t)) ThrowErrno(given, "Cannot write", err);
    }
    const int dir = t.dir.Get();
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = t.name + LeftoverSuffix();
        fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) ThrowErrno(given, "Cannot write", errno);
    Fd out(fd);
    auto fail = [&](const char* verb, int err, CFileException::Cause cause) {
        out.Reset();
        ::unlinkat(dir, temp.c_str(), 0);
        ThrowErrno(given, verb, err, cause);
    };
    struct stat made {};
    if (::fstat(fd, &made) != 0) fail("Cannot write", errno, CauseOf(errno));
    WriteOutcome result;
    if (replacing) {
        // The file keeps its group (which its owner may give it when a member)
        // and then its permissions, which a change of group may have cut.
        result.oldGroup = t.st.st_gid;
        result.newGroup = made.st_gid;
        if (made.st_gid != t.st.st_gid) {
            result.groupKept = ::fchown(fd, static_cast<uid_t>(-1), t.st.st_gid) == 0;
            if (result.groupKept) result.newGroup = t.st.st_gid;
        }
        ::fchmod(fd, t.st.st_mode & 07777);
    }
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("Cannot write", n < 0 ? errno : ENOSPC, CFileException::diskFull);
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) fail("Cannot save", errno, CFileException::generic);
    if (::close(out.Release()) != 0) fail("Cannot save", errno, CFileException::generic);
    {
        // Swapped while the bytes went out: the rename would still replace only
        // the entry itself, but what the user chose is no longer the one there.
        struct stat now {};
        Fd entry(::openat(dir, t.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const bool there = entry.Get() >= 0 && ::fstat(entry.Get(), &now) == 0;
        if (there != present || (there && (now.st_dev != seen.st_dev || now.st_ino != seen.st_ino))) {
            ::unlinkat(dir, temp.c_str(), 0);
            throw CFileChangedException(given);
        }
    }
    // The entry itself is replaced, never a file a link there would lead to.
    if (::renameat(dir, temp.c_str(), dir, t.name.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(dir, temp.c_str(), 0);
        ThrowErrno(given, "Cannot save", err, CFileException::generic);
    }
    result.written.known = true;
    result.written.device = made.st_dev;
    result.written.inode = made.st_ino;
    // A link kept is gone: the name now holds the file itself.
    result.written.link = t.link && !t.linkKept;
    result.written.linkTarget = t.linkKept ? std::string() : t.linkTarget;
    result.written.folderKnown = true;
    result.written.folderDevice = t.folder.st_dev;
    result.written.folderInode = t.folder.st_ino;
    struct stat landed {};
    if (::fstat(dir, &landed) == 0) {
        result.written.fileFolderKnown = true;
        result.written.fileFolderDevice = landed.st_dev;
        result.written.fileFolderInode = landed.st_ino;
    }
    if (outcome) *outcome = std::move(result);
}
