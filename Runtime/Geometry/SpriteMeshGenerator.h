#pragma once
// Builds the outlines of a sprite's tight mesh from the alpha of its pixels: traced outer outlines
// and holes, optimised, simplified and snapped to whole pixels. A work object for one generation.

#include "Runtime/Geometry/SpriteMeshMask.h"
#include "Runtime/Geometry/SpriteMeshPath.h"
#include "Runtime/Math/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SpriteMeshGenerator
{
public:
    typedef SpriteMeshPath path;
    typedef SpriteMeshPath::vertex vertex;
    typedef SpriteMeshMask mask;

    // pixels: w x h RGBA32, row 0 at the bottom. A negative detail is chosen from the opaque area;
    // in that mode holes under a quarter of the pixel area are filled. Holes are skipped without
    // holeDetection.
    void MakeShape(const ColorRGBA32* pixels, int w, int h, float detail, uint8_t alphaTolerance, bool holeDetection,
                   unsigned extrude, float bias, int simplifyMode);

    // Appends an outline used as given (not optimised or simplified): it keeps the size w x h and
    // its box.
    void AddUnOptimizedPath(const Vector2f* points, size_t count, int w, int h);

    // A copy of path i without its collinear points; empty for an index out of range.
    std::vector<vertex> GetOptimizedPath(int i) const;

    // Triangulates all paths (non-zero winding) into shared positions and triangle indices, the
    // positions snapped to whole pixels when roundPositions. Without paths the outputs are left
    // untouched; otherwise they are replaced, and left empty when the mesh would need more
    // vertices than 16-bit indices address.
    void Decompose(std::vector<Vector2f>& positions, std::vector<uint16_t>& indices, bool roundPositions) const;

    // The union of the paths' boxes; false without paths.
    bool FindBounds(Rectf& rect) const;

    // 1 - k * area per expected triangle of the current paths, within [0, 1].
    float evaluateLOD(float k, float area) const;

    const std::vector<path>& GetPaths() const { return m_Paths; }

private:
    std::vector<path> m_Paths;
};
