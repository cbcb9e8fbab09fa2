#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include <cstring>
#include <new>

namespace
{
const size_t kSkinRecordAlign = 64;
const float kBlendShapeEpsilon = 0.0001f;

size_t AlignUp(size_t value, size_t align) { return (value + align - 1) / align * align; }

// [SECTION] The generic routines: the same arithmetic as the vector kernels, any stride.

struct BlendedMatrix
{
    float m[16];
};

inline void Accumulate(BlendedMatrix& out, const Matrix4x4f& bone, float weight, bool first)
{
    for (int i = 0; i < 16; ++i)
        out.m[i] = first ? bone.m_Data[i] * weight : out.m[i] + bone.m_Data[i] * weight;
}

inline void MulPoint(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

inline void MulVector(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2];
}

template <int Bones>
inline const float* VertexMatrix(const Matrix4x4f* poses, const uint8_t* influence, BlendedMatrix& scratch)
{
    if (Bones == 1)
    {
        int32_t bone;
        std::memcpy(&bone, influence, sizeof bone);
        return poses[bone].m_Data;
    }
    float weight[Bones];
    int32_t bone[Bones];
    std::memcpy(weight, influence, sizeof weight);
    std::memcpy(bone, influence + sizeof weight, sizeof bone);
    for (int i = 0; i < Bones; ++i)
        Accumulate(scratch, poses[bone[i]], weight[i], i == 0);
    return scratch.m;
}

template <int Bones, bool Normals, bool Tangents>
void SkinGeneric(const SkinMeshInfo& info)
{
    const size_t influenceSize = Bones == 1 ? 4 : Bones == 2 ? 16 : 32;
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    const uint8_t* influence = static_cast<const uint8_t*>(info.compactSkin);
    BlendedMatrix scratch;
    for (int v = 0; v < info.vertexCount; ++v)
    {
        const float* m = VertexMatrix<Bones>(info.cachedPose, influence + influenceSize * size_t(v), scratch);
        const uint8_t* src = in + size_t(info.inStride) * size_t(v);
        uint8_t* dst = out + size_t(info.outStride) * size_t(v);
        // Read everything first: input and output may be the same memory.
        float p[3], n[3], t[4], result[3];
        std::memcpy(p, src, sizeof p);
        if (Normals)
            std::memcpy(n, src + info.normalOffset, sizeof n);
        if (Tangents)
            std::memcpy(t, src + info.tangentOffset, sizeof t);
        MulPoint(m, p, result);
        std::memcpy(dst, result, sizeof result);
        if (Normals)
        {
            MulVector(m, n, result);
            std::memcpy(dst + info.normalOffset, result, sizeof result);
        }
        if (Tangents)
        {
            MulVector(m, t, result);
            std::memcpy(dst + info.tangentOffset, result, sizeof result);
            std::memcpy(dst + info.tangentOffset + 12, &t[3], sizeof(float));
        }
    }
}

template <int Bones>
void SkinGenericForChannels(const SkinMeshInfo& info)
{
    if (!info.skinNormals)
        SkinGeneric<Bones, false, false>(info);
    else if (info.skinTangents)
        SkinGeneric<Bones, true, true>(info);
    else
        SkinGeneric<Bones, true, false>(info);
}

void TransformPositionsBy3x3(const SkinMeshInfo& info)
{
    const float* m = info.cachedPose[0].m_Data;
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    for (int v = 0; v < info.vertexCount; ++v)
    {
        float p[3], result[3];
        std::memcpy(p, in + size_t(info.inStride) * size_t(v), sizeof p);
        MulVector(m, p, result);
        std::memcpy(out + size_t(info.outStride) * size_t(v), result, sizeof result);
    }
}
} // namespace

// [SECTION] Records

SkinMeshInfo* SkinMeshInfo::Allocate(int boneCount, int blendShapeCount)
{
    const size_t recordSize = AlignUp(sizeof(SkinMeshInfo), kSkinRecordAlign);
    // At least one matrix: a record without bones may still carry one (a cloth's root scale).
    const int matrices = boneCount > 0 ? boneCount : 1;
    const size_t matrixBytes = size_t(matrices) * sizeof(Matrix4x4f);
    const size_t weightBytes = size_t(blendShapeCount > 0 ? blendShapeCount : 0) * sizeof(float);
    uint8_t* block = static_cast<uint8_t*>(malloc_internal(recordSize + matrixBytes + weightBytes, kSkinRecordAlign,
                                                           kMemTempJobAlloc, 0, __FILE__, __LINE__));
    std::memset(block, 0, recordSize);
    SkinMeshInfo* info = new (block) SkinMeshInfo();
    info->boneCount = boneCount > 0 ? boneCount : 0;
    if (boneCount > 0)
        info->cachedPose = reinterpret_cast<Matrix4x4f*>(block + recordSize);
    if (blendShapeCount > 0)
    {
        info->blendshapeWeights = reinterpret_cast<float*>(block + recordSize + matrixBytes);
        info->blendshapeCount = blendShapeCount;
    }
    return info;
}

