#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
enum : uint32_t
{
    kNormalsAndTangents = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent),
    kNormalsOnly = 1u << kShaderChannelNormal,
    kPositionAndColor = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor),
};

// What a channel the mesh lacks reads, through a stride of 0.
const Vector3f kZero3(0.0f, 0.0f, 0.0f);
const Vector4f kZero4(0.0f, 0.0f, 0.0f, 0.0f);
const ColorRGBA32 kWhite(255, 255, 255, 255);

template <class T>
StrideIterator<T> Constant(const T& value)
{
    return StrideIterator<T>(const_cast<T*>(&value), 0);
}

// The format the writer reads a channel in.
bool ReadsDirectly(int channel, const ChannelInfo& c)
{
    switch (channel)
    {
        case kShaderChannelVertex:
        case kShaderChannelNormal: return c.format == kChannelFormatFloat && c.dimension >= 3;
        case kShaderChannelColor: return c.format == kChannelFormatColor && c.dimension == 4;
        case kShaderChannelTangent: return c.format == kChannelFormatFloat && c.dimension == 4;
        default: return c.format == kChannelFormatFloat && c.dimension <= 4;
    }
}

void ScaleColumns(Matrix4x4f& m, const Vector3f& s)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) *= s[column];
}

// Bytes of one output vertex as TransformParticleMesh writes it.
uint32_t WrittenStride(uint32_t normalTangentMask, const VertexChannelsLayout& layout, int texCoordCount)
{
    uint32_t stride = 12 + 4 + ((normalTangentMask & kNormalsOnly) ? 12 : 0) +
                      ((normalTangentMask & (1u << kShaderChannelTangent)) ? 16 : 0);
    for (int c = 0; c < texCoordCount && c < 4; ++c)
        stride += 4u * layout.channels[kShaderChannelTexCoord0 + c].dimension;
    return stride;
}

using TransformFunction = void (*)(const ParticleMeshSource&, size_t, const ParticleSystemTempData&,
                                   const ParticleSystemParticlesTempData&, ColorRGBA32, const VertexChannelsLayout&,
                                   int, const Matrix4x4f&, const Matrix4x4f&, const Vector3f&, uint8_t*&);

// The instance for the mask; null for a mask PrepareForMeshRender never makes.
TransformFunction ChooseTransform(uint32_t normalTangentMask, bool sheet)
{
    switch (normalTangentMask)
    {
        case kNormalsAndTangents:
            return sheet ? &TransformParticleMesh<true, true, true> : &TransformParticleMesh<true, true, false>;
        case kNormalsOnly:
            return sheet ? &TransformParticleMesh<true, false, true> : &TransformParticleMesh<true, false, false>;
        case 0: return sheet ? &TransformParticleMesh<false, false, true> : &TransformParticleMesh<false, false, false>;
        default: return nullptr;
    }
}

// The mesh's indices rebased to the batch; a triangle naming a vertex the mesh lacks is written as
// a point on the batch's base, so it draws nothing and reads no other particle's vertices.
void WriteIndices(const uint16_t* source, uint32_t count, uint32_t vertexCount, uint32_t base, uint16_t* out)
{
    const uint16_t degenerate = uint16_t(base);
    uint32_t k = 0;
    for (; k + 3 <= count; k += 3)
    {
        const uint32_t a = source[k], b = source[k + 1], c = source[k + 2];
        if (a < vertexCount && b < vertexCount && c < vertexCount)
        {
            out[k] = uint16_t(base + a);
            out[k + 1] = uint16_t(base + b);
            out[k + 2] = uint16_t(base + c);
        }
        else
            out[k] = out[k + 1] = out[k + 2] = degenerate;
    }
    for (; k < count; ++k)
        out[k] = degenerate;
}
} // namespace

// [SECTION] Mesh channels

bool ParticleMeshHasVertexData(const Mesh& mesh)
{
    return mesh.GetVertexData().GetDataPtr() != nullptr && mesh.GetVertexCount() > 0;
}

