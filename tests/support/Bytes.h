#pragma once
// Writing expected byte strings by hand in tests.
#include "platform/core/Types.h"

#include <initializer_list>
#include <string>

// "01 02 ff" -> {1, 2, 255}; spaces and line breaks are ignored.
Bytes Hex(const std::string& text);
std::string ToHex(const Bytes& b);
// A Windows-1252 string as bytes (no terminator).
Bytes Str(const std::string& s);
// Concatenation of pieces.
Bytes Cat(std::initializer_list<Bytes> parts);
