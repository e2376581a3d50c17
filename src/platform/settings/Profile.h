#pragma once
// The user's profile: the program's settings by section and value name, kept
// in an INI file under the user's configuration folder. Sections use the
// program's own names ("Settings", "Settings\SerialData", "" for the root).
#include "platform/core/Types.h"

#include <optional>
#include <string>

int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue = {});
bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
std::optional<Bytes> GetProfileBinary(const std::string& section, const std::string& entry);
bool WriteProfileBinary(const std::string& section, const std::string& entry, const Bytes& value);
void DeleteProfileValue(const std::string& section, const std::string& entry);
bool ProfileValueExists(const std::string& section, const std::string& entry);

namespace Profile {
// The INI file in use: $XDG_CONFIG_HOME/Corvalen/Jy Tools.ini unless set.
std::string FilePath();
// Tests and the application point the profile at a file of their own.
void SetFilePath(const std::string& path);
// Values written reach the file from a writer thread of the profile's own,
// a moment after they are written (a crash loses at most those); reads see
// them at once. Sync hands over what waits and returns once the file holds
// every value (exit, and whoever reads the file itself).
void Sync();
// From now until the next Flush or Sync, values written stay in memory
// (read back as written): a window changing with a click keeps its place
// and state without a write being started on the click's path. The idle
// pass and the exit flush them; a crash in between loses only those values.
void HoldWritesUntilIdle();
// Ends the hold and hands what was held to the writer, in one write; it
// does not wait for the disk.
void Flush();
// Returns once the file holds what was handed to the writer; values held
// stay held.
void AwaitWriter();
// Empty, or what the user is told when the profile's path is not a file:
// the settings then live in memory for this run and the path is left alone.
std::string Problem();
} // namespace Profile

namespace Paths {
// $XDG_CONFIG_HOME (default ~/.config).
std::string ConfigHome();
// $XDG_DATA_HOME/Jy Tools (default ~/.local/share/Jy Tools): the default root folder.
std::string DefaultDataRoot();
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
bool MakeDirs(const std::string& path);
std::string Join(const std::string& dir, const std::string& name);
} // namespace Paths
