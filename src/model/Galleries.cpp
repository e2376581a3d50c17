#include "model/Galleries.h"

// Made before any code that draws runs and never destroyed, so no view or
// document that goes away late can outlive them.
CButtonGallery& g_keypadGallery = *new CButtonGallery();
CButtonGallery& g_panelGallery = *new CButtonGallery();
