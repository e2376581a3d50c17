/*
 * Recolours single pixels or whole bitmaps by a colour key and a 5 x 5 matrix, and builds the
 * matrices for the tints. The bitmap form runs the pixel form over a copy, so the source stays as
 * it was.
 */
#include "platform/gfx/ImageAttributes.h"

#include "platform/gfx/ArgbBitmap.h"

#include <algorithm>
#include <cmath>

ColorMatrix ColorMatrix::Identity()
{
    ColorMatrix cm;
    for (int i = 0; i < 5; ++i) cm.m[i][i] = 1.0f;
    return cm;
}

ARGB CImageAttributes::Apply(ARGB c) const
{
    // The key is tested on the source colour, before the matrix. A match returns at once with its
    // colour bits kept and alpha 0, so a matrix with an alpha constant cannot make it visible
    // again.
    if (m_hasKey) {
        uint8_t r = ArgbR(c), g = ArgbG(c), b = ArgbB(c);
        if (r >= ArgbR(m_keyLow) && r <= ArgbR(m_keyHigh) && g >= ArgbG(m_keyLow) && g <= ArgbG(m_keyHigh)
            && b >= ArgbB(m_keyLow) && b <= ArgbB(m_keyHigh))
            return c & 0x00FFFFFFu;
    }
    if (!m_matrix) return c;
    const float in[5] = {ArgbR(c) / 255.0f, ArgbG(c) / 255.0f, ArgbB(c) / 255.0f, ArgbA(c) / 255.0f, 1.0f};
    uint8_t out[4];
    for (int j = 0; j < 4; ++j) {
        float v = 0;
        // The fifth input is 1, so row 4 of the matrix is added unscaled.
        for (int i = 0; i < 5; ++i) v += in[i] * m_matrix->m[i][j];
        v = std::clamp(v, 0.0f, 1.0f);
        // Rounds to nearest: red 255 under a dim factor of 0.5 gives 127.5, stored as 128.
        out[j] = uint8_t(std::lround(v * 255.0f));
    }
    return MakeARGB(out[3], out[0], out[1], out[2]);
}

CArgbBitmap CImageAttributes::Apply(const CArgbBitmap& source) const
{
    CArgbBitmap out = source;
    if (IsIdentity() || out.IsNull()) return out;
    for (int y = 0; y < out.GetHeight(); ++y) {
        ARGB* row = out.Row(y);
        for (int x = 0; x < out.GetWidth(); ++x) row[x] = Apply(row[x]);
    }
    return out;
}

namespace {
// Columns 0-2 are red', green', blue'; row 4 holds the constants.
ColorMatrix Tint(float rr, float gg, float bb, float rc, float gc, float bc)
{
    ColorMatrix cm;
    cm.m[0][0] = rr;
    cm.m[1][1] = gg;
    cm.m[2][2] = bb;
    // Copies alpha through; left at zero, every tinted pixel would turn transparent.
    cm.m[3][3] = 1.0f;
    cm.m[4][0] = rc;
    cm.m[4][1] = gc;
    cm.m[4][2] = bc;
    cm.m[4][4] = 1.0f;
    return cm;
}
} // namespace

void SetRedTintMatrix(CImageAttributes& a, float p) { a.SetColorMatrix(Tint(0, p, p, p, 0, 0)); }
void SetBlueTintMatrix(CImageAttributes& a, float p) { a.SetColorMatrix(Tint(0.7f, 0.7f, 0, 0, 0, p)); }
void SetGreenTintMatrix(CImageAttributes& a, float p) { a.SetColorMatrix(Tint(p, 0, p, 0, p, 0)); }
void SetMagentaTintMatrix(CImageAttributes& a, float p) { a.SetColorMatrix(Tint(p, p, 0, p, 0, p)); }
void SetDimMatrix(CImageAttributes& a, float p) { a.SetColorMatrix(Tint(p, p, p, 0, 0, 0)); }
