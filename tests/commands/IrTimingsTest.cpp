// Also tests CJyCmd46 and IrProtocols.
// The IR code engine: timings form, carrier, generators and recognisers.
#include "commands/CJyCmd46.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Builds a code in the timings form straight from hex, with nothing checked, so the tests can also
// hand in damaged bytes. The carrier field gets 16, the value SetIrTimings leaves there too.
CJyCmd46 Timings(const char* hex)
{
    CJyCmd46 c;
    c.m_nFormat = CJyCmd46::kFormatTimings;
    c.m_nCarrier = 16;
    c.m_code = Hex(hex);
    return c;
}

uint64_t Sum(const IrTimes& t) { return std::accumulate(t.begin(), t.end(), uint64_t(0)); }

// The form as these bytes show it: byte 2 is the size less 3, bytes 3 and 4 the carrier divisor,
// byte 5 the pair count. Each pair is two big-endian words in units of 2 us, so 01 18 is 280 and
// means 560 us. Then come the sequences, each a count byte followed by 4-bit pair indices, high
// nibble first; bit 7 of the count starts the repeat part.
TEST(IrDecode, TimingsFormPartsAndSequences)
{
    // Two pairs; a once sequence of 3, a repeat sequence, then a sequence
    // whose clear bit 7 does not switch back to the once part.
    CJyCmd46 c = Timings("00 00 12 00 D2 02  01 18 01 1A  02 30 03 4D  03 01 10  82 10  01 00");
    IrTimes once, repeat;
    ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
    // Count 03 with the nibbles 0, 1, 1 and an unused 0 gives pair 0 once and pair 1 twice. An odd
    // count leaves the last low nibble unread.
    EXPECT_EQ(once, (IrTimes{560, 564, 1120, 1690, 1120, 1690}));
    EXPECT_EQ(repeat, (IrTimes{1120, 1690, 560, 564, 560, 564}));

    IrTimes one;
    ASSERT_TRUE(c.GetIrTimings(one, false));
    EXPECT_EQ(one, once);
    // With true the repeat part is appended to the once part, here 6 + 6 values.
    ASSERT_TRUE(c.GetIrTimings(one, true));
    EXPECT_EQ(one.size(), 12u);
    // Without a once part the repeat part comes twice.
    CJyCmd46 r = Timings("00 00 09 00 00 01  01 18 01 1A  81 00");
    ASSERT_TRUE(r.GetIrTimings(one, true));
    EXPECT_EQ(one, (IrTimes{560, 564, 560, 564}));
}

