// The standard IR protocols: generating their codes from their fields and
// recognising them in decoded durations.
#include "commands/CJyCmd46.h"
#include "commands/IrTimingsForm.h"

namespace {

using IrForm::Pair;

// Builds the codes of the NEC, Sony, Sharp, RC5 and RC6 protocols from their fields and reads the
// fields back from a code. The generators for NEC, Sony and Sharp make a small table of burst and
// space pairs plus a sequence of indices into it, which IrForm::Write encodes; RC5 and RC6 are
// stored as a few packed bytes. The recognisers work on decoded durations with tolerances and
// leave the command unchanged. RecognizeIrProtocol joins both halves: it replaces a recognised
// code by a freshly generated one.
constexpr uint16_t kGeneratorDivisor = 210;   // about 38 kHz

bool Within(uint32_t value, double nominal, double fraction)
{
    return IrRelativeDeviation(value, nominal) <= fraction;
}

bool InRange(uint32_t value, double low, double high) { return value >= low && value <= high; }

// Reads values one after another; running out fails every test.
class Cursor {
public:
    // The cursor keeps a reference, so the list must outlive it.
    explicit Cursor(const IrTimes& t, size_t at = 0) : m_t(t), m_at(at) {}
    bool Next(uint32_t& v)
    {
        if (m_at >= m_t.size()) return false;
        v = m_t[m_at++];
        return true;
    }
    // The value is consumed even when the test fails.
    bool NextWithin(double nominal, double fraction)
    {
        uint32_t v;
        return Next(v) && Within(v, nominal, fraction);
    }
    size_t Position() const { return m_at; }
    void Seek(size_t at) { m_at = at; }

private:
    const IrTimes& m_t;
    size_t m_at;
};

// Biphase bits after the first: a short value must be followed by a second
// half and repeats the previous bit; a long value flips it.
bool ReadBiphaseBits(Cursor& c, int count, uint32_t half, bool& bit, uint32_t& bits)
{
    // The cursor stands before the second half of the current bit. Two short values are that half
    // and the first half of an equal bit; a long value is both halves merged, which happens where
    // the bit changes. For a half of 889 the ranges are 800.1 to 977.9 and 1600.2 to 1955.8.
    const double shortLow = half * 0.9, shortHigh = half * 1.1;
    const double longLow = 2 * half * 0.9, longHigh = 2 * half * 1.1;
    for (int i = 0; i < count; ++i) {
        uint32_t v;
        if (!c.Next(v)) return false;
        if (InRange(v, shortLow, shortHigh)) {
            if (!c.NextWithin(half, 0.1)) return false;
        } else if (InRange(v, longLow, longHigh)) {
            bit = !bit;
        } else {
            return false;
        }
        // Bits are shifted in below what the caller put in, highest first, so a first bit read
        // beforehand ends up on top.
        bits = bits << 1 | (bit ? 1u : 0u);
    }
    return true;
}

} // namespace

// Generators.

bool CJyCmd46::GenerateNecCode(uint8_t custom1, uint8_t custom2, uint8_t data1, uint8_t data2, bool repeatingData)
{
    // Bits are sent lowest first, so custom1 goes out first and data2 last.
    const uint32_t bits = custom1 | custom2 << 8 | data1 << 16 | static_cast<uint32_t>(data2) << 24;
    std::vector<uint8_t> frame = {0};
    // The start value covers the leader and the closing burst: 9000 + 4500 + 560. Each bit adds
    // its own length, and the last pair's space fills the frame to 108000 us. With 16 ones, used
    // reaches 68060 and the space is 39940.
    uint32_t used = 14060;
    for (int i = 0; i < 32; ++i) {
        const bool one = (bits >> i) & 1;
        frame.push_back(one ? 2 : 1);
        used += one ? 2250 : 1125;
    }
    frame.push_back(3);
    std::vector<Pair> pairs = {{9000, 4500}, {560, 564}, {560, 1690}, {560, 108000 - used}};
    Bytes code;
    if (repeatingData) {
        IrForm::Write(pairs, {}, frame, kGeneratorDivisor, false, code);
    } else {
        // The frame plays once and a short ditto repeats: 9000 + 2250 + 560 + 96190 is again
        // 108000 us.
        pairs.push_back({9000, 2250});
        pairs.push_back({560, 96190});
        IrForm::Write(pairs, frame, {4, 5}, kGeneratorDivisor, false, code);
    }
    ReplaceCode(kFormatTimings, kCarrierTimings, std::move(code));
    return true;
}

