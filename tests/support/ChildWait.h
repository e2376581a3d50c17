#pragma once
// Every wait of a test for a child process has a time-out: a child that
// hangs is killed and fails its test instead of holding the run for ever.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

// How long a test waits for a child by default (one that runs as another
// user may first have to reach its folder).
constexpr std::chrono::seconds kChildTimeLimit{120};

// The child's wait status, or nothing when it did not end within `limit`; it
// is then killed and reaped, never left to hold the test for ever.
inline std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds limit = kChildTimeLimit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid, SIGKILL);
            // Reaped as it goes, but never waited for past a few seconds more.
            const auto reapEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < reapEnd)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
