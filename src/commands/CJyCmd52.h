/*
 * Supplies four byte members for CByteFieldCmd. The constructor with values delegates to the
 * default one, so the opcode is set whichever way the object is made.
 */
#pragma once
#include "commands/CByteFieldCmd.h"

// 'R': the zone and source context of what follows.
class CJyCmd52 : public CByteFieldCmd<CJyCmd52, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd52)
public:
    CJyCmd52() { m_nOpcode = 0x52; }
    CJyCmd52(uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4) : CJyCmd52()
    {
        m_p1 = p1, m_p2 = p2, m_p3 = p3, m_p4 = p4;
    }
    static constexpr auto ByteFields()
    {
        return std::array{&CJyCmd52::m_p1, &CJyCmd52::m_p2, &CJyCmd52::m_p3, &CJyCmd52::m_p4};
    }
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0;
};