bool CJyCmd46::GenerateSony(uint32_t device, uint32_t button, int deviceBits)
{
    const int n = 7 + deviceBits;
    // The button takes the low seven bits and the device the bits above; excess device bits are
    // cut off, so device 33 with five bits becomes 1.
    const uint32_t bits = (button & 0x7F) | (device & ((1u << deviceBits) - 1)) << 7;
    std::vector<uint8_t> seq = {0};
    // Each counted bit adds its burst and a 600 us space. The leader's space makes up for the one
    // the final bit lacks, so frames of 15 and 20 bits last 45000 us.
    uint32_t used = 2400;
    const int counted = n == 12 ? n - 1 : n;
    for (int i = 0; i < n; ++i) {
        const bool one = (bits >> i) & 1;
        if (i < n - 1) seq.push_back(one ? 2 : 1);
        if (i < counted) used += one ? 1800 : 1200;
    }
    seq.push_back(3);
    // The final bit has no sequence entry of its own: its burst is the closing pair's, whose space
    // is the gap.
    const bool lastOne = (bits >> (n - 1)) & 1;
    const std::vector<Pair> pairs = {{2400, 600}, {600, 600}, {1200, 600}, {lastOne ? 1200u : 600u, 45000 - used}};
    Bytes code;
    IrForm::Write(pairs, {}, seq, kGeneratorDivisor, false, code);
    ReplaceCode(kFormatTimings, kCarrierTimings, std::move(code));
    return true;
}

bool CJyCmd46::GenerateSonyCode(uint32_t device, uint32_t button) { return GenerateSony(device, button, 5); }
bool CJyCmd46::GenerateSony15Code(uint32_t device, uint32_t button) { return GenerateSony(device, button, 8); }
bool CJyCmd46::GenerateSony20Code(uint32_t device, uint32_t button) { return GenerateSony(device, button, 13); }

bool CJyCmd46::GenerateSharp(uint32_t system, uint32_t data, uint32_t extension, uint32_t burst, uint32_t one,
                             uint32_t zero)
{
    const uint32_t frame1 = (system & 0x1F) | (data & 0x3F) << 5 | (extension & 0x0F) << 11;
    // The second frame inverts bits 5 to 14, data and extension, and keeps the system bits.
    const uint32_t frame2 = frame1 ^ 0x7FE0;
    std::vector<uint8_t> seq;
    auto frame = [&](uint32_t bits, uint8_t closing) {
        // Burst and space add up to 2110 for a one and 1050 for a zero in both the normal and the
        // wide form, so one calculation serves both.
        uint32_t used = burst;
        for (int i = 0; i < 15; ++i) {
            const bool b = (bits >> i) & 1;
            seq.push_back(b ? 2 : 3);
            used += b ? 2110 : 1050;
        }
        seq.push_back(closing);
        return 68000 - used;
    };
    // The calls append to the same sequence, so their order is the order of transmission. System 1
    // with the other fields 0 has one 1 bit in the first frame and 11 in the second, which gives
    // gaps of 50910 and 40310 us.
    const uint32_t gap1 = frame(frame1, 0);
    const uint32_t gap2 = frame(frame2, 1);
    const std::vector<Pair> pairs = {{burst, gap1}, {burst, gap2}, {burst, one}, {burst, zero}};
    Bytes code;
    IrForm::Write(pairs, {}, seq, kGeneratorDivisor, false, code);
    ReplaceCode(kFormatTimings, kCarrierTimings, std::move(code));
    return true;
}

bool CJyCmd46::GenerateSharpCode(uint32_t system, uint32_t data, uint32_t extension)
{
    return GenerateSharp(system, data, extension, 280, 1830, 770);
}

