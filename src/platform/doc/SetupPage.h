#pragma once
// A setup page seen as control values by control id: texts of edit boxes and
// labels, numbers (check state, radio and list selection, spin position) and
// the items of lists and combo boxes. The document fills a page and reads it
// back on Apply; the page window implements it, MemorySetupPage is the
// headless page of tests.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SetupPage {
public:
    virtual ~SetupPage() = default;
    virtual unsigned GetDialogId() const = 0;

    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual int GetValue(int id) const = 0;               // -1 when the control has none
    virtual void SetValue(int id, int value) = 0;
    // List and combo items, each with a data word.
    virtual void ResetItems(int id) = 0;
    virtual int AddItem(int id, const std::string& text, uintptr_t data = 0) = 0;   // index
    virtual int GetItemCount(int id) const = 0;
    virtual std::string GetItemText(int id, int index) const = 0;
    virtual uintptr_t GetItemData(int id, int index) const = 0;
    virtual void Enable(int id, bool enable) = 0;
    virtual void Show(int id, bool show) = 0;
};

class MemorySetupPage : public SetupPage {
public:
    explicit MemorySetupPage(unsigned dialogId = 0) : m_dialogId(dialogId) {}
    unsigned GetDialogId() const override { return m_dialogId; }
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override { m_controls[id].text = text; }
    int GetValue(int id) const override;
    void SetValue(int id, int value) override { m_controls[id].value = value; }
    void ResetItems(int id) override { m_controls[id].items.clear(); }
    int AddItem(int id, const std::string& text, uintptr_t data = 0) override;
    int GetItemCount(int id) const override;
    std::string GetItemText(int id, int index) const override;
    uintptr_t GetItemData(int id, int index) const override;
    void Enable(int id, bool enable) override { m_controls[id].enabled = enable; }
    void Show(int id, bool show) override { m_controls[id].visible = show; }

    bool IsEnabled(int id) const;
    bool IsVisible(int id) const;
    bool Has(int id) const { return m_controls.count(id) != 0; }

private:
    struct Control {
        std::string text;
        int value = -1;
        std::vector<std::pair<std::string, uintptr_t>> items;
        bool enabled = true;
        bool visible = true;
    };
    const Control* Find(int id) const;
    unsigned m_dialogId;
    mutable std::map<int, Control> m_controls;
};

struct CRuntimeClass;

// A view that holds setup pages (the tabbed setup window): finds its page of
// a class.
class SetupPageHost {
public:
    virtual ~SetupPageHost() = default;
    virtual SetupPage* FindPage(const CRuntimeClass* pageClass) = 0;
};
