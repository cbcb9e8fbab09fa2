#pragma once
// The cube-render scene of the cube-map tests and benchmarks: one flat quad on each side of the
// origin (+x, -x, +y, -y, +z, -z), 5 x 3 units three units out, facing the origin and wider along
// its u axis (x for the +-y quads, else y), so a turned face shows.

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstring>

namespace sidequads
{
inline const Vector3f kSideDirections[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                            Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};

// The quad's mesh (positions only, one sub-mesh of two triangles).
inline Mesh* MakeSideQuadMesh(const Vector3f& direction)
{
    const Vector3f u = std::abs(direction.y) > 0.5f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
    const Vector3f v = Cross(direction, u);
    Mesh* mesh = ProduceObject<Mesh>();
    mesh->ResizeVertices(4, 1u << kShaderChannelVertex);
    StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const float su[4] = {-2.5f, 2.5f, 2.5f, -2.5f}, sv[4] = {-1.5f, -1.5f, 1.5f, 1.5f};
    for (int k = 0; k < 4; ++k)
        p[k] = direction * 3.0f + u * su[k] + v * sv[k];
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    data.m_IndexBuffer.resize_initialized(sizeof(indices), 0);
    std::memcpy(data.m_IndexBuffer.data(), indices, sizeof(indices));
    data.m_SubMeshes.clear();
    SubMesh sm;
    sm.firstByte = 0;
    sm.indexCount = 6;
    sm.vertexCount = 4;
    data.m_SubMeshes.push_back(sm);
    mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace sidequads