ParticleMeshSource::ParticleMeshSource(const SharedMeshData& data)
{
    const VertexData& v = data.m_VertexData;
    vertexCount = v.GetDataPtr() != nullptr ? v.GetVertexCount() : 0;
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    uint32_t channels = 0;
    bool convert = false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = v.GetChannel(c);
        // Colours are read as bytes or converted from floats; any other colour format reads white.
        if (!info.IsValid() ||
            (c == kShaderChannelColor && info.format != kChannelFormatColor && info.format != kChannelFormatFloat))
            continue;
        if (c >= kShaderChannelTexCoord0 && c <= kShaderChannelTexCoord3)
            layout.channels[c].dimension = std::min<uint8_t>(info.dimension, 4);
        channels |= 1u << c;
        convert = convert || !ReadsDirectly(c, info);
    }
    const VertexDataInfo* from = &v;
    if (convert && vertexCount > 0)
    {
        m_Converted.Resize(vertexCount, channels, 0, VertexLayouts::kVertexStreamsDefault, layout);
        CopyVertexDataChannels(vertexCount, channels, v, m_Converted);
        from = &m_Converted;
    }
    const auto has = [&](int c) { return vertexCount > 0 && (channels & (1u << c)) != 0; };
    positions = has(kShaderChannelVertex) ? from->MakeStrideIterator<Vector3f>(kShaderChannelVertex) : Constant(kZero3);
    normals = has(kShaderChannelNormal) ? from->MakeStrideIterator<Vector3f>(kShaderChannelNormal) : Constant(kZero3);
    colors = has(kShaderChannelColor) ? from->MakeStrideIterator<ColorRGBA32>(kShaderChannelColor) : Constant(kWhite);
    tangents = has(kShaderChannelTangent) ? from->MakeStrideIterator<Vector4f>(kShaderChannelTangent) : Constant(kZero4);
    for (int c = 0; c < 4; ++c)
    {
        const int channel = kShaderChannelTexCoord0 + c;
        texCoordDimensions[c] = has(channel) ? layout.channels[channel].dimension : 0;
        if (texCoordDimensions[c] != 0)
            texCoords[c] = from->MakeStrideIterator<float>(ShaderChannel(channel));
    }
}

// [SECTION] One mesh for one particle

