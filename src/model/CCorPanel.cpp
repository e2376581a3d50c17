/*
 * Reads and writes an old panel record and its zones, accepting versions 2 and 3 and storing
 * version 3.
 */
#include "model/CCorPanel.h"

#include "model/RecordIo.h"

IMPLEMENT_SERIAL(CCorPanel, CObject, 1)

void CCorPanel::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(3) << m_strName << m_nValue1 << m_nValue3;
        ar.WriteBOOL(m_bFlag);
        ar << m_nSelected << m_nMask << static_cast<uint32_t>(m_zones.size());
        for (const auto& z : m_zones) z->Serialize(ar);
        return;
    }
    uint8_t version = ar.ReadByte();
    if (version != 3) ar.NoteOldFormat();
    if (version != 2 && version != 3) ar.ThrowFormat("legacy panel version");
    ar >> m_strName >> m_nValue1 >> m_nValue3;
    if (version == 3) {
        m_bFlag = ar.ReadBOOL();
        ar >> m_nSelected >> m_nMask;
    } else {
        // Version 2 packed flag, mask and selection into one word.
        uint32_t w = ar.ReadDWord();
        // With w = 0x10205 the flag is set, the low bits 0x05 give mask 5, and bit 9 gives
        // selection 1. If several selection bits are set, the highest wins.
        m_bFlag = (w & 0x10000) != 0;
        for (int i = 0; i < 6; ++i) {
            if (w & (1u << i)) m_nMask |= 1 << i;
            if (w & (1u << (i + 8))) m_nSelected = static_cast<uint8_t>(i);
        }
    }
    uint32_t n = recordio::ReadCount32(ar, recordsize::kLegacyZone);
    for (uint32_t i = 0; i < n; ++i) {
        auto z = std::make_unique<CJyZone>();
        z->Serialize(ar);
        // Zones are appended and version 2 mask bits are added to the present ones, so loading
        // expects a newly made record.
        m_zones.push_back(std::move(z));
    }
}
