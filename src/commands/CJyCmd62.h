#pragma once
#include "commands/CByteFieldCmd.h"

// 'b': recall a tuner preset. The string holds the zone before the preset;
// the archive part has versions of its own.
class CJyCmd62 : public CByteFieldCmd<CJyCmd62, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd62)
public:
    CJyCmd62() { m_nOpcode = 0x62; }
    static constexpr auto ByteFields()
    {
        return std::array{&CJyCmd62::m_nTuner, &CJyCmd62::m_nZone, &CJyCmd62::m_nPreset};
    }
    void Serialize(CArchive& ar) override;
    void UpdateName();
    uint8_t m_nTuner = 0;
    uint8_t m_nPreset = 0;
    uint8_t m_nZone = 0;
};
