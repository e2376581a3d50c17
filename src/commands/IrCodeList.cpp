/*
 * Turns the text of a CSV code list into rows and, separately, a row into an infrared command.
 * Read splits the text into lines, has Fields cut each line up, and keeps a row once it has five
 * fields, a name and whole numbers; it knows nothing of protocols. Generate later picks the
 * protocol by name, checks the numbers against that protocol's ranges and calls the matching
 * generator of CJyCmd46, or builds the NECx timings here. A number of -1 stands for an empty field
 * all the way through.
 */
#include "commands/IrCodeList.h"

#include "platform/text/Text.h"

#include <charconv>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The fields of one CSV record: commas apart, a field in double quotes may
// hold commas and doubled quotes. The strings of `out` are used again from
// line to line: a list of a million lines makes no million vectors.
void Fields(std::string_view line, std::vector<std::string>& out, size_t& count)
{
    // `count` tells how many strings belong to this line; `out` may be longer and hold leftovers
    // of an earlier one, so its size must not be used for that.
    count = 1;
    if (out.empty()) out.emplace_back();
    out[0].clear();
    auto next = [&] {
        if (count == out.size()) out.emplace_back();
        out[count++].clear();
    };
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A doubled quote inside quotes is one literal quote: "Vol ""+"", up" becomes Vol "+",
            // up as a single field. The quoted state starts anew with each call, so an unclosed
            // quote reaches no further than its line.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                out[count - 1] += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                out[count - 1] += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            next();
        } else if (c != '\r') {
            out[count - 1] += c;
        }
    }
    // Blanks at both ends go even when they stood inside the quotes. An all-blank field becomes
    // empty.
    for (size_t k = 0; k < count; ++k) {
        std::string& f = out[k];
        size_t end = f.size();
        while (end > 0 && IsBlank(f[end - 1])) --end;
        f.resize(end);
        size_t start = 0;
        while (start < f.size() && IsBlank(f[start])) ++start;
        f.erase(0, start);
    }
}

bool Integer(const std::string& t, int64_t& v)
{
    if (t.empty()) {
        v = -1;   // an empty field: none
        return true;
    }
    // from_chars stops at the first character that does not fit, so the end pointer must be
    // compared too: "12a" and "1.5" are refused, as is a number too large for 64 bits.
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && p == t.data() + t.size();
}

std::string Where(const IrCodeRow& r) { return Format("line %d (%s)", r.line, r.name.c_str()); }

bool InRange(const IrCodeRow& r, const char* field, int64_t v, int64_t max, std::string& why)
{
    // A missing value arrives as -1 and fails here, so calling this also makes the field
    // mandatory.
    if (v >= 0 && v <= max) return true;
    why = Format("%s: %s %lld is not in 0-%lld for %s", Where(r).c_str(), field, static_cast<long long>(v),
                 static_cast<long long>(max), r.protocol.c_str());
    return false;
}

bool NoSubdevice(const IrCodeRow& r, std::string& why)
{
    if (r.subdevice == -1) return true;
    why = Format("%s: %s has no subdevice (-1), the row gives %lld", Where(r).c_str(), r.protocol.c_str(),
                 static_cast<long long>(r.subdevice));
    return false;
}

// NECx: a 4.5 ms leader, 32 bits least significant first, the frame sent
// again while held; it keeps the 108 ms frame of NEC.
bool GenerateNecx(CJyCmd46& out, uint8_t device, uint8_t subdevice, uint8_t function)
{
    // Device 7, subdevice 7 and function 2 give 0xFD020707, sent from bit 0 up. The inner cast
    // cuts the complement back to 8 bits, the outer one keeps the shift by 24 out of the sign bit
    // of an int.
    const uint32_t bits = device | subdevice << 8 | function << 16 | static_cast<uint32_t>(uint8_t(~function)) << 24;
    IrTimes frame = {4500, 4500};
    uint32_t sum = 9000;
    for (int i = 0; i < 32; ++i) {
        const uint32_t space = (bits >> i) & 1 ? 1690 : 560;
        frame.push_back(560);
        frame.push_back(space);
        sum += 560 + space;
    }
    frame.push_back(560);
    // The last gap fills the frame up to 108000 us. It cannot go below zero: function and
    // complement together hold exactly eight ones, so at most 24 bits are long, the sum is at most
    // 71960 and the gap at least 35480.
    frame.push_back(108000 - sum - 560);
    return out.SetIrTimings({}, frame, 38000, false);
}

} // namespace