Matrix4x4f* SkinMeshInfo::ReservedMatrices()
{
    return reinterpret_cast<Matrix4x4f*>(reinterpret_cast<uint8_t*>(this) + AlignUp(sizeof(SkinMeshInfo), kSkinRecordAlign));
}

void SkinMeshInfo::Deallocate(SkinMeshInfo* info)
{
    if (info == nullptr)
        return;
    if (!info->fence.IsNull())
        CompleteFenceInternal(info->fence);
    if (info->sharedMesh != nullptr)
        info->sharedMesh->Release(kMemVertexData);
    info->~SkinMeshInfo();
    free_alloc_internal(info, kMemTempJobAlloc);
}

// [SECTION] Deformation

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (!info.fence.IsNull())
        CompleteFenceInternal(info.fence);
    if (info.outVertices == nullptr || info.vertexCount <= 0 || info.inVertices == nullptr)
        return;
    const size_t bytes = size_t(info.inStride) * size_t(info.vertexCount);
    const bool hasBones = info.boneCount > 0 && info.cachedPose != nullptr && info.compactSkin != nullptr;
    const bool hasShapes = info.blendshapeCount > 0 && info.blendshapes != nullptr && info.blendshapeWeights != nullptr;
    if (!hasBones && !hasShapes)
    {
        std::memcpy(info.outVertices, info.inVertices, bytes);
        if (info.cachedPose != nullptr)
            TransformPositionsBy3x3(info);
        return;
    }

    void* shaped = nullptr;
    if (hasShapes)
    {
        shaped = malloc_internal(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
        ApplyBlendShapes(info, shaped);
        if (!hasBones)
            std::memcpy(info.outVertices, shaped, bytes);
    }
    // Influences come checked from the mesh; a record with too few of them is refused all the same.
    if (hasBones && info.influenceCount >= info.vertexCount)
    {
        SkinMeshInfo skin = info;
        if (shaped != nullptr)
            skin.inVertices = shaped;
        if (!SkinMeshOptimizedMobile(skin))
            SkinMeshMathLib(skin);
    }
    if (shaped != nullptr)
        free_alloc_internal(shaped, kMemTempAlloc);
}

void DeformSkinnedMeshJob(GeometryJobData* job)
{
    SkinMeshInfo& info = *reinterpret_cast<SkinMeshInfo*>(job);
    if (info.geometry.vertexData != nullptr)
        info.outVertices = info.geometry.vertexData;
    DeformSkinnedMesh(info);
    if (info.deallocateAfterJob)
        SkinMeshInfo::Deallocate(&info);
}

bool SkinMeshOptimizedMobile(SkinMeshInfo& info)
{
    if (info.skinTangents && !info.skinNormals)
        return false;
    const TransformVerticesKind kind =
        !info.skinNormals ? kTransformVerticesXYZ : (info.skinTangents ? kTransformVerticesXYZNT : kTransformVerticesXYZN);
    const int packed = kind == kTransformVerticesXYZ ? 12 : (kind == kTransformVerticesXYZN ? 24 : 40);
    // The kernels step by the packed size: another layout goes to the generic routines.
    if (info.inStride != packed || info.outStride != packed || (info.skinNormals && info.normalOffset != 12) ||
        (info.skinTangents && info.tangentOffset != 24))
        return false;
    SkinVerticesFunc skin = GetSkinVerticesFunc(info.bonesPerVertex, kind);
    if (skin == nullptr || info.vertexCount <= 0)
        return true; // another bone count: handled, the output untouched
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    skin(info.cachedPose, in, in + size_t(packed) * size_t(info.vertexCount), info.compactSkin, info.outVertices);
    return true;
}

