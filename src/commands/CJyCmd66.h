/*
 * Derives from CJyCommand directly, because data of free length does not fit a fixed list of byte
 * members.
 */
#pragma once
#include "commands/CByteFieldCmd.h"
#include "platform/core/ShortBytes.h"

// 'f': an expansion packet.
class CJyCmd66 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd66)
public:
    CJyCmd66() { m_nOpcode = 0x66; }
    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    uint8_t m_nParam = 0;
    ShortBytes m_data;
};
