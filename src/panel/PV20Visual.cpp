/*
 * Reads and changes the look of the document's current button, and supplies the size and font
 * lists to choose from. State gives a snapshot for display; each setter fetches the button again,
 * applies the value and ends in Changed, which informs the views and marks the document modified.
 * No button pointer is stored between calls, so a changed selection is picked up by the next one.
 */
#include "panel/PV20Visual.h"

#include "model/CUpdateHint.h"
#include "panel/CPV20Doc.h"
#include "platform/text/Text.h"
#include "platform/doc/CmdTarget.h"

#include <algorithm>

namespace {
constexpr const char* kArial = "Arial";
constexpr const char* kArialTwin = "Liberation Sans";
} // namespace

// With the limits 12 and 72, size 12 is index 0 and 72 is index 60; 73 gives -1, so a stored size
// outside the list selects no entry.
int SizeListIndex(int points)
{
    return points >= kMinLabelPoints && points <= kMaxLabelPoints ? points - kMinLabelPoints : -1;
}

int SizeOfListIndex(int index)
{
    return index >= 0 && index <= kMaxLabelPoints - kMinLabelPoints ? index + kMinLabelPoints : -1;
}

std::vector<std::string> SizeListTexts()
{
    std::vector<std::string> out;
    for (int p = kMinLabelPoints; p <= kMaxLabelPoints; ++p) out.push_back(Format("%d", p));
    return out;
}

std::vector<std::string> UsableFontNames(const std::vector<FontFamilyInfo>& families)
{
    const size_t n = std::min(families.size(), kMaxFontFamilies);
    bool haveArial = false;
    // Looks at the same first n families as the list, but before the style test: an Arial lacking
    // a style still keeps its twin from taking the name.
    for (size_t i = 0; i < n; ++i) haveArial = haveArial || EqualsNoCase(families[i].name, kArial);
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) {
        const FontFamilyInfo& f = families[i];
        if (!f.regular || !f.bold || !f.underline || !f.boldItalic) continue;
        std::string name = f.name;
        if (!haveArial && EqualsNoCase(name, kArialTwin)) name = kArial;
        if (name.size() > kMaxFontName) name.resize(kMaxFontName);
        out.push_back(std::move(name));
    }
    return out;
}

// Three full passes rank the matches over the whole list. For "Arial" in a list of "Arial Black"
// and "arial", the second pass finds "arial" before the prefix pass could settle for "Arial
// Black".
int FindFontEntry(const std::vector<std::string>& list, const std::string& face)
{
    // An empty face is a prefix of any name and would otherwise select the first entry.
    if (face.empty()) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == face) return int(i);
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualsNoCase(list[i], face)) return int(i);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].size() >= face.size() && EqualsNoCase(std::string_view(list[i]).substr(0, face.size()), face))
            return int(i);
    return -1;
}

CPV20Button* PV20ButtonVisual::Selected() const
{
    CPV20Doc* doc = GetDocument();
    return doc ? doc->GetCurrentButton() : nullptr;
}

ButtonVisualState PV20ButtonVisual::State() const
{
    ButtonVisualState s;
    const CPV20Button* b = Selected();
    if (!b) return s;
    s.selected = true;
    s.label = b->m_strLabel;
    s.face = b->m_strFontName;
    s.sizeIndex = SizeListIndex(b->m_nFontSize);
    s.colour = b->m_crTextColour;
    s.style = b->m_nFontStyle;
    return s;
}

// Call this after the button has its new values, since the views are told at once. The document is
// not tested for null: callers come here with a button, which Selected got from a document.
void PV20ButtonVisual::Changed()
{
    CPV20Doc* doc = GetDocument();
    CUpdateHint hint(HINT_CURRENT);
    doc->UpdateAllViews(nullptr, 0, &hint);
    doc->SetModifiedFlag(true);
}

bool PV20ButtonVisual::ToggleStyle(int bit)
{
    CPV20Button* b = Selected();
    if (!b) return false;
    // Exclusive or flips one bit and leaves the others: style 1 with bit 2 becomes 3, and 1 again
    // on the next call. The style affects the text's extent, so the label is measured afterwards.
    b->m_nFontStyle ^= bit;
    b->MeasureLabel();
    Changed();
    return true;
}

bool PV20ButtonVisual::CenterLabel()
{
    CPV20Button* b = Selected();
    if (!b) return false;
    b->ResetLabelPosition();
    Changed();
    return true;
}

bool PV20ButtonVisual::SetText(const std::string& text)
{
    CPV20Button* b = Selected();
    if (!b) return false;
    // Cutting before the comparison means that typing beyond the limit changes nothing and does
    // not mark the project modified.
    const std::string label = text.substr(0, kMaxLabel);
    if (label == b->m_strLabel) return false;
    b->SetLabel(label);
    Changed();
    return true;
}

bool PV20ButtonVisual::SetColour(COLORREF colour)
{
    CPV20Button* b = Selected();
    if (!b || b->m_crTextColour == colour) return false;
    b->m_crTextColour = colour;
    Changed();
    return true;
}

bool PV20ButtonVisual::SetSizeIndex(int index)
{
    CPV20Button* b = Selected();
    const int points = SizeOfListIndex(index);
    // An index outside the list has become -1 points here, so clearing the list's selection leaves
    // the size alone.
    if (!b || points < 0 || points == b->m_nFontSize) return false;
    b->SetFontSize(points);
    Changed();
    return true;
}

bool PV20ButtonVisual::SetFace(const std::string& face)
{
    CPV20Button* b = Selected();
    const std::string name = face.substr(0, kMaxFontName);
    // The comparison respects case, so a face differing only in case is stored as a change.
    if (!b || name.empty() || name == b->m_strFontName) return false;
    b->m_strFontName = name;
    b->MeasureLabel();
    Changed();
    return true;
}

void PV20ButtonVisual::AddCommandsTo(CCmdTarget& t)
{
    struct StyleCommand {
        unsigned id;
        int bit;
    };
    // The bits are those of m_nFontStyle. The handlers copy c, as the loop variable is gone when
    // they run, but they hold this, so the object must live as long as the target may call them.
    for (StyleCommand c : {StyleCommand{ID_PV20_BOLD, 1}, StyleCommand{ID_PV20_ITALIC, 2},
                           StyleCommand{ID_PV20_UNDERLINE, 4}}) {
        t.OnCommand(c.id, [this, c] { ToggleStyle(c.bit); });
        t.OnUpdate(c.id, [this, c](CCmdUI& ui) {
            const CPV20Button* b = Selected();
            ui.Enable(b != nullptr);
            ui.SetCheck(b && (b->m_nFontStyle & c.bit) ? 1 : 0);
        });
    }
    t.OnCommand(ID_PV20_CENTER_LABEL, [this] { CenterLabel(); });
    t.OnUpdate(ID_PV20_CENTER_LABEL, [this](CCmdUI& ui) { ui.Enable(Selected() != nullptr); });
}
