// Mesh-mode particles over the recording device: the job's mesh data (vertex format, channel mask,
// texture coordinate channels, batches), the vertices and 16-bit indices the jobs write into the
// mesh chunk, one draw per batch, the six vertex writers against a scalar reference, meshes that
// go or change while a job holds them, and bad meshes.

#include "tests/Runtime/ParticleSystem/ParticleLogRecorder.h"
#include "tests/Runtime/ParticleSystem/ParticleRendererTestWorld.h"

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const char kTooManyVertices[] = "Mesh particle system has too many vertices - some particles will be ignored";

struct MeshDesc
{
    uint32_t vertexCount = 24;
    bool normals = false, tangents = false, colors = false;
    std::vector<int> uvDimensions; // per channel; 0 leaves it out
    std::vector<uint16_t> indices; // empty: two triangles per four vertices
};

// The values the builder gives vertex v.
Vector3f PositionOf(uint32_t v) { return Vector3f(0.1f * float(v % 7), 0.2f * float(v % 5) - 0.4f, 0.05f * float(v % 11)); }
Vector3f NormalOf(uint32_t v) { return Normalize(Vector3f(1.0f, float(v % 3), -2.0f)); }
Vector4f TangentOf(uint32_t v) { return Vector4f(0.0f, 1.0f, float(v % 2), v % 2 ? 1.0f : -1.0f); }
ColorRGBA32 ColorOf(uint32_t v) { return ColorRGBA32(uint8_t(v * 9), uint8_t(255 - v), 127, uint8_t(v * 3)); }
float UvOf(uint32_t v, int channel, int component)
{
    return 0.01f * float(v) + 0.25f * float(component) + 0.5f * float(channel);
}

std::vector<uint16_t> QuadIndices(uint32_t vertexCount)
{
    std::vector<uint16_t> indices;
    for (uint32_t q = 0; q + 4 <= vertexCount; q += 4)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(uint16_t(q + k));
    return indices;
}

void ExpectRange(const DynamicVBO::DrawParams& r, uint32_t stride, uint32_t vertexOffset, uint32_t vertexCount,
                 uint32_t indexOffset, uint32_t indexCount)
{
    EXPECT_EQ(r.stride, stride);
    EXPECT_EQ(r.vertexOffset, vertexOffset);
    EXPECT_EQ(r.vertexCount, vertexCount);
    EXPECT_EQ(r.indexOffset, indexOffset);
    EXPECT_EQ(r.indexCount, indexCount);
}

Vector3f ReadVector3(const uint8_t* at)
{
    Vector3f v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}
} // namespace

class MeshParticles : public ParticleRendererWorld
{
protected:
    explicit MeshParticles(int workers = 0) : ParticleRendererWorld(workers) {}

    Mesh* MakeParticleMesh(const MeshDesc& desc)
    {
        Mesh* mesh = ProduceObject<Mesh>();
        meshIDs.push_back(mesh->GetInstanceID());
        const uint32_t n = desc.vertexCount;
        if (n > 0)
        {
            std::vector<Vector3f> positions(n), normals(n);
            std::vector<Vector4f> tangents(n);
            std::vector<ColorRGBA32> colors(n);
            for (uint32_t v = 0; v < n; ++v)
                positions[v] = PositionOf(v), normals[v] = NormalOf(v), tangents[v] = TangentOf(v), colors[v] = ColorOf(v);
            mesh->SetVertices(positions.data(), n);
            if (desc.normals)
                mesh->SetNormals(normals.data(), n);
            if (desc.tangents)
                mesh->SetTangents(tangents.data(), n);
            if (desc.colors)
                mesh->SetColors(colors.data(), n);
            for (int c = 0; c < int(desc.uvDimensions.size()); ++c)
            {
                const int dimension = desc.uvDimensions[c];
                std::vector<float> uv(size_t(n) * size_t(std::max(dimension, 1)));
                for (uint32_t v = 0; v < n; ++v)
                    for (int k = 0; k < dimension; ++k)
                        uv[v * dimension + k] = UvOf(v, c, k);
                if (dimension != 0)
                    mesh->SetUv(c, uv.data(), dimension, n);
            }
        }
        const std::vector<uint16_t> indices = desc.indices.empty() ? QuadIndices(n) : desc.indices;
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_IndexBuffer.clear();
        data.m_SubMeshes.clear();
        SubMesh sm;
        sm.indexCount = uint32_t(indices.size());
        sm.vertexCount = n;
        data.m_IndexBuffer.resize_initialized(2 * indices.size(), 0);
        if (!indices.empty())
            std::memcpy(data.m_IndexBuffer.data(), indices.data(), 2 * indices.size());
        data.m_SubMeshes.push_back(sm);
        mesh->RecalculateBounds();
        return mesh;
    }

