// Draws the program's default galleries: the key-image library "JyPad.dat"
// (plates, key faces and key icons of the Jy-Pad, DLVP and VEXA 3.1 keypads,
// source icons) and the touch-panel theme "Original.thm" (panel background,
// source and tab buttons, tab frame, designer buttons); then, from them, the
// default key layouts of the keypad models ("Icon Templates/...") and a
// touch-panel source template per component type ("PV20/Templates/Source").
//
// Every pixel is computed here with integer arithmetic on a 256-colour
// canvas and a built-in pixel font, so the output is the same byte for byte
// on every machine.
//
//   gen_galleries [output folder]      (default: resources)
#include "model/CButtonGallery.h"
#include "model/CDLVP.h"
#include "model/CJyPZone.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "multizone/IconLayoutTemplates.h"
#include "panel/CPV20Panel.h"
#include "panel/CPV20Source.h"
#include "panel/PV20NewSource.h"
#include "platform/archive/CMemFile.h"
#include "gen_galleries_labels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gengal {

// ---------------------------------------------------------------------------
// Palette: the sixteen named colours, a 6 x 6 x 6 colour cube and 24 greys.

struct Rgb {
    // Each part runs from 0 to 255.
    int r, g, b;
};

// The result has exactly 16 + 216 + 24 = 256 entries, which fills an 8-bit palette. The order is
// part of the file format made here: pixels hold indices, kKey is a fixed index, and MakeImage and
// SetGalleryPalette both write the table in this order.
inline std::vector<Rgb> MakePalette()
{
    std::vector<Rgb> p = {
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    // Steps of 51 reach from 0 to 255. An entry's index is 16 + 36 * r + 6 * g + b, so (204, 0, 0)
    // with r = 4 is index 160. Some cube corners repeat named colours, such as black at 16 and
    // magenta at 201.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back({r * 51, g * 51, b * 51});
    // The greys run from 8 to 238 in steps of 10 and fill the gaps between the cube's own greys,
    // which lie 51 apart.
    for (int i = 0; i < 24; ++i) p.push_back({8 + 10 * i, 8 + 10 * i, 8 + 10 * i});
    return p;
}

inline const std::vector<Rgb>& Palette()
{
    // Built on the first call and kept, since Col reads it for every colour asked for.
    static const std::vector<Rgb> p = MakePalette();
    return p;
}

// Nearest entry by squared distance, first of equals.
inline uint8_t Col(int r, int g, int b)
{
    // An exact cube colour gives distance 0: (204, 204, 204) is index 188. Others move to a
    // neighbour: (17, 17, 17) is 1 away from the grey 18 in each part, a distance of 3, and
    // becomes index 233. A colour whose nearest entry is magenta would come back as kKey and so be
    // transparent.
    const auto& p = Palette();
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < p.size(); ++i) {
        long dr = p[i].r - r, dg = p[i].g - g, db = p[i].b - b;
        long d = dr * dr + dg * dg + db * db;
        // The negative start value lets the first entry in, and the strict comparison keeps the
        // earlier of two equal ones. That is why pure magenta gives 13 and not its copy at 201.
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return uint8_t(best);
}

// This is the position of (255, 0, 255) among the named colours in MakePalette, so an entry put in
// before it would break the link. Canvas uses it as its default fill, as the answer for a read
// outside, and as the value that Blit leaves out.
constexpr uint8_t kKey = 13;   // opaque magenta: transparent when drawn

// ---------------------------------------------------------------------------
// A 5 x 7 pixel font; lower case is drawn as upper case.

struct Glyph {
    char c;
    // Seven rows of five characters, top row first; '#' is ink and anything else is left alone.
    // Text reads exactly 5 x 7, so a shorter row would be read past its end.
    const char* rows[7];
};

// Maps a character to its glyph. The map holds pointers into the static array above it, so both
// must live as long as each other, which is why both are static. There are no lower-case entries,
// because Text folds letters before it looks them up.
inline const std::map<char, const Glyph*>& Font()
{
    static const Glyph glyphs[] = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
        {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
        {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
        {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
        {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
        {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
        {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
        {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
        {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
        {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
        {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
        {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
        {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
        {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
        {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
        {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},
        {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
        {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
        {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
        {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
        {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
        {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
        {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
        {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    };
    // Filled once from the array. The entry for '?' must stay, since Text falls back on it through
    // at(), which throws when the key is missing.
    static const std::map<char, const Glyph*> m = [] {
        std::map<char, const Glyph*> out;
        for (const Glyph& g : glyphs) out[g.c] = &g;
        return out;
    }();
    return m;
}

// Width of a text line in pixels at a scale (5 + 1 per character, no
// trailing space).
inline int TextWidth(const std::string& s, int scale)
{
    // Each character advances 6 columns and the last one's blank column is taken off: "CD" at
    // scale 2 is (12 - 1) * 2 = 22 pixels. Without the test for an empty string the formula would
    // give a negative width.
    return s.empty() ? 0 : (int(s.size()) * 6 - 1) * scale;
}

// ---------------------------------------------------------------------------
// The canvas: palette indices, top row first, clipped drawing.

struct Canvas {
    int w = 0, h = 0;
    // Row by row, w bytes to a row without padding. MakeImage copies whole rows by that rule, so
    // w, h and the size of px must not drift apart.
    std::vector<uint8_t> px;

    // A canvas starts out fully transparent unless a fill is given, so a drawing need only paint
    // what should be seen.
    Canvas(int width, int height, uint8_t fill = kKey) : w(width), h(height), px(size_t(width) * height, fill) {}

    // Every drawing method ends here, and points outside are dropped. Shapes may therefore hang
    // over an edge, as the arrowhead of the repeat symbol does with its corner at row -1.
    void Set(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    }
    uint8_t Get(int x, int y) const { return (x >= 0 && y >= 0 && x < w && y < h) ? px[size_t(y) * w + x] : kKey; }

    // Covers x up to but not including x + rw, and the same downwards; a width or height of zero
    // or less paints nothing.
    void Rect(int x, int y, int rw, int rh, uint8_t c)
    {
        for (int yy = y; yy < y + rh; ++yy)
            for (int xx = x; xx < x + rw; ++xx) Set(xx, yy, c);
    }

    void Frame(int x, int y, int rw, int rh, uint8_t c)
    {
        Rect(x, y, rw, 1, c);
        Rect(x, y + rh - 1, rw, 1, c);
        Rect(x, y, 1, rh, c);
        Rect(x + rw - 1, y, 1, rh, c);
    }

    // Inside test of a rounded rectangle on pixel centres (doubled
    // coordinates keep it integral).
    static bool InRound(int px2, int py2, int x, int y, int rw, int rh, int r)
    {
        // All lengths are doubled so that a pixel's centre, 2 * x + 1, is a whole number and the
        // corner test needs no fractions.
        int l = 2 * x, t = 2 * y, rr = 2 * (x + rw), bb = 2 * (y + rh), rad = 2 * r;
        if (px2 < l || px2 > rr || py2 < t || py2 > bb) return false;
        // The point is pulled onto the inner rectangle whose corners are the centres of the corner
        // circles. Along the straight sides the distance left is at most the radius, so just the
        // corners are cut. In a 10 x 10 box with radius 3, pixel (0, 0) has the distances 5 and 5,
        // and 50 is more than 36, so it is out; pixel (1, 0) has 3 and 5, and 34 is in.
        int cx = px2 < l + rad ? l + rad : (px2 > rr - rad ? rr - rad : px2);
        int cy = py2 < t + rad ? t + rad : (py2 > bb - rad ? bb - rad : py2);
        long dx = px2 - cx, dy = py2 - cy;
        return dx * dx + dy * dy <= long(rad) * rad;
    }

    void RoundRect(int x, int y, int rw, int rh, int r, uint8_t c)
    {
        // InRound needs a radius of at most half of each side, or its two corner centres would
        // cross. Raised relies on this when it shrinks a key: a 58 x 20 face with radius 9 has a
        // light layer of 55 x 17, where the radius becomes 8.
        r = std::min({r, rw / 2, rh / 2});
        for (int yy = y; yy < y + rh; ++yy)
            for (int xx = x; xx < x + rw; ++xx)
                if (InRound(2 * xx + 1, 2 * yy + 1, x, y, rw, rh, r)) Set(xx, yy, c);
    }

    // A raised key: dark rim, light top-left edge, face.
    void Raised(int x, int y, int rw, int rh, int r, uint8_t face, uint8_t light, uint8_t dark, uint8_t rim)
    {
        // Four layers, each covering most of the one before, so the order makes the picture. On a
        // key 53 wide the rim is left at columns 0 and 52, light at column 1, dark at column 51,
        // and the face fills 2 to 50. The light layer is one pixel shorter than the dark one at
        // the right and bottom, and that difference is the shadow edge.
        RoundRect(x, y, rw, rh, r, rim);
        RoundRect(x + 1, y + 1, rw - 2, rh - 2, r, dark);
        RoundRect(x + 1, y + 1, rw - 3, rh - 3, r, light);
        RoundRect(x + 2, y + 2, rw - 4, rh - 4, std::max(0, r - 1), face);
    }

    // Fills the ellipse that fits the box ew x eh with its top-left corner at (x, y). An empty box
    // paints nothing.
    void Ellipse(int x, int y, int ew, int eh, uint8_t c)
    {
        // ((2px - (2x + ew)) / ew)^2 + ((2py - (2y + eh)) / eh)^2 <= 1 on pixel centres
        long a = ew, b = eh;
        for (int yy = y; yy < y + eh; ++yy)
            for (int xx = x; xx < x + ew; ++xx) {
                // The formula is multiplied out to avoid division. In a 4 x 4 box pixel (0, 0)
                // gives 9 * 16 + 9 * 16 = 288, more than 256, and stays out, while (1, 0) gives
                // 160 and is in. Where long has 32 bits the sums must stay below 2^31; the largest
                // ellipse drawn here, 124 x 102, keeps them under 320 million.
                long dx = 2 * xx + 1 - (2 * x + ew), dy = 2 * yy + 1 - (2 * y + eh);
                if (dx * dx * b * b + dy * dy * a * a <= a * a * b * b) Set(xx, yy, c);
            }
    }

    // Polygon on pixel centres, even-odd rule; points in pixels.
    void Polygon(const std::vector<std::pair<int, int>>& pts, uint8_t c)
    {
        // With fewer than three points there is no area, and nothing is drawn.
        if (pts.size() < 3) return;
        int minY = h, maxY = -1;
        for (auto& p : pts) {
            minY = std::min(minY, p.second);
            maxY = std::max(maxY, p.second);
        }
        // Rows outside the canvas are skipped beforehand; columns are limited by the loop over w
        // further down.
        for (int yy = std::max(0, minY); yy <= std::min(h - 1, maxY); ++yy) {
            // The sample line has an odd number and the doubled corners have even ones, so it
            // never passes through a corner. Horizontal edges are thus never crossed, no corner
            // counts twice, and the crossings of a closed outline come in pairs.
            long sy = 2 * yy + 1;   // doubled centre
            std::vector<long> xs;   // doubled crossings
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [x1, y1] = pts[i];
                // The remainder joins the last point to the first, so callers do not repeat the
                // starting point.
                auto [x2, y2] = pts[(i + 1) % pts.size()];
                long Y1 = 2L * y1, Y2 = 2L * y2;
                if ((Y1 <= sy && Y2 > sy) || (Y2 <= sy && Y1 > sy)) {
                    // crossing x (doubled), rounded down
                    long num = 2L * x1 * (Y2 - Y1) + (sy - Y1) * (2L * x2 - 2L * x1);
                    // Negative for an edge that runs upwards, in which case num changes its sign
                    // as well and the quotient stays right.
                    long den = Y2 - Y1;
                    long q = num / den;
                    // Division in C++ cuts towards zero, so a negative quotient with a remainder
                    // is moved down by one: -7 / 2 gives -3 and becomes -4. Without it, edges left
                    // of column 0 would round the other way from those on the canvas.
                    if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
                    xs.push_back(q);
                }
            }
            // Sorted crossings are taken two at a time, and the pixels between the first and
            // second of a pair are inside. The triangle (0, 0), (4, 2), (0, 4) crosses at 0 and 2,
            // 0 and 6, 0 and 6, 0 and 2, which fills 1, 3, 3 and 1 pixels in its four rows.
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int xx = 0; xx < w; ++xx) {
                    long cx = 2L * xx + 1;
                    // The left crossing counts and the right one does not, so two polygons that
                    // share an edge never paint the same pixel.
                    if (cx >= xs[i] && cx < xs[i + 1]) Set(xx, yy, c);
                }
        }
    }

    // (x, y) is the top-left corner of the first character. Nothing wraps; what runs over the
    // canvas is cut by Set.
    void Text(int x, int y, const std::string& s, int scale, uint8_t c)
    {
        const auto& font = Font();
        for (size_t i = 0; i < s.size(); ++i) {
            char ch = s[i];
            // Folded by hand and just for a to z, so the result does not depend on the locale of
            // the machine.
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
            auto it = font.find(ch);
            // A character without a glyph shows as a question mark and still takes its full width,
            // which keeps TextWidth right.
            const Glyph* g = it != font.end() ? it->second : font.at('?');
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row][col] == '#') Rect(x + (int(i) * 6 + col) * scale, y + row * scale, scale, scale, c);
        }
    }

    void TextCentred(int cx, int cy, const std::string& s, int scale, uint8_t c)
    {
        // A line is 7 * scale high. At scale 1 it begins 3 rows above cy and ends 3 below, so cy
        // is its middle row.
        Text(cx - TextWidth(s, scale) / 2, cy - 7 * scale / 2, s, scale, c);
    }

    // Copies a canvas on top of this one and leaves out its kKey pixels. Shapes with holes are
    // built on a canvas of their own and brought over this way, so that clearing a hole does not
    // clear what already lies here.
    void Blit(const Canvas& src, int x, int y)
    {
        for (int yy = 0; yy < src.h; ++yy)
            for (int xx = 0; xx < src.w; ++xx) {
                uint8_t c = src.Get(xx, yy);
                if (c != kKey) Set(x + xx, y + yy, c);
            }
    }
};

// ---------------------------------------------------------------------------
// Symbols drawn into a box (x, y, size s).

enum class Sym {
    // None paints nothing; in the icon tables it goes with a caption that is drawn instead.
    None, Play, Stop, Pause, Rec, FastFwd, Rewind, Next, Prev, Eject, Up, Down, Left, Right, Power, Mute,
    VolUp, VolDown, Plus, Minus, Random, Repeat, Ok, Home, Light, Bell, Moon,
};

// Draws the symbol into a square of the given size around (cx, cy), with proportions in whole
// fractions of the size. That makes very small sizes lose detail, which is why several strokes
// have a minimum of 2 pixels. The ink c is used for all of them, except that the record dot is red
// and the bulb of the light is yellow whatever the caller passes.
inline void DrawSymbol(Canvas& cv, Sym s, int cx, int cy, int size, uint8_t c)
{
    int r = size / 2;
    // For size 10 at (5, 5) the box starts at (0, 0), and Play becomes the triangle (2, 0), (10,
    // 5), (2, 10).
    int x = cx - r, y = cy - r;
    switch (s) {
    case Sym::None: break;
    case Sym::Play: cv.Polygon({{x + size / 5, y}, {x + size, cy}, {x + size / 5, y + size}}, c); break;
    case Sym::Stop: cv.Rect(x + 1, y + 1, size - 2, size - 2, c); break;
    case Sym::Pause:
        // Two equal bars, each set in by size / 8 from its side. At size 30 they cover columns 3
        // to 10 and 19 to 26.
        cv.Rect(x + size / 8, y, size / 4 + 1, size, c);
        cv.Rect(x + size - size / 8 - size / 4 - 1, y, size / 4 + 1, size, c);
        break;
    case Sym::Rec: cv.Ellipse(x, y, size, size, Col(204, 0, 0)); break;
    case Sym::FastFwd:
        // Two triangles, the second starting at the centre where the first has its tip; Rewind is
        // the mirror image.
        cv.Polygon({{x, y + size / 6}, {cx, cy}, {x, y + size - size / 6}}, c);
        cv.Polygon({{cx, y + size / 6}, {x + size, cy}, {cx, y + size - size / 6}}, c);
        break;
    case Sym::Rewind:
        cv.Polygon({{cx, y + size / 6}, {x, cy}, {cx, y + size - size / 6}}, c);
        cv.Polygon({{x + size, y + size / 6}, {cx, cy}, {x + size, y + size - size / 6}}, c);
        break;
    case Sym::Next:
        cv.Polygon({{x, y + size / 6}, {x + size - size / 4, cy}, {x, y + size - size / 6}}, c);
        // The bar starts where the triangle's tip ends, and its height matches the triangle's
        // base.
        cv.Rect(x + size - size / 4, y + size / 6, std::max(2, size / 6), size - size / 3, c);
        break;
    case Sym::Prev:
        cv.Rect(x, y + size / 6, std::max(2, size / 6), size - size / 3, c);
        cv.Polygon({{x + size, y + size / 6}, {x + size / 4, cy}, {x + size, y + size - size / 6}}, c);
        break;
    case Sym::Eject:
        cv.Polygon({{cx, y}, {x + size, y + size * 3 / 5}, {x, y + size * 3 / 5}}, c);
        cv.Rect(x, y + size * 3 / 4, size, std::max(2, size / 5), c);
        break;
    case Sym::Up: cv.Polygon({{cx, y + size / 5}, {x + size, y + size - size / 5}, {x, y + size - size / 5}}, c); break;
    case Sym::Down: cv.Polygon({{x, y + size / 5}, {x + size, y + size / 5}, {cx, y + size - size / 5}}, c); break;
    case Sym::Left: cv.Polygon({{x + size / 5, cy}, {x + size - size / 5, y}, {x + size - size / 5, y + size}}, c); break;
    case Sym::Right: cv.Polygon({{x + size / 5, y}, {x + size - size / 5, cy}, {x + size / 5, y + size}}, c); break;
    case Sym::Power: {
        // The ring, the gap and the stem are drawn on a separate canvas. At size 30 the stroke is
        // 4: a disc of 30 with a disc of 22 cleared out of it, a gap of 10 columns from column 10
        // in the upper half, and a stem at columns 13 to 16.
        int t = std::max(2, size / 7);
        Canvas ring(size, size);
        ring.Ellipse(0, 0, size, size, c);
        ring.Ellipse(t, t, size - 2 * t, size - 2 * t, kKey);
        ring.Rect(size / 2 - t - 1, 0, 2 * t + 2, size / 2, kKey);
        // The stem is painted after the gap is cleared; in the other order it would be wiped out
        // again. The remainder shifts an odd stroke by one column.
        ring.Rect(size / 2 - t / 2 - (t % 2), 0, t, size / 2 + 1, c);
        cv.Blit(ring, x, y);
        break;
    }
    case Sym::Mute:
    case Sym::VolUp:
    case Sym::VolDown: {
        // The speaker is common to the three: a small box at the left and a cone that widens up to
        // the middle. What stands in the right half tells them apart.
        int bw = size / 5;
        cv.Rect(x, cy - size / 6, bw, size / 3, c);
        cv.Polygon({{x + bw, cy - size / 6}, {x + size / 2, y + size / 8}, {x + size / 2, y + size - size / 8},
                    {x + bw, cy + size / 6}},
                   c);
        // The mark begins two pixels right of the cone and is that much narrower than half the
        // size.
        int rx = x + size / 2 + 2, rs = size / 2 - 2;
        if (s == Sym::Mute) {
            // Two diagonals of 2 x 2 dots form a cross. The dots overlap by a pixel from one step
            // to the next, so the lines have no gaps.
            for (int i = 0; i < rs; ++i) {
                cv.Rect(rx + i, cy - rs / 2 + i, 2, 2, c);
                cv.Rect(rx + i, cy + rs / 2 - i - 1, 2, 2, c);
            }
        } else {
            int t = std::max(1, size / 10);
            // The horizontal stroke alone is a minus for volume down; volume up adds the vertical
            // stroke to make it a plus.
            cv.Rect(rx, cy - t / 2, rs, t + 1, c);
            if (s == Sym::VolUp) cv.Rect(rx + rs / 2 - t / 2, cy - rs / 2, t + 1, rs, c);
        }
        break;
    }
    case Sym::Plus: {
        int t = std::max(2, size / 4);
        cv.Rect(x, cy - t / 2, size, t, c);
        cv.Rect(cx - t / 2, y, t, size, c);
        break;
    }
    case Sym::Minus: cv.Rect(x, cy - std::max(2, size / 4) / 2, size, std::max(2, size / 4), c); break;
    case Sym::Random:
        // Two full diagonals, stepped one pixel at a time.
        for (int i = 0; i < size; ++i) {
            cv.Rect(x + i, y + i, 2, 2, c);
            cv.Rect(x + i, y + size - 1 - i, 2, 2, c);
        }
        break;
    case Sym::Repeat: {
        // A ring like the one for power, with its upper right quarter cleared to open it. The
        // arrowhead goes in after the clearing, at the open end: at size 30 its corners are (14,
        // -1), (25, 2) and (14, 11).
        int t = std::max(2, size / 7);
        Canvas ring(size, size);
        ring.Ellipse(0, 0, size, size, c);
        ring.Ellipse(t, t, size - 2 * t, size - 2 * t, kKey);
        ring.Rect(size / 2, 0, size / 2, size / 2, kKey);
        ring.Polygon({{size / 2 - 1, -1}, {size / 2 + size / 3, t / 2}, {size / 2 - 1, t + size / 4}}, c);
        cv.Blit(ring, x, y);
        break;
    }
    case Sym::Ok:
        cv.Ellipse(x, y, size, size, c);
        cv.Ellipse(x + size / 5, y + size / 5, size - 2 * (size / 5), size - 2 * (size / 5), kKey);
        break;
    case Sym::Home:
        cv.Polygon({{cx, y}, {x + size, cy}, {x, cy}}, c);
        cv.Rect(x + size / 6, cy, size - size / 3, size / 2, c);
        break;
    case Sym::Light:
        // The bulb is drawn first, so that the socket covers its lower edge.
        cv.Ellipse(x + size / 6, y, size - size / 3, size - size / 3, Col(255, 204, 0));
        cv.Rect(cx - size / 6, y + size - size / 3, size / 3, size / 3, c);
        break;
    case Sym::Bell:
        cv.Polygon({{cx, y}, {x + size - size / 8, y + size * 3 / 4}, {x + size / 8, y + size * 3 / 4}}, c);
        cv.Ellipse(cx - size / 8, y + size * 3 / 4, size / 4 + 1, size / 4, c);
        break;
    case Sym::Moon:
        cv.Ellipse(x, y, size, size, c);
        // A second disc, moved right by a third and up by an eighth, clears most of the first and
        // leaves a crescent. It is cleared on the target canvas itself, so this symbol wants a
        // transparent ground.
        cv.Ellipse(x + size / 3, y - size / 8, size, size, kKey);
        break;
    }
}

// ---------------------------------------------------------------------------
// Gallery images.

inline std::unique_ptr<CBtnGalleryImage> MakeImage(const Canvas& cv, uint32_t id, const std::string& name,
                                                   POINT hotSpot, RECT label, int fontSize = 12)
{
    // Turns the canvas into an 8-bit bitmap with the full palette and hands that to the gallery
    // image. The canvas indices are copied as they are, which is right just because the colour
    // table is written in the order of Palette().
    CDib dib;
    dib.header.biWidth = cv.w;
    dib.header.biHeight = cv.h;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biClrUsed = 256;
    // Bitmap colour entries have blue first, unlike Rgb and unlike the entries in
    // SetGalleryPalette.
    for (const Rgb& c : Palette()) dib.colors.push_back(RGBQUAD{uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 0});
    // Bitmap rows are padded to a multiple of four bytes: a face 53 pixels wide takes 56 bytes to
    // a row. The buffer is zeroed first, so the padding is the same on every run.
    const int64_t stride = DibStride(cv.w, 8);
    dib.header.biSizeImage = uint32_t(stride * cv.h);
    dib.bits.assign(dib.header.biSizeImage, 0);
    // A positive height means that the bottom row is stored first, so canvas row 0 goes to row h -
    // 1 of the bitmap.
    for (int y = 0; y < cv.h; ++y)
        std::copy(cv.px.begin() + size_t(y) * cv.w, cv.px.begin() + size_t(y + 1) * cv.w,
                  dib.bits.begin() + stride * (cv.h - 1 - y));
    auto img = std::make_unique<CBtnGalleryImage>();
    // The transparent colour is given as a colour, not as an index. It is the magenta that index
    // 13 stands for, so pixels left at kKey are not drawn.
    img->m_colorKey = kOpaqueMagenta;
    img->m_bColorKey = 1;
    img->SetFromBitmap(&dib);
    img->m_dwId = id;
    img->m_strName = name;
    // The hot spot is the point by which pictures are lined up: DrawPlaced centres an icon on its
    // face's hot spot, and the source templates take it as the middle of the label.
    img->m_ptHotSpot = hotSpot;
    img->m_rcLabel = label;
    img->m_nFontSize = fontSize;
    return img;
}

// The usual case: the hot spot in the middle, the label area over the whole picture, and the
// default font size.
inline std::unique_ptr<CBtnGalleryImage> MakeImage(const Canvas& cv, uint32_t id, const std::string& name)
{
    return MakeImage(cv, id, name, POINT{cv.w / 2, cv.h / 2}, RECT{0, 0, cv.w, cv.h});
}

inline void SetGalleryPalette(CButtonGallery& g)
{
    // Reads exactly 256 entries, so Palette() must never be shorter. Here red comes first.
    const auto& p = Palette();
    for (size_t i = 0; i < 256; ++i) g.m_palette[i] = PALETTEENTRY{uint8_t(p[i].r), uint8_t(p[i].g), uint8_t(p[i].b), 0};
}

// Packs a group and an index into one id: Id(0x101, 0x10) is 0x1010010. The index must stay below
// 0x10000 or it would run into the group. IconOf goes the other way and shifts an id right by 16
// to get its group.
constexpr uint32_t Id(uint32_t group, uint32_t index) { return (group << 16) | index; }

// ---------------------------------------------------------------------------
// Key-image library.

struct Face {
    // Index 0 of the group is the face itself; the icons offered on it start at index 16.
    uint32_t group;
    // In pixels. The icons are drawn 4 pixels smaller each way, so a change here changes their
    // size as well.
    int w, h;
    const char* name;
    int radius;
    Rgb face;
};

// Every face of the keypad tables, sized to its place in the pictures.
inline const std::vector<Face>& KeyFaces()
{
    // Group 4 has no entry, as the infrared window is no ordinary key; BuildKeypadGallery adds it
    // right after group 3. The order of this table is also the order of the pictures in the
    // gallery.
    static const std::vector<Face> faces = {
        {0x1, 53, 32, "SOURCE KEY", 5, {204, 221, 255}},
        {0x2, 60, 34, "KEY", 5, {221, 221, 221}},
        {0x3, 44, 24, "FUNCTION KEY", 6, {221, 221, 221}},
        {0x5, 45, 28, "LOWER LEFT KEY", 6, {221, 221, 221}},
        {0x6, 45, 28, "LOWER RIGHT KEY", 6, {221, 221, 221}},
        {0x7, 45, 28, "BOTTOM LEFT KEY", 6, {221, 221, 221}},
        {0x8, 45, 28, "BOTTOM RIGHT KEY", 6, {221, 221, 221}},
        {0x9, 34, 38, "NUMBER KEY", 8, {221, 221, 221}},
        {0xA, 32, 36, "LEFT SIDE KEY", 8, {221, 221, 221}},
        {0xB, 32, 36, "RIGHT SIDE KEY", 8, {221, 221, 221}},
        {0xC, 44, 30, "WIDE KEY", 6, {221, 221, 221}},
        {0xD, 44, 30, "WIDE BOTTOM KEY", 6, {221, 221, 221}},
        {0xE, 58, 20, "UP KEY", 9, {204, 204, 204}},
        {0xF, 20, 44, "LEFT KEY", 9, {204, 204, 204}},
        {0x10, 20, 44, "RIGHT KEY", 9, {204, 204, 204}},
        {0x11, 58, 20, "DOWN KEY", 9, {204, 204, 204}},
        {0x12, 50, 34, "WIDE LEFT KEY", 6, {221, 221, 221}},
        {0x13, 50, 34, "WIDE RIGHT KEY", 6, {221, 221, 221}},
        {0x14, 45, 28, "FUNCTION RIGHT KEY", 6, {221, 221, 221}},
        {0x87, 62, 24, "DLVP UP KEY", 10, {170, 170, 170}},
        {0x88, 20, 50, "DLVP LEFT KEY", 10, {170, 170, 170}},
        {0x89, 48, 26, "DLVP SELECT KEY", 8, {204, 204, 204}},
        {0x8A, 20, 50, "DLVP RIGHT KEY", 10, {170, 170, 170}},
        {0x8B, 62, 24, "DLVP DOWN KEY", 10, {170, 170, 170}},
        {0x8C, 56, 40, "DLVP UPPER LEFT KEY", 6, {204, 204, 204}},
        {0x8D, 56, 40, "DLVP UPPER RIGHT KEY", 6, {204, 204, 204}},
        {0x8E, 56, 40, "DLVP LOWER LEFT KEY", 6, {204, 204, 204}},
        {0x8F, 56, 40, "DLVP LOWER RIGHT KEY", 6, {204, 204, 204}},
        {0x101, 36, 60, "VEXA LEFT ROCKER", 12, {204, 204, 204}},
        {0x102, 66, 66, "VEXA WHEEL", 33, {221, 221, 221}},
        {0x103, 36, 60, "VEXA RIGHT ROCKER", 12, {204, 204, 204}},
        {0x105, 30, 40, "VEXA LEFT KEY", 8, {204, 204, 204}},
        {0x106, 30, 40, "VEXA RIGHT KEY", 8, {204, 204, 204}},
        {0x107, 42, 36, "VEXA BOTTOM KEY", 8, {204, 204, 204}},
    };
    return faces;
}

// Draws a face without any label. Its corners stay transparent, so the plate shows through around
// the rounded edge.
inline Canvas DrawFace(const Face& f)
{
    Canvas cv(f.w, f.h);
    uint8_t face = Col(f.face.r, f.face.g, f.face.b);
    // The wheel is round and is built from nested discs in place of rounded rectangles: rim, light
    // edge, face, and a darker hub of 24 pixels in the middle.
    if (f.group == 0x102) {
        cv.Ellipse(0, 0, f.w, f.h, Col(102, 102, 102));
        cv.Ellipse(1, 1, f.w - 3, f.h - 3, Col(255, 255, 255));
        cv.Ellipse(2, 2, f.w - 4, f.h - 4, face);
        cv.Ellipse(f.w / 2 - 12, f.h / 2 - 12, 24, 24, Col(187, 187, 187));
        return cv;
    }
    cv.Raised(0, 0, f.w, f.h, f.radius, face, Col(255, 255, 255), Col(136, 136, 136), Col(68, 68, 68));
    return cv;
}

struct Icon {
    // Belongs to the group the icon is drawn for, so one number can mean different things: 33 is
    // OK among the key icons and STOP among the number icons.
    uint16_t index;
    const char* name;
    Sym sym;
    const char* caption;   // drawn under the symbol, or alone
};

// Two lines when one does not fit.
inline std::vector<std::string> SplitCaption(const std::string& s, int width, int scale)
{
    // A text that fits is left whole, so a short caption with a space stays on one line.
    if (TextWidth(s, scale) <= width) return {s};
    size_t best = std::string::npos;
    // Looks for the space nearest to the middle and keeps the first of equals. "CD CHANGER" has
    // its one space at 2 and becomes "CD" and "CHANGER". There are never more than two lines, even
    // with several spaces.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == ' ' && (best == std::string::npos || std::abs(int(i) - int(s.size()) / 2) < std::abs(int(best) - int(s.size()) / 2)))
            best = i;
    // A single long word cannot be split and comes back too wide; the caller measures each line
    // again.
    if (best == std::string::npos) return {s};
    return {s.substr(0, best), s.substr(best + 1)};
}

// An icon drawn on transparent ground to sit centred on a face.
inline Canvas DrawIcon(int w, int h, const Icon& icon, uint8_t ink)
{
    // The canvas is transparent, so the face remains visible around the ink. A null caption counts
    // as empty.
    Canvas cv(w, h);
    std::string caption = icon.caption ? icon.caption : "";
    if (icon.sym != Sym::None && caption.empty()) {
        // A symbol without a caption takes the shorter side less a margin of 2 pixels all round.
        int s = std::min(w, h) - 4;
        DrawSymbol(cv, icon.sym, w / 2, h / 2, s, ink);
        return cv;
    }
    if (icon.sym != Sym::None) {
        int s = std::min(w, h - 10) - 2;
        if (s >= 8) {
            DrawSymbol(cv, icon.sym, w / 2, (h - 9) / 2, s, ink);
            cv.TextCentred(w / 2, h - 5, caption, 1, ink);
            return cv;
        }
    }
    // Text alone: as large as fits (digits larger), on one or two lines.
    const int maxScale = caption.size() <= 2 ? 3 : 2;
    // Tries the scales from large to small and draws the first that fits. On a 49 x 28 source
    // icon, "CD" fits at scale 3 with 33 of 47 columns. On a 41 x 24 icon, "PRESET +" fails at
    // scale 2, where "PRESET" alone is 70 wide, and goes on two lines at scale 1.
    for (int scale = maxScale; scale >= 1; --scale) {
        auto lines = SplitCaption(caption, w - 2, scale);
        // Seven rows of ink and one blank, so two lines at scale 1 take 16 - 1 = 15 rows; the
        // blank after the last line is not counted.
        int lineH = 8 * scale;
        bool fits = int(lines.size()) * lineH - scale <= h - 2;
        for (auto& l : lines) fits = fits && TextWidth(l, scale) <= w - 2;
        // Scale 1 is drawn even when it does not fit, so a caption is cut at the edges but never
        // missing.
        if (!fits && scale > 1) continue;
        // The block of lines is centred as a whole, and each line is then centred by its own
        // width. For the two lines of "PRESET +" the top is 12 - 7 = 5, and the second line starts
        // at row 13.
        int top = h / 2 - (int(lines.size()) * lineH - scale) / 2;
        for (size_t i = 0; i < lines.size(); ++i)
            cv.Text(w / 2 - TextWidth(lines[i], scale) / 2, top + int(i) * lineH, lines[i], scale, ink);
        break;
    }
    return cv;
}

// Source icons of group 1 (index 16 and up). The indices of the tuner,
// auxiliary-input, jukebox, music-server and external-tuner sources are the
// ones the source pages know.
inline const std::vector<Icon>& SourceIcons()
{
    // The index is written out in each entry and does not follow from the position, so entries can
    // be moved in the list without changing an id.
    static const std::vector<Icon> icons = {
        {16, "CD", Sym::None, "CD"},           {17, "DVD", Sym::None, "DVD"},
        {18, "VCR", Sym::None, "VCR"},         {19, "SAT", Sym::None, "SAT"},
        {20, "CABLE", Sym::None, "CABLE"},     {21, "TV", Sym::None, "TV"},
        {22, "TAPE", Sym::None, "TAPE"},       {23, "PHONO", Sym::None, "PHONO"},
        {24, "MINIDISC", Sym::None, "MD"}, {25, "DVR", Sym::None, "DVR"},
        {26, "BLU-RAY", Sym::None, "BLU-RAY"}, {27, "TUNER", Sym::None, "TUNER"},
        {28, "DSS", Sym::None, "DSS"},         {29, "GAME", Sym::None, "GAME"},
        {30, "PC", Sym::None, "PC"},           {31, "CAMERA", Sym::None, "CAMERA"},
        {32, "LASERDISC", Sym::None, "LD"}, {33, "MUSIC", Sym::None, "MUSIC"},
        {34, "MOVIES", Sym::None, "MOVIES"},   {35, "RADIO", Sym::None, "RADIO"},
        {36, "PORTABLE", Sym::None, "PORTABLE"}, {37, "MP3", Sym::None, "MP3"},
        {38, "TUNER 1", Sym::None, "TUNER 1"}, {39, "TUNER 2", Sym::None, "TUNER 2"},
        {40, "AM/FM", Sym::None, "AM/FM"},     {41, "HD DVD", Sym::None, "HD DVD"},
        {42, "AUX", Sym::None, "AUX"},         {43, "AUX 1", Sym::None, "AUX 1"},
        {44, "AUX 2", Sym::None, "AUX 2"},     {45, "AUX 3", Sym::None, "AUX 3"},
        {46, "AUX 4", Sym::None, "AUX 4"},     {47, "LINE IN", Sym::None, "LINE IN"},
        {48, "PATIO", Sym::None, "PATIO"},     {49, "JUKEBOX", Sym::None, "JUKEBOX"},
        {50, "CD CHANGER", Sym::None, "CD CHANGER"}, {51, "DVD CHNGR", Sym::None, "DVD CHNGR"},
        {52, "CD JUKEBOX", Sym::None, "CD JUKEBOX"}, {53, "INTERCOM", Sym::None, "INTERCOM"},
        {54, "CAMERAS", Sym::None, "CAMERAS"}, {55, "SECURITY", Sym::None, "SECURITY"},
        {56, "DOORBELL", Sym::Bell, nullptr},  {57, "MUSIC 2", Sym::None, "MUSIC 2"},
        {58, "SAT RADIO", Sym::None, "SAT RADIO"}, {59, "NET RADIO", Sym::None, "NET RADIO"},
        {60, "SERVER", Sym::None, "SERVER"},   {61, "MEDIA SVR", Sym::None, "MEDIA SVR"},
        {62, "MUSIC SVR", Sym::None, "MUSIC SVR"}, {63, "EXT TUNER", Sym::None, "EXT TUNER"},
    };
    return icons;
}

// Icons of the ordinary keys (group 2); the smaller faces take a subset.
inline const std::vector<Icon>& KeyIcons()
{
    // The names matter as much as the numbers: the default layouts look icons up by name, and
    // renaming one that they use makes the tool stop with an error.
    static const std::vector<Icon> icons = {
        {16, "PLAY", Sym::Play, nullptr},      {17, "STOP", Sym::Stop, nullptr},
        {18, "PAUSE", Sym::Pause, nullptr},    {19, "RECORD", Sym::Rec, nullptr},
        {20, "FAST FORWARD", Sym::FastFwd, nullptr}, {21, "REWIND", Sym::Rewind, nullptr},
        {22, "NEXT", Sym::Next, nullptr},      {23, "PREVIOUS", Sym::Prev, nullptr},
        {24, "EJECT", Sym::Eject, nullptr},    {25, "POWER", Sym::Power, nullptr},
        {26, "MUTE", Sym::Mute, nullptr},      {27, "VOLUME UP", Sym::VolUp, nullptr},
        {28, "VOLUME DOWN", Sym::VolDown, nullptr}, {29, "UP", Sym::Up, nullptr},
        {30, "DOWN", Sym::Down, nullptr},      {31, "LEFT", Sym::Left, nullptr},
        {32, "RIGHT", Sym::Right, nullptr},    {33, "OK", Sym::None, "OK"},
        {34, "ON", Sym::None, "ON"},           {35, "OFF", Sym::None, "OFF"},
        {36, "MENU", Sym::None, "MENU"},       {37, "GUIDE", Sym::None, "GUIDE"},
        {38, "INFO", Sym::None, "INFO"},       {39, "EXIT", Sym::None, "EXIT"},
        {40, "ENTER", Sym::None, "ENTER"},     {41, "LAST", Sym::None, "LAST"},
        {42, "CH +", Sym::None, "CH +"},       {43, "CH -", Sym::None, "CH -"},
        {44, "VOL +", Sym::None, "VOL +"},     {45, "VOL -", Sym::None, "VOL -"},
        {46, "PAGE +", Sym::None, "PAGE +"},   {47, "PAGE -", Sym::None, "PAGE -"},
        {48, "DISC +", Sym::None, "DISC +"},   {49, "DISC -", Sym::None, "DISC -"},
        {50, "PRESET +", Sym::None, "PRESET +"}, {51, "PRESET -", Sym::None, "PRESET -"},
        {52, "TUNE +", Sym::None, "TUNE +"},   {53, "TUNE -", Sym::None, "TUNE -"},
        {54, "BAND", Sym::None, "BAND"},       {55, "RANDOM", Sym::Random, nullptr},
        {56, "REPEAT", Sym::Repeat, nullptr},  {57, "SETUP", Sym::None, "SETUP"},
        {58, "TITLE", Sym::None, "TITLE"},     {59, "AUDIO", Sym::None, "AUDIO"},
        {60, "SUBTITLE", Sym::None, "SUBTITLE"}, {61, "DISPLAY", Sym::None, "DISPLAY"},
        {62, "TV/VIDEO", Sym::None, "TV/VIDEO"}, {63, "LIGHTS", Sym::Light, nullptr},
        {64, "LIGHTS ON", Sym::None, "LIGHTS ON"}, {65, "LIGHTS OFF", Sym::None, "LIGHTS OFF"},
        {66, "DIM", Sym::None, "DIM"},         {67, "BRIGHT", Sym::None, "BRIGHT"},
        {68, "SCENE 1", Sym::None, "SCENE 1"}, {69, "SCENE 2", Sym::None, "SCENE 2"},
        {70, "SCENE 3", Sym::None, "SCENE 3"}, {71, "SCENE 4", Sym::None, "SCENE 4"},
        {72, "PARTY", Sym::None, "PARTY"},     {73, "ALL OFF", Sym::None, "ALL OFF"},
        {74, "HOME", Sym::Home, nullptr},      {75, "GOOD NIGHT", Sym::Moon, nullptr},
        {76, "TREBLE +", Sym::None, "TREBLE +"}, {77, "TREBLE -", Sym::None, "TREBLE -"},
        {78, "BASS +", Sym::None, "BASS +"},   {79, "BASS -", Sym::None, "BASS -"},
        {80, "SHADES UP", Sym::None, "SHADES UP"}, {81, "SHADES DOWN", Sym::None, "SHADES DOWN"},
        {82, "DOORBELL", Sym::Bell, nullptr},  {83, "TIER", Sym::None, "TIER"},
    };
    return icons;
}

inline const std::vector<Icon>& NumberIcons()
{
    // The digits stand in order from index 16, so digit d is 16 + d. The preview counts on that
    // when it fills its number pads by arithmetic. An icon's name and caption may differ: "ENTER"
    // is drawn as "ENT" to fit the small key.
    static const std::vector<Icon> icons = {
        {16, "0", Sym::None, "0"},  {17, "1", Sym::None, "1"},  {18, "2", Sym::None, "2"},
        {19, "3", Sym::None, "3"},  {20, "4", Sym::None, "4"},  {21, "5", Sym::None, "5"},
        {22, "6", Sym::None, "6"},  {23, "7", Sym::None, "7"},  {24, "8", Sym::None, "8"},
        {25, "9", Sym::None, "9"},  {26, "*", Sym::None, "*"},  {27, "#", Sym::None, "#"},
        {28, "PLUS", Sym::Plus, nullptr}, {29, "MINUS", Sym::Minus, nullptr},
        {30, "ENTER", Sym::None, "ENT"}, {31, "CLEAR", Sym::None, "CLR"},
        {32, "PLAY", Sym::Play, nullptr}, {33, "STOP", Sym::Stop, nullptr},
        {34, "PAUSE", Sym::Pause, nullptr}, {35, "RECORD", Sym::Rec, nullptr},
        {36, "NEXT", Sym::Next, nullptr}, {37, "PREVIOUS", Sym::Prev, nullptr},
        {38, "FAST FORWARD", Sym::FastFwd, nullptr}, {39, "REWIND", Sym::Rewind, nullptr},
        {40, "UP", Sym::Up, nullptr}, {41, "DOWN", Sym::Down, nullptr},
        {42, "LEFT", Sym::Left, nullptr}, {43, "RIGHT", Sym::Right, nullptr},
        {44, "OK", Sym::None, "OK"}, {45, "MUTE", Sym::Mute, nullptr},
        {46, "POWER", Sym::Power, nullptr}, {47, "10", Sym::None, "10"},
        {48, "+10", Sym::None, "+10"}, {49, "-/--", Sym::None, "-/--"},
    };
    return icons;
}

// Picks the list by the direction of the key. In each list index 16 is the plain symbol for that
// direction.
inline const std::vector<Icon>& ArrowIcons(uint32_t group)
{
    static const std::vector<Icon> up = {{16, "UP", Sym::Up, nullptr}, {17, "CH +", Sym::None, "CH +"},
                                         {18, "VOL +", Sym::None, "VOL +"}, {19, "PAGE +", Sym::None, "PAGE +"},
                                         {20, "TUNE +", Sym::None, "TUNE +"}, {21, "MENU", Sym::None, "MENU"}};
    static const std::vector<Icon> down = {{16, "DOWN", Sym::Down, nullptr}, {17, "CH -", Sym::None, "CH -"},
                                           {18, "VOL -", Sym::None, "VOL -"}, {19, "PAGE -", Sym::None, "PAGE -"},
                                           {20, "TUNE -", Sym::None, "TUNE -"}, {21, "EXIT", Sym::None, "EXIT"}};
    static const std::vector<Icon> left = {{16, "LEFT", Sym::Left, nullptr}, {17, "PREVIOUS", Sym::Prev, nullptr},
                                           {18, "REWIND", Sym::Rewind, nullptr}, {19, "MINUS", Sym::Minus, nullptr}};
    static const std::vector<Icon> right = {{16, "RIGHT", Sym::Right, nullptr}, {17, "NEXT", Sym::Next, nullptr},
                                            {18, "FAST FORWARD", Sym::FastFwd, nullptr}, {19, "PLUS", Sym::Plus, nullptr}};
    switch (group) {
    case 0xE: case 0x87: return up;
    case 0x11: case 0x8B: return down;
    case 0xF: case 0x88: case 0x101: return left;
    // Reached by the right-hand groups 0x10, 0x8A and 0x103; IconsFor asks for no others.
    default: return right;
    }
}

// Which icons each face group offers, drawn for that face's size.
inline std::vector<Icon> IconsFor(uint32_t group)
{
    const auto& keys = KeyIcons();
    // Copies the named entries out of the key icons in the order given and keeps their indices, so
    // an index means the same icon in all groups filled this way. A number that is not in the
    // table is passed over without an error.
    auto pick = [&](std::initializer_list<int> idx) {
        std::vector<Icon> out;
        for (int i : idx)
            for (const Icon& k : keys)
                if (k.index == i) out.push_back(k);
        return out;
    };
    // Each icon listed here becomes a separate picture in the gallery, drawn to the size of that
    // face. Leaving out one that a default layout asks for makes IconOf throw while the files are
    // built.
    switch (group) {
    case 0x1: return SourceIcons();
    case 0x2: return keys;
    case 0x9: case 0xA: case 0xB: return NumberIcons();
    case 0xE: case 0xF: case 0x10: case 0x11: case 0x87: case 0x88: case 0x8A: case 0x8B:
    case 0x101: case 0x103: return ArrowIcons(group);
    // The centre key of the DLVP and the wheel of the VEXA share a short list that starts with OK.
    case 0x89: case 0x102: return pick({33, 40, 36, 39, 16, 18, 25, 26});
    case 0x3: case 0x12: case 0x13:
        return pick({16, 17, 18, 19, 20, 21, 22, 23, 24, 33, 36, 37, 38, 39, 40, 41, 54, 55, 56, 57, 58, 59, 72,
                     73});
    // The DLVP's corner keys hold its mute and zone power-off keys.
    case 0x8C: case 0x8D: case 0x8E: case 0x8F:
        return pick({16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 33, 36, 37, 38, 39, 40, 41, 54, 55, 56, 57,
                     58, 59, 72, 73});
    case 0x5: case 0x6: case 0x7: case 0x8: case 0x14:
        return pick({25, 26, 27, 28, 34, 35, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 63, 66, 67, 73, 74, 75});
    case 0xC: case 0xD: case 0x105: case 0x106: case 0x107:
        return pick({16, 17, 18, 22, 23, 25, 26, 27, 28, 33, 36, 39, 41, 44, 45, 54, 57, 63, 72, 73, 83});
    // A group without icons still gets its face.
    default: return {};
    }
}

// The Jy-Pad plate: 135 x 262.
inline Canvas DrawJyPadPlate()
{
    Canvas cv(135, 262);
    // Three nested rounded shapes, each with a radius one smaller, give a dark outline, a light
    // edge and the body.
    cv.RoundRect(0, 0, 135, 262, 8, Col(119, 119, 119));
    cv.RoundRect(1, 1, 133, 260, 7, Col(248, 248, 248));
    cv.RoundRect(2, 2, 131, 258, 6, Col(235, 235, 228));
    // screw caps top and bottom
    cv.Ellipse(63, 4, 9, 9, Col(187, 187, 187));
    cv.Ellipse(63, 250, 9, 9, Col(187, 187, 187));
    return cv;
}

inline Canvas DrawIrWindow()
{
    // The same size as a function key face. A dark frame, a red pane, and a lighter streak near
    // the top as the reflection.
    Canvas cv(44, 24);
    cv.RoundRect(0, 0, 44, 24, 6, Col(68, 68, 68));
    cv.RoundRect(2, 2, 40, 20, 5, Col(102, 0, 0));
    cv.RoundRect(4, 4, 20, 6, 3, Col(153, 51, 51));
    return cv;
}

inline Canvas DrawDlvpPlate(int w, int h)
{
    // Serves both DLVP plates, which have the same height and differ in width: 300 or 440 pixels.
    Canvas cv(w, h);
    cv.RoundRect(0, 0, w, h, 10, Col(17, 17, 17));
    cv.RoundRect(1, 1, w - 2, h - 2, 9, Col(102, 102, 102));
    cv.RoundRect(3, 3, w - 6, h - 6, 8, Col(51, 51, 51));
    // the navigation ring behind the five-way keys
    cv.Ellipse(4, 155, 124, 102, Col(34, 34, 34));
    // Drawn at fixed coordinates and not from w, because the navigation keys sit at the lower left
    // on both plates.
    cv.Ellipse(6, 157, 120, 98, Col(68, 68, 68));
    // The width alone decides which model name is printed. The text is 47 pixels wide and starts
    // 60 from the right edge, so it ends 13 pixels inside.
    cv.Text(w - 60, h - 12, w > 300 ? "DLVP-2.1" : "DLVP-1.1", 1, Col(153, 153, 153));
    return cv;
}

inline Canvas DrawVexaPlate()
{
    Canvas cv(360, 270);
    cv.RoundRect(0, 0, 360, 270, 12, Col(68, 68, 68));
    cv.RoundRect(1, 1, 358, 268, 11, Col(238, 238, 238));
    cv.RoundRect(3, 3, 354, 264, 10, Col(204, 204, 204));
    // the source list display
    cv.RoundRect(12, 4, 154, 258, 6, Col(51, 51, 51));
    // The light area lies inside the dark frame drawn just before and stands for the lit display.
    cv.Rect(16, 7, 146, 252, Col(204, 238, 204));
    cv.TextCentred(290, 262, "VEXA 3.1", 1, Col(102, 102, 102));
    return cv;
}

inline void BuildKeypadGallery(CButtonGallery& g)
{
    // Emptied first, so that building into a gallery already in use gives the same result as into
    // a new one.
    g.RemoveAll();
    g.m_strName = "JYPAD";
    SetGalleryPalette(g);
    // Gallery image 0, id 0: the plate behind each Jy-Pad plate position.
    g.Add(MakeImage(DrawJyPadPlate(), 0, "JY-PAD PLATE"));
    // The faces go in before any icon, with the plates between the two. Positions in the gallery
    // follow this order, and the plate with id 0 has to be the very first image.
    for (const Face& f : KeyFaces()) {
        Canvas face = DrawFace(f);
        g.Add(MakeImage(face, Id(f.group, 0), f.name));
        if (f.group == 0x3) g.Add(MakeImage(DrawIrWindow(), Id(0x4, 0), "INFRARED WINDOW"));
    }
    g.Add(MakeImage(DrawDlvpPlate(300, 260), Id(0x80, 0), "DLVP-1.1"));
    g.Add(MakeImage(DrawDlvpPlate(440, 260), Id(0x81, 0), "DLVP-2.1"));
    g.Add(MakeImage(DrawVexaPlate(), Id(0x100, 0), "VEXA 3.1"));
    for (const Face& f : KeyFaces()) {
        // A margin of 2 pixels on each side keeps the icon off the key's rim: a 53 x 32 source key
        // gets 49 x 28 icons.
        int iw = f.w - 4, ih = f.h - 4;
        // The wheel's icon is held to a 40-pixel square around the hub and does not fill the whole
        // disc.
        if (f.group == 0x102) iw = ih = 40;
        // Source icons are dark blue, all others nearly black.
        uint8_t ink = f.group == 0x1 ? Col(0, 0, 102) : Col(17, 17, 17);
        for (const Icon& icon : IconsFor(f.group))
            g.Add(MakeImage(DrawIcon(iw, ih, icon, ink), Id(f.group, icon.index), icon.name));
    }
}

// ---------------------------------------------------------------------------
// Touch-panel theme.

struct PanelButton {
    uint16_t index;
    const char* name;
    // A radius of at least half the shorter side makes the button round; see DrawPanelButton.
    int w, h, radius;
    Rgb face;
    Sym sym;
    // The size that a label starts from; FittingFontSize in the template builder is given it
    // together with the label and the width.
    int fontSize;
};

inline Canvas DrawPanelButton(int w, int h, int radius, Rgb face, Sym sym)
{
    Canvas cv(w, h);
    uint8_t f = Col(face.r, face.g, face.b);
    // Lightened by 68 in each part and held at 255: (204, 102, 0) becomes (255, 170, 68). Without
    // the limit, a part over 255 would still be matched, but against a colour that does not exist.
    uint8_t light = Col(std::min(255, face.r + 68), std::min(255, face.g + 68), std::min(255, face.b + 68));
    uint8_t dark = Col(face.r / 2, face.g / 2, face.b / 2);
    // A 60 x 60 button with radius 30 is drawn as nested discs, while 100 x 40 with radius 8 goes
    // the way of the keypad keys through Raised.
    if (radius * 2 >= std::min(w, h)) {
        cv.Ellipse(0, 0, w, h, Col(0, 0, 0));
        cv.Ellipse(1, 1, w - 3, h - 3, light);
        cv.Ellipse(2, 2, w - 4, h - 4, dark);
        // One pixel smaller than the dark disc under it, which leaves the shadow at the lower
        // right.
        cv.Ellipse(2, 2, w - 5, h - 5, f);
    } else {
        cv.Raised(0, 0, w, h, radius, f, light, dark, Col(0, 0, 0));
    }
    // The symbol is white and takes half of the shorter side, 30 pixels on a 60-pixel button.
    if (sym != Sym::None) DrawSymbol(cv, sym, w / 2, h / 2, std::min(w, h) / 2, Col(255, 255, 255));
    return cv;
}

inline const std::vector<PanelButton>& DesignerButtons()
{
    // The indices are repeated in the enum Designer, by which the source templates choose their
    // buttons. The two must be changed together. Sizes matter there too, as the templates are laid
    // out for them in fixed coordinates.
    static const std::vector<PanelButton> buttons = {
        {0, "BUTTON", 100, 40, 8, {51, 102, 153}, Sym::None, 12},
        {1, "BUTTON WIDE", 160, 40, 8, {51, 102, 153}, Sym::None, 12},
        {2, "BUTTON SMALL", 80, 32, 6, {51, 102, 153}, Sym::None, 10},
        {3, "BUTTON TALL", 100, 60, 8, {51, 102, 153}, Sym::None, 12},
        {4, "BUTTON RED", 100, 40, 8, {153, 0, 0}, Sym::None, 12},
        {5, "BUTTON GREEN", 100, 40, 8, {0, 102, 51}, Sym::None, 12},
        {6, "BUTTON GREY", 100, 40, 8, {102, 102, 102}, Sym::None, 12},
        {7, "BUTTON ORANGE", 100, 40, 8, {204, 102, 0}, Sym::None, 12},
        {8, "SQUARE", 60, 60, 8, {51, 102, 153}, Sym::None, 12},
        {9, "ROUND", 60, 60, 30, {51, 102, 153}, Sym::None, 12},
        {10, "ROUND SMALL", 40, 40, 20, {51, 102, 153}, Sym::None, 10},
        {11, "ARROW UP", 60, 60, 8, {51, 102, 153}, Sym::Up, 10},
        {12, "ARROW DOWN", 60, 60, 8, {51, 102, 153}, Sym::Down, 10},
        {13, "ARROW LEFT", 60, 60, 8, {51, 102, 153}, Sym::Left, 10},
        {14, "ARROW RIGHT", 60, 60, 8, {51, 102, 153}, Sym::Right, 10},
        {15, "OK", 60, 60, 30, {0, 102, 51}, Sym::Ok, 10},
        {16, "PLAY", 60, 60, 8, {51, 51, 51}, Sym::Play, 10},
        {17, "STOP", 60, 60, 8, {51, 51, 51}, Sym::Stop, 10},
        {18, "PAUSE", 60, 60, 8, {51, 51, 51}, Sym::Pause, 10},
        {19, "RECORD", 60, 60, 8, {51, 51, 51}, Sym::Rec, 10},
        {20, "FAST FORWARD", 60, 60, 8, {51, 51, 51}, Sym::FastFwd, 10},
        {21, "REWIND", 60, 60, 8, {51, 51, 51}, Sym::Rewind, 10},
        {22, "NEXT", 60, 60, 8, {51, 51, 51}, Sym::Next, 10},
        {23, "PREVIOUS", 60, 60, 8, {51, 51, 51}, Sym::Prev, 10},
        {24, "EJECT", 60, 60, 8, {51, 51, 51}, Sym::Eject, 10},
        {25, "POWER", 60, 60, 30, {153, 0, 0}, Sym::Power, 10},
        {26, "MUTE", 60, 60, 8, {51, 51, 51}, Sym::Mute, 10},
        {27, "VOLUME UP", 60, 60, 8, {51, 51, 51}, Sym::VolUp, 10},
        {28, "VOLUME DOWN", 60, 60, 8, {51, 51, 51}, Sym::VolDown, 10},
        {29, "PLUS", 50, 50, 8, {51, 51, 51}, Sym::Plus, 10},
        {30, "MINUS", 50, 50, 8, {51, 51, 51}, Sym::Minus, 10},
        {31, "HOME", 60, 60, 8, {51, 102, 153}, Sym::Home, 10},
        {32, "LIGHTS", 60, 60, 8, {51, 51, 51}, Sym::Light, 10},
        {33, "NUMBER KEY", 50, 44, 6, {85, 85, 85}, Sym::None, 14},
    };
    return buttons;
}

inline Canvas DrawPanelBackground()
{
    Canvas cv(732, 484);
    cv.Rect(0, 0, 732, 484, Col(0, 0, 51));
    // The darker ground is painted first and this band over its top 56 rows, where the preview
    // puts the source buttons. A line of 2 pixels closes the band.
    cv.Rect(0, 0, 732, 56, Col(0, 0, 102));
    cv.Rect(0, 56, 732, 2, Col(102, 153, 204));
    cv.Text(8, 470, "PV-2.0", 1, Col(102, 153, 204));
    return cv;
}

inline Canvas DrawTabFrame()
{
    // Every pixel is visible: a button may be moved right up to the corners.
    Canvas cv(596, 340);
    cv.Rect(0, 0, 596, 340, Col(102, 153, 204));
    // Leaves a border of 2 pixels of the lighter blue on all four sides.
    cv.Rect(2, 2, 592, 336, Col(0, 51, 102));
    return cv;
}

inline void BuildPanelGallery(CButtonGallery& g)
{
    // Builds the theme in the same way as the keypad gallery: empty it, name it, set the palette,
    // then add the pictures. BuildSourceTemplates needs the finished result, because it looks up
    // the buttons by id and reads their sizes.
    g.RemoveAll();
    g.m_strName = "ORIGINAL";
    SetGalleryPalette(g);
    // Puts the hot spot in the middle and shrinks the label area by the inset on every side; 0
    // lets the label use the whole picture.
    auto add = [&](const Canvas& cv, uint32_t id, const char* name, int inset, int font) {
        g.Add(MakeImage(cv, id, name, POINT{cv.w / 2, cv.h / 2}, RECT{inset, inset, cv.w - inset, cv.h - inset}, font));
    };
    for (const PanelButton& b : DesignerButtons())
        add(DrawPanelButton(b.w, b.h, b.radius, b.face, b.sym), Id(1, b.index), b.name, 0, b.fontSize);
    // In group 2 index 0 is the normal source button and index 1 the selected one, with the same
    // size, so that swapping them moves nothing.
    add(DrawPanelButton(92, 44, 8, {51, 102, 153}, Sym::None), 0x20000, "SOURCE", 0, 10);
    add(DrawPanelButton(92, 44, 8, {255, 153, 0}, Sym::None), 0x20001, "SOURCE SELECTED", 0, 10);
    // Each tab has two pictures, the selected one first: tab n, counted from 1, has index 2n - 1
    // when selected and 2n when not. For tab 2 these are 3 and 4.
    add(DrawPanelButton(126, 40, 8, {255, 153, 0}, Sym::None), 0x30001, "TAB 1 SELECTED", 0, 12);
    add(DrawPanelButton(126, 40, 8, {102, 102, 153}, Sym::None), 0x30002, "TAB 1", 0, 12);
    add(DrawPanelButton(126, 40, 8, {255, 153, 0}, Sym::None), 0x30003, "TAB 2 SELECTED", 0, 12);
    add(DrawPanelButton(126, 40, 8, {102, 102, 153}, Sym::None), 0x30004, "TAB 2", 0, 12);
    add(DrawPanelButton(126, 40, 8, {255, 153, 0}, Sym::None), 0x30005, "TAB 3 SELECTED", 0, 12);
    add(DrawPanelButton(126, 40, 8, {102, 102, 153}, Sym::None), 0x30006, "TAB 3", 0, 12);
    add(DrawPanelButton(100, 40, 8, {102, 51, 153}, Sym::None), 0x40001, "PUNCH THROUGH", 0, 12);
    add(DrawTabFrame(), 0x50003, "TAB FRAME", 0, 12);
    add(DrawPanelBackground(), 0x60001, "BACKGROUND", 0, 12);
}

// ---------------------------------------------------------------------------
// Default key layouts: the icon-layout templates that the keypad setup
// pages load into a new keypad, one face per key, looked up by name in the
// key-image library so that every id exists there.

// Installed below the root as they lie below the output folder.
inline const char* const kJyPadLayoutFolder = "Icon Templates/JyPad";
inline const char* const kDLVPLayoutFolder = "Icon Templates/DLVP";
inline const char* const kVEXA31LayoutFolder = "Icon Templates/VEXA31";
inline const char* const kSourceTemplateFolder = "PV20/Templates/Source";

// The icon of that name offered on a face group (index 16 and up).
inline int32_t IconOf(const CButtonGallery& g, uint32_t face, const std::string& name)
{
    // The face's id gives the group in its upper 16 bits. For face 0x90000 and the name "5" the
    // search ends at index 21, which is id 0x90015.
    const uint32_t group = face >> 16;
    for (int i = 0; i < g.GetImageCount(); ++i) {
        const CBtnGalleryImage* img = g.GetImageAt(i);
        // The lower limit of 16 keeps the face itself out of the search, as it has a name too.
        if (img->GetGroup() == group && img->GetIndex() >= 16 && img->GetName() == name)
            return int32_t(img->GetId());
    }
    // An unknown name stops the run, so a layout can never be written with an id that the gallery
    // does not have.
    throw std::runtime_error("no icon " + name + " on face group " + std::to_string(group));
}

struct KeyFace {
    int key;            // key number (Jy-Pad) or key code (DLVP, VEXA 3.1)
    const char* icon;   // icon name in the face's group
};

// Keys 0-7 of every model are the source keys: they show the icons of the
// sources assigned to them, so the layouts leave them bare; so is the
// Jy-Pad's key 8, which the infrared window takes.
inline const std::vector<KeyFace>& JyPadFaces()
{
    // Each name is looked up in the group of the key's own face, so "ENTER" on keys 27 and 42 may
    // lead to two different pictures. A name must therefore be offered by IconsFor for the very
    // group that the key belongs to.
    static const std::vector<KeyFace> faces = {
        {9, "MUTE"}, {10, "VOLUME UP"}, {11, "POWER"}, {12, "VOLUME DOWN"},
        {16, "1"}, {17, "2"}, {18, "3"}, {19, "4"}, {20, "5"}, {21, "6"}, {22, "7"}, {23, "8"}, {24, "9"},
        {25, "CLEAR"}, {26, "0"}, {27, "ENTER"}, {28, "PLAY"}, {29, "STOP"}, {30, "PREVIOUS"}, {31, "NEXT"},
        {32, "MENU"}, {33, "EXIT"}, {34, "UP"}, {35, "LEFT"}, {36, "OK"}, {37, "RIGHT"}, {38, "DOWN"},
        {39, "GUIDE"}, {40, "INFO"}, {41, "LAST"}, {42, "ENTER"}, {43, "CH +"}, {44, "PAGE +"}, {45, "CH -"},
    };
    return faces;
}

inline std::vector<KeyFace> DLVPFaces(int variant)
{
    // The keys that both models have. The second block of codes is added for variant 3 alone; any
    // other variant gets just these.
    std::vector<KeyFace> faces = {
        {0x08, "PLAY"}, {0x09, "STOP"}, {0x0A, "PAUSE"}, {0x0B, "MENU"},
        {0x10, "VOL +"}, {0x11, "PREVIOUS"}, {0x12, "OK"}, {0x13, "NEXT"}, {0x14, "VOL -"},
        {0x15, "MUTE"}, {0x16, "RANDOM"}, {0x17, "POWER"}, {0x18, "REPEAT"},
    };
    if (variant == 3) {
        // The extra keys of the larger model: two preset keys and a number pad with clear and
        // enter.
        faces.insert(faces.end(), {{0x19, "PRESET +"}, {0x1A, "PRESET -"}, {0x1B, "1"}, {0x1C, "2"}, {0x1D, "3"},
                                   {0x1E, "4"}, {0x1F, "5"}, {0x20, "6"}, {0x21, "7"}, {0x22, "8"}, {0x23, "9"},
                                   {0x24, "CLEAR"}, {0x25, "0"}, {0x26, "ENTER"}});
    }
    return faces;
}

inline const std::vector<KeyFace>& VEXA3Faces()
{
    // The codes run on from 0x48 without a gap up to 0x51.
    static const std::vector<KeyFace> faces = {
        {0x48, "PREVIOUS"}, {0x49, "MUTE"}, {0x4A, "NEXT"}, {0x4B, "POWER"}, {0x4C, "PLAY"},
        {0x4D, "PAUSE"}, {0x4E, "VOL -"}, {0x4F, "STOP"}, {0x50, "VOL +"}, {0x51, "MENU"},
    };
    return faces;
}

struct DefaultFile {
    // The folder part uses forward slashes and is created when the file is written.
    std::string path;   // below the output folder
    Bytes bytes;
};

// The five default layouts, written by the program's own template writer.
inline std::vector<DefaultFile> BuildDefaultLayouts(const CButtonGallery& g)
{
    // Each layout is made by filling a throwaway zone with one keypad and encoding it. Both a
    // missing icon and a refused key throw, so the list is either complete or not returned at all.
    std::vector<DefaultFile> out;
    {
        // Every plate, so that a plate added later finds its keys' faces.
        CJyPZone zone;
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, 2, false);
        // The key number gives the face, the face gives the group, and the group with the name
        // gives the icon's id, which is stored as the key's value.
        for (const KeyFace& k : JyPadFaces())
            if (!pad->SetKeyValue(k.key, IconOf(g, uint32_t(GetJyPadKeyImageId(k.key)), k.icon)))
                throw std::runtime_error("no Jy-Pad key " + std::to_string(k.key));
        // The pad moves into the zone after its keys are set; the local pointer is empty from here
        // on.
        zone.SetJyPad(std::move(pad));
        // Encoded once and written under two names, so the files for the two controllers hold the
        // same bytes.
        const Bytes bytes = EncodeIconLayout(zone, keypadTypeJyPad);
        for (const char* name : {"QRV-66 Jy-Pad Default Layout.tem", "JYC-10 Jy-Pad Default Layout.tem"})
            out.push_back({std::string(kJyPadLayoutFolder) + "/" + name, bytes});
    }
    // Variant 2 is the DLVP-1.1 and variant 3 the DLVP-2.1. The variant is set before the keys,
    // since the key list is chosen by it.
    for (int variant : {2, 3}) {
        CJyPZone zone;
        auto dlvp = std::make_unique<CDLVP>();
        dlvp->SetVariant(variant);
        for (const KeyFace& k : DLVPFaces(variant))
            if (!dlvp->SetKeyValue(k.key, IconOf(g, uint32_t(dlvp->GetKeyImageId(k.key)), k.icon)))
                throw std::runtime_error("no DLVP key " + std::to_string(k.key));
        zone.SetDLVP(std::move(dlvp));
        out.push_back({std::string(kDLVPLayoutFolder) + "/" +
                           (variant == 2 ? "DLVP-1.1 Default Layout.tem" : "DLVP-2.1 Default Layout.tem"),
                       EncodeIconLayout(zone, keypadTypeDLVP)});
    }
    {
        // A new zone for each model, so that no keypad from the blocks above ends up in this file.
        CJyPZone zone;
        auto vexa = std::make_unique<CVEXA3>();
        for (const KeyFace& k : VEXA3Faces())
            if (!vexa->SetKeyValue(k.key, IconOf(g, uint32_t(vexa->GetKeyImageId(k.key)), k.icon)))
                throw std::runtime_error("no VEXA 3.1 key " + std::to_string(k.key));
        zone.SetVEXA3(std::move(vexa));
        out.push_back({std::string(kVEXA31LayoutFolder) + "/VEXA-3.1 Default Layout.tem",
                       EncodeIconLayout(zone, keypadTypeVEXA3)});
    }
    return out;
}

// ---------------------------------------------------------------------------
// Touch-panel source templates: one per component type, from the theme's
// designer buttons (group 1), its tab buttons and its punch-through button.

// Designer buttons by their index in group 1 (DesignerButtons above).
enum Designer : uint16_t {
    // These are the indices of DesignerButtons, where they must match the picture meant. Numbers 8
    // to 10 are missing here because no template uses those plain shapes.
    dButton = 0, dWide = 1, dSmall = 2, dTall = 3, dRed = 4, dGreen = 5, dGrey = 6, dOrange = 7,
    dArrowUp = 11, dArrowDown = 12, dArrowLeft = 13, dArrowRight = 14, dOk = 15,
    dPlay = 16, dStop = 17, dPause = 18, dRecord = 19, dFastForward = 20, dRewind = 21, dNext = 22, dPrevious = 23,
    dEject = 24, dPower = 25, dMute = 26, dVolumeUp = 27, dVolumeDown = 28, dPlus = 29, dMinus = 30, dHome = 31,
    dLights = 32, dNumber = 33,
};

// The same id under which BuildPanelGallery adds its punch-through button.
constexpr uint32_t kPunchThroughImage = 0x40001;
constexpr uint32_t kWhite = 0x00FFFFFF;

// Collects the buttons of one source and encodes them into a template file. The constructor places
// the source's own button, then each call to Tab opens a tab on which the following buttons stand,
// and Encode comes last. Every button goes through Add, which checks it against the theme and the
// limits of the panel and throws on the first one that breaks them.
class SourceTemplateBuilder {
public:
    SourceTemplateBuilder(const CButtonGallery& theme, uint8_t type, const std::string& name) : m_theme(theme)
    {
        m_source.m_nComponentType = type;
        m_source.m_strName = name;
        m_source.m_nSourceId = 0;
        // Its own button carries the source's id, as a new source's does.
        const POINT at = CPV20Panel::GetSourceButtonPosition(0);
        // This button has id 0, the same as the source. NextId starts at 1, so no other button can
        // get it.
        Add(PV20_SOURCE_BUTTON, int(at.x), int(at.y), ProposedSourceName(type), kCommonTab, 0);
    }

    // A tab; the buttons added after it stand on it.
    void Tab(const char* label)
    {
        // The preview draws its three tabs at the same places.
        static const POINT places[3] = {{174, 98}, {318, 98}, {450, 98}};
        const int index = m_tabs++;
        // There are three places, so a fourth tab is refused before the table would be read past
        // its end.
        if (index > 2) throw std::runtime_error("a fourth tab");
        // The tab's own button goes on the common tab, since it must be seen whichever tab is
        // open. m_tab changes after that, for the buttons to come.
        Add(TabImageOfIndex(index), int(places[index].x), int(places[index].y), label, kCommonTab, NextId());
        m_tab = uint32_t(index);
    }
    // (x, y) is the top-left corner in panel coordinates. Before the first Tab the button would
    // stand on the common tab.
    void Button(uint16_t designer, int x, int y, const char* label = "")
    {
        Add(Id(1, designer), x, y, label, m_tab, NextId());
    }
    // A number pad of 50 x 44 keys: 1-9, then the three of its last row.
    void NumberPad(int x, int y, const char* left, const char* centre, const char* right)
    {
        const char* keys[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", left, centre, right};
        // Keys of 50 x 44 at steps of 56 and 50 leave gaps of 6. Index 9 starts the fourth row at
        // y + 150. The whole pad is 162 x 194, so from x = 278 it ends at 440 and the column at
        // 476 stays free.
        for (int i = 0; i < 12; ++i) Button(dNumber, x + 56 * (i % 3), y + 50 * (i / 3), keys[i]);
    }
    // Arrows around an OK button whose top-left is (x, y).
    void Navigation(int x, int y)
    {
        // The buttons are 60 square, so 66 leaves a gap of 6. The up arrow starts 66 above y, and
        // that has to lie inside the tab frame as well.
        Button(dArrowUp, x, y - 66);
        Button(dArrowLeft, x - 66, y);
        Button(dOk, x, y);
        Button(dArrowRight, x + 66, y);
        Button(dArrowDown, x, y + 66);
    }
    // Symbol buttons in a row, 66 pixels apart.
    void Row(int x, int y, std::initializer_list<uint16_t> designers)
    {
        for (uint16_t d : designers) {
            Button(d, x, y);
            // Five buttons from x = 146 end at 470, just short of the column at 476; a sixth would
            // reach 536.
            x += 66;
        }
    }
    // A "MENU" tab: the navigation keys and four small keys beside them.
    void MenuTab(std::initializer_list<const char*> labels)
    {
        Tab("MENU");
        // From (278, 260) the cross spans x from 212 to 404 and y from 194 to 386, which leaves
        // the small keys at 476 clear.
        Navigation(278, 260);
        int y = 170;
        for (const char* label : labels) {
            Button(dSmall, 476, y, label);
            y += 50;
        }
    }
    // A disc player's "MAIN" tab as far as all of them share it: power,
    // the transport keys and eject.
    void DiscPlayerMain()
    {
        // Opens the tab itself, so a template calls this in place of Tab("MAIN") and then adds its
        // own buttons to the same tab.
        Tab("MAIN");
        Button(dPower, 146, 150);
        Row(146, 250, {dPrevious, dRewind, dPlay, dFastForward, dNext});
        Row(146, 330, {dPause, dStop, dEject});
    }
    // The volume keys every source shows at the same place, so that one
    // source's commands can be punched through to all the others.
    void PunchThroughVolume()
    {
        int y = 150;
        for (const char* label : {"VOL +", "VOL -", "MUTE"}) {
            // On the common tab, so the keys show with each of the source's tabs. They stand at y
            // = 150, 200 and 250. 604 is the furthest right that Add allows, and the picture, 100
            // wide, ends at 704.
            Add(kPunchThroughImage, 604, y, label, kCommonTab, NextId());
            y += 50;
        }
    }

    Bytes Encode() const
    {
        CMemFile file(4096);
        CArchive ar(file, CArchive::store);
        // Serialize takes an object that is not const, hence the cast; the archive is opened for
        // storing.
        const_cast<CPV20Source&>(m_source).Serialize(ar);
        // The archive gathers its output in a buffer. Without the flush the end of the template
        // could be missing from the bytes taken out of the file.
        ar.Flush();
        return file.Detach();
    }

private:
    int32_t NextId() { return m_nextId++; }
    void Add(uint32_t image, int x, int y, const std::string& label, uint32_t tab, int32_t id)
    {
        // Looked up for its size, hot spot and font size, and to make sure that the id exists in
        // this theme.
        const CBtnGalleryImage* img = m_theme.FindImage(image);
        if (!img) throw std::runtime_error("no theme image " + std::to_string(image));
        if (id > kMaxButtonId) throw std::runtime_error("too many buttons");
        // Tab content and common buttons stand inside the tab frame and
        // where a move may put them (even x, 132..604 x 140..453).
        const bool placedBySource = image == PV20_SOURCE_BUTTON || TabIndexOfImage(image) >= 0;
        // The source button and the tabs lie above the frame and skip this test. For the others
        // the picture's right and lower edges count too: a wide button of 160 at x = 476 ends at
        // 636 and passes, while at 604 it would end at 764 and throw.
        if (!placedBySource &&
            (x < kTabFrameX || x > 604 || y < kTabFrameY || y > 453 || x % 2 || x + img->GetWidth() > 728 ||
             y + img->GetHeight() > 480))
            throw std::runtime_error("button outside the tab frame: " + label);
        if (label.size() > kMaxLabel) throw std::runtime_error("label too long: " + label);
        auto b = std::make_unique<CPV20Button>();
        b->m_nImageId = image;
        b->m_nTabIndex = tab;
        b->m_nButtonId = id;
        b->m_position = POINT{x, y};
        // Relative to the button's own corner: (50, 20) for a button of 100 x 40.
        b->m_labelCentre = img->m_ptHotSpot;
        // Chosen from the label and the button's width, with the theme's size for that picture as
        // the starting value.
        b->m_nFontSize = FittingFontSize(label, img->GetWidth(), img->m_nFontSize);
        b->m_crTextColour = kWhite;
        b->m_strLabel = label;
        m_source.m_buttons.push_back(std::move(b));
    }

    // Held by reference, so the theme must outlive the builder.
    const CButtonGallery& m_theme;
    CPV20Source m_source;
    // The tab on which the next button will stand, counted from 0; the common tab until the first
    // call to Tab.
    uint32_t m_tab = kCommonTab;
    int m_tabs = 0;
    // Ids go up by one in the order in which buttons are added, so putting a button in the middle
    // renumbers those after it.
    int32_t m_nextId = 1;
};

// The file name (without ".tem") of each component type's template: the
// name the wizard proposes, with what the home-control ones are for.
inline const char* const kSourceTemplateNames[14] = {
    "TV", "CBL", "ACC", "SAT", "VCR", "LD", "DVD", "TUNR", "AMP", "CD",
    "Home Lights", "Home Shades", "Home Climate", "Home Security",
};

inline std::vector<DefaultFile> BuildSourceTemplates(const CButtonGallery& theme)
{
    std::vector<DefaultFile> out;
    // The loop runs over the 14 names, and type is both the component type stored in the source
    // and the index of its name. A further type needs a name, a case here and a new upper limit.
    for (uint8_t type = 0; type <= 13; ++type) {
        SourceTemplateBuilder t(theme, type, kSourceTemplateNames[type]);
        switch (type) {
        case 0:   // TV
            t.Tab("MAIN");
            t.Button(dPower, 146, 150);
            // The pad ends at column 440, and the buttons at 476 form the right-hand column. Most
            // of the audio and video templates keep to these two places.
            t.NumberPad(278, 150, "LAST", "0", "ENTER");
            t.Button(dButton, 476, 150, "CH +");
            t.Button(dButton, 476, 200, "CH -");
            t.Button(dButton, 476, 260, "INPUT");
            // Opens the second tab. Whatever is added after this line would stand there and not on
            // MAIN.
            t.MenuTab({"MENU", "EXIT", "INFO", "GUIDE"});
            break;
        case 1:   // cable box
        case 3:   // satellite receiver
            t.Tab("MAIN");
            t.Button(dPower, 146, 150);
            t.NumberPad(278, 150, "LAST", "0", "ENTER");
            t.Button(dButton, 476, 150, "CH +");
            t.Button(dButton, 476, 200, "CH -");
            t.Button(dButton, 476, 260, "GUIDE");
            // The cable box and the satellite receiver share the layout and differ in this label.
            t.Button(dButton, 476, 310, type == 3 ? "FAV" : "DVR");
            t.MenuTab({"MENU", "EXIT", "PAGE +", "PAGE -"});
            break;
        case 2:   // accessory
            t.Tab("MAIN");
            t.Button(dPower, 146, 150);
            t.Button(dGreen, 278, 150, "ON");
            t.Button(dRed, 400, 150, "OFF");
            t.Button(dButton, 278, 220, "MODE");
            t.Button(dButton, 400, 220, "INPUT");
            t.Row(278, 290, {dMinus, dPlus});
            break;
        case 4:   // VCR
            t.Tab("MAIN");
            t.Button(dPower, 146, 150);
            // Six buttons reach from 146 to 536 and so take up the right-hand column between y =
            // 250 and 310. The two channel keys are therefore set apart, one above the row and one
            // below.
            t.Row(146, 250, {dRewind, dPlay, dFastForward, dPause, dStop, dRecord});
            t.Button(dEject, 146, 330);
            t.Button(dButton, 476, 150, "CH +");
            t.Button(dButton, 476, 330, "CH -");
            t.Button(dButton, 278, 330, "TV/VCR");
            break;
        case 5:   // laser disc
            t.DiscPlayerMain();
            // The shared transport row ends at 470, so these keys fit beside it at 476.
            t.Button(dButton, 476, 150, "SIDE A/B");
            t.Button(dButton, 476, 330, "CHAPTER");
            break;
        case 6:   // DVD player
            t.DiscPlayerMain();
            t.Button(dButton, 476, 150, "AUDIO");
            t.Button(dButton, 476, 200, "SUBTITLE");
            t.MenuTab({"MENU", "TITLE", "RETURN", "SETUP"});
            break;
        case 7:   // tuner
            t.Tab("MAIN");
            t.Button(dPower, 146, 150);
            t.NumberPad(278, 150, "CLR", "0", "ENT");
            t.Button(dButton, 476, 150, "CH +");
            t.Button(dButton, 476, 200, "CH -");
            t.Button(dButton, 476, 260, "TUNE +");
            t.Button(dButton, 476, 310, "TUNE -");
            // The left column under the power key ends at 246, clear of the number pad at 278.
            t.Button(dButton, 146, 260, "AM/FM");
            t.Button(dButton, 146, 310, "MEMORY");
            break;
        case 8:   // amplifier
            t.Tab("MAIN");
            t.Button(dPower, 146, 150);
            t.Row(278, 150, {dVolumeDown, dMute, dVolumeUp});
            // Small buttons are 80 wide, so the second column at 364 leaves the usual gap of 6.
            t.Button(dSmall, 278, 240, "BASS +");
            t.Button(dSmall, 364, 240, "BASS -");
            t.Button(dSmall, 278, 290, "TREBLE +");
            t.Button(dSmall, 364, 290, "TREBLE -");
            t.Button(dButton, 146, 350, "INPUT");
            t.Button(dButton, 278, 350, "SURROUND");
            break;
        case 9:   // CD player
            t.DiscPlayerMain();
            t.Button(dButton, 476, 150, "DISC +");
            t.Button(dButton, 476, 200, "DISC -");
            t.Button(dSmall, 476, 300, "RANDOM");
            t.Button(dSmall, 476, 350, "REPEAT");
            break;
        case 10:   // lights
            t.Tab("LIGHTS");
            t.Button(dLights, 146, 150);
            t.Button(dGreen, 278, 150, "ON");
            t.Button(dRed, 400, 150, "OFF");
            t.Button(dButton, 278, 210, "BRIGHT");
            t.Button(dButton, 400, 210, "DIM");
            t.Tab("SCENES");
            for (int i = 0; i < 4; ++i) {
                const std::string scene = "SCENE " + std::to_string(i + 1);
                // Two columns 200 apart and two rows 60 apart: scene 4 has i = 3 and stands at
                // (346, 220). The label is copied into the button during the call, so the
                // temporary string may go afterwards.
                t.Button(dWide, 146 + 200 * (i % 2), 160 + 60 * (i / 2), scene.c_str());
            }
            t.Button(dOrange, 146, 300, "PARTY");
            t.Button(dRed, 346, 300, "ALL OFF");
            break;
        case 11:   // shades
            t.Tab("SHADES");
            // Up, stop and down stand one above the other at steps of 66, like the arrows of a
            // navigation cross.
            t.Button(dArrowUp, 146, 150);
            t.Button(dStop, 146, 216);
            t.Button(dArrowDown, 146, 282);
            t.Button(dWide, 278, 150, "ALL OPEN");
            t.Button(dWide, 278, 210, "ALL CLOSE");
            t.Button(dWide, 278, 270, "PRIVACY");
            break;
        case 12:   // climate
            t.Tab("CLIMATE");
            t.Button(dPlus, 146, 150);
            t.Button(dMinus, 146, 220);
            t.Button(dOrange, 278, 150, "HEAT");
            t.Button(dButton, 400, 150, "COOL");
            t.Button(dGreen, 278, 210, "AUTO");
            t.Button(dGrey, 400, 210, "OFF");
            t.Button(dButton, 278, 270, "FAN");
            break;
        case 13:   // security
            t.Tab("SECURITY");
            // Placed at the left, as this template has no power key; the pad ends at 308.
            t.NumberPad(146, 150, "*", "0", "#");
            t.Button(dRed, 400, 150, "ARM AWAY");
            t.Button(dOrange, 400, 200, "ARM STAY");
            t.Button(dGreen, 400, 250, "DISARM");
            t.Button(dRed, 400, 330, "PANIC");
            break;
        }
        // Types 0 to 9 are the audio and video sources. The home-control types from 10 on have no
        // volume keys.
        if (type <= 9) t.PunchThroughVolume();
        out.push_back({std::string(kSourceTemplateFolder) + "/" + kSourceTemplateNames[type] + ".tem", t.Encode()});
    }
    return out;
}

// Every default file the installation copies, built from the two galleries.
inline std::vector<DefaultFile> BuildDefaultFiles(const CButtonGallery& keypad, const CButtonGallery& panel)
{
    // Both galleries must be complete before this, since ids and sizes are read from them. The
    // result is 5 layouts and 14 source templates.
    std::vector<DefaultFile> files = BuildDefaultLayouts(keypad);
    std::vector<DefaultFile> templates = BuildSourceTemplates(panel);
    files.insert(files.end(), templates.begin(), templates.end());
    return files;
}

// Writes the galleries and the default files into a folder; false with a
// message on failure.
inline bool WriteDefaults(const std::string& folder, std::string& error)
{
    // Each gallery is built in memory and saved, then the other files are derived from those same
    // objects. A failure part of the way through leaves the files already written in place; the
    // caller gets false and the text of the exception.
    try {
        CButtonGallery keypad, panel;
        BuildKeypadGallery(keypad);
        keypad.SaveToFile(folder + "/JyPad.dat");
        BuildPanelGallery(panel);
        panel.SaveToFile(folder + "/Original.thm");
        for (const DefaultFile& f : BuildDefaultFiles(keypad, panel)) {
            const std::string path = folder + "/" + f.path;
            // The names contain several folder levels, and all that are missing are made here.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            WriteFileAtomically(path, f.bytes);
        }
    } catch (const CException& e) {
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace gengal

#ifndef GEN_GALLERIES_NO_MAIN
#include <QGuiApplication>
#include <QImage>
#include <QString>

namespace {

// Pictures of the galleries as the keypads and the panel show them, for a
// person to look at (gen_galleries --preview FOLDER).
struct Placed {
    // Both ids have the group in the upper half. An icon id that the gallery does not have, such
    // as 0xFFFFFFFF, leaves the face bare.
    uint32_t face;
    // The top-left corner of the face, relative to the plate it lies on; DrawPlaced adds the
    // plate's offset.
    int x, y;
    uint32_t icon;
};

void DrawPlaced(CPainter& g, const CButtonGallery& gal, const std::vector<Placed>& keys, int dx, int dy)
{
    CImageAttributes dim;
    // The faces are drawn through this matrix and the icons without it, so the icons stand out
    // against them.
    SetDimMatrix(dim, 0.8f);
    for (const Placed& k : keys) {
        const CBtnGalleryImage* face = gal.FindImage(k.face);
        // Without a face there is no place to centre on, so the icon is left out as well.
        if (!face) continue;
        face->Draw(g, dx + k.x, dy + k.y, &dim);
        // The icon is centred on the hot spot of the face, which MakeImage puts in the middle.
        if (const CBtnGalleryImage* icon = gal.FindImage(k.icon))
            icon->DrawCentered(g, dx + k.x + face->m_ptHotSpot.x, dy + k.y + face->m_ptHotSpot.y);
    }
}

void Save(const CArgbBitmap& bmp, const std::string& path) { bmp.Image().save(QString::fromStdString(path)); }

// Builds both galleries afresh in memory and does not read the saved files, so it shows what the
// code draws now. Each picture is painted inside an inner block, which ends the painter before the
// picture is saved.
void Preview(const std::string& folder)
{
    CButtonGallery kp, panel;
    gengal::BuildKeypadGallery(kp);
    gengal::BuildPanelGallery(panel);
    {
        // Master at the left, function in the centre, numeric at the right.
        CArgbBitmap pic(420, 262, 0xFFFFFFFFu);
        {
        CPainter g(pic);
        // Plates 135 wide at steps of 140 leave gaps of 5. The three key lists below use the same
        // offsets of 0, 140 and 280.
        for (int i = 0; i < 3; ++i) kp.FindImage(0)->Draw(g, 140 * i, 0);
        std::vector<Placed> master = {{0x10000, 10, 16, 0x10010}, {0x10000, 72, 16, 0x10011}, {0x10000, 10, 53, 0x10026},
                                      {0x10000, 72, 53, 0x10027}, {0x10000, 10, 90, 0x1002A}, {0x10000, 72, 90, 0x10031},
                                      {0x10000, 10, 127, 0x10010}, {0x10000, 72, 127, 0x10013}, {0x40000, 45, 162, 0xFFFFFFFFu},
                                      {0x50000, 18, 192, 0x5001B}, {0x60000, 72, 192, 0x6001C}, {0x70000, 18, 224, 0x7001A},
                                      {0x80000, 72, 224, 0x80019}};
        std::vector<Placed> function = {{0x30000, 10, 10, 0x30024}, {0x30000, 78, 10, 0x30027}, {0xE0000, 30, 37, 0xE0010},
                                        {0xF0000, 8, 48, 0xF0010}, {0x30000, 44, 58, 0x30021}, {0x100000, 89, 48, 0x100010},
                                        {0x110000, 30, 82, 0x110010}, {0x30000, 10, 105, 0x30025}, {0x30000, 78, 105, 0x30026},
                                        {0x120000, 11, 148, 0x120010}, {0x130000, 73, 148, 0x130012}, {0x50000, 16, 188, 0x5002A},
                                        {0x140000, 73, 187, 0x14002B}, {0x70000, 16, 224, 0x7002C}};
        std::vector<Placed> numeric;
        const int nx[] = {11, 51, 90}, ny[] = {12, 56, 99};
        // The digits 1 to 9 follow from index 0x11: row 2, column 2 is 0x90011 + 8 = 0x90019, the
        // "9".
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) numeric.push_back({0x90000, nx[c], ny[r], uint32_t(0x90011 + r * 3 + c)});
        numeric.push_back({0xA0000, 15, 142, 0xA001A});
        numeric.push_back({0x90000, 51, 143, 0x90010});
        numeric.push_back({0xB0000, 93, 142, 0xB001B});
        numeric.push_back({0xC0000, 13, 188, 0xC0010});
        numeric.push_back({0xD0000, 13, 222, 0xD0011});
        numeric.push_back({0xA0000, 60, 202, 0xA0024});
        numeric.push_back({0xB0000, 94, 202, 0xB0025});
        DrawPlaced(g, kp, master, 0, 0);
        DrawPlaced(g, kp, function, 140, 0);
        DrawPlaced(g, kp, numeric, 280, 0);
        }
        Save(pic, folder + "/jypad.png");
    }
    // Paints one DLVP picture: the plate with the id bg at the full size of the canvas, then the
    // keys on top at their own coordinates.
    auto dlvp = [&](uint32_t bg, int w, std::vector<Placed> keys, const char* name) {
        CArgbBitmap pic(w, 260, 0xFFFFFFFFu);
        {
            CPainter g(pic);
            kp.FindImage(bg)->Draw(g, 0, 0);
            DrawPlaced(g, kp, keys, 0, 0);
        }
        Save(pic, folder + "/" + name);
    };
    std::vector<Placed> nav1 = {{0x870000, 31, 162, 0x870010}, {0x880000, 9, 175, 0x880010}, {0x890000, 42, 195, 0x890021},
                                {0x8A0000, 95, 176, 0x8A0010}, {0x8B0000, 31, 227, 0x8B0010}};
    std::vector<Placed> d1 = nav1;
    const int x1[] = {21, 91, 161, 231}, y1[] = {10, 51, 92};
    // Twelve keys take the icons 0x10 to 0x1B in reading order, from PLAY to VOLUME UP.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) d1.push_back({0x20000, x1[c], y1[r], uint32_t(0x20010 + r * 4 + c)});
    d1.push_back({0x8C0000, 169, 161, 0x8C0024});
    d1.push_back({0x8D0000, 232, 160, 0x8D0025});
    d1.push_back({0x8E0000, 169, 209, 0x8E0026});
    d1.push_back({0x8F0000, 232, 209, 0x8F0027});
    dlvp(0x800000, 300, d1, "dlvp11.png");
    std::vector<Placed> d2 = {{0x870000, 31, 159, 0x870011}, {0x880000, 9, 173, 0x880011}, {0x890000, 42, 193, 0x890028},
                              {0x8A0000, 95, 173, 0x8A0011}, {0x8B0000, 31, 225, 0x8B0011}};
    const int x2[] = {20, 90, 160, 230, 300, 370};
    for (int c = 0; c < 6; ++c) d2.push_back({0x20000, x2[c], 10, uint32_t(0x20010 + c)});
    // Columns 2 and 3 are left out in the second and third rows, where the number pad stands.
    for (int c : {0, 1, 4, 5}) d2.push_back({0x20000, x2[c], 59, uint32_t(0x20020 + c)});
    for (int c : {0, 1, 4, 5}) d2.push_back({0x20000, x2[c], 108, uint32_t(0x20030 + c)});
    const int nx2[] = {158, 203, 249}, ny2[] = {86, 129, 172, 217};
    // Starts at index 0x10, so the first row shows 0, 1 and 2; here the aim is to show the
    // pictures and not a real layout.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) d2.push_back({0x90000, nx2[c], ny2[r], uint32_t(0x90010 + r * 3 + c)});
    d2.push_back({0x8C0000, 309, 157, 0x8C0010});
    d2.push_back({0x8D0000, 372, 157, 0x8D0011});
    d2.push_back({0x8E0000, 309, 206, 0x8E0012});
    d2.push_back({0x8F0000, 372, 206, 0x8F0013});
    dlvp(0x810000, 440, d2, "dlvp21.png");
    {
        CArgbBitmap pic(360, 270, 0xFFFFFFFFu);
        {
            CPainter g(pic);
            kp.FindImage(0x1000000)->Draw(g, 0, 0);
            std::vector<Placed> v = {{0x1010000, 215, 6, 0x1010010}, {0x1020000, 253, 26, 0x1020021}, {0x1030000, 316, 6, 0x1030010},
                                     {0x90000, 232, 105, 0x90011}, {0x90000, 269, 105, 0x90012}, {0x90000, 306, 105, 0x90013},
                                     {0x1050000, 236, 178, 0x1050010}, {0x90000, 269, 182, 0x90010},
                                     {0x1060000, 309, 178, 0x1060011}, {0x1070000, 265, 221, 0x1070019}};
            DrawPlaced(g, kp, v, 0, 0);
            FontSpec f{"Arial", 9, FontStyleBold};
            // The bar is painted before the texts, so that the white "TUNER 1" lies on it as the
            // chosen line of the list.
            g.FillRect(RectF{20, 27, 137, 18}, 0xFFFF0000u);
            g.DrawString("CD", f, PointF{20, 11}, 0xFF3C3C3Cu);
            g.DrawString("TUNER 1", f, PointF{20, 29}, 0xFFFFFFFFu);
        }
        Save(pic, folder + "/vexa31.png");
    }
    {
        CArgbBitmap pic(732, 484, 0xFFFFFFFFu);
        {
            CPainter g(pic);
            panel.FindImage(0x60001)->Draw(g, 0, 0);
            const char* names[] = {"CD", "DVD", "TUNER", "SAT", "TV", "AUX"};
            for (int i = 0; i < 6; ++i) {
                // The second button is shown selected. Buttons 92 wide at steps of 98 leave gaps
                // of 6.
                const CBtnGalleryImage* b = panel.FindImage(i == 1 ? 0x20001 : 0x20000);
                b->Draw(g, 52 + 98 * i, 6);
                g.DrawString(names[i], FontSpec{"Arial", 10, 1}, RectF{float(52 + 98 * i), 6, 92, 44}, 0xFFFFFFFFu,
                             TextAlignCenter | TextLineCenter);
            }
            // The frame and the tabs stand where the source templates put them. The first tab has
            // its selected picture, the other two their normal ones.
            panel.FindImage(0x50003)->Draw(g, 132, 140);
            panel.FindImage(0x30001)->Draw(g, 174, 98);
            panel.FindImage(0x30004)->Draw(g, 318, 98);
            panel.FindImage(0x30006)->Draw(g, 450, 98);
            int x = 140, y = 150;
            for (int i = 0; i < panel.GetImageCount(); ++i) {
                const CBtnGalleryImage* b = panel.GetImageAt(i);
                if (b->GetGroup() != 1) continue;
                // A button that would pass column 720 starts a new row. The tallest designer
                // button is 60, so a step of 70 keeps the rows apart.
                if (x + b->GetWidth() > 720) { x = 140; y += 70; }
                b->Draw(g, x, y);
                x += b->GetWidth() + 6;
            }
        }
        Save(pic, folder + "/panel.png");
    }
    // Every image of the key-image library on one sheet.
    {
        CArgbBitmap sheet(1200, 1800, 0xFFE0E0E0u);
        {
            CPainter g(sheet);
            int x = 2, y = 2, rowH = 0;
            for (int i = 0; i < kp.GetImageCount(); ++i) {
                const CBtnGalleryImage* b = kp.GetImageAt(i);
                // Leaves out the DLVP and VEXA plates, which are 300 pixels wide or more; the
                // Jy-Pad plate of 135 stays.
                if (b->GetWidth() > 140) continue;
                // The next row starts below the tallest picture of the one just filled, and the
                // height is then measured anew.
                if (x + b->GetWidth() > 1198) { x = 2; y += rowH + 2; rowH = 0; }
                b->Draw(g, x, y);
                x += b->GetWidth() + 2;
                rowH = std::max(rowH, b->GetHeight());
            }
        }
        Save(sheet, folder + "/icons.png");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--preview") {
        // Set before the application is made, as Qt reads it at that point. With the offscreen
        // platform the preview runs without a display; a value that the user has set is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Fonts need a running QGuiApplication, and the preview writes text. Writing the default
        // files goes on below without one.
        QGuiApplication app(argc, argv);
        Preview(argv[2]);
        return 0;
    }
    std::string folder = argc > 1 ? argv[1] : "resources";
    std::string error;
    // The exit code 1 with the message on stderr lets a build script notice that the files are
    // incomplete.
    if (!gengal::WriteDefaults(folder, error)) {
        std::fprintf(stderr, "gen_galleries: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote the galleries, the default key layouts and the source templates into %s\n", folder.c_str());
    return 0;
}
#endif
