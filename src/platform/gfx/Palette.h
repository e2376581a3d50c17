#pragma once
// A logical palette of up to 256 colours and the nearest-colour match used
// when a picture is reduced to 256 colours.
#include "platform/gfx/GdiTypes.h"

#include <vector>

class CPalette {
public:
    static constexpr int kMaxEntries = 256;

    CPalette() = default;
    // Takes at most 256 entries.
    explicit CPalette(const std::vector<PALETTEENTRY>& entries);

    bool IsEmpty() const { return m_entries.empty(); }
    int GetEntryCount() const { return int(m_entries.size()); }
    const std::vector<PALETTEENTRY>& GetEntries() const { return m_entries; }
    void SetEntries(const std::vector<PALETTEENTRY>& entries);

    // The entry of least squared RGB distance; the first of equals wins. 0
    // for an empty palette.
    int GetNearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b) const;

private:
    std::vector<PALETTEENTRY> m_entries;
};