    static ParticleSystemRenderer* MeshRenderer(ParticleSystem& system, const std::vector<Mesh*>& meshes,
                                                int sortMode = kParticleSortNone)
    {
        ParticleSystemRenderer* r = RendererOf(system);
        r->SetRenderMode(kParticleRenderMesh);
        r->SetSortMode(sortMode);
        for (size_t i = 0; i < meshes.size(); ++i)
            r->SetMeshReference(int(i), PPtr<Mesh>(meshes[i]));
        r->UpdateCachedMesh();
        return r;
    }

    GenericDynamicVBOChunk* ChunkOf(const ParticleSystemRenderer& r)
    {
        return particles->GetDynamicVBO().HandleToChunk(r.GetChunkHandle());
    }
    // The vertex bytes and indices the renderer's job wrote.
    std::vector<uint8_t> MeshVerticesOf(const ParticleSystemRenderer& r)
    {
        GenericDynamicVBOChunk* chunk = ChunkOf(r);
        if (chunk == nullptr || chunk->vertexBuffer == nullptr)
            return {};
        const std::vector<uint8_t>& bytes = particles->BufferBytes(chunk->vertexBuffer);
        const size_t at = chunk->vertexByteOffset + r.GetVertexByteOffset();
        const size_t size = size_t(r.GetMeshData().batches.TotalVertices()) * r.GetMeshData().vertexStride;
        return at + size <= bytes.size() ? std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + size)
                                         : std::vector<uint8_t>();
    }
    std::vector<uint16_t> MeshIndicesOf(const ParticleSystemRenderer& r)
    {
        GenericDynamicVBOChunk* chunk = ChunkOf(r);
        if (chunk == nullptr || chunk->indexBuffer == nullptr)
            return {};
        const std::vector<uint8_t>& bytes = particles->BufferBytes(chunk->indexBuffer);
        const size_t at = chunk->indexByteOffset + r.GetIndexByteOffset();
        std::vector<uint16_t> out(r.GetMeshData().batches.TotalIndices());
        if (at + 2 * out.size() > bytes.size())
            return {};
        std::memcpy(out.data(), bytes.data() + at, 2 * out.size());
        return out;
    }

    // The job's work done here on the main thread: the render data, the mesh data and the mesh loop.
    struct Direct
    {
        ParticleSystemTempData temp;
        ParticleSystemTempMeshData meshData;
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        ParticleMeshBatches written;
    };
    static void WriteDirectly(ParticleSystem& system, ParticleSystemRenderer& renderer, Camera& camera, Direct& out)
    {
        renderer.PrepareForRender(system, camera, camera.CalculateFarPlaneWorldSpaceLength(), out.temp);
        renderer.PrepareForMeshRender(out.meshData, system);
        out.temp.moveWithTransform = system.GetReadOnlyState().moveWithTransform;
        ParticleSystemParticlesTempData temp(uint32_t(system.GetParticleCount()), false);
        ParticleSystemRenderer::PrepareForRenderThreaded(system.GetNonIncrementalModules(), temp, system.GetParticles(),
                                                         out.temp, renderer.GetData());
        const uint32_t V = out.meshData.batches.TotalVertices(), I = out.meshData.batches.TotalIndices();
        out.vertices.assign(size_t(V) * out.meshData.vertexStride, 0);
        out.indices.assign(I, 0);
        WriteMeshParticles(out.temp, out.meshData, renderer.GetData(), system.GetParticles(), temp,
                           out.vertices.data(), V, out.indices.data(), I, out.written);
        for (int i = 0; i < out.meshData.meshCount; ++i)
            out.meshData.meshes[i].sharedData->Release(kMemVertexData);
    }
};

// [SECTION] Batches and draws

