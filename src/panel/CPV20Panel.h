#pragma once
// A touch-panel design: up to twelve sources in one row of source buttons
// (six a row) across the top of the 732 x 484 panel plane. Older controller
// project files embed panel records, which are read with this class.
#include "panel/CPV20Source.h"

#include <memory>
#include <string>
#include <vector>

class CPainter;

inline constexpr int kMaxSources = 12;
// Panel and source ids are the zone and source parts of a macro's address.
inline constexpr int kMaxPanelId = 31;
inline constexpr int kMaxSourceId = 31;

class CPV20Panel : public CObject {
    DECLARE_DYNCREATE(CPV20Panel)
public:
    CPV20Panel() = default;
    ~CPV20Panel() override = default;

    void Serialize(CArchive& ar) override;

    // Null, and nothing changed, when the panel is full.
    CPV20Source* AddSource(const std::string& name, int id);
    bool RemoveSource(CPV20Source* source);
    CPV20Source* FindSource(int id) const;
    CPV20Source* GetCurrentSource() const { return FindSource(m_nCurrentSource); }
    CPV20Button* FindButton(int sourceId, int buttonId) const;
    int IndexOf(const CPV20Source* source) const;
    // The lowest source id 0..31 not in use, or -1.
    int FreeSourceId() const;
    // Makes that source current; the tab row follows it.
    void SetCurrentSourceId(int id);

    static POINT GetSourceButtonPosition(int index);

    // Null button: only whether one could be added.
    bool AddButtonToCurrentTab(std::unique_ptr<CPV20Button>& button);
    bool CanAddButtonToCurrentTab() const;
    void Draw(CPainter& g) const;
    CPV20Button* HitTest(int x, int y);

    std::vector<std::unique_ptr<CPV20Source>> m_sources;
    std::string m_strName;
    uint8_t m_nAddress = 0;
    uint8_t m_nSleepIndex = 0;
    std::string m_strThemeName;
    uint8_t m_nReservedByte = 0;
    uint32_t m_nReservedWord = 0;
    int32_t m_nCurrentSource = -1;   // not stored
    int32_t m_nPanelId = -1;
    int32_t m_nTabRow = 0;           // not stored
};
