/*
 * Plays the boot loader's side of the link. OnBytes answers handshake bytes and gathers the rest
 * into records, cut by their length field; OnRecord decodes and checks a complete record, changes
 * the flash or the status, and replies. Both OnRecord and Erase run while OnBytes holds m_mutex.
 * The counted faults go down by one for each command they hit, then normal answers resume.
 */
#include "support/IspSimulator.h"

#include <algorithm>

namespace {

// Lower-case hexadecimal gives -1 as well, so a record written that way is refused.
int Digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string HexByte(uint8_t v)
{
    static const char d[] = "0123456789ABCDEF";
    return {d[v >> 4], d[v & 15]};
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Reads four bytes from `at` without a check; the caller has made sure that eight are there.
uint32_t Be32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

} // namespace

// Programming can only clear bits, so data written to this flash before an erase reads back as
// 0x00.
IspSimulator::IspSimulator(size_t flashBytes) : m_flash(flashBytes, 0x00) {}

void IspSimulator::SetIds(uint8_t manufacturer, uint16_t device)
{
    Locked([&] {
        m_manufacturer = manufacturer;
        m_device = device;
    });
}

void IspSimulator::SetStatus(uint8_t status) { Set(m_status, status); }

void IspSimulator::FillFlash(uint8_t value)
{
    Locked([&] { std::fill(m_flash.begin(), m_flash.end(), value); });
}

void IspSimulator::SetHandshakeFault(bool on) { Set(m_handshakeFault, on); }
void IspSimulator::SetReadEchoFault(bool on) { Set(m_readEchoFault, on); }
void IspSimulator::RejectDataRecords(int times) { Set(m_rejectData, times); }
void IspSimulator::SilenceBankErases(int times) { Set(m_silentBankErases, times); }
void IspSimulator::RefuseStatusClears(int times) { Set(m_refuseClears, times); }

std::vector<std::string> IspSimulator::Records() const { return Get(m_records); }
std::vector<std::pair<uint32_t, uint32_t>> IspSimulator::Erased() const { return Get(m_erased); }
Bytes IspSimulator::Flash(uint32_t address, size_t n) const { return Read(m_flash, address, n); }
uint8_t IspSimulator::Status() const { return Get(m_status); }
int IspSimulator::Oscillator() const { return Get(m_oscillator); }
int IspSimulator::Cmd0A04() const { return Get(m_cmd0A04); }
int IspSimulator::HandshakeBytes() const { return Get(m_handshake); }

void IspSimulator::OnBytes(const uint8_t* data, size_t n, SimLink& link)
{
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(data[i]);
        // Between records only ":" and "U" mean something. Other bytes, such as the CR LF after a
        // record, are dropped without an answer.
        if (!m_inRecord) {
            if (c == ':') {
                m_inRecord = true;
                m_pending = ":";
            } else if (c == 'U') {
                // The first "U" of a handshake always echoes; the fault spoils the rest.
                link.Send({static_cast<uint8_t>(m_handshakeFault && m_handshake > 0 ? 'X' : 'U')});
                ++m_handshake;
            }
            continue;
        }
        m_pending += c;
        if (m_pending.size() >= 3) {
            int hi = Digit(m_pending[1]), lo = Digit(m_pending[2]);
            // The length byte counts only data; address, type and checksum add five bytes. For
            // ":04..." that is 1 + 2 * (4 + 5) = 19 characters. A bad length digit ends the record
            // at three characters, and OnRecord then refuses it.
            size_t need = (hi < 0 || lo < 0) ? 3 : 1 + 2 * (size_t(hi * 16 + lo) + 5);
            if (m_pending.size() >= need) {
                m_inRecord = false;
                std::string text;
                text.swap(m_pending);
                OnRecord(text, link);
            }
        }
    }
}

void IspSimulator::Erase(uint32_t first, uint32_t last)
{
    m_erased.emplace_back(first, last);
    // `last` is included. The range is logged as asked for, while addresses beyond the flash are
    // skipped.
    for (uint64_t a = first; a <= last && a < m_flash.size(); ++a) m_flash[a] = 0xFF;
}