TEST_F(MeshParticles, TwoThousandParticlesMakeTwoBatchesWhoseIndicesStartAgainAtZero)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 2000);
    ParticleSystemRenderer* r = MeshRenderer(*system, {MakeParticleMesh({})});
    Schedule({r}, *NewCamera(true));
    const ParticleSystemTempMeshData& d = r->GetMeshData();
    ASSERT_EQ(d.meshCount, 1);
    ASSERT_EQ(d.batches.batchCount, 2);
    EXPECT_EQ(d.batches.endParticle[0], 1365u);
    EXPECT_EQ(d.batches.endVertex[0], 32760u);
    EXPECT_EQ(d.batches.endIndex[0], 49140u);
    EXPECT_EQ(d.batches.endParticle[1], 2000u);
    EXPECT_EQ(d.batches.endVertex[1], 48000u);
    EXPECT_EQ(d.batches.endIndex[1], 72000u);
    EXPECT_EQ(d.maxVertexCount, 24u);

    const std::vector<uint16_t> indices = MeshIndicesOf(*r);
    ASSERT_EQ(indices.size(), 72000u);
    const std::vector<uint16_t> mesh = QuadIndices(24);
    for (size_t k = 0; k < 36; ++k)
    {
        EXPECT_EQ(indices[49140 - 36 + k], 32736 + mesh[k]) << "the last particle of batch 0";
        EXPECT_EQ(indices[49140 + k], mesh[k]) << "batch 1 starts again at vertex 0";
    }
    EXPECT_EQ(*std::max_element(indices.begin(), indices.begin() + 49140), 32759);
    EXPECT_EQ(*std::max_element(indices.begin() + 49140, indices.end()), 15239);

    Draw({r});
    ASSERT_EQ(particles->vbo->draws.size(), 2u);
    const uint32_t stride = d.vertexStride, vo = r->GetVertexByteOffset(), io = r->GetIndexByteOffset();
    ASSERT_EQ(particles->vbo->draws[0].ranges.size(), 1u);
    ExpectRange(particles->vbo->draws[0].ranges[0], stride, vo, 32760, io, 49140);
    ExpectRange(particles->vbo->draws[1].ranges[0], stride, vo + 32760 * stride, 15240, io + 2 * 49140, 22860);
    EXPECT_EQ(particles->vbo->draws[0].availableChannels, d.channelMask);
    EXPECT_EQ(particles->vbo->draws[0].declaration, d.vertexDecl);
}

TEST_F(MeshParticles, TwentyThousandParticlesDrawEightBatchesAndWarnOncePerFrame)
{
    particletest::LogRecorder log;
    ParticleSystem* system = MakeSystem();
    Fill(*system, 20000);
    ParticleSystemRenderer* r = MeshRenderer(*system, {MakeParticleMesh({})});
    Camera* camera = NewCamera(true);
    Schedule({r}, *camera);
    EXPECT_EQ(log.Count(kTooManyVertices, kLogModeWarning), 1u);
    const ParticleMeshBatches& b = r->GetMeshData().batches;
    ASSERT_EQ(b.batchCount, 8);
    EXPECT_EQ(b.endParticle[7], 10920u) << "particles from 10920 on are not drawn";
    EXPECT_EQ(b.TotalVertices(), 10920u * 24);
    Draw({r});
    ASSERT_EQ(particles->vbo->draws.size(), 8u);
    uint32_t drawn = 0;
    for (const auto& draw : particles->vbo->draws)
        drawn += draw.ranges[0].vertexCount;
    EXPECT_EQ(drawn, 10920u * 24);

    // The next frame counts again and says so once more.
    DynamicVBO::NextFrame();
    Schedule({r}, *camera);
    EXPECT_EQ(log.Count(kTooManyVertices, kLogModeWarning), 2u);
}

TEST_F(MeshParticles, VertexFormatFollowsTheMeshes)
{
    struct Case
    {
        std::vector<MeshDesc> meshes;
        uint32_t normalTangentMask, texCoordCount, channelMask, stride;
    };
    MeshDesc plain, lit, full, wide, tangentsOnly, twoChannels, oneChannel;
    lit.normals = true, lit.uvDimensions = {2};
    full.normals = full.tangents = true, full.uvDimensions = {2};
    wide.uvDimensions = {3};
    tangentsOnly.tangents = true;
    twoChannels.normals = true, twoChannels.uvDimensions = {2, 2};
    oneChannel.uvDimensions = {2};
    const Case cases[] = {
        {{plain}, 0, 0, 0x05, 16},
        {{lit}, 2, 1, 0x0F, 36},
        {{full}, 0x82, 1, 0x8F, 52},
        {{wide}, 0, 1, 0x0D, 28},
        {{tangentsOnly}, 0x82, 0, 0x87, 44},
        // The mask comes from mesh 0; the second mesh has no channel 1.
        {{twoChannels, oneChannel}, 2, 2, 0x1F, 44},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channelMask);
        ParticleSystem* system = MakeSystem();
        Fill(*system, 40);
        std::vector<Mesh*> meshes;
        for (const MeshDesc& desc : c.meshes)
            meshes.push_back(MakeParticleMesh(desc));
        ParticleSystemRenderer* r = MeshRenderer(*system, meshes);
        Schedule({r}, *NewCamera(true));
        const ParticleSystemTempMeshData& d = r->GetMeshData();
        EXPECT_EQ(d.meshCount, meshes.size());
        EXPECT_EQ(d.normalTangentMask, c.normalTangentMask);
        EXPECT_EQ(d.texCoordCount, c.texCoordCount);
        EXPECT_EQ(d.channelMask, c.channelMask);
        EXPECT_EQ(d.channelMask, d.normalTangentMask | ((8u << d.texCoordCount) - 8u) | 5u);
        EXPECT_EQ(d.vertexStride, c.stride);
        EXPECT_NE(d.vertexDecl, nullptr);
        if (meshes.size() < 2)
            continue;
        // A particle drawing the one-channel mesh: its channel 0 is the mesh's, its channel 1 zeros.
        const std::vector<uint8_t> bytes = MeshVerticesOf(*r);
        ASSERT_EQ(bytes.size(), size_t(40) * 24 * c.stride);
        size_t j = 0;
        while (j < 40 && ChooseParticleMesh(system->GetParticles().randomSeed[j], 2) != 1)
            ++j;
        ASSERT_LT(j, 40u);
        for (uint32_t v = 0; v < 24; ++v)
        {
            const uint8_t* vertex = bytes.data() + (j * 24 + v) * c.stride;
            float uv[4];
            std::memcpy(uv, vertex + 28, sizeof(uv));
            EXPECT_EQ(uv[0], UvOf(v, 0, 0));
            EXPECT_EQ(uv[1], UvOf(v, 0, 1));
            EXPECT_EQ(uv[2], 0.0f);
            EXPECT_EQ(uv[3], 0.0f);
        }
    }
}

