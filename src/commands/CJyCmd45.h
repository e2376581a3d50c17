#pragma once
// 'E': the compact IR command of stored byte strings. Its parameters are
// carried unchanged; bit 7 of p4 says that there is no minimum output time.
#include "commands/CByteFieldCmd.h"

class CJyCmd45 : public CByteFieldCmd<CJyCmd45, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd45)
public:
    CJyCmd45();
    static constexpr auto ByteFields()
    {
        return std::array{&CJyCmd45::m_nMinOutputTime, &CJyCmd45::m_p1, &CJyCmd45::m_p2, &CJyCmd45::m_p3,
                          &CJyCmd45::m_p4,            &CJyCmd45::m_p5, &CJyCmd45::m_p6};
    }

    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    bool Edit(bool show) override;

    uint8_t m_nMinOutputTime = 0;   // tenths of a second
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0, m_p5 = 0, m_p6 = 0;

private:
    void ApplyNoMinimumBit();
};
