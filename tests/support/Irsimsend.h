#pragma once
// LIRC's own transmitter as the reference for remote definitions: irsimsend
// writes the pulses and spaces LIRC would send into a file of its working
// folder. Tests that need it skip with the reason when it is not installed.
#include "commands/CJyCmd46.h"

#include <string>
#include <vector>

namespace Irsimsend {

// The program's path, or empty when it is not installed.
std::string Path();
// The folder of LIRC's packaged remote definitions, or empty.
std::string RemotesFolder();

// Sends `keys` of the definition `conf` (one remote) `count` times each, in
// order, and answers what LIRC sent, burst first (pulses and spaces merged
// as they follow each other). False with the reason on failure; waits at
// most 30 s. `workDir` is where irsimsend may write, its log included (it
// is its home and cache folder).
bool Send(const std::string& conf, const std::vector<std::string>& keys, int count, const std::string& workDir,
          IrTimes& out, std::string& why);

// The "begin remote ... end remote" blocks of a definition file, each on its own.
std::vector<std::string> SplitRemotes(const std::string& text);

} // namespace Irsimsend
