#pragma once
// Polygon tessellation of closed 2D contours into triangles, behind a small seam over the GLU
// tessellator. Output vertices are 2 floats each; elements are 3 vertex indices a triangle, none
// of zero area.

struct TESStesselator;

enum TessWindingRule
{
    TESS_WINDING_ODD,
    TESS_WINDING_NONZERO,
    TESS_WINDING_POSITIVE,
    TESS_WINDING_NEGATIVE,
    TESS_WINDING_ABS_GEQ_TWO,
};

enum TessElementType
{
    TESS_POLYGONS,
};

// alloc must be null (the default allocator).
TESStesselator* tessNewTess(void* alloc);
void tessDeleteTess(TESStesselator* tess);
// size must be 2; stride in bytes between consecutive vertices. A contour with a coordinate that
// is not finite is refused.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);
// Only polygons of 3 vertices (triangles) of 2 coordinates are made; normal is ignored. 1 on success.
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const float* normal);
const float* tessGetVertices(TESStesselator* tess);
int tessGetVertexCount(TESStesselator* tess);
const int* tessGetElements(TESStesselator* tess);
int tessGetElementCount(TESStesselator* tess);
