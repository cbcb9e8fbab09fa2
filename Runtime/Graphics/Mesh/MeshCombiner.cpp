#include "Runtime/Graphics/Mesh/MeshCombiner.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const uint32_t kTexCoordChannels[4] = {kShaderChannelTexCoord0, kShaderChannelTexCoord1, kShaderChannelTexCoord2,
                                       kShaderChannelTexCoord3};

const uint64_t kMaxCombinedVertices = 0x7FFFFFFF;

uint32_t Bit(int channel) { return 1u << channel; }

bool IsIdentityScaleOffset(const Vector4f& st) { return st.x == 1.0f && st.y == 1.0f && st.z == 0.0f && st.w == 0.0f; }

// The channels the instance's two meshes hold together.
uint32_t InstanceChannels(const CombineInstance& instance)
{
    uint32_t channels = instance.mesh->GetAvailableChannels();
    if (instance.additionalVertexStreams != nullptr)
        channels |= instance.additionalVertexStreams->GetAvailableChannels();
    return channels;
}

int ChannelDimension(const CombineInstance& instance, int channel)
{
    const Mesh* source = nullptr;
    IsBatchableAndGetMeshForChannel(instance, ShaderChannel(channel), source);
    return source != nullptr ? source->GetVertexData().GetChannel(channel).dimension : 0;
}

// The 3x3 part's scale: uniform (one factor, 1 when none) or not.
struct ScaleKind
{
    bool nonUniform = false;
    float uniformScale = 1.0f;
};

ScaleKind ScaleOf(const Matrix4x4f& m)
{
    const float sx = Magnitude(m.GetAxisX()), sy = Magnitude(m.GetAxisY()), sz = Magnitude(m.GetAxisZ());
    const float tolerance = 1e-5f * std::max({sx, sy, sz, 1.0f});
    ScaleKind kind;
    if (std::fabs(sx - sy) > tolerance || std::fabs(sx - sz) > tolerance)
        kind.nonUniform = true;
    else if (std::fabs(sx - 1.0f) > 1e-5f && sx > 0.0f)
        kind.uniformScale = sx;
    return kind;
}

float Determinant3x3(const Matrix4x4f& m)
{
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
           m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

// The destination streams moved to the first vertex of a range.
void StreamsAt(const VertexDataInfo& data, unsigned firstVertex, StreamInfo out[kMaxVertexStreams])
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        out[s] = data.GetStream(s);
        out[s].offset += firstVertex * out[s].stride;
    }
}

// Copies source's channel from into target's channel to (converting format and dimension) for
// count vertices starting at firstVertex.
void CopyChannelInto(const Mesh& source, int from, VertexDataInfo& target, int to, unsigned firstVertex, unsigned count)
{
    const VertexDataInfo& src = source.GetVertexData();
    ChannelInfo srcChannels[kShaderChannelCount] = {};
    srcChannels[to] = src.GetChannel(from);
    StreamInfo dstStreams[kMaxVertexStreams];
    StreamsAt(target, firstVertex, dstStreams);
    CopyChannels(count, Bit(to), src.GetStreams(), srcChannels, src.GetDataPtr(), dstStreams, target.GetChannels(),
                 target.GetDataPtr());
}

template <class T>
StrideIterator<T> TargetChannel(VertexDataInfo& target, int channel, unsigned firstVertex)
{
    const ChannelInfo& c = target.GetChannel(channel);
    const StreamInfo& s = target.GetStream(c.stream);
    return StrideIterator<T>(target.GetDataPtr() + s.offset + c.offset + size_t(firstVertex) * s.stride, s.stride);
}

// The source of texture coordinate k: the highest one at or below k the mesh has (down to 1), else 0.
int TexCoordSource(const CombineInstance& instance, int k, const Mesh*& source)
{
    for (int j = k; j >= 1; --j)
        if (IsBatchableAndGetMeshForChannel(instance, ShaderChannel(kTexCoordChannels[j]), source) && source != nullptr)
            return int(kTexCoordChannels[j]);
    IsBatchableAndGetMeshForChannel(instance, kShaderChannelTexCoord0, source);
    return kShaderChannelTexCoord0;
}

