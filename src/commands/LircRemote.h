#pragma once
// LIRC remote definitions (lircd.conf): read into the pulses and spaces each
// button sends, and written back as a raw_codes remote. A button's first
// press is its once part; what LIRC sends while the button is held (the
// repeat code, or the frame again) is its repeat part. A remote whose
// encoding the IR engine cannot hold is refused with its reason; the rest
// of the file is still read.
#include "commands/CJyCmd46.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct LircButton {
    std::string name;
    IrTimes once;     // the first press
    IrTimes repeat;   // sent again while held; equal frames leave once empty
};

struct LircRemote {
    std::string name;
    int line = 0;                 // where "begin remote" stands
    int32_t frequency = 38000;    // Hz; 0 without carrier
    uint32_t eps = 30;            // relative tolerance, percent
    uint32_t aeps = 100;          // absolute tolerance, microseconds
    std::vector<LircButton> buttons;
    std::string refusal;          // why the remote cannot be taken; empty when it can
};

struct LircFile {
    std::vector<LircRemote> remotes;     // without a budget's `take`
    std::vector<std::string> warnings;   // "line N: ...": read past, nothing lost
    size_t moreWarnings = 0;             // beyond the first kMaxWarnings, only counted
    int leftOutFromLine = 0;   // the remote there and those after it did not fit the budget
    size_t remotesLeftOut = 0, buttonsLeftOut = 0;   // from that line on, counted
    size_t made = 0;           // buttons made into pulses and spaces, of taken and refused remotes
    bool stopped = false;      // the budget's stop ended the reading
    std::string brand;         // the maker a "# brand:" comment names, as LIRC's own files do
};

// What one read may still take, for the bound of a whole import: the
// buttons made into pulses and spaces (of refused remotes too: making them
// is the cost), a question asked now and then whether to stop (Esc), and
// where each remote goes.
struct LircReadBudget {
    size_t buttons = SIZE_MAX;
    std::function<bool()> stop;
    // Each remote as soon as its block ends, in place of the file's list, so
    // that one remote's pulses and spaces are held at a time. False: it did
    // not fit, and it and the remotes after it are only counted.
    std::function<bool(LircRemote&)> take;
};

namespace Lirc {

// Bounds that keep a damaged or hostile file small in memory and time.
constexpr size_t kMaxFileBytes = size_t(4) << 20;
// Remotes kept in a file's list; a budget's `take` has no such bound.
constexpr size_t kMaxRemotes = 256;
constexpr size_t kMaxButtons = 2000;
constexpr size_t kMaxRawValues = 1024;
constexpr size_t kMaxWarnings = 50;

// Reads every remote block of the text, as far as the budget reaches: a
// remote that does not fit whole is not taken, nor are those after it.
LircFile Read(std::string_view text, const LircReadBudget& budget = {});

// The button as an IR code in the timings form (then recognised as a
// standard protocol when AutoProto is on). False with the reason when the
// form cannot hold it.
bool ToCommand(const LircRemote& remote, const LircButton& button, CJyCmd46& out, std::string& why);

// Whether two durations agree within a remote's tolerances (either one).
bool WithinTolerance(uint32_t value, uint32_t reference, uint32_t eps, uint32_t aeps);

struct RawButton {
    std::string name;
    IrTimes times;   // burst first, ending with the space before the next press
};
// A raw_codes remote. The gap is the length of every button's whole signal
// when they all share one (CONST_LENGTH), else the closing space most of
// them share; `changedGaps` gets the names of the buttons whose closing
// space the file cannot keep.
std::string WriteRawRemote(const std::string& name, int32_t frequency, const std::vector<RawButton>& buttons,
                           std::vector<std::string>* changedGaps = nullptr);

// What one press of the code sends: its once part, or the part that repeats
// when it has no once part. What is sent while the button is held is left to
// the receiver's repeat, as LIRC sends a raw button once per press.
IrTimes PressOf(const CJyCmd46& ir);

// The frequency a remote states for a carrier the IR form holds: the form
// keeps the carrier as a divisor of 8 MHz, so the round frequency that gives
// the same divisor (38000, not the 37914 it is held as) is written.
int32_t RemoteFrequency(int32_t carrierHz);

// A remote or button name as LIRC reads it: one word of printable characters.
std::string WordName(const std::string& name);

} // namespace Lirc
