#pragma once
#include "commands/CByteFieldCmd.h"

// 'Y': one parameter; the keypad tier switch (p1 = tier - 1).
class CJyCmd59 : public CByteFieldCmd<CJyCmd59, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd59)
public:
    CJyCmd59() { m_nOpcode = 0x59; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd59::m_p1}; }
    uint8_t m_p1 = 0;
};
