#pragma once
// Zone record of old project files: only read, then dropped by the documents.
#include "model/CJySource.h"

#include <memory>
#include <string>
#include <vector>

class CJyZone : public CObject {
    DECLARE_DYNCREATE(CJyZone)
public:
    void Serialize(CArchive& ar) override;
    // Deletes every button and every source.
    void RemoveAll()
    {
        m_buttons.clear();
        m_sources.clear();
    }

    std::vector<std::unique_ptr<CJyButton>> m_buttons;
    std::vector<std::unique_ptr<CJySource>> m_sources;
    uint8_t m_nByte1 = 0;
    uint8_t m_nByte2 = 0;
    std::string m_strName;
    int32_t m_nCurrentSource = -1;
};
