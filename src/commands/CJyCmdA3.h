/*
 * Supplies zone and source for CByteFieldCmd, in that order; both are stored from 0, and
 * UpdateName adds 1 to each.
 */
#pragma once
#include "commands/CByteFieldCmd.h"

// 0xA3: a zone selects a source.
class CJyCmdA3 : public CByteFieldCmd<CJyCmdA3, kPlainSendOnly> {
    DECLARE_SERIAL(CJyCmdA3)
public:
    CJyCmdA3() { m_nOpcode = 0xA3; }
    static constexpr auto ByteFields() { return std::array{&CJyCmdA3::m_nZone, &CJyCmdA3::m_nSource}; }
    void UpdateName();
    uint8_t m_nZone = 0;
    uint8_t m_nSource = 0;
};
