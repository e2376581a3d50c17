#pragma once
// The rules of the delay, minimum output time and RS-232 command dialogs
// without their windows.
#include <cstdint>
#include <string>
#include <vector>

class CJyCmd47;

namespace DelayRules {
// The edit's text as tenths of a second: trunc((number + 0.05) x 10); 0 or
// text that is no number keeps `current`; the result is 1 .. 200.
uint8_t ReadDelay(const std::string& text, uint8_t current);
// A spin step: 1 .. 200 (0.1 to 20.0 s).
uint8_t StepDelay(uint8_t delay, int delta);
} // namespace DelayRules

namespace SerialRules {
inline constexpr int kMaxCharDelay = 50;      // ms
inline constexpr int kMaxRespLength = 100;    // characters
inline constexpr int kMaxRespTimeout = 100;   // tenths of a second

// What the serial port dialog shows for Flags1/Flags2: baud index 0-7,
// data bits 0 (7) / 1 (8), stop bits 0 (1) / 1 (2), parity 0 none, 1 odd,
// 2 even. A stored parity 3 is shown as none.
struct Choice {
    int baud = -1;
    int dataBits = -1;
    int stopBits = -1;
    int parity = -1;
    bool operator==(const Choice&) const = default;
};
Choice FromFlags(uint8_t flags1, uint8_t flags2);
// After the dialog's OK: Flags2 = baud index, Flags1 = parity x 16 + stop x
// 8 + data x 4 (other bits cleared). A choice with any part unset changes
// nothing; a parity left as shown keeps the stored parity bits.
bool ApplyChoice(const Choice& shown, const Choice& chosen, uint8_t& flags1, uint8_t& flags2);

std::string BaudLabel(uint8_t flags2);       // "Baud: 9600"
std::string DataBitsLabel(uint8_t flags1);   // "Data Bits: 8"
std::string StopBitsLabel(uint8_t flags1);   // "Stop Bits: 1"
std::string ParityLabel(uint8_t flags1);     // "Parity: None"

// The entries of the three lists: "0".."50", "0".."100", "0.0".."10.0".
std::vector<std::string> CharDelayItems();
std::vector<std::string> RespLengthItems();
std::vector<std::string> RespTimeoutItems();

// On opening only the character delay is brought within its list; a longer
// response length or time-out is kept until the user picks another entry.
void LimitCharDelay(CJyCmd47& cmd);
} // namespace SerialRules
