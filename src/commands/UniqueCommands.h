#pragma once
// The command pass of every compiler: each key's commands encoded in key
// order, every byte string once in a table of unique strings (or once per
// command without sharing), and for every command object the entry that
// holds its bytes. The families differ only in how a refused command is
// named to the user.
#include "platform/core/Types.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CButtonData;
class CJyCommand;

using UniqueCommandTable = std::vector<Bytes>;
using UniqueCommandMap = std::unordered_map<const CJyCommand*, size_t>;

// The most commands under one key, and the longest string a table entry's
// length byte (which counts itself) can hold.
inline constexpr int kMaxCommandsUnderKey = 64;
inline constexpr size_t kMaxUniqueCommandBytes = 254;

// The family's stop message for a command that does not encode, filled with
// its key and the command's name.
using InvalidCommandText = std::function<std::string(const CButtonData& key, const std::string& commandName)>;

// Adds to `table` and `map` (neither is emptied first) the commands of `keys`,
// moving a progress level ("Compile Commands") with the key index. Answers the
// table's size, or -1 after the message of a key with too many commands or of
// a command that does not encode (or encodes to nothing or to more than an
// entry holds).
int CompileUniqueCommandTable(const std::vector<const CButtonData*>& keys, UniqueCommandTable& table,
                              UniqueCommandMap& map, bool shareIdentical, const InvalidCommandText& invalid);
