/*
 * Keeps a page's controls in a map from control id to text, value, items and two flags. Writers
 * create the entry on first use; readers go through Find, which adds nothing, and fall back to a
 * default when the id is absent.
 */
#include "platform/doc/SetupPage.h"

const MemorySetupPage::Control* MemorySetupPage::Find(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

std::string MemorySetupPage::GetText(int id) const
{
    const Control* c = Find(id);
    return c ? c->text : std::string();
}

int MemorySetupPage::GetValue(int id) const
{
    const Control* c = Find(id);
    return c ? c->value : -1;
}

int MemorySetupPage::AddItem(int id, const std::string& text, uintptr_t data)
{
    auto& items = m_controls[id].items;
    items.emplace_back(text, data);
    // The new item sits at the end, so the first one returns 0 and the third returns 2.
    return static_cast<int>(items.size()) - 1;
}

int MemorySetupPage::GetItemCount(int id) const
{
    const Control* c = Find(id);
    return c ? static_cast<int>(c->items.size()) : 0;
}

std::string MemorySetupPage::GetItemText(int id, int index) const
{
    const Control* c = Find(id);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return {};
    return c->items[index].first;
}

uintptr_t MemorySetupPage::GetItemData(int id, int index) const
{
    const Control* c = Find(id);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return 0;
    return c->items[index].second;
}

// A control nobody has written to counts as enabled, matching the default in Control.
bool MemorySetupPage::IsEnabled(int id) const
{
    const Control* c = Find(id);
    return !c || c->enabled;
}

bool MemorySetupPage::IsVisible(int id) const
{
    const Control* c = Find(id);
    return !c || c->visible;
}
