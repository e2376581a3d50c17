#pragma once
// 'E': the compact IR command of stored byte strings. Its parameters are
// carried unchanged; bit 7 of p4 says that there is no minimum output time.
#include "commands/CJyCommand.h"

class CJyCmd45 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd45)
public:
    CJyCmd45();

    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    bool Edit(bool show) override;

    uint8_t m_nMinOutputTime = 0;   // tenths of a second
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0, m_p5 = 0, m_p6 = 0;

private:
    void ApplyNoMinimumBit();
};