void SkinMeshMathLib(SkinMeshInfo& info)
{
    if (info.vertexCount <= 0)
        return;
    switch (info.bonesPerVertex)
    {
        case 1: SkinGenericForChannels<1>(info); break;
        case 2: SkinGenericForChannels<2>(info); break;
        case 4: SkinGenericForChannels<4>(info); break;
        default: break;
    }
}

// [SECTION] Blend shapes

void ApplyBlendShapes(SkinMeshInfo& info, void* destination)
{
    std::memcpy(destination, info.inVertices, size_t(info.inStride) * size_t(info.vertexCount));
    const BlendShapeData& data = *info.blendshapes;
    const BlendShapeVertex* vertices = data.vertices.data();
    const int channels = std::min<int>(info.blendshapeCount, int(data.channels.size()));
    for (int c = 0; c < channels; ++c)
    {
        const float w = info.blendshapeWeights[c];
        if (w <= kBlendShapeEpsilon)
            continue;
        const MeshBlendShapeChannel& channel = data.channels[size_t(c)];
        const int first = channel.frameIndex;
        const int count = channel.frameCount;
        if (count <= 0 || first < 0 || size_t(first) + size_t(count) > data.shapes.size() ||
            size_t(first) + size_t(count) > data.fullWeights.size())
            continue;
        const float f0 = data.fullWeights[size_t(first)];
        if (w < f0 || count == 1)
        {
            ApplyBlendShape(data.shapes[size_t(first)], vertices, w / f0, info, destination);
            continue;
        }
        int upper = first + count - 1;
        for (int f = first + 1; f < first + count; ++f)
            if (!(data.fullWeights[size_t(f)] < w))
            {
                upper = f;
                break;
            }
        const int lower = upper - 1;
        const float a = (w - data.fullWeights[size_t(lower)]) /
                        (data.fullWeights[size_t(upper)] - data.fullWeights[size_t(lower)]);
        ApplyBlendShape(data.shapes[size_t(lower)], vertices, 1.0f - a, info, destination);
        ApplyBlendShape(data.shapes[size_t(upper)], vertices, a, info, destination);
    }
}

void ApplyBlendShape(const MeshBlendShape& shape, const BlendShapeVertex* vertices, float weight,
                     const SkinMeshInfo& info, void* destination)
{
    if (!(weight > kBlendShapeEpsilon))
        return;
    if (weight > 1.0f)
        weight = 1.0f;
    uint8_t* base = static_cast<uint8_t*>(destination);
    const bool normals = info.skinNormals && shape.hasNormals;
    const bool tangents = normals && info.skinTangents && shape.hasTangents;
    for (uint32_t i = 0; i < shape.vertexCount; ++i)
    {
        const BlendShapeVertex& delta = vertices[shape.firstVertex + i];
        if (delta.index >= uint32_t(info.vertexCount))
            continue;
        uint8_t* vertex = base + size_t(info.inStride) * delta.index;
        float v[3];
        std::memcpy(v, vertex, sizeof v);
        for (int k = 0; k < 3; ++k)
            v[k] += weight * delta.vertex[k];
        std::memcpy(vertex, v, sizeof v);
        if (normals)
        {
            std::memcpy(v, vertex + info.normalOffset, sizeof v);
            for (int k = 0; k < 3; ++k)
                v[k] += weight * delta.normal[k];
            std::memcpy(vertex + info.normalOffset, v, sizeof v);
        }
        if (tangents)
        {
            std::memcpy(v, vertex + info.tangentOffset, sizeof v);
            for (int k = 0; k < 3; ++k)
                v[k] += weight * delta.tangent[k];
            std::memcpy(vertex + info.tangentOffset, v, sizeof v);
        }
    }
}

std::string GetChannelName(const BlendShapeData& data, int index)
{
    if (index < 0 || size_t(index) >= data.channels.size())
        return std::string();
    const char* name = data.channels[size_t(index)].name.c_str();
    return name != nullptr ? std::string(name) : std::string();
}

int GetChannelIndex(const BlendShapeData& data, const char* name)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
    {
        const char* channel = data.channels[i].name.c_str();
        if (channel != nullptr && name != nullptr && std::strcmp(channel, name) == 0)
            return int(i);
    }
    return -1;
}

int GetChannelIndex(const BlendShapeData& data, uint32_t nameHash)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].nameHash == nameHash)
            return int(i);
    return -1;
}

void ClearBlendShapes(BlendShapeData& data)
{
    data.vertices.clear();
    data.shapes.clear();
    data.channels.clear();
    data.fullWeights.clear();
}
