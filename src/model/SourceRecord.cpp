/*
 * Writes a source record as version 3 and reads versions 1 to 3, whose fields must come in the
 * order they are written; fields a version lacks keep the values they had.
 */
#include "model/SourceRecord.h"

void SourceRecord::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(3) << m_strSourceName << m_strDescription << m_strExtra1 << m_nIconImageId
           << m_nAddress << m_nOption << m_strSecondName << m_strExtra2 << m_nKind << m_strCustomName;
        return;
    }
    uint8_t version = ar.ReadByte();
    if (version < 1 || version > 3) ar.ThrowFormat("source record version");
    if (version != 3) ar.NoteOldFormat();
    ar >> m_strSourceName >> m_strDescription >> m_strExtra1 >> m_nIconImageId;
    if (version == 1) {
        // These two values are read and dropped, to leave the stream at the end of the record.
        ar.ReadDWord();
        ar.ReadDWord();
        return;
    }
    ar >> m_nAddress >> m_nOption >> m_strSecondName >> m_strExtra2 >> m_nKind;
    if (version == 3) {
        ar >> m_strCustomName;
    } else if (m_nKind == kindJukebox) {
        // Version 2 kept a jukebox's custom name in the second extra text.
        m_strCustomName = m_strExtra2;
        m_strExtra2.clear();
    }
}