bool CJyCmd46::GenerateSharpWideCode(uint32_t system, uint32_t data, uint32_t extension)
{
    return GenerateSharp(system, data, extension, 450, 1660, 600);
}

bool CJyCmd46::GenerateRc5Code(uint32_t system, uint32_t command)
{
    if (system > 31 || command > 127) return false;
    // The system is stored inverted in the low five bits; bit 6 marks a command of 64 or more.
    // System 5 with command 70 gives 0x5A here and 0xE4 in the last byte.
    const uint8_t b0 = static_cast<uint8_t>((system ^ 31) | (command >= 64 ? 0x40 : 0));
    // The two lowest bits stay 0; the decoder and the recogniser reject a code where they are set.
    const uint8_t b3 = static_cast<uint8_t>((~command & 0x3F) << 2);
    ReplaceCode(kFormatRc5, kCarrierRc, {b0, 0, 0, b3});
    return true;
}

bool CJyCmd46::GenerateRc6Code(uint8_t system, uint8_t command)
{
    ReplaceCode(kFormatRc6, kCarrierRc, {0x80, system, command});
    return true;
}

// Recognisers.

bool CJyCmd46::RecognizeNecCode(uint32_t& custom1, uint32_t& custom2, uint32_t& data1, uint32_t& data2,
                                bool& repeatingData) const
{
    if (m_nFormat == kFormatNecCompact) {
        if (m_code.size() != 4) return false;
        custom1 = static_cast<uint8_t>(~ReverseBits(m_code[0]));
        custom2 = static_cast<uint8_t>(~ReverseBits(m_code[1]));
        data1 = static_cast<uint8_t>(~ReverseBits(m_code[3]));
        // data1 must be set first: the high nibble of data2 is derived as its complement, and just
        // the low nibble is read from the stored byte.
        data2 = static_cast<uint8_t>((~data1 & 0xF0) | (~ReverseBits(m_code[2]) & 0x0F));
        repeatingData = false;   // the compact form plays its frame once
        return true;
    }
    IrTimes once, repeat;
    if (!DecodeIrTimings(once, repeat)) return false;
    const bool hasRepeat = !repeat.empty();
    // Joining the lists lets one set of indices serve a frame in either part and puts a ditto
    // right behind the frame.
    once.insert(once.end(), repeat.begin(), repeat.end());
    const IrTimes& t = once;
    // A frame is 68 values: two for the leader, 64 for the bits, and the closing burst with its
    // gap.
    if (t.size() < 68) return false;
    if (!Within(t[0], 9000, 0.1) || !Within(t[1], 4500, 0.1)) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 32; ++i) {
        const uint32_t burst = t[2 + 2 * i], space = t[3 + 2 * i];
        if (!Within(burst, 560, 0.1)) return false;
        if (InRange(space, 1521, 1859)) bits |= 1u << i;
        else if (!InRange(space, 508.5, 621.5)) return false;
    }
    if (!Within(t[66], 560, 0.1) || t[67] < 4500) return false;
    bool ditto = false;
    // A ditto and a second full frame both begin with 9000 and have 560 at index 70; the space
    // between tells them apart, 2250 against 4500.
    if (t.size() >= 72) {
        if (!Within(t[68], 9000, 0.1) || !Within(t[70], 560, 0.1)) return false;
        ditto = IrRelativeDeviation(t[69], 2250) < 0.1;
    }
    // A repeat part that is no ditto means that the whole frame repeats.
    repeatingData = hasRepeat && !ditto;
    custom1 = bits & 0xFF;
    custom2 = bits >> 8 & 0xFF;
    data1 = bits >> 16 & 0xFF;
    data2 = bits >> 24 & 0xFF;
    return true;
}

