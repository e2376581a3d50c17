/*
 * Stores a source with its buttons and finds, adds and removes buttons and tabs in that one
 * vector. A tab exists only through a button that carries one of three tab images, while the
 * buttons standing on a tab name it by their tab byte. The current tab is not stored: it is worked
 * out again after a load and after a tab is removed.
 */
#include "panel/CPV20Source.h"

#include "platform/archive/CMemFile.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/FileErrors.h"
#include "platform/services/Services.h"


IMPLEMENT_DYNCREATE(CPV20Source, CObject)

namespace {
// The smallest stored button: bounds a count before anything is allocated.
constexpr uint32_t kMinButtonBytes = 40;
constexpr uint32_t kMaxButtons = 4096;

struct TabPlace {
    uint32_t image;
    int x, y;
};
constexpr TabPlace kTabPlaces[3] = {{PV20_TAB_BUTTON_0, 174, 98}, {PV20_TAB_BUTTON_1, 318, 98}, {PV20_TAB_BUTTON_2, 450, 98}};
} // namespace

void CPV20Source::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_nComponentType << m_strName << m_nSourceId << static_cast<uint32_t>(m_buttons.size());
        for (auto& b : m_buttons) b->Serialize(ar);
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("panel source version");
    // Fields go straight into this object, so a throw further on leaves it partly read;
    // LoadFromFile reads into a temporary for that reason.
    ar >> m_nComponentType >> m_strName >> m_nSourceId;
    const uint32_t n = ar.ReadDWord();
    if (n > kMaxButtons) ar.ThrowFormat("panel source button count");
    // The product is taken in 64 bits. A count of 100 asks for 4000 bytes before the first button
    // is allocated.
    ar.Require(uint64_t(n) * kMinButtonBytes);
    m_buttons.clear();
    for (uint32_t i = 0; i < n; ++i) {
        auto b = std::make_unique<CPV20Button>();
        b->Serialize(ar);
        m_buttons.push_back(std::move(b));
    }
    m_nCurrentTab = FirstTab();
}

bool CPV20Source::SaveToFile(const std::string& path)
{
    return WriteShowingErrors([&] {
        CMemFile file(4096);
        CArchive ar(file, CArchive::store, path);
        Serialize(ar);
        // The archive buffers its output, so the memory file is complete only after the flush.
        ar.Flush();
        WriteFileAtomically(path, file.Data());
    });
}

bool CPV20Source::LoadFromFile(const std::string& path)
{
    return ReadShowingErrors(path, [&] {
        CMemFile file(ReadDocumentFile(path));
        CArchive ar(file, CArchive::load, path);
        CPV20Source loaded;
        loaded.Serialize(ar);
        // A damaged file leaves the source as it was.
        m_nComponentType = loaded.m_nComponentType;
        m_strName = loaded.m_strName;
        m_nSourceId = loaded.m_nSourceId;
        // The former buttons are destroyed here; pointers taken from this source earlier no longer
        // hold.
        m_buttons = std::move(loaded.m_buttons);
        m_nCurrentTab = loaded.m_nCurrentTab;
        return true;
    });
}

CPV20Button* CPV20Source::GetSourceButton() const
{
    for (const auto& b : m_buttons)
        if (b->m_nImageId == PV20_SOURCE_BUTTON) return b.get();
    return nullptr;
}

CPV20Button* CPV20Source::GetTabButton(int index) const
{
    const uint32_t image = TabImageOfIndex(index);
    if (!image) return nullptr;
    for (const auto& b : m_buttons)
        if (b->m_nImageId == image) return b.get();
    return nullptr;
}

// With duplicate ids the first match wins, which is the button furthest in front.
CPV20Button* CPV20Source::FindButton(int buttonId) const
{
    for (const auto& b : m_buttons)
        if (b->m_nButtonId == buttonId) return b.get();
    return nullptr;
}

int CPV20Source::GetTabCount() const
{
    int n = 0;
    for (const auto& b : m_buttons)
        if (b->IsTabButton()) ++n;
    return n;
}

int CPV20Source::FirstTab() const
{
    for (int i = 0; i < 3; ++i)
        if (GetTabButton(i)) return i;
    return -1;
}

int CPV20Source::FreeButtonId() const
{
    // One flag for each id 0..511; ids outside that range are skipped so that they can't index
    // past the table. With 0, 1 and 3 taken the answer is 2.
    std::vector<bool> used(kMaxButtonId + 1, false);
    for (const auto& b : m_buttons)
        if (b->m_nButtonId >= 0 && b->m_nButtonId <= kMaxButtonId) used[size_t(b->m_nButtonId)] = true;
    for (int id = 0; id <= kMaxButtonId; ++id)
        if (!used[size_t(id)]) return id;
    return -1;
}

// Fills the lowest gap: with tabs 0 and 2 present the new one is tab 1, placed at 318, 98. Null
// when all three exist.
CPV20Button* CPV20Source::AddTab(const std::string& label)
{
    int index = 0;
    while (index < 3 && GetTabButton(index)) ++index;
    if (index == 3) return nullptr;
    const TabPlace& place = kTabPlaces[index];
    auto b = std::make_unique<CPV20Button>();
    if (!b->SetImage(place.x, place.y, place.image)) {
        // A theme without the tab image still gets its tab.
        b->m_nImageId = place.image;
        b->m_position = {place.x, place.y};
    }
    // The tab button itself is a common one, so it stays visible whichever tab is shown.
    b->m_nTabIndex = kCommonTab;
    b->m_nButtonId = FreeButtonId();
    b->SetLabel(label);
    m_buttons.push_back(std::move(b));
    m_nCurrentTab = index;
    return m_buttons.back().get();
}

CPV20Button* CPV20Source::RemoveTab(int index)
{
    m_nCurrentTab = -1;
    const uint32_t image = TabImageOfIndex(index);
    std::erase_if(m_buttons, [&](const std::unique_ptr<CPV20Button>& b) {
        // The cast turns -1 into 255, so without the range test a negative index would match
        // buttons whose tab byte is 255.
        return (image && b->m_nImageId == image) || (index >= 0 && b->TabByte() == uint8_t(index));
    });
    m_nCurrentTab = FirstTab();
    return GetTabButton(m_nCurrentTab);
}

void CPV20Source::RemoveButton(CPV20Button* button)
{
    if (!button || IndexOf(button) < 0) return;
    if (button->IsTabButton()) {
        // Removing a tab button takes the tab's own buttons with it, and the pointer passed in is
        // dead afterwards.
        RemoveTab(TabIndexOfImage(button->m_nImageId));
        return;
    }
    DetachButton(button);
}

std::unique_ptr<CPV20Button> CPV20Source::DetachButton(CPV20Button* button)
{
    const int i = IndexOf(button);
    if (i < 0) return nullptr;
    // Moved out before the erase, which would otherwise destroy the button along with its slot.
    std::unique_ptr<CPV20Button> out = std::move(m_buttons[size_t(i)]);
    m_buttons.erase(m_buttons.begin() + i);
    return out;
}

void CPV20Source::InsertButtonAtFront(std::unique_ptr<CPV20Button> button)
{
    // Null is ignored, so the result of DetachButton can be passed on directly even when it found
    // nothing.
    if (button) m_buttons.insert(m_buttons.begin(), std::move(button));
}

int CPV20Source::IndexOf(const CPV20Button* button) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].get() == button) return int(i);
    return -1;
}
