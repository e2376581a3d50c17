/*
 * Supplies one zone byte for CByteFieldCmd. kAllZones takes a value of that same byte, so 255
 * cannot mean a single zone.
 */
#pragma once
#include "commands/CByteFieldCmd.h"

// 0xA1: zone off.
class CJyCmdA1 : public CByteFieldCmd<CJyCmdA1, kPlainSendOnly> {
    DECLARE_SERIAL(CJyCmdA1)
public:
    static constexpr uint8_t kAllZones = 255;
    CJyCmdA1() { m_nOpcode = 0xA1; }
    static constexpr auto ByteFields() { return std::array{&CJyCmdA1::m_nZone}; }
    void UpdateName();
    uint8_t m_nZone = 0;
};
