#pragma once
// Commands that the family tests put into key macros.
#include "commands/Commands.h"

#include <cstdint>
#include <memory>

// A delay of that many tenths of a second.
inline std::unique_ptr<CJyCommand> Delay(uint8_t tenths)
{
    auto d = std::make_unique<CJyCmd42>();
    d->SetDelay(tenths);
    return d;
}
