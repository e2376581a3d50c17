#pragma once
// The identity of a device: what identify answers, what a binary image file
// records and what a routed query returns of a unit on the bus.
#include <cstdint>
#include <string>

struct DeviceVersion {
    uint8_t product = 0xFF;      // product code
    uint16_t version = 0xFFFF;   // firmware version, high byte major
    std::string text;            // the device's own version text

    uint8_t Major() const { return static_cast<uint8_t>(version >> 8); }
    uint8_t Minor() const { return static_cast<uint8_t>(version & 0xFF); }
    bool operator==(const DeviceVersion&) const = default;
};
