/*
 * Keeps a touch panel's sources, stores and loads them, and turns them into a picture and into
 * click targets. Source buttons stand in rows of six, and the current source id and the tab row
 * decide what Draw paints and where HitTest starts looking. HitTest also changes that selection,
 * so the next Draw shows the result of a click. Images are looked up in the shared g_panelGallery,
 * so the picture depends on the theme loaded there.
 */
#include "panel/CPV20Panel.h"

#include "model/Galleries.h"
#include "platform/gfx/Painter.h"

IMPLEMENT_DYNCREATE(CPV20Panel, CObject)

namespace {
// The smallest stored source: bounds a count before anything is allocated.
constexpr uint32_t kMinSourceBytes = 10;
constexpr uint32_t kMaxStoredSources = kMaxSourceId + 1;
constexpr int kSourcesPerRow = 6;
} // namespace

// Both branches must name the fields in the same order. The current source and tab row are not
// stored.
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
    const uint32_t n = ar.ReadDWord();
    if (n > kMaxStoredSources) ar.ThrowFormat("panel source count");
    // The product is taken in 64 bits so that it cannot wrap.
    ar.Require(uint64_t(n) * kMinSourceBytes);
    // The old sources go only once the count has passed; a throw further down leaves the ones read
    // so far.
    m_sources.clear();
    for (uint32_t i = 0; i < n; ++i) {
        auto s = std::make_unique<CPV20Source>();
        s->Serialize(ar);
        m_sources.push_back(std::move(s));
    }
}

// All rows share one set of places, since one row is shown at a time: index 7 becomes 1 and gives
// x = 52 + 98 = 150.
POINT CPV20Panel::GetSourceButtonPosition(int index)
{
    if (index > 5) index %= 6;
    return {52 + 98 * index, 6};
}

// The id serves both the source and its button and is not checked for duplicates here;
// FreeSourceId gives an unused one. Returns null when the panel is full, and does not select the
// new source.
CPV20Source* CPV20Panel::AddSource(const std::string& name, int id)
{
    if (m_sources.size() >= size_t(kMaxSources)) return nullptr;
    const POINT at = GetSourceButtonPosition(int(m_sources.size()));
    auto source = std::make_unique<CPV20Source>();
    source->m_nSourceId = id;
    auto b = std::make_unique<CPV20Button>();
    if (!b->SetImage(at.x, at.y, PV20_SOURCE_BUTTON)) {
        b->m_nImageId = PV20_SOURCE_BUTTON;   // a theme without it still gets the source
        b->m_position = at;
    }
    b->SetLabel(name);
    b->m_nTabIndex = kCommonTab;
    b->m_nButtonId = id;
    source->m_buttons.push_back(std::move(b));
    m_sources.push_back(std::move(source));
    // The panel keeps ownership; the pointer survives growth of the vector, but not RemoveSource.
    return m_sources.back().get();
}

// Destroys the source, so the caller's pointer is dead afterwards. Later sources move up one
// place: with index 5 removed, the source at 6 goes from x = 52 to x = 542.
bool CPV20Panel::RemoveSource(CPV20Source* source)
{
    const int i = IndexOf(source);
    if (i < 0) return false;
    m_sources.erase(m_sources.begin() + i);
    // Set directly: the move clamp keeps buttons inside the tab frame, which
    // source buttons are not.
    for (size_t k = size_t(i); k < m_sources.size(); ++k)
        if (CPV20Button* b = m_sources[k]->GetSourceButton()) b->m_position = GetSourceButtonPosition(int(k));
    if (!FindSource(m_nCurrentSource)) SetCurrentSourceId(-1);
    return true;
}

CPV20Source* CPV20Panel::FindSource(int id) const
{
    for (const auto& s : m_sources)
        if (s->m_nSourceId == id) return s.get();
    return nullptr;
}

CPV20Button* CPV20Panel::FindButton(int sourceId, int buttonId) const
{
    CPV20Source* s = FindSource(sourceId);
    return s ? s->FindButton(buttonId) : nullptr;
}

int CPV20Panel::IndexOf(const CPV20Source* source) const
{
    for (size_t i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].get() == source) return int(i);
    return -1;
}

// The lowest unused id: with 0, 1 and 3 taken it is 2.
int CPV20Panel::FreeSourceId() const
{
    for (int id = 0; id <= kMaxSourceId; ++id)
        if (!FindSource(id)) return id;
    return -1;
}

