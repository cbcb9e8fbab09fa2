#pragma once
// Mesh-mode particles are cut into batches of fewer than 32768 vertices, so that 16-bit indices
// rebased per batch never wrap; a renderer draws at most eight batches. The mesh a particle draws
// when a renderer has several, and the per-frame record of the meshes a renderer's job draws.

#include "Runtime/GfxDevice/VertexChannelsInfo.h"

#include <cstddef>
#include <cstdint>

struct SharedMeshData;
class VertexDeclaration;

struct ParticleMeshBatches
{
    enum { kMaxBatches = 8, kMaxMeshes = 4 };
    static constexpr uint32_t kMaxBatchVertices = 32768;

    uint16_t batchCount = 0;
    uint32_t endParticle[kMaxBatches] = {};
    uint32_t endVertex[kMaxBatches] = {};
    uint32_t endIndex[kMaxBatches] = {};

    uint32_t TotalVertices() const { return batchCount != 0 ? endVertex[batchCount - 1] : 0; }
    uint32_t TotalIndices() const { return batchCount != 0 ? endIndex[batchCount - 1] : 0; }
};

// Walks particles into batches, for counting and writing alike: a particle whose vertices would
// bring its batch to the limit starts a new one (vertex base 0).
class ParticleMeshBatchCursor
{
public:
    explicit ParticleMeshBatchCursor(ParticleMeshBatches& batches) : m_Batches(batches) { batches = ParticleMeshBatches(); }
    // Before particle j of the given vertex count; false when it would open a ninth batch (it and
    // every later particle are left out).
    bool Begin(uint32_t j, uint32_t vertexCount);
    void Add(uint32_t vertexCount, uint32_t indexCount);
    // The last end (the first particle not walked), unless the eighth end was already recorded.
    void Finish(uint32_t end);
    uint32_t BatchVertices() const { return m_BatchVertices; }
    uint64_t Vertices() const { return m_Vertices; }
    uint64_t Indices() const { return m_Indices; }

private:
    void Record(uint32_t end);

    ParticleMeshBatches& m_Batches;
    uint64_t m_Vertices = 0, m_Indices = 0;
    uint32_t m_BatchVertices = 0;
    bool m_Full = false;
};

// Mesh 0 ... meshCount - 1 for a particle's seed: the first interval of width 1 / meshCount holding
// one float draw, mesh 0 when none does.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);

// Counts `count` particles into batches; meshCount 0 gives one empty batch. With eight batch ends
// recorded the rest are left out: logs "Mesh particle system has too many vertices - some particles
// will be ignored" and returns false.
bool CountParticleMeshBatches(ParticleMeshBatches& batches, const uint32_t* randomSeeds, size_t count,
                              const uint32_t* vertexCounts, const uint32_t* indexCounts, int meshCount);

// One mesh a job draws: its texture coordinate dimensions (0: absent), the renderer's triangle list
// of it and a reference to its shared data, which the job releases when it ends.
struct ParticleMeshData
{
    uint8_t texCoordDimensions[4] = {};
    uint32_t indexCount = 0;
    const uint16_t* indices = nullptr;
    SharedMeshData* sharedData = nullptr;
};

// What a mesh-mode renderer's job writes and its draws read: the meshes, the output vertex format
// and the batches.
struct ParticleSystemTempMeshData
{
    uint16_t meshCount = 0;
    uint16_t vertexStride = 0;
    uint16_t texCoordCount = 0;
    uint32_t maxVertexCount = 0;
    uint32_t normalTangentMask = 0; // 0x82 normals and tangents, 2 normals, 0
    uint32_t channelMask = 0;
    VertexDeclaration* vertexDecl = nullptr;
    ParticleMeshBatches batches;
    ParticleMeshData meshes[ParticleMeshBatches::kMaxMeshes];
    // The output's channel formats: the default ones, texture coordinates widened to the meshes'.
    VertexChannelsLayout layout = {};
};