TEST(IrDecode, PredefinedTablesAndEdgeCases)
{
    IrTimes once, repeat;
    // With bit 7 set, byte 5 names a predefined table and no pairs are stored, so the sequences
    // begin at byte 6. The nibbles 0 and 1 of the byte 01 pick the first two pairs of table 0x81.
    ASSERT_TRUE(Timings("00 00 05 00 D2 81 02 01").DecodeIrTimings(once, repeat));
    EXPECT_EQ(once, (IrTimes{560, 40500, 9000, 4500}));
    // Count 81 is a repeat sequence of one index, and the high nibble of 40 picks pair 4 of the
    // table.
    ASSERT_TRUE(Timings("00 00 05 00 D2 91 81 40").DecodeIrTimings(once, repeat));   // table 145
    EXPECT_EQ(repeat, (IrTimes{528, 975}));

    // A sequence that runs past the end ends with the code.
    ASSERT_TRUE(Timings("00 00 09 00 00 01 01 18 01 1A 05 00").DecodeIrTimings(once, repeat));
    EXPECT_EQ(once, (IrTimes{560, 564, 560, 564}));
    // No sequences: two empty parts, and nothing for the recognisers.
    CJyCmd46 empty = Timings("00 00 05 00 00 01 01 18 01 1A");
    // Ten bytes need the length 10 - 3 = 7. With the 5 from the text the code would be refused for
    // its length and never reach the case without sequences.
    empty.m_code[2] = 7;
    ASSERT_TRUE(empty.DecodeIrTimings(once, repeat));
    EXPECT_TRUE(once.empty() && repeat.empty());
    uint32_t a, b;
    EXPECT_FALSE(empty.RecognizeSony12Code(a, b));
    EXPECT_FALSE(empty.RecognizeRc5Code(a, b));

    const char* damaged[] = {
        "00 00 04 00 00 00 01",                      // fewer than 8 bytes
        "00 00 06 00 00 01 01 18 01 1A 01 00",       // wrong length byte
        "00 00 07 00 00 02 01 18 01 1A",             // pair table beyond the code
        "00 00 09 00 00 01 01 18 01 1A 02 01",       // index beyond the pair table
        "00 00 05 00 00 86 02 01",                   // no such predefined table
        "00 00 05 00 00 11 02 01",                   // 17 pairs
        "00 00 05 00 00 8A 01 30",                   // index 3 of a 3-pair table
    };
    for (const char* d : damaged) {
        SCOPED_TRACE(d);
        // A leftover value shows that a refused decode empties the once part instead of leaving
        // what the caller had in it.
        once = {1};
        EXPECT_FALSE(Timings(d).DecodeIrTimings(once, repeat));
        EXPECT_TRUE(once.empty());
        EXPECT_EQ(Timings(d).ExportProntoHex(), "");
    }
    CJyCmd46 other;
    other.m_nFormat = 77;
    // These bytes are sound in the timings form, so the refusal can come from the unknown format
    // number alone.
    other.m_code = Hex("00 00 05 00 00 01 01 18 01 1A 01 00");
    EXPECT_FALSE(other.DecodeIrTimings(once, repeat));
}

TEST(IrDecode, Rc6AndRc5Forms)
{
    CJyCmd46 rc6;
    ASSERT_TRUE(rc6.GenerateRc6Code(0, 0));
    EXPECT_EQ(rc6.m_code, Hex("80 00 00"));
    EXPECT_EQ(rc6.m_nCarrier, 136);
    IrTimes once, repeat;
    ASSERT_TRUE(rc6.DecodeIrTimings(once, repeat));
    EXPECT_TRUE(once.empty());
    ASSERT_GE(repeat.size(), 10u);
    // Half-bits of the same level merge into one duration. The first 1332 is the 444 us mark of
    // the last mode bit plus the 888 us half of the double-width bit; the second is that bit's
    // other 888 us half plus the 444 us space of the first data bit.
    EXPECT_EQ(IrTimes(repeat.begin(), repeat.begin() + 10),
              (IrTimes{2664, 888, 444, 888, 444, 444, 444, 444, 1332, 1332}));
    // The closing space fills the frame up to a fixed 107 ms, so its length depends on the bits
    // sent before it.
    EXPECT_EQ(Sum(repeat), 107000u);
    EXPECT_EQ(repeat.size() % 2, 0u);

    CJyCmd46 rc5;
    ASSERT_TRUE(rc5.GenerateRc5Code(5, 70));
    EXPECT_EQ(rc5.m_nFormat, 232);
    // The first byte holds the complement of the five system bits, 5 = 00101 becoming 11010 = 1A,
    // plus 40 for a command of 64 or more. The last byte holds the complement of the low six
    // command bits in its upper six bits: 70 - 64 = 6 = 000110 becomes 111001, which is E4.
    EXPECT_EQ(rc5.m_code, Hex("5A 00 00 E4"));
    ASSERT_TRUE(rc5.DecodeIrTimings(once, repeat));
    // A command from 64 up clears the second start bit. Its mark half then comes first and merges
    // with the mark of the first start bit into 1778 us. For command 6 below the bit stays set,
    // and its mark merges with that of the toggle bit instead.
    EXPECT_EQ(IrTimes(repeat.begin(), repeat.begin() + 3), (IrTimes{1778, 889, 889}));
    EXPECT_EQ(Sum(repeat), 114000u);
    ASSERT_TRUE(rc5.GenerateRc5Code(5, 6));
    ASSERT_TRUE(rc5.DecodeIrTimings(once, repeat));
    EXPECT_EQ(IrTimes(repeat.begin(), repeat.begin() + 3), (IrTimes{889, 889, 1778}));

    EXPECT_FALSE(rc5.GenerateRc5Code(32, 0));
    EXPECT_FALSE(rc5.GenerateRc5Code(0, 128));
    EXPECT_EQ(rc5.m_code, Hex("1A 00 00 E4"));   // unchanged by the refusals
    // One code each with a low bit set in the last byte, with bit 5 set in the first byte, and
    // with a byte missing.
    const char* badRc5[] = {"1A 00 00 E5", "3A 00 00 E4", "1A 00 E4"};
    for (const char* b : badRc5) {
        CJyCmd46 c;
        c.m_nFormat = CJyCmd46::kFormatRc5;
        c.m_code = Hex(b);
        EXPECT_FALSE(c.DecodeIrTimings(once, repeat)) << b;
        // The carrier lookup goes by the size alone: the two four-byte codes do not decode and
        // still answer 36000, while the three-byte one gives -1.
        EXPECT_EQ(c.GetCarrierFrequency(), c.m_code.size() == 4 ? 36000 : -1);
    }
}

