/*
 * Keeps the guide grids of the design view and turns them into snap offsets, menu commands and
 * draggable lines. The grids sit in one list, built-in ones first, and the current index picks the
 * one that snapping, editing and saving refer to. Edits reach a grid through CurrentUserGrid,
 * which gives null for a built-in one. A line drag runs FindCandidate, BeginLineDrag, then
 * EndLineDrag or CancelLineDrag, with the slot and its kind held in the candidate fields between
 * the calls.
 */
#include "panel/PV20Grids.h"

#include "platform/archive/CArchive.h"
#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "platform/doc/CmdTarget.h"

#include <cstdlib>

namespace {
constexpr int kSnapDistance = 20;
// How far the pointer may be from a line and still pick it up.
constexpr int kLineDistance = 5;

// Each list may hold at most ten values, one per slot; the slots left over stay 0, which means no
// line.
CGuideGrid MakeGrid(const char* name, std::initializer_list<int16_t> v, std::initializer_list<int16_t> h)
{
    CGuideGrid g;
    g.name = name;
    size_t i = 0;
    for (int16_t x : v) g.vertical[i++] = x;
    i = 0;
    for (int16_t y : h) g.horizontal[i++] = y;
    return g;
}

// The first listed line within reach of either edge: its offset, else 0.
int SnapAxis(const std::array<int16_t, 10>& lines, int low, int high)
{
    for (int16_t line : lines) {
        // An empty slot is no line to snap to.
        if (line == 0) continue;
        if (std::abs(line - low) <= kSnapDistance) return line - low;
        if (std::abs(line - high) <= kSnapDistance) return line - high;
    }
    return 0;
}

// Odd offsets go up by one, whatever their sign: 13 becomes 14 and -13 becomes -12. A snapped edge
// can therefore end one unit off its line.
int Even(int d) { return (d % 2 != 0) ? d + 1 : d; }
} // namespace

PV20Grids::PV20Grids() { Load({}); }