TEST_F(MeshParticles, SortedParticlesWithSeveralMeshesDrawTheBatchesTheJobWrote)
{
    // Two meshes of different sizes: sorting reorders which particle draws which, so the batches
    // counted before the sort no longer fit; the draws follow the ones written after it.
    ParticleSystem* system = MakeSystem();
    Fill(*system, 2500);
    ParticleSystemParticles& p = system->GetParticles();
    Rand rand(5);
    for (size_t i = 0; i < p.array_size(); ++i)
        p.position[i].z = rand.GetFloat() * 10.0f, p.randomSeed[i] = rand.Get();
    MeshDesc big;
    big.vertexCount = 40;
    ParticleSystemRenderer* r = MeshRenderer(*system, {MakeParticleMesh({}), MakeParticleMesh(big)},
                                             kParticleSortByDistance);
    Schedule({r}, *NewCamera(true));
    const ParticleMeshBatches& b = r->GetMeshData().batches;
    ParticleMeshBatches sorted;
    const uint32_t vertexCounts[2] = {24, 40}, indexCounts[2] = {36, 60};
    CountParticleMeshBatches(sorted, p.randomSeed.data(), p.array_size(), vertexCounts, indexCounts, 2);
    ASSERT_EQ(b.batchCount, sorted.batchCount);
    ASSERT_GE(b.batchCount, 2);
    for (int k = 0; k < b.batchCount; ++k)
    {
        EXPECT_EQ(b.endParticle[k], sorted.endParticle[k]);
        EXPECT_EQ(b.endVertex[k], sorted.endVertex[k]);
        EXPECT_EQ(b.endIndex[k], sorted.endIndex[k]);
    }
    // Every index of a batch names one of that batch's vertices.
    const std::vector<uint16_t> indices = MeshIndicesOf(*r);
    ASSERT_EQ(indices.size(), b.TotalIndices());
    for (int k = 0; k < b.batchCount; ++k)
    {
        const uint32_t first = k == 0 ? 0 : b.endIndex[k - 1], vertices = b.endVertex[k] - (k == 0 ? 0 : b.endVertex[k - 1]);
        for (uint32_t i = first; i < b.endIndex[k]; ++i)
            ASSERT_LT(indices[i], vertices) << "batch " << k;
    }
}

