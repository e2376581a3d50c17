/*
 * Looks up and stores the virtual buttons of one source, kept as two parallel arrays in which one
 * index addresses both name and command id.
 */
#include "model/VirtualButtonList.h"

int VirtualButtonList::FindCommandId(uint8_t commandId) const
{
    // With duplicate ids the first item in list order wins.
    for (size_t i = 0; i < m_commandIds.size(); ++i)
        if (m_commandIds[i] == commandId) return static_cast<int>(i);
    return -1;
}

void VirtualButtonList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nSourceId;
        ar.WriteByteArray(m_commandIds);
        ar.WriteStringArray(m_names);
        return;
    }
    if (ar.ReadByte() != 1) {
        ar.NoteOldFormat();
        ar.ThrowFormat("virtual button list version");
    }
    ar >> m_nSourceId;
    Bytes ids = ar.ReadByteArray();
    std::vector<std::string> names = ar.ReadStringArray();
    // Items are addressed through both arrays at once.
    if (ids.size() != names.size()) ar.ThrowFormat("virtual button names and commands differ in count");
    // The arrays move in only after their counts match, so a mismatch leaves the old items as they
    // were.
    m_commandIds = std::move(ids);
    m_names = std::move(names);
}
