#pragma once
// The guide grids of the touch-panel design view: two built in, up to eight
// of the user's own kept in the profile (value "Guide"), the show, snap and
// edit state, the snap rule, and the dragging of guide lines out of the
// rulers. Grids are settings of the user, never part of a project.
#include "platform/core/Types.h"
#include "platform/gfx/GdiTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCmdTarget;

enum : unsigned {
    ID_PV20_GRID_FIRST = 32795,   // "Grid 1" .. "Grid 10"
    ID_PV20_GRID_LAST = 32804,
    ID_PV20_DELETE_GRID = 32805,
    ID_PV20_EDIT_GRID = 32806,
    ID_PV20_NEW_GRID = 32807,
    ID_PV20_RENAME_GRID = 32808,
    ID_PV20_SNAP_TO_GRID = 32809,
    ID_PV20_SHOW_GRID = 32810,
};

struct CGuideGrid {
    std::string name;
    std::array<int16_t, 10> vertical{};     // x of each line; 0 = none
    std::array<int16_t, 10> horizontal{};   // y of each line; 0 = none
};

inline constexpr int kMaxGrids = 10;
inline constexpr int kBuiltInGrids = 2;
inline constexpr size_t kMaxGridName = 64;
inline constexpr const char* kPV20ViewSection = "Settings\\PV20View";

class PV20Grids {
public:
    PV20Grids();

    // The built-in grids, then the user grids of the stream; damage is
    // reported and what was read before it stays. Empty: built-in only.
    void Load(const Bytes& stream);
    Bytes Save() const;
    // Through the profile: "Guide", "Gridlines", "Snap".
    void LoadFromProfile();
    void SaveToProfile() const;

    int Count() const { return int(m_grids.size()); }
    const CGuideGrid* Current() const;
    CGuideGrid* CurrentUserGrid();
    bool IsUserGridCurrent() const { return m_nCurrent >= kBuiltInGrids && m_nCurrent < Count(); }

    // (dx, dy) that puts an edge of `rect` on the nearest listed line.
    POINT GetSnapOffset(const RECT& rect) const;

    // Commands; each answers whether the frame must change size.
    bool OnShowGrid();
    void OnSnapToGrid() { m_bSnap = !m_bSnap; }
    bool OnSelectGrid(int index);
    void OnEditGrid();
    void OnNewGrid();
    void OnRenameGrid();
    void OnDeleteGrid();
    // Every grid command with its enable and check rule; `changed` runs after
    // each command with whether the frame must be resized.
    void AddCommandsTo(CCmdTarget& target, std::function<void(bool resize)> changed);

    // Guide lines dragged with the mouse (edit mode only). The candidate is
    // the slot under the point; kind 1 vertical, 2 horizontal, 0 none.
    void FindCandidate(int x, int y, bool inLeftRuler, bool inTopRuler);
    bool BeginLineDrag();
    void EndLineDrag(int x, int y);
    void CancelLineDrag();
    bool IsEditing() const { return m_bShow && m_bEdit; }

    std::vector<CGuideGrid> m_grids;
    int m_nCurrent = 0;
    bool m_bShow = false;
    bool m_bSnap = false;
    bool m_bEdit = false;
    int m_nCandidate = -1;
    int m_nCandidateKind = 0;
    bool m_bLineDrag = false;
};
