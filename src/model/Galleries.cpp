#include "model/Galleries.h"

namespace {
// Storage whose destructor does nothing: the galleries stay until the
// process ends, whatever is destroyed at exit and in which order. The
// references below are bound before any code runs.
union ImmortalGallery {
    CButtonGallery gallery;
    ImmortalGallery() : gallery() {}
    ~ImmortalGallery() {}
};
ImmortalGallery s_keypad;
ImmortalGallery s_panel;
} // namespace

CButtonGallery& g_keypadGallery = s_keypad.gallery;
CButtonGallery& g_panelGallery = s_panel.gallery;
