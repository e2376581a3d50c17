#pragma once
// Source record of old project files: only read, then dropped by the
// documents. Its layout must be known to read past it.
#include "model/CJyButton.h"

#include <memory>
#include <string>
#include <vector>

class CJySource : public CObject {
    DECLARE_DYNCREATE(CJySource)
public:
    void Serialize(CArchive& ar) override;
    // Deletes every button.
    void RemoveAll() { m_buttons.clear(); }

    std::vector<std::unique_ptr<CJyButton>> m_buttons;
    std::string m_strName;
    int32_t m_nValue1 = -1;   // never stored
    int32_t m_nValue2 = -1;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = -1;
};

// Smallest stored forms, used to bound counts read from files.
namespace recordsize {
constexpr uint32_t kButton = 59;
constexpr uint32_t kLegacySource = 18;
constexpr uint32_t kLegacyZone = 12;
} // namespace recordsize
