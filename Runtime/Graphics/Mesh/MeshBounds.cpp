// Mesh bounds, bind poses and the skinning caches derived from them.

#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

// [SECTION] Skin

void Mesh::SetBindPoses(const Matrix4x4f* poses, size_t count)
{
    GetWritableSharedMeshData().m_BindPose.assign(poses, poses + count);
    m_CachedBonesAABB.clear();
}

// [SECTION] Bounds

namespace
{
// The position channel when it is Float with at least 3 components.
StrideIterator<Vector3f> PositionsOf(const VertexData& v)
{
    const ChannelInfo& c = v.GetChannel(kShaderChannelVertex);
    if (!c.IsValid() || c.format != kChannelFormatFloat || c.dimension < 3)
        return StrideIterator<Vector3f>();
    return v.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
}

AABB ToCenterExtent(const MinMaxAABB& box, bool any)
{
    return any ? AABB(box.GetCenter(), box.GetExtent()) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}
} // namespace

void Mesh::RecalculateBoundsInternal()
{
    UnshareMeshData();
    const VertexData& v = GetVertexData();
    const unsigned n = v.GetVertexCount();
    MinMaxAABB box;
    StrideIterator<Vector3f> p = PositionsOf(v);
    if (!p.IsNull())
    {
        for (unsigned i = 0; i < n; ++i)
            box.Encapsulate(p[i]);
        for (const BlendShapeVertex& s : m_Shapes.vertices)
            if (s.index < n)
                box.Encapsulate(p[s.index] + s.vertex);
    }
    m_LocalAABB = ToCenterExtent(box, n > 0);
    for (int i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubmeshBoundsInternal(i);
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyObjectUsers(kDidModifyBounds);
    m_IntermediateUsers.Notify(IntermediateUsers::kBoundsChanged);
}

void Mesh::RecalculateSubmeshBoundsInternal(int submesh)
{
    SharedMeshData& data = GetWritableSharedMeshData();
    SubMesh& sm = data.m_SubMeshes[submesh];
    const uint16_t* indices = GetSubMeshBuffer16(submesh);
    StrideIterator<Vector3f> p = PositionsOf(data.m_VertexData);
    MinMaxAABB box;
    bool any = false;
    if (indices != nullptr && !p.IsNull())
    {
        const unsigned n = data.m_VertexData.GetVertexCount();
        for (uint32_t i = 0; i < sm.indexCount; ++i)
            if (indices[i] < n)
            {
                box.Encapsulate(p[indices[i]]);
                any = true;
            }
    }
    sm.localAABB = ToCenterExtent(box, any);
}

// [SECTION] Per-bone bounds

bool Mesh::VerifyBoneIndices(int boneCount)
{
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex == -1)
    {
        m_MaxBoneIndex = -2;
        int32_t largest = 0;
        for (const BoneInfluence& influence : m_SharedMeshData->m_Skin)
            for (int32_t b : influence.boneIndex)
            {
                if (b < 0)
                    return false;
                largest = std::max(largest, b);
            }
        m_MaxBoneIndex = largest;
    }
    return m_MaxBoneIndex < boneCount;
}

