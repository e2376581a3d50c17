#include "panel/CPV20Panel.h"

#include "model/AppGlobals.h"

IMPLEMENT_DYNCREATE(CPV20Button, CObject)
IMPLEMENT_DYNCREATE(CPV20Source, CObject)
IMPLEMENT_DYNCREATE(CPV20Panel, CObject)

namespace {
// Smallest stored button and source: bound counts before allocating.
constexpr uint32_t kMinButtonBytes = 40;
constexpr uint32_t kMinSourceBytes = 10;
constexpr uint32_t kTabImages[] = {0x30002, 0x30004, 0x30006};
} // namespace

void CPV20Button::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(2) << m_nImageId << m_nTabIndex << m_nButtonId << m_nReserved << m_strFontName << m_nFontSize
           << m_nFontStyle << m_nTextColour << m_strLabel << m_labelX << m_labelY << m_x << m_y;
        return;
    }
    uint8_t version = ar.ReadByte();
    if (version != 2) g_bOldFormatLoaded = true;
    if (version != 1 && version != 2) ar.ThrowFormat("panel button version");
    if (version == 1) {
        ar.ReadObject(nullptr);    // two images of the old design, dropped
        ar.ReadObject(nullptr);
    }
    ar >> m_nImageId >> m_nTabIndex >> m_nButtonId >> m_nReserved >> m_strFontName >> m_nFontSize >> m_nFontStyle >>
        m_nTextColour >> m_strLabel >> m_labelX >> m_labelY >> m_x >> m_y;
    if (version == 1) {
        uint8_t skip[8];
        ar.Read(skip, sizeof skip);
    }
}

void CPV20Source::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nComponentType << m_strName << m_nSourceId << static_cast<uint32_t>(m_buttons.size());
        for (auto& b : m_buttons) b->Serialize(ar);
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("panel source version");
    ar >> m_nComponentType >> m_strName >> m_nSourceId;
    uint32_t n = ar.ReadDWord();
    ar.Require(uint64_t(n) * kMinButtonBytes);
    m_buttons.clear();
    for (uint32_t i = 0; i < n; ++i) {
        auto b = std::make_unique<CPV20Button>();
        b->Serialize(ar);
        m_buttons.push_back(std::move(b));
    }
    for (const auto& b : m_buttons)
        for (uint32_t img : kTabImages)
            if (b->m_nImageId == img) m_nCurrentTab = 0;
}

void CPV20Panel::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nAddress << m_nPanelId << m_strName << m_nSleepIndex << m_strThemeName
           << m_nReservedByte << m_nReservedWord << static_cast<uint32_t>(m_sources.size());
        for (auto& s : m_sources) s->Serialize(ar);
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("panel version");
    ar >> m_nAddress >> m_nPanelId >> m_strName >> m_nSleepIndex >> m_strThemeName >> m_nReservedByte >>
        m_nReservedWord;
    uint32_t n = ar.ReadDWord();
    ar.Require(uint64_t(n) * kMinSourceBytes);
    m_sources.clear();
    for (uint32_t i = 0; i < n; ++i) {
        auto s = std::make_unique<CPV20Source>();
        s->Serialize(ar);
        m_sources.push_back(std::move(s));
    }
}
