#include "Runtime/ParticleSystem/ParticleMeshBatches.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random/Rand.h"

namespace
{
const uint32_t kMeshChoiceOffset = uint32_t(-1135456673);
} // namespace

int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    Rand rand(randomSeed + kMeshChoiceOffset);
    const float x = rand.GetFloat();
    const float width = 1.0f / float(meshCount);
    for (int m = 0; m < meshCount; ++m)
        if (x >= float(m) * width && x <= float(m + 1) * width)
            return m;
    return 0;
}

bool CountParticleMeshBatches(ParticleMeshBatches& batches, const uint32_t* randomSeeds, size_t count,
                              const uint32_t* vertexCounts, const uint32_t* indexCounts, int meshCount)
{
    batches = ParticleMeshBatches();
    uint64_t vertices = 0, indices = 0, batchVertices = 0;
    for (size_t j = 0; meshCount > 0 && j < count; ++j)
    {
        const int m = ChooseParticleMesh(randomSeeds[j], meshCount);
        if (batchVertices + vertexCounts[m] >= ParticleMeshBatches::kMaxBatchVertices)
        {
            const int b = batches.batchCount++;
            batches.endParticle[b] = uint32_t(j);
            batches.endVertex[b] = uint32_t(vertices);
            batches.endIndex[b] = uint32_t(indices);
            batchVertices = 0;
            if (batches.batchCount == ParticleMeshBatches::kMaxBatches)
            {
                DebugStringToFile("Mesh particle system has too many vertices - some particles will be ignored", 0,
                                  __FILE__, __LINE__, kLogModeWarning);
                return false;
            }
        }
        batchVertices += vertexCounts[m];
        vertices += vertexCounts[m];
        indices += indexCounts[m];
    }
    const int b = batches.batchCount++;
    batches.endParticle[b] = uint32_t(count);
    batches.endVertex[b] = uint32_t(vertices);
    batches.endIndex[b] = uint32_t(indices);
    return true;
}