// The divisor is 8,000,000 / 38000 = 210.5, rounded to 211 = D3. The indices 0, 0, 1 pack into the
// bytes 00 10, with the last nibble as padding.
TEST(IrBuild, PairsWithinFivePercentShareAnEntry)
{
    CJyCmd46 c;
    ASSERT_TRUE(c.SetIrTimings({1000, 2000, 1040, 1920, 1060, 2000}, {}, 38000, false));
    // 1040/1920 is 4 % off and shares entry 0, which keeps the first values;
    // 1060 is 6 % off and makes a new entry.
    EXPECT_EQ(ToHex(c.m_code), ToHex(Hex("00 00 0E 00 D3 02  01 F4 03 E8  02 12 03 E8  03 00 10")));
    EXPECT_EQ(c.m_nFormat, 0);
    EXPECT_EQ(c.m_nCarrier, 16);

    ASSERT_TRUE(c.SetIrTimings({1000, 2000}, {}, 0, true));   // once repeats: bit 7 on its count
    EXPECT_EQ(ToHex(c.m_code), ToHex(Hex("00 00 09 00 00 01 01 F4 03 E8 81 00")));
    ASSERT_TRUE(c.SetIrTimings({1000, 2000}, {3000, 4000}, 0, true));   // not when a repeat part follows
    EXPECT_EQ(ToHex(c.m_code), ToHex(Hex("00 00 0F 00 00 02 01 F4 03 E8 05 DC 07 D0 01 00 81 10")));
}

TEST(IrBuild, LimitsOfTheForm)
{
    // Makes n pairs that cannot share an entry. The bursts are 1000 us apart, and even the closest
    // two in proportion, 16000 and 17000, differ by about 6 %, which is over the 5 % limit.
    auto distinct = [](int n) {
        IrTimes t;
        for (int i = 0; i < n; ++i) t.insert(t.end(), {uint32_t(1000 * (i + 1)), 2000});
        return t;
    };
    CJyCmd46 c;
    ASSERT_TRUE(c.SetIrTimings({500, 500}, {}, 38000, false));
    const Bytes before = c.m_code;

    // Sixteen distinct pairs fill the 4-bit indices and decode again.
    ASSERT_TRUE(c.SetIrTimings(distinct(16), {}, 38000, false));
    EXPECT_EQ(c.m_code[5], 16);
    IrTimes once, repeat;
    ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
    EXPECT_EQ(once, distinct(16));
    EXPECT_TRUE(c.HasOwnPairTable());

    // Puts the short code back, so that each refusal below can be checked against the bytes in
    // before.
    ASSERT_TRUE(c.SetIrTimings({500, 500}, {}, 38000, false));
    IrTimes long127, long128;
    for (int i = 0; i < 127; ++i) long127.insert(long127.end(), {500, 500});
    long128 = long127;
    long128.insert(long128.end(), {500, 500});

    // The limits follow from the field widths: a 4-bit index, a 7-bit count, and 16-bit words of 2
    // us, where 131072 / 2 = 65536 no longer fits. For 100 Hz the divisor would be 80000.
    const struct { const char* what; IrTimes once, repeat; int32_t hz; } refused[] = {
        {"17 distinct pairs", distinct(17), {}, 38000},
        {"128 indices in one part", long128, {}, 38000},
        {"128 indices in the repeat part", {}, long128, 38000},
        {"a value above 131071 us", {131072, 500}, {}, 38000},
        {"an odd number of values", {500, 500, 500}, {}, 38000},
        {"no values at all", {}, {}, 38000},
        {"a carrier divisor beyond 16 bits", {500, 500}, {}, 100},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(c.SetIrTimings(r.once, r.repeat, r.hz, false)) << r.what;
        EXPECT_EQ(c.m_code, before) << r.what;
    }
    // The limit of 127 holds for each part by itself, so two full parts are accepted together.
    EXPECT_TRUE(c.SetIrTimings(long127, long127, 38000, false));
    // Both values are the largest that fit: 131071 halves to 65535, and 8,000,000 / 123 rounds to
    // the divisor 65041. At 122 Hz it would be 65574.
    EXPECT_TRUE(c.SetIrTimings({131071, 131071}, {}, 123, false));
}

