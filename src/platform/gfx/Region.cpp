#include "platform/gfx/Region.h"

#include <QRegion>

namespace {
QRegion ToQ(const std::vector<RECT>& rects)
{
    std::vector<QRect> q;
    q.reserve(rects.size());
    for (const RECT& r : rects) q.emplace_back(r.left, r.top, r.Width(), r.Height());
    QRegion region;
    // setRects wants non-overlapping rectangles; add one by one otherwise.
    for (const QRect& r : q) region += r;
    return region;
}

std::vector<RECT> FromQ(const QRegion& region)
{
    std::vector<RECT> out;
    for (const QRect& r : region) out.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}

CRegion Make(const QRegion& q)
{
    CRegion r;
    for (const RECT& rc : FromQ(q)) r.AddRect(rc);
    return r;
}
} // namespace

CRegion::CRegion(const RECT& r) { AddRect(r); }

void CRegion::AddRect(const RECT& r)
{
    if (!r.IsEmpty()) m_rects.push_back(r);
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

std::vector<RECT> CRegion::GetRects() const { return FromQ(ToQ(m_rects)); }

CRegion CRegion::Offset(int dx, int dy) const
{
    CRegion out;
    for (const RECT& r : m_rects) out.m_rects.push_back(r.Offset(dx, dy));
    return out;
}

CRegion CRegion::Intersect(const CRegion& other) const { return Make(ToQ(m_rects).intersected(ToQ(other.m_rects))); }
CRegion CRegion::Union(const CRegion& other) const { return Make(ToQ(m_rects).united(ToQ(other.m_rects))); }
CRegion CRegion::Subtract(const CRegion& other) const { return Make(ToQ(m_rects).subtracted(ToQ(other.m_rects))); }
CRegion CRegion::Complement(const RECT& within) const { return CRegion(within).Subtract(*this); }

bool operator==(const CRegion& a, const CRegion& b) { return ToQ(a.m_rects) == ToQ(b.m_rects); }
