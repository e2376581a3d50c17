#include "platform/serial/SerialLine.h"

#include "platform/serial/SerialLock.h"
#include "platform/serial/SerialPorts.h"

#include "platform/services/Wait.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The processes that have the device open, as /proc shows them to this user:
// "minicom (process 1234)". Our own process is named too (another part of it
// may hold the device).
// `hidden` is set when some process could not be looked into (another
// user's, to a user who is not root).
std::string HoldersOf(const std::string& path, bool othersOnly = false, bool* hidden = nullptr)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    const std::string target = real;
    std::free(real);
    std::string holders;
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc) return {};
    while (dirent* p = ::readdir(proc)) {
        const std::string pid = p->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (othersOnly && pid == self) continue;
        const std::string fdDir = "/proc/" + pid + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds) {   // another user's process, or one that just ended
            if (hidden && errno != ENOENT) *hidden = true;
            continue;
        }
        bool holds = false;
        while (dirent* f = ::readdir(fds)) {
            char link[PATH_MAX];
            const ssize_t n = ::readlink((fdDir + "/" + f->d_name).c_str(), link, sizeof link - 1);
            if (n > 0 && std::string(link, static_cast<size_t>(n)) == target) {
                holds = true;
                break;
            }
        }
        ::closedir(fds);
        if (!holds) continue;
        std::string name;
        if (FILE* comm = std::fopen(("/proc/" + pid + "/comm").c_str(), "r")) {
            char buf[64] = {};
            if (std::fgets(buf, sizeof buf, comm)) name = buf;
            std::fclose(comm);
        }
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
        if (!holders.empty()) holders += ", ";
        holders += (name.empty() ? std::string("process ") : name + " (process ") + pid + (name.empty() ? "" : ")");
    }
    ::closedir(proc);
    return holders;
}

SerialAccessReport Refused(SerialAccess access, int error)
{
    SerialAccessReport report;
    report.access = access;
    report.error = error;
    return report;
}

void CloseExclusive(int fd)
{
    // The exclusive flag stays on the terminal while any other descriptor
    // holds it, which would keep this program from reopening it.
    ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

// Who holds a device that refused us: the programs that have it open, or
// the live owner of its lock file. With neither, a refusal by the exclusive
// flag is a flag left behind.
// The holder a lock file names. A process of another user, or the system's
// first process (a lock written where the program was process 1, as in a
// container), keeps the port from every user: the report says whose it is
// and which file, so that the message can say what clears it.
void NameLockHolder(pid_t pid, const std::string& file, SerialAccessReport& report)
{
    report.holder = SerialProcessName(pid);
    report.lockFile = file;
    struct stat st {};
    const bool found = ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0;
    report.lockOfFirstProcess = pid == 1;
    if (report.lockOfFirstProcess || (found && st.st_uid != ::getuid())) report.lockUser = SerialProcessUser(pid);
    if (!report.lockUser.empty() && !report.lockOfFirstProcess) report.holder += " of user " + report.lockUser;
}

void NameHolder(const std::string& path, SerialAccessReport& report, bool byExclusiveFlag)
{
    report.holder = HoldersOf(path, false, &report.holdersHidden);
    if (report.holder.empty()) {
        std::string file;
        if (const pid_t pid = SerialLockHolder(path, &file)) NameLockHolder(pid, file, report);
    }
    report.leftExclusive = byExclusiveFlag && report.holder.empty();
}

// Opens the device without becoming its controlling terminal and takes it
// exclusively: TIOCEXCL keeps other programs out, and the advisory lock also
// holds against privileged ones (TIOCEXCL does not stop root). The lock file
// that serial programs share is honoured, and written when `lock` is given.
int OpenExclusive(const std::string& path, SerialAccessReport& report, SerialLock* lock = nullptr)
{
    report = {};
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        switch (e) {
        case ENOENT: case ENODEV: case ENXIO: report = Refused(SerialAccess::Absent, e); break;
        case EACCES: case EPERM: report = Refused(SerialAccess::NoAccess, e); break;
        case EBUSY: report = Refused(SerialAccess::Busy, e); break;
        default: report = Refused(SerialAccess::Failed, e); break;
        }
        if (report.access == SerialAccess::Busy) NameHolder(path, report, true);
        return -1;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        report = Refused(SerialAccess::Failed, ENOTTY);
        return -1;
    }
    // A program that keeps to the lock files only (it may have the device
    // open without the exclusive flag, as root, or be about to open it).
    std::string lockFile;
    if (const pid_t pid = SerialLockHolder(path, &lockFile)) {
        ::close(fd);
        report = Refused(SerialAccess::Busy, EBUSY);
        NameLockHolder(pid, lockFile, report);
        return -1;
    }
    int held = 0;
    // A privileged open passes another program's TIOCEXCL; respect it anyway.
    if (::ioctl(fd, TIOCGEXCL, &held) == 0 && held) {
        ::close(fd);
        report = Refused(SerialAccess::Busy, EBUSY);
        NameHolder(path, report, true);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        report = Refused(SerialAccess::Busy, EBUSY);
        NameHolder(path, report, false);
        return -1;
    }
    ::ioctl(fd, TIOCEXCL);
    // A program that opened the device plainly, without either, would read
    // and write beside this one: another process that has it open holds it.
    if (std::string others = HoldersOf(path, true); !others.empty()) {
        CloseExclusive(fd);
        report = Refused(SerialAccess::Busy, EBUSY);
        report.holder = std::move(others);
        return -1;
    }
    pid_t other = 0;
    if (lock && !lock->Take(path, &other)) {
        CloseExclusive(fd);
        report = Refused(SerialAccess::Busy, EBUSY);
        NameLockHolder(other, SerialLockFile(path), report);
        return -1;
    }
    return fd;
}

