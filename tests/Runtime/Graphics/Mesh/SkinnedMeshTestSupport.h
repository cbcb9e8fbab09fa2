#pragma once
// The small skinned mesh of the skinned-renderer tests: vertices at (0, 1, 0) and (0, 2, 0), one
// triangle over them, bind poses of two bones moving by (0, -1, 0) and (0, -2, 0), and (apart)
// the weights putting vertex i on bone i.

#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cstring>

namespace skintest
{
inline void ShapeTwoBoneMesh(Mesh& mesh)
{
    mesh.ResizeVertices(2, 1u << kShaderChannelVertex);
    StrideIterator<Vector3f> p = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    p[0] = Vector3f(0, 1, 0);
    p[1] = Vector3f(0, 2, 0);
    SharedMeshData& data = mesh.GetWritableSharedMeshData();
    const uint16_t triangle[3] = {0, 1, 1};
    data.m_IndexBuffer.resize_initialized(sizeof triangle, 0);
    std::memcpy(data.m_IndexBuffer.data(), triangle, sizeof triangle);
    SubMesh sm;
    sm.indexCount = 3;
    sm.vertexCount = 2;
    data.m_SubMeshes.clear();
    data.m_SubMeshes.push_back(sm);
    Matrix4x4f bind[2];
    bind[0].SetTranslate(Vector3f(0, -1, 0));
    bind[1].SetTranslate(Vector3f(0, -2, 0));
    mesh.SetBindPoses(bind, 2);
}

inline void SetTwoBoneWeights(Mesh& mesh)
{
    BoneInfluence skin[2];
    skin[0].weight[0] = 1;
    skin[1].weight[0] = 1;
    skin[1].boneIndex[0] = 1;
    mesh.SetBoneWeights(skin, 2);
}
} // namespace skintest
