// Pronto hex text, palette records and the repairs of a captured code.
#include "commands/CJyCmd46.h"
#include "model/AppGlobals.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace {

class AutoProto {
public:
    explicit AutoProto(bool on) : m_saved(g_bAutoProto) { g_bAutoProto = on; }
    ~AutoProto() { g_bAutoProto = m_saved; }

private:
    bool m_saved;
};

IrTimes Once(const CJyCmd46& c)
{
    IrTimes once, repeat;
    EXPECT_TRUE(c.DecodeIrTimings(once, repeat));
    return once;
}

// The once part, or the repeat part of a code whose frame repeats.
IrTimes Frame(const CJyCmd46& c)
{
    IrTimes t;
    EXPECT_TRUE(c.GetIrTimings(t, false));
    return t;
}

TEST(Pronto, LearnedCodeImportAndExport)
{
    AutoProto off(false);
    CJyCmd46 c;
    // Blanks and other characters are dropped before the text is judged.
    ASSERT_TRUE(c.ImportProntoHex(" 0000 006D\r\n0001 0000 0010 0020 "));
    EXPECT_EQ(ToHex(c.m_code), ToHex(Hex("00 00 09 00 D2 01 00 D2 01 A4 01 00")));   // 421/841 us at 38 kHz
    EXPECT_EQ(c.m_nFormat, 0);
    EXPECT_EQ(c.m_nCarrier, 16);
    EXPECT_EQ(c.ExportProntoHex(), "0000 006C 0001 0000 0010 0020");
    ASSERT_TRUE(c.ImportProntoHex("0000006d0001000000100020"));
}

TEST(Pronto, Rc5AndRc6Words)
{
    CJyCmd46 c;
    c.GenerateRc5Code(5, 70);
    EXPECT_EQ(c.ExportProntoHex(), "5000 0000 0001 0000 0005 0046");
    CJyCmd46 back;
    ASSERT_TRUE(back.ImportProntoHex("5000 0000 0001 0000 0005 0046"));
    EXPECT_EQ(back.m_nFormat, CJyCmd46::kFormatRc5);
    EXPECT_EQ(back.m_code, Hex("5A 00 00 E4"));

    c.GenerateRc6Code(0x12, 0x34);
    EXPECT_EQ(c.ExportProntoHex(), "6000 0000 0001 0000 0012 0034");
    ASSERT_TRUE(back.ImportProntoHex(c.ExportProntoHex()));
    EXPECT_EQ(back.m_nFormat, CJyCmd46::kFormatRc6);
    EXPECT_EQ(back.m_code, Hex("80 12 34"));
}

TEST(Pronto, RoundTripsOfGeneratedCodes)
{
    for (bool autoProto : {false, true}) {
        AutoProto setting(autoProto);
        CJyCmd46 nec;
        nec.GenerateNecCode(0x12, 0x34, 0x56, 0xA9, false);
        CJyCmd46 back;
        ASSERT_TRUE(back.ImportProntoHex(nec.ExportProntoHex()));
        uint32_t c1, c2, d1, d2;
        bool repeating = true;
        ASSERT_TRUE(back.RecognizeNecCode(c1, c2, d1, d2, repeating));
        EXPECT_EQ(std::tuple(c1, c2, d1, d2, repeating), std::tuple(0x12u, 0x34u, 0x56u, 0xA9u, false));
        // Recognition rewrites the code into the generator's own form.
        EXPECT_EQ(back.m_code == nec.m_code, autoProto);

        CJyCmd46 sony;
        sony.GenerateSony15Code(200, 100);
        ASSERT_TRUE(back.ImportProntoHex(sony.ExportProntoHex()));
        uint32_t device, button;
        ASSERT_TRUE(back.RecognizeSony15Code(device, button));
        EXPECT_EQ(std::pair(device, button), std::pair(200u, 100u));
    }
}

TEST(Pronto, DamagedTextIsRefusedAndTheCodeKept)
{
    const char* refused[] = {
        "0000006D0001000",                              // 15 digits
        "0000006D000100",                               // 14 digits
        "0000 006D 0001 0000 0010 002",                 // odd
        "0000 006D 0002 0000 0010 0020",                // fewer words than the counts
        "0000 006D 0001 0000 0010 0020 0030",           // more
        "0000 006D FFFF 0001",                          // counts that wrap to the words there are
        "0000 0000 0001 0000 0010 0020",                // no frequency
        "0100 006D 0001 0000 0010 0020",                // unknown type
        "5000 0000 0001 0000 0028 0046",                // RC5 system out of range
        "5000 0000 0002 0000 0005 0046 0000 0000",      // RC5 words of the wrong size
        "0000 FFFF 0001 0000 FFFF FFFF",                // durations and carrier beyond the form
        "0000 18AD 0000 0000",                          // no pairs
        "",
        "zzzz",
    };
    CJyCmd46 c;
    c.GenerateNecCode(1, 2, 3, 4, true);
    const Bytes before = c.m_code;
    for (const char* r : refused) {
        EXPECT_FALSE(c.ImportProntoHex(r)) << r;
        EXPECT_EQ(c.m_code, before) << r;
        EXPECT_EQ(c.m_nFormat, 0) << r;
    }
}

