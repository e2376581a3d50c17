/*
 * Packs a key address into one 32-bit word and back, and stores, resets and copies a key record.
 * In the archive a version byte and the record's own fields come first and the macro last, in the
 * same order for both directions.
 */
#include "model/CButtonData.h"

IMPLEMENT_SERIAL(CButtonData, CObject, 1)

uint32_t MakeButtonKey(int zone, int source, int tier, int key)
{
    // Zone 1, source 2, tier 3, key 4 give 262144 + 16384 + 1536 + 4 = 280068.
    return ((uint32_t(zone) & 0x1F) << 18) | ((uint32_t(source) & 0x1F) << 13) | ((uint32_t(tier) & 0xF) << 9) |
           (uint32_t(key) & 0x1FF);
}

bool SplitButtonKey(uint32_t packed, uint8_t& zone, uint8_t& source, uint8_t& tier, uint16_t& key)
{
    zone = uint8_t((packed >> 18) & 0x1F);
    source = uint8_t((packed >> 13) & 0x1F);
    tier = uint8_t((packed >> 9) & 0xF);
    key = uint16_t(packed & 0x1FF);
    return true;
}

void CButtonData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteFields(uint8_t(1), m_nUseCount, m_nZone, m_nSource, m_nTier, m_nKey, m_dwFlags);
    } else {
        if (ar.ReadByte() != 1) ar.ThrowFormat("key record version");
        ar.ReadFields(m_nUseCount, m_nZone, m_nSource, m_nTier, m_nKey, m_dwFlags);
    }
    m_macro.Serialize(ar);
}

void CButtonData::ResetForReuse()
{
    m_nUseCount = 0;
    m_nZone = 0xFF;
    m_nSource = 0xFF;
    m_nTier = 0;
    m_nKey = 0xFFFF;
    m_dwFlags = 0;
    m_macro.KeepCommandsForReuse();
}

void CButtonData::CopyTo(CButtonData& destination) const
{
    // Copying a record onto itself ends here, before the macro would be copied onto itself.
    if (&destination == this) return;
    m_macro.CopyTo(destination.m_macro);
    destination.m_nKey = m_nKey;
    destination.m_nUseCount = m_nUseCount;
    destination.m_dwFlags = m_dwFlags;
    destination.m_nSource = m_nSource;
    destination.m_nTier = m_nTier;
    destination.m_nZone = m_nZone;
}
