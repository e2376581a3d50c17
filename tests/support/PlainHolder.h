#pragma once
// Another program that has a serial device open the plain way: no exclusive
// flag, no lock. A child process opens it and sleeps until it is ended.
#include "platform/serial/SerialLine.h"

#include <chrono>
#include <string>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class PlainHolder {
public:
    explicit PlainHolder(const std::string& path)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0) ::_exit(1);
            ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
            ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
            ::_exit(2);
        }
    }
    ~PlainHolder()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        for (int i = 0; i < 500 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    PlainHolder(const PlainHolder&) = delete;
    PlainHolder& operator=(const PlainHolder&) = delete;

    // Waits (at most five seconds) until the child runs `sleep` with the device open.
    bool Holds(const std::string& path) const
    {
        for (int i = 0; i < 500; ++i) {
            if (ProbeSerialAccess(path).holder == Name()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string Name() const { return "sleep (process " + std::to_string(m_pid) + ")"; }

private:
    pid_t m_pid = -1;
};
