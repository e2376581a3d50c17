// Decoding and building the timings form, the carrier, and the repairs of a
// captured code.
#include "commands/CJyCmd46.h"
#include "commands/IrTimingsForm.h"

#include <algorithm>
#include <cmath>

namespace {

// Translates between the stored bytes of a command and lists of alternating burst and space
// microseconds, and edits captured codes. A timings code holds a header, a table of pairs or the
// number of a fixed table, and sequences of four-bit indices into it. TimingsLayout finds the
// sequences, DecodeIrTimings expands them and SetIrTimings builds a new code through
// IrForm::Write. Some edits decode, change and rebuild the lists, while others patch the bytes in
// place and must keep the length byte right.
struct Table {
    const IrForm::Pair* pairs;
    size_t count;
};

// Fixed pair tables a code names by number in place of its own table.
const IrForm::Pair kTable129[] = {{560, 40500}, {9000, 4500}, {540, 1710}, {540, 584}};
// Stored indices point into these tables, so the order of the entries must not change. The values
// are whole microseconds, unlike a code's own table, which stores halves.
const IrForm::Pair kTable130[] = {{560, 97320}, {560, 48800}, {4500, 4500}, {560, 1690}, {560, 560}};
const IrForm::Pair kTable131[] = {{560, 96190}, {560, 40500}, {9000, 4500}, {9000, 2250}, {560, 1690}, {560, 560}};
const IrForm::Pair kTable132[] = {{560, 96190}, {560, 44500}, {9000, 4500}, {9000, 2250}, {536, 1720}, {540, 588}};
const IrForm::Pair kTable135[] = {{248, 45000}, {248, 1862}, {248, 800}};
const IrForm::Pair kTable136[] = {{248, 45000}, {248, 43000}, {248, 1862}, {248, 800}};
const IrForm::Pair kTable138[] = {{889, 90000}, {1778, 889}, {889, 889}};
const IrForm::Pair kTable139[] = {{889, 90000}, {1778, 889}, {889, 1778}, {889, 889}};
const IrForm::Pair kTable140[] = {{889, 90000}, {1778, 1778}, {1778, 889}, {889, 1778}, {889, 889}};
const IrForm::Pair kTable145[] = {{20000, 3980}, {986, 7990}, {3970, 3990}, {523, 1980}, {528, 975}};

template <size_t N>
Table T(const IrForm::Pair (&a)[N])
{
    return {a, N};
}

// An unknown number leaves the table untouched and returns false.
bool PredefinedTable(uint8_t number, Table& table)
{
    switch (number) {
    case 129: table = T(kTable129); return true;
    case 130: table = T(kTable130); return true;
    case 131: table = T(kTable131); return true;
    case 132: table = T(kTable132); return true;
    case 135: table = T(kTable135); return true;
    case 136: table = T(kTable136); return true;
    case 138: table = T(kTable138); return true;
    case 139: table = T(kTable139); return true;
    case 140: table = T(kTable140); return true;
    case 145: table = T(kTable145); return true;
    default: return false;
    }
}

uint16_t Word(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

// The halves of a biphase frame, merged where two of one kind meet.
class HalfBits {
public:
    void Add(bool burst, uint32_t us)
    {
        // Merging keeps the list strictly alternating. Both decoders add a burst first, so bursts
        // sit at even positions.
        if (!m_values.empty() && m_lastBurst == burst) {
            m_values.back() += us;
        } else {
            m_values.push_back(us);
            m_lastBurst = burst;
        }
    }
    // A trailing space half gives way to the gap that fills the frame.
    IrTimes Finish(uint32_t frameUs)
    {
        if (!m_values.empty() && !m_lastBurst) m_values.pop_back();
        uint64_t sum = 0;
        for (uint32_t v : m_values) sum += v;
        // After the pop the list ends with a burst, so the gap completes the last pair. Halves
        // longer than the frame give a gap of 0 instead of wrapping.
        m_values.push_back(sum < frameUs ? static_cast<uint32_t>(frameUs - sum) : 0u);
        return std::move(m_values);
    }

private:
    IrTimes m_values;
    bool m_lastBurst = false;
};

} // namespace

namespace IrForm {

bool CarrierDivisor(int32_t hz, uint16_t& divisor)
{
    // Divisor 0 stands for no carrier; the -1 of GetCarrierFrequency ends up here too.
    if (hz <= 0) {
        divisor = 0;
        return true;
    }
    // 38000 Hz gives 210.5, rounded to 211, which reads back as 37914 Hz.
    const double d = std::trunc(8000000.0 / hz + 0.5);
    if (d > 65535.0) return false;
    divisor = static_cast<uint16_t>(d);
    return true;
}

namespace {
bool AppendSequence(const std::vector<uint8_t>& indices, uint8_t flag, Bytes& out)
{
    // An empty sequence writes nothing, not even a length byte.
    if (indices.empty()) return true;
    if (indices.size() > kMaxSequence) return false;
    // The length shares its byte with the repeat flag in the top bit. The indices 0, 2, 1 without
    // the flag become 03 02 10, the last low nibble being unused.
    out.push_back(static_cast<uint8_t>(indices.size() | flag));
    for (size_t i = 0; i < indices.size(); i += 2) {
        uint8_t b = static_cast<uint8_t>((indices[i] & 0x0F) << 4);
        if (i + 1 < indices.size()) b |= indices[i + 1] & 0x0F;
        out.push_back(b);
    }
    return true;
}
} // namespace

bool Write(const std::vector<Pair>& pairs, const std::vector<uint8_t>& once, const std::vector<uint8_t>& repeat,
           uint16_t divisor, bool onceRepeats, Bytes& out)
{
    if (pairs.size() > CJyCmd46::kMaxPairs) return false;
    Bytes code = {0, 0, 0, static_cast<uint8_t>(divisor >> 8), static_cast<uint8_t>(divisor),
                  static_cast<uint8_t>(pairs.size())};
    for (const Pair& p : pairs) {
        // Times are stored in units of 2 us, so an odd microsecond is lost and anything above
        // 131071 us is refused.
        const uint32_t burst = p.burst / 2, space = p.space / 2;
        if (burst > 0xFFFF || space > 0xFFFF) return false;
        code.push_back(static_cast<uint8_t>(burst >> 8));
        code.push_back(static_cast<uint8_t>(burst));
        code.push_back(static_cast<uint8_t>(space >> 8));
        code.push_back(static_cast<uint8_t>(space));
    }
    // Without a repeat sequence the once sequence can carry the repeat flag itself; otherwise
    // onceRepeats has no effect.
    if (!AppendSequence(once, onceRepeats && repeat.empty() ? 0x80 : 0, code)) return false;
    if (!AppendSequence(repeat, 0x80, code)) return false;
    // A code without any pair would be too short to be read again.
    if (code.size() < kMinCodeSize || code.size() - 3 > 0xFF) return false;
    // The length byte counts what follows it. A NEC code with ditto has 6 header bytes, 24 of
    // pairs, 18 and 2 of sequences, 50 in all, and stores 47.
    code[2] = static_cast<uint8_t>(code.size() - 3);
    out = std::move(code);
    return true;
}

} // namespace IrForm

bool CJyCmd46::ValidTimingsHeader() const
{
    // The size test comes first, since the reads and the subtraction after it rely on it.
    return m_nFormat == kFormatTimings && m_code.size() >= IrForm::kMinCodeSize &&
           m_code[2] == static_cast<uint8_t>(m_code.size() - 3) && m_code.size() - 3 <= 0xFF;
}

bool CJyCmd46::TimingsLayout(size_t& sequences, size_t& pairs) const
{
    if (!ValidTimingsHeader()) return false;
    const uint8_t count = m_code[5];
    Table table;
    // The count byte has two meanings: up to kMaxPairs it is the size of the code's own table,
    // above that the number of a fixed one. A fixed table takes no bytes, so pairs is then 0 and
    // the sequences follow the header directly.
    if (count <= kMaxPairs) {
        pairs = count;
        sequences = IrForm::kHeaderSize + 4 * pairs;
        return sequences <= m_code.size();
    }
    if (!PredefinedTable(count, table)) return false;
    pairs = 0;
    sequences = IrForm::kHeaderSize;
    return true;
}

bool CJyCmd46::HasOwnPairTable() const
{
    size_t sequences, pairs;
    return TimingsLayout(sequences, pairs) && m_code[5] <= kMaxPairs;
}

bool CJyCmd46::DecodeIrTimings(IrTimes& once, IrTimes& repeat) const
{
    once.clear();
    repeat.clear();
    if (m_nFormat == kFormatRc6) {
        if (m_code.size() != 3) return false;
        const uint32_t t = 444;
        HalfBits h;
        h.Add(true, 6 * t);
        h.Add(false, 2 * t);
        // A 1 is burst then space here, the reverse of RC5 below. Neighbouring halves of one kind
        // merge in HalfBits, as at the start bit, whose space joins that of the first mode bit.
        auto bit = [&](bool one, uint32_t half) {
            h.Add(one, half);
            h.Add(!one, half);
        };
        bit(true, t);                                  // start
        for (int i = 0; i < 3; ++i) bit(false, t);     // mode 0
        bit(true, 2 * t);                              // trailer
        const uint32_t data = static_cast<uint32_t>(m_code[1] << 8 | m_code[2]);
        for (int i = 15; i >= 0; --i) bit((data >> i) & 1, t);
        // The code goes into the repeat list and once stays empty. The halves add up to 52 x 444 =
        // 23088 us, so the gap is 83912 us, or 444 more when the last bit is 1 and its space is
        // dropped.
        repeat = h.Finish(107000);
        return true;
    }
    if (m_nFormat == kFormatRc5) {
        if (m_code.size() != 4 || (m_code[3] & 3) != 0) return false;
        // Bit 6 belongs to the command and is masked out; other bits outside the system field
        // leave a value above 31.
        const uint32_t system = (m_code[0] ^ 31u) & ~0x40u;
        if (system > 31) return false;
        const uint32_t command = ((~m_code[3] & 0xFFu) >> 2) + ((m_code[0] & 0x40) ? 64u : 0u);
        const uint32_t t = 889;
        HalfBits h;
        // Space first, burst second for a 1.
        auto bit = [&](bool one) {
            h.Add(!one, t);
            h.Add(one, t);
        };
        h.Add(true, t);                  // the start bit's burst half
        // The field bit is inverted: commands from 64 up send a 0, and just their low six bits
        // follow below.
        bit(command < 64);               // field bit
        bit(false);                      // toggle
        for (int i = 4; i >= 0; --i) bit((system >> i) & 1);
        for (int i = 5; i >= 0; --i) bit((command >> i) & 1);
        repeat = h.Finish(114000);
        return true;
    }

    size_t pos, pairCount;
    if (!TimingsLayout(pos, pairCount)) return false;
    std::vector<IrForm::Pair> pairs;
    const uint8_t count = m_code[5];
    if (count <= kMaxPairs) {
        for (size_t i = 0; i < pairCount; ++i) {
            const size_t at = IrForm::kHeaderSize + 4 * i;
            pairs.push_back({Word(m_code, at) * 2u, Word(m_code, at + 2) * 2u});
        }
    } else {
        Table table;
        // The result needs no check, because TimingsLayout has already accepted this number.
        PredefinedTable(count, table);
        pairs.assign(table.pairs, table.pairs + table.count);
    }

    IrTimes* part = &once;
    while (pos < m_code.size()) {
        const uint8_t c = m_code[pos++];
        // The first flagged sequence switches to the repeat list, and any sequence after it lands
        // there as well, flagged or not.
        if (c & 0x80) part = &repeat;
        const unsigned n = c & 0x7F;
        uint8_t byte = 0;
        for (unsigned i = 0; i < n; ++i) {
            unsigned index;
            if (i % 2 == 0) {
                if (pos >= m_code.size()) break;   // the sequence ends with the code
                byte = m_code[pos++];
                index = byte >> 4;
            } else {
                index = byte & 0x0F;
            }
            // An index beyond the table makes the whole code undecodable, so the values gathered
            // so far are dropped as well.
            if (index >= pairs.size()) {
                once.clear();
                repeat.clear();
                return false;
            }
            part->push_back(pairs[index].burst);
            part->push_back(pairs[index].space);
        }
    }
    return true;
}

bool CJyCmd46::GetIrTimings(IrTimes& out, bool appendRepeat) const
{
    out.clear();
    IrTimes once, repeat;
    if (!DecodeIrTimings(once, repeat)) return false;
    // Without a once part the repeat part takes its place, and appendRepeat then adds it a second
    // time: a code of 26 repeating values yields 52.
    out = once.empty() ? repeat : once;
    if (appendRepeat) out.insert(out.end(), repeat.begin(), repeat.end());
    return true;
}

bool CJyCmd46::SetIrTimings(const IrTimes& once, const IrTimes& repeat, int32_t carrierHz, bool onceRepeats)
{
    if (once.size() % 2 != 0 || repeat.size() % 2 != 0) return false;
    std::vector<IrForm::Pair> table;
    auto index = [&](uint32_t burst, uint32_t space, std::vector<uint8_t>& seq) {
        for (size_t i = 0; i < table.size(); ++i) {
            // A pair close to an earlier one reuses its entry, which evens out jitter in a
            // capture: 570/1700 is stored as the 560/1690 seen before. The first match counts, not
            // the nearest.
            if (IrRelativeDeviation(burst, table[i].burst) < 0.05 &&
                IrRelativeDeviation(space, table[i].space) < 0.05) {
                seq.push_back(static_cast<uint8_t>(i));
                return true;
            }
        }
        // More distinct pairs than the table can hold fail the call; the code is replaced at the
        // very end, so it is still intact then.
        if (table.size() >= kMaxPairs) return false;
        table.push_back({burst, space});
        seq.push_back(static_cast<uint8_t>(table.size() - 1));
        return true;
    };
    std::vector<uint8_t> onceSeq, repeatSeq;
    for (size_t i = 0; i < once.size(); i += 2)
        if (!index(once[i], once[i + 1], onceSeq)) return false;
    // Both parts share one table, with the once part's pairs entered first.
    for (size_t i = 0; i < repeat.size(); i += 2)
        if (!index(repeat[i], repeat[i + 1], repeatSeq)) return false;

    uint16_t divisor;
    if (!IrForm::CarrierDivisor(carrierHz, divisor)) return false;
    Bytes code;
    if (!IrForm::Write(table, onceSeq, repeatSeq, divisor, onceRepeats, code)) return false;
    ReplaceCode(kFormatTimings, kCarrierTimings, std::move(code));
    return true;
}

int32_t CJyCmd46::GetCarrierFrequency() const
{
    // -1 means that the code cannot be read, 0 that it has no carrier.
    if (m_nFormat == kFormatRc5) return m_code.size() == 4 ? 36000 : -1;
    if (m_nFormat == kFormatRc6) return m_code.size() == 3 ? 36000 : -1;
    if (!ValidTimingsHeader()) return -1;
    const uint16_t d = Word(m_code, 3);
    return d == 0 ? 0 : static_cast<int32_t>(8000000 / d);
}

bool CJyCmd46::SetCarrierFrequency(int32_t hz)
{
    if (!ValidTimingsHeader()) return false;
    // The -1 that GetCarrierFrequency returns is accepted as no change.
    if (hz == -1) return true;
    // 0 is raised to 25000 like other low values, so a carrier cannot be switched off here.
    hz = std::clamp<int32_t>(hz, 25000, 470000);
    uint16_t d = 0;
    if (!IrForm::CarrierDivisor(hz, d)) return false;
    m_code[3] = static_cast<uint8_t>(d >> 8);
    m_code[4] = static_cast<uint8_t>(d);
    return true;
}

bool CJyCmd46::PrefixBurstSpacePair(uint32_t burstUs, uint32_t spaceUs)
{
    IrTimes once, repeat;
    if (!DecodeIrTimings(once, repeat) || (once.empty() && repeat.empty())) return false;
    // The pair goes before whatever plays first. An RC5 or RC6 code becomes a timings code in the
    // process.
    IrTimes& part = once.empty() ? repeat : once;
    part.insert(part.begin(), {burstUs, spaceUs});
    return SetIrTimings(once, repeat, GetCarrierFrequency(), false);
}

// Repairs.

bool CJyCmd46::GetBurstRange(uint32_t& smallest, uint32_t& largest) const
{
    IrTimes times;
    if (!GetIrTimings(times, true) || times.empty()) return false;
    smallest = UINT32_MAX;
    largest = 0;
    // Even positions are bursts; the spaces between them are skipped.
    for (size_t i = 0; i < times.size(); i += 2) {
        smallest = std::min(smallest, times[i]);
        largest = std::max(largest, times[i]);
    }
    return true;
}

bool CJyCmd46::OptimizeForReceiver()
{
    // The pairs are patched in the code's own bytes, which a fixed table does not have.
    if (!HasOwnPairTable()) return false;
    SetCarrierFrequency(38000);
    const size_t pairs = m_code[5];
    for (size_t i = 0; i < pairs; ++i) {
        const size_t at = IrForm::kHeaderSize + 4 * i;
        const uint32_t burst = Word(m_code, at), space = Word(m_code, at + 2);
        if (burst >= 200) continue;
        // Values count 2 us, so 200 is 400 us. What the burst gains the space loses, and the pair
        // keeps its length: 140/915, or 280/1830 us, becomes 200/855, or 400/1710 us.
        const uint32_t grow = 200 - burst;
        // A space that would shrink to 2 units or less leaves the pair as it is.
        if (space <= grow || space - grow <= 2) continue;
        const uint32_t newSpace = space - grow;
        m_code[at] = 0;
        m_code[at + 1] = 200;
        m_code[at + 2] = static_cast<uint8_t>(newSpace >> 8);
        m_code[at + 3] = static_cast<uint8_t>(newSpace);
    }
    return true;
}

bool CJyCmd46::LastSequence(size_t& start) const
{
    size_t pos, pairs;
    if (!TimingsLayout(pos, pairs) || pos >= m_code.size()) return false;
    while (pos < m_code.size()) {
        start = pos;
        // Skips the length byte and its indices, two to a byte rounded up: three indices take 1 +
        // 2 bytes.
        pos += 1 + ((m_code[pos] & 0x7Fu) + 1) / 2;
    }
    return true;
}

bool CJyCmd46::MakeLastFrameRepeater()
{
    size_t last;
    if (!LastSequence(last)) return false;
    // Setting the flag leaves the code's size alone, so the length byte stays valid.
    m_code[last] |= 0x80;
    return true;
}

bool CJyCmd46::RemoveFirstPair()
{
    IrTimes once, repeat;
    // One part must hold at least two pairs, so that removing one cannot empty the code. A once
    // part of one pair may vanish when the repeat part is longer.
    if (!DecodeIrTimings(once, repeat) || (once.size() < 4 && repeat.size() < 4)) return false;
    const bool onceWasEmpty = once.empty();
    IrTimes& part = onceWasEmpty ? repeat : once;
    part.erase(part.begin(), part.begin() + 2);
    return SetIrTimings(once, repeat, GetCarrierFrequency(), onceWasEmpty);
}

bool CJyCmd46::RemoveLastPair()
{
    size_t last;
    if (!LastSequence(last)) return false;
    const unsigned n = m_code[last] & 0x7F;
    // Only a sequence that ends with the code can be shortened from its end.
    if (n == 0 || last + 1 + (n + 1) / 2 != m_code.size()) return false;
    // The edits are made on a copy, so a refusal leaves the command as it was. The pair table is
    // kept, even if an entry is no longer used.
    Bytes code = m_code;
    if (n >= 2) {
        code[last] = static_cast<uint8_t>((code[last] & 0x80) | (n - 1));
        // An odd count had its last index alone in a byte, which goes too: from 3 to 2 indices
        // drops a byte, from 4 to 3 just leaves a nibble unused.
        if ((n - 1) % 2 == 0) code.pop_back();
    } else {
        size_t first, pairs;
        TimingsLayout(first, pairs);
        if (last == first) return false;   // the only sequence
        // A sequence with a single index disappears together with its length byte.
        code.resize(last);
    }
    code[2] = static_cast<uint8_t>(code.size() - 3);
    if (code.size() < IrForm::kMinCodeSize) return false;
    m_code = std::move(code);
    return true;
}
