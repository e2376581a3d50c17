#pragma once
// The one serial port of the program. Protocol objects made over it count as
// its users; while nobody uses it, an idle timer throws away what the device
// sends and remembers that something came.
#include "platform/archive/CObject.h"
#include "platform/core/Types.h"
#include "platform/serial/SerialLine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Clock;

// How a wait for input ended.
enum class CommWait {
    Input,     // bytes are waiting
    Timeout,
    Closed,    // the port is not open, or has just vanished and been closed
};

class CMyComm : public CObject {
    DECLARE_DYNAMIC(CMyComm)
public:
    CMyComm();
    ~CMyComm() override;
    CMyComm(const CMyComm&) = delete;
    CMyComm& operator=(const CMyComm&) = delete;

    // A port whose device this user may not take says why (the path, the
    // system's reason, what to do); an absent one fails silently.
    bool Open(int port, uint32_t baud);
    // True when the last failed Open showed why it failed; an absent port
    // fails silently, and its callers say so in their own words.
    bool OpenFailureShown() const { return m_bOpenFailureShown; }
    // True when a device is behind the port's name.
    bool PortExists(int port);
    // True when the port's device could be taken now: there, permitted,
    // held by nobody, and not the system console unless the user chose it.
    bool PortUsable(int port);
    // True when the port is the system console and the user has not chosen
    // it (Tools > Settings binds the number): nothing is sent to it, since
    // the kernel writes its messages there and a login may wait on it.
    static bool ConsoleWithheld(int port);
    // "/dev/ttyUSB0", "/dev/ttyS0, the system console": the device last opened.
    std::string DeviceName() const;
    // True while the port is open. A port whose device was unplugged and has
    // come back under the same stable name is opened again here first, so
    // that the next operation finds it.
    bool IsOpen();
    bool Close();
    int BytesAvailable();
    int Read(Bytes& data);
    int ReadAppend(Bytes& data);
    bool Write(const Bytes& data);
    bool PurgeInput();
    void EnumeratePorts(Bytes& ports);
    void OnIdleTimer();

    // Sleeps on the port until bytes are waiting or the time-out passes. A port
    // that vanished (unplugged, hung up) is reported once and closed, so that
    // the waits of an operation end at once instead of failing on every poll.
    CommWait WaitForInput(uint32_t timeoutMs);

    // "Serial Port is not Open!" with why, when the port the program was
    // asked for is refused to this user, held by another program, or
    // unplugged.
    std::string NotOpenText();

    // The clock that deadlines are measured with: the installed Clock service
    // unless one is set here (tests that fake time elsewhere give the port a
    // real one). Null restores the service.
    void SetClock(Clock* clock) { m_pClock = clock; }
    Clock& GetClock() const;

    int m_nUseCount = 0;
    bool m_bIdleInput = true;
    int m_nTimerId = 0;
    int m_nPort = -1;

    static CMyComm* s_pInstance;

    // True while a transfer's collector holds a lost line: what the steps
    // after it would say (not open, no device, a failed read) is no news,
    // and the transfer's one box tells it.
    bool LossHeld() const { return m_pHeld && !m_pHeld->empty(); }

private:
    void ShowNotOpen();
    friend class CommLossCollector;
    // Shows the text of a lost line with what to do, or keeps it for the
    // collector of a running transfer, which says what to do itself.
    void Tell(const std::string& text);
    std::vector<std::string>* m_pHeld = nullptr;

    bool Fail(const char* format, int port);
    void LineVanished(const std::string& text);
    // What the user is told of a line that went away under an operation.
    std::string LostText(int port) const;
    bool OpenLine(int port, uint32_t baud);
    bool LineOpen() const { return m_line && m_line->IsOpen(); }
    // The lost port again, when its number still names the device it had
    // and that device is there.
    bool ReopenLostPort();

    // The port that vanished under the program, or that the program asked
    // for while its device was away, and its device's name; it stays until
    // a port is opened.
    int m_nLostPort = -1;
    uint32_t m_nBaud = 57600;
    std::string m_strPath;
    int m_nPathPort = -1;   // the number m_strPath was the device of
    // The port whose device the last open could not take, and its device;
    // it stays until a port is opened.
    int m_nRefusedPort = -1;
    std::string m_strRefusedPath;
    bool m_bOpenFailureShown = false;

    std::unique_ptr<SerialLine> m_line;
    Clock* m_pClock = nullptr;
};

// Keeps what the port says of a line lost under a transfer, so that the
// transfer tells it once, in one box with its own failure and what it did
// not write. What nobody took is shown when the collector goes. Collectors
// nest: an inner one keeps what is said while it lives.
class CommLossCollector {
public:
    explicit CommLossCollector(CMyComm& port);
    ~CommLossCollector();
    CommLossCollector(const CommLossCollector&) = delete;
    CommLossCollector& operator=(const CommLossCollector&) = delete;

    bool Lost() const { return !m_texts.empty(); }
    // What the port said of the loss, one paragraph each, without advice;
    // the collector is empty afterwards.
    std::string Take();

private:
    CMyComm& m_port;
    std::vector<std::string>* m_pOuter;
    std::vector<std::string> m_texts;
};

extern CMyComm g_comm;
