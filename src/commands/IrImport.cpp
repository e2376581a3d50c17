// Pronto hex text and the IR records of palette files.
#include "commands/CJyCmd46.h"
#include "model/AppGlobals.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts Pronto hex text and binary palette records into the command's timings, and the command
// back into Pronto hex. Both imports fill a once list and a repeat list of alternating burst and
// space microseconds and pass them to SetIrTimings. When g_bAutoProto is set, RecognizeIrProtocol
// may then replace the result with a standard code. The export tries RC5 and RC6 first and
// otherwise writes the decoded durations as counts of carrier periods.
constexpr uint32_t kProntoClock = 4145146;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Neither reader checks bounds, so the caller must have compared the record's size first.
uint32_t Be16(const Bytes& r, size_t at) { return static_cast<uint32_t>(r[at] << 8 | r[at + 1]); }
uint32_t Be24(const Bytes& r, size_t at) { return static_cast<uint32_t>(r[at] << 16 | r[at + 1] << 8 | r[at + 2]); }

// One section of a bit-coded palette record: a pair, bit bytes whose 1s are
// burst and 0s space time, and a tail that closes the last space.
bool ReadPaletteSection(const Bytes& r, size_t at, size_t bitBytes, uint32_t bitTime, IrTimes& out)
{
    if (at + 4 + bitBytes + 3 > r.size()) return false;
    out.push_back(Be16(r, at) / 2);
    out.push_back(Be16(r, at + 2) / 2);
    // The pair ended with a space, so leading 0 bits lengthen that space. With a bit time of 500,
    // the byte 0xC0 adds a burst of 1000 and a space of 3000.
    bool lastBurst = false;
    for (size_t i = 0; i < bitBytes; ++i) {
        const uint8_t b = r[at + 4 + i];
        for (int bit = 7; bit >= 0; --bit) {
            const bool burst = (b >> bit) & 1;
            if (burst == lastBurst) {
                out.back() += bitTime;
            } else {
                out.push_back(bitTime);
                lastBurst = burst;
            }
        }
    }
    // The list must end with a space to stay paired: after a 1 the tail becomes that space, after
    // a 0 it lengthens the open one.
    const uint32_t tail = Be24(r, at + 4 + bitBytes) / 2;
    if (lastBurst) out.push_back(tail);
    else out.back() += tail;
    return true;
}

// Cuts a long capture back to its first frames: after the last space that
// matches the longest inter-frame space.
void CutBackLongCapture(IrTimes& once)
{
    // With 300 values and long gaps at 67, 135, 203 and 271, the first round keeps 272 values and
    // the second 204, which ends the loop.
    while (once.size() >= 256) {
        const size_t lastSpace = once.size() % 2 == 0 ? once.size() - 1 : once.size() - 2;
        // Leaving the last space out of both searches makes each cut shorten the list.
        uint32_t longest = 0;
        for (size_t i = 1; i < lastSpace; i += 2) longest = std::max(longest, once[i]);
        size_t cut = 0;
        for (size_t i = lastSpace; i >= 3; i -= 2) {
            const size_t j = i - 2;   // from the second-last space backwards
            if (IrRelativeDeviation(once[j], longest) < 0.05) {
                cut = j + 1;
                break;
            }
        }
        if (cut == 0 || cut >= once.size()) return;
        once.resize(cut);
    }
}

} // namespace

bool CJyCmd46::ImportProntoHex(const std::string& text)
{
    std::string digits;
    for (char ch : text) {
        if (HexDigit(ch) >= 0) digits += ch;
    }
    if (digits.size() % 2 != 0 || digits.size() < 16) return false;
    Bytes bytes;
    bytes.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(HexDigit(digits[i]) << 4 | HexDigit(digits[i + 1])));
    auto word = [&](size_t i) { return Be16(bytes, 2 * i); };
    const uint32_t type = word(0), frequency = word(1), onceCount = word(2), repeatCount = word(3);
    // The counts are compared whole, so that they can never promise more
    // words than the text holds.
    if (bytes.size() != 8 + 4 * static_cast<size_t>(onceCount + repeatCount)) return false;

    if (type == 0x0000) {
        if (frequency == 0) return false;
        // The word 0x006D, 109, gives 38028 Hz and a unit of about 26.3 us, so the duration word
        // 342 becomes 8993 us.
        const int32_t carrier = static_cast<int32_t>(kProntoClock / frequency);
        const float unit = static_cast<float>(frequency) * 0.24124603f;
        IrTimes once, repeat;
        for (size_t i = 0; i < onceCount + repeatCount; ++i) {
            IrTimes& part = i < onceCount ? once : repeat;
            part.push_back(static_cast<uint32_t>(std::trunc(word(4 + 2 * i) * unit + 0.5)));
            part.push_back(static_cast<uint32_t>(std::trunc(word(5 + 2 * i) * unit + 0.5)));
        }
        if (!SetIrTimings(once, repeat, carrier, false)) return false;
        // A code that matches no protocol keeps the timings just set, and the import still
        // succeeds.
        if (g_bAutoProto) RecognizeIrProtocol();
        return true;
    }
    if (type == 0x5000 && bytes.size() == 12) return GenerateRc5Code(word(4) & 0xFF, word(5) & 0xFF);
    if (type == 0x6000 && bytes.size() == 12)
        return GenerateRc6Code(static_cast<uint8_t>(word(4)), static_cast<uint8_t>(word(5)));
    return false;
}

