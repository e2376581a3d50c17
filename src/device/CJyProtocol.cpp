/*
 * Talks to a device through a CMyComm port: identity, memory access, IR capture and boot loader
 * commands, the last also for units reached through a route. Requests pass through SendPacket,
 * which discards old input, waits for readiness and writes one framed packet. The answer is then
 * collected either as a single acknowledge byte by WaitAck, as a record led by its length by
 * ReadResponse, or as raw memory by ReadMemory. An answer must be fetched before the next request,
 * whose purge would discard it. Identify fills the product, version and support fields that
 * CheckDevice judges.
 */
#include "device/CJyProtocol.h"

#include "platform/serial/SerialPorts.h"

#include "device/CMyComm.h"
#include "device/Crc16.h"
#include "device/Product.h"
#include "platform/serial/SerialPorts.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <optional>

IMPLEMENT_DYNAMIC(CJyProtocol, CObject)

namespace {
// The device a port number was, so that the user sees which one was tried.
std::string NamedDevice(int port, const std::string& device)
{
    // Empty for an unknown device, so callers can append the result without a test.
    return device.empty() ? std::string() : "\n\n" + Format("Port %d is ", port) + device + ".";
}

constexpr uint8_t kAck = 0x01;
constexpr uint8_t kXon = 0x11;
constexpr uint8_t kFirstNoise = 0xF0;     // bytes from here up before a reply are line noise
constexpr uint32_t kSliceMs = 100;        // longest sleep on the port: progress and paint stay current
constexpr size_t kProgramBlock = 128;
constexpr int kBlockAttempts = 3;
constexpr uint32_t kBlockAckMs = 2000;
constexpr uint8_t kRouteFirst = 0x10;

// Low byte first: 0x12345678 becomes 78 56 34 12.
void PutLe32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller makes sure that four bytes exist from at on. The casts come before the shifts because
// a byte of 0x80 or more shifted by 24 would not fit an int.
uint32_t Le32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The command byte, then four bytes for each field: 'P' with a start and an end makes a payload of
// 9 bytes.
Bytes Request(uint8_t command, std::initializer_list<uint32_t> fields = {})
{
    Bytes p{command};
    for (uint32_t f : fields) PutLe32(p, f);
    return p;
}

// Removes leading bytes only and stops at the first one below 0xF0, so high bytes inside a reply
// survive. A reply must therefore begin with a byte below 0xF0.
void DropNoise(Bytes& b)
{
    auto it = std::find_if(b.begin(), b.end(), [](uint8_t c) { return c < kFirstNoise; });
    b.erase(b.begin(), it);
}

// Ticks left before a deadline; 0 once it has passed (the tick count wraps).
uint32_t Left(Clock& clock, uint32_t deadline)
{
    // The signed difference stays right across the wrap: deadline 0x10 at tick 0xFFFFFFF0 leaves
    // 0x20 = 32. Time-outs must stay below 2^31 ticks for this.
    int32_t left = static_cast<int32_t>(deadline - clock.GetTickCount());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// The closing byte of a unit frame; it brings the sum of the whole frame to 0 modulo 256.
uint8_t Checksum(const Bytes& b)
{
    uint8_t sum = 0;
    for (uint8_t c : b) sum = static_cast<uint8_t>(sum + c);
    return static_cast<uint8_t>(0x100 - sum);
}

} // namespace

CJyProtocol::CJyProtocol() = default;

// The port may be null. Otherwise it must outlive this object, because the destructor takes the
// use count back.
CJyProtocol::CJyProtocol(CMyComm* port) : m_pPort(port)
{
    if (m_pPort) ++m_pPort->m_nUseCount;
}

CJyProtocol::~CJyProtocol()
{
    if (m_pPort) --m_pPort->m_nUseCount;
}

bool CJyProtocol::PortOpen() const { return m_pPort && m_pPort->IsOpen(); }

// --- packet layer ----------------------------------------------------------

void CJyProtocol::AppendCrc(Bytes& data)
{
    uint16_t crc = Crc16(data);
    // High byte first, unlike the 32-bit fields of a payload.
    data.push_back(static_cast<uint8_t>(crc >> 8));
    data.push_back(static_cast<uint8_t>(crc & 0xFF));
}

Bytes CJyProtocol::BuildPacket(const Bytes& payload)
{
    // The length byte would wrap past 252 bytes and the device would read a
    // different packet than was meant.
    if (payload.empty() || payload.size() > kMaxPayload) return {};
    // The length counts itself, the payload and the two CRC bytes, but not the leading 0x01:
    // payload 41 gives 01 04 41 and the CRC.
    Bytes packet{0x01, static_cast<uint8_t>(payload.size() + 3)};
    packet.insert(packet.end(), payload.begin(), payload.end());
    AppendCrc(packet);
    return packet;
}

bool CJyProtocol::SendPacket(const Bytes& payload)
{
    if (!PortOpen()) return false;
    Bytes packet = BuildPacket(payload);
    // An empty packet means that BuildPacket refused the payload. This is settled before WaitReady
    // discards any input.
    if (packet.empty()) return false;
    WaitReady(1000);
    // The port can close during the wait, hence the second look. A device that never reported
    // ready is sent the packet all the same.
    return m_pPort->IsOpen() && m_pPort->Write(packet);
}

void CJyProtocol::WaitReady(uint32_t timeoutMs)
{
    if (!PortOpen()) return;
    // Without this, left-over bytes would be taken for the answer to the coming request.
    m_pPort->PurgeInput();
    if (!m_pPort->m_bIdleInput) return;
    // A device that talks while idle says XON when it is ready to listen.
    Clock& clock = m_pPort->GetClock();
    const uint32_t deadline = clock.GetTickCount() + timeoutMs;
    Bytes buf;
    while (uint32_t left = Left(clock, deadline)) {
        CommWait w = m_pPort->WaitForInput(std::min(left, kSliceMs));
        if (w == CommWait::Closed) return;
        if (w != CommWait::Input) continue;
        m_pPort->Read(buf);
        // XON counts only when it is the sole byte in the buffer; within other output it is not a
        // sign of readiness.
        if (buf.size() == 1 && buf[0] == kXon) return;
    }
}

bool CJyProtocol::WaitAck(uint32_t timeoutMs)
{
    if (!PortOpen()) return false;
    Clock& clock = m_pPort->GetClock();
    const uint32_t deadline = clock.GetTickCount() + timeoutMs;
    Bytes buf;
    for (;;) {
        DropNoise(buf);
        // The first byte that is not noise decides. A refusal returns at once instead of using up
        // the time-out.
        if (!buf.empty()) return buf[0] == kAck;
        uint32_t left = Left(clock, deadline);
        // Tested after the buffer, so a byte that arrived in the last slice still counts.
        if (left == 0) return false;
        CommWait w = m_pPort->WaitForInput(std::min(left, kSliceMs));
        if (w == CommWait::Closed) return false;
        if (w == CommWait::Input) m_pPort->ReadAppend(buf);
    }
}

bool CJyProtocol::ReadResponse(Bytes& reply, uint32_t timeoutMs, const char* caption, const char* text)
{
    reply.clear();
    if (!PortOpen()) return false;
    std::optional<CProgressScope> progress;
    // The progress window exists only when the caller gives a caption, and closes with the return.
    if (caption) progress.emplace(50, caption, text);
    Clock& clock = m_pPort->GetClock();
    const uint32_t begin = clock.GetTickCount();
    const uint32_t deadline = begin + timeoutMs;
    for (;;) {
        DropNoise(reply);
        // The first byte is the record's length and counts itself. A bare acknowledge 0x01 is thus
        // a complete record of one byte, which the boot loader calls rely on.
        if (!reply.empty() && reply.size() >= reply[0]) {
            const size_t length = reply[0];
            // Bytes beyond the stated length are cut off, so callers may compare the whole reply.
            // A length of 0 can never be a record and fails.
            if (reply.size() > length) reply.resize(length == 0 ? 1 : length);
            return length != 0;
        }
        uint32_t left = Left(clock, deadline);
        // The deadline covers the whole record and is not extended by input. After a failure reply
        // may hold a partial record.
        if (left == 0) return false;
        CommWait w = m_pPort->WaitForInput(std::min(left, kSliceMs));
        if (w == CommWait::Closed) return false;
        if (w == CommWait::Input) m_pPort->ReadAppend(reply);
        if (progress) progress->SetProgress(static_cast<int>(clock.GetTickCount() - begin), static_cast<int>(timeoutMs));
    }
}

// A lost acknowledge makes the device receive the same payload again, so use this only for
// requests that bear repeating, such as a block that carries its address.
bool CJyProtocol::SendAndAck(const Bytes& payload, uint32_t timeoutMs, int attempts)
{
    for (int i = 0; i < attempts; ++i) {
        if (SendPacket(payload) && WaitAck(timeoutMs)) return true;
        if (!PortOpen()) return false;   // gone: no point in trying again
    }
    return false;
}

// --- identity ----------------------------------------------------------------

bool CJyProtocol::QueryDevice(uint8_t& product, uint16_t& version, std::string& text)
{
    // Cleared first, so a failed query does not leave the identity of an earlier device behind.
    product = 0;
    version = 0;
    text.clear();
    if (!SendPacket(Request('A'))) return false;
    Bytes r;
    // Length, product and the version word fill the first 4 bytes; the text follows up to a zero
    // byte or the end of the record. Version bytes 02 0A give 0x020A.
    if (!ReadResponse(r, 500) || r.size() < 4) return false;
    product = r[1];
    version = static_cast<uint16_t>(r[2] << 8 | r[3]);
    for (size_t i = 4; i < r.size() && r[i] != 0; ++i) text.push_back(static_cast<char>(r[i]));
    return true;
}

// True means that a device answered, not that it is supported; m_bSupported tells that.
bool CJyProtocol::Identify()
{
    m_bSupported = false;
    if (!m_pPort) return false;
    // Noted first: a port that vanishes during the query is closed and
    // forgets its number.
    const int port = m_pPort->m_nPort;
    if (!QueryDevice(m_product, m_version, m_versionText)) {
        // One silent query may be due to the state of the port, so it is reopened at 57600 and
        // asked once more. After a second silence the port stays open, and AutoDetectPort closes
        // it itself.
        m_pPort->Close();
        if (!m_pPort->Open(port, 57600)) return false;
        if (!QueryDevice(m_product, m_version, m_versionText)) return false;
    }
    m_bSupported = IsSupported(m_product, m_version);
    return true;
}

// Tests in order: port open, device answering, expected product (0 accepts any), supported
// version. With checkProduct false the last two are skipped. The message for a closed port does
// not depend on showMessages.
bool CJyProtocol::CheckDevice(bool checkProduct, bool showMessages, uint8_t expectedProduct)
{
    if (!PortOpen()) {
        // Without a port of its own the object borrows g_comm, just for the wording of the
        // message.
        CMyComm& port = m_pPort ? *m_pPort : g_comm;
        if (!port.LossHeld()) AfxMessageBox(port.NotOpenText(), MB_OK);
        return false;
    }
    // A port that vanishes during the identify is closed and forgets its
    // number; the message names the port that was tried.
    const int port = m_pPort->m_nPort;
    CWaitCursor wait;
    const bool found = Identify();
    wait.Restore();   // the messages below ask nothing of the device
    if (!found) {
        if (showMessages && !m_pPort->LossHeld())
            AfxMessageBox(Format("No Device was found on Port %d.\n\nVerify the correct serial port is being used.",
                                 port) +
                              NamedDevice(port, m_pPort->DeviceName()),
                          MB_OK);
        return false;
    }
    if (!checkProduct) return true;
    if (expectedProduct != 0 && expectedProduct != m_product) {
        if (showMessages)
            AfxMessageBox(Format("The current product connected is a(n) %s\t\nPlease connect a(n) %s\t",
                                 GetProductName(m_product).c_str(), GetProductName(expectedProduct).c_str()),
                          MB_OK);
        return false;
    }
    if (!m_bSupported && showMessages)
        AfxMessageBox(Format("This %s version is not supported by this version of Jy Tools.",
                             GetProductName(m_product).c_str()),
                      MB_OK);
    return m_bSupported;
}

int CJyProtocol::AutoDetectPort()
{
    if (!m_pPort) return -1;
    // The port in use is given up first. On success the found port is left open, on failure none
    // is.
    m_pPort->Close();
    CProgressScope progress(50, "Auto-Detect Port", "Auto-Detecting...");
    // Ports whose device this user may not take are not tried; the user
    // hears why when nothing was found.
    std::string refused;
    for (int port = 1; port <= 49; ++port) {
        progress.Step();
        if (!m_pPort->PortExists(port)) continue;
        if (!m_pPort->PortUsable(port)) {
            const std::string path = SerialPortPath(port);
            const SerialAccessReport why = ProbeSerialAccess(path);
            // Only these two causes are reported to the user; ports unusable for another reason
            // are passed over silently.
            if (why.access == SerialAccess::NoAccess || why.access == SerialAccess::Busy)
                refused += "\n\n" + Format("Port %d: ", port) + SerialAccessProblem(path, why);
            continue;
        }
        progress.SetText(Format("Trying to Find Device on Port %d...", port));
        // Any device that answers ends the search, supported or not.
        if (m_pPort->Open(port, 57600) && Identify()) {
            progress.Done(Format("Found device on Port #%d", port));
            return port;
        }
        m_pPort->Close();
    }
    progress.Fail("Failed to Find any Device");
    if (!refused.empty()) AfxMessageBox("Failed to Find any Device\n\nThese ports could not be tried:" + refused, MB_OK);
    return -1;
}

bool CJyProtocol::Ping() { return SendPacket(Request('@')) && WaitAck(1000); }

// The reply is exactly 9 bytes: the length, then start and size as 32-bit values, low byte first.
// The outputs change only on success.
bool CJyProtocol::GetStorageInfo(uint32_t& start, uint32_t& size)
{
    if (!SendPacket(Request('U'))) return false;
    Bytes r;
    if (!ReadResponse(r, 500) || r.size() != 9 || r[0] != 9) return false;
    start = Le32(r, 1);
    size = Le32(r, 5);
    return true;
}

// --- memory ------------------------------------------------------------------

bool CJyProtocol::EraseMemory(uint32_t start, uint32_t end, uint32_t timeoutMs)
{
    // Controllers answer the erase with a record of their own or a bare
    // acknowledge; any complete record will do (a length byte of 0 is none).
    // Whether the erase really happened shows in the read-back that follows.
    SendPacket(Request('N', {start, end}));
    Bytes r;
    // A bare acknowledge passes here as a record of length 1.
    return ReadResponse(r, timeoutMs, "Erase Memory", "Erasing...");
}

// Both ends are included: 0 to 0x7F reads 128 bytes. The answer is an acknowledge followed by raw
// memory without a length byte, so ReadResponse cannot be used.
bool CJyProtocol::ReadMemory(Bytes& data, uint32_t start, uint32_t end)
{
    data.clear();
    if (end < start) return false;
    CProgressScope progress(50, "Read Device", "Reading...");
    if (!SendPacket(Request('P', {start, end}))) return false;
    const size_t count = static_cast<size_t>(end - start) + 1;
    Clock& clock = m_pPort->GetClock();
    // Ten seconds for the answer to begin. Once more than 100 bytes are in, the deadline becomes
    // one second from then and moves on with the data, so a long read may take as long as it
    // needs.
    uint32_t deadline = clock.GetTickCount() + 10000;
    size_t atExtension = 0;
    Bytes buf;
    while (buf.size() < count + 1) {
        uint32_t left = Left(clock, deadline);
        if (left == 0) break;
        CommWait w = m_pPort->WaitForInput(std::min(left, kSliceMs));
        if (w == CommWait::Closed) break;
        if (w == CommWait::Input) m_pPort->ReadAppend(buf);
        progress.SetProgress(static_cast<int>(std::min(buf.size(), count + 1)), static_cast<int>(count + 1));
        // Affects only what comes before the acknowledge. Once that is at the front nothing more
        // is removed, and memory bytes from 0xF0 up are kept.
        DropNoise(buf);
        if (!buf.empty() && buf[0] != kAck) break;
        // Once data flows, each further hundred bytes buys another second.
        if (buf.size() > atExtension + 100) {
            atExtension = buf.size();
            deadline = clock.GetTickCount() + 1000;
        }
    }
    // Anything but the acknowledge followed by every byte of the range is a
    // failure: a refused or cut short read must not pass as the memory.
    if (buf.empty() || buf[0] != kAck || buf.size() < count + 1) return false;
    data.assign(buf.begin() + 1, buf.begin() + 1 + static_cast<long>(count));
    return true;
}

// The command and address take 5 bytes of the payload. A block too large for a packet is refused
// by BuildPacket and fails without being sent. A silent device is given 2 seconds in each of 3
// attempts.
bool CJyProtocol::ProgramBlock(uint32_t address, const uint8_t* data, size_t n)
{
    Bytes payload = Request('O', {address});
    payload.insert(payload.end(), data, data + n);
    return SendAndAck(payload, kBlockAckMs, kBlockAttempts);
}

bool CJyProtocol::ProgramMemory(const Bytes& image, uint32_t start)
{
    CProgressScope progress(50, "Program Device", "Programming...");
    // Counts the bytes the device has acknowledged, and keeps its value after a failure to show
    // how far the transfer came.
    m_nProgrammed = 0;
    // An image of whole blocks ends with its last full block, never an empty one.
    for (size_t offset = 0; offset < image.size(); offset += kProgramBlock) {
        // 300 bytes go out as 128, 128 and 44, at offsets 0, 128 and 256. An empty image sends
        // nothing and answers true.
        const size_t n = std::min(kProgramBlock, image.size() - offset);
        if (!ProgramBlock(start + static_cast<uint32_t>(offset), image.data() + offset, n)) return false;
        m_nProgrammed = offset + n;
        progress.SetProgress(static_cast<int>(offset + n), static_cast<int>(image.size()));
    }
    return true;
}

bool CJyProtocol::ProgramMemoryCancelable(const Bytes& image, uint32_t start, int blockSize)
{
    // Declared before the progress window, so its destructor runs after that window has gone, on
    // every way out.
    struct MouseSwallow {
        ~MouseSwallow() { Services::Input().DiscardMouseInput(); }
    } swallow;   // clicks made during the transfer do nothing afterwards
    // A block size of 0 would never advance the offset; the upper bound keeps a block within one
    // packet.
    if (blockSize < 1 || static_cast<size_t>(blockSize) > kMaxDirectData) return false;
    CProgressScope progress(50, "Program Device", "Programming (Press ESC to cancel)...");
    m_nProgrammed = 0;
    size_t offset = 0;
    while (offset < image.size()) {
        // Esc is looked at between blocks, so a block is not abandoned halfway. The false answer
        // is the same for a cancel and a failure; m_nProgrammed gives the progress in both cases.
        if (Services::Input().EscapePressed()) return false;
        const size_t n = std::min(static_cast<size_t>(blockSize), image.size() - offset);
        if (!ProgramBlock(start + static_cast<uint32_t>(offset), image.data() + offset, n)) return false;
        offset += n;
        m_nProgrammed = offset;
        progress.SetProgress(static_cast<int>(offset), static_cast<int>(image.size()));
    }
    return true;
}

bool CJyProtocol::WriteBlock(const Bytes& data, uint32_t address)
{
    return ProgramBlock(address, data.data(), data.size());
}

bool CJyProtocol::RequestCapture() { return SendPacket(Request('M')); }

bool CJyProtocol::CaptureIR(Bytes& code)
{
    code.clear();
    if (!RequestCapture()) return false;
    Bytes r;
    if (!ReadResponse(r, 5100, "IR Command Capture", "Capturing...")) return false;
    // Byte 0 is the record length, byte 1 the number of code bytes plus one, and byte 2 must be 0.
    if (r.size() < 3 || r[0] == 0 || r[2] != 0) return false;
    // A value of 5 announces 4 code bytes, starting at byte 3. The count is then checked against
    // what really arrived before anything is copied.
    const int n = r[1] - 1;
    if (n < 1 || n > 250) return false;
    if (r.size() - 3 < static_cast<size_t>(n)) return false;
    code.assign(r.begin() + 3, r.begin() + 3 + n);
    return true;
}

// --- unit frames and routes --------------------------------------------------

void CJyProtocol::WrapShortFrame(Bytes& message)
{
    if (message.empty()) return;
    // The first message byte is the command and stays ahead of the length. The length counts
    // itself, the remaining bytes and the checksum: 41 becomes AA 55 41 02 BE.
    Bytes f{0xAA, 0x55, message[0], static_cast<uint8_t>(message.size() - 1 + 2)};
    f.insert(f.end(), message.begin() + 1, message.end());
    f.push_back(Checksum(f));
    message.swap(f);
}

void CJyProtocol::WrapLongFrame(Bytes& message)
{
    if (message.empty()) return;
    // As in the short frame, but the length takes two bytes, low byte first, and counts both: 41
    // becomes AA 55 41 03 00 BD.
    const size_t length = message.size() - 1 + 3;
    Bytes f{0xAA, 0x55, message[0], static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    f.insert(f.end(), message.begin() + 1, message.end());
    f.push_back(Checksum(f));
    message.swap(f);
}

void CJyProtocol::AddRoute(uint8_t first, uint8_t port, uint8_t parameter, Bytes& message)
{
    // The size is taken before the head is inserted, so it covers the message alone. It has one
    // byte, which limits a routed message to 255 bytes.
    Bytes head{0xE0, first, port, parameter, static_cast<uint8_t>(message.size())};
    message.insert(message.begin(), head.begin(), head.end());
}

// Product, version high, version low, then text without a terminator. A null pointer or fewer than
// 3 bytes gives a default DeviceVersion; exactly 3 give an empty text.
DeviceVersion CJyProtocol::ParseRemoteReply(const uint8_t* bytes, uint8_t count)
{
    DeviceVersion v;
    if (!bytes || count < 3) return v;
    v.product = bytes[0];
    v.version = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
    v.text.assign(reinterpret_cast<const char*>(bytes + 3), count - 3u);
    return v;
}

bool CJyProtocol::Routed(uint8_t port, uint8_t address, uint8_t parameter, Bytes message, bool shortFrame,
                         uint32_t timeoutMs, Bytes& reply)
{
    reply.clear();
    // The layers go on from the inside out: frame, unit address, route head, packet. Command 41 in
    // a short frame makes a frame of 5 bytes, so with the address the route head states 6.
    if (shortFrame) WrapShortFrame(message);
    else WrapLongFrame(message);
    message.insert(message.begin(), address);
    AddRoute(kRouteFirst, port, parameter, message);
    if (!SendPacket(message)) return false;
    // True says only that a complete record came back; judging its content is up to the caller.
    return ReadResponse(reply, timeoutMs);
}

bool CJyProtocol::RemoteQuery(uint8_t command, uint8_t port, uint8_t address, DeviceVersion& version, bool shortFrame)
{
    Bytes r;
    if (!Routed(port, address, 4, {command}, shortFrame, 600, r)) return false;
    // A short request is read as a short reply. After a long one, command 0x80 is always read as
    // long, while other commands go by whether AA 55 follows the length byte.
    const bool longForm = !shortFrame && (command == 0x80 || (r.size() >= 3 && r[1] == 0xAA && r[2] == 0x55));
    // The record must hold the product, the version word and its final byte
    // before anything is taken from it.
    const size_t at = longForm ? 8 : 2;
    // Product, version word and final byte are 4 bytes, so a short reply needs at least 6 and a
    // long one 12. On failure version is not changed.
    if (r.size() < at + 4) return false;
    // The final byte is left out of the count: a short reply of 6 bytes passes on 3 and has no
    // text.
    version = ParseRemoteReply(r.data() + at, static_cast<uint8_t>(r.size() - at - 1));
    return true;
}

bool CJyProtocol::RemoteQueryDevice(uint8_t port, uint8_t address, DeviceVersion& version, bool shortFrame)
{
    return RemoteQuery('A', port, address, version, shortFrame);
}

bool CJyProtocol::RemoteQueryBootloader(uint8_t port, uint8_t address, DeviceVersion& version, bool shortFrame)
{
    return RemoteQuery(0x80, port, address, version, shortFrame);
}

// Any complete record counts as success; its content is not looked at.
bool CJyProtocol::RemoteJumpToBootloader(uint8_t port, uint8_t address, bool shortFrame)
{
    Bytes r;
    return Routed(port, address, 4, {0xC3}, shortFrame, 600, r);
}

// The boot loader's erase, validate and write use the short frame in all cases. The wait here is 6
// seconds, and any complete record is accepted.
bool CJyProtocol::RemoteBootloaderErase(uint8_t port, uint8_t address)
{
    Bytes r;
    return Routed(port, address, 0x32, {0xC1}, true, 6000, r);
}

bool CJyProtocol::RemoteBootloaderValidate(uint8_t port, uint8_t address)
{
    Bytes r;
    // Success is a record of two bytes, the length 2 and then 1. The direct call expects a lone
    // acknowledge instead.
    return Routed(port, address, 0x0A, {0xC2}, true, 1500, r) && r == Bytes{0x02, 0x01};
}

bool CJyProtocol::RemoteBootloaderWrite(uint8_t port, uint8_t address, uint32_t flashAddress, const Bytes& data)
{
    // Refused before the layers are added, whose one-byte lengths could not describe an oversized
    // message.
    if (data.size() > kMaxRoutedData) return false;
    Bytes m = Request('O', {flashAddress});
    m.insert(m.end(), data.begin(), data.end());
    Bytes r;
    return Routed(port, address, 7, m, true, 1000, r) && r == Bytes{0x02, 0x01};
}

bool CJyProtocol::JumpToBootloader()
{
    Bytes r;
    return SendPacket({0xC3}) && ReadResponse(r, 600);
}

// Any complete record will do, a bare acknowledge included.
bool CJyProtocol::BootloaderErase()
{
    Bytes r;
    return SendPacket({0xC1}) && ReadResponse(r, 6000);
}

bool CJyProtocol::BootloaderValidate()
{
    Bytes r;
    // ReadResponse delivers the acknowledge 0x01 as a record of length 1, so the comparison
    // accepts that single byte and no longer reply.
    return SendPacket({0xC2}) && ReadResponse(r, 1500) && r == Bytes{kAck};
}

// Sends the same 'O' request as ProgramBlock but only once; a caller that wants another attempt
// has to repeat the call.
bool CJyProtocol::BootloaderWrite(uint32_t flashAddress, const Bytes& data)
{
    if (data.size() > kMaxDirectData) return false;
    Bytes m = Request('O', {flashAddress});
    m.insert(m.end(), data.begin(), data.end());
    Bytes r;
    return SendPacket(m) && ReadResponse(r, 1000) && r == Bytes{kAck};
}
