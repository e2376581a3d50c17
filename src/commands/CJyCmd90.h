#pragma once
#include "commands/CByteFieldCmd.h"

// 0x90: an expansion port command; carries the sub-address only.
class CJyCmd90 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd90)
public:
    CJyCmd90() { m_nOpcode = 0x90; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    uint8_t m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0;
};