TEST(IrCarrier, FrequencyRoundTrips)
{
    CJyCmd46 c;
    ASSERT_TRUE(c.SetIrTimings({500, 500}, {}, 38000, false));
    EXPECT_EQ(c.GetCarrierFrequency(), 37914);   // divisor 211
    // What is read back is 8,000,000 divided by the stored divisor, so a frequency seldom returns
    // exactly: 36000 gives 222 and comes back as 36036. A 0 is clamped up here like other low
    // values, whereas SetIrTimings stores it as no carrier.
    const struct { int32_t set; uint8_t hi, lo; int32_t get; } cases[] = {
        {20000, 0x01, 0x40, 25000},     // clamped up: divisor 320
        {25001, 0x01, 0x40, 25000},
        {500000, 0x00, 0x11, 470588},   // clamped down: divisor 17
        {469999, 0x00, 0x11, 470588},
        {36000, 0x00, 0xDE, 36036},
        {0, 0x01, 0x40, 25000},
    };
    for (const auto& k : cases) {
        ASSERT_TRUE(c.SetCarrierFrequency(k.set)) << k.set;
        EXPECT_EQ(c.m_code[3], k.hi) << k.set;
        EXPECT_EQ(c.m_code[4], k.lo) << k.set;
        EXPECT_EQ(c.GetCarrierFrequency(), k.get) << k.set;
    }
    EXPECT_TRUE(c.SetCarrierFrequency(-1));
    c.m_code[3] = c.m_code[4] = 0;
    // A divisor of 0 reads as 0, meaning no carrier, which callers must keep apart from the -1
    // given for a code that cannot be read.
    EXPECT_EQ(c.GetCarrierFrequency(), 0);

    CJyCmd46 rc;
    rc.GenerateRc6Code(1, 2);
    EXPECT_EQ(rc.GetCarrierFrequency(), 36000);
    EXPECT_FALSE(rc.SetCarrierFrequency(38000));
    EXPECT_FALSE(rc.SetCarrierFrequency(-1));
    rc.m_code.pop_back();
    EXPECT_EQ(rc.GetCarrierFrequency(), -1);
    rc.m_nFormat = CJyCmd46::kFormatNecCompact;
    EXPECT_EQ(rc.GetCarrierFrequency(), -1);
    // Twelve bytes need the length 9, so the 08 makes the code unreadable and both carrier calls
    // refuse it.
    CJyCmd46 bad = Timings("00 00 08 00 D2 01 01 18 01 1A 01 00");
    EXPECT_EQ(bad.GetCarrierFrequency(), -1);
    EXPECT_FALSE(bad.SetCarrierFrequency(-1));
}

