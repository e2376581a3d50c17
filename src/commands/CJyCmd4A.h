/*
 * Supplies an opcode and a list of one byte member for CByteFieldCmd to work with.
 */
#pragma once
#include "commands/CByteFieldCmd.h"

// 'J': one parameter, carried unchanged.
class CJyCmd4A : public CByteFieldCmd<CJyCmd4A, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd4A)
public:
    CJyCmd4A() { m_nOpcode = 0x4A; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd4A::m_p1}; }
    uint8_t m_p1 = 0;
};
