#pragma once
// The two galleries the whole program shares. They are never destroyed, so
// that no document or view that draws from them, whenever it goes away, can
// outlive them.
#include "model/CButtonGallery.h"

// The key-image library ("JyPad.dat"), loaded by every keypad-controller and
// multi-zone project document.
extern CButtonGallery& g_keypadGallery;
// The touch-panel theme ("PV20/Themes/Original.thm").
extern CButtonGallery& g_panelGallery;

// File names below the installation root.
inline constexpr const char* kKeypadGalleryFile = "JyPad.dat";
inline constexpr const char* kPanelGalleryFile = "PV20/Themes/Original.thm";
