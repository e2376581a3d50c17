#pragma once
// The rules of the IR code dialog without its window: which protocol a
// code is and its fields, the fields' ranges, labels and text forms, the
// generators behind Generate, the answers of the prefix prompts, the burst
// information line and the visible time window of the scope.
#include <array>
#include <cstdint>
#include <string>

class CJyCmd46;

namespace IrDialogRules {

enum Protocol : int {
    kUnknown = 0, kNec = 1, kSharp = 2, kRc5 = 3, kRc6 = 4, kSony12 = 5, kSony15 = 6, kSony20 = 7,
};
inline constexpr int kProtocolCount = 8;
// The combo's text of each protocol number.
const char* ProtocolName(int protocol);
// The order of the combo's items (numbers as above).
inline constexpr int kComboOrder[kProtocolCount] = {kNec, kSharp, kRc5, kRc6, kSony12, kSony15, kSony20, kUnknown};

struct IrFields {
    int protocol = kUnknown;
    std::array<uint32_t, 4> field{};
    bool option1 = false;   // NEC repeating data; Sharp/Denon wide bursts
    bool option2 = false;   // NEC data code 2 = complement of data code 1
};

// The first protocol that matches, in the order NEC, Sony 12, 15, 20,
// Sharp/Denon, Sharp/Denon wide, RC5, RC6; unknown leaves every field 0.
IrFields Analyse(const CJyCmd46& cmd);

// Limits the fields to the protocol's ranges (values above a maximum,
// negative input included, become the maximum).
void Clamp(IrFields& f);

// How the dialog shows a protocol: the field labels ("" hides the field and
// its label), the option texts ("" hides the option).
struct ProtocolLayout {
    std::array<const char*, 4> labels;
    const char* option1;
    const char* option2;
    bool generate;
};
ProtocolLayout Layout(int protocol);
const char* FormText(uint16_t format);   // "Command is timings based!" or "... protocol based!"

enum Radix : int { kDecimal = 0, kHexadecimal = 1 };
// Reads an edit: upper case, leading blanks dropped, "0X" dropped in hex;
// text that is no number reads 0; a negative number wraps as unsigned.
uint32_t ParseField(const std::string& text, int radix);
std::string FormatField(uint32_t value, int radix);   // "%d" or "0x%.2X"

// Runs the protocol's generator on the code; false for protocol 0 or a
// refused generation.
bool Generate(CJyCmd46& cmd, const IrFields& f);

// A whole-number answer of a prefix prompt: 80 .. 50000 us.
uint32_t ClampPrefixTime(long long answer);
// Reads a prompt answer as a whole number (0 when it is none).
long long ParseWholeNumber(const std::string& text);

// The burst information item: "Smallest Burst: %duS" or "... Unknown".
std::string BurstInfoText(const CJyCmd46& cmd);

// The minimum output time after a spin step: 0 .. 255 tenths.
uint8_t StepMinOutputTime(int value, int delta);
std::string FormatTenths(int tenths);   // "%.1f" of tenths of a second

// The frequency edit: the number it holds (0 when none).
int32_t ParseFrequency(const std::string& text);

// The visible part of the scope: from pan x total / 500 microseconds, for
// total / zoom microseconds. Computed in 64 bits: long codes overflow 32.
struct ScopeWindow {
    uint64_t start;
    uint64_t span;
};
ScopeWindow VisibleWindow(int pan, int zoom, uint64_t total);

} // namespace IrDialogRules