TEST_F(MeshParticles, MeshesWithoutVerticesMeshesAtTheBatchLimitAndIndicesPastTheVertices)
{
    // A first mesh without vertices: no job, nothing drawn. One further back ends the mesh count.
    {
        ParticleSystem* system = MakeSystem();
        Fill(*system, 5);
        MeshDesc empty;
        empty.vertexCount = 0;
        ParticleSystemRenderer* none = MeshRenderer(*system, {MakeParticleMesh(empty)});
        Schedule({none}, *NewCamera(true));
        EXPECT_EQ(particles->batches, 0);
        EXPECT_EQ(none->GetMeshData().meshCount, 0);
        ParticleSystemRenderer* some = MeshRenderer(*system, {MakeParticleMesh({}), MakeParticleMesh(empty)});
        ParticleSystemTempMeshData d;
        some->PrepareForMeshRender(d, *system);
        EXPECT_EQ(d.meshCount, 1);
        d.meshes[0].sharedData->Release(kMemVertexData);
    }
    // A mesh at the batch limit: an empty first batch (not drawn), then one particle per batch
    // with its own indices unchanged.
    {
        ParticleSystem* system = MakeSystem();
        Fill(*system, 3);
        MeshDesc huge;
        huge.vertexCount = 40000;
        huge.indices = {0, 39999, 20000, 1, 2, 3};
        ParticleSystemRenderer* r = MeshRenderer(*system, {MakeParticleMesh(huge)});
        Schedule({r}, *NewCamera(true));
        const ParticleMeshBatches& b = r->GetMeshData().batches;
        ASSERT_EQ(b.batchCount, 4);
        EXPECT_EQ(b.endVertex[0], 0u);
        EXPECT_EQ(std::vector<uint16_t>(MeshIndicesOf(*r)), (std::vector<uint16_t>{0, 39999, 20000, 1, 2, 3, 0, 39999, 20000,
                                                                                    1, 2, 3, 0, 39999, 20000, 1, 2, 3}));
        particles->vbo->draws.clear();
        Draw({r});
        ASSERT_EQ(particles->vbo->draws.size(), 3u);
        for (const auto& draw : particles->vbo->draws)
        {
            EXPECT_EQ(draw.ranges[0].vertexCount, 40000u);
            EXPECT_EQ(draw.ranges[0].indexCount, 6u);
        }
    }
    // A triangle naming a vertex past the mesh's end draws as a point; a stray index is dropped.
    {
        ParticleSystem* system = MakeSystem();
        Fill(*system, 2);
        MeshDesc bad;
        bad.vertexCount = 4;
        bad.indices = {0, 1, 2, 0, 2, 9, 3};
        ParticleSystemRenderer* r = MeshRenderer(*system, {MakeParticleMesh(bad)});
        Schedule({r}, *NewCamera(true));
        EXPECT_EQ(MeshIndicesOf(*r), (std::vector<uint16_t>{0, 1, 2, 0, 0, 0, 4, 5, 6, 4, 4, 4}));
    }
}

// [SECTION] The vertices

TEST_F(MeshParticles, ColoursTintAndThePivotMovesAlongTheMeshZBeforeTheRotation)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 1);
    ParticleSystemParticles& p = system->GetParticles();
    p.position[0] = Vector3f(1, 2, 3);
    p.color[0] = ColorRGBA32(10, 20, 30, 40);
    MeshDesc coloured;
    coloured.colors = true;
    Mesh* white = MakeParticleMesh({});
    Mesh* tinted = MakeParticleMesh(coloured);
    Camera* camera = NewCamera(true);

    // Without mesh colours the particle's colour exactly; with them ((mesh + 1) x particle) >> 8.
    for (Mesh* mesh : {white, tinted})
    {
        ParticleSystemRenderer* r = MeshRenderer(*system, {mesh});
        Direct out;
        WriteDirectly(*system, *r, *camera, out);
        const StrideIterator<ColorRGBA32> stored =
            mesh->GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        for (uint32_t v = 0; v < 24; ++v)
        {
            ColorRGBA32 c;
            std::memcpy(&c, out.vertices.data() + v * out.meshData.vertexStride + 12, 4);
            const ColorRGBA32 m = mesh == white ? ColorRGBA32(255, 255, 255, 255) : stored[v];
            EXPECT_EQ(c, ColorRGBA32(uint8_t(((m.r + 1) * 10) >> 8), uint8_t(((m.g + 1) * 20) >> 8),
                                     uint8_t(((m.b + 1) * 30) >> 8), uint8_t(((m.a + 1) * 40) >> 8)));
        }
    }

    // Turned a quarter about Y: the mesh's Z is world X. Pivot (0, 1, 0) moves every vertex by S
    // along it, in the mesh's units (so S x S in the world for a particle of size S).
    p.rotation[2][0] = 1.5707964f;
    ParticleSystemRenderer* r = MeshRenderer(*system, {white});
    for (float size : {1.0f, 2.0f})
    {
        p.size[0] = size;
        Direct still, moved;
        r->GetEditableData().m_Pivot = Vector3f(0, 0, 0);
        WriteDirectly(*system, *r, *camera, still);
        r->GetEditableData().m_Pivot = Vector3f(0, 1, 0);
        WriteDirectly(*system, *r, *camera, moved);
        for (uint32_t v = 0; v < 24; ++v)
        {
            const size_t at = v * still.meshData.vertexStride;
            const Vector3f shift = ReadVector3(moved.vertices.data() + at) - ReadVector3(still.vertices.data() + at);
            EXPECT_NEAR(shift.x, size * size, 1e-5f);
            EXPECT_NEAR(shift.y, 0.0f, 1e-5f);
            EXPECT_NEAR(shift.z, 0.0f, 1e-5f);
        }
    }
}