TEST(Pronto, ExportNeedsACarrierAndWordsThatFit)
{
    CJyCmd46 c;
    ASSERT_TRUE(c.SetIrTimings({500, 500}, {}, 0, false));
    EXPECT_EQ(c.ExportProntoHex(), "");   // no carrier: no frequency word
    c.m_code[3] = 0;
    c.m_code[4] = 1;                        // 8 MHz: frequency word 0
    EXPECT_EQ(c.ExportProntoHex(), "");
    ASSERT_TRUE(c.SetIrTimings({131070, 500}, {}, 470000, false));
    EXPECT_EQ(c.ExportProntoHex(), "");   // 131 ms in 1.9 us periods does not fit a word
    ASSERT_TRUE(c.SetIrTimings({131070, 500}, {}, 38000, false));
    EXPECT_NE(c.ExportProntoHex(), "");
    CJyCmd46 none;
    none.m_nFormat = 500;
    EXPECT_EQ(none.ExportProntoHex(), "");
}

// A bit-coded palette record: a 4500/2250 us pair, the bits 1011 0000 of
// 800 us each, and a 20 ms tail.
const char* kBitCoded = "40 05 00 00 34 06 40  23 28 11 94  B0  00 9C 40";

TEST(Palette, BitCodedAndRawRecords)
{
    AutoProto off(false);
    CJyCmd46 c;
    ASSERT_TRUE(c.ImportPaletteCode(Hex(kBitCoded)));
    // Without a second section the first one repeats.
    IrTimes once, repeat;
    ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
    EXPECT_TRUE(once.empty());
    EXPECT_EQ(repeat, (IrTimes{4500, 2250, 800, 800, 1600, 23200}));
    EXPECT_EQ(c.GetCarrierFrequency(), 38461);   // 26 us period; divisor 208

    // With a second section, kept apart or (flag bit 2) appended.
    const Bytes two = Hex("40 05 05 00 34 06 40  23 28 11 94 B0 00 9C 40  00 C8 00 C8 80 00 9C 40");
    ASSERT_TRUE(c.ImportPaletteCode(two));
    ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
    EXPECT_EQ(once, (IrTimes{4500, 2250, 800, 800, 1600, 23200}));
    EXPECT_EQ(repeat, (IrTimes{100, 100, 800, 25600}));
    Bytes joined = two;
    joined[0] |= 0x04;
    ASSERT_TRUE(c.ImportPaletteCode(joined));
    EXPECT_EQ(Frame(c).size(), 10u);

    // Raw: 20 us bursts and the words' halves as spaces, no carrier.
    ASSERT_TRUE(c.ImportPaletteCode(Hex("20 04 03 E8 07 D0")));
    EXPECT_EQ(Frame(c), (IrTimes{20, 500, 20, 1000}));
    EXPECT_EQ(c.GetCarrierFrequency(), 0);
}

TEST(Palette, DamagedRecordsAreRefused)
{
    const Bytes good = Hex(kBitCoded);
    std::vector<Bytes> refused = {
        Hex(""), Hex("00 04 03 E8 07 D0"),              // neither kind
        Hex("20 06 03 E8 07 D0"),                       // raw words beyond the record
        Hex("20 01 03"),                                // no whole word: no durations
        Hex("40 03 00 00 34 06 40  23 28 11 94 00 9C 40"),   // a section shorter than its pair
        Hex("40 05 05 00 34 06 40  23 28 11 94 B0 00 9C 40  00 C8 00"),   // a cut second section
    };
    for (size_t n = 0; n < good.size(); ++n) refused.push_back(Bytes(good.begin(), good.begin() + n));
    CJyCmd46 c;
    c.GenerateRc5Code(1, 1);
    for (const Bytes& r : refused) {
        EXPECT_FALSE(c.ImportPaletteCode(r)) << ToHex(r);
        EXPECT_EQ(c.m_code, Hex("1E 00 00 F8")) << ToHex(r);
    }
}