class TermiosLine : public SerialLine {
public:
    ~TermiosLine() override { Close(); }

    SerialOpenStep Open(const std::string& path, uint32_t baud) override
    {
        Close();
        unsigned speed = BaudConstant(baud);
        m_fd = OpenExclusive(path, m_failure, &m_lock);
        if (m_fd < 0) return SerialOpenStep::Open;
        if (::tcflush(m_fd, TCIFLUSH) != 0) return Fail(SerialOpenStep::FlushInput);
        termios t{};
        if (::tcgetattr(m_fd, &t) != 0) return Fail(SerialOpenStep::GetState);
        t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                            IXON | IXOFF | IXANY | INPCK | IGNPAR);
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
        t.c_cflag |= CS8 | CREAD | CLOCAL;
        // With VMIN 1 a non-blocking read of an empty queue fails with EAGAIN,
        // so that a read of 0 bytes means only that the line hung up.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        if (speed == 0 || ::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)
            return Fail(SerialOpenStep::SetState);
        if (::tcsetattr(m_fd, TCSANOW, &t) != 0) return Fail(SerialOpenStep::SetState);
        // Held inactive; a pseudo-terminal has no modem lines, so failure is fine.
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(m_fd, TIOCMBIC, &lines);
        int fl = ::fcntl(m_fd, F_GETFL);
        if (fl < 0 || ::fcntl(m_fd, F_SETFL, fl | O_NONBLOCK) != 0) return Fail(SerialOpenStep::SetTimeouts);
        return SerialOpenStep::Done;
    }

    void Close() override
    {
        if (m_fd < 0) return;
        CloseExclusive(m_fd);
        m_fd = -1;
        m_lock.Release();
    }

    bool IsOpen() const override { return m_fd >= 0; }
    SerialAccessReport LastOpenFailure() const override { return m_failure; }

    int BytesWaiting() override
    {
        if (m_fd < 0) return -1;
        int n = 0;
        if (::ioctl(m_fd, FIONREAD, &n) != 0) return -1;
        return n;
    }

    int ReadAvailable(Bytes& out) override
    {
        if (m_fd < 0) return -1;
        int total = 0;
        uint8_t buf[4096];
        for (;;) {
            ssize_t r = ::read(m_fd, buf, sizeof buf);
            if (r > 0) {
                out.insert(out.end(), buf, buf + r);
                total += static_cast<int>(r);
                if (static_cast<size_t>(r) < sizeof buf) return total;
                continue;
            }
            if (r < 0 && errno == EINTR) continue;
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return total;
            // End of file on a terminal means it hung up.
            return total > 0 ? total : -1;
        }
    }

    bool Write(const uint8_t* data, size_t n, uint32_t timeoutMs) override
    {
        if (m_fd < 0) return false;
        const uint64_t deadline = NowMs() + timeoutMs;
        size_t done = 0;
        while (done < n) {
            ssize_t w = ::write(m_fd, data + done, n - done);
            if (w > 0) {
                done += static_cast<size_t>(w);
                continue;
            }
            if (w < 0 && errno == EINTR) continue;
            if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
            uint64_t now = NowMs();
            if (now >= deadline) return false;
            short revents = 0;
            WaitEnd end = WaitOnDescriptor(m_fd, POLLOUT, static_cast<uint32_t>(deadline - now), &revents);
            if (end == WaitEnd::Failed) return false;
            if (end == WaitEnd::Ready && (revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
        }
        return true;
    }

    bool PurgeInput() override { return m_fd >= 0 && ::tcflush(m_fd, TCIFLUSH) == 0; }
    bool PurgeOutput() override { return m_fd >= 0 && ::tcflush(m_fd, TCOFLUSH) == 0; }

    bool Drain(uint32_t timeoutMs) override
    {
        if (m_fd < 0) return false;
        // tcdrain() has no time-out; a vanished device must not hang the program.
        const uint64_t deadline = NowMs() + timeoutMs;
        for (;;) {
            int queued = 0;
            if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0) return false;
            if (queued <= 0) return true;
            if (NowMs() >= deadline) return false;
            WaitFor(2);
        }
    }

    SerialWait WaitReadable(uint32_t timeoutMs) override
    {
        if (m_fd < 0) return SerialWait::Gone;
        short revents = 0;
        switch (WaitOnDescriptor(m_fd, POLLIN, timeoutMs, &revents)) {
        case WaitEnd::Failed: return SerialWait::Gone;
        case WaitEnd::Timeout: return SerialWait::Timeout;
        case WaitEnd::Ready: break;
        }
        // A hung-up terminal also reports itself readable.
        if (revents & (POLLHUP | POLLERR | POLLNVAL)) return SerialWait::Gone;
        return SerialWait::Ready;
    }

private:
    SerialOpenStep Fail(SerialOpenStep step)
    {
        Close();
        return step;
    }

    int m_fd = -1;
    SerialAccessReport m_failure;
    SerialLock m_lock;   // declared last: released after the descriptor closes
};

} // namespace

