/*
 * Computes a reflected CRC through a table with one entry per byte value, built on the first call
 * and reused afterwards.
 */
#include "device/Crc16.h"

#include <array>

namespace {
std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
        t[i] = c;
    }
    return t;
}
} // namespace

uint16_t Crc16(const uint8_t* data, size_t n, uint16_t crc)
{
    static const std::array<uint16_t, 256> table = MakeTable();
    // Passing the previous result as crc continues a sum over split data.
    for (size_t i = 0; i < n; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}