std::string CJyCmd46::ExportProntoHex() const
{
    std::vector<uint32_t> words;
    uint32_t system, command;
    if (RecognizeRc5Code(system, command)) {
        // One pair is declared so that these six words pass the size check of ImportProntoHex.
        words = {0x5000, 0, 1, 0, system, command};
    } else if (RecognizeRc6Code(system, command)) {
        words = {0x6000, 0, 1, 0, system, command};
    } else {
        IrTimes once, repeat;
        if (!DecodeIrTimings(once, repeat)) return {};
        const int32_t carrier = GetCarrierFrequency();
        if (carrier <= 0) return {};   // no frequency word without a carrier
        const uint32_t frequency = kProntoClock / static_cast<uint32_t>(carrier);
        if (frequency == 0 || frequency > 0xFFFF) return {};
        // The period comes from the whole-number word, as on import: 38000 Hz gives the word 109
        // and so the period of 38028 Hz, and 560 us becomes 21.
        const double period = 1000000.0 / (kProntoClock / frequency);
        words = {0, frequency, static_cast<uint32_t>(once.size() / 2), static_cast<uint32_t>(repeat.size() / 2)};
        for (const IrTimes* part : {&once, &repeat}) {
            for (uint32_t v : *part) {
                const double w = std::trunc(v / period + 0.5);
                if (w > 0xFFFF) return {};   // would not fit a word
                words.push_back(static_cast<uint32_t>(w));
            }
        }
    }
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(words.size() * 5);
    for (uint32_t w : words) {
        if (!text.empty()) text += ' ';
        for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(w >> shift) & 0xF];
    }
    return text;
}

bool CJyCmd46::ImportPaletteCode(const Bytes& r)
{
    if (r.empty()) return false;
    const uint8_t flags = r[0];
    IrTimes once, repeat;
    int32_t carrier = 0;
    if (flags & 0x40) {
        if (r.size() < 7) return false;
        const size_t l1 = r[1], l2 = r[2];
        // A length counts the four pair bytes and the bit bytes but not the tail; below 4 the
        // subtraction further down would wrap.
        if (l1 < 4) return false;
        const uint32_t w = Be16(r, 3);
        // The word is the carrier period in half microseconds: 52 means 26 us and gives 38461 Hz.
        // Zero means no carrier.
        carrier = w == 0 ? 0 : static_cast<int32_t>(std::trunc(1.0 / (w * 0.5e-6)));
        const uint32_t bitTime = Be16(r, 5) / 2;
        if (!ReadPaletteSection(r, 7, l1 - 4, bitTime, once)) return false;
        // The first section starts at 7 and takes l1 + 3 bytes, so the second starts at l1 + 10. A
        // length below 5 leaves no bit bytes and counts as no repeat part.
        if (l2 >= 5 && !ReadPaletteSection(r, l1 + 10, l2 - 4, bitTime, repeat)) return false;
        if (flags & 0x04) {
            once.insert(once.end(), repeat.begin(), repeat.end());
            repeat.clear();
        }
    } else if (flags & 0x20) {
        if (r.size() < 2) return false;
        // The second byte counts bytes, not words. Each word is a space, and the burst before it
        // is a fixed 20 us.
        const size_t words = r[1] / 2;
        if (2 + 2 * words > r.size()) return false;
        for (size_t i = 0; i < words; ++i) {
            once.push_back(20);
            once.push_back(Be16(r, 2 + 2 * i) / 2);
        }
    } else {
        return false;
    }
    if (once.size() >= 256) {
        repeat.clear();
        CutBackLongCapture(once);
    }
    if (once.empty()) return false;
    // Without a repeat part, as after the joining above, the once part itself is flagged as
    // repeating.
    if (!SetIrTimings(once, repeat, carrier, repeat.empty())) return false;
    if (g_bAutoProto) RecognizeIrProtocol();
    return true;
}
