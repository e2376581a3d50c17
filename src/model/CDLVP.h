#pragma once
// The DLVP keypad picture of a zone, in its two variants (DLVP-1.1 and
// DLVP-2.1), each with a fixed key layout. Per layout entry it keeps the icon
// shown on the key (the key's value).
#include "model/CFixedLayoutKeypad.h"

#include <cstdint>
#include <string>

class CDLVP : public CFixedLayoutKeypad<CDLVP> {
    DECLARE_DYNCREATE(CDLVP)
    friend class CFixedLayoutKeypad<CDLVP>;
public:
    enum Variant { variantDLVP11 = 2, variantDLVP21 = 3 };
    static constexpr int kMaxKeys = 35;

    CDLVP();

    void Serialize(CArchive& ar) override;
    // Copies values, key count, name and LED intensity, then applies our variant.
    void CopyTo(CDLVP& destination) const;

    // 2: DLVP-1.1 layout and 21 keys (entries 21-34 cleared); 3: DLVP-2.1 and 35
    // keys; any other value is stored and changes nothing else.
    void SetVariant(int variant);
    int GetVariant() const { return m_nVariant; }
    int GetBackgroundImageId() const;
    int GetKeyCount() const { return m_nKeyCount; }
    uint8_t GetLedIntensity() const { return m_nLedIntensity; }
    void SetLedIntensity(uint8_t percent) { m_nLedIntensity = percent; }
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }

    int GetFirstKeyCode() const;
    int GetLastKeyCode() const;
    // Value by layout entry, for the callers that walk the entries.
    int GetValueAt(int index) const { return index >= 0 && index < kMaxKeys ? m_values[index] : -1; }

    const KeyLayoutEntry* GetLayout() const { return m_pLayout; }
    int GetLayoutSize() const { return m_nLayoutSize; }

private:
    const KeyLayoutEntry* m_pLayout;
    int m_nLayoutSize;
    int m_nVariant = 0;
    int32_t m_values[kMaxKeys];
    uint8_t m_nKeyCount = 0;
    uint8_t m_nLedIntensity = 100;
    std::string m_strName;
};
