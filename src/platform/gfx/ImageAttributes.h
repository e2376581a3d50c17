#pragma once
// How an image is drawn: an optional 5 x 5 colour matrix and an optional
// colour-key range whose pixels become transparent.
#include "platform/gfx/GdiTypes.h"

#include <optional>

class CArgbBitmap;

// Row-vector convention: [r g b a 1] x m, components in 0..1, results
// clamped to 0..1.
struct ColorMatrix {
    float m[5][5] = {};
    static ColorMatrix Identity();
};

class CImageAttributes {
public:
    void SetColorMatrix(const ColorMatrix& matrix) { m_matrix = matrix; }
    void ClearColorMatrix() { m_matrix.reset(); }
    const std::optional<ColorMatrix>& GetColorMatrix() const { return m_matrix; }

    // Pixels whose red, green and blue lie within [low, high] each become
    // fully transparent (alpha of the arguments is ignored).
    void SetColorKey(ARGB low, ARGB high) { m_keyLow = low; m_keyHigh = high; m_hasKey = true; }
    void ClearColorKey() { m_hasKey = false; }
    bool HasColorKey() const { return m_hasKey; }

    bool IsIdentity() const { return !m_matrix && !m_hasKey; }
    ARGB Apply(ARGB c) const;
    CArgbBitmap Apply(const CArgbBitmap& source) const;

private:
    std::optional<ColorMatrix> m_matrix;
    bool m_hasKey = false;
    ARGB m_keyLow = 0;
    ARGB m_keyHigh = 0;
};

// Tints that mark keys on keypad pictures; each replaces the attributes'
// colour matrix, alpha is kept. p is the caller's factor.
void SetRedTintMatrix(CImageAttributes& attributes, float p);      // r' = p, g' = p g, b' = p b
void SetBlueTintMatrix(CImageAttributes& attributes, float p);     // r' = 0.7 r, g' = 0.7 g, b' = p
void SetGreenTintMatrix(CImageAttributes& attributes, float p);    // r' = p r, g' = p, b' = p b
void SetMagentaTintMatrix(CImageAttributes& attributes, float p);  // r' = p r + p, g' = p g, b' = p
void SetDimMatrix(CImageAttributes& attributes, float p);          // r' = p r, g' = p g, b' = p b
