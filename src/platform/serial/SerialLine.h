#pragma once
// One serial line: exclusive, raw 8N1, no flow control, non-blocking reads
// and waits that keep the windows painted (platform/services/Wait.h).
// CMyComm owns one; tests reach the same code over a pseudo-terminal.
#include "platform/core/Types.h"

#include <cstdint>
#include <memory>
#include <string>

// The step at which opening failed, so that the caller can name it.
enum class SerialOpenStep {
    Done,          // open and configured
    Open,          // the device could not be opened (absent, busy, no access)
    FlushInput,
    GetState,
    SetState,      // the line settings or the baud rate were refused
    SetTimeouts,   // non-blocking mode could not be set
};

// Whether this user may take a device now, learnt from opening it.
enum class SerialAccess {
    Ready,      // it opens and nobody else holds it
    Absent,     // no device behind the name
    NoAccess,   // the system refuses this user (EACCES, EPERM)
    Busy,       // another program holds it (its exclusive flag or its lock)
    Failed,     // another error of the open
};

struct SerialAccessReport {
    SerialAccess access = SerialAccess::Ready;
    int error = 0;        // errno of the failed open, 0 when it opened
    std::string holder;   // "minicom (process 1234)" when the holder is visible
    // The device's exclusive flag refused it, yet no program can be found
    // that holds it: a program that ended left the flag while something
    // else (a console, a login, another user) keeps the terminal open.
    bool leftExclusive = false;
    // The refusal came from a lock file whose process is not this user's
    // (or is the system's first process, which never ends): the lock file,
    // and the user whose process it names ("root"). Such a lock stops every
    // user, and only its owner or the administrator can clear it.
    std::string lockFile;
    std::string lockUser;
    bool lockOfFirstProcess = false;
    // Some processes could not be looked into (other users' ones): a holder
    // may be among them although none was found.
    bool holdersHidden = false;
};

enum class SerialWait {
    Ready,     // bytes are waiting
    Timeout,
    Gone,      // the device hung up or failed: unplugged, or the other end closed
};

class SerialLine {
public:
    virtual ~SerialLine() = default;

    virtual SerialOpenStep Open(const std::string& path, uint32_t baud) = 0;
    // Why the last Open failed at its first step.
    virtual SerialAccessReport LastOpenFailure() const = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Bytes waiting in the input queue; -1 when the query fails.
    virtual int BytesWaiting() = 0;
    // Appends every byte waiting without blocking; the count read, -1 when the
    // line failed or hung up.
    virtual int ReadAvailable(Bytes& out) = 0;
    // Writes the whole buffer before the time-out; a short write is a failure.
    virtual bool Write(const uint8_t* data, size_t n, uint32_t timeoutMs) = 0;
    virtual bool PurgeInput() = 0;
    virtual bool PurgeOutput() = 0;
    // Waits until the output queue has gone out, at most the time-out.
    virtual bool Drain(uint32_t timeoutMs) = 0;
    // Waits until input arrives or the time-out passes.
    virtual SerialWait WaitReadable(uint32_t timeoutMs) = 0;
};

// The termios implementation.
std::unique_ptr<SerialLine> MakeTermiosLine();

// Opens the device and lets it go at once: whether this user may take it now.
SerialAccessReport ProbeSerialAccess(const std::string& path);
// True when the device could be taken now (exists, permitted, not held).
bool ProbeSerialDevice(const std::string& path);

// For a port list: "not permitted", "in use by minicom (process 1234)", "in
// use", "marked in use by a program that ended"; empty for a device that is
// ready or absent.
std::string SerialAccessNote(const SerialAccessReport& report);
// What a refused open of `path` tells the user: the path, the system's
// reason, and what to do about it.
std::string SerialAccessProblem(const std::string& path, const SerialAccessReport& report);

// termios speed constant for a baud rate; 0 when the rate is not supported.
unsigned BaudConstant(uint32_t baud);
