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

void ParticleMeshBatchCursor::Record(uint32_t end)
{
    const int b = m_Batches.batchCount++;
    m_Batches.endParticle[b] = end;
    m_Batches.endVertex[b] = uint32_t(m_Vertices);
    m_Batches.endIndex[b] = uint32_t(m_Indices);
    m_Full = m_Batches.batchCount == ParticleMeshBatches::kMaxBatches;
}

bool ParticleMeshBatchCursor::Begin(uint32_t j, uint32_t vertexCount)
{
    if (m_Full)
        return false;
    if (uint64_t(m_BatchVertices) + vertexCount >= ParticleMeshBatches::kMaxBatchVertices)
    {
        Record(j);
        m_BatchVertices = 0;
    }
    return !m_Full;
}

void ParticleMeshBatchCursor::Add(uint32_t vertexCount, uint32_t indexCount)
{
    m_BatchVertices += vertexCount;
    m_Vertices += vertexCount;
    m_Indices += indexCount;
}

void ParticleMeshBatchCursor::Finish(uint32_t end)
{
    if (!m_Full)
        Record(end);
}

bool CountParticleMeshBatches(ParticleMeshBatches& batches, const uint32_t* randomSeeds, size_t count,
                              const uint32_t* vertexCounts, const uint32_t* indexCounts, int meshCount)
{
    ParticleMeshBatchCursor cursor(batches);
    for (size_t j = 0; meshCount > 0 && j < count; ++j)
    {
        const int m = ChooseParticleMesh(randomSeeds[j], meshCount);
        if (!cursor.Begin(uint32_t(j), vertexCounts[m]))
        {
            DebugStringToFile("Mesh particle system has too many vertices - some particles will be ignored", 0,
                              __FILE__, __LINE__, kLogModeWarning);
            return false;
        }
        cursor.Add(vertexCounts[m], indexCounts[m]);
    }
    cursor.Finish(uint32_t(count));
    return true;
}