TEST(Palette, LongCapturesAreCutBackToWholeFrames)
{
    AutoProto off(false);
    // Eleven frames of 24 one-bit values, each closed by a space of 33 bits.
    Bytes bits;
    for (int f = 0; f < 11; ++f) bits.insert(bits.end(), {0xAA, 0xAA, 0xAA, 0x00, 0x00, 0x00, 0x00});
    Bytes r = Cat({Hex("40 00 00 00 34 03 E8 10 00 08 00"), bits, Hex("00 27 10")});
    r[1] = static_cast<uint8_t>(bits.size() + 4);
    CJyCmd46 c;
    ASSERT_TRUE(c.ImportPaletteCode(r));
    const IrTimes once = Frame(c);
    ASSERT_EQ(once.size(), 2u + 10 * 24);   // the last frame and its long space are gone
    EXPECT_EQ(once.back(), 33u * 500);
    EXPECT_EQ(c.m_code[6 + 4 * 3], 0x80 | 121);   // the once part repeats
}

TEST(IrRepair, OptimiseForReceiver)
{
    CJyCmd46 c;
    ASSERT_TRUE(c.SetIrTimings({300, 1000, 100, 200, 1000, 500}, {}, 40000, false));
    ASSERT_TRUE(c.OptimizeForReceiver());
    EXPECT_EQ(Once(c), (IrTimes{400, 900, 100, 200, 1000, 500}));
    EXPECT_EQ(c.m_code[4], 211);   // 38 kHz

    CJyCmd46 predefined;
    predefined.m_code = Hex("00 00 05 00 D2 81 02 01");
    EXPECT_FALSE(predefined.HasOwnPairTable());
    EXPECT_FALSE(predefined.OptimizeForReceiver());
    CJyCmd46 rc5;
    rc5.GenerateRc5Code(1, 1);
    EXPECT_FALSE(rc5.OptimizeForReceiver());
}

TEST(IrRepair, LastFrameAndPairs)
{
    CJyCmd46 c;
    ASSERT_TRUE(c.SetIrTimings({100, 200, 300, 400, 300, 400}, {}, 38000, false));
    ASSERT_TRUE(c.MakeLastFrameRepeater());
    IrTimes once, repeat;
    ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
    EXPECT_TRUE(once.empty());
    EXPECT_EQ(repeat.size(), 6u);

    // 83 01 10 -> 82 01 -> 81 01 (the stale low nibble is no longer read).
    ASSERT_TRUE(c.RemoveLastPair());
    EXPECT_EQ(ToHex(Bytes(c.m_code.begin() + 14, c.m_code.end())), "82 01");
    EXPECT_EQ(c.m_code[2], c.m_code.size() - 3);
    ASSERT_TRUE(c.RemoveLastPair());
    EXPECT_EQ(ToHex(Bytes(c.m_code.begin() + 14, c.m_code.end())), "81 01");
    EXPECT_FALSE(c.RemoveLastPair());   // the only sequence keeps its last index

    // A last sequence of one index goes as a whole.
    ASSERT_TRUE(c.SetIrTimings({100, 200, 300, 400}, {500, 600}, 38000, false));
    ASSERT_TRUE(c.RemoveLastPair());
    ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
    EXPECT_EQ(once, (IrTimes{100, 200, 300, 400}));
    EXPECT_TRUE(repeat.empty());

    ASSERT_TRUE(c.RemoveFirstPair());
    EXPECT_EQ(Once(c), (IrTimes{300, 400}));
    EXPECT_FALSE(c.RemoveFirstPair());   // fewer than two pairs

    ASSERT_TRUE(c.PrefixBurstSpacePair(80, 50000));
    EXPECT_EQ(Once(c), (IrTimes{80, 50000, 300, 400}));
    c.GenerateNecCode(0, 0, 0, 0, true);   // no once part: the pair goes before the repeat part
    ASSERT_TRUE(c.PrefixBurstSpacePair(1000, 1000));
    ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
    EXPECT_TRUE(once.empty());
    EXPECT_EQ(IrTimes(repeat.begin(), repeat.begin() + 4), (IrTimes{1000, 1000, 9000, 4500}));

    // Three sequences without an index: nothing to prefix or remove, and
    // removing never reaches into the sequence before the last.
    CJyCmd46 empty;
    empty.m_code = Hex("00 00 06 00 D2 00 00 00 00");
    EXPECT_FALSE(empty.PrefixBurstSpacePair(1, 1));
    EXPECT_FALSE(empty.RemoveLastPair());
    EXPECT_EQ(empty.m_code, Hex("00 00 06 00 D2 00 00 00 00"));
    EXPECT_TRUE(empty.MakeLastFrameRepeater());
    EXPECT_EQ(empty.m_code, Hex("00 00 06 00 D2 00 00 00 80"));
    CJyCmd46 noSequences;
    noSequences.m_code = Hex("00 00 09 00 D2 01 00 D2 01 A4 00 00");
    noSequences.m_code.resize(10);
    noSequences.m_code[2] = 7;
    EXPECT_FALSE(noSequences.MakeLastFrameRepeater());
    EXPECT_FALSE(noSequences.RemoveLastPair());
    uint32_t lo, hi;
    EXPECT_FALSE(noSequences.GetBurstRange(lo, hi));
}

} // namespace
