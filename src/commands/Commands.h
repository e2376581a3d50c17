#pragma once
// Every command class, for code that builds commands by opcode.
#include "commands/AddressedCommands.h"
#include "commands/CJyCmd42.h"
#include "commands/CJyCmd45.h"
#include "commands/CJyCmd46.h"
#include "commands/CJyCmd47.h"
#include "commands/CJyCmd4B.h"
#include "commands/CJyCommand.h"
#include "commands/PlainCommands.h"
