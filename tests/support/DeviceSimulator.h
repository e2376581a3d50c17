#pragma once
// A device behind a pseudo-terminal, running on a thread of its own.
//
// By default it speaks the framed protocol: identify, storage information,
// erase, program, read back, ping, IR capture, any other device command
// (acknowledged), the direct boot-loader commands and routed packets to units
// on its bus. It keeps a memory, identifies as any product and firmware
// version, can pace its line at the baud rate the program set (5760 bytes a
// second at 57600), and injects faults into its replies.
//
// Other ways of speaking plug in as a SimMode: SetMode hands every received
// byte to it instead of the framed protocol (SetMode(nullptr) goes back).
// Everything a mode is handed runs on the simulator's thread with the
// simulator's state locked; the accessors below lock the same state, so a
// test may call them at any time.
//
// A mode may go away before its simulator; it takes itself off then.
//
//   TempProfile profile;
//   DeviceSimulator sim;             // a QRV-66 with firmware 2.01
//   sim.MapToPort(3);                // COM3 is the simulator now
//   g_comm.Open(3, 57600);
//   g_comm.m_bIdleInput = false;     // else each packet first waits 1 s for an XON
//                                    // this quiet device never sends (SetIdleXon)
#include "platform/core/Types.h"
#include "support/PtyPair.h"
#include "support/SimState.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a mode sees of the line.
class SimLink {
public:
    virtual ~SimLink() = default;
    // Queues bytes for the program; they go out at the line rate when pacing is on.
    virtual void Send(const Bytes& bytes) = 0;
    // The port vanishes once every byte queued before has gone out.
    virtual void HangupAfterSend() = 0;
    virtual uint32_t Baud() const = 0;
};

class DeviceSimulator;

class SimMode {
public:
    SimMode() = default;
    SimMode(const SimMode&) = delete;
    SimMode& operator=(const SimMode&) = delete;
    // A mode that goes away first takes itself off its simulator.
    virtual ~SimMode();
    virtual void OnBytes(const uint8_t* data, size_t n, SimLink& link) = 0;
    // Called every few milliseconds while nothing is being received.
    virtual void OnIdle(SimLink& link) {}

private:
    friend class DeviceSimulator;
    DeviceSimulator* m_attached = nullptr;
};

enum class SimFault {
    Silence,     // the request is ignored: no effect, no reply
    LoseReply,   // the request takes effect, its reply is lost
    Corrupt,     // the request takes effect, the reply's first byte is XORed with `byte`
    Nak,         // no effect; the reply is the single byte `byte`
    Truncate,    // the request takes effect, the reply is cut to `keep` bytes
    Vanish,      // the request takes effect, `keep` bytes of its reply go out, then the port vanishes
    Replace,     // the request takes effect, the reply is `bytes`
    Slow,        // the request takes effect, its reply goes out `keep` milliseconds later
};

struct SimFaultRule {
    SimFault kind = SimFault::Silence;
    uint8_t command = 0;       // the command byte it applies to; 0 = any request
    int skip = 0;              // requests of that command that pass untouched first
    int times = 1;             // how many requests it hits; -1 = every one
    uint8_t byte = 0x15;       // Nak: the byte sent; Corrupt: the XOR mask
    size_t keep = 0;           // Truncate, Vanish: reply bytes kept; Slow: the delay in ms
    Bytes bytes{};             // Replace: the reply
};

// A fault of that kind on the next requests of that command.
inline SimFaultRule FaultRule(SimFault kind, uint8_t command, int times = 1)
{
    SimFaultRule r;
    r.kind = kind;
    r.command = command;
    r.times = times;
    return r;
}

// The next request of that command answered with these bytes.
inline SimFaultRule ReplyRule(uint8_t command, const Bytes& reply)
{
    SimFaultRule r = FaultRule(SimFault::Replace, command);
    r.bytes = reply;
    return r;
}

// A keypad or base on the controller's bus, reached through routed packets.
struct SimBusUnit {
    uint8_t product = 8;
    uint16_t version = 0x0102;
    std::string text = "VEXA 3.1 V1.02";
    uint8_t address = 1;         // configured bus address; 0xFE while in the boot loader
    bool longFrames = true;      // the application firmware takes long frames; the boot loader short ones
    bool longReplyHasSync = true;  // long replies carry AA 55 at bytes 1 and 2
    bool inBootloader = false;
    bool validateOk = true;
    std::map<uint32_t, Bytes> flashWrites;
    int erases = 0;
};

