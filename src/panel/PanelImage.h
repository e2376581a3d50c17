#pragma once
// The memory image of a touch panel: header, panel, source, tab, button and
// image records that point to each other by device address, the palette,
// and the background and tab frame. Buttons are stored already drawn, as
// palette indices; buttons that look the same share one image record.
#include "panel/CPV20Panel.h"

#include <string>

// The image of one panel at device address `base`, drawn from the panel
// gallery. False, `out` untouched, when an image it needs is missing from
// the gallery (the background, the tab frame, a button's); `missing` then
// names the image id.
bool CompilePanelImage(const CPV20Panel& panel, uint32_t base, Bytes& out, uint32_t* missing = nullptr);

// What a theme lacks when the compile misses image `id`: a sentence naming
// the image, for the user who has to mend the theme.
std::string MissingPanelImageText(uint32_t id, const std::string& theme);
