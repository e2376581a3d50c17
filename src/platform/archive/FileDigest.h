#pragma once
#include <string>

// SHA-256 of the regular file's bytes in lower-case hex; empty when it cannot
// be read.
std::string Sha256OfFile(const std::string& path);
