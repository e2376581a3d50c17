#pragma once
// A region of the plane made of rectangles: what a colour key covers or
// leaves visible, for hit tests and for keeping buttons inside a frame.
#include "platform/gfx/GdiTypes.h"

#include <vector>

class CRegion {
public:
    CRegion() = default;
    explicit CRegion(const RECT& r);

    // Adds a rectangle that may overlap the region (an empty one is ignored).
    void AddRect(const RECT& r);
    // Adds one horizontal run; runs come row by row from the top, left to
    // right within a row, and never overlap (as a scan of pixels gives them),
    // which keeps large regions cheap.
    void AddRun(const RECT& r);
    bool IsEmpty() const;
    bool Contains(int x, int y) const;
    RECT GetBounds() const;
    // The region as non-overlapping rectangles, rows top down.
    std::vector<RECT> GetRects() const;

    CRegion Offset(int dx, int dy) const;
    CRegion Intersect(const CRegion& other) const;
    CRegion Union(const CRegion& other) const;
    CRegion Subtract(const CRegion& other) const;
    // The part of `within` that the region does not cover.
    CRegion Complement(const RECT& within) const;

    friend bool operator==(const CRegion& a, const CRegion& b);

private:
    friend CRegion MakeRegion(const std::vector<RECT>& banded);
    std::vector<RECT> m_rects;   // may overlap unless banded; normalised on demand
    bool m_banded = true;        // rows top down, no overlaps
};