bool CJyCmd46::RecognizeSony(int n, uint32_t minGap, uint32_t& device, uint32_t& button) const
{
    IrTimes t;
    if (!GetIrTimings(t, true)) return false;
    // Value 0 is the leader burst; then each bit is a 600 us space followed by its burst, and the
    // gap comes last. For 12 bits that makes 26 values with the gap at index 25.
    if (t.size() < static_cast<size_t>(2 * n + 2)) return false;
    if (!Within(t[0], 2400, 0.1)) return false;
    uint32_t bits = 0;
    for (int i = 0; i < n; ++i) {
        if (!Within(t[2 * i + 1], 600, 0.1)) return false;
        const uint32_t burst = t[2 * i + 2];
        if (InRange(burst, 1080, 1320)) bits |= 1u << i;
        else if (!InRange(burst, 540, 660)) return false;
    }
    // The gap also tells the lengths apart: a 15-bit code has a 600 us space at index 25 and fails
    // as 12 bits.
    if (t[2 * n + 1] < minGap) return false;
    button = bits & 0x7F;
    device = bits >> 7;
    return true;
}

bool CJyCmd46::RecognizeSony12Code(uint32_t& device, uint32_t& button) const
{
    // The least gap is 80% of the shortest one that GenerateSony makes, with all bits 1: 45000 -
    // 2400 - 11 x 1800 is 22800, and 80% of it 18240. The same sum over 15 and 20 bits gives 12480
    // and 5280.
    return RecognizeSony(12, 18240, device, button);
}
bool CJyCmd46::RecognizeSony15Code(uint32_t& device, uint32_t& button) const
{
    return RecognizeSony(15, 12480, device, button);
}
bool CJyCmd46::RecognizeSony20Code(uint32_t& device, uint32_t& button) const
{
    return RecognizeSony(20, 5280, device, button);
}

bool CJyCmd46::RecognizeSharp(bool wide, uint32_t& system, uint32_t& data, uint32_t& extension) const
{
    IrTimes t;
    if (!GetIrTimings(t, true) || t.size() < 64) return false;
    const double burst = wide ? 450 : 280;
    // The limits lie 20% around the spaces that the generators use, 770 and 1830 or, for wide
    // bursts, 600 and 1660.
    const double zeroLow = wide ? 480 : 616, zeroHigh = wide ? 720 : 924;
    const double oneLow = wide ? 1328 : 1464, oneHigh = wide ? 1992 : 2196;
    auto frame = [&](size_t at, uint32_t& bits) {
        bits = 0;
        for (int i = 0; i < 15; ++i) {
            if (!Within(t[at + 2 * i], burst, 0.2)) return false;
            const uint32_t space = t[at + 2 * i + 1];
            if (InRange(space, oneLow, oneHigh)) bits |= 1u << i;
            else if (!InRange(space, zeroLow, zeroHigh)) return false;
        }
        return true;
    };
    uint32_t frame1, frame2;
    if (!frame(0, frame1) || !Within(t[30], burst, 0.2)) return false;
    // The second frame starts at index 32, behind 15 bit pairs, the closing burst and the gap.
    // Undoing its inversion must give the first frame, which guards against chance matches.
    if (!frame(32, frame2) || (frame2 ^ 0x7FE0) != frame1) return false;
    system = frame1 & 0x1F;
    data = frame1 >> 5 & 0x3F;
    extension = frame1 >> 11 & 0x0F;
    return true;
}

bool CJyCmd46::RecognizeSharpCode(uint32_t& system, uint32_t& data, uint32_t& extension) const
{
    return RecognizeSharp(false, system, data, extension);
}
bool CJyCmd46::RecognizeSharpWideCode(uint32_t& system, uint32_t& data, uint32_t& extension) const
{
    return RecognizeSharp(true, system, data, extension);
}

