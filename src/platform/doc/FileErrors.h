#pragma once
// Reading and writing a user's file with its failures shown: a damaged or
// unreadable file, a full disk, or (when reading) a file too large for memory
// gets a message box that names the trouble, and the caller learns only that
// it failed, with nothing of the file taken in.
#include <functional>
#include <string>

// Runs `read`, which reads the file `path` and answers whether it could be
// used (having said why not).
bool ReadShowingErrors(const std::string& path, const std::function<bool()>& read);

// Runs `write`; false when it threw.
bool WriteShowingErrors(const std::function<void()>& write);
