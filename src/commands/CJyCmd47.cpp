/*
 * Carries a serial command as a nine-byte head followed by a data block of free length. The flag
 * bytes in the head also choose the baud rate, from which a test works out how long to wait for
 * the reply. The line settings can be loaded from and saved to the profile as defaults for other
 * commands.
 */
#include "commands/CJyCmd47.h"

#include "commands/CommandDialogs.h"
#include "platform/settings/Profile.h"

IMPLEMENT_SERIAL(CJyCmd47, CJyCommand, 1)

namespace {
const char* const kSerialSection = "Settings\\SerialData";
const uint32_t kBaudRates[8] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600};
} // namespace

CJyCmd47::CJyCmd47() { m_nOpcode = 0x47; }

void CJyCmd47::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    // The data block follows these bytes in the archive, so reading must keep the same order.
    SerializeBytes(ar, 1, {&m_nReserved, &m_nFlags1, &m_nFlags2, &m_nCharDelay, &m_nRespTimeout, &m_nRespLength});
    if (ar.IsStoring()) ar.WriteByteArray(m_data);
    else m_data = ar.ReadByteArray();
}

bool CJyCmd47::Encode(Bytes& out)
{
    out = {m_nOpcode,    m_nTargetAddress, m_nSubAddress,  m_nReserved, m_nFlags1,
           m_nFlags2,    m_nCharDelay,     m_nRespTimeout, m_nRespLength};
    out.insert(out.end(), m_data.begin(), m_data.end());
    // At most 127 bytes are accepted, which leaves 118 for the data after the head. The buffer is
    // filled even when the result is false.
    return out.size() < 128;
}

bool CJyCmd47::Decode(const Bytes& in)
{
    if (!HasLayout(in, 9, false)) return false;
    m_nTargetAddress = in[1];
    m_nSubAddress = in[2];
    m_nReserved = in[3];
    m_nFlags1 = in[4];
    m_nFlags2 = in[5];
    m_nCharDelay = in[6];
    m_nRespTimeout = in[7];
    m_nRespLength = in[8];
    m_data.assign(in.begin() + 9, in.end());
    return true;
}

// The mask keeps the index inside the eight entries; flags of 4 give 9600.
uint32_t CJyCmd47::BaudRate() const { return kBaudRates[m_nFlags2 & 7]; }

int32_t CJyCmd47::TestWaitMs() const
{
    // Signed, since n - 2 goes below zero for short data; even then the fixed 1000 ms outweighs
    // it. 20 bytes at 9600 baud with a character delay of 5 and no response timeout give 22 + 90 +
    // 1000 = 1112 ms.
    const int32_t n = static_cast<int32_t>(m_data.size());
    const int32_t transfer = static_cast<int32_t>(n * (11000.0 / BaudRate()));
    return transfer + m_nCharDelay * (n - 2) + (m_nRespTimeout + 10) * 100;
}

int CJyCmd47::Test(CJyProtocol& protocol)
{
    const int32_t wait = TestWaitMs();
    return TestWithReply(protocol, wait > 0 ? static_cast<uint32_t>(wait) : 0u);
}

bool CJyCmd47::Edit(bool show)
{
    if (!show) return true;
    CJyCmd47 before;
    before.CopyFrom(*this);
    // The dialog works on a copy, so cancelling it leaves this command as it was.
    CJyCmd47 working;
    if (!working.CopyFrom(*this)) return false;   // no dialog on a copy that failed
    if (!CommandDialogs::Get().RunSerialCommandDialog(working)) return false;
    CopyFrom(working);
    return !IsEqual(before, false);
}

void CJyCmd47::LoadSerialDefaults()
{
    // Profile values are cut to their low byte; a missing key gives no character delay and 4 for
    // both flag bytes.
    m_nCharDelay = static_cast<uint8_t>(GetProfileInt(kSerialSection, "Character Delay", 0));
    m_nFlags1 = static_cast<uint8_t>(GetProfileInt(kSerialSection, "Flags1", 4));
    if (!(m_nFlags1 & 0x04)) m_nFlags1 |= 0x08;   // 7 data bits go with 2 stop bits
    m_nFlags2 = static_cast<uint8_t>(GetProfileInt(kSerialSection, "Flags2", 4));
    m_nRespTimeout = 0;
    m_nRespLength = 0;
}

void CJyCmd47::SaveSerialDefaults() const
{
    WriteProfileInt(kSerialSection, "Character Delay", m_nCharDelay);
    WriteProfileInt(kSerialSection, "Flags1", m_nFlags1);
    WriteProfileInt(kSerialSection, "Flags2", m_nFlags2);
    WriteProfileInt(kSerialSection, "Response Timeout", m_nRespTimeout);
    WriteProfileInt(kSerialSection, "Response Length", m_nRespLength);
}
