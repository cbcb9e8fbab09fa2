#pragma once
// The lattice of pixel corners covered by a sprite's opaque pixels, grown by an extrusion.

#include "Runtime/Math/Color.h"

#include <cstdint>
#include <vector>

class SpriteMeshMask
{
public:
    SpriteMeshMask() = default;
    // pixels: w x h RGBA32, row 0 the bottom row. A pixel is opaque when its alpha is above
    // alphaTolerance; opaque pixels are grown by extrude pixels (city-block distance), then every
    // marked pixel sets its four corners in the (w + 1) x (h + 1) lattice. Null pixels or a
    // non-positive size give an empty lattice.
    SpriteMeshMask(const ColorRGBA32* pixels, int w, int h, uint8_t alphaTolerance, unsigned extrude);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // False outside the lattice.
    bool tst(int x, int y) const;
    // Toggle and clear; points outside the lattice are ignored.
    void inv(int x, int y);
    void rst(int x, int y);

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t Bit(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * m_Width; }

    int m_Width = 0;
    int m_Height = 0;
    // Bit i is bit i mod 32 of word i / 32.
    std::vector<uint32_t> m_Bits;
};

// The extrusion used for tight sprite meshes: at least 1 and at most 32 pixels.
unsigned SpriteMeshExtrusion(unsigned extrude);

// For every pixel of a w x h grid the city-block distance to the nearest set pixel of opaque
// (row-major); w + h where no pixel is set.
std::vector<int> SpriteMeshDistanceField(const std::vector<bool>& opaque, int w, int h);
