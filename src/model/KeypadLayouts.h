#pragma once
// Fixed key layouts of the keypad models: per key its key code, its face in the
// key-image gallery and the top-left corner of the face in the keypad picture.
#include "platform/gfx/GdiTypes.h"

#include <cstdint>

struct KeyLayoutEntry {
    uint8_t keyCode;
    int32_t faceImageId;
    int32_t x;
    int32_t y;
};

// DLVP-1.1 (21 keys) and DLVP-2.1 (35 keys).
extern const KeyLayoutEntry g_dlvp11Layout[21];
extern const KeyLayoutEntry g_dlvp21Layout[35];
// VEXA 3.1 (10 keys).
extern const KeyLayoutEntry g_vexa3Layout[10];

// Jy-Pad keys 0-63: the face image id and the face's corner relative to its plate.
extern const int32_t g_jyPadKeyImageIds[64];
extern const POINT g_jyPadKeyPositions[64];
