#pragma once
// The additive byte scrambles of binary image files and firmware files, and
// finding the key pair of a file that another installation wrote with its
// own pair.
//
// Both scrambles add a running 8-bit key to each byte (modulo 256): the key
// starts at `start` and grows by `step` after every byte. Binary images run
// one key sequence over the whole image; firmware files restart it at the
// first byte of every record.
#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

struct ScrambleKey {
    uint8_t start = 0;
    uint8_t step = 0;
    bool operator==(const ScrambleKey&) const = default;
};

// The pairs this installation writes with. Files written with any other
// pair are still read: the readers find the pair from the file's own checks.
inline constexpr ScrambleKey kBinaryImageKey{0x6D, 0x35};
inline constexpr ScrambleKey kFirmwareRecordKey{0xC3, 0x59};

void ScrambleWith(Bytes& data, ScrambleKey key);
void UnscrambleWith(Bytes& data, ScrambleKey key);

// Every pair under which `stored` unscrambles to bytes whose Crc16 is `crc`.
// For fewer than two bytes the step does not matter and only pairs with
// kBinaryImageKey.step are listed. All 65,536 pairs are tested at a cost of
// a few passes over the data (the CRC is linear in the bytes).
std::vector<ScrambleKey> FindImageKeys(const Bytes& stored, uint16_t crc);

// Every pair under which each stored record unscrambles to a well-formed
// record: length byte equal to the data count, a known record type and a
// matching checksum. Ascending by step; at most one start value fits.
std::vector<ScrambleKey> FindRecordKeys(const std::vector<Bytes>& storedRecords);
