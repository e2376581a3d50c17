#pragma once
// The touch panel's loader (product type 1) for the device simulator: its
// banks erased by text records, then the program written by framed "O"
// packets (01, length, 'O', address LE32, data, CRC), each acknowledged
// with 01.
#include "support/DeviceSimulator.h"
#include "support/IspSimulator.h"

#include <atomic>
#include <cstdint>
#include <map>

class PanelLoader : public SimMode {
public:
    void OnBytes(const uint8_t* data, size_t n, SimLink& link) override
    {
        baud = link.Baud();
        for (size_t i = 0; i < n; ++i) {
            const uint8_t c = data[i];
            if (packet.empty() && c != 0x01) {
                isp.OnBytes(&c, 1, link);
                continue;
            }
            packet.push_back(c);
            if (packet.size() >= 2 && packet.size() == size_t(packet[1]) + 1u) {
                if (packet[2] == 'O' && packet.size() >= 9) {
                    uint32_t at = packet[3] | packet[4] << 8 | packet[5] << 16 | uint32_t(packet[6]) << 24;
                    for (size_t k = 7; k + 2 < packet.size(); ++k) flash[at++] = packet[k];
                }
                packet.clear();
                link.Send({0x01});
            }
        }
    }
    IspSimulator isp;
    Bytes packet;
    std::map<uint32_t, uint8_t> flash;
    std::atomic<uint32_t> baud{0};
};
