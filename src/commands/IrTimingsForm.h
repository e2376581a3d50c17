#pragma once
// Writing the timings form of an IR code: header, pair table and sequences
// of 4-bit pair indices.
#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

namespace IrForm {

struct Pair {
    uint32_t burst;   // microseconds
    uint32_t space;
};

constexpr size_t kHeaderSize = 6;
constexpr size_t kMinCodeSize = 8;
constexpr size_t kMaxSequence = 127;

// The carrier divisor of a frequency (0 for none); false when it does not fit
// the 16-bit field.
bool CarrierDivisor(int32_t hz, uint16_t& divisor);

// Builds the code bytes. False when a value or a sequence does not fit.
bool Write(const std::vector<Pair>& pairs, const std::vector<uint8_t>& once, const std::vector<uint8_t>& repeat,
           uint16_t divisor, bool onceRepeats, Bytes& out);

} // namespace IrForm
