#pragma once
// One key record of the key bag: the key's address parts, a use count, flags
// and the key's macro.
#include "model/CMacro.h"

#include <cstdint>

// Packed key address: zone bits 18-22, source 13-17, tier 9-12, key 0-8.
// Each part is masked to its width, so 0xFF (none) packs as all ones.
uint32_t MakeButtonKey(int zone, int source, int tier, int key);
bool SplitButtonKey(uint32_t packed, uint8_t& zone, uint8_t& source, uint8_t& tier, uint16_t& key);

// Tier of the system events.
constexpr int kEventTier = 15;

class CButtonData : public CObject {
    DECLARE_SERIAL(CButtonData)
public:
    CButtonData() = default;
    CButtonData(const CButtonData&) = delete;
    CButtonData& operator=(const CButtonData&) = delete;

    void Serialize(CArchive& ar) override;

    // Flag bit 0 set means the key's priority is off; new records are on.
    bool IsPriorityOff() const { return (m_dwFlags & 1u) != 0; }
    void SetPriorityOff(bool off) { m_dwFlags = off ? (m_dwFlags | 1u) : (m_dwFlags & ~1u); }

    // The destination gets clones of our commands and our address, use count
    // and flags.
    void CopyTo(CButtonData& destination) const;

    // As a new record again; the old commands are kept for the next read.
    void ResetForReuse();

    uint32_t GetPackedKey() const { return MakeButtonKey(m_nZone, m_nSource, m_nTier, m_nKey); }

    uint8_t m_nUseCount = 0;
    uint8_t m_nZone = 0xFF;
    uint8_t m_nSource = 0xFF;
    uint8_t m_nTier = 0;
    uint16_t m_nKey = 0xFFFF;
    uint32_t m_dwFlags = 0;
    CMacro m_macro;
};
