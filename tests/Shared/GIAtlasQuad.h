#pragma once
// A quad whose static and realtime lightmap coordinates cover [u0, u0 + size] × [v0, v0 + size]
// of a GI atlas, for the albedo rendering tests and benchmarks; its positions are the coordinates
// times positionScale at depth z (the META pass places it by its coordinates alone).

#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cstring>

namespace gitest
{
inline Mesh* MakeAtlasQuad(float u0, float v0, float size, float positionScale, float z)
{
    Mesh* mesh = ProduceObject<Mesh>();
    const uint32_t channels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTexCoord2);
    mesh->ResizeVertices(4, channels);
    StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    StrideIterator<Vector2f> uv1 = mesh->GetVertexData().MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
    StrideIterator<Vector2f> uv2 = mesh->GetVertexData().MakeStrideIterator<Vector2f>(kShaderChannelTexCoord2);
    const float u[4] = {u0, u0 + size, u0 + size, u0}, v[4] = {v0, v0, v0 + size, v0 + size};
    for (int i = 0; i < 4; ++i)
    {
        p[i] = Vector3f(u[i] * positionScale, v[i] * positionScale, z);
        uv1[i] = Vector2f(u[i], v[i]);
        uv2[i] = Vector2f(u[i], v[i]);
    }
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    data.m_IndexBuffer.clear();
    data.m_SubMeshes.clear();
    for (uint16_t index : {0, 1, 2, 0, 2, 3})
    {
        const size_t at = data.m_IndexBuffer.size();
        data.m_IndexBuffer.resize_initialized(at + 2, 0);
        memcpy(&data.m_IndexBuffer[at], &index, 2);
    }
    SubMesh sm;
    sm.firstByte = 0;
    sm.indexCount = 6;
    sm.vertexCount = 4;
    data.m_SubMeshes.push_back(sm);
    mesh->SetChannelsDirty(channels, true);
    mesh->RecalculateBounds();
    return mesh;
}
}
