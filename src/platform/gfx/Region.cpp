/*
 * Keeps a plane region as a plain list of rectangles and leaves the set operations to QRegion.
 * Each operation turns both lists into QRegions through ToQ, combines them, and brings the result
 * back through FromQ and MakeRegion. A flag beside the list says whether it is already in banded
 * order; AddRect and AddRun clear it when a new rectangle may break that order, and ToQ then
 * merges the rectangles one by one.
 */
#include "platform/gfx/Region.h"

#include <QRegion>

namespace {
QRegion ToQ(const std::vector<RECT>& rects, bool banded)
{
    std::vector<QRect> q;
    q.reserve(rects.size());
    for (const RECT& r : rects) q.emplace_back(r.left, r.top, r.Width(), r.Height());
    QRegion region;
    if (banded) {
        // setRects takes the list as it stands, so overlapping or unordered rectangles must go
        // through the merging branch instead.
        region.setRects(q.data(), int(q.size()));
    } else {
        for (const QRect& r : q) region += r;
    }
    return region;
}

std::vector<RECT> FromQ(const QRegion& region)
{
    std::vector<RECT> out;
    // QRect::right() is left + width - 1, while RECT's right edge lies one past the last column:
    // left 2 and width 3 must give 5, not 4.
    for (const QRect& r : region) out.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}
} // namespace

CRegion MakeRegion(const std::vector<RECT>& banded)
{
    CRegion r;
    r.m_rects = banded;
    r.m_banded = true;
    return r;
}

namespace {
CRegion Make(const QRegion& q) { return MakeRegion(FromQ(q)); }
} // namespace

CRegion::CRegion(const RECT& r) { AddRect(r); }

void CRegion::AddRect(const RECT& r)
{
    if (r.IsEmpty()) return;
    if (!m_rects.empty()) m_banded = false;
    m_rects.push_back(r);
}

void CRegion::AddRun(const RECT& r)
{
    if (r.IsEmpty()) return;
    if (!m_rects.empty()) {
        const RECT& last = m_rects.back();
        // The gap must be strict: after a run from 0 to 5, one starting at 5 in the same row
        // touches it and clears the flag.
        bool sameRow = r.top == last.top && r.bottom == last.bottom && r.left > last.right;
        bool below = r.top >= last.bottom;
        if (!sameRow && !below) m_banded = false;
    }
    m_rects.push_back(r);
}

bool CRegion::IsEmpty() const { return m_rects.empty(); }

bool CRegion::Contains(int x, int y) const
{
    for (const RECT& r : m_rects)
        if (r.Contains(x, y)) return true;
    return false;
}

RECT CRegion::GetBounds() const
{
    if (m_rects.empty()) return RECT{};
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

std::vector<RECT> CRegion::GetRects() const { return FromQ(ToQ(m_rects, m_banded)); }

CRegion CRegion::Offset(int dx, int dy) const
{
    CRegion out;
    for (const RECT& r : m_rects) out.m_rects.push_back(r.Offset(dx, dy));
    out.m_banded = m_banded;
    return out;
}

CRegion CRegion::Intersect(const CRegion& other) const { return Make(ToQ(m_rects, m_banded).intersected(ToQ(other.m_rects, other.m_banded))); }
CRegion CRegion::Union(const CRegion& other) const { return Make(ToQ(m_rects, m_banded).united(ToQ(other.m_rects, other.m_banded))); }
CRegion CRegion::Subtract(const CRegion& other) const { return Make(ToQ(m_rects, m_banded).subtracted(ToQ(other.m_rects, other.m_banded))); }
CRegion CRegion::Complement(const RECT& within) const { return CRegion(within).Subtract(*this); }

bool operator==(const CRegion& a, const CRegion& b)
{
    // Compares the area covered, not the lists: a rectangle equals the two halves it was cut into.
    return ToQ(a.m_rects, a.m_banded).xored(ToQ(b.m_rects, b.m_banded)).isEmpty();
}
