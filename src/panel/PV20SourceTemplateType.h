#pragma once
// The component type a touch-panel source template file (".tem") holds, read
// from the head of its source record so that a folder of templates lists
// quickly.
#include <cstdint>
#include <string>

// True and 0..255; false and 255 (after a message) when the file is not one,
// is not a regular file, or is larger than a project may be.
bool ReadProjectType(const std::string& path, uint8_t* type);