// Pair 0 is the header, pair 1 a zero bit, pair 2 a one bit and pair 3 the stop burst with its
// gap. The count 22 is 34 indices: header, 32 bits with the lowest bit of each byte first, and
// stop. So 16 appears as 1 1 1 1 2 1 1 1.
TEST(IrGenerate, NecCodes)
{
    CJyCmd46 c;
    ASSERT_TRUE(c.GenerateNecCode(0, 255, 16, 239, false));
    EXPECT_EQ(ToHex(c.m_code),
              ToHex(Hex("00 00 2F 00 D2 06 11 94 08 CA 01 18 01 1A 01 18 03 4D 01 18 4E 02 11 94 04 65 01 18 BB DF "
                        "22 01 11 11 11 12 22 22 22 21 11 12 11 12 22 21 22 23 82 45")));
    EXPECT_EQ(c.m_nFormat, 0);
    EXPECT_EQ(c.m_nCarrier, 16);
    // With repeating set the whole frame is the repeat part, A2 being 80 + 22. The short repeat
    // sequence 82 45 and its two pairs are dropped, which saves 10 bytes.
    ASSERT_TRUE(c.GenerateNecCode(0, 255, 16, 239, true));
    EXPECT_EQ(ToHex(c.m_code),
              ToHex(Hex("00 00 25 00 D2 04 11 94 08 CA 01 18 01 1A 01 18 03 4D 01 18 4E 02 "
                        "A2 01 11 11 11 12 22 22 22 21 11 12 11 12 22 21 22 23")));

    uint32_t c1, c2, d1, d2;
    bool repeating = true;
    ASSERT_TRUE(c.GenerateNecCode(0, 0, 0, 0, false));
    EXPECT_EQ(c.m_code.size(), 50u);
    ASSERT_TRUE(c.RecognizeNecCode(c1, c2, d1, d2, repeating));
    EXPECT_EQ(std::tuple(c1, c2, d1, d2, repeating), std::tuple(0u, 0u, 0u, 0u, false));
    ASSERT_TRUE(c.GenerateNecCode(0, 0, 0, 0, true));
    EXPECT_EQ(c.m_code.size(), 40u);
    ASSERT_TRUE(c.RecognizeNecCode(c1, c2, d1, d2, repeating));
    EXPECT_TRUE(repeating);

    uint32_t smallest, largest;
    ASSERT_TRUE(c.GetBurstRange(smallest, largest));
    // The range covers bursts and leaves spaces out, since this code also holds a gap of 39940 us.
    EXPECT_EQ(smallest, 560u);
    EXPECT_EQ(largest, 9000u);
}

// Each byte is stored complemented and with its bits reversed: B7 reversed is ED, whose complement
// is 12. The last two bytes are swapped, so d1 = FF comes from the fourth byte, 00, and d2 = 0F
// from the third.
TEST(IrGenerate, CompactNecFormIsRecognised)
{
    CJyCmd46 c;
    c.m_nFormat = CJyCmd46::kFormatNecCompact;
    c.m_code = Hex("B7 FF 0F 00");
    uint32_t c1, c2, d1, d2;
    bool repeating = true;
    ASSERT_TRUE(c.RecognizeNecCode(c1, c2, d1, d2, repeating));
    EXPECT_EQ(std::tuple(c1, c2, d1, d2, repeating), std::tuple(0x12u, 0u, 0xFFu, 0x0Fu, false));
    ASSERT_TRUE(c.RecognizeIrProtocol());
    CJyCmd46 expected;
    expected.GenerateNecCode(0x12, 0, 0xFF, 0x0F, false);
    EXPECT_EQ(c.m_code, expected.m_code);
    c.m_nFormat = CJyCmd46::kFormatNecCompact;
    c.m_code = Hex("B7 FF 0F");
    EXPECT_FALSE(c.RecognizeNecCode(c1, c2, d1, d2, repeating));
}

TEST(IrGenerate, ReverseBitsAndDeviation)
{
    const struct { uint8_t in, out; } bits[] = {{0x01, 0x80}, {0xED, 0xB7}, {0x00, 0x00}, {0xFF, 0xFF}, {0x0F, 0xF0}};
    for (const auto& b : bits) EXPECT_EQ(CJyCmd46::ReverseBits(b.in), b.out);
    EXPECT_DOUBLE_EQ(IrRelativeDeviation(1050, 1000), 0.05);
    EXPECT_DOUBLE_EQ(IrRelativeDeviation(950, 1000), 0.05);
    EXPECT_EQ(IrRelativeDeviation(0, 0), 0.0);
    EXPECT_GT(IrRelativeDeviation(1, 0), 1e9);
}

