/*
 * Supplies an opcode and three byte members for CByteFieldCmd; the order in ByteFields is the
 * order in the byte string.
 */
#pragma once
#include "commands/CByteFieldCmd.h"

// 'H': three parameters, carried unchanged.
class CJyCmd48 : public CByteFieldCmd<CJyCmd48, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd48)
public:
    CJyCmd48() { m_nOpcode = 0x48; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd48::m_p1, &CJyCmd48::m_p2, &CJyCmd48::m_p3}; }
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0;
};