void FillInstanceVertices(const CombineInstance& instance, VertexDataInfo& target, unsigned first, bool transform)
{
    const unsigned count = instance.mesh->GetVertexCount();
    const uint32_t targetChannels = target.GetChannelMask();
    const Matrix4x4f& m = instance.transform;
    const ScaleKind scale = ScaleOf(m);
    const Mesh* source = nullptr;

    // Positions.
    IsBatchableAndGetMeshForChannel(instance, kShaderChannelVertex, source);
    if (source != nullptr)
    {
        CopyChannelInto(*source, kShaderChannelVertex, target, kShaderChannelVertex, first, count);
        if (transform)
        {
            StrideIterator<Vector3f> p = TargetChannel<Vector3f>(target, kShaderChannelVertex, first);
            for (unsigned i = 0; i < count; ++i, ++p)
                *p = m.MultiplyPoint3(*p);
        }
    }

    // Normals.
    if (targetChannels & Bit(kShaderChannelNormal))
    {
        StrideIterator<Vector3f> n = TargetChannel<Vector3f>(target, kShaderChannelNormal, first);
        IsBatchableAndGetMeshForChannel(instance, kShaderChannelNormal, source);
        if (source == nullptr)
        {
            for (unsigned i = 0; i < count; ++i, ++n)
                *n = Vector3f(0, 1, 0);
        }
        else
        {
            CopyChannelInto(*source, kShaderChannelNormal, target, kShaderChannelNormal, first, count);
            if (transform && scale.nonUniform)
            {
                Matrix3x3f inverseTranspose(m);
                inverseTranspose.InvertTranspose();
                for (unsigned i = 0; i < count; ++i, ++n)
                    *n = NormalizeOrZero(inverseTranspose.MultiplyVector3(*n));
            }
            else if (transform)
            {
                const float inverseScale = 1.0f / scale.uniformScale;
                for (unsigned i = 0; i < count; ++i, ++n)
                    *n = m.MultiplyVector3(*n) * inverseScale;
            }
        }
    }

    // Tangents.
    if (targetChannels & Bit(kShaderChannelTangent))
    {
        StrideIterator<Vector4f> t = TargetChannel<Vector4f>(target, kShaderChannelTangent, first);
        IsBatchableAndGetMeshForChannel(instance, kShaderChannelTangent, source);
        if (source == nullptr)
        {
            for (unsigned i = 0; i < count; ++i, ++t)
                *t = Vector4f(1, 0, 0, 1);
        }
        else
        {
            CopyChannelInto(*source, kShaderChannelTangent, target, kShaderChannelTangent, first, count);
            if (transform)
            {
                const float inverseScale = 1.0f / scale.uniformScale;
                for (unsigned i = 0; i < count; ++i, ++t)
                {
                    Vector3f xyz = m.MultiplyVector3(Vector3f(t->x, t->y, t->z)) * inverseScale;
                    if (scale.nonUniform)
                        xyz = NormalizeOrZero(xyz);
                    *t = Vector4f(xyz.x, xyz.y, xyz.z, t->w);
                }
            }
        }
    }

    // Texture coordinates, with the lightmap scale-offsets on uv1 and uv2.
    for (int k = 0; k < 4; ++k)
    {
        const int channel = int(kTexCoordChannels[k]);
        if ((targetChannels & Bit(channel)) == 0)
            continue;
        const int from = TexCoordSource(instance, k, source);
        if (source != nullptr)
            CopyChannelInto(*source, from, target, channel, first, count);
        const ChannelInfo& info = target.GetChannel(channel);
        const Vector4f* st = k == 1 ? &instance.lightmapScaleOffset : k == 2 ? &instance.realtimeLightmapScaleOffset : nullptr;
        if (st == nullptr || info.dimension < 2 || IsIdentityScaleOffset(*st))
            continue;
        StrideIterator<Vector2f> uv = TargetChannel<Vector2f>(target, channel, first);
        for (unsigned i = 0; i < count; ++i, ++uv)
            *uv = Vector2f(uv->x * st->x + st->z, uv->y * st->y + st->w);
    }

    // Colours.
    if (targetChannels & Bit(kShaderChannelColor))
    {
        IsBatchableAndGetMeshForChannel(instance, kShaderChannelColor, source);
        if (source != nullptr)
            CopyChannelInto(*source, kShaderChannelColor, target, kShaderChannelColor, first, count);
        else
        {
            StrideIterator<ColorRGBA32> c = TargetChannel<ColorRGBA32>(target, kShaderChannelColor, first);
            for (unsigned i = 0; i < count; ++i, ++c)
                *c = ColorRGBA32(255, 255, 255, 255);
        }
    }
}

bool HasSkin(const Mesh& mesh)
{
    return !mesh.GetSharedMeshData().m_Skin.empty() && !mesh.GetSharedMeshData().m_BindPose.empty();
}

// The instance's range from offset must lie inside the target's vertices and 16-bit indices.
bool FitsTarget(const CombineInstance& instance, int64_t offset, unsigned targetVertexCount)
{
    const int64_t end = offset + int64_t(instance.mesh->GetVertexCount());
    return offset >= 0 && end <= int64_t(targetVertexCount) && end <= 65536;
}
} // namespace

