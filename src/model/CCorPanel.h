#pragma once
// Panel record of old project files: only read, then dropped by the documents.
#include "model/CJyZone.h"

#include <memory>
#include <string>
#include <vector>

class CCorPanel : public CObject {
    DECLARE_SERIAL(CCorPanel)
public:
    void Serialize(CArchive& ar) override;

    std::vector<std::unique_ptr<CJyZone>> m_zones;
    int32_t m_nValue1 = 1;
    std::string m_strName;
    int32_t m_nValue2 = -1;    // never stored
    int32_t m_nValue3 = 0;
    bool m_bFlag = false;
    uint8_t m_nSelected = 0;
    int32_t m_nMask = 0;       // six bits
};