TEST_F(MeshParticles, ParticleMatricesTurnByTheAxisOrThe3DRotationAndScaleBySizeAndSystemScale)
{
    ParticleSystemParticles p;
    p.array_resize(1);
    p.position[0] = Vector3f(1, 2, 3);
    p.rotation[2][0] = 0.6f;
    ParticleSystemTempData t;
    t.particleScale = Vector3f(2, 3, 4);
    Matrix4x4f rotation, particle;
    Vector3f pivot;
    struct Case
    {
        bool axisArray, threeD, moveWithTransform;
        Quaternionf q;
        float scaleTwice;
    };
    const Case cases[] = {
        // No axis array, or an axis of length 0: about Y.
        {false, false, true, AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.6f), 1.0f},
        {true, false, false, AxisAngleToQuaternion(Vector3f(0, 0.6f, 0.8f), 0.6f), 2.0f},
        {false, true, true, EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.6f), math::kOrderZXY), 1.0f},
    };
    for (const Case& c : cases)
    {
        if (c.axisArray && !p.usesAxisOfRotation)
            p.SetUsesAxisOfRotation();
        if (c.axisArray)
            p.axisOfRotation[0] = Vector3f(0, 3, 4);
        if (c.threeD)
        {
            p.SetUses3DRotation();
            p.rotation[0][0] = 0.1f, p.rotation[1][0] = 0.2f;
        }
        t.moveWithTransform = c.moveWithTransform;
        ParticleMeshMatrices(p, 0, 0.5f, t, Vector3f(1, 2, 3), rotation, particle, pivot);
        Matrix4x4f want;
        want.SetTR(Vector3f(1, 2, 3), c.q);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(rotation.GetPtr()[i], want.GetPtr()[i], 1e-5f) << i;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
            {
                const float s = 0.5f * t.particleScale[column] * (c.scaleTwice > 1 ? t.particleScale[column] : 1.0f);
                EXPECT_NEAR(particle.Get(row, column), want.Get(row, column) * s, 1e-5f);
            }
        EXPECT_EQ(particle.GetPosition(), Vector3f(1, 2, 3));
        EXPECT_EQ(pivot, Vector3f(0.5f, -1.5f, 1.0f)); // (S x, -S z, S y)
    }
}

TEST_F(MeshParticles, AllSixVertexWritersMatchAScalarReference)
{
    MeshDesc desc;
    desc.vertexCount = 8;
    desc.normals = desc.tangents = desc.colors = true;
    desc.uvDimensions = {3, 2};
    Mesh* mesh = MakeParticleMesh(desc);
    const ParticleMeshSource source(mesh->GetSharedMeshData());
    const StrideIterator<ColorRGBA32> stored = mesh->GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[kShaderChannelTexCoord0].dimension = 3;
    layout.channels[kShaderChannelTexCoord0 + 1].dimension = 4; // wider than the mesh's: zeros after it

    ParticleSystemTempData t;
    t.numTilesX = 4;
    t.numTilesY = 4 | ParticleSystemTempData::kSheetFramesBit;
    t.numFrames = 16.0f;
    t.invTilesX = t.invTilesY = 0.25f;
    ParticleSystemParticlesTempData temp(2, true);
    temp.sheetIndex[1] = 0.3f; // 4.8 frames: frame 4, column 0, row 1, blend 0.8
    const ColorRGBA32 color(200, 100, 50, 255);
    Matrix4x4f rotation, particle;
    const Quaternionf q = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7f);
    rotation.SetTR(Vector3f(1, 2, 3), q);
    particle.SetTRS(Vector3f(1, 2, 3), q, Vector3f(2, 3, 4));
    const Vector3f pivot(0.1f, -0.2f, 0.3f);

    using Writer = void (*)(const ParticleMeshSource&, size_t, const ParticleSystemTempData&,
                            const ParticleSystemParticlesTempData&, ColorRGBA32, const VertexChannelsLayout&, int,
                            const Matrix4x4f&, const Matrix4x4f&, const Vector3f&, uint8_t*&);
    struct Instance
    {
        bool normals, tangents, sheet;
        Writer write;
    };
    const Instance instances[] = {
        {true, true, true, &TransformParticleMesh<true, true, true>},
        {true, false, true, &TransformParticleMesh<true, false, true>},
        {false, false, true, &TransformParticleMesh<false, false, true>},
        {true, true, false, &TransformParticleMesh<true, true, false>},
        {true, false, false, &TransformParticleMesh<true, false, false>},
        {false, false, false, &TransformParticleMesh<false, false, false>},
    };
    const auto times = [](const Matrix4x4f& m, const Vector3f& v, float w) {
        Vector3f r;
        for (int row = 0; row < 3; ++row)
            r[row] = m.Get(row, 0) * v.x + m.Get(row, 1) * v.y + m.Get(row, 2) * v.z + m.Get(row, 3) * w;
        return r;
    };
    for (const Instance& in : instances)
    {
        SCOPED_TRACE(testing::Message() << in.normals << in.tangents << in.sheet);
        // The reference: 4-byte words, colours marked for an exact match.
        std::vector<float> want;
        std::vector<bool> exact;
        const auto push = [&](float f, bool isExact = false) { want.push_back(f), exact.push_back(isExact); };
        for (uint32_t v = 0; v < 8; ++v)
        {
            const Vector3f position = times(particle, PositionOf(v) + pivot, 1.0f);
            push(position.x), push(position.y), push(position.z);
            if (in.normals)
            {
                const Vector3f n = times(rotation, NormalOf(v), 0.0f);
                push(n.x), push(n.y), push(n.z);
            }
            const ColorRGBA32 m = stored[v];
            const ColorRGBA32 c(uint8_t(((m.r + 1) * color.r) >> 8), uint8_t(((m.g + 1) * color.g) >> 8),
                                uint8_t(((m.b + 1) * color.b) >> 8), uint8_t(((m.a + 1) * color.a) >> 8));
            float word;
            std::memcpy(&word, &c, 4);
            push(word, true);
            const int meshDimensions[2] = {3, 2}, outDimensions[2] = {3, 4};
            for (int channel = 0; channel < 2; ++channel)
                for (int k = 0; k < outDimensions[channel]; ++k)
                {
                    float value = k < meshDimensions[channel] ? UvOf(v, channel, k) : 0.0f;
                    if (in.sheet)
                        value = k == 0   ? (UvOf(v, channel, 0) + 0.0f) * 0.25f
                                : k == 1 ? UvOf(v, channel, 1) * 0.25f + (1.0f - 0.25f - 1.0f * 0.25f)
                                : k == 2 && meshDimensions[channel] >= 3 ? 0.8f
                                                                         : 0.0f;
                    push(value);
                }
            if (in.tangents)
            {
                const Vector4f tangent = TangentOf(v);
                const Vector3f turned = times(rotation, Vector3f(tangent.x, tangent.y, tangent.z), 0.0f);
                push(turned.x), push(turned.y), push(turned.z), push(tangent.w);
            }
        }
        std::vector<float> got(want.size() + 4, 12345.0f);
        uint8_t* cursor = reinterpret_cast<uint8_t*>(got.data());
        in.write(source, 1, t, temp, color, layout, 2, particle, rotation, pivot, cursor);
        ASSERT_EQ(cursor, reinterpret_cast<uint8_t*>(got.data() + want.size())) << "the cursor moves past the vertices";
        EXPECT_EQ(got[want.size()], 12345.0f);
        for (size_t i = 0; i < want.size(); ++i)
        {
            if (exact[i])
                EXPECT_EQ(std::memcmp(&got[i], &want[i], 4), 0) << "word " << i;
            else
                EXPECT_NEAR(got[i], want[i], 1e-5f) << "word " << i;
        }
    }
}

