/*
 * Holds the calculations behind the IR dialog, free of any window. Analyse reads a command into
 * protocol, up to four numbers and two options; Layout gives the texts for them, ParseField and
 * FormatField convert between edit text and number, Clamp brings the numbers into range, and
 * Generate writes them back into a command. Clamp has to run before Generate, which cuts most
 * fields to 8 bits without a check. The remaining functions convert prefix times, frequencies,
 * output times and the scope's pan and zoom.
 */
#include "commands/IrDialogRules.h"

#include "commands/CJyCmd46.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace IrDialogRules {

const char* ProtocolName(int protocol)
{
    switch (protocol) {
    case kNec: return "NEC";
    case kSharp: return "Sharp/Denon";
    case kRc5: return "Philips (RC5)";
    case kRc6: return "Philips (RC6 mode 0)";
    case kSony12: return "Sony 12 (SIRCS-12)";
    case kSony15: return "Sony 15 (SIRCS-15)";
    case kSony20: return "Sony 20 (SIRCS-20)";
    default: return "Unknown/Not Recognized!";
    }
}

IrFields Analyse(const CJyCmd46& cmd)
{
    IrFields f;
    uint32_t a = 0, b = 0, c = 0, d = 0;
    bool repeating = false;
    // The first recogniser that accepts the code wins, so the order of this chain decides whenever
    // a code would satisfy more than one. If none does, the fields keep their initial values.
    if (cmd.RecognizeNecCode(a, b, c, d, repeating)) {
        f.protocol = kNec;
        f.field = {a, b, c, d};
        f.option1 = repeating;
        // Derived from the numbers, not stored in the command: data code 0x12 with 0xED sets the
        // option.
        f.option2 = d == (~c & 0xFFu);
    } else if (cmd.RecognizeSony12Code(a, b)) {
        f.protocol = kSony12;
        f.field = {a, b, 0, 0};
    } else if (cmd.RecognizeSony15Code(a, b)) {
        f.protocol = kSony15;
        f.field = {a, b, 0, 0};
    } else if (cmd.RecognizeSony20Code(a, b)) {
        f.protocol = kSony20;
        f.field = {a, b, 0, 0};
    } else if (cmd.RecognizeSharpCode(a, b, c)) {
        f.protocol = kSharp;
        f.field = {a, b, c, 0};
    } else if (cmd.RecognizeSharpWideCode(a, b, c)) {
        f.protocol = kSharp;
        f.field = {a, b, c, 0};
        f.option1 = true;
    } else if (cmd.RecognizeRc5Code(a, b)) {
        f.protocol = kRc5;
        f.field = {a, b, 0, 0};
    } else if (cmd.RecognizeRc6Code(a, b)) {
        f.protocol = kRc6;
        f.field = {a, b, 0, 0};
    }
    return f;
}

void Clamp(IrFields& f)
{
    auto limit = [&](std::array<uint32_t, 4> max) {
        // A maximum of 0xFFFFFFFF leaves the field as it is; it marks the ones the protocol does
        // not use.
        for (size_t i = 0; i < 4; ++i) f.field[i] = std::min(f.field[i], max[i]);
    };
    switch (f.protocol) {
    case kNec:
        limit({255, 255, 255, 0xFFFFFFFFu});
        // Must follow the limit on field 2: 300 is first cut to 255 and gives 0, whereas 255 - 300
        // would wrap round in unsigned arithmetic. The line below then bounds a freely entered
        // second data code.
        if (f.option2) f.field[3] = 255 - f.field[2];
        f.field[3] = std::min<uint32_t>(f.field[3], 255);
        break;
    case kSharp: limit({31, 63, 15, 0xFFFFFFFFu}); break;
    case kRc5:
    case kSony12: limit({31, 127, 0xFFFFFFFFu, 0xFFFFFFFFu}); break;
    case kRc6: limit({255, 255, 0xFFFFFFFFu, 0xFFFFFFFFu}); break;
    case kSony15: limit({255, 127, 0xFFFFFFFFu, 0xFFFFFFFFu}); break;
    case kSony20: limit({8191, 127, 0xFFFFFFFFu, 0xFFFFFFFFu}); break;
    default: f.field = {0, 0, 0, 0}; break;
    }
}

// The ranges in these labels repeat the maxima in Clamp, so both have to be changed together. An
// empty label belongs to a field or option the protocol does not have.
ProtocolLayout Layout(int protocol)
{
    switch (protocol) {
    case kNec:
        return {{"Custom Code 1 (0-255)", "Custom Code 2 (0-255)", "Data Code 1 (0-255)", "Data Code 2 (0-255)"},
                "Repeating Data", "Data Code 2 = Complement(Data Code 1)", true};
    case kSharp:
        return {{"System Code c1-c5 (0-31)", "Data Code c6-c11 (0-63)", "Extension Code c12-c15 (0-15)", ""},
                "Wide Bursts", "", true};
    case kRc5: return {{"System Code (0-31)", "Command Code (0-127)", "", ""}, "", "", true};
    case kRc6: return {{"System Code (0-255)", "Command Code (0-255)", "", ""}, "", "", true};
    case kSony12: return {{"Device Code (0-31)", "Button Code (0-127)", "", ""}, "", "", true};
    case kSony15: return {{"Device Code (0-255)", "Button Code (0-127)", "", ""}, "", "", true};
    case kSony20: return {{"Device Code (0-8191)", "Button Code (0-127)", "", ""}, "", "", true};
    default: return {{"", "", "", ""}, "", "", false};
    }
}

