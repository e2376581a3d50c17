#pragma once
#include "commands/CByteFieldCmd.h"

// 'Q': a mute relay. Nothing is sent by a test.
class CJyCmd51 : public CByteFieldCmd<CJyCmd51, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd51)
public:
    static constexpr uint8_t kNotSet = 255;
    CJyCmd51() { m_nOpcode = 0x51; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd51::m_nMode}; }
    int Test(CJyProtocol& protocol) override;
    // Scope 0 Keypad, 1 Zone, 2 Global; action 0 Off, 1 On, 2 Toggle.
    void SetMute(int scope, int action);
    uint8_t m_nMode = kNotSet;   // bits 0-1 scope; bit 2 energize; bit 3 toggle
};
