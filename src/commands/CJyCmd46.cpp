/*
 * Carries an IR code between its fields, the archive and the device byte string, and tests and
 * edits it. Encode and Decode bring bit 7 of the carrier byte in line with the minimum output
 * time, while Serialize stores the byte as it stands. A test takes its wait from the code's own
 * durations where it can.
 */
#include "commands/CJyCmd46.h"

#include "commands/CommandDialogs.h"
#include "commands/IrTimingsForm.h"
#include "device/CJyProtocol.h"
#include "platform/services/Services.h"

#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(CJyCmd46, CJyCommand, 1)

double IrRelativeDeviation(double a, double b)
{
    // A zero nominal value only matches zero.
    if (b == 0) return a == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    // Relative to b, so the order of the arguments counts: 110 against 100 gives 0.1, 100 against
    // 110 about 0.09.
    return std::fabs(a - b) / b;
}

CJyCmd46::CJyCmd46() { m_nOpcode = 0x46; }

void CJyCmd46::ApplyNoMinimumBit()
{
    if (m_nMinOutputTime == 0) m_nCarrier |= 0x80;
    else m_nCarrier &= 0x7F;
}

void CJyCmd46::ReplaceCode(uint16_t format, uint8_t carrier, Bytes code)
{
    // The carrier is replaced whole, bit 7 included; the next Encode sets that bit again from the
    // minimum output time.
    m_nFormat = format;
    m_nCarrier = carrier;
    m_code = std::move(code);
}

void CJyCmd46::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nMinOutputTime << m_nFormat << m_nCarrier;
        ar.WriteByteArray(m_code);
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("IR command version");
    ar >> m_nMinOutputTime >> m_nFormat >> m_nCarrier;
    m_code = ar.ReadByteArray();
}

bool CJyCmd46::Encode(Bytes& out)
{
    ApplyNoMinimumBit();
    // The format goes high byte first: 273 is sent as 0x01, 0x11.
    out = {m_nOpcode, m_nMinOutputTime, static_cast<uint8_t>(m_nFormat >> 8), static_cast<uint8_t>(m_nFormat),
           m_nCarrier};
    out.insert(out.end(), m_code.begin(), m_code.end());
    return true;
}

bool CJyCmd46::Decode(const Bytes& in)
{
    if (!HasLayout(in, 5, false)) return false;
    m_nMinOutputTime = in[1];
    m_nFormat = static_cast<uint16_t>(in[2] << 8 | in[3]);
    m_nCarrier = in[4];
    m_code.assign(in.begin() + 5, in.end());
    ApplyNoMinimumBit();
    return true;
}

uint32_t CJyCmd46::TestWaitMs() const
{
    // Durations are microseconds, summed in 64 bits so that a long code cannot wrap: 1,500,000
    // gives 1500 + 2000 = 3500 ms. A set minimum time, or a code without readable timings, takes
    // the formula below.
    IrTimes times;
    if (m_nMinOutputTime == 0 && GetIrTimings(times, true)) {
        uint64_t total = 0;
        for (uint32_t t : times) total += t;
        return static_cast<uint32_t>(total / 1000 + 2000);
    }
    return (m_nMinOutputTime + 20u) * 100u;
}

int CJyCmd46::Test(CJyProtocol& protocol)
{
    const uint32_t wait = TestWaitMs();
    CJyCommand::Test(protocol);
    Bytes reply;
    if (protocol.ReadResponse(reply, wait)) return 1;
    AfxMessageBox("Command failed! (Improper return acknowledgement)", MB_OK);
    return 0;
}

bool CJyCmd46::Edit(bool show)
{
    if (!show) return true;
    CJyCmd46 before;
    before.CopyFrom(*this);
    CJyCmd46 working;
    if (!working.CopyFrom(*this)) return false;   // no dialog on a copy that failed
    if (!CommandDialogs::Get().RunIrCommandDialog(working)) return false;
    // Only these four parts come back from the working copy; whatever else changed on it is
    // dropped.
    m_nFormat = working.m_nFormat;
    m_nCarrier = working.m_nCarrier;
    m_code = working.m_code;
    m_nMinOutputTime = working.m_nMinOutputTime;
    return !IsEqual(before, false);
}

uint8_t CJyCmd46::ReverseBits(uint8_t b)
{
    uint8_t r = 0;
    // Bit i moves to bit 7 - i: 0x01 becomes 0x80, 0x16 becomes 0x68.
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i)) r |= static_cast<uint8_t>(0x80u >> i);
    return r;
}
