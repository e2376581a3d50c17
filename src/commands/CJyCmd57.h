/*
 * Supplies action, value and zone for CByteFieldCmd; reordering the list in ByteFields would
 * change the byte string.
 */
#pragma once
#include "commands/CByteFieldCmd.h"

// 'W': a zone's audio level.
class CJyCmd57 : public CByteFieldCmd<CJyCmd57, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd57)
public:
    CJyCmd57() { m_nOpcode = 0x57; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd57::m_nAction, &CJyCmd57::m_nValue, &CJyCmd57::m_nZone}; }
    uint8_t m_nAction = 0;
    uint8_t m_nValue = 0;
    uint8_t m_nZone = 0;
};
