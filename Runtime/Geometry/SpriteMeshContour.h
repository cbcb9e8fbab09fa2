#pragma once
// Traces the boundaries of a sprite mask into closed outlines: outer outlines counter-clockwise,
// holes clockwise (y up), one lattice point per step.

#include "Runtime/Geometry/SpriteMeshMask.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

class SpriteMeshContourTracer
{
public:
    // Builds the reference and the working mask from the same pixels.
    SpriteMeshContourTracer(const ColorRGBA32* pixels, int w, int h, uint8_t alphaTolerance, unsigned extrude);

    // The next contour of area 4 or more: its points, sign '+' (outer) or '-' (hole) and absolute
    // area. False when no contour is left.
    bool contour(std::vector<Vector2f>& points, int& sign, float& area);

    // The next boundary point after current coming from previous, searching the eight neighbours
    // from the one after previous. False (next = (-1, -1)) when previous equals current or no
    // neighbour is set.
    static bool trace(const SpriteMeshMask& m, int prevX, int prevY, int curX, int curY, int& nextX, int& nextY);

    // Even-odd inversion of the interior of a traced contour in the working mask, by rows; the
    // contour's own points are cleared.
    void invmask(const std::vector<Vector2f>& points);

    const SpriteMeshMask& GetReferenceMask() const { return m_Reference; }
    const SpriteMeshMask& GetWorkingMask() const { return m_Working; }

private:
    bool FindFirst(int& x, int& y) const;

    SpriteMeshMask m_Reference;
    SpriteMeshMask m_Working;
    // Traces left before the search gives up; bounds the work on any mask.
    size_t m_TraceBudget = 0;
};
