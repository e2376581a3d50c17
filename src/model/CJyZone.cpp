/*
 * Stores and reads a zone record, which nests counted sources, each with its own buttons, and then
 * the zone's own buttons. The order of the reads must mirror the writes exactly, since nothing in
 * the record marks where a part begins.
 */
#include "model/CJyZone.h"

#include "model/RecordIo.h"

IMPLEMENT_DYNCREATE(CJyZone, CObject)

void CJyZone::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nByte1 << m_nByte2 << m_strName << static_cast<uint32_t>(m_sources.size());
        for (const auto& s : m_sources) s->Serialize(ar);
        ar << static_cast<uint32_t>(m_buttons.size());
        for (const auto& b : m_buttons) b->Serialize(ar);
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("legacy zone version");
    ar >> m_nByte1 >> m_nByte2 >> m_strName;
    uint32_t n = recordio::ReadCount32(ar, recordsize::kLegacySource);
    for (uint32_t i = 0; i < n; ++i) {
        auto s = std::make_unique<CJySource>();
        s->Serialize(ar);
        m_sources.push_back(std::move(s));
    }
    n = recordio::ReadCount32(ar, recordsize::kButton);
    for (uint32_t i = 0; i < n; ++i) {
        auto b = std::make_unique<CJyButton>();
        b->Serialize(ar);
        m_buttons.push_back(std::move(b));
    }
    // The current source is not stored: it becomes the first one, or -1 when there is none.
    m_nCurrentSource = m_sources.empty() ? -1 : 0;
}
