#include "platform/serial/SerialLock.h"

#include "platform/serial/SerialPorts.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "ttyUSB0" for /dev/ttyUSB0, "pts_3" for /dev/pts/3: the device's path
// under /dev, with no slash left in it.
std::string DeviceName(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    std::string name = real ? real : path;
    std::free(real);
    if (name.compare(0, 5, "/dev/") == 0) name.erase(0, 5);
    else name = BaseName(name);
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

std::string LockPath(const std::string& name) { return GetSerialDeviceFolders().lock + "/LCK.." + name; }

// Every lock file that may stand for the device, its own name first.
std::vector<std::string> LockPaths(const std::string& path)
{
    std::vector<std::string> paths{LockPath(DeviceName(path))};
    const std::string given = LockPath(BaseName(path));
    if (!BaseName(path).empty() && given != paths.front()) paths.push_back(given);
    return paths;
}

bool Alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// The process id a lock file holds; 0 when it holds none.
pid_t ReadLockPid(const std::string& file, bool* exists)
{
    *exists = false;
    // Never blocks on a FIFO and never reads a device: only a regular file
    // can hold a process id; anything else there counts as a lock of no one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *exists = errno != ENOENT;
        return 0;
    }
    *exists = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    // The number comes first: what follows it is never needed.
    char buf[64] = {};
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return n > 0 ? SerialLockPid(buf, static_cast<size_t>(n)) : 0;
}

// The live holder of one lock file other than this process; 0 otherwise.
pid_t LiveHolder(const std::string& file)
{
    bool exists = false;
    const pid_t pid = ReadLockPid(file, &exists);
    return exists && pid != ::getpid() && Alive(pid) ? pid : 0;
}

} // namespace

pid_t SerialLockPid(const char* text, size_t size)
{
    // No text lock holds a zero byte; a binary one always does, as no
    // process id reaches 2^24.
    if (size == 4 && std::memchr(text, 0, 4)) {
        int32_t binary = 0;
        std::memcpy(&binary, text, 4);
        return binary > 0 ? binary : 0;
    }
    size_t i = 0;
    while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
    long pid = 0;
    size_t digits = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9' && pid <= 0x7FFFFFFF; ++i, ++digits) pid = pid * 10 + (text[i] - '0');
    return digits > 0 && pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

std::string SerialLockFile(const std::string& path) { return LockPath(DeviceName(path)); }

pid_t SerialLockHolder(const std::string& path, std::string* file)
{
    if (path.empty()) return 0;
    for (const std::string& lock : LockPaths(path))
        if (const pid_t pid = LiveHolder(lock)) {
            if (file) *file = lock;
            return pid;
        }
    return 0;
}

std::string SerialProcessUser(pid_t pid)
{
    struct stat st {};
    if (pid <= 0 || ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0) return {};
    if (const struct passwd* pw = ::getpwuid(st.st_uid)) return pw->pw_name;
    return std::to_string(st.st_uid);
}

std::string SerialProcessName(pid_t pid)
{
    std::string name;
    if (FILE* comm = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r")) {
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, comm)) name = buf;
        std::fclose(comm);
    }
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    const std::string id = "process " + std::to_string(pid);
    return name.empty() ? id : name + " (" + id + ")";
}

bool SerialLock::Take(const std::string& path, pid_t* holder)
{
    Release();
    if (holder) *holder = 0;
    // A program that locked the device under the name it opened it by.
    if (const pid_t other = SerialLockHolder(path)) {
        if (holder) *holder = other;
        return false;
    }
    const std::string file = SerialLockFile(path);
    char content[16];
    std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(::getpid()));
    // Written whole under a name of our own, then linked into place: the
    // link fails when the lock is there, and nobody reads a half-written one.
    const std::string temp = file + ".jy-" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return true;   // a lock folder this user may not write
    const bool written = ::write(fd, content, 11) == 11;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return true;
    }
    bool taken = false;
    for (int attempt = 0; attempt < 2 && !taken; ++attempt) {
        if (::link(temp.c_str(), file.c_str()) == 0) {
            taken = true;
            break;
        }
        if (errno != EEXIST) break;
        bool exists = false;
        if (ReadLockPid(file, &exists) == ::getpid()) {
            // Ours already (left by a line of this process): kept as it is.
            taken = true;
            break;
        }
        if (const pid_t other = LiveHolder(file)) {
            ::unlink(temp.c_str());
            if (holder) *holder = other;
            return false;
        }
        // Stale, empty or no file. Moved aside before it is removed, so that
        // a live lock another program put there meanwhile is never deleted:
        // what was moved is read again, and a live one goes back.
        const std::string aside = file + ".jy-stale-" + std::to_string(::getpid());
        ::unlink(aside.c_str());
        if (::rename(file.c_str(), aside.c_str()) != 0) continue;
        if (const pid_t other = LiveHolder(aside)) {
            if (::link(aside.c_str(), file.c_str()) == 0) ::unlink(aside.c_str());
            ::unlink(temp.c_str());
            if (holder) *holder = other;
            return false;
        }
        ::unlink(aside.c_str());
    }
    ::unlink(temp.c_str());
    if (taken) m_file = file;
    return true;
}

void SerialLock::Release()
{
    if (m_file.empty()) return;
    bool exists = false;
    if (ReadLockPid(m_file, &exists) == ::getpid()) ::unlink(m_file.c_str());
    m_file.clear();
}
