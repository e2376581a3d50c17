/*
 * Plays the device at the far end of a pseudo-terminal, on a worker thread that runs from
 * construction to destruction. Received bytes wait until the simulated line would have carried
 * them, then go either to an attached mode or to the packet parser, which checks each packet,
 * applies fault rules and works out the answer. Replies join a queue that the same thread writes
 * out at the line's pace. Tests change settings, memory and logs from their own thread, so shared
 * state is guarded by one mutex, which must already be held when bytes are delivered or sent.
 */
#include "support/DeviceSimulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <poll.h>
#include <unistd.h>

namespace {

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The device's own CRC-16/ARC, bit by bit, so that a fault in the program's
// table cannot hide behind the same fault here.
uint16_t DeviceCrc(const uint8_t* p, size_t n)
{
    // Starts from zero and shifts right with the reflected polynomial, so the single byte 01 gives
    // C0C1.
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

uint32_t Le32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutLe32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The sum of the covered bytes plus this value is 0 modulo 256: 01 02 adds up to 3 and gives FD.
uint8_t TwosComplementSum(const Bytes& b, size_t from)
{
    uint8_t sum = 0;
    for (size_t i = from; i < b.size(); ++i) sum = static_cast<uint8_t>(sum + b[i]);
    return static_cast<uint8_t>(-sum);
}

const Bytes kAck{0x01};
// The first byte of a unit's record counts the whole record, itself included; here that is 2.
const Bytes kUnitOk{0x02, 0x01};
const Bytes kUnitRefused{0x02, 0x00};
constexpr uint8_t kDeviceNak = 0x15;

} // namespace

SimMode::~SimMode()
{
    // Going through SetMode clears both pointers under the lock, so the simulator keeps no pointer
    // to a destroyed mode.
    if (m_attached) m_attached->SetMode(nullptr);
}

// Memory starts as 128 KB of FF, the same value an erase leaves. The thread starts in the body,
// after the members it uses have been initialised.
DeviceSimulator::DeviceSimulator() : m_memory(0x20000, 0xFF)
{
    m_thread = std::thread([this] { Run(); });
}

DeviceSimulator::~DeviceSimulator()
{
    // The thread must have ended before the members go. After the join nothing else runs here, so
    // the mode can be detached without the lock; a mode that outlives the simulator must not call
    // back into it.
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
    if (m_mode) m_mode->m_attached = nullptr;
}

void DeviceSimulator::SetIdentity(uint8_t product, uint16_t version, const std::string& text)
{
    Locked([&] {
        m_product = product;
        m_version = version;
        m_text = text;
    });
}

void DeviceSimulator::SetStorage(uint32_t start, uint32_t size)
{
    Locked([&] {
        m_storageStart = start;
        m_storageSize = size;
    });
}

void DeviceSimulator::SetMemorySize(size_t bytes)
{
    // Resizing also wipes: the old contents are replaced by FF.
    Locked([&] { m_memory.assign(bytes, 0xFF); });
}

Bytes DeviceSimulator::Memory(uint32_t address, size_t n) const { return Read(m_memory, address, n); }

void DeviceSimulator::SetMemory(uint32_t address, const Bytes& bytes)
{
    std::lock_guard lock(m_mutex);
    // Bytes that would fall beyond the end of memory are dropped, and those before it are still
    // written.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (address + i < m_memory.size()) m_memory[address + i] = bytes[i];
}

void DeviceSimulator::QueueCapture(const Bytes& code)
{
    Locked([&] { m_captures.push_back(code); });
}

void DeviceSimulator::SetPacing(bool on) { Set(m_pacing, on); }
void DeviceSimulator::SetIdleXon(uint32_t intervalMs) { Set(m_idleXonMs, intervalMs); }

void DeviceSimulator::SendUnsolicited(const Bytes& bytes)
{
    std::lock_guard lock(m_mutex);
    Send(bytes);
}

// Only raises a flag; the worker thread hangs up the line and empties the reply queue on its next
// turn.
void DeviceSimulator::Unplug() { m_unplug = true; }

void DeviceSimulator::Inject(const SimFaultRule& rule)
{
    Locked([&] { m_faults.push_back(rule); });
}

void DeviceSimulator::ClearFaults()
{
    Locked([&] { m_faults.clear(); });
}

bool DeviceSimulator::InBootloader() const { return Get(m_bootloader); }
std::map<uint32_t, Bytes> DeviceSimulator::BootloaderWrites() const { return Get(m_bootWrites); }
int DeviceSimulator::BootloaderErases() const { return Get(m_bootErases); }

void DeviceSimulator::AddBusUnit(uint8_t port, const SimBusUnit& unit)
{
    Locked([&] { m_bus[port].push_back(unit); });
}

SimBusUnit DeviceSimulator::BusUnit(uint8_t port, uint8_t configuredAddress) const
{
    // Looks the unit up by its configured address even while it is in its bootloader and answers
    // on the bus at FE. The result is a copy, or a default unit when none matches.
    std::lock_guard lock(m_mutex);
    auto it = m_bus.find(port);
    if (it != m_bus.end())
        for (const auto& u : it->second)
            if (u.address == configuredAddress) return u;
    return {};
}

void DeviceSimulator::SetMode(SimMode* mode)
{
    std::lock_guard lock(m_mutex);
    if (m_mode) m_mode->m_attached = nullptr;
    m_mode = mode;
    if (m_mode) m_mode->m_attached = this;
    // Half a packet collected before the switch must not be completed by bytes that arrive after
    // it.
    m_rxBuffer.clear();
}

std::vector<Bytes> DeviceSimulator::Requests() const { return Get(m_requests); }
std::vector<std::pair<uint32_t, size_t>> DeviceSimulator::ProgramBlocks() const { return Get(m_blocks); }

void DeviceSimulator::ClearLog()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_blocks.clear();
}

