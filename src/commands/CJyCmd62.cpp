/*
 * Names the command and keeps an archive part of its own, so that files without a zone still load.
 */
#include "commands/CJyCmd62.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd62, CJyCommand, 1)

// 'b': version 1 of the archive part had no zone.
void CJyCmd62::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    if (ar.IsStoring()) {
        // The archive has the preset before the zone, the byte string the zone before the preset.
        ar << uint8_t(2) << m_nTuner << m_nPreset << m_nZone;
        return;
    }
    const uint8_t version = ar.ReadByte();
    if (version != 2) ar.NoteOldFormat();
    if (version == 1) {
        ar >> m_nTuner >> m_nPreset;
        // Set outright, because the object being read into may still hold another zone.
        m_nZone = 0;
    } else if (version == 2) {
        ar >> m_nTuner >> m_nPreset >> m_nZone;
    } else {
        ar.ThrowFormat("tuner preset version");
    }
}

void CJyCmd62::UpdateName()
{
    m_strName = Format("Zone %d Tuner %d Preset %d", m_nZone + 1, m_nTuner + 1, m_nPreset + 1);
}
