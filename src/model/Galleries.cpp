#include "model/Galleries.h"

namespace {
// Constant-initialised storage whose destructor does nothing: the galleries
// exist before any code runs and stay until the process ends.
union ImmortalGallery {
    CButtonGallery gallery;
    constexpr ImmortalGallery() : gallery() {}
    ~ImmortalGallery() {}
};
constinit ImmortalGallery s_keypad;
constinit ImmortalGallery s_panel;
} // namespace

CButtonGallery& g_keypadGallery = s_keypad.gallery;
CButtonGallery& g_panelGallery = s_panel.gallery;
