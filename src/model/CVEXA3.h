#pragma once
// The ten-key VEXA 3.1 keypad picture of a zone, with its fixed layout. Per
// layout entry it keeps the icon shown on the key (the key's value).
#include "model/CFixedLayoutKeypad.h"

#include <cstdint>
#include <string>

class CVEXA3 : public CFixedLayoutKeypad<CVEXA3> {
    DECLARE_DYNCREATE(CVEXA3)
    friend class CFixedLayoutKeypad<CVEXA3>;
public:
    static constexpr int kMaxKeys = 10;
    // Key 0x4A's face overlaps its neighbours: it is hit-tested first.
    static constexpr int kKeyTestedFirst = 2;

    CVEXA3();

    void Serialize(CArchive& ar) override;
    // Values, key count and name; not the bus address.
    void CopyTo(CVEXA3& destination) const;

    int GetBackgroundImageId() const { return 0x1000000; }
    int GetKeyCount() const { return m_nKeyCount; }
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }
    // The keypad address the picture stands for; -1 none. Editing state only.
    int GetAddress() const { return m_nAddress; }
    void SetAddress(int address) { m_nAddress = address; }

    int GetValueAt(int index) const { return index >= 0 && index < kMaxKeys ? m_values[index] : -1; }

    const KeyLayoutEntry* GetLayout() const { return g_vexa3Layout; }

private:
    int32_t m_values[kMaxKeys];
    uint8_t m_nKeyCount = kMaxKeys;
    std::string m_strName;
    int m_nAddress = -1;
};
