#pragma once
// The touch-panel design records: a panel holds sources, a source holds
// buttons. Older controller project files embed panel records, which are read
// with these.
#include "platform/archive/CArchive.h"

#include <memory>
#include <string>
#include <vector>

class CPV20Button : public CObject {
    DECLARE_DYNCREATE(CPV20Button)
public:
    void Serialize(CArchive& ar) override;

    uint32_t m_nImageId = 0;
    uint32_t m_nTabIndex = 0;
    int32_t m_nButtonId = -1;
    uint8_t m_nReserved = 0;
    std::string m_strFontName = "Arial";
    int32_t m_nFontSize = 12;
    int32_t m_nFontStyle = 0;
    uint32_t m_nTextColour = 0;
    std::string m_strLabel;
    int32_t m_labelX = 0, m_labelY = 0;
    int32_t m_x = 0, m_y = 0;
};

class CPV20Source : public CObject {
    DECLARE_DYNCREATE(CPV20Source)
public:
    void Serialize(CArchive& ar) override;

    uint8_t m_nComponentType = 0;
    std::string m_strName;
    int32_t m_nSourceId = -1;
    std::vector<std::unique_ptr<CPV20Button>> m_buttons;
    int m_nCurrentTab = -1;
};

class CPV20Panel : public CObject {
    DECLARE_DYNCREATE(CPV20Panel)
public:
    void Serialize(CArchive& ar) override;

    std::vector<std::unique_ptr<CPV20Source>> m_sources;
    std::string m_strName;
    uint8_t m_nAddress = 0;
    uint8_t m_nSleepIndex = 0;
    std::string m_strThemeName;
    uint8_t m_nReservedByte = 0;
    uint32_t m_nReservedWord = 0;
    int32_t m_nCurrentSource = -1;
    int32_t m_nPanelId = -1;
};