TEST_F(MeshParticles, ChannelsInOtherFormatsAreReadConverted)
{
    // The same mesh with byte normals, float colours and two-component positions padded to four.
    MeshDesc desc;
    desc.vertexCount = 8;
    desc.normals = desc.colors = true;
    desc.uvDimensions = {2};
    Mesh* mesh = MakeParticleMesh(desc);
    const VertexData& floats = mesh->GetVertexData();
    const uint32_t channels = floats.GetChannelMask();
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[kShaderChannelVertex] = {kChannelFormatFloat, 4};
    layout.channels[kShaderChannelNormal] = {kChannelFormatByte, 3};
    layout.channels[kShaderChannelColor] = {kChannelFormatFloat, 4};
    SharedMeshData* other = new SharedMeshData();
    other->m_VertexData.Resize(8, channels, 0, VertexLayouts::kVertexStreamsDefault, layout);
    CopyVertexDataChannels(8, channels, floats, other->m_VertexData);

    const ParticleMeshSource direct(mesh->GetSharedMeshData()), converted(*other);
    ASSERT_EQ(converted.vertexCount, 8u);
    for (uint32_t v = 0; v < 8; ++v)
    {
        EXPECT_EQ(converted.positions[v], direct.positions[v]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(converted.normals[v][k], direct.normals[v][k], 1.0f / 127.0f);
        EXPECT_EQ(converted.colors[v], direct.colors[v]);
        EXPECT_EQ(converted.texCoords[0][v], direct.texCoords[0][v]);
    }
    EXPECT_EQ(converted.texCoordDimensions[0], 2);
    EXPECT_EQ(converted.texCoordDimensions[1], 0);
    other->Release();
}

TEST_F(MeshParticles, AnInvalidNormalTangentMaskIsLoggedPerParticleAndWritesNothing)
{
    particletest::LogRecorder log;
    ParticleSystem* system = MakeSystem();
    Fill(*system, 3);
    ParticleSystemRenderer* r = MeshRenderer(*system, {MakeParticleMesh({})});
    ParticleSystemTempMeshData d;
    r->PrepareForMeshRender(d, *system);
    d.normalTangentMask = 1;
    ParticleSystemTempData t;
    ParticleSystemParticlesTempData temp(3, false);
    for (int i = 0; i < 3; ++i)
        temp.size[i] = 1.0f, temp.color[i] = ColorRGBA32(255, 255, 255, 255);
    std::vector<uint8_t> vertices(size_t(d.batches.TotalVertices()) * d.vertexStride, 0xAB);
    std::vector<uint16_t> indices(d.batches.TotalIndices(), 0xABAB);
    ParticleMeshBatches written;
    WriteMeshParticles(t, d, r->GetData(), system->GetParticles(), temp, vertices.data(), d.batches.TotalVertices(),
                       indices.data(), d.batches.TotalIndices(), written);
    d.meshes[0].sharedData->Release(kMemVertexData);
    EXPECT_EQ(log.Count("Invalid normalTangentMask", kLogModeError), 3u);
    EXPECT_TRUE(std::all_of(vertices.begin(), vertices.end(), [](uint8_t b) { return b == 0xAB; }));
    EXPECT_TRUE(std::all_of(indices.begin(), indices.end(), [](uint16_t i) { return i == 0xABAB; }));
    EXPECT_EQ(written.TotalVertices(), 0u);
}

// [SECTION] Meshes held by the jobs

TEST_F(MeshParticles, AMeshDeletedOrEditedAfterSchedulingStaysReadableByTheJob)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 2);
    for (bool destroy : {true, false})
    {
        Mesh* mesh = MakeParticleMesh({});
        ParticleSystemRenderer* r = MeshRenderer(*system, {mesh});
        particles->holdJobs = true;
        particles->held.clear();
        DynamicVBO::NextFrame();
        Schedule({r}, *NewCamera(true));
        ASSERT_EQ(particles->held.size(), 1u);
        if (destroy)
            DestroySingleObject(mesh);
        else
        {
            const std::vector<Vector3f> moved(24, Vector3f(9, 9, 9));
            mesh->SetVertices(moved.data(), moved.size());
        }
        // The job reads the mesh as it was when scheduled (ASan checks nothing freed is read).
        const GeometryJobInstruction& instruction = particles->lastInstructions[0];
        std::vector<uint8_t> vertices(size_t(instruction.vertexCount) * instruction.vertexStride);
        std::vector<uint16_t> indices(instruction.indexCount);
        GeometryJobData* data = particles->held[0];
        data->vertexData = vertices.data();
        data->indexData = indices.data();
        data->vertexCount = instruction.vertexCount;
        data->indexCount = instruction.indexCount;
        particles->heldJob(data);
        const Vector3f first = ReadVector3(vertices.data());
        EXPECT_NEAR(first.x, system->GetParticles().position[0].x + PositionOf(0).x, 1e-5f);
        EXPECT_NEAR(first.y, PositionOf(0).y, 1e-5f);
        if (!destroy)
            EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 1) << "the job let its reference go";
    }
}