template <bool kNormals, bool kTangents, bool kTextureSheet>
void TransformParticleMesh(const ParticleMeshSource& mesh, size_t particleIndex, const ParticleSystemTempData& t,
                           const ParticleSystemParticlesTempData& particleTempData, ColorRGBA32 color,
                           const VertexChannelsLayout& layout, int texCoordCount, const Matrix4x4f& particleMatrix,
                           const Matrix4x4f& rotationMatrix, const Vector3f& pivotOffset, uint8_t*& out)
{
    float column = 0.0f, vOffset = 0.0f, blend = 0.0f;
    if constexpr (kTextureSheet)
    {
        const float f = t.SheetFrames(particleTempData.sheetIndex[particleIndex]);
        const uint32_t frame = uint32_t(f);
        const uint32_t row = frame / t.numTilesX;
        column = float(frame % t.numTilesX);
        vOffset = 1.0f - t.invTilesY - float(row) * t.invTilesY;
        blend = f - float(frame);
    }
    else
        (void)particleIndex, (void)particleTempData, (void)t;
    texCoordCount = std::clamp(texCoordCount, 0, 4);
    int outDimensions[4];
    for (int c = 0; c < texCoordCount; ++c)
        outDimensions[c] = std::min<int>(layout.channels[kShaderChannelTexCoord0 + c].dimension, 4);

    uint8_t* o = out;
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
    {
        const Vector3f position = particleMatrix.MultiplyPoint3(mesh.positions[v] + pivotOffset);
        std::memcpy(o, &position, 12);
        o += 12;
        if constexpr (kNormals)
        {
            const Vector3f normal = rotationMatrix.MultiplyVector3(mesh.normals[v]);
            std::memcpy(o, &normal, 12);
            o += 12;
        }
        const ColorRGBA32 m = mesh.colors[v];
        const ColorRGBA32 tinted(uint8_t(((m.r + 1) * color.r) >> 8), uint8_t(((m.g + 1) * color.g) >> 8),
                                 uint8_t(((m.b + 1) * color.b) >> 8), uint8_t(((m.a + 1) * color.a) >> 8));
        std::memcpy(o, &tinted, 4);
        o += 4;
        for (int c = 0; c < texCoordCount; ++c)
        {
            const int dimension = mesh.texCoordDimensions[c];
            const float* source = dimension != 0 ? &mesh.texCoords[c][v] : nullptr;
            float w[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if constexpr (kTextureSheet)
            {
                const float u = dimension > 0 ? source[0] : 0.0f, vv = dimension > 1 ? source[1] : 0.0f;
                w[0] = (u + column) * t.invTilesX;
                w[1] = vv * t.invTilesY + vOffset;
                if (dimension >= 3)
                    w[2] = blend;
            }
            else
                for (int k = 0; k < dimension; ++k)
                    w[k] = source[k];
            for (int k = 0; k < outDimensions[c]; ++k, o += 4)
                std::memcpy(o, &w[k], 4);
        }
        if constexpr (kTangents)
        {
            const Vector4f& tangent = mesh.tangents[v];
            const Vector3f turned = rotationMatrix.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
            const float w[4] = {turned.x, turned.y, turned.z, tangent.w};
            std::memcpy(o, w, 16);
            o += 16;
        }
    }
    out = o;
}

#define KORVO_PARTICLE_MESH_INSTANCE(N, T, S)                                                                      \
    template void TransformParticleMesh<N, T, S>(const ParticleMeshSource&, size_t, const ParticleSystemTempData&, \
                                                 const ParticleSystemParticlesTempData&, ColorRGBA32,              \
                                                 const VertexChannelsLayout&, int, const Matrix4x4f&,              \
                                                 const Matrix4x4f&, const Vector3f&, uint8_t*&);
KORVO_PARTICLE_MESH_INSTANCE(true, true, true)
KORVO_PARTICLE_MESH_INSTANCE(true, false, true)
KORVO_PARTICLE_MESH_INSTANCE(false, false, true)
KORVO_PARTICLE_MESH_INSTANCE(true, true, false)
KORVO_PARTICLE_MESH_INSTANCE(true, false, false)
KORVO_PARTICLE_MESH_INSTANCE(false, false, false)
#undef KORVO_PARTICLE_MESH_INSTANCE

// [SECTION] The mesh loop

void ParticleMeshMatrices(const ParticleSystemParticles& particles, size_t j, float size,
                          const ParticleSystemTempData& t, const Vector3f& pivot, Matrix4x4f& rotationMatrix,
                          Matrix4x4f& particleMatrix, Vector3f& pivotOffset)
{
    Quaternionf q;
    if (particles.uses3DRotation)
        q = EulerToQuaternion(Vector3f(particles.rotation[0][j], particles.rotation[1][j], particles.rotation[2][j]),
                              math::kOrderZXY);
    else
    {
        const Vector3f axis = particles.usesAxisOfRotation && j < particles.axisOfRotation.size()
                                  ? particles.axisOfRotation[j]
                                  : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f a = NormalizeSafe(axis, Vector3f(0.0f, 1.0f, 0.0f));
        const float half = 0.5f * particles.rotation[2][j];
        const float s = std::sin(half);
        q = Quaternionf(a.x * s, a.y * s, a.z * s, std::cos(half));
    }
    rotationMatrix.SetTR(particles.position[j], q);
    particleMatrix = rotationMatrix;
    const Vector3f& scale = t.particleScale;
    ScaleColumns(particleMatrix, size * scale);
    if (!t.moveWithTransform)
        ScaleColumns(particleMatrix, scale);
    pivotOffset = Vector3f(size * pivot.x, -size * pivot.z, size * pivot.y);
}

void WriteMeshParticles(const ParticleSystemTempData& t, const ParticleSystemTempMeshData& meshData,
                        const ParticleSystemRendererData& rendererData, const ParticleSystemParticles& particles,
                        const ParticleSystemParticlesTempData& particleTempData, void* vertices,
                        uint32_t vertexCapacity, uint16_t* indices, uint32_t indexCapacity,
                        ParticleMeshBatches& written)
{
    ParticleMeshBatchCursor cursor(written);
    int meshCount = 0;
    std::optional<ParticleMeshSource> sources[ParticleMeshBatches::kMaxMeshes];
    while (meshCount < std::min<int>(meshData.meshCount, ParticleMeshBatches::kMaxMeshes) &&
           meshData.meshes[meshCount].sharedData != nullptr)
    {
        sources[meshCount].emplace(*meshData.meshes[meshCount].sharedData);
        ++meshCount;
    }
    const bool sheet = t.HasSheetFrames() && particleTempData.sheetIndex != nullptr;
    const TransformFunction transform = ChooseTransform(meshData.normalTangentMask, sheet);
    // A stride other than the one the instances write would run past the memory the scheduler gave.
    const bool laidOut = transform == nullptr || WrittenStride(meshData.normalTangentMask, meshData.layout,
                                                               meshData.texCoordCount) == meshData.vertexStride;
    if (vertices == nullptr || indices == nullptr || meshCount == 0 || !laidOut)
    {
        cursor.Finish(0);
        return;
    }
    // The job's arrays were sized for the count the scheduler saw.
    const size_t n = std::min<size_t>(particles.array_size(), particleTempData.count);
    uint8_t* out = static_cast<uint8_t*>(vertices);
    for (size_t j = 0; j < n; ++j)
    {
        if (transform == nullptr)
        {
            DebugStringToFile("Invalid normalTangentMask", 0, __FILE__, __LINE__, kLogModeError);
            continue;
        }
        const int m = ChooseParticleMesh(particles.randomSeed[j], meshCount);
        const ParticleMeshSource& mesh = *sources[m];
        const uint32_t vertexCount = mesh.vertexCount, indexCount = meshData.meshes[m].indexCount;
        if (!cursor.Begin(uint32_t(j), vertexCount))
            break;
        if (cursor.Vertices() + vertexCount > vertexCapacity || cursor.Indices() + indexCount > indexCapacity)
        {
            cursor.Finish(uint32_t(j));
            return;
        }
        const float size = particleTempData.size[j];
        Matrix4x4f rotationMatrix, particleMatrix;
        Vector3f pivotOffset;
        ParticleMeshMatrices(particles, j, size, t, rendererData.m_Pivot, rotationMatrix, particleMatrix, pivotOffset);
        transform(mesh, j, t, particleTempData, particleTempData.color[j], meshData.layout, meshData.texCoordCount,
                  particleMatrix, rotationMatrix, pivotOffset, out);
        WriteIndices(meshData.meshes[m].indices, indexCount, vertexCount, cursor.BatchVertices(),
                     indices + cursor.Indices());
        cursor.Add(vertexCount, indexCount);
    }
    cursor.Finish(uint32_t(n));
}

// [SECTION] Scheduling

void ParticleSystemRenderer::PrepareForMeshRender(ParticleSystemTempMeshData& meshData, ParticleSystem& system) const
{
    meshData = ParticleSystemTempMeshData();
    meshData.layout = VertexLayouts::kVertexChannelsDefault;
    int n = 0;
    while (n < ParticleMeshBatches::kMaxMeshes && m_Data.cachedMeshes[n] != nullptr &&
           ParticleMeshHasVertexData(*m_Data.cachedMeshes[n]))
        ++n;
    uint32_t vertexCounts[ParticleMeshBatches::kMaxMeshes] = {}, indexCounts[ParticleMeshBatches::kMaxMeshes] = {};
    for (int i = 0; i < n; ++i)
    {
        ParticleMeshData& mesh = meshData.meshes[i];
        mesh.sharedData = m_Data.cachedMeshes[i]->AcquireSharedMeshData();
        const VertexData& v = mesh.sharedData->m_VertexData;
        for (int c = 0; c < 4; ++c)
        {
            ChannelFormatDimension& out = meshData.layout.channels[kShaderChannelTexCoord0 + c];
            const uint8_t dimension = std::min<uint8_t>(v.GetChannel(kShaderChannelTexCoord0 + c).dimension, 4);
            mesh.texCoordDimensions[c] = dimension;
            if (dimension != 0)
            {
                out.dimension = std::max(out.dimension, dimension);
                meshData.texCoordCount = uint16_t(std::max(int(meshData.texCoordCount), c + 1));
            }
        }
        // Whole triangles only: a stray index would shift every later particle's triangles.
        mesh.indices = m_MeshIndices[i].data();
        mesh.indexCount = uint32_t(m_MeshIndices[i].size() / 3 * 3);
        vertexCounts[i] = v.GetVertexCount();
        indexCounts[i] = mesh.indexCount;
        meshData.maxVertexCount = std::max(meshData.maxVertexCount, vertexCounts[i]);
    }
    meshData.meshCount = uint16_t(n);
    const ParticleSystemParticles& particles = system.GetParticles();
    CountParticleMeshBatches(meshData.batches, particles.randomSeed.data(), particles.array_size(), vertexCounts,
                             indexCounts, n);
    if (n > 0)
    {
        const VertexData& first = meshData.meshes[0].sharedData->m_VertexData;
        meshData.normalTangentMask = first.HasChannel(kShaderChannelTangent)  ? kNormalsAndTangents
                                     : first.HasChannel(kShaderChannelNormal) ? kNormalsOnly
                                                                              : 0;
    }
    meshData.channelMask =
        meshData.normalTangentMask | ((8u << meshData.texCoordCount) - 8u) | uint32_t(kPositionAndColor);
    VertexChannelsInfo channels = {};
    meshData.vertexStride = uint16_t(BuildSingleStreamChannelInfo(meshData.channelMask, meshData.layout, channels.channels));
    MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
    MeshVertexFormat* format = formats != nullptr ? formats->GetMeshVertexFormat(channels) : nullptr;
    meshData.vertexDecl = format != nullptr ? format->GetVertexDeclaration(meshData.channelMask, nullptr) : nullptr;
}
