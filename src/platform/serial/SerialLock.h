#pragma once
// The lock files Linux serial programs share: "LCK..ttyUSB0" in the lock
// folder (SerialDeviceFolders::lock) holds the process id of the program
// that has the device, ten ASCII digits right-aligned and a newline (other
// programs write more after the number: "  13285 minicom user\n", or the
// process id, the program and the host on three lines). They
// keep programs apart that the exclusive flag cannot: a root program passes
// it, and one that opened the device plainly never set it.
#include <string>
#include <sys/types.h>

// The name of the device's lock file ("LCK..ttyUSB0"; a pseudo-terminal
// "LCK..pts_3"), from the device the path leads to.
std::string SerialLockFile(const std::string& path);

// The live process other than this one whose lock holds the device; 0 when
// none does. A lock whose process is gone, or that holds no process id, is
// stale and holds nothing. Besides the device's own name, the name the path
// gives is honoured (a program that opened "/dev/ttyUSB0" through a link of
// that name locks that name). `file` receives the lock file that holds it.
pid_t SerialLockHolder(const std::string& path, std::string* file = nullptr);

// The process id a lock file's text holds, read as the convention's readers
// read it: the first number (leading blanks allowed, any text after it), or
// the four binary bytes of old programs; 0 when it holds none.
pid_t SerialLockPid(const char* text, size_t size);

// The user a process runs as, by name ("60001" without an account);
// empty when the process cannot be found.
std::string SerialProcessUser(pid_t pid);

// "minicom (process 1234)", or "process 1234" when its name cannot be read.
std::string SerialProcessName(pid_t pid);

// The lock of one open device, written while it is held.
class SerialLock {
public:
    SerialLock() = default;
    ~SerialLock() { Release(); }
    SerialLock(const SerialLock&) = delete;
    SerialLock& operator=(const SerialLock&) = delete;

    // Locks the device for this process, taking over a stale lock. False
    // with the holder when a live process holds it. A lock folder this user
    // cannot write leaves the device unlocked (true), as every serial
    // program does there: the exclusive flag still keeps others out.
    bool Take(const std::string& path, pid_t* holder);
    // Removes the lock file while it is still ours.
    void Release();
    const std::string& File() const { return m_file; }

private:
    std::string m_file;
};
