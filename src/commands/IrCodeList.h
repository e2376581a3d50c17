#pragma once
// IR code lists: one CSV per device, a row per function of the form
// functionname,protocol,device,subdevice,function. Rows of the standard
// protocols become generated codes; any other row is refused with its
// reason, the rest of the list is still read.
#include "commands/CJyCmd46.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct IrCodeRow {
    int line = 0;
    std::string name;
    std::string protocol;
    int64_t device = -1, subdevice = -1, function = -1;
};

struct IrCodeList {
    std::vector<IrCodeRow> rows;
    std::vector<std::string> refusals;   // "line N (NAME): why", the first kMaxRefusals of them
    size_t moreRefused = 0;              // rows refused beyond those
    bool stopped = false;                // the stop asked for ended the reading
};

namespace IrCodes {

constexpr size_t kMaxRows = 5000;
// A damaged file refuses a row per line: the first reasons are kept, the
// rest only counted.
constexpr size_t kMaxRefusals = 100;

// `stop` is asked now and then (Esc, and a chance to paint); true ends the reading.
IrCodeList Read(std::string_view text, const std::function<bool()>& stop = {});

// "1,048,576": counts in the texts of the IR imports.
std::string Grouped(uint64_t n);

// The row's code: NEC1 and NEC2 (custom codes device and subdevice, the
// complement of the device when none), NECx, RC5, RC6 mode 0, Sony12,
// Sony15, Sony20, Denon and Sharp. False with the reason otherwise.
bool Generate(const IrCodeRow& row, CJyCmd46& out, std::string& why);

} // namespace IrCodes
