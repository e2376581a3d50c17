/*
 * Stores and loads a source bank together with its buttons; it writes layout 2 and reads layouts 1
 * and 2.
 */
#include "model/CJyPSource.h"

#include "model/CJySource.h"
#include "model/RecordIo.h"

IMPLEMENT_SERIAL(CJyPSource, CObject, 1)

void CJyPSource::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(2) << m_nSourceSlot << m_nKey << static_cast<uint32_t>(m_buttons.size());
        for (const auto& b : m_buttons) b->Serialize(ar);
        return;
    }
    uint8_t version = ar.ReadByte();
    if (version != 2) ar.NoteOldFormat();
    if (version == 2) {
        // Layout 2 puts the slot and key first, then a count and the buttons inline, without
        // object references.
        ar >> m_nSourceSlot >> m_nKey;
        uint32_t n = recordio::ReadCount32(ar, recordsize::kButton);
        for (uint32_t i = 0; i < n; ++i) {
            auto b = std::make_unique<CJyButton>();
            b->Serialize(ar);
            m_buttons.push_back(std::move(b));
        }
    } else if (version == 1) {
        // Layout 1 has the buttons first, as object references that may be null, and the slot and
        // key after them.
        std::vector<std::unique_ptr<CJyButton>> buttons = ar.ReadObjectArray<CJyButton>();
        for (const auto& b : buttons)
            if (!b) ar.ThrowFormat("empty key in a source bank");
        ar >> m_nSourceSlot >> m_nKey;
        for (auto& b : buttons) m_buttons.push_back(std::move(b));
    } else {
        ar.ThrowFormat("source bank version");
    }
}

CArchive& operator>>(CArchive& ar, std::unique_ptr<CJyPSource>& source)
{
    source = ar.ReadObjectOf<CJyPSource>();
    return ar;
}