void IspSimulator::OnRecord(const std::string& text, SimLink& link)
{
    m_records.push_back(text);
    const Bytes refused = ToBytes(text + "!\r\n");
    Bytes b;
    for (size_t i = 1; i + 1 < text.size(); i += 2) {
        int hi = Digit(text[i]), lo = Digit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            link.Send(refused);
            return;
        }
        b.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    uint8_t sum = 0;
    for (uint8_t v : b) sum = static_cast<uint8_t>(sum + v);
    // The size is tested first so that the subtraction can't wrap. All bytes, checksum included,
    // must add up to 0 modulo 256: 04 00 10 00 AA BB CC DD DE gives 0x400, whose low byte is 0.
    if (b.size() < 5 || b[0] != b.size() - 5 || sum != 0) {
        link.Send(refused);
        return;
    }
    const uint16_t address = static_cast<uint16_t>(b[1] << 8 | b[2]);
    const uint8_t type = b[3];
    const Bytes d(b.begin() + 4, b.end() - 1);
    const Bytes accepted = ToBytes(text + ".\r\n");

    switch (type) {
    case 0x00:
        if (m_rejectData > 0) {
            --m_rejectData;
            link.Send(refused);
            return;
        }
        // ANDing keeps a bit only where old and new both have it: 0xAA over an erased 0xFF stays
        // 0xAA, over 0x0F it becomes 0x0A.
        for (size_t j = 0; j < d.size(); ++j)
            if (address + j < m_flash.size()) m_flash[address + j] &= d[j];
        link.Send(accepted);
        return;
    case 0x02:
        if (d.size() == 1) m_oscillator = d[0];
        link.Send(accepted);
        return;
    case 0x03:
        if (d.size() == 2 && d[0] == 0x0C) {
            // The upper digit of the second byte picks the 4 KB block: 0x30 gives 3 * 0x1000, so
            // 0x3000 to 0x3FFF is erased.
            uint32_t first = uint32_t(d[1] / 0x10) * 0x1000;
            Erase(first, first + 0xFFF);
        } else if (d.size() == 3 && d[0] == 0x01 && d[1] == 0x00) {
            // Here the byte is divided by 0x20: 0x40 gives block 2, which is 0x4000 to 0x5FFF.
            uint32_t first = uint32_t(d[2] / 0x20) * 0x2000;
            Erase(first, first + 0x1FFF);
        } else if (d.size() == 3 && d[0] == 0x06 && d[1] == 0x01 && d[2] == 0xFC) {
            // Accepting 06 01 FC leaves m_status as it is; 06 00 00 is the command that sets it to
            // 0.
            if (m_refuseClears > 0) {
                --m_refuseClears;
                link.Send(refused);
                return;
            }
        } else if (d.size() == 3 && d[0] == 0x06 && d[1] == 0x00 && d[2] == 0x00) {
            m_status = 0;
        } else if (d.size() == 3 && d[0] == 0x0A && d[1] == 0x04) {
            m_cmd0A04 = d[2];
        }
        // Commands of this type that match no case above are accepted too, without effect.
        link.Send(accepted);
        return;
    case 0x05: {
        // -1 means that no read command matched, which keeps a real value of 0 apart from a
        // refusal.
        int value = -1;
        if (d.size() == 2 && d[0] == 0x00 && d[1] == 0x00) value = m_manufacturer;
        else if (d.size() == 2 && d[0] == 0x00 && d[1] == 0x01) value = m_device >> 8;
        else if (d.size() == 2 && d[0] == 0x00 && d[1] == 0x02) value = m_device & 0xFF;
        else if (d.size() == 2 && d[0] == 0x07 && d[1] == 0x01) value = m_status;
        if (value < 0) {
            link.Send(refused);
            return;
        }
        std::string echo = text;
        // Spoils the first length digit of the echo; the value after it stays right.
        if (m_readEchoFault) echo[1] = '#';
        link.Send(ToBytes(echo + HexByte(static_cast<uint8_t>(value)) + ".\r\n"));
        return;
    }
    case 0x06:
        if (d.size() == 8) {
            // A silenced erase changes no flash and isn't logged in m_erased either, though its
            // record is.
            if (m_silentBankErases > 0) {
                --m_silentBankErases;
                return;
            }
            // The data holds the first and last address, high byte first: 00 01 00 00 00 01 FF FF
            // erases 0x10000 to 0x1FFFF.
            Erase(Be32(d, 0), Be32(d, 4));
            link.Send({'.'});
            return;
        }
        link.Send(refused);
        return;
    default:
        link.Send(refused);
        return;
    }
}