bool IsMeshBatchable(const CombineInstance& instance)
{
    const Mesh* mesh = instance.mesh;
    if (mesh == nullptr || mesh->GetVertexData().GetDataPtr() == nullptr)
        return false;
    if (instance.subMeshIndex < 0 || instance.subMeshIndex >= mesh->GetSubMeshCount())
        return false;
    const Mesh* extra = instance.additionalVertexStreams;
    return extra == nullptr || extra->GetVertexCount() == mesh->GetVertexCount();
}

bool IsBatchableAndGetMeshForChannel(const CombineInstance& instance, ShaderChannel channel, const Mesh*& source)
{
    source = nullptr;
    if (!IsMeshBatchable(instance))
        return false;
    const Mesh* extra = instance.additionalVertexStreams;
    if (extra != nullptr && extra->GetVertexData().GetDataPtr() != nullptr && extra->GetVertexData().HasChannel(channel))
        source = extra;
    else if (instance.mesh->GetVertexData().HasChannel(channel))
        source = instance.mesh;
    return true;
}

void CombineMeshVerticesForStaticBatching(const CombineInstances& instances, const char* name, Mesh& mesh,
                                          bool transformVertices)
{
    // Counts, channels and layout over the batchable instances.
    uint64_t vertexCount = 0;
    uint32_t channels = 0;
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    int texCoordDimension[4] = {};
    size_t bindPoseCount = 0;
    bool includeSkin = false;
    for (const CombineInstance& instance : instances)
    {
        if (!IsMeshBatchable(instance))
            continue;
        vertexCount += instance.mesh->GetVertexCount();
        const uint32_t own = InstanceChannels(instance);
        channels |= own;
        for (int k = 0; k < 4; ++k)
            texCoordDimension[k] = std::max(texCoordDimension[k], ChannelDimension(instance, int(kTexCoordChannels[k])));
        const bool hasUv0 = (own & Bit(kShaderChannelTexCoord0)) != 0;
        const int uv0Dimension = ChannelDimension(instance, kShaderChannelTexCoord0);
        if (hasUv0 && (own & Bit(kShaderChannelTexCoord1)) == 0 && !IsIdentityScaleOffset(instance.lightmapScaleOffset))
        {
            channels |= Bit(kShaderChannelTexCoord1);
            texCoordDimension[1] = std::max(texCoordDimension[1], uv0Dimension);
        }
        if (hasUv0 && (own & Bit(kShaderChannelTexCoord2)) == 0 &&
            !IsIdentityScaleOffset(instance.realtimeLightmapScaleOffset))
        {
            channels |= Bit(kShaderChannelTexCoord2);
            texCoordDimension[2] = std::max(texCoordDimension[2], uv0Dimension);
        }
        bindPoseCount += instance.mesh->GetSharedMeshData().m_BindPose.size();
        includeSkin = includeSkin || HasSkin(*instance.mesh);
    }
    for (int k = 0; k < 4; ++k)
    {
        if (k > 0)
            texCoordDimension[k] = std::max(texCoordDimension[k], texCoordDimension[k - 1]);
        ChannelFormatDimension& c = layout.channels[kTexCoordChannels[k]];
        c.format = kChannelFormatFloat;
        c.dimension = uint8_t(std::clamp(texCoordDimension[k], 1, 4));
    }
    channels |= Bit(kShaderChannelVertex);

    mesh.Clear(false);
    if (vertexCount > kMaxCombinedVertices)
    {
        ErrorStringObjectID("Too many vertices to combine into one mesh", mesh.GetInstanceID());
        return;
    }
    mesh.ResizeVertices(unsigned(vertexCount), channels, channels, layout);
    mesh.SetName(name != nullptr ? name : "");
    mesh.SetVertexColorsSwizzled(false);
    if (includeSkin)
    {
        std::vector<BoneInfluence> zeros(static_cast<size_t>(vertexCount));
        mesh.SetBoneWeights(zeros.data(), zeros.size());
        std::vector<Matrix4x4f> poses(bindPoseCount);
        mesh.SetBindPoses(poses.data(), poses.size());
        std::vector<uint32_t> hashes(bindPoseCount, 0u);
        mesh.SetBoneNameHashes(hashes.data(), hashes.size());
    }

    SharedMeshData& data = mesh.GetWritableSharedMeshData();
    VertexDataInfo& target = data.m_VertexData;
    std::vector<uint32_t> boneHashes(bindPoseCount, 0u);
    unsigned first = 0;
    size_t poseBase = 0;
    bool rootHashTaken = false;
    for (const CombineInstance& instance : instances)
    {
        if (!IsMeshBatchable(instance))
            continue;
        const Mesh& source = *instance.mesh;
        const unsigned count = source.GetVertexCount();
        if (target.GetDataPtr() != nullptr && count > 0)
            FillInstanceVertices(instance, target, first, transformVertices);
        if (includeSkin)
        {
            const SharedMeshData& sourceData = source.GetSharedMeshData();
            if (sourceData.m_Skin.size() == count)
                for (unsigned i = 0; i < count; ++i)
                {
                    BoneInfluence influence = sourceData.m_Skin[i];
                    for (int32_t& bone : influence.boneIndex)
                        bone += int32_t(poseBase);
                    data.m_Skin[first + i] = influence;
                }
            const size_t poses = sourceData.m_BindPose.size();
            std::copy(sourceData.m_BindPose.begin(), sourceData.m_BindPose.end(), data.m_BindPose.begin() + poseBase);
            const dynamic_array<uint32_t>& hashes = source.GetBoneNameHashes();
            if (hashes.size() == poses)
                std::copy(hashes.begin(), hashes.end(), boneHashes.begin() + poseBase);
            poseBase += poses;
        }
        if (!rootHashTaken)
        {
            mesh.SetRootBoneNameHash(source.GetRootBoneNameHash());
            rootHashTaken = true;
        }
        first += count;
    }
    if (includeSkin)
    {
        mesh.SetBoneNameHashes(boneHashes.data(), boneHashes.size());
        mesh.ClearSkinCache();
    }
    mesh.SwizzleVertexColorsIfNeeded(true);
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), false);
    mesh.RecalculateBounds();
}

