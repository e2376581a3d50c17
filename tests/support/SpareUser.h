#pragma once
// Runs a step as a user who owns nothing here: a forked child drops to a
// uid and gid that no account has, runs the step, and hands its text back.
// Only root can drop so; the caller skips otherwise.
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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
    for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (r < 0) break;
        text.append(buf, static_cast<size_t>(r));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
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

// Runs the current test again in a new process; its exit status (0 when it passed).
inline int RerunCurrentTestAsSpareUser(const std::string& filter)
{
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setenv("JY_TEST_SPARE_USER_RUN", "1", 1);
        // The test program may stand in a folder an earlier test removed,
        // or one the spare user may not enter.
        if (::chdir("/") != 0) ::_exit(126);
        const std::string arg = "--gtest_filter=" + filter;
        ::execl("/proc/self/exe", "test", arg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
