#pragma once
#include "commands/CByteFieldCmd.h"

// 'X': a zone's tone.
class CJyCmd58 : public CByteFieldCmd<CJyCmd58, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd58)
public:
    CJyCmd58() { m_nOpcode = 0x58; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd58::m_nAction, &CJyCmd58::m_nZone}; }
    void UpdateName();
    uint8_t m_nAction = 0;   // 0 Bass Down ... 5 Treble Flat
    uint8_t m_nZone = 0;
};
