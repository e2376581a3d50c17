#pragma once
// Runs a step as a user who owns nothing here: a forked child drops to a
// uid and gid that no account has, runs the step, and hands its text back.
// Only root can drop so; the caller skips otherwise. Every wait for such a
// child has a time-out: a child that hangs is killed and fails its test.
#include "support/ChildWait.h"
#include "support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <grp.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Whether `fd` has something to read (or its end) within `limit`.
inline bool ReadableWithin(int fd, std::chrono::milliseconds limit = kChildTimeLimit)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, static_cast<int>(limit.count()));
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

// Why another uid could not enter a folder made inside `base`: the first
// folder on the way that not everyone may search. Empty when nothing stands
// in the way.
inline std::string WhyOtherUsersCannotReach(const std::string& base)
{
    std::string p = base;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    for (;;) {
        struct stat st {};
        const std::string at = p.empty() ? std::string("/") : p;
        if (::stat(at.c_str(), &st) != 0) return at + ": " + std::strerror(errno);
        if (!S_ISDIR(st.st_mode)) return at + " is not a folder";
        if (!(st.st_mode & S_IXOTH)) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
            return at + " (mode " + mode + ") cannot be entered by other users";
        }
        if (at == "/") return {};
        const size_t slash = p.find_last_of('/');
        p = slash == std::string::npos ? std::string() : p.substr(0, slash);
    }
}

// A folder to make temporary folders in that every uid can reach: the
// temporary folder, else /tmp, else /var/tmp. Empty when none is, and `why`
// then says what stands in the way of each.
inline std::string BaseOtherUsersCanReach(std::string* why = nullptr)
{
    std::string reasons;
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& base : {std::string(tmp && *tmp ? tmp : "/tmp"), std::string("/tmp"), std::string("/var/tmp")}) {
        const std::string reason = WhyOtherUsersCannotReach(base);
        if (reason.empty() && ::access(base.c_str(), W_OK | X_OK) == 0) return base;
        reasons += (reasons.empty() ? "" : "; ") + (reason.empty() ? base + " cannot be written" : reason);
    }
    if (why) *why = "no temporary folder another user can reach: " + reasons;
    return {};
}

// A temporary folder of mode 0755 that another uid can enter, or nothing
// (and `why` says why).
inline std::unique_ptr<TempDir> FolderOtherUsersCanReach(std::string* why = nullptr)
{
    const std::string base = BaseOtherUsersCanReach(why);
    if (base.empty()) return nullptr;
    auto dir = std::make_unique<TempDir>(base);
    ::chmod(dir->Path().c_str(), 0755);
    return dir;
}

inline bool CanDropToSpareUser() { return ::geteuid() == 0; }

// The first id from 60000 up that names neither a user nor a group.
inline unsigned SpareId()
{
    for (unsigned id = 60000; id < 65000; ++id)
        if (!::getpwuid(id) && !::getgrgid(id)) return id;
    return 65000;
}

// The step's text, or nothing when the child could not drop or died.
inline std::optional<std::string> RunAsSpareUser(const std::function<std::string()>& step)
{
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const unsigned id = SpareId();
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(3);
        const std::string text = step();
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t w = ::write(fds[1], text.data() + done, text.size() - done);
            if (w <= 0) ::_exit(4);
            done += static_cast<size_t>(w);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    while (ReadableWithin(fds[0])) {
        const ssize_t r = ::read(fds[0], buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        text.append(buf, static_cast<size_t>(r));
    }
    ::close(fds[0]);
    const std::optional<int> status = WaitForChild(pid);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return text;
}

// A step that needs the whole program as the spare user (windows paint with
// helper threads, which a forked child does not have): the running test is
// started again in a new process of the test program, which calls
// DropToSpareUser where the step begins. In that process InSpareUserRun() is
// true.
inline bool InSpareUserRun() { return std::getenv("JY_TEST_SPARE_USER_RUN") != nullptr; }

// Drops this whole process to the spare user; false when it could not.
inline bool DropToSpareUser()
{
    const unsigned id = SpareId();
    return ::setgroups(0, nullptr) == 0 && ::setgid(id) == 0 && ::setuid(id) == 0;
}

// Runs the current test again in a new process whose temporary folders lie
// in `tempBase` (one BaseOtherUsersCanReach gave); its exit status (0 when
// it passed), -1 when it could not start or did not end in time.
inline int RerunCurrentTestAsSpareUser(const std::string& filter, const std::string& tempBase)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setenv("JY_TEST_SPARE_USER_RUN", "1", 1);
        ::setenv("TMPDIR", tempBase.c_str(), 1);
        // The test program may stand in a folder an earlier test removed,
        // or one the spare user may not enter.
        if (::chdir("/") != 0) ::_exit(126);
        const std::string arg = "--gtest_filter=" + filter;
        ::execl("/proc/self/exe", "test", arg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::optional<int> status = WaitForChild(pid);
    if (!status) return -1;
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}