bool DeviceSimulator::WaitIdle(uint32_t timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // An empty queue means that the replies have been written to the line. A request still on its
    // way in does not count, so this can succeed before its reply has been queued.
    return m_idleCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_tx.empty(); });
}

// Called with the state locked.
void DeviceSimulator::Send(const Bytes& bytes)
{
    if (bytes.empty()) return;
    // A line that was idle starts carrying the bytes now, not in the past.
    if (m_tx.empty()) m_txClock = std::max(m_txClock, Now());
    m_tx.push_back({bytes, false});
}

// The hangup is queued as an item without bytes, so it takes effect once everything queued before
// it has been written.
void DeviceSimulator::HangupAfterSend() { m_tx.push_back({{}, true}); }

double DeviceSimulator::BytesPerSecond() const
{
    // 8N1: ten bit times a byte.
    return m_baud > 0 ? m_baud / 10.0 : 5760.0;
}

// Each turn delivers requests that are due, writes the replies the line has had time for, lets an
// idle mode act, then sleeps in ppoll until input arrives or the next deadline. rxPending belongs
// to this thread alone and needs no lock.
void DeviceSimulator::Run()
{
    struct Pending {
        Bytes data;
        double due;
    };
    std::deque<Pending> rxPending;
    double rxClock = 0;        // when the last received byte finished on the wire
    double lastActivity = Now();
    double lastIdleCall = 0;

    while (m_running) {
        // exchange takes the flag down as it reads it, so one call to Unplug hangs up once.
        if (m_unplug.exchange(false)) {
            m_pty.Hangup();
            std::lock_guard lock(m_mutex);
            m_tx.clear();
            m_idleCv.notify_all();
        }
        const int fd = m_pty.Master();
        if (fd < 0) {
            ::usleep(5000);
            continue;
        }
        m_baud = m_pty.Baud();
        const double rate = BytesPerSecond();
        double t = Now();

        // Requests whose last byte has arrived.
        while (!rxPending.empty() && rxPending.front().due <= t) {
            std::lock_guard lock(m_mutex);
            Deliver(rxPending.front().data.data(), rxPending.front().data.size());
            rxPending.pop_front();
            lastActivity = t;
        }

        // Replies, as far as the line has carried them.
        bool pacing = false;
        bool txBlocked = false;
        double txWake = -1;
        {
            std::lock_guard lock(m_mutex);
            pacing = m_pacing;
            while (!m_tx.empty()) {
                TxItem& item = m_tx.front();
                // A delayed item also holds back everything queued behind it, which keeps replies
                // in order.
                if (item.notBefore > t) {
                    txWake = item.notBefore;
                    break;
                }
                if (item.hangup) {
                    // Whatever was queued behind the hangup is dropped, since the line is gone.
                    m_tx.clear();
                    m_pty.Hangup();
                    break;
                }
                size_t allowed = item.bytes.size();
                if (pacing) {
                    // The time since m_txClock is the line's credit: 2 ms at 5760 bytes a second
                    // is 11.52, so 11 bytes may go now.
                    double due = (t - m_txClock) * rate;
                    allowed = std::min(allowed, due > 0 ? static_cast<size_t>(due) : size_t{0});
                }
                if (allowed == 0) {
                    // Sleeps until up to 16 bytes are due instead of waking for each one; at 5760
                    // bytes a second that is about 2.8 ms.
                    size_t batch = std::min<size_t>(item.bytes.size(), 16);
                    txWake = m_txClock + static_cast<double>(batch) / rate;
                    break;
                }
                ssize_t w = ::write(fd, item.bytes.data(), allowed);
                if (w <= 0) {
                    // The terminal takes no more for now, so the poll below also waits for it to
                    // become writable.
                    txBlocked = true;
                    break;
                }
                m_txCount += static_cast<uint64_t>(w);
                // The clock moves by the bytes actually written, not up to t. The unused fraction
                // of a byte stays as credit, and the average pace holds.
                if (pacing) m_txClock += static_cast<double>(w) / rate;
                item.bytes.erase(item.bytes.begin(), item.bytes.begin() + w);
                if (item.bytes.empty()) m_tx.pop_front();
                lastActivity = t;
            }
            if (m_tx.empty()) m_idleCv.notify_all();

            // A chatty device says XON now and then while nobody talks to it.
            if (m_tx.empty() && rxPending.empty() && m_rxBuffer.empty() && m_idleXonMs > 0 &&
                t - lastActivity >= m_idleXonMs / 1000.0) {
                Send({0x11});
                lastActivity = t;
                // The XON has only been queued; a wake time of now makes the next turn come at
                // once to send it.
                txWake = t;
            }
            // The mode is called with the state locked, at least 5 ms apart, and not while
            // received bytes are still waiting to be delivered.
            if (m_mode && rxPending.empty() && t - lastIdleCall >= 0.005) {
                m_mode->OnIdle(*this);
                lastIdleCall = t;
            }
        }
        // A hangup in this turn has left fd stale, so it must not be polled or read.
        if (m_pty.Master() < 0) continue;

        // Sleeping at most 20 ms bounds how long a stop, an unplug or a reply queued by another
        // thread goes unnoticed.
        double wake = t + 0.02;
        if (!rxPending.empty()) wake = std::min(wake, rxPending.front().due);
        if (txWake >= 0) wake = std::min(wake, txWake);
        // To the microsecond: the line's pace must not be lost to rounding.
        double wait = std::max(0.0, wake - Now());
        timespec ts{static_cast<time_t>(wait), static_cast<long>((wait - std::floor(wait)) * 1e9)};
        pollfd p{fd, static_cast<short>(POLLIN | (txBlocked ? POLLOUT : 0)), 0};
        int r = ::ppoll(&p, 1, &ts, nullptr);
        if (r > 0 && (p.revents & POLLIN)) {
            uint8_t buf[4096];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                m_rxCount += static_cast<uint64_t>(n);
                double now = Now();
                bool paced;
                {
                    std::lock_guard lock(m_mutex);
                    paced = m_pacing;
                    // Without pacing the bytes are delivered at once, but not ahead of earlier
                    // ones still pending from when pacing was on.
                    if (!paced && rxPending.empty()) {
                        Deliver(buf, static_cast<size_t>(n));
                        lastActivity = now;
                    }
                }
                if (paced || !rxPending.empty()) {
                    // A chunk starts on the wire when the one before it has finished, or now if
                    // the line was idle. Nine bytes at 5760 a second are due about 1.6 ms after
                    // that start.
                    rxClock = std::max(rxClock, now) + (paced ? static_cast<double>(n) / rate : 0.0);
                    rxPending.push_back({Bytes(buf, buf + n), rxClock});
                }
            }
        }
    }
}