void ComputeBoneBindPoseAABB(const Matrix4x4f* bindPoses, StrideIterator<Vector3f> positions,
                             const BoneInfluence* influences, unsigned vertexCount,
                             const dynamic_array<BlendShapeVertex>& shapeVertices, MinMaxAABB* out)
{
    if (positions.IsNull())
        return;
    if (shapeVertices.empty())
    {
        for (unsigned v = 0; v < vertexCount; ++v)
            for (int k = 0; k < 4; ++k)
                if (influences[v].weight[k] > 0.0f)
                {
                    const int b = influences[v].boneIndex[k];
                    out[b].Encapsulate(bindPoses[b].MultiplyPoint3(positions[v]));
                }
        return;
    }
    // The smallest and largest position each vertex takes over all shapes at full weight.
    constexpr size_t kStackBytes = 2000;
    const bool onStack = size_t(vertexCount) * sizeof(Vector3f) + 15 < kStackBytes;
    Vector3f stackLow[kStackBytes / sizeof(Vector3f)];
    Vector3f stackHigh[kStackBytes / sizeof(Vector3f)];
    dynamic_array<Vector3f> heapLow(kMemTempAlloc), heapHigh(kMemTempAlloc);
    if (!onStack)
    {
        heapLow.resize_uninitialized(vertexCount);
        heapHigh.resize_uninitialized(vertexCount);
    }
    Vector3f* low = onStack ? stackLow : heapLow.data();
    Vector3f* high = onStack ? stackHigh : heapHigh.data();
    for (unsigned v = 0; v < vertexCount; ++v)
        low[v] = high[v] = positions[v];
    for (const BlendShapeVertex& s : shapeVertices)
    {
        if (s.index >= vertexCount)
            continue;
        const Vector3f q = positions[s.index] + s.vertex;
        low[s.index] = Vector3f(std::min(low[s.index].x, q.x), std::min(low[s.index].y, q.y), std::min(low[s.index].z, q.z));
        high[s.index] = Vector3f(std::max(high[s.index].x, q.x), std::max(high[s.index].y, q.y), std::max(high[s.index].z, q.z));
    }
    for (unsigned v = 0; v < vertexCount; ++v)
        for (int k = 0; k < 4; ++k)
            if (influences[v].weight[k] > 0.0f)
            {
                const int b = influences[v].boneIndex[k];
                out[b].Encapsulate(bindPoses[b].MultiplyPoint3(low[v]));
                out[b].Encapsulate(bindPoses[b].MultiplyPoint3(high[v]));
            }
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const SharedMeshData& data = *m_SharedMeshData;
    const int boneCount = int(data.m_BindPose.size());
    if (m_CachedBonesAABB.size() == size_t(boneCount))
        return m_CachedBonesAABB;
    if (VerifyBoneIndices(boneCount))
    {
        m_CachedBonesAABB.clear();
        m_CachedBonesAABB.resize_initialized(size_t(boneCount), MinMaxAABB());
        const unsigned n = std::min<unsigned>(GetVertexCount(), unsigned(data.m_Skin.size()));
        ComputeBoneBindPoseAABB(data.m_BindPose.data(), PositionsOf(data.m_VertexData), data.m_Skin.data(), n,
                                m_Shapes.vertices, m_CachedBonesAABB.data());
        return m_CachedBonesAABB;
    }
    ErrorStringObjectID("Bone influences index is not within the number of bones.", GetInstanceID());
    m_CachedBonesAABB.clear();
    return m_CachedBonesAABB;
}

// [SECTION] Reduced weights and device skin sources

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    SharedMeshData& data = *m_SharedMeshData;
    if (data.m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4: return data.m_Skin.data();
        case 2:
            if (data.m_Skin2.empty())
            {
                data.m_Skin2.resize_uninitialized(data.m_Skin.size());
                for (size_t i = 0; i < data.m_Skin.size(); ++i)
                {
                    const BoneInfluence& s = data.m_Skin[i];
                    BoneInfluence2& d = data.m_Skin2[i];
                    const float sum = s.weight[0] + s.weight[1];
                    // Weights only on the later bones have no two-bone form: all on the first.
                    d.weight[0] = sum != 0.0f ? s.weight[0] / sum : 1.0f;
                    d.weight[1] = sum != 0.0f ? s.weight[1] / sum : 0.0f;
                    d.boneIndex[0] = s.boneIndex[0];
                    d.boneIndex[1] = s.boneIndex[1];
                }
            }
            return data.m_Skin2.data();
        case 1:
            if (data.m_Skin1.empty())
            {
                data.m_Skin1.resize_uninitialized(data.m_Skin.size());
                for (size_t i = 0; i < data.m_Skin.size(); ++i)
                    data.m_Skin1[i] = data.m_Skin[i].boneIndex[0];
            }
            return data.m_Skin1.data();
        default: return nullptr;
    }
}

namespace
{
size_t SkinSourceSizePerVertex(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
        case 1: return 4;
        case 2: return sizeof(BoneInfluence2);
        case 4: return sizeof(BoneInfluence);
        default: return 1;
    }
}
} // namespace

GfxBuffer* Mesh::QueryGpuSkinSourceBuffer(int bonesPerVertex)
{
    const void* influences = GetSkinInfluence(bonesPerVertex);
    if (influences == nullptr || m_SharedMeshData->m_IndexBuffer.empty())
        return nullptr;
    GfxBuffer*& slot = m_GpuSkinSourceBuffers[bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2];
    if (slot != nullptr)
        return slot;
    GfxDevice& device = GetGfxDevice();
    slot = device.CreateVertexBuffer();
    if (slot != nullptr)
        device.UpdateBuffer(slot, GfxBufferMode(0), GfxBufferLabel(0),
                            SkinSourceSizePerVertex(bonesPerVertex) * m_SharedMeshData->m_Skin.size(), influences, 0);
    return slot;
}

void Mesh::InvalidateGpuSkinSourceBuffers()
{
    for (GfxBuffer*& buffer : m_GpuSkinSourceBuffers)
    {
        if (buffer != nullptr)
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void Mesh::ClearSkinCache()
{
    m_CachedBonesAABB.clear();
    m_SharedMeshData->m_Skin2.clear();
    m_SharedMeshData->m_Skin1.clear();
    m_MaxBoneIndex = -1;
    InvalidateGpuSkinSourceBuffers();
}