// Each protocol's generated code, and which recognisers take it.
enum Proto { kNec, kSony12, kSony15, kSony20, kSharp, kSharpWide, kRc5, kRc6, kCount };

// Runs the recognisers one after another and lists those that accept the code. More than one hit
// means two protocols cannot be told apart. The fields are those of the last hit and stay as they
// were when nothing accepts, so check the list as well as the fields.
std::vector<Proto> Recognisers(const CJyCmd46& c, std::vector<uint32_t>& fields)
{
    std::vector<Proto> hits;
    uint32_t a = 0, b = 0, d = 0, e = 0;
    bool r = false;
    auto hit = [&](bool ok, Proto p, std::vector<uint32_t> f) {
        if (!ok) return;
        hits.push_back(p);
        fields = std::move(f);
    };
    if (c.RecognizeNecCode(a, b, d, e, r)) hit(true, kNec, {a, b, d, e, r});
    if (c.RecognizeSony12Code(a, b)) hit(true, kSony12, {a, b});
    if (c.RecognizeSony15Code(a, b)) hit(true, kSony15, {a, b});
    if (c.RecognizeSony20Code(a, b)) hit(true, kSony20, {a, b});
    if (c.RecognizeSharpCode(a, b, d)) hit(true, kSharp, {a, b, d});
    if (c.RecognizeSharpWideCode(a, b, d)) hit(true, kSharpWide, {a, b, d});
    if (c.RecognizeRc5Code(a, b)) hit(true, kRc5, {a, b});
    if (c.RecognizeRc6Code(a, b)) hit(true, kRc6, {a, b});
    return hits;
}

// The fields stand in the argument order of the generator, which is also the order in which
// Recognisers returns them. For kNec the fifth is the repeating flag.
struct GenCase {
    Proto proto;
    std::vector<uint32_t> fields;
};

// An ASSERT that fails leaves this function but not the caller, which goes on with whatever code c
// then holds.
void Generate(CJyCmd46& c, const GenCase& g)
{
    const auto& f = g.fields;
    switch (g.proto) {
    case kNec: ASSERT_TRUE(c.GenerateNecCode(f[0], f[1], f[2], f[3], f[4])); break;
    case kSony12: ASSERT_TRUE(c.GenerateSonyCode(f[0], f[1])); break;
    case kSony15: ASSERT_TRUE(c.GenerateSony15Code(f[0], f[1])); break;
    case kSony20: ASSERT_TRUE(c.GenerateSony20Code(f[0], f[1])); break;
    case kSharp: ASSERT_TRUE(c.GenerateSharpCode(f[0], f[1], f[2])); break;
    case kSharpWide: ASSERT_TRUE(c.GenerateSharpWideCode(f[0], f[1], f[2])); break;
    case kRc5: ASSERT_TRUE(c.GenerateRc5Code(f[0], f[1])); break;
    case kRc6: ASSERT_TRUE(c.GenerateRc6Code(f[0], f[1])); break;
    default: break;
    }
}

const GenCase kGenerated[] = {
    {kNec, {0x12, 0x34, 0x56, 0xA9, 0}}, {kNec, {255, 255, 255, 255, 1}},
    {kSony12, {1, 21}}, {kSony12, {31, 127}}, {kSony12, {0, 0}},
    {kSony15, {200, 100}}, {kSony15, {255, 127}},
    {kSony20, {8000, 5}}, {kSony20, {8191, 127}},
    {kSharp, {5, 17, 3}}, {kSharp, {31, 63, 15}}, {kSharp, {0, 0, 0}},
    {kSharpWide, {5, 17, 3}}, {kSharpWide, {31, 0, 15}},
    {kRc5, {5, 70}}, {kRc5, {31, 127}}, {kRc5, {0, 0}},
    {kRc6, {0x12, 0x34}}, {kRc6, {255, 0}},
};