// [SECTION] Worker threads

class MeshParticlesThreaded : public MeshParticles
{
protected:
    MeshParticlesThreaded() : MeshParticles(3) {}
};

TEST_F(MeshParticlesThreaded, JobsOnWorkersWriteWhatTheLoopWritesBesideBillboards)
{
    MeshDesc lit;
    lit.normals = lit.tangents = true;
    lit.uvDimensions = {2};
    std::vector<ParticleSystem*> systems;
    std::vector<ParticleSystemRenderer*> renderers;
    for (int i = 0; i < 6; ++i)
    {
        ParticleSystem* system = MakeSystem();
        Fill(*system, size_t(300 + 700 * i));
        systems.push_back(system);
        if (i % 3 == 0)
            renderers.push_back(RendererOf(*system)); // a billboard among them
        else
            renderers.push_back(MeshRenderer(*system, i % 3 == 1 ? std::vector<Mesh*>{MakeParticleMesh(lit)}
                                                                 : std::vector<Mesh*>{MakeParticleMesh({}),
                                                                                      MakeParticleMesh(lit)}));
    }
    Camera* camera = NewCamera(false);
    Schedule(renderers, *camera);
    EXPECT_EQ(particles->batches, 2); // one call for the mesh jobs, one for the billboards
    for (size_t i = 0; i < systems.size(); ++i)
    {
        if (i % 3 == 0)
            continue;
        Direct here;
        WriteDirectly(*systems[i], *renderers[i], *camera, here);
        EXPECT_EQ(MeshVerticesOf(*renderers[i]), here.vertices);
        EXPECT_EQ(MeshIndicesOf(*renderers[i]), here.indices);
        EXPECT_EQ(systems[i]->GetParticles().GetRefCount(), 1);
    }
}