std::unique_ptr<SerialLine> MakeTermiosLine() { return std::make_unique<TermiosLine>(); }

SerialAccessReport ProbeSerialAccess(const std::string& path)
{
    SerialAccessReport report = Refused(SerialAccess::Absent, ENOENT);
    if (path.empty()) return report;
    int fd = OpenExclusive(path, report);
    if (fd >= 0) CloseExclusive(fd);
    return report;
}

bool ProbeSerialDevice(const std::string& path) { return ProbeSerialAccess(path).access == SerialAccess::Ready; }

std::string SerialAccessNote(const SerialAccessReport& report)
{
    switch (report.access) {
    case SerialAccess::NoAccess: return "not permitted";
    case SerialAccess::Busy:
        if (report.leftExclusive && report.holdersHidden) return "marked in use by a program of another user or one that ended";
        if (report.leftExclusive) return "marked in use by a program that ended";
        if (report.lockOfFirstProcess) return "locked by a lock file that names process 1";
        return report.holder.empty() ? "in use" : "in use by " + report.holder;
    case SerialAccess::Failed: return std::strerror(report.error);
    case SerialAccess::Ready:
    case SerialAccess::Absent: break;
    }
    return {};
}

namespace {

// An adapter can be pulled out and plugged back; a port of the machine
// itself cannot.
bool Pluggable(const std::string& path)
{
    const std::string name = SerialKernelName(path);
    return IsStableSerialPath(path) || name.compare(0, 6, "ttyUSB") == 0 || name.compare(0, 6, "ttyACM") == 0;
}

std::string ClearExclusiveHint(const std::string& path)
{
    if (Pluggable(path)) return "To clear it, unplug the adapter and plug it back in, then try again.";
    // Root may open a terminal marked exclusive, and take the mark off.
    if (path.find_first_of("'\"\\$`") == std::string::npos)
        return "To clear it, run this command, then try again:\n\nsudo python3 -c \"import fcntl, os, termios; "
               "fcntl.ioctl(os.open('" + path + "', os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK), termios.TIOCNXCL)\"";
    return "To clear it, restart the computer.";
}

// The command that removes a lock file, for a user who may not.
std::string RemoveLockHint(const std::string& file)
{
    if (file.find_first_of("'\"\\$`") == std::string::npos)
        return "To remove it, run this command, then try again:\n\nsudo rm '" + file + "'";
    return "To remove it, ask the administrator of this computer to delete " + file + ".";
}

} // namespace

