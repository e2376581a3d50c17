#pragma once
// The power conditions a controller's key commands carry: condition wrappers
// ('K') that let a command run only while a status input is on or off, and
// the common-source-power wrapper outside them. The keypad-controller and
// multi-zone documents edit them alike; which keys and inputs may carry
// them is each family's own.
#include "commands/CJyCommand.h"

#include <cstdint>
#include <memory>
#include <string>

class CMacro;

namespace PowerConditions {

inline constexpr uint8_t kSourcePower = 8;

// A condition wrapper around `child`, addressed to the controller itself.
std::unique_ptr<CJyCommand> Wrap(std::unique_ptr<CJyCommand> child, int condition, int state, const std::string& name,
                                 uint8_t product);
// The command is wrapped in the common-source-power condition.
bool IsSourcePowerWrapped(const CJyCommand* cmd);
// Wraps the command at `row` in the common-source-power condition, or takes
// that wrapper off again (a wrapper of nothing goes with it). False without
// a command at `row`.
bool ToggleSourcePower(CMacro& macro, int row, uint8_t product);
// A clone of `plain` under the status condition of `mode` (0 none, 1 allow
// on, 2 allow off) for status input `input`, inside the common-source-power
// wrapper when `sourcePower`. Null when the command cannot be cloned.
std::unique_ptr<CJyCommand> MakePowerManaged(const CJyCommand& plain, int mode, int input, bool sourcePower,
                                             uint8_t product);

} // namespace PowerConditions