// Called with the state locked.
void DeviceSimulator::Deliver(const uint8_t* data, size_t n)
{
    // An attached mode gets the raw bytes and replaces the packet parser, so nothing is logged as
    // a request and no fault rule applies.
    if (m_mode) {
        m_mode->OnBytes(data, n, *this);
        return;
    }
    OnFramedBytes(data, n);
}

void DeviceSimulator::OnFramedBytes(const uint8_t* data, size_t n)
{
    // A packet is 01, a length, the payload and the CRC, high byte first. The length counts
    // everything after the start byte, itself included: a one-byte payload has length 4 and 5
    // bytes in total. Input may come in any pieces, so an incomplete packet stays in the buffer
    // for the next call.
    Bytes& b = m_rxBuffer;
    b.insert(b.end(), data, data + n);
    for (;;) {
        auto start = std::find(b.begin(), b.end(), 0x01);
        b.erase(b.begin(), start);
        if (b.size() < 2) return;
        size_t len = b[1];
        // A length below 3 cannot even cover itself and the two CRC bytes, so this 01 was no
        // start.
        if (len < 3) {
            b.erase(b.begin());
            continue;
        }
        size_t total = len + 1;
        if (b.size() < total) return;
        uint16_t crc = DeviceCrc(b.data(), total - 2);
        if ((crc >> 8) != b[total - 2] || (crc & 0xFF) != b[total - 1]) {
            b.erase(b.begin());   // not a packet after all: look for the next start
            continue;
        }
        Bytes payload(b.begin() + 2, b.begin() + static_cast<long>(total) - 2);
        b.erase(b.begin(), b.begin() + static_cast<long>(total));
        OnPacket(payload);
    }
}