class DeviceSimulator : private SimLink, private SimState {
public:
    DeviceSimulator();
    ~DeviceSimulator() override;
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    const std::string& SlavePath() const { return m_pty.SlavePath(); }
    void MapToPort(int port) const { m_pty.MapToPort(port); }
    void MapToPortThroughLink(int port, const std::string& link) { m_pty.MapToPortThroughLink(port, link); }

    // Identity and memory.
    void SetIdentity(uint8_t product, uint16_t version, const std::string& text);
    void SetStorage(uint32_t start, uint32_t size);       // what "U" reports
    void SetMemorySize(size_t bytes);                     // addresses 0 .. bytes-1, 0xFF when erased
    Bytes Memory(uint32_t address, size_t n) const;
    void SetMemory(uint32_t address, const Bytes& bytes);
    // The next capture request answers with this code (one code per request).
    void QueueCapture(const Bytes& code);

    // Line behaviour.
    void SetPacing(bool on);                 // at the line rate of the baud the program set
    void SetIdleXon(uint32_t intervalMs);    // sends XON every interval while idle; 0 = never
    void SendUnsolicited(const Bytes& bytes);
    void Unplug();                           // the port vanishes now

    // Faults, taken in order of injection.
    void Inject(const SimFaultRule& rule);
    void ClearFaults();

    // The boot loader of the device itself and the units on its bus.
    bool InBootloader() const;
    std::map<uint32_t, Bytes> BootloaderWrites() const;
    int BootloaderErases() const;
    void AddBusUnit(uint8_t port, const SimBusUnit& unit);
    SimBusUnit BusUnit(uint8_t port, uint8_t configuredAddress) const;

    // Another way of speaking; null restores the framed protocol.
    void SetMode(SimMode* mode);

    // What came and went.
    std::vector<Bytes> Requests() const;                    // payloads of valid packets, in order
    std::vector<std::pair<uint32_t, size_t>> ProgramBlocks() const;   // address and length of each "O"
    void ClearLog();
    uint64_t BytesReceived() const { return m_rxCount; }
    uint64_t BytesSent() const { return m_txCount; }
    // Waits (at most the time-out) until the device has nothing left to send.
    bool WaitIdle(uint32_t timeoutMs) const;

private:
    struct TxItem {
        Bytes bytes;
        bool hangup = false;
        double notBefore = 0;   // seconds on the simulator's clock
    };

    void Send(const Bytes& bytes) override;
    void HangupAfterSend() override;
    uint32_t Baud() const override { return m_baud; }

    void Run();
    void Deliver(const uint8_t* data, size_t n);
    void OnFramedBytes(const uint8_t* data, size_t n);
    void OnPacket(const Bytes& payload);
    Bytes Answer(const Bytes& payload, bool& handled);
    Bytes AnswerRouted(const Bytes& payload);
    bool TakeFault(uint8_t command, SimFaultRule& out);
    double BytesPerSecond() const;

    PtyPair m_pty;
    mutable std::condition_variable m_idleCv;
    std::thread m_thread;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_unplug{false};
    std::atomic<uint64_t> m_rxCount{0};
    std::atomic<uint64_t> m_txCount{0};
    uint32_t m_baud = 0;   // thread only

    // Guarded by m_mutex.
    SimMode* m_mode = nullptr;
    uint8_t m_product = 5;
    uint16_t m_version = 0x0201;
    std::string m_text = "QRV-66 V2.01";
    uint32_t m_storageStart = 0x1000;
    uint32_t m_storageSize = 0x1F000;
    Bytes m_memory;
    std::deque<Bytes> m_captures;
    bool m_pacing = false;
    uint32_t m_idleXonMs = 0;
    std::vector<SimFaultRule> m_faults;
    bool m_bootloader = false;
    std::map<uint32_t, Bytes> m_bootWrites;
    int m_bootErases = 0;
    std::map<uint8_t, std::vector<SimBusUnit>> m_bus;
    std::vector<Bytes> m_requests;
    std::vector<std::pair<uint32_t, size_t>> m_blocks;
    Bytes m_rxBuffer;
    std::deque<TxItem> m_tx;
    double m_txClock = 0;   // when the last byte sent finishes on the wire (seconds)
};
