#pragma once
#include "commands/CZoneSourceCmd.h"

// 'V': a zone's audio source.
class CJyCmd56 : public CZoneSourceCmd {
    DECLARE_SERIAL(CJyCmd56)
public:
    CJyCmd56() { m_nOpcode = 0x56; }
    void UpdateName() { CZoneSourceCmd::UpdateName("Audio"); }
};