// An id that no source has is kept as given and shows row 0; a source at index 7 shows row 1.
void CPV20Panel::SetCurrentSourceId(int id)
{
    m_nCurrentSource = id;
    const int i = IndexOf(FindSource(id));
    m_nTabRow = i < 0 ? 0 : i / kSourcesPerRow;
}

bool CPV20Panel::CanAddButtonToCurrentTab() const
{
    CPV20Source* s = GetCurrentSource();
    return s && s->m_nCurrentTab >= 0 && s->m_nCurrentTab <= 2 && s->GetTabButton(s->m_nCurrentTab);
}

// A null button only asks whether adding is possible. On refusal the caller still owns the button.
bool CPV20Panel::AddButtonToCurrentTab(std::unique_ptr<CPV20Button>& button)
{
    if (!CanAddButtonToCurrentTab()) return false;
    if (!button) return true;
    CPV20Source* s = GetCurrentSource();
    button->m_nTabIndex = uint32_t(s->m_nCurrentTab);
    s->InsertButtonAtFront(std::move(button));
    return true;
}

void CPV20Panel::Draw(CPainter& g) const
{
    if (CBtnGalleryImage* background = g_panelGallery.FindImage(PV20_BACKGROUND)) background->Draw(g, 0, 0);
    if (m_nTabRow != 0 && m_nTabRow != 1) return;
    const size_t first = size_t(m_nTabRow) * kSourcesPerRow;
    for (size_t i = first; i < first + kSourcesPerRow && i < m_sources.size(); ++i) {
        const CPV20Source& s = *m_sources[i];
        const CPV20Button* b = s.GetSourceButton();
        if (!b) continue;
        if (s.m_nSourceId == m_nCurrentSource) {
            // The look is changed on a copy, so the stored button keeps its normal image id.
            CPV20Button look;
            b->CopyTo(look);
            look.m_nImageId = PV20_SOURCE_BUTTON_CURRENT;
            look.Draw(g, look.m_position.x, look.m_position.y);
        } else {
            b->Draw(g, b->m_position.x, b->m_position.y);
        }
    }
    const CPV20Source* s = GetCurrentSource();
    if (!s) return;
    if (s->GetTabCount() > 0)
        if (CBtnGalleryImage* frame = g_panelGallery.FindImage(PV20_TAB_FRAME)) frame->Draw(g, kTabFrameX, kTabFrameY);
    // Painted from the back, so the front of the list ends on top, matching HitTest, which
    // searches from the front.
    for (auto it = s->m_buttons.rbegin(); it != s->m_buttons.rend(); ++it) {
        const CPV20Button& b = **it;
        // Source buttons were painted with the row above and carry kCommonTab, so the next test
        // would let them through again.
        if (b.m_nImageId == PV20_SOURCE_BUTTON) continue;
        if (b.TabByte() < kCommonTab && b.TabByte() != s->m_nCurrentTab) continue;
        b.Draw(g, b.m_position.x, b.m_position.y);
    }
    if (const CPV20Button* tab = s->GetTabButton(s->m_nCurrentTab)) {
        CPV20Button look;
        tab->CopyTo(look);
        // The current tab's image has the id just below its normal one, and is painted over it.
        look.m_nImageId = tab->m_nImageId - 1;
        look.Draw(g, look.m_position.x, look.m_position.y);
    }
}

// Not a pure query: a hit on a source button selects that source, and a hit on a tab button
// switches the tab.
CPV20Button* CPV20Panel::HitTest(int x, int y)
{
    // Starts at the shown row: from 0, a first-row source would catch clicks meant for the second
    // row, which has the same places.
    for (size_t i = size_t(m_nTabRow) * kSourcesPerRow; i < m_sources.size(); ++i)
        if (CPV20Button* b = m_sources[i]->GetSourceButton(); b && b->HitTest(x, y)) {
            SetCurrentSourceId(m_sources[i]->m_nSourceId);
            return b;
        }
    CPV20Source* s = GetCurrentSource();
    if (!s) return nullptr;
    // Buttons of the current tab win over common ones where they overlap.
    if (s->m_nCurrentTab >= 0 && s->m_nCurrentTab <= 2)
        for (const auto& b : s->m_buttons)
            if (b->TabByte() == uint8_t(s->m_nCurrentTab) && b->HitTest(x, y)) return b.get();
    for (const auto& b : s->m_buttons)
        if (b->m_nTabIndex >= kCommonTab && b->HitTest(x, y)) {
            if (b->IsTabButton()) s->m_nCurrentTab = TabIndexOfImage(b->m_nImageId);
            return b.get();
        }
    return nullptr;
}
