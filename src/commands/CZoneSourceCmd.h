#pragma once
#include "commands/CByteFieldCmd.h"

// 'I' and 'V': a zone's video or audio source.
class CZoneSourceCmd : public CByteFieldCmd<CZoneSourceCmd, kAddressedWithReply> {
public:
    static constexpr uint8_t kPage = 254;
    static constexpr uint8_t kClear = 255;
    static constexpr auto ByteFields()
    {
        return std::array{&CZoneSourceCmd::m_nReserved, &CZoneSourceCmd::m_nSource, &CZoneSourceCmd::m_nZone};
    }
    uint8_t m_nReserved = 0;
    uint8_t m_nSource = 0;   // 0-based; 254 Page, 255 Clear
    uint8_t m_nZone = 0;     // 0-based
protected:
    void UpdateName(const char* kind);
};