TEST(IrRecognise, GeneratedCodesComeBackAsTheirFields)
{
    for (const GenCase& g : kGenerated) {
        SCOPED_TRACE(::testing::Message() << "protocol " << g.proto << " field " << g.fields[0]);
        CJyCmd46 c;
        Generate(c, g);
        std::vector<uint32_t> fields;
        EXPECT_EQ(Recognisers(c, fields), std::vector<Proto>{g.proto});
        EXPECT_EQ(fields, g.fields);

        // The same code as plain captured timings, 3 % long, is recognised too.
        IrTimes once, repeat;
        ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
        // Scales both parts in whole microseconds. SetIrTimings then stores halves, so an RC5
        // half-bit of 889 becomes 915 and reads back as 914; the recognisers have to tolerate this
        // too.
        for (IrTimes* part : {&once, &repeat})
            for (uint32_t& v : *part) v = v * 103 / 100;
        CJyCmd46 captured;
        // The carrier is 38 kHz for every protocol, also for RC5 and RC6 with their 36 kHz, so
        // recognition may not depend on it.
        ASSERT_TRUE(captured.SetIrTimings(once, repeat, 38000, false));
        EXPECT_EQ(Recognisers(captured, fields), std::vector<Proto>{g.proto});
        EXPECT_EQ(fields, g.fields);

        // The dispatch regenerates the four protocols it knows.
        const bool dispatched = g.proto == kNec || g.proto == kRc5 || g.proto == kRc6 || g.proto == kSharp;
        // Copied beforehand because RecognizeIrProtocol rewrites the code in place when it
        // succeeds. When it fails, the bytes must be unchanged.
        const Bytes capturedBytes = captured.m_code;
        EXPECT_EQ(captured.RecognizeIrProtocol(), dispatched);
        EXPECT_EQ(captured.m_code, dispatched ? c.m_code : capturedBytes);
        if (dispatched) {
            EXPECT_EQ(captured.m_nFormat, c.m_nFormat);
        }
    }
}

TEST(IrRecognise, SonyAndRc5SizesAndTolerances)
{
    const struct { Proto p; size_t size; uint8_t count; } sizes[] = {
        {kSony12, 30, 141}, {kSony15, 31, 144}, {kSony20, 34, 149}, {kSharp, 39, 160}};
    for (const auto& s : sizes) {
        CJyCmd46 c;
        Generate(c, {s.p, {1, 2, 3}});
        EXPECT_EQ(c.m_code.size(), s.size) << s.p;
        // Six leading bytes and four pairs of 4 bytes put the count at offset 22. For kSony12 it
        // is 141 = 128 + 13, a repeat sequence of the header and 12 bits; 13 indices take 7 bytes,
        // which makes 6 + 16 + 1 + 7 = 30.
        EXPECT_EQ(c.m_code[6 + 16], s.count) << s.p;
    }

    // An RC5 capture with a half-bit 15 % long is not RC5.
    CJyCmd46 rc5;
    rc5.GenerateRc5Code(3, 9);
    IrTimes once, repeat;
    rc5.DecodeIrTimings(once, repeat);
    // Index 3 is a space of one half-bit, which grows from 889 to 1022 us.
    repeat[3] = repeat[3] * 115 / 100;
    CJyCmd46 off;
    ASSERT_TRUE(off.SetIrTimings(once, repeat, 36000, false));
    uint32_t a, b;
    EXPECT_FALSE(off.RecognizeRc5Code(a, b));
    // Without the frame gap it is not RC5 either.
    repeat = {};
    rc5.DecodeIrTimings(once, repeat);
    // The bits of a frame take about 24 ms of the 114 ms, so the real gap is about 90 ms. A
    // closing space of 50 ms is present but too short.
    repeat.back() = 50000;
    ASSERT_TRUE(off.SetIrTimings({}, IrTimes(repeat.begin(), repeat.end()), 36000, false));
    EXPECT_FALSE(off.RecognizeRc5Code(a, b));
}

} // namespace
