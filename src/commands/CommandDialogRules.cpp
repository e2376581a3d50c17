/*
 * Converts between what a dialog shows and the bytes a command stores. DelayRules turns typed text
 * or a step into a delay from 1 to 200. SerialRules splits two flag bytes into list positions with
 * FromFlags, and ApplyChoice packs a choice back, comparing it with the one shown first; the rest
 * makes labels and list entries from the same values.
 */
#include "commands/CommandDialogRules.h"

#include "commands/CJyCmd47.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace DelayRules {

uint8_t ReadDelay(const std::string& text, uint8_t current)
{
    // The C locale's decimal point, whatever the user's locale.
    const char* begin = text.c_str();
    const char* last = begin + text.size();
    while (begin < last && (*begin == ' ' || *begin == '\t')) ++begin;
    double number = 0;
    // Does not skip blanks itself, hence the loop above, and stops at the first character that
    // does not fit: "2.5 s" reads as 2.5.
    auto [end, ec] = std::from_chars(begin, last, number);
    int value = 0;
    if (ec == std::errc() && end != begin && std::isfinite(number)) {
        // Rounds to tenths: 1.26 gives 13 and 1.24 gives 12. The limits come before the cast,
        // because a double too large for an int must not be converted.
        double scaled = std::trunc((number + 0.05) * 10.0);
        value = scaled >= 200 ? 200 : scaled <= -1 ? -1 : static_cast<int>(scaled);
    }
    // Unreadable text and zero keep the current delay; a negative number such as -3 became -1 and
    // ends as 1.
    if (value == 0) value = current;
    return static_cast<uint8_t>(std::clamp(value, 1, 200));
}

// The sum is an int, so 195 plus 10 ends at 200 and a step down from 1 stays at 1.
uint8_t StepDelay(uint8_t delay, int delta) { return static_cast<uint8_t>(std::clamp(delay + delta, 1, 200)); }

} // namespace DelayRules

namespace SerialRules {

namespace {
// The position is the baud-rate index, so eight entries cover what the mask 0x07 lets through.
const char* const kBauds[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600"};
const char* const kParities[] = {"None", "Odd", "Even"};
} // namespace

Choice FromFlags(uint8_t flags1, uint8_t flags2)
{
    Choice c;
    // Flags 0x2C and 0x05 give 19200 baud, 8 data bits, 2 stop bits and even parity.
    c.baud = flags2 & 0x07;
    c.dataBits = (flags1 >> 2) & 1;
    c.stopBits = (flags1 >> 3) & 1;
    const int parity = (flags1 >> 4) & 3;
    // The bit pattern 3 has no list entry and is shown as None.
    c.parity = parity == 3 ? 0 : parity;
    return c;
}

bool ApplyChoice(const Choice& shown, const Choice& chosen, uint8_t& flags1, uint8_t& flags2)
{
    // Checked before the first write, so a refused choice leaves both flag bytes as they were.
    if (chosen.baud < 0 || chosen.baud > 7 || chosen.dataBits < 0 || chosen.dataBits > 1 || chosen.stopBits < 0 ||
        chosen.stopBits > 1 || chosen.parity < 0 || chosen.parity > 2)
        return false;
    // Keeps a stored pattern 3, shown as None, unless another parity is chosen.
    const int parityBits = chosen.parity == shown.parity ? (flags1 >> 4) & 3 : chosen.parity;
    flags2 = static_cast<uint8_t>(chosen.baud);
    // Parity 2 with both other positions at 1 gives 32 + 8 + 4 = 0x2C; bits 0, 1, 6 and 7 become
    // 0.
    flags1 = static_cast<uint8_t>(parityBits * 16 + chosen.stopBits * 8 + chosen.dataBits * 4);
    return true;
}

std::string BaudLabel(uint8_t flags2) { return Format("Baud: %s", kBauds[flags2 & 0x07]); }
std::string DataBitsLabel(uint8_t flags1) { return (flags1 & 0x04) ? "Data Bits: 8" : "Data Bits: 7"; }
std::string StopBitsLabel(uint8_t flags1) { return (flags1 & 0x08) ? "Stop Bits: 2" : "Stop Bits: 1"; }

std::string ParityLabel(uint8_t flags1)
{
    const int parity = (flags1 >> 4) & 3;
    return Format("Parity: %s", kParities[parity == 3 ? 0 : parity]);
}

std::vector<std::string> CharDelayItems()
{
    std::vector<std::string> items;
    // Starts at 0 without gaps, so an entry's position equals its value.
    for (int i = 0; i <= kMaxCharDelay; ++i) items.push_back(Format("%d", i));
    return items;
}

std::vector<std::string> RespLengthItems()
{
    std::vector<std::string> items;
    for (int i = 0; i <= kMaxRespLength; ++i) items.push_back(Format("%d", i));
    return items;
}

std::vector<std::string> RespTimeoutItems()
{
    std::vector<std::string> items;
    // Counts in tenths: position 25 would read "2.5".
    for (int i = 0; i <= kMaxRespTimeout; ++i) items.push_back(Format("%d.%d", i / 10, i % 10));
    return items;
}

void LimitCharDelay(CJyCmd47& cmd)
{
    // A stored delay beyond the last entry of CharDelayItems would have no position in that list.
    cmd.m_nCharDelay = static_cast<uint8_t>(std::min<int>(cmd.m_nCharDelay, kMaxCharDelay));
}

} // namespace SerialRules
