/*
 * Runs a piece of work in a forked child and collects what it writes to a pipe. RunChild sets the
 * child's limits, calls the work and exits with its status, while the parent loops over the pipe
 * and checks time, output and memory on each pass. Passing a limit ends the loop and kills the
 * child; otherwise the loop ends when the pipe closes. In both cases the child is reaped before
 * the outcome is decided.
 */
#include "platform/process/IsolatedChild.h"

#include "platform/process/AddressSanitizer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <utility>

namespace {

// Resident and total size of a process, in bytes (0 when unknown).
std::pair<size_t, size_t> MemoryOf(const std::string& statm)
{
    std::ifstream f(statm);
    size_t total = 0, resident = 0;
    // Both fields count pages. When the file cannot be read they stay 0, so a child that has
    // already gone does not trip the memory check.
    f >> total >> resident;
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return {resident * page, total * page};
}

[[noreturn]] void RunChild(const std::function<int(int)>& work, int fd, const ChildLimits& limits,
                           size_t addressSpace)
{
    // Parsers of damaged files may warn on stderr for every fault they meet:
    // nothing of the child reaches the terminal.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // A backstop to the parent's clock: with 10 seconds, the soft limit falls at 11 seconds of CPU
    // time and the hard one at 12.
    rlimit cpu{limits.seconds + 1, limits.seconds + 2};
    ::setrlimit(RLIMIT_CPU, &cpu);
    // Sanitizer builds leave the address space unbounded and rely on the
    // parent's watch of the resident size.
#ifndef JY_ADDRESS_SANITIZER
    rlimit as{addressSpace + limits.memoryBytes, addressSpace + limits.memoryBytes};
    ::setrlimit(RLIMIT_AS, &as);
#endif
    int status = 1;
    // An exception must not leave this function, or it would unwind into the child's copy of the
    // parent's stack.
    try {
        status = work(fd);
    } catch (...) {
        status = 1;
    }
    ::_exit(status);
}

} // namespace

ChildOutcome RunIsolatedChild(const std::function<int(int fd)>& work, const ChildLimits& limits,
                              const std::function<void()>& whileWaiting, Bytes& output)
{
    output.clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return ChildOutcome::couldNotStart;
    const auto [ownResident, ownTotal] = MemoryOf("/proc/self/statm");
    const pid_t pid = ::fork();
    if (pid < 0) {
        // close may overwrite errno, which the caller reads for the reason fork failed.
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        errno = err;
        return ChildOutcome::couldNotStart;
    }
    if (pid == 0) {
        ::close(fds[0]);
        RunChild(work, fds[1], limits, ownTotal);
    }
    ::close(fds[1]);

    const std::string statm = "/proc/" + std::to_string(pid) + "/statm";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    bool failed = false;
    char buf[1 << 16];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // Waking every 50 ms keeps the limits checked and `whileWaiting` running even when the
        // child writes nothing.
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR) {
            failed = true;
            break;
        }
        if (ready > 0) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n == 0) break;
            if (n < 0 && errno != EINTR && errno != EAGAIN) {
                failed = true;
                break;
            }
            if (n > 0) output.insert(output.end(), buf, buf + n);
        }
        // Checked after appending, so on failure `output` may hold partial data beyond the bound.
        if (output.size() > limits.outputBytes || std::chrono::steady_clock::now() > deadline) {
            failed = true;
            break;
        }
        // The child starts out sharing the parent's pages, so the parent's size before the fork is
        // allowed on top: 80 MB held and a limit of 100 MB stop it above 180 MB.
        if (MemoryOf(statm).first > ownResident + limits.memoryBytes) {
            failed = true;
            break;
        }
        if (whileWaiting) whileWaiting();
    }
    ::close(fds[0]);
    // The kill must come before waitpid, which would otherwise wait for as long as a hung child
    // runs.
    if (failed) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return ChildOutcome::failed;
    return ChildOutcome::finished;
}
