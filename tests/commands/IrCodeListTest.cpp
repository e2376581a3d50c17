// IR code lists: rows of the standard protocols against the pulses and
// spaces of the protocols' published timings, and their fields recognised
// back; rows of other protocols and damaged rows refused with their reason.
#include "commands/IrCodeList.h"

#include <gtest/gtest.h>

namespace {

// Published timings, bits as each protocol sends them (written out by hand
// in the table below, in the order they go on air).
IrTimes SpaceCoded(uint32_t leadP, uint32_t leadS, const char* bits, uint32_t p, uint32_t s0, uint32_t s1)
{
    IrTimes t = {leadP, leadS};
    for (const char* b = bits; *b; ++b) {
        if (*b == ' ') continue;
        t.push_back(p);
        t.push_back(*b == '1' ? s1 : s0);
    }
    t.push_back(p);
    return t;
}

// Sony: the header, then each bit a pulse of 1200 (1) or 600 (0) us after a
// space of 600.
IrTimes Sony(const char* bits)
{
    IrTimes t = {2400};
    for (const char* b = bits; *b; ++b) {
        if (*b == ' ') continue;
        t.push_back(600);
        t.push_back(*b == '1' ? 1200 : 600);
    }
    return t;
}

// Bi-phase halves of `half` us: `oneFirst` is the half a 1 starts with
// (RC5: space, RC6: pulse); 'T' is RC6's trailer (the toggle), a 1 of double
// width as the devices send it.
IrTimes Biphase(IrTimes t, const char* bits, uint32_t half, bool onePulseFirst)
{
    auto add = [&](bool pulse, uint32_t d) {
        if (t.empty() && !pulse) return;
        if (!t.empty() && (t.size() % 2 == 1) == pulse) t.back() += d;
        else t.push_back(d);
    };
    for (const char* b = bits; *b; ++b) {
        if (*b == ' ') continue;
        const bool one = *b == '1' || *b == 'T';
        const uint32_t d = *b == 'T' ? 2 * half : half;
        const bool pulseFirst = one ? onePulseFirst : !onePulseFirst;
        add(pulseFirst, d);
        add(!pulseFirst, d);
    }
    if (t.size() % 2 == 0) t.pop_back();   // the closing space is the gap
    return t;
}

struct Row {
    const char* csv;
    IrTimes frame;   // up to the last pulse of the first frame
    uint32_t carrier;
};

const Row kRows[] = {
    // NEC: 9000/4500 leader, 560 us units, 1690 us spaces for 1; 4, ~4, 8, ~8 least significant bit first.
    {"POWER,NEC1,4,-1,8",
     SpaceCoded(9000, 4500, "00100000 11011111 00010000 11101111", 560, 560, 1690), 38000},
    {"VOL+,NEC2,0,191,2",
     SpaceCoded(9000, 4500, "00000000 11111101 01000000 10111111", 560, 560, 1690), 38000},
    // NECx: a 4500/4500 leader, subdevice = device when none.
    {"MUTE,NECx2,7,-1,15",
     SpaceCoded(4500, 4500, "11100000 11100000 11110000 00001111", 560, 560, 1690), 38000},
    // RC5: 889 us halves at 36 kHz: start 1, field 1, toggle 0, 5 device and 6 function bits, MSB first.
    {"PLAY,RC5,5,-1,12", Biphase({}, "1 1 0 00101 001100", 889, false), 36000},
    // RC5 function of 64 or more: the field bit is 0.
    {"STOP,RC5,20,,70", Biphase({}, "1 0 0 10100 000110", 889, false), 36000},
    // RC6 mode 0: 2664/888 leader, 444 us halves, start 1, mode 000, the trailer of double width.
    {"GUIDE,RC6,4,-1,204", Biphase({2664, 888}, "1 000 T 00000100 11001100", 444, true), 36000},
    // Sony: 2400 leader, 600 us units at 40 kHz; function 7 bits then device, least significant first.
    {"EJECT,Sony12,1,-1,21", Sony("1010100 10000"), 40000},
    {"MENU,Sony15,151,-1,3", Sony("1100000 11101001"), 40000},
    {"DISPLAY,Sony20,26,73,84", Sony("0010101 01011 10010010"), 40000},
    // Denon: 264 us pulses, spaces of 792 (0) and 1848 (1); device 5, function 8, then 0 0.
    {"INPUT,Denon,2,-1,90", SpaceCoded(264, 792, "1000 01011010 00", 264, 792, 1848), 38000},
};

bool Near(uint32_t a, uint32_t b, double part) { return (a > b ? a - b : b - a) <= b * part + 2; }

TEST(IrCodeList, RowsSendThePublishedTimingsAndAreRecognisedAgain)
{
    for (const Row& row : kRows) {
        const IrCodeList list = IrCodes::Read(row.csv);
        ASSERT_EQ(list.rows.size(), 1u) << row.csv;
        CJyCmd46 c;
        std::string why;
        ASSERT_TRUE(IrCodes::Generate(list.rows[0], c, why)) << row.csv << ": " << why;
        IrTimes t;
        ASSERT_TRUE(c.GetIrTimings(t, false)) << row.csv;
        IrTimes want = row.frame;
        ASSERT_GT(t.size(), want.size()) << row.csv;
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(Near(t[i], want[i], 0.08)) << row.csv << " value " << i << ": " << t[i] << " for " << want[i];
        EXPECT_GE(t[want.size()], 5280u) << row.csv << ": the frame closes with its gap";
        const int32_t hz = c.GetCarrierFrequency();
        EXPECT_TRUE(Near(static_cast<uint32_t>(hz), row.carrier, 0.06)) << row.csv << ": " << hz;

        const IrCodeRow& r = list.rows[0];
        uint32_t a = 0, b = 0, x = 0, y = 0;
        bool repeating = false;
        const std::string p = r.protocol;
        if (p == "NEC1" || p == "NEC2") {
            ASSERT_TRUE(c.RecognizeNecCode(a, b, x, y, repeating)) << row.csv;
            EXPECT_EQ(a, r.device);
            EXPECT_EQ(b, r.subdevice == -1 ? 255 - r.device : r.subdevice);
            EXPECT_EQ(x, r.function);
            EXPECT_EQ(y, 255 - r.function);
            EXPECT_EQ(repeating, p == "NEC2");
        } else if (p == "NECx2") {
            EXPECT_FALSE(c.RecognizeNecCode(a, b, x, y, repeating)) << "NEC's recogniser wants a 9 ms leader";
        } else if (p == "RC5") {
            ASSERT_TRUE(c.RecognizeRc5Code(a, b)) << row.csv;
            EXPECT_EQ(a, r.device);
            EXPECT_EQ(b, r.function);
        } else if (p == "RC6") {
            ASSERT_TRUE(c.RecognizeRc6Code(a, b)) << row.csv;
            EXPECT_EQ(a, r.device);
            EXPECT_EQ(b, r.function);
        } else if (p == "Sony12" || p == "Sony15" || p == "Sony20") {
            const bool ok = p == "Sony12" ? c.RecognizeSony12Code(a, b)
                            : p == "Sony15" ? c.RecognizeSony15Code(a, b)
                                            : c.RecognizeSony20Code(a, b);
            ASSERT_TRUE(ok) << row.csv;
            EXPECT_EQ(a, p == "Sony20" ? r.device | r.subdevice << 5 : r.device);
            EXPECT_EQ(b, r.function);
        } else {
            ASSERT_TRUE(c.RecognizeSharpCode(a, b, x)) << row.csv;
            EXPECT_EQ(a, r.device);
            EXPECT_EQ(b | (x & 3) << 6, r.function);
        }
    }
}

TEST(IrCodeList, HeaderQuotesBlankLinesAndRefusedRows)
{
    const IrCodeList list = IrCodes::Read("functionname,protocol,device,subdevice,function\r\n"
                                          "\r\n"
                                          "\"POWER, ON\",NEC1,4,-1,8\r\n"
                                          "\"SAY \"\"HI\"\"\",RC5,0,-1,1\n"
                                          "ONLY,THREE,FIELDS\n"
                                          "BAD,NEC1,x,-1,1\n"
                                          ",NEC1,1,-1,1\n"
                                          "LAST,Sony12,1,-1,2");
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].name, "POWER, ON");
    EXPECT_EQ(list.rows[0].line, 3);
    EXPECT_EQ(list.rows[1].name, "SAY \"HI\"");
    EXPECT_EQ(list.rows[2].name, "LAST");
    ASSERT_EQ(list.refusals.size(), 3u);
    EXPECT_NE(list.refusals[0].find("line 5: 3 fields, 5 expected"), std::string::npos) << list.refusals[0];
    EXPECT_NE(list.refusals[1].find("line 6 (BAD)"), std::string::npos) << list.refusals[1];
    EXPECT_NE(list.refusals[2].find("no function name"), std::string::npos);

    struct Refused {
        const char* csv;
        const char* why;
    } refused[] = {
        {"A,RCMM,1,-1,1", "\"RCMM\" is not one"},
        {"A,RC5,32,-1,1", "device 32 is not in 0-31 for RC5"},
        {"A,RC5,1,3,1", "RC5 has no subdevice"},
        {"A,NEC1,1,-1,256", "function 256 is not in 0-255"},
        {"A,Sony20,1,-1,1", "subdevice -1 is not in 0-255"},
        {"A,Sony12,1,-1,128", "function 128 is not in 0-127"},
    };
    for (const Refused& r : refused) {
        const IrCodeList l = IrCodes::Read(r.csv);
        ASSERT_EQ(l.rows.size(), 1u) << r.csv;
        CJyCmd46 c;
        const Bytes before = c.m_code;
        std::string why;
        EXPECT_FALSE(IrCodes::Generate(l.rows[0], c, why)) << r.csv;
        EXPECT_NE(why.find(r.why), std::string::npos) << r.csv << ": " << why;
        EXPECT_EQ(c.m_code, before);
    }

    // Binary data and lists past their bound end the reading with a reason.
    EXPECT_FALSE(IrCodes::Read(std::string("A,NEC1,1,-1,1\n\0\1", 16)).refusals.empty());
    std::string many;
    for (size_t i = 0; i < IrCodes::kMaxRows + 10; ++i) many += "K,NEC1,1,-1,1\n";
    const IrCodeList big = IrCodes::Read(many);
    EXPECT_EQ(big.rows.size(), IrCodes::kMaxRows);
    ASSERT_EQ(big.refusals.size(), 1u);
    EXPECT_NE(big.refusals[0].find("more than 5,000 rows"), std::string::npos);
}

} // namespace
