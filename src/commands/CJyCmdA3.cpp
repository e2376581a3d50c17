/*
 * Builds the name, with zone and source counted from 1.
 */
#include "commands/CJyCmdA3.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmdA3, CJyCommand, 1)

// 0xA3
void CJyCmdA3::UpdateName() { m_strName = Format("Zone %d Select Source %d", m_nZone + 1, m_nSource + 1); }
