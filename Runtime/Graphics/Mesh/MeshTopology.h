#pragma once
// Index topology conversion: strips and quads as triangle lists.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"

#include <cstdint>

// Non-degenerate triangles of a 16-bit strip.
int CountTrianglesInStrip(const uint16_t* strip, int count);

// Writes 3 x CountTrianglesInStrip indices; odd strip positions are wound the other way.
template <class T>
void Destripify(const uint16_t* strip, int count, T* out, int outCount);
void Destripify(const uint16_t* strip, int count, dynamic_array<uint32_t>& triangles);
// Appends (a, b, c), (a, c, d) for every whole quad.
void QuadsToTriangles(const uint16_t* quads, int count, dynamic_array<uint32_t>& triangles);

// Appends the triangle lists of strip and quad sub-meshes to a copy of the index buffer and points
// their triangleFirstByte and triangleIndexCount at them.
void ConvertSubMeshesToTriangles(dynamic_array<SubMesh>& subMeshes, dynamic_array<uint16_t>& indices);

// The device range of a sub-mesh: quads as their triangle list without tessellation, strips as
// theirs with it.
DrawBuffersRange GetSubMeshDrawBuffersRange(const SubMesh& subMesh, bool tessellationActive);

enum AppendTrianglesResult
{
    kAppendTrianglesOutOfBounds = 1,
    kAppendTrianglesLinesOrPoints = 4,
    kAppendTrianglesSuccess = 8,
};
int AppendTriangles(dynamic_array<uint32_t>& triangles, int submesh, const dynamic_array<SubMesh>& subMeshes,
                    const SharedMeshData& data);