bool DeviceSimulator::TakeFault(uint8_t command, SimFaultRule& out)
{
    // The first rule that matches decides, and command 0 matches every request. While its skip
    // count runs down, later rules are not looked at. With skip 2 and times 1, the third matching
    // request gets the fault and the rule is removed; a rule whose times starts at 0 stays until
    // the faults are cleared.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->command != 0 && it->command != command) continue;
        if (it->skip > 0) {
            --it->skip;
            return false;
        }
        out = *it;
        if (it->times > 0 && --it->times == 0) m_faults.erase(it);
        return true;
    }
    return false;
}

void DeviceSimulator::OnPacket(const Bytes& payload)
{
    // Logged before any fault applies, so a request that gets no answer still shows in the log.
    m_requests.push_back(payload);
    SimFaultRule fault;
    bool hit = TakeFault(payload[0], fault);
    // Silence and Nak return before Answer, so the command has no effect on the device. The other
    // faults come after it: with LoseReply an erase or write has been done, and only the reply is
    // missing.
    if (hit && fault.kind == SimFault::Silence) return;
    if (hit && fault.kind == SimFault::Nak) {
        Send({fault.byte});
        return;
    }
    bool handled = true;
    Bytes reply = Answer(payload, handled);
    // Checked before handled, so a replacement is sent even where the device itself would stay
    // silent.
    if (hit && fault.kind == SimFault::Replace) {
        Send(fault.bytes);
        return;
    }
    if (!handled) return;
    if (hit) {
        switch (fault.kind) {
        case SimFault::LoseReply: return;
        case SimFault::Corrupt:
            if (!reply.empty()) reply[0] ^= fault.byte;
            break;
        case SimFault::Truncate: reply.resize(std::min(reply.size(), fault.keep)); break;
        case SimFault::Vanish:
            reply.resize(std::min(reply.size(), fault.keep));
            Send(reply);
            HangupAfterSend();
            return;
        case SimFault::Slow:
            // Here keep is a delay in milliseconds, not a length. The item goes straight into the
            // queue because Send sets no earliest time.
            if (!reply.empty()) m_tx.push_back({reply, false, Now() + static_cast<double>(fault.keep) / 1000.0});
            return;
        default: break;
        }
    }
    Send(reply);
}

