/*
 * Supplies tuner and action for CByteFieldCmd, in that order. A new command has action 0, for
 * which UpdateName adds no text.
 */
#pragma once
#include "commands/CByteFieldCmd.h"

// 'c': tuner control.
class CJyCmd63 : public CByteFieldCmd<CJyCmd63, kPlainWithReply> {
    DECLARE_SERIAL(CJyCmd63)
public:
    CJyCmd63() { m_nOpcode = 0x63; }
    static constexpr auto ByteFields() { return std::array{&CJyCmd63::m_nTuner, &CJyCmd63::m_nAction}; }
    void UpdateName();
    uint8_t m_nTuner = 0;
    uint8_t m_nAction = 0;   // 1 AM ... 12 Tune Down
};