void PV20Grids::Load(const Bytes& stream)
{
    m_grids.clear();
    m_grids.push_back(MakeGrid("Numeric Grid", {202, 290, 378}, {170, 234, 298, 362}));
    m_grids.push_back(MakeGrid("Cursor Grid", {234, 306, 316, 402}, {186, 262, 252, 338}));
    // -1 means no choice read yet; an empty stream, or one that fails before its index, ends at
    // grid 0 below.
    m_nCurrent = -1;
    if (!stream.empty()) {
        try {
            CMemFile file{Bytes(stream)};
            CArchive ar(file, CArchive::load, "Guide");
            const int n = ar.ReadByte();
            for (int i = 0; i < n; ++i) {
                CGuideGrid g;
                // Read and dropped, to stay in step with the string Save puts before the version
                // byte.
                ar.ReadString();
                if (ar.ReadByte() != 1) ar.ThrowFormat("guide version");
                const int lines = ar.ReadByte();
                g.name = ar.ReadString();
                if (g.name.size() > kMaxGridName) g.name.resize(kMaxGridName);
                for (int k = 0; k < lines; ++k) {
                    int16_t x = 0, y = 0;
                    ar >> x >> y;
                    // Lines beyond the ten slots are passed over.
                    if (k < 10) g.vertical[size_t(k)] = x, g.horizontal[size_t(k)] = y;
                }
                // A grid joins the list only once it is fully read. Grids beyond the limit are
                // still read, so that the index after them is found in its place.
                if (Count() < kMaxGrids) m_grids.push_back(std::move(g));
            }
            const uint32_t index = ar.ReadDWord();
            // The stored index counts the built-in grids too, so it is checked against the whole
            // list: with 3 grids loaded, 2 is kept and 5 becomes 0.
            m_nCurrent = index < uint32_t(Count()) ? int(index) : 0;
        } catch (const CException& e) {
            AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (m_nCurrent < 0) m_nCurrent = 0;
}

// Writes the layout Load expects: a count of user grids, the grids with x and y of each slot in
// turn, then the current index. Change both together, or stored grids no longer load.
Bytes PV20Grids::Save() const
{
    CMemFile file(1024);
    CArchive ar(file, CArchive::store, "Guide");
    ar << uint8_t(Count() - kBuiltInGrids);
    for (int i = kBuiltInGrids; i < Count(); ++i) {
        const CGuideGrid& g = m_grids[size_t(i)];
        ar << std::string() << uint8_t(1) << uint8_t(10) << g.name;
        for (size_t k = 0; k < 10; ++k) ar << g.vertical[k] << g.horizontal[k];
    }
    ar << uint32_t(m_nCurrent);
    // The archive buffers its output, so it must be flushed before the file's bytes are taken.
    ar.Flush();
    return file.Data();
}

void PV20Grids::LoadFromProfile()
{
    // A missing value becomes an empty stream, which leaves just the built-in grids.
    Load(GetProfileBinary(kPV20ViewSection, "Guide").value_or(Bytes{}));
    m_bShow = GetProfileInt(kPV20ViewSection, "Gridlines", 0) != 0;
    m_bSnap = GetProfileInt(kPV20ViewSection, "Snap", 0) != 0;
}

void PV20Grids::SaveToProfile() const
{
    WriteProfileBinary(kPV20ViewSection, "Guide", Save());
    WriteProfileInt(kPV20ViewSection, "Gridlines", m_bShow ? 1 : 0);
    WriteProfileInt(kPV20ViewSection, "Snap", m_bSnap ? 1 : 0);
}

const CGuideGrid* PV20Grids::Current() const
{
    return m_nCurrent >= 0 && m_nCurrent < Count() ? &m_grids[size_t(m_nCurrent)] : nullptr;
}

CGuideGrid* PV20Grids::CurrentUserGrid() { return IsUserGridCurrent() ? &m_grids[size_t(m_nCurrent)] : nullptr; }

// Vertical lines are matched with the left and right edges, horizontal ones with top and bottom,
// each axis on its own. The snap switch is not consulted here; that is up to the caller.
POINT PV20Grids::GetSnapOffset(const RECT& r) const
{
    const CGuideGrid* g = Current();
    if (!g) return {};
    return {Even(SnapAxis(g->vertical, r.left, r.right)), Even(SnapAxis(g->horizontal, r.top, r.bottom))};
}

bool PV20Grids::OnShowGrid()
{
    m_bShow = !m_bShow;
    // Snap and edit do not outlive a hidden grid; showing it again leaves both off.
    if (!m_bShow) m_bSnap = m_bEdit = false;
    return true;
}

// Picking a grid also shows it and turns snapping on, hence the resize for the rulers. An index
// with no grid changes nothing.
bool PV20Grids::OnSelectGrid(int index)
{
    if (index < 0 || index >= Count()) return false;
    m_bShow = m_bSnap = true;
    m_nCurrent = index;
    if (index < 8) m_bEdit = false;
    return true;
}

// For a user grid this is a plain toggle. A built-in grid is never edited itself: a copy is added,
// made current and opened for editing, unless the list is full.
void PV20Grids::OnEditGrid()
{
    m_bEdit = !m_bEdit;
    if (IsUserGridCurrent()) return;
    if (Count() >= kMaxGrids) {
        m_bEdit = false;
        return;
    }
    CGuideGrid copy = *Current();
    copy.name = "Copy of " + copy.name;
    AfxMessageBox(Format("A new Grid named '%s' has been created", copy.name.c_str()), MB_OK | MB_ICONINFORMATION);
    m_grids.push_back(std::move(copy));
    m_nCurrent = Count() - 1;
    // Set outright, since the toggle above may just have turned it off.
    m_bEdit = true;
}

void PV20Grids::OnNewGrid()
{
    if (Count() >= kMaxGrids) return;
    std::string name;
    if (!Services::Dialogs().Prompt("New Guide", "Enter new Guide name:", name)) return;
    // A new grid starts with all slots at 0, so it has no lines until some are dragged in.
    CGuideGrid g;
    g.name = name.substr(0, kMaxGridName);
    m_grids.push_back(std::move(g));
    m_nCurrent = Count() - 1;
}

void PV20Grids::OnRenameGrid()
{
    CGuideGrid* g = CurrentUserGrid();
    if (!g) return;
    // The prompt works on a copy, so a cancelled rename leaves the grid's name alone.
    std::string name = g->name;
    if (!Services::Dialogs().Prompt("Rename Guide", "Enter new Guide name:", name)) return;
    g->name = name.substr(0, kMaxGridName);
}

void PV20Grids::OnDeleteGrid()
{
    if (!IsUserGridCurrent()) return;
    m_grids.erase(m_grids.begin() + m_nCurrent);
    // The old index may now be past the end or name the next grid, so the choice returns to the
    // first built-in one.
    m_nCurrent = 0;
}

// The handlers keep a pointer to this object, so it must stay in place for as long as the target
// can call them.
void PV20Grids::AddCommandsTo(CCmdTarget& t, std::function<void(bool)> changed)
{
    auto run = [changed](std::function<bool()> fn) {
        return [changed, fn] { if (changed) changed(fn()); };
    };
    t.OnCommand(ID_PV20_SHOW_GRID, run([this] { return OnShowGrid(); }));
    t.OnUpdate(ID_PV20_SHOW_GRID, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_bShow ? 1 : 0);
    });
    t.OnCommand(ID_PV20_SNAP_TO_GRID, run([this] { OnSnapToGrid(); return false; }));
    t.OnUpdate(ID_PV20_SNAP_TO_GRID, [this](CCmdUI& ui) {
        // The update handler also corrects the state: snap is dropped whenever the grid is hidden.
        if (!m_bShow) m_bSnap = false;
        ui.Enable(m_bShow);
        ui.SetCheck(m_bSnap ? 1 : 0);
    });
    t.OnCommand(ID_PV20_EDIT_GRID, run([this] { OnEditGrid(); return false; }));
    t.OnUpdate(ID_PV20_EDIT_GRID, [this](CCmdUI& ui) {
        // Edit mode ends here once a built-in grid is current, for example after a delete.
        if (!IsUserGridCurrent()) m_bEdit = false;
        ui.Enable(m_bShow && (IsUserGridCurrent() || Count() < kMaxGrids));
        ui.SetCheck(m_bShow && m_bEdit ? 1 : 0);
    });
    t.OnCommand(ID_PV20_NEW_GRID, run([this] { OnNewGrid(); return false; }));
    t.OnUpdate(ID_PV20_NEW_GRID, [this](CCmdUI& ui) { ui.Enable(Count() < kMaxGrids); });
    t.OnCommand(ID_PV20_RENAME_GRID, run([this] { OnRenameGrid(); return false; }));
    t.OnUpdate(ID_PV20_RENAME_GRID, [this](CCmdUI& ui) { ui.Enable(IsUserGridCurrent()); });
    t.OnCommand(ID_PV20_DELETE_GRID, run([this] { OnDeleteGrid(); return false; }));
    t.OnUpdate(ID_PV20_DELETE_GRID, [this](CCmdUI& ui) { ui.Enable(IsUserGridCurrent()); });
    for (unsigned id = ID_PV20_GRID_FIRST; id <= ID_PV20_GRID_LAST; ++id) {
        const int index = int(id - ID_PV20_GRID_FIRST);
        t.OnCommand(id, [this, changed, index] {
            const bool resize = OnSelectGrid(index);
            if (changed) changed(resize);
        });
        t.OnUpdate(id, [this, index](CCmdUI& ui) {
            // Entries with no grid behind them stay in the menu, disabled and numbered from 1:
            // index 4 reads "Grid 5". The check also guards the list access below.
            const bool exists = index < Count();
            ui.Enable(exists);
            ui.SetText(exists ? m_grids[size_t(index)].name : Format("Grid %d", index + 1));
            ui.SetCheck(index == m_nCurrent ? 1 : 0);
        });
    }
}

