/*
 * Builds the display names of the zone, closure and tone commands from their byte fields;
 * encoding, decoding and archiving are inherited from CByteFieldCmd.
 */
#include "commands/AddressedCommands.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd48, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd49, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd4A, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd4C, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd56, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd57, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd58, CJyCommand, 1)

// 'I' and 'V'
void CZoneSourceCmd::UpdateName(const char* kind)
{
    // Zone byte 0 with source 254 and the kind "Video" gives "Zone 1 Video Page"; source 2 gives
    // "Zone 1 Video 3".
    m_strName = Format("Zone %d %s ", m_nZone + 1, kind);
    if (m_nSource == kClear) m_strName += "Clear";
    else if (m_nSource == kPage) m_strName += "Page";
    else m_strName += Format("%d", m_nSource + 1);
}

// 'L'
void CJyCmd4C::UpdateName()
{
    // Indexed by m_nAction: the bound below keeps a byte of 4 or more from reading past the table.
    static const char* const kActions[] = {"Open", "Close", "Toggle", "Momentary"};
    if (m_nClosure > 15) return;
    m_strName = Format("Contact Closure #%d - ", m_nClosure + 1);
    if (m_nAction < 4) m_strName += kActions[m_nAction];
}

// 'X'
void CJyCmd58::UpdateName()
{
    static const char* const kActions[] = {"Bass Down", "Treble Down", "Bass Up",
                                           "Treble Up", "Bass Flat",   "Treble Flat"};
    m_strName = Format("Zone %d ", m_nZone + 1);
    if (m_nAction < 6) m_strName += kActions[m_nAction];
}