void ExtractMeshIndices(const CombineInstance& instance, uint32_t vertexOffset, std::vector<uint16_t>& out)
{
    const SharedMeshData& data = instance.mesh->GetSharedMeshData();
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    if (AppendTriangles(triangles, instance.subMeshIndex, data.m_SubMeshes, data) != kAppendTrianglesSuccess)
        return;
    const size_t start = out.size();
    const uint32_t vertexCount = instance.mesh->GetVertexCount();
    for (uint32_t index : triangles)
        out.push_back(uint16_t(std::min(index, vertexCount > 0 ? vertexCount - 1 : 0u) + vertexOffset));
    if (Determinant3x3(instance.transform) < 0.0f)
        std::reverse(out.begin() + std::ptrdiff_t(start), out.end());
}

void CombineMeshIndicesForStaticBatching(const CombineInstances& instances, Mesh& mesh, bool mergeSubMeshes,
                                         bool useVertexOffsets)
{
    const unsigned targetVertexCount = mesh.GetVertexCount();
    // Without vertex offsets each instance is only known to fit when it is extracted.
    auto batchable = [&](const CombineInstance& instance) {
        return IsMeshBatchable(instance) &&
               (!useVertexOffsets || FitsTarget(instance, instance.vertexOffset, targetVertexCount));
    };
    // The budget: each sub-mesh's index count or that of its triangle-list form, whichever is larger.
    size_t budget = 0;
    for (const CombineInstance& instance : instances)
    {
        if (!batchable(instance))
            continue;
        const SubMesh& subMesh = instance.mesh->GetSubMeshFast(instance.subMeshIndex);
        const size_t count = std::max<size_t>(subMesh.indexCount, subMesh.triangleIndexCount);
        const size_t expanded = subMesh.topology == kPrimitiveQuads ? size_t(subMesh.indexCount) / 4 * 6
                                : subMesh.topology == kPrimitiveTriangleStrip && subMesh.indexCount >= 3
                                    ? size_t(subMesh.indexCount - 2) * 3
                                    : 0;
        budget = mergeSubMeshes ? budget + std::max(count, expanded) : std::max({budget, count, expanded});
    }
    std::vector<uint16_t> indices;
    indices.reserve(budget + 1);

    uint32_t running = 0;
    auto extract = [&](const CombineInstance& instance) {
        const uint32_t offset = useVertexOffsets ? uint32_t(instance.vertexOffset) : running;
        if (useVertexOffsets || FitsTarget(instance, offset, targetVertexCount))
            ExtractMeshIndices(instance, offset, indices);
        running += instance.mesh->GetVertexCount();
    };
    if (mergeSubMeshes)
    {
        mesh.SetSubMeshCount(1, false);
        for (const CombineInstance& instance : instances)
            if (batchable(instance))
                extract(instance);
        mesh.SetIndicesComplex(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        return;
    }
    mesh.SetSubMeshCount(unsigned(std::max<size_t>(instances.size(), 1)), false);
    for (size_t i = 0; i < instances.size(); ++i)
    {
        indices.clear();
        if (batchable(instances[i]))
            extract(instances[i]);
        mesh.SetIndicesComplex(indices.data(), indices.size(), int(i), kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
}
