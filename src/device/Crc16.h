#pragma once
// CRC-16/ARC (polynomial 0x8005 reflected, initial value 0): protocol frames,
// memory images, binary image files and firmware files.
#include "platform/core/Types.h"

uint16_t Crc16(const uint8_t* data, size_t n, uint16_t crc = 0);
inline uint16_t Crc16(const Bytes& b, uint16_t crc = 0) { return Crc16(b.data(), b.size(), crc); }
