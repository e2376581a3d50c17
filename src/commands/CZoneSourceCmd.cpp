/*
 * Builds the name: zone 0 with source 2 and "Video" gives "Zone 1 Video 3", while 254 and 255
 * become words.
 */
#include "commands/CZoneSourceCmd.h"

#include "platform/text/Text.h"

// 'I' and 'V'
void CZoneSourceCmd::UpdateName(const char* kind)
{
    m_strName = Format("Zone %d %s ", m_nZone + 1, kind);
    if (m_nSource == kClear) m_strName += "Clear";
    else if (m_nSource == kPage) m_strName += "Page";
    else m_strName += Format("%d", m_nSource + 1);
}