bool CJyCmd46::RecognizeRc5Code(uint32_t& system, uint32_t& command) const
{
    if (m_nFormat == kFormatRc5 && m_code.size() == 4) {
        if ((m_code[3] & 3) != 0) return false;
        // Undoes the packing of GenerateRc5Code; a set bit 5 or 7 leaves a value above 31 and is
        // refused.
        const uint32_t s = (m_code[0] ^ 31u) & ~0x40u;
        const uint32_t c = ((~m_code[3] & 0xFFu) >> 2) + ((m_code[0] & 0x40) ? 64u : 0u);
        if (s > 31 || c >= 128) return false;
        system = s;
        command = c;
        return true;
    }
    IrTimes t;
    if (!GetIrTimings(t, true) || t.size() < 16) return false;
    Cursor c(t);
    bool bit;
    uint32_t extra = 0;
    uint32_t v;
    c.Next(v);
    // The first burst shows the field bit. A 1 begins with a space, so the start burst stands
    // alone at 889; a 0 begins with a burst, which merges into 1778 and adds 64 to the command.
    if (Within(v, 889, 0.1)) {
        if (!c.NextWithin(889, 0.1)) return false;
        bit = true;
    } else if (Within(v, 1778, 0.1)) {
        bit = false;
        extra = 64;
    } else {
        return false;
    }
    uint32_t bits = 0;
    if (!ReadBiphaseBits(c, 12, 889, bit, bits)) return false;
    // A final 1 still owes its burst half; the space half of a final 0 has merged into the gap.
    if (bit && !c.NextWithin(889, 0.1)) return false;
    if (!c.Next(v) || v < 81000) return false;
    // The 12 bits are the toggle, five of system and six of command; the mask drops the toggle.
    system = bits >> 6 & 0x1F;
    command = (bits & 0x3F) + extra;
    return true;
}

bool CJyCmd46::RecognizeRc6Code(uint32_t& system, uint32_t& command) const
{
    if (m_nFormat == kFormatRc6 && m_code.size() == 3) {
        system = m_code[1];
        command = m_code[2];
        return true;
    }
    IrTimes t;
    if (!GetIrTimings(t, true) || t.size() < 16) return false;
    const double leader[8] = {2664, 888, 444, 888, 444, 444, 444, 444};
    for (int i = 0; i < 8; ++i)
        if (!Within(t[i], leader[i], 0.1)) return false;
    bool bit;
    size_t next;
    // The trailer has double halves, and its neighbours may merge with it. A 1 joins the burst
    // before it, 444 + 888; its space reads 1332 when the first data bit is 0, and 888 when it is
    // 1. The other branch is a trailer of 0, whose burst grows to 1332 when a 1 follows. In each
    // case next points at the second half of the first data bit.
    if (Within(t[8], 1332, 0.1)) {
        if (Within(t[9], 1332, 0.1)) {
            bit = false;
            next = 10;
        } else if (Within(t[9], 888, 0.1) && Within(t[10], 444, 0.1)) {
            bit = true;
            next = 11;
        } else {
            return false;
        }
    } else if (Within(t[8], 444, 0.1) && Within(t[9], 888, 0.1)) {
        if (Within(t[10], 888, 0.1) && Within(t[11], 444, 0.1)) {
            bit = false;
            next = 12;
        } else if (Within(t[10], 1332, 0.1)) {
            bit = true;
            next = 11;
        } else {
            return false;
        }
    } else {
        return false;
    }
    Cursor c(t, next);
    // The first data bit is already known, so 15 more complete the 16 bits of system and command.
    uint32_t bits = bit ? 1u : 0u;
    if (!ReadBiphaseBits(c, 15, 444, bit, bits)) return false;
    // After a 0 its burst half is still to come.
    if (!bit && !c.NextWithin(444, 0.1)) return false;
    uint32_t gap;
    if (!c.Next(gap) || gap < 75524.4) return false;
    system = bits >> 8 & 0xFF;
    command = bits & 0xFF;
    return true;
}

bool CJyCmd46::RecognizeIrProtocol()
{
    uint32_t a, b, c, d;
    bool repeating;
    // The first match wins. A generator replaces the code, so measured durations give way to
    // nominal ones; without a match the code stays as it was.
    if (RecognizeNecCode(a, b, c, d, repeating))
        return GenerateNecCode(static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                               static_cast<uint8_t>(d), repeating);
    if (RecognizeRc5Code(a, b)) return GenerateRc5Code(a, b);
    if (RecognizeRc6Code(a, b)) return GenerateRc6Code(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
    if (RecognizeSharpCode(a, b, c)) return GenerateSharpCode(a, b, c);
    return false;
}
