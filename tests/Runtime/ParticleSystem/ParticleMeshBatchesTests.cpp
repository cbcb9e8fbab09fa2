// Mesh-mode batches: the 32768-vertex cut with per-batch totals, the eight-batch limit with its
// warning, meshes at the vertex limit, no meshes, and the mesh choice among several.

#include "tests/Runtime/ParticleSystem/ParticleLogRecorder.h"

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ParticleMeshBatchCount : public ::testing::Test
{
protected:
    particletest::LogRecorder m_Log;
};

TEST_F(ParticleMeshBatchCount, CutsBelowTheVertexLimit)
{
    struct Case
    {
        size_t particles;
        uint32_t vertices, indices;
        std::vector<uint32_t> ends, endVertices, endIndices;
        bool complete;
    };
    const Case cases[] = {
        {2000, 24, 36, {1365, 2000}, {32760, 48000}, {49140, 72000}, true},
        {20000, 24, 36, {1365, 2730, 4095, 5460, 6825, 8190, 9555, 10920}, {}, {}, false},
        // A mesh at the limit: an empty first batch, then one particle per batch.
        {3, 32768, 6, {0, 1, 2, 3}, {0, 32768, 65536, 98304}, {0, 6, 12, 18}, true},
        {0, 24, 36, {0}, {0}, {0}, true},
    };
    std::vector<uint32_t> seeds(20000);
    for (size_t i = 0; i < seeds.size(); ++i)
        seeds[i] = uint32_t(i);
    for (const Case& c : cases)
    {
        m_Log.Clear();
        ParticleMeshBatches b;
        EXPECT_EQ(CountParticleMeshBatches(b, seeds.data(), c.particles, &c.vertices, &c.indices, 1), c.complete);
        ASSERT_EQ(b.batchCount, c.ends.size()) << c.particles;
        for (size_t k = 0; k < c.ends.size(); ++k)
        {
            EXPECT_EQ(b.endParticle[k], c.ends[k]);
            if (!c.endVertices.empty())
            {
                EXPECT_EQ(b.endVertex[k], c.endVertices[k]);
                EXPECT_EQ(b.endIndex[k], c.endIndices[k]);
            }
            const uint32_t start = k == 0 ? 0 : b.endVertex[k - 1];
            EXPECT_LE(b.endVertex[k] - start, 65536u) << "rebased 16-bit indices never wrap";
        }
        if (c.complete)
            EXPECT_TRUE(m_Log.Logged().empty());
        else
        {
            ASSERT_EQ(m_Log.Logged().size(), 1u);
            EXPECT_EQ(m_Log.Count("Mesh particle system has too many vertices - some particles will be ignored", 0x200),
                      1u);
        }
    }
    // No meshes: every particle contributes nothing.
    ParticleMeshBatches none;
    EXPECT_TRUE(CountParticleMeshBatches(none, seeds.data(), 50, nullptr, nullptr, 0));
    EXPECT_EQ(none.batchCount, 1);
    EXPECT_EQ(none.endParticle[0], 50u);
    EXPECT_EQ(none.endVertex[0], 0u);
}

TEST(ParticleMeshChoice, FirstIntervalHoldingTheDraw)
{
    const uint32_t offset = uint32_t(-1135456673);
    int counts[2] = {0, 0};
    for (uint32_t seed = 0; seed < 4000; ++seed)
    {
        Rand r(seed + offset);
        const float x = r.GetFloat();
        const int m = ChooseParticleMesh(seed, 2);
        EXPECT_EQ(m, x <= 0.5f ? 0 : 1) << "0.5 lies in both halves: the first wins";
        ++counts[m];
        EXPECT_EQ(ChooseParticleMesh(seed, 1), 0);
    }
    EXPECT_NEAR(counts[0], 2000, 150);

    // Two meshes of different sizes count per particle.
    std::vector<uint32_t> seeds(100);
    uint32_t want = 0;
    const uint32_t vertices[2] = {10, 20}, indices[2] = {3, 6};
    for (uint32_t i = 0; i < 100; ++i)
        seeds[i] = i, want += vertices[ChooseParticleMesh(i, 2)];
    ParticleMeshBatches b;
    EXPECT_TRUE(CountParticleMeshBatches(b, seeds.data(), seeds.size(), vertices, indices, 2));
    EXPECT_EQ(b.endVertex[0], want);
}
} // namespace
