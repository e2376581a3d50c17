#pragma once
// The program's icon as shapes on a 16 x 16 grid, back to front: the window
// icon paints them with the painter, tools/gen_icons draws the icon theme's
// files from them, so both show one drawing.
#include <array>
#include <cstdint>

struct AppIconShape {
    double x, y, w, h;   // on the 16 x 16 grid
    double radius;       // of the corners; 0 for a plain rectangle
    uint8_t red, green, blue;
};

inline const std::array<AppIconShape, 4>& AppIconShapes()
{
    // A dark tile with three rising bars of sound.
    static const std::array<AppIconShape, 4> shapes = {{
        {0.5, 0.5, 15, 15, 3, 40, 52, 72},
        {3.0, 8.5, 2.4, 4.0, 0, 120, 190, 250},
        {6.7, 6.0, 2.4, 6.5, 0, 120, 190, 250},
        {10.4, 3.5, 2.4, 9.0, 0, 120, 190, 250},
    }};
    return shapes;
}