std::string SerialAccessProblem(const std::string& path, const SerialAccessReport& report)
{
    const std::string reason = path + ": " + std::strerror(report.error) + ".";
    switch (report.access) {
    case SerialAccess::NoAccess: {
        // The group that may use the device, as the system set it up; a
        // device its group may not use is its owner's alone.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            const struct group* g = ::getgrgid(st.st_gid);
            if (g && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
                const std::string name = g->gr_name;
                return reason + "\n\nTo use it, add your user to the '" + name + "' group (sudo usermod -aG " + name +
                       " $USER), then log out and back in.";
            }
            const struct passwd* owner = ::getpwuid(st.st_uid);
            const std::string who = owner ? owner->pw_name : "user " + std::to_string(st.st_uid);
            return reason + "\n\nOnly its owner (" + who +
                   ") may open it: joining a group does not help. Use another port, or ask the administrator of "
                   "this computer to let a group use it.";
        }
        return reason + "\n\nTo use it, add your user to the device's group, then log out and back in.";
    }
    case SerialAccess::Busy:
        if (report.leftExclusive && report.holdersHidden)
            return path + " is marked in use, and no program of yours holds it: a program of another user may "
                          "hold it (their programs cannot be seen from here), or a program that ended left the "
                          "mark (it was stopped or crashed while something else kept the port open).\n\n"
                          "If no other user is using the port, the mark was left behind. " +
                   ClearExclusiveHint(path);
        if (report.leftExclusive)
            return path + " is still marked in use by a program that ended (it was stopped or crashed while "
                          "something else kept the port open); no program holds it now.\n\n" +
                   ClearExclusiveHint(path);
        if (report.lockOfFirstProcess)
            return path + " is locked by its lock file " + report.lockFile +
                   ", which names process 1: the system's first process, which never ends, so the lock "
                   "never goes by itself. The program that wrote it ran elsewhere (in a container) or wrote "
                   "a wrong number.\n\nIf no program is using the port, the lock was left behind. " + RemoveLockHint(report.lockFile);
        if (!report.lockUser.empty())
            return path + " is in use by " + report.holder + ": its lock file " + report.lockFile +
                   " says so, and it keeps every user out.\n\nAsk user " + report.lockUser +
                   " to close that program, then try again. If that process does not use the port (the "
                   "program that wrote the lock ended and its number was given to another), the lock was left behind. " +
                   RemoveLockHint(report.lockFile);
        return path + " is in use by " + (report.holder.empty() ? std::string("another program") : report.holder) +
               ".\n\nClose that program, then try again.";
    case SerialAccess::Absent:
    case SerialAccess::Failed:
    case SerialAccess::Ready: break;
    }
    return reason;
}

unsigned BaudConstant(uint32_t baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
    }
}