void PV20Grids::FindCandidate(int x, int y, bool inLeftRuler, bool inTopRuler)
{
    // The slot being dragged must stay fixed until the drag ends, though the mouse keeps moving.
    if (m_bLineDrag) return;
    CGuideGrid* g = CurrentUserGrid();
    if (!g) {
        m_nCandidate = -1, m_nCandidateKind = 0;
        return;
    }
    auto freeSlot = [](const std::array<int16_t, 10>& lines) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == 0) return int(i);
        return -1;
    };
    if (inLeftRuler || inTopRuler) {
        // Pulling from a ruler needs an empty slot for the new line: the left ruler gives vertical
        // lines, the top one horizontal, and the left wins where both apply.
        const int slot = freeSlot(inLeftRuler ? g->vertical : g->horizontal);
        if (slot >= 0) m_nCandidate = slot, m_nCandidateKind = inLeftRuler ? 1 : 2;
        return;
    }
    m_nCandidate = -1, m_nCandidateKind = 0;
    // Vertical lines are tested first, so at a crossing the vertical one is picked. A line at 234
    // is hit from x 229 to 239.
    for (size_t i = 0; i < 10; ++i)
        if (g->vertical[i] != 0 && std::abs(g->vertical[i] - x) <= kLineDistance) {
            m_nCandidate = int(i), m_nCandidateKind = 1;
            return;
        }
    for (size_t i = 0; i < 10; ++i)
        if (g->horizontal[i] != 0 && std::abs(g->horizontal[i] - y) <= kLineDistance) {
            m_nCandidate = int(i), m_nCandidateKind = 2;
            return;
        }
}

// Empties the slot for the length of the drag, so the grid no longer holds the line at its old
// place; EndLineDrag writes the new one.
bool PV20Grids::BeginLineDrag()
{
    CGuideGrid* g = CurrentUserGrid();
    if (!g || m_nCandidate < 0 || m_nCandidate > 9 || m_nCandidateKind == 0) return false;
    (m_nCandidateKind == 1 ? g->vertical : g->horizontal)[size_t(m_nCandidate)] = 0;
    m_bLineDrag = true;
    return true;
}

void PV20Grids::EndLineDrag(int x, int y)
{
    if (!m_bLineDrag) return;
    if (CGuideGrid* g = CurrentUserGrid(); g && m_nCandidate >= 0 && m_nCandidate <= 9) {
        const int v = m_nCandidateKind == 1 ? x : y;
        // A position of 0 or less leaves the slot empty, so dropping a line there removes it.
        if (v > 0) (m_nCandidateKind == 1 ? g->vertical : g->horizontal)[size_t(m_nCandidate)] = int16_t(v);
    }
    CancelLineDrag();
}

void PV20Grids::CancelLineDrag()
{
    m_bLineDrag = false;
    // With the candidate gone, another drag cannot begin until FindCandidate has found a slot
    // again.
    m_nCandidate = -1, m_nCandidateKind = 0;
}
