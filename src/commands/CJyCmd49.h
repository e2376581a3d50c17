#pragma once
#include "commands/CZoneSourceCmd.h"

// 'I': a zone's video source.
class CJyCmd49 : public CZoneSourceCmd {
    DECLARE_SERIAL(CJyCmd49)
public:
    CJyCmd49() { m_nOpcode = 0x49; }
    void UpdateName() { CZoneSourceCmd::UpdateName("Video"); }
};
