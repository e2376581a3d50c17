/*
 * Holds a capped list of colours and finds the closest one by a linear search.
 */
#include "platform/gfx/Palette.h"

CPalette::CPalette(const std::vector<PALETTEENTRY>& entries) { SetEntries(entries); }

void CPalette::SetEntries(const std::vector<PALETTEENTRY>& entries)
{
    // Entries past the cap are dropped without notice.
    m_entries.assign(entries.begin(), entries.size() > kMaxEntries ? entries.begin() + kMaxEntries : entries.end());
}

int CPalette::GetNearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b) const
{
    int best = 0;
    long bestDist = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const PALETTEENTRY& e = m_entries[i];
        // Signed differences are needed: 10 - 200 must give -190 before squaring.
        long dr = long(e.peRed) - r, dg = long(e.peGreen) - g, db = long(e.peBlue) - b;
        long d = dr * dr + dg * dg + db * db;
        // A negative bestDist means nothing has been compared yet.
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = int(i);
            if (d == 0) break;
        }
    }
    return best;
}
