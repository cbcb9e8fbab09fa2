#pragma once
// Mesh-mode particles are cut into batches of fewer than 32768 vertices, so that 16-bit indices
// rebased per batch never wrap; a renderer draws at most eight batches. The mesh a particle draws
// when a renderer has several.

#include <cstddef>
#include <cstdint>

struct ParticleMeshBatches
{
    enum { kMaxBatches = 8, kMaxMeshes = 4 };
    static constexpr uint32_t kMaxBatchVertices = 32768;

    uint16_t batchCount = 0;
    uint32_t endParticle[kMaxBatches] = {};
    uint32_t endVertex[kMaxBatches] = {};
    uint32_t endIndex[kMaxBatches] = {};
};

// Mesh 0 ... meshCount - 1 for a particle's seed: the first interval of width 1 / meshCount holding
// one float draw, mesh 0 when none does.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);

// Counts `count` particles into batches; meshCount 0 gives one empty batch. With eight batch ends
// recorded the rest are left out: logs "Mesh particle system has too many vertices - some particles
// will be ignored" and returns false.
bool CountParticleMeshBatches(ParticleMeshBatches& batches, const uint32_t* randomSeeds, size_t count,
                              const uint32_t* vertexCounts, const uint32_t* indexCounts, int meshCount);
