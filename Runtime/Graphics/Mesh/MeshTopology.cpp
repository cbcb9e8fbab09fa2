#include "Runtime/Graphics/Mesh/MeshTopology.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

// [SECTION] Strips and quads

int CountTrianglesInStrip(const uint16_t* strip, int count)
{
    int triangles = 0;
    for (int k = 0; k + 2 < count; ++k)
    {
        const uint16_t a = strip[k], b = strip[k + 1], c = strip[k + 2];
        triangles += (a != b && a != c && b != c) ? 1 : 0;
    }
    return triangles;
}

namespace
{
// Writes the strip's triangles and returns how many indices were written.
template <class T>
size_t WriteStripTriangles(const uint16_t* strip, int count, T* out)
{
    T* const begin = out;
    for (int k = 0; k + 2 < count; ++k)
    {
        const uint16_t a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (a == b || a == c || b == c)
            continue;
        const bool odd = (k & 1) != 0;
        out[0] = T(odd ? b : a);
        out[1] = T(odd ? a : b);
        out[2] = T(c);
        out += 3;
    }
    return size_t(out - begin);
}
} // namespace

template <class T>
void Destripify(const uint16_t* strip, int count, T* out, int)
{
    WriteStripTriangles(strip, count, out);
}
template void Destripify<uint32_t>(const uint16_t*, int, uint32_t*, int);
template void Destripify<uint16_t>(const uint16_t*, int, uint16_t*, int);

void Destripify(const uint16_t* strip, int count, dynamic_array<uint32_t>& triangles)
{
    if (count < 3)
        return;
    const size_t before = triangles.size();
    triangles.resize_uninitialized(before + 3 * size_t(count - 2));
    const size_t written = WriteStripTriangles(strip, count, triangles.data() + before);
    triangles.resize_uninitialized(before + written);
}

void QuadsToTriangles(const uint16_t* quads, int count, dynamic_array<uint32_t>& triangles)
{
    const int n = std::max(count, 0) / 4;
    const size_t before = triangles.size();
    triangles.resize_uninitialized(before + size_t(n) * 6);
    uint32_t* out = triangles.data() + before;
    for (int q = 0; q < n; ++q, quads += 4)
    {
        out[0] = quads[0];
        out[1] = quads[1];
        out[2] = quads[2];
        out[3] = quads[0];
        out[4] = quads[2];
        out[5] = quads[3];
        out += 6;
    }
}

void ConvertSubMeshesToTriangles(dynamic_array<SubMesh>& subMeshes, dynamic_array<uint16_t>& indices)
{
    for (SubMesh& sm : subMeshes)
    {
        if (sm.topology != kPrimitiveTriangleStrip && sm.topology != kPrimitiveQuads)
            continue;
        const size_t before = indices.size();
        sm.triangleFirstByte = uint32_t(before * 2);
        sm.triangleIndexCount = 0;
        const size_t first = sm.firstByte / 2;
        const int count = int(sm.indexCount);
        if (sm.topology == kPrimitiveTriangleStrip && count > 2)
        {
            indices.resize_uninitialized(before + 3 * size_t(count - 2));
            const size_t written = WriteStripTriangles(indices.data() + first, count, indices.data() + before);
            indices.resize_uninitialized(before + written);
        }
        else if (sm.topology == kPrimitiveQuads && count > 3)
        {
            const size_t n = size_t(count / 4);
            indices.resize_uninitialized(before + 6 * n);
            uint16_t* out = indices.data() + before;
            const uint16_t* q = indices.data() + first;
            for (size_t i = 0; i < n; ++i, q += 4, out += 6)
            {
                const uint16_t a = q[0], b = q[1], c = q[2], d = q[3];
                out[0] = a;
                out[1] = b;
                out[2] = c;
                out[3] = a;
                out[4] = c;
                out[5] = d;
            }
        }
        sm.triangleIndexCount = uint32_t(indices.size() - before);
    }
}

int AppendTriangles(dynamic_array<uint32_t>& triangles, int submesh, const dynamic_array<SubMesh>& subMeshes,
                    const SharedMeshData& data)
{
    if (submesh < 0 || size_t(submesh) >= subMeshes.size())
        return kAppendTrianglesOutOfBounds;
    const SubMesh& sm = subMeshes[submesh];
    if (sm.topology != kPrimitiveTriangles && sm.topology != kPrimitiveQuads && sm.topology != kPrimitiveTriangleStrip)
        return kAppendTrianglesLinesOrPoints;
    if (data.m_IndexBuffer.empty() || sm.firstByte >= data.m_IndexBuffer.size())
        return kAppendTrianglesSuccess;
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data() + (sm.firstByte & ~1u));
    const int count = int(sm.indexCount);
    if (sm.topology == kPrimitiveTriangles)
    {
        const size_t before = triangles.size();
        triangles.resize_uninitialized(before + size_t(std::max(count, 0)));
        std::copy(indices, indices + std::max(count, 0), triangles.data() + before);
    }
    else if (sm.topology == kPrimitiveQuads)
        QuadsToTriangles(indices, count, triangles);
    else
        Destripify(indices, count, triangles);
    return kAppendTrianglesSuccess;
}

// [SECTION] Mesh

DrawBuffersRange Mesh::GetSubMeshDrawBuffersRange(int submesh, bool tessellationActive) const
{
    return ::GetSubMeshDrawBuffersRange(GetSubMeshFast(submesh), tessellationActive);
}

DrawBuffersRange GetSubMeshDrawBuffersRange(const SubMesh& sm, bool tessellationActive)
{
    DrawBuffersRange range = sm.AsDrawRange();
    if ((!tessellationActive && sm.topology == kPrimitiveQuads) ||
        (tessellationActive && sm.topology == kPrimitiveTriangleStrip))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = sm.triangleFirstByte;
        range.indexCount = sm.triangleIndexCount;
    }
    return range;
}

int Mesh::AppendTriangles(dynamic_array<uint32_t>& triangles, int submesh) const
{
    const int result = ::AppendTriangles(triangles, submesh, m_SharedMeshData->m_SubMeshes, *m_SharedMeshData);
    if (result == kAppendTrianglesOutOfBounds)
        ErrorStringObjectID("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
    else if (result == kAppendTrianglesLinesOrPoints)
        ErrorStringObjectID("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
    return result;
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& triangles) const
{
    triangles.clear();
    for (int i = 0; i < GetSubMeshCount(); ++i)
        AppendTriangles(triangles, i);
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& triangles, int submesh) const
{
    triangles.clear();
    AppendTriangles(triangles, submesh);
}

bool Mesh::ExtractTriangle(uint32_t index, uint32_t out[3]) const
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    GetTriangles(triangles);
    if (uint64_t(index) * 3 + 3 > triangles.size())
        return false;
    std::copy(triangles.begin() + size_t(index) * 3, triangles.begin() + size_t(index) * 3 + 3, out);
    return true;
}

int Mesh::GetPrimitiveCount() const
{
    int count = 0;
    for (const SubMesh& sm : m_SharedMeshData->m_SubMeshes)
    {
        const int n = int(sm.indexCount);
        switch (sm.topology)
        {
            case kPrimitiveTriangles: count += n / 3; break;
            case kPrimitiveTriangleStrip: count += n - 2; break;
            case kPrimitiveQuads: count += n / 4 * 2; break;
            case kPrimitiveLines: count += n / 2; break;
            case kPrimitiveLineStrip: count += n - 1; break;
            case kPrimitivePoints: count += n; break;
            default: break;
        }
    }
    return count;
}