const char* FormText(uint16_t format)
{
    return format == CJyCmd46::kFormatTimings ? "Command is timings based!" : "Command is protocol based!";
}

namespace {
std::string Trimmed(const std::string& text)
{
    std::string s;
    // Upper case lets ParseField test for one spelling of the 0x prefix. The cast matters because
    // toupper is undefined for negative char values.
    for (char ch : text) s += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
}
} // namespace

uint32_t ParseField(const std::string& text, int radix)
{
    std::string s = Trimmed(text);
    int base = 10;
    if (radix == kHexadecimal) {
        base = 16;
        if (s.rfind("0X", 0) == 0) s = s.substr(2);
    }
    const char* begin = s.c_str();
    char* end = nullptr;
    long long v = std::strtoll(begin, &end, base);
    // Text without leading digits counts as 0, while trailing characters are ignored: "12 ms"
    // gives 12.
    if (end == begin) return 0;
    return static_cast<uint32_t>(v);
}

std::string FormatField(uint32_t value, int radix)
{
    // Hexadecimal has at least two digits: 5 becomes 0x05, 8191 becomes 0x1FFF.
    return radix == kHexadecimal ? Format("0x%.2X", value) : Format("%d", static_cast<int>(value));
}

bool Generate(CJyCmd46& cmd, const IrFields& f)
{
    auto byte = [&](int i) { return static_cast<uint8_t>(f.field[static_cast<size_t>(i)]); };
    switch (f.protocol) {
    case kNec: return cmd.GenerateNecCode(byte(0), byte(1), byte(2), byte(3), f.option1);
    case kSharp:
        return f.option1 ? cmd.GenerateSharpWideCode(byte(0), byte(1), byte(2))
                         : cmd.GenerateSharpCode(byte(0), byte(1), byte(2));
    case kRc5: return cmd.GenerateRc5Code(byte(0), byte(1));
    case kRc6: return cmd.GenerateRc6Code(byte(0), byte(1));
    case kSony12: return cmd.GenerateSonyCode(byte(0), byte(1));
    case kSony15: return cmd.GenerateSony15Code(byte(0), byte(1));
    // The device code goes in whole, since its range up to 8191 does not fit the byte the other
    // fields are cut to.
    case kSony20: return cmd.GenerateSony20Code(f.field[0], byte(1));
    default: return false;
    }
}

uint32_t ClampPrefixTime(long long answer)
{
    // The range is tested before the lower bound is applied, so -5 gives 50000 and not 80. Answers
    // from 0 to 79 become 80, and 80 to 49999 pass unchanged.
    if (answer < 0 || answer > 49999) return 50000;
    return static_cast<uint32_t>(std::max<long long>(answer, 80));
}

long long ParseWholeNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    long long v = std::strtoll(begin, &end, 10);
    return end == begin ? 0 : v;
}

std::string BurstInfoText(const CJyCmd46& cmd)
{
    uint32_t smallest = 0, largest = 0;
    if (!cmd.GetBurstRange(smallest, largest)) return "Smallest Burst: Unknown";
    return Format("Smallest Burst: %duS", static_cast<int>(smallest));
}

// The sum is clamped as an int before it is narrowed: 250 + 10 stays at 255 instead of wrapping to
// 4.
uint8_t StepMinOutputTime(int value, int delta) { return static_cast<uint8_t>(std::clamp(value + delta, 0, 255)); }

std::string FormatTenths(int tenths) { return Format("%.1f", tenths * 0.1); }

int32_t ParseFrequency(const std::string& text)
{
    long long v = ParseWholeNumber(text);
    // Clamped while still 64 bits wide, so an oversized entry ends at the int32 limit and keeps
    // its sign.
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

ScopeWindow VisibleWindow(int pan, int zoom, uint64_t total)
{
    const uint64_t p = static_cast<uint64_t>(std::clamp(pan, 0, 500));
    const uint64_t z = static_cast<uint64_t>(std::clamp(zoom, 1, 100));
    // Pan is a position in 500ths of the total, zoom a divisor. For a total of 100000, pan 250 and
    // zoom 4 give {50000, 25000}. Multiplying before dividing keeps the precision, and the lower
    // zoom limit of 1 rules out a division by zero.
    return {p * total / 500, total / z};
}

} // namespace IrDialogRules
