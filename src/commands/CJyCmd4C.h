#pragma once
#include "commands/CByteFieldCmd.h"

// 'L': a contact closure; the closure comes before the action.
class CJyCmd4C : public CByteFieldCmd<CJyCmd4C, kAddressedWithReply> {
    DECLARE_SERIAL(CJyCmd4C)
public:
    CJyCmd4C() { m_nOpcode = 0x4C; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd4C::m_nClosure, &CJyCmd4C::m_nAction}; }
    // "Contact Closure #3 - Toggle"; closures above 15 keep their name.
    void UpdateName();
    uint8_t m_nAction = 0;    // 0 Open, 1 Close, 2 Toggle, 3 Momentary
    uint8_t m_nClosure = 0;   // 0-15
};