Bytes DeviceSimulator::Answer(const Bytes& p, bool& handled)
{
    const uint8_t cmd = p[0];
    switch (cmd) {
    case 'A': {
        // The first byte counts the whole reply: 4 fixed bytes plus the text, so a text of 6
        // characters gives 10.
        Bytes r{static_cast<uint8_t>(4 + m_text.size()), m_product, static_cast<uint8_t>(m_version >> 8),
                static_cast<uint8_t>(m_version)};
        r.insert(r.end(), m_text.begin(), m_text.end());
        return r;
    }
    case '@': return kAck;
    case 'M': {
        if (m_captures.empty()) {
            handled = false;   // waits for a remote that never comes
            return {};
        }
        Bytes code = m_captures.front();
        m_captures.pop_front();
        // The first byte counts the whole reply, the second the zero and the code: a 4-byte code
        // is sent as 07 05 00 and then the code.
        Bytes r{static_cast<uint8_t>(3 + code.size()), static_cast<uint8_t>(code.size() + 1), 0x00};
        r.insert(r.end(), code.begin(), code.end());
        return r;
    }
    case 'N': {
        if (p.size() != 9) return {kDeviceNak};
        uint32_t s = Le32(p, 1), e = Le32(p, 5);
        // The end address is included. The 64-bit counter can pass an end of FFFFFFFF, where a
        // 32-bit one would wrap and never finish.
        for (uint64_t a = s; a <= e && a < m_memory.size(); ++a) m_memory[a] = 0xFF;
        return kAck;
    }
    case 'O': {
        if (p.size() < 5) return {kDeviceNak};
        uint32_t a = Le32(p, 1);
        Bytes data(p.begin() + 5, p.end());
        // In the bootloader, blocks are recorded by address and leave the normal memory and block
        // log untouched; a second write to an address replaces the first.
        if (m_bootloader) {
            m_bootWrites[a] = data;
            return kAck;
        }
        if (a + data.size() > m_memory.size()) return {kDeviceNak};
        std::copy(data.begin(), data.end(), m_memory.begin() + a);
        m_blocks.emplace_back(a, data.size());
        return kAck;
    }
    case 'P': {
        if (p.size() != 9) return {kDeviceNak};
        uint32_t s = Le32(p, 1), e = Le32(p, 5);
        if (e < s) return {kDeviceNak};
        Bytes r = kAck;
        // Both ends are included, so 0 to 15 returns the acknowledgement and 16 bytes. Addresses
        // beyond the memory read as FF.
        for (uint64_t a = s; a <= e; ++a) r.push_back(a < m_memory.size() ? m_memory[a] : 0xFF);
        return r;
    }
    case 'U': {
        // Nine bytes in all: this count and two 32-bit values, low byte first.
        Bytes r{0x09};
        PutLe32(r, m_storageStart);
        PutLe32(r, m_storageSize);
        return r;
    }
    case 0xC3: m_bootloader = true; return kAck;
    case 0xC1:
        ++m_bootErases;
        m_bootWrites.clear();
        return kAck;
    case 0xC2: m_bootloader = false; return kAck;
    case 0xE0: {
        Bytes r = AnswerRouted(p);
        // An empty answer means that no unit accepted the frame, and the device then sends nothing
        // at all.
        if (r.empty()) handled = false;
        return r;
    }
    default: return kAck;   // a device command under test
    }
}

