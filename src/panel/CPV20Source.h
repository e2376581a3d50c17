#pragma once
// One source of a touch-panel design: its source button, up to three tabs
// (each chosen by a tab button), the buttons of each tab and the common
// buttons that stand on every tab. The buttons are kept in z-order, the first
// in front.
#include "panel/CPV20Button.h"

#include <memory>
#include <string>
#include <vector>

// Button ids are the key part of a macro's address.
inline constexpr int kMaxButtonId = 511;

class CPV20Source : public CObject {
    DECLARE_DYNCREATE(CPV20Source)
public:
    CPV20Source() = default;

    void Serialize(CArchive& ar) override;
    // Source template files: the one record, nothing else. Errors are shown
    // and answered with false.
    bool SaveToFile(const std::string& path);
    bool LoadFromFile(const std::string& path);

    CPV20Button* GetSourceButton() const;
    // index 0..2; null otherwise or when the tab does not exist.
    CPV20Button* GetTabButton(int index) const;
    CPV20Button* FindButton(int buttonId) const;
    int GetTabCount() const;
    // The first tab index that has a tab button, or -1.
    int FirstTab() const;
    // The lowest id 0..511 that no button of the source carries, or -1.
    int FreeButtonId() const;

    CPV20Button* AddTab(const std::string& label);
    // The tab button now current, or null.
    CPV20Button* RemoveTab(int index);
    void RemoveButton(CPV20Button* button);
    // Out of the array, not deleted: the caller takes it.
    std::unique_ptr<CPV20Button> DetachButton(CPV20Button* button);
    void DeleteAllButtons() { m_buttons.clear(); }
    // In front of everything.
    void InsertButtonAtFront(std::unique_ptr<CPV20Button> button);
    int IndexOf(const CPV20Button* button) const;

    int32_t m_nCurrentTab = -1;        // not stored
    uint8_t m_nComponentType = 0xFF;
    std::string m_strName;
    int32_t m_nSourceId = -1;
    std::vector<std::unique_ptr<CPV20Button>> m_buttons;
};
