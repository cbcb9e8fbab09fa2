#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

class DeviceStatistics : public GfxDeviceTestFixture
{
};

TEST_F(DeviceStatistics, ScreenMemoryCountsFrontBufferAndSamplesOfBackAndDepth)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreen().memoryBytes, 49152);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 0);
    EXPECT_EQ(stats.GetScreen().memoryBytes, 1024 * 768 * 12);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 4);
    EXPECT_EQ(stats.GetScreen().memoryBytes, 1024 * 768 * 36);
    stats.SetScreenParams(800, 600, -1, -1, -1, -1);
    EXPECT_EQ(stats.GetScreen().samples, 4);
    EXPECT_EQ(stats.GetScreen().memoryBytes, 800 * 600 * 36);
}

TEST_F(DeviceStatistics, SaveDrawRestoreLeavesTheCounters)
{
    RecordingGfxDevice device;
    device.AddBatchingStats(10, 30, 2);
    device.AddStaticBatchStats(4, 8, 1);
    device.AddSetPassStat();
    device.GetFrameStats().GetDrawStats().calls = 5;
    device.SaveDrawStats();
    device.AddBatchingStats(1, 3, 1);
    device.AddSetPassStat();
    ChannelAssigns channels;
    device.DrawBuffers(nullptr, nullptr, 0, nullptr, 0, nullptr, channels);
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().calls, 6u);
    device.RestoreDrawStats();
    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.GetDrawStats().calls, 5u);
    EXPECT_EQ(stats.GetSetPassCalls(), 1u);
    EXPECT_EQ(stats.GetDynamicBatching().batches, 1u);
    EXPECT_EQ(stats.GetDynamicBatching().vertices, 30u);
    EXPECT_EQ(stats.GetStaticBatching().objects, 1u);
    device.ResetFrameStats();
    EXPECT_EQ(stats.GetDrawStats().calls, 0u);
    EXPECT_EQ(stats.GetDynamicBatching().batches, 0u);
}

TEST_F(DeviceStatistics, TextureIdMapHashesAsSpecifiedAndKeepsTheLastHandle)
{
    TextureIdMap::TextureIDHashFunctor hash;
    EXPECT_EQ(hash(0), 0x6b4ed927u);
    EXPECT_EQ(hash(1), 0xb48681b6u);
    EXPECT_EQ(hash(12345), 0xb6523c53u);
    EXPECT_EQ(hash(-5), 0x35ca2dc0u);

    TextureIdMap& map = TextureIdMap::Get();
    EXPECT_TRUE(map.Insert(3, 0x30));
    EXPECT_TRUE(map.Insert(3, 0x31));
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.Find(3), 0x31);
    EXPECT_FALSE(map.Insert(TextureIdMap::kEmptyKey, 1));
    EXPECT_FALSE(map.Insert(TextureIdMap::kDeletedKey, 1));
    EXPECT_EQ(map.Size(), 1u);
}

TEST_F(DeviceStatistics, TextureIdMapAgreesWithAStandardMapUnderRandomInsertsAndErases)
{
    TextureIdMap& map = TextureIdMap::Get();
    std::unordered_map<TextureID, intptr_t> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step)
    {
        const TextureID id = TextureID(random() % 600) - 3; // includes 0, the reserved keys and negatives
        if (random() % 3 == 0)
        {
            map.Erase(id);
            reference.erase(id);
        }
        else if (map.Insert(id, intptr_t(step)))
            reference[id] = step;
        if (step % 997 == 0) {
            for (TextureID probe = -3; probe < 600; ++probe)
                ASSERT_EQ(map.Find(probe), reference.count(probe) ? reference[probe] : 0) << probe;
        }
    }
    EXPECT_EQ(map.Size(), reference.size());
    EXPECT_EQ(reference.count(TextureIdMap::kEmptyKey) + reference.count(TextureIdMap::kDeletedKey), 0u);
    for (const auto& entry : reference)
        EXPECT_EQ(map.Find(entry.first), entry.second);
}
