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

void OpenForReading(QFile& f, const std::string& path)
{
    const int fd = OpenRegularFileForReading(path);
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

int OpenRegularFileForReading(const std::string& path)
{
    // Without O_NONBLOCK the open of a FIFO itself waits for a writer; the
    // test is made on what was opened, so a swap after a check cannot slip by.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        auto cause = err == ENOENT || err == ENOTDIR ? CFileException::fileNotFound : CFileException::accessDenied;
        throw CFileException(cause, path, "Cannot open " + path + ": " + std::strerror(err) + ".");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw CFileException(CFileException::badFormat, path, path + " is not a file.");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string NoMemoryText(const std::string& path) { return "There is not enough memory to read " + path + "."; }

Bytes ReadWholeFile(const std::string& path, size_t maxBytes)
{
    QFile f(QString::fromStdString(path));
    OpenForReading(f, path);
    if (static_cast<uint64_t>(f.size()) > maxBytes)
        throw CFileException(CFileException::badFormat, path, path + " is too large.");
    try {
        // Straight into the buffer: one copy of the file in memory, never two.
        Bytes data(static_cast<size_t>(f.size()));
        size_t have = 0;
        while (have < data.size()) {
            const qint64 got = f.read(reinterpret_cast<char*>(data.data() + have), static_cast<qint64>(data.size() - have));
            if (got < 0)
                throw CFileException(CFileException::generic, path, "Cannot read " + path + ": " + f.errorString().toStdString() + ".");
            if (got == 0) break;
            have += static_cast<size_t>(got);
        }
        data.resize(have);
        return data;
    } catch (const std::bad_alloc&) {
        ThrowNoMemory(path);
    }
}

Bytes ReadFileHead(const std::string& path, size_t maxBytes, uint64_t* fileSize)
{
    QFile f(QString::fromStdString(path));
    OpenForReading(f, path);
    if (fileSize) *fileSize = static_cast<uint64_t>(f.size());
    try {
        Bytes head(std::min<uint64_t>(maxBytes, static_cast<uint64_t>(f.size())));
        const qint64 got = head.empty() ? 0 : f.read(reinterpret_cast<char*>(head.data()), static_cast<qint64>(head.size()));
        if (got < 0)
            throw CFileException(CFileException::generic, path, "Cannot read " + path + ": " + f.errorString().toStdString() + ".");
        head.resize(static_cast<size_t>(got));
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
// this user that was looked at, and it begins with `head`.
bool IsOwnLeftover(const std::string& path, const Bytes& head)
{
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid()) return false;
    if (static_cast<uint64_t>(seen.st_size) < head.size()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == seen.st_ino && st.st_dev == seen.st_dev;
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

void WriteFileAtomically(const std::string& given, const Bytes& data)
{
    namespace fs = std::filesystem;
    // A link is written through to the file it names.
    std::string path = given;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path real = fs::canonical(path, ec);
        if (!ec) path = real.string();
    }
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    auto fail = [&](CFileException::Cause cause, const char* verb, int err) {
        throw CFileException(cause, given, std::string(verb) + " " + given + ": " + std::strerror(err) + ".");
    };
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + LeftoverSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) fail(CFileException::accessDenied, "Cannot write", errno);
    // The file keeps the permissions it had.
    if (replacing) ::fchmod(fd, old.st_mode & 07777);
    int err = 0;
    for (size_t done = 0; done < data.size() && !err;) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : ENOSPC;
        else done += static_cast<size_t>(n);
    }
    if (err) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail(CFileException::diskFull, "Cannot write", err);
    }
    if (::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        fail(CFileException::generic, "Cannot save", err);
    }
}