namespace IrCodes {

std::string Grouped(uint64_t n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5. The test for i > 0 keeps 123456 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

IrCodeList Read(std::string_view text, const std::function<bool()>& stop)
{
    IrCodeList list;
    // The reason is made only when it is kept: a damaged list refuses a row
    // per line, and the rest are only counted.
    auto refuse = [&list](auto why) {
        if (list.refusals.size() < kMaxRefusals) list.refusals.push_back(why());
        else ++list.moreRefused;
    };
    std::vector<std::string> f;
    size_t fields = 0;
    int line = 0;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        // `line` counts the lines already taken, so the question first comes after 4095 of them
        // and then every 4096. The rows read up to a stop stay in the list.
        if (line % 4096 == 4095 && stop && stop()) {
            list.stopped = true;
            break;
        }
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        ++line;
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        if (raw.find('\0') != std::string_view::npos) {
            // Stored directly, past the limit in `refuse`, so that the reason for ending early is
            // kept even after 100 refusals. The loop ends here, so this adds one entry at most.
            list.refusals.push_back(Format("line %d: binary data; the file is no code list", line));
            break;
        }
        Fields(raw, f, fields);
        if (fields == 1 && f[0].empty()) continue;
        // Only the first line that is not blank can be a header, told by a device column that does
        // not start with a digit. An empty device column does not make it one.
        const bool header = first && fields >= 3 && !f[2].empty() && !(f[2][0] >= '0' && f[2][0] <= '9');
        first = false;
        if (header) continue;
        // Counts accepted rows only; refused ones do not use up the limit.
        if (list.rows.size() >= kMaxRows) {
            list.refusals.push_back(
                Format("line %d: more than %s rows; the rest is not read", line, Grouped(kMaxRows).c_str()));
            break;
        }
        IrCodeRow row;
        row.line = line;
        row.name = f[0].substr(0, 60);
        if (fields != 5) {
            refuse([&] {
                return Format("line %d: %zu %s, 5 expected (functionname,protocol,device,subdevice,function)", line,
                              fields, fields == 1 ? "field" : "fields");
            });
            continue;
        }
        row.protocol = f[1];
        if (row.name.empty()) {
            refuse([&] { return Format("line %d: the row has no function name", line); });
            continue;
        }
        // Only the number format is checked here. The ranges depend on the protocol and are left
        // to Generate.
        if (!Integer(f[2], row.device) || !Integer(f[3], row.subdevice) || !Integer(f[4], row.function)) {
            refuse([&] { return Format("%s: device, subdevice and function must be whole numbers", Where(row).c_str()); });
            continue;
        }
        list.rows.push_back(std::move(row));
    }
    return list;
}

bool Generate(const IrCodeRow& r, CJyCmd46& out, std::string& why)
{
    const std::string p = ToUpper(r.protocol);
    const int64_t d = r.device, s = r.subdevice, f = r.function;
    if (p == "NEC1" || p == "NEC2" || p == "NEC" || p == "NECX" || p == "NECX1" || p == "NECX2") {
        const bool necx = p.rfind("NECX", 0) == 0;
        if (!InRange(r, "device", d, 255, why) || !InRange(r, "function", f, 255, why)) return false;
        if (s != -1 && !InRange(r, "subdevice", s, 255, why)) return false;
        // Without a subdevice, device 4 gets 251 (its complement) for NEC but 4 again for NECx.
        const uint8_t sub = static_cast<uint8_t>(s == -1 ? (necx ? d : 255 - d) : s);
        if (necx) return GenerateNecx(out, uint8_t(d), sub, uint8_t(f));
        // NEC1 repeats with ditto frames, NEC2 with the whole frame.
        return out.GenerateNecCode(uint8_t(d), sub, uint8_t(f), uint8_t(255 - f), p == "NEC2");
    }
    if (p == "RC5")
        return NoSubdevice(r, why) && InRange(r, "device", d, 31, why) && InRange(r, "function", f, 127, why) &&
               out.GenerateRc5Code(uint32_t(d), uint32_t(f));
    if (p == "RC6" || p == "RC6-0-16")
        return NoSubdevice(r, why) && InRange(r, "device", d, 255, why) && InRange(r, "function", f, 255, why) &&
               out.GenerateRc6Code(uint8_t(d), uint8_t(f));
    if (p == "SONY12")
        return NoSubdevice(r, why) && InRange(r, "device", d, 31, why) && InRange(r, "function", f, 127, why) &&
               out.GenerateSonyCode(uint32_t(d), uint32_t(f));
    if (p == "SONY15")
        return NoSubdevice(r, why) && InRange(r, "device", d, 255, why) && InRange(r, "function", f, 127, why) &&
               out.GenerateSony15Code(uint32_t(d), uint32_t(f));
    if (p == "SONY20") {
        if (!InRange(r, "device", d, 31, why) || !InRange(r, "subdevice", s, 255, why) ||
            !InRange(r, "function", f, 127, why))
            return false;
        // The subdevice sits above the five device bits: device 26 with subdevice 1 gives 58, and
        // the largest pair, 31 and 255, gives 8191.
        return out.GenerateSony20Code(uint32_t(d | s << 5), uint32_t(f));
    }
    if (p == "DENON" || p == "SHARP" || p == "DENON/SHARP") {
        if (!NoSubdevice(r, why) || !InRange(r, "device", d, 31, why) || !InRange(r, "function", f, 255, why))
            return false;
        // After the 8 function bits Denon sends 0, 0 and Sharp its expansion bit 1, then 0.
        const uint32_t ext = uint32_t(f >> 6) | (p == "SHARP" ? 4u : 0u);
        // The function is split into its low six bits and the top two, which go into the
        // extension. Function 197 gives 5 and 3; for Sharp the added 4 makes the extension 7.
        return out.GenerateSharpCode(uint32_t(d), uint32_t(f & 0x3F), ext);
    }
    why = Format("%s: the protocol \"%s\" is not one the IR codes can be made of (NEC1, NEC2, NECx, RC5, RC6, "
                 "Sony12, Sony15, Sony20, Denon, Sharp)",
                 Where(r).c_str(), r.protocol.c_str());
    return false;
}

} // namespace IrCodes
