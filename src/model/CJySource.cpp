/*
 * Stores and reads one source record: a version byte, four fields in a fixed order, then a counted
 * list of buttons.
 */
#include "model/CJySource.h"

#include "model/RecordIo.h"

IMPLEMENT_DYNCREATE(CJySource, CObject)

void CJySource::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nValue3 << m_strName << m_nValue4 << m_nValue2
           << static_cast<uint32_t>(m_buttons.size());
        for (const auto& b : m_buttons) b->Serialize(ar);
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("legacy source version");
    ar >> m_nValue3 >> m_strName >> m_nValue4 >> m_nValue2;
    // The smallest button size bounds the count, so a damaged one is caught before the loop
    // creates objects.
    uint32_t n = recordio::ReadCount32(ar, recordsize::kButton);
    for (uint32_t i = 0; i < n; ++i) {
        auto b = std::make_unique<CJyButton>();
        b->Serialize(ar);
        m_buttons.push_back(std::move(b));
    }
}
