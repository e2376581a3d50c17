/*
 * Drives a chip's serial boot loader to identify, erase and program its flash. Commands are built
 * as Intel HEX text records by MakeRecord, written to the port, and confirmed by comparing the
 * reply with the record's echo. Connect must come before EraseFlash, which picks its block size
 * from the ids Connect stores. EraseBanks and ProgramFlashFramed take another path: the first
 * waits for a lone dot without an echo, the second hands decoded data to CJyProtocol on the same
 * port. Waiting goes through WaitBytes, which can also stop on Esc.
 */
#include "device/CISPProtocol.h"

#include "device/CJyFirmware.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "device/Hex.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CISPProtocol, CObject)

namespace {

constexpr uint32_t kSliceMs = 100;
constexpr uint32_t kReadMs = 1000;
constexpr uint32_t kEraseBlockMs = 4000;
constexpr uint32_t kEraseBankMs = 3000;
constexpr uint32_t kProgramMs = 2000;
constexpr uint32_t kStatusMs = 2000;
constexpr uint32_t kCommandMs = 5000;
constexpr int kAttempts = 3;
constexpr int kClearRounds = 20;
constexpr int kMaxBanks = 128;
constexpr uint8_t kManufacturerWithBlocks = 0x15;
constexpr uint8_t kManufacturerWithCmd0A04 = 0x58;

const Bytes kAccepted = {'.', '\r', '\n'};

uint32_t Left(Clock& clock, uint32_t deadline)
{
    // The signed difference stays right when the 32-bit tick counter wraps: a deadline of 0x10
    // seen at 0xFFFFFFF0 leaves 32 ms. A passed deadline turns negative and gives 0.
    int32_t left = static_cast<int32_t>(deadline - clock.GetTickCount());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// Appends the high byte first: 0x0002FFFF becomes 00 02 FF FF.
void PutBe32(Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Mouse clicks made while the flash was written must not act afterwards.
struct MouseSwallow {
    ~MouseSwallow() { Services::Input().DiscardMouseInput(); }
};

} // namespace

CISPProtocol::CISPProtocol(CMyComm* port) : m_pPort(port)
{
    // The count is given back in the destructor through the same pointer, so the port must outlive
    // this object.
    if (m_pPort) ++m_pPort->m_nUseCount;
}

CISPProtocol::~CISPProtocol()
{
    if (m_pPort) --m_pPort->m_nUseCount;
}

bool CISPProtocol::PortOpen() const { return m_pPort && m_pPort->IsOpen(); }

void CISPProtocol::AppendChecksum(Bytes& bytes) { bytes.push_back(CJyFirmware::Checksum(bytes)); }

// Expects the count of data bytes, two address bytes, the type and the data. The checksum is taken
// over the binary bytes, so it has to be appended before the conversion to hex text, and the colon
// comes last because it belongs to neither.
Bytes CISPProtocol::MakeRecord(Bytes bytes)
{
    AppendChecksum(bytes);
    BytesToHex(bytes);
    bytes.insert(bytes.begin(), ':');
    return bytes;
}

bool CISPProtocol::Write(const Bytes& bytes) { return PortOpen() && m_pPort->Write(bytes); }

// Appends to the buffer until it holds at least count bytes; it may end up with more, and after a
// failure it keeps what did arrive. The size is tested before the time, so a full buffer succeeds
// even at the deadline. Waiting in slices of at most 100 ms lets Esc be noticed during a long
// timeout, but just while m_bCancelable is set.
bool CISPProtocol::WaitBytes(Bytes& buffer, int count, uint32_t timeoutMs)
{
    if (!PortOpen()) return false;
    const size_t want = count > 0 ? static_cast<size_t>(count) : 0;
    Clock& clock = m_pPort->GetClock();
    const uint32_t deadline = clock.GetTickCount() + timeoutMs;
    for (;;) {
        if (buffer.size() >= want) return true;
        if (m_bCancelable && Services::Input().EscapePressed()) {
            m_bCancelled = true;
            return false;
        }
        uint32_t left = Left(clock, deadline);
        if (left == 0) return false;
        CommWait w = m_pPort->WaitForInput(std::min(left, kSliceMs));
        if (w == CommWait::Closed) return false;
        if (w == CommWait::Input) m_pPort->ReadAppend(buffer);
    }
}

// Writes nothing itself: the caller has already sent the record, and this waits for its echo
// followed by a dot, CR and LF. The argument is changed either way. On failure it holds the bytes
// received, which ReadStatusByte goes on to examine, so a retry needs a fresh copy of the record.
bool CISPProtocol::SendRecord(Bytes& record, uint32_t timeoutMs)
{
    record.insert(record.end(), kAccepted.begin(), kAccepted.end());
    Bytes received;
    WaitBytes(received, static_cast<int>(record.size()), timeoutMs);
    if (received.size() >= record.size() && std::equal(record.begin(), record.end(), received.begin())) return true;
    record = std::move(received);
    return false;
}

// For replies without an echo: the first byte decides. Purging beforehand keeps a late reply to an
// earlier attempt from being taken for this one.
bool CISPProtocol::SendWaitDot(const Bytes& record, uint32_t timeoutMs)
{
    if (!PortOpen()) return false;
    m_pPort->PurgeInput();
    if (!Write(record)) return false;
    Bytes received;
    return WaitBytes(received, 1, timeoutMs) && received[0] == '.';
}

bool CISPProtocol::Command(Bytes bytes, uint32_t timeoutMs, bool purgeFirst)
{
    if (!PortOpen()) return false;
    if (purgeFirst) m_pPort->PurgeInput();
    Bytes record = MakeRecord(std::move(bytes));
    if (!Write(record)) return false;
    return SendRecord(record, timeoutMs);
}

std::optional<uint8_t> CISPProtocol::ReadValue(Bytes bytes)
{
    Bytes record = MakeRecord(std::move(bytes));
    if (!Write(record)) return std::nullopt;
    Bytes received;
    // Waits for the echo, two hex digits and three closing bytes, but ignores the result: the echo
    // and the digits are enough, even if the closing bytes do not arrive in time.
    WaitBytes(received, static_cast<int>(record.size() + 5), kReadMs);
    if (received.size() < record.size() + 2 || !std::equal(record.begin(), record.end(), received.begin()))
        return std::nullopt;
    Bytes value(received.begin() + record.size(), received.begin() + record.size() + 2);
    if (!HexToBytes(value)) return std::nullopt;
    return value[0];
}

// A failed read and an id of 0 look the same to the caller; Connect uses ReadValue directly to
// tell them apart.
uint8_t CISPProtocol::ReadManufacturerId() { return ReadValue({0x02, 0x00, 0x00, 0x05, 0x00, 0x00}).value_or(0); }

uint16_t CISPProtocol::ReadDeviceId()
{
    std::optional<uint8_t> hi = ReadValue({0x02, 0x00, 0x00, 0x05, 0x00, 0x01});
    if (!hi) return 0;
    std::optional<uint8_t> lo = ReadValue({0x02, 0x00, 0x00, 0x05, 0x00, 0x02});
    if (!lo) return 0;
    return static_cast<uint16_t>(*hi << 8 | *lo);
}

bool CISPProtocol::Connect()
{
    if (!PortOpen()) return false;
    m_pPort->PurgeInput();
    Bytes one;
    if (!Write({'U'}) || !WaitBytes(one, 1, 500) || one[0] != 'U') return false;

    m_pPort->GetClock().Sleep(10);
    Bytes many;
    if (!Write(Bytes(20, 'U')) || !WaitBytes(many, 20, 1000)) return false;
    if (!std::all_of(many.begin(), many.begin() + 20, [](uint8_t c) { return c == 'U'; })) return false;

    // Without both ids the erase would pick its block size blindly: stop here.
    std::optional<uint8_t> hi = ReadValue({0x02, 0x00, 0x00, 0x05, 0x00, 0x01});
    // Each read depends on the one before, so a value in maker means that hi and lo hold values
    // too. The members are set after all three succeed, and a failed Connect leaves the earlier
    // ids in place.
    std::optional<uint8_t> lo = hi ? ReadValue({0x02, 0x00, 0x00, 0x05, 0x00, 0x02}) : std::nullopt;
    std::optional<uint8_t> maker = lo ? ReadValue({0x02, 0x00, 0x00, 0x05, 0x00, 0x00}) : std::nullopt;
    if (!maker) return false;
    m_wDeviceId = static_cast<uint16_t>(*hi << 8 | *lo);
    m_nManufacturerId = *maker;

    if (m_nManufacturerId == kManufacturerWithCmd0A04) SendCmd0A04(1);
    else SetOscillator(m_wDeviceId == 0xC605 ? 0x16 : 0x0B);
    return true;
}

bool CISPProtocol::SetOscillator(uint8_t value) { return Command({0x01, 0x00, 0x00, 0x02, value}, kReadMs); }

bool CISPProtocol::EraseBlock4K(int block)
{
    // The last byte sent is the high byte of the block's start address: block 3 gives 0x30, for
    // 0x3000.
    if (block < 0 || block > 3) return false;
    return Command({0x02, 0x00, 0x00, 0x03, 0x0C, static_cast<uint8_t>(block * 0x10)}, kEraseBlockMs, true);
}

bool CISPProtocol::EraseBlock8K(int block)
{
    // Same scheme with 8K blocks: block 7 gives 0xE0, for 0xE000.
    if (block < 0 || block > 7) return false;
    return Command({0x03, 0x00, 0x00, 0x03, 0x01, 0x00, static_cast<uint8_t>(block * 0x20)}, kEraseBlockMs, true);
}

bool CISPProtocol::EraseFlash(CJyFirmware* firmware)
{
    // Other manufacturers need no block erase at this point, so this counts as success; an
    // unlisted device of this manufacturer is a failure, since its block size is not known.
    if (m_nManufacturerId != kManufacturerWithBlocks) return true;
    uint32_t blockSize;
    switch (m_wDeviceId) {
    case 0xC28C: blockSize = 0x1000; break;
    case 0xC605:
    case 0xD7EC: blockSize = 0x2000; break;
    default: return false;
    }
    if (!firmware) return false;
    // Every block that holds a byte of the firmware, wherever it starts.
    uint32_t lowest, highest;
    firmware->GetAddressRange(lowest, highest);
    int first = 0, last = -1;
    if (lowest <= highest) {
        // With 8K blocks, a range of 0x1F00 to 0x4010 gives blocks 0 to 2. The limit of 16 keeps
        // the cast to int small and is still a number both EraseBlock methods refuse.
        first = static_cast<int>(std::min<uint32_t>(lowest / blockSize, 16));
        last = static_cast<int>(std::min<uint32_t>(highest / blockSize, 16));
    }
    // One step more than there are blocks, used up at once to show that work has begun. An empty
    // firmware keeps last at -1, so the total is 1 and the loop does not run.
    CProgressScope progress(last - first + 2, "Erase", "Erasing Flash...");
    progress.Step();
    for (int n = first; n <= last; ++n) {
        bool ok = blockSize == 0x1000 ? EraseBlock4K(n) : EraseBlock8K(n);
        if (!ok) return false;
        progress.Step();
    }
    return true;
}

bool CISPProtocol::EraseBanks(CJyFirmware* firmware)
{
    if (!firmware) return false;
    int banks = 0;
    for (int b = 0; b < kMaxBanks; ++b) banks += firmware->HasBank(static_cast<uint16_t>(b));
    CProgressScope progress(banks, "Erase", "Erasing Flash...");
    for (int b = 0; b < kMaxBanks; ++b) {
        if (!firmware->HasBank(static_cast<uint16_t>(b))) continue;
        Bytes bytes{0x08, 0x00, 0x00, 0x06};
        // The eight data bytes are the first and last address of a 64K bank: bank 2 covers
        // 0x00020000 to 0x0002FFFF.
        PutBe32(bytes, static_cast<uint32_t>(b) << 16);
        PutBe32(bytes, (static_cast<uint32_t>(b) << 16) + 0xFFFF);
        const Bytes record = MakeRecord(bytes);
        bool ok = false;
        for (int attempt = 0; attempt < kAttempts && !ok; ++attempt) ok = SendWaitDot(record, kEraseBankMs);
        if (!ok) return false;
        progress.Step();
    }
    return true;
}

bool CISPProtocol::ProgramFlash(CJyFirmware* firmware)
{
    if (!firmware || !PortOpen()) return false;
    CProgressScope progress(50, "Program Flash", "Programming Flash...");
    const int count = firmware->GetRecordCount();
    for (int i = 0; i < count; ++i) {
        // Sends the data records as the text they were loaded with; records of other types,
        // extended addresses among them, are skipped.
        if (firmware->GetRecordType(i) != CJyFirmware::kData) continue;
        bool ok = false;
        for (int attempt = 0; attempt < kAttempts && !ok; ++attempt) {
            // What a failed attempt left on the line would spoil the next echo.
            if (attempt > 0) m_pPort->PurgeInput();
            // Copied anew for each attempt because SendRecord alters its argument.
            Bytes record = firmware->m_textRecords[i];
            ok = Write(record) && SendRecord(record, kProgramMs);
        }
        if (!ok) return false;
        progress.SetProgress(i, count);
    }
    return true;
}

bool CISPProtocol::ProgramFlashFramed(CJyFirmware* firmware)
{
    // Declared first, so it is destroyed last, after the progress scope, on every way out of the
    // method.
    MouseSwallow swallow;
    if (!firmware) return false;
    CJyProtocol protocol(m_pPort);
    CProgressScope progress(50, "Program Flash", "Programming Flash...");
    const int count = firmware->GetRecordCount();
    uint32_t upper = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t type = firmware->GetRecordType(i);
        if (type == CJyFirmware::kExtendedAddress) {
            // Holds for the data records that follow, until the next such record: an extended
            // address of 1 and a record address of 0x8000 write to 0x00018000.
            upper = static_cast<uint32_t>(firmware->GetExtendedAddress(i)) << 16;
        } else if (type == CJyFirmware::kData) {
            uint16_t address;
            Bytes data;
            if (!firmware->GetRecord(i, address, type, data) || !protocol.WriteBlock(data, upper + address))
                return false;
        }
        progress.SetProgress(i, count);
        // Esc is checked after each record, so stopping here leaves the flash partly written.
        if (Services::Input().EscapePressed()) return false;
    }
    return true;
}

// Gives 0 to 255, or -1 when no valid reply came. It first expects the value to be 00 by adding
// two zeros to the echo; a match means status 0. Otherwise SendRecord has replaced the record with
// the reply, and the value is read from the two digits behind the echo: 3C gives 60. The copy in
// sent is needed because the original text is gone by then.
int CISPProtocol::ReadStatusByte()
{
    Bytes record = MakeRecord({0x02, 0x00, 0x00, 0x05, 0x07, 0x01});
    if (!Write(record)) return -1;
    const size_t echo = record.size();
    record.push_back('0');
    record.push_back('0');
    const Bytes sent(record.begin(), record.begin() + echo);
    if (SendRecord(record, kStatusMs)) return 0;
    // A value behind a wrong echo is not the status byte.
    if (record.size() < echo + 5 || !std::equal(sent.begin(), sent.end(), record.begin())) return -1;
    Bytes value(record.begin() + echo, record.begin() + echo + 2);
    if (!HexToBytes(value)) return -1;
    return value[0];
}

bool CISPProtocol::ClearStatusByte()
{
    int s = ReadStatusByte();
    if (s == 0) return true;
    if (s < 0) return false;
    // Up to 20 rounds of three 5-second commands: Esc ends the wait.
    m_bCancelable = true;
    // WaitBytes sets this flag when Esc ends a wait, so one left over from an earlier call must be
    // removed or the loop would not start.
    m_bCancelled = false;
    bool cleared = false;
    for (int round = 0; round < kClearRounds && !cleared && !m_bCancelled; ++round) {
        if (Services::Input().EscapePressed()) break;
        SendCmd0400();
        if (m_bCancelled) break;
        // The result of SendCmd0400 does not count; a round succeeds when both of these commands
        // are accepted. The status byte is not read again.
        cleared = SendCmd0601FC() && SendCmd060000();
    }
    // Switched off again so that Esc does not break the waits of later commands.
    m_bCancelable = false;
    return cleared;
}

bool CISPProtocol::SendCmd0400() { return Command({0x02, 0x00, 0x00, 0x03, 0x04, 0x00}, kCommandMs); }

bool CISPProtocol::SendCmd0601FC() { return Command({0x03, 0x00, 0x00, 0x03, 0x06, 0x01, 0xFC}, kCommandMs); }

bool CISPProtocol::SendCmd060000() { return Command({0x03, 0x00, 0x00, 0x03, 0x06, 0x00, 0x00}, kCommandMs); }

bool CISPProtocol::SendCmd0A04(uint8_t value)
{
    // The leading 0x03 counts the data bytes after the type: 0x0A, 0x04 and the value.
    return Command({0x03, 0x00, 0x00, 0x03, 0x0A, 0x04, value}, kCommandMs);
}
