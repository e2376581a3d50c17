/*
 * Supplies five byte members for CByteFieldCmd and overrides Test, because the time to wait for
 * the reply depends on the first of them.
 */
#pragma once
#include "commands/CByteFieldCmd.h"

// 'T': five parameters, carried unchanged.
class CJyCmd54 : public CByteFieldCmd<CJyCmd54, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd54)
public:
    CJyCmd54() { m_nOpcode = 0x54; }
    static constexpr auto ByteFields()
    {
        return std::array{&CJyCmd54::m_p1, &CJyCmd54::m_p2, &CJyCmd54::m_p3, &CJyCmd54::m_p4, &CJyCmd54::m_p5};
    }
    int Test(CJyProtocol& protocol) override;
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0, m_p5 = 0;
};