// E0 10 port parameter n address frame...; the controller hands the frame to
// the unit and returns the unit's answer as one record.
Bytes DeviceSimulator::AnswerRouted(const Bytes& p)
{
    // The count in p[4] covers the address and the frame, so a 12-byte payload must say 7.
    if (p.size() < 7 || p[1] != 0x10 || p[4] != p.size() - 5) return {};
    const uint8_t port = p[2];
    const uint8_t address = p[5];
    const Bytes f(p.begin() + 6, p.end());
    auto bus = m_bus.find(port);
    if (bus == m_bus.end()) return {};
    // A unit in its bootloader is reached at FE instead of its own address. If several match, the
    // last one added answers.
    SimBusUnit* unit = nullptr;
    for (auto& u : bus->second)
        if ((u.inBootloader ? 0xFE : u.address) == address) unit = &u;
    if (!unit) return {};

    // The unit's own frame: sync, command, length, data, checksum.
    const bool longFrame = !unit->inBootloader && unit->longFrames;
    // A long frame has a two-byte length, low byte first. A unit in its bootloader takes short
    // frames whatever its setting.
    const size_t head = longFrame ? 5 : 4;
    if (f.size() < head + 1 || f[0] != 0xAA || f[1] != 0x55) return {};
    size_t len = longFrame ? (f[3] | f[4] << 8) : f[3];
    // The length leaves out the two sync bytes and the command but counts itself and the checksum.
    // A short frame without data therefore says 2, as in AA 55 41 02 BE.
    if (len != f.size() - 3) return {};
    if (TwosComplementSum(Bytes(f.begin(), f.end() - 1), 0) != f.back()) return {};
    const uint8_t cmd = f[2];
    const Bytes data(f.begin() + static_cast<long>(head), f.end() - 1);

    auto identity = [&](bool longForm) {
        // Holds the place of the record count, which is known only at the end.
        Bytes r{0};
        if (longForm) {
            Bytes body{static_cast<uint8_t>(address), 0x00, unit->product, static_cast<uint8_t>(unit->version >> 8),
                       static_cast<uint8_t>(unit->version)};
            body.insert(body.end(), unit->text.begin(), unit->text.end());
            // The 3 stands for the two length bytes and the checksum, as in a received long frame:
            // a 3-character text makes a body of 8 and a length of 11.
            size_t l = body.size() + 3;
            r.insert(r.end(), {0xAA, 0x55, cmd, static_cast<uint8_t>(l), static_cast<uint8_t>(l >> 8)});
            r.insert(r.end(), body.begin(), body.end());
        } else {
            r.insert(r.end(), {address, unit->product, static_cast<uint8_t>(unit->version >> 8),
                               static_cast<uint8_t>(unit->version)});
            r.insert(r.end(), unit->text.begin(), unit->text.end());
        }
        // The checksum skips the count at index 0 and must be added before the count is set,
        // because the count includes it.
        r.push_back(TwosComplementSum(r, 1));
        r[0] = static_cast<uint8_t>(r.size());
        return r;
    };

    switch (cmd) {
    // A unit with long frames may still give the short form here; command 80 follows the frame
    // type alone.
    case 'A': return identity(longFrame && unit->longReplyHasSync);
    case 0x80: return identity(longFrame);
    case 0xC3: unit->inBootloader = true; return kUnitOk;
    case 0xC1:
        ++unit->erases;
        unit->flashWrites.clear();
        return kUnitOk;
    case 0xC2:
        // A refused validation leaves the unit in its bootloader, so it can still be reached only
        // at FE.
        if (!unit->validateOk) return kUnitRefused;
        unit->inBootloader = false;
        return kUnitOk;
    case 'O':
        // Writes are taken in the bootloader only, and the data must at least hold the 4-byte
        // address that the block is stored under.
        if (!unit->inBootloader || data.size() < 4) return kUnitRefused;
        unit->flashWrites[Le32(data, 0)] = Bytes(data.begin() + 4, data.end());
        return kUnitOk;
    default: return kUnitRefused;
    }
}
