// The surface-to-render-texture map on its own: keys are surface addresses, values texture
// addresses; neither is followed, so plain records and made-up texture addresses stand in.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTextureMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
RenderTexture* FakeTexture(uintptr_t n) { return reinterpret_cast<RenderTexture*>(0x1000 + n * 16); }

class RenderTextureMapTest : public ::testing::Test
{
protected:
    RenderTextureMapTest()
    {
        RenderTextureMap::Initialize();
        surfaces.resize(400);
    }
    ~RenderTextureMapTest() override { RenderTextureMap::Initialize(); }

    std::vector<RenderSurfaceBase> surfaces;
};
} // namespace

TEST_F(RenderTextureMapTest, StartsEmptyWithThirtyTwoBuckets)
{
    EXPECT_EQ(RenderTextureMap::Size(), 0u);
    EXPECT_EQ(RenderTextureMap::BucketCount(), 32u);
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[0]), nullptr);
    EXPECT_EQ(RenderTextureMap::Query(nullptr), nullptr);
}

TEST_F(RenderTextureMapTest, UpdateEntersReplacesAndIgnoresNull)
{
    RenderTextureMap::Update(&surfaces[0], FakeTexture(1));
    RenderTextureMap::Update(&surfaces[1], FakeTexture(2));
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[0]), FakeTexture(1));
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[1]), FakeTexture(2));

    RenderTextureMap::Update(nullptr, FakeTexture(3));
    EXPECT_EQ(RenderTextureMap::Size(), 2u) << "a null surface changes nothing";
    EXPECT_EQ(RenderTextureMap::Query(nullptr), nullptr);

    // The device handed the address to another texture: the newer one owns it.
    RenderTextureMap::Update(&surfaces[0], FakeTexture(4));
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[0]), FakeTexture(4));
    EXPECT_EQ(RenderTextureMap::Size(), 2u);
}

TEST_F(RenderTextureMapTest, RemoveForgetsOnlyKnownSurfaces)
{
    RenderTextureMap::Update(&surfaces[0], FakeTexture(1));
    RenderTextureMap::Remove(&surfaces[1]);
    RenderTextureMap::Remove(nullptr);
    EXPECT_EQ(RenderTextureMap::Size(), 1u);
    RenderTextureMap::Remove(&surfaces[0]);
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[0]), nullptr);
    EXPECT_EQ(RenderTextureMap::Size(), 0u);
    // A removed key can come back.
    RenderTextureMap::Update(&surfaces[0], FakeTexture(2));
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[0]), FakeTexture(2));
}

TEST_F(RenderTextureMapTest, ReservedAddressesAreNeverEntered)
{
    const RenderSurfaceBase* allOnes = reinterpret_cast<const RenderSurfaceBase*>(~uintptr_t(0));
    const RenderSurfaceBase* allOnesLessOne = reinterpret_cast<const RenderSurfaceBase*>(~uintptr_t(0) - 1);
    RenderTextureMap::Update(allOnes, FakeTexture(1));
    RenderTextureMap::Update(allOnesLessOne, FakeTexture(1));
    RenderTextureMap::Remove(allOnes);
    EXPECT_EQ(RenderTextureMap::Size(), 0u);
    EXPECT_EQ(RenderTextureMap::Query(allOnes), nullptr);
    EXPECT_EQ(RenderTextureMap::Query(allOnesLessOne), nullptr);
}

TEST_F(RenderTextureMapTest, GrowingPastHalfFullKeepsEveryEntry)
{
    for (int i = 0; i < 16; ++i)
        RenderTextureMap::Update(&surfaces[i], FakeTexture(i));
    EXPECT_EQ(RenderTextureMap::BucketCount(), 32u) << "half full still fits";
    RenderTextureMap::Update(&surfaces[16], FakeTexture(16));
    EXPECT_EQ(RenderTextureMap::BucketCount(), 64u);
    for (int i = 0; i < 300; ++i)
        RenderTextureMap::Update(&surfaces[i], FakeTexture(i));
    EXPECT_EQ(RenderTextureMap::Size(), 300u);
    EXPECT_EQ(RenderTextureMap::BucketCount(), 1024u);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(RenderTextureMap::Query(&surfaces[i]), FakeTexture(i)) << i;
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[300]), nullptr);
}

TEST_F(RenderTextureMapTest, FallingBelowAFifthRebuildsSmallerAtTheNextInsertion)
{
    for (int i = 0; i < 300; ++i)
        RenderTextureMap::Update(&surfaces[i], FakeTexture(i));
    const size_t grown = RenderTextureMap::BucketCount();
    for (int i = 0; i < 290; ++i)
        RenderTextureMap::Remove(&surfaces[i]);
    EXPECT_EQ(RenderTextureMap::BucketCount(), grown) << "erasing alone does not rebuild";
    RenderTextureMap::Update(&surfaces[399], FakeTexture(399));
    EXPECT_LT(RenderTextureMap::BucketCount(), grown);
    EXPECT_GE(RenderTextureMap::BucketCount(), 32u);
    EXPECT_EQ(RenderTextureMap::Size(), 11u);
    for (int i = 290; i < 300; ++i)
        ASSERT_EQ(RenderTextureMap::Query(&surfaces[i]), FakeTexture(i)) << i;
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[399]), FakeTexture(399));
    for (int i = 0; i < 290; ++i)
        ASSERT_EQ(RenderTextureMap::Query(&surfaces[i]), nullptr) << i;
}

TEST_F(RenderTextureMapTest, InitializingAgainEmptiesTheMap)
{
    RenderTextureMap::Update(&surfaces[0], FakeTexture(1));
    RenderTextureMap::Initialize();
    EXPECT_EQ(RenderTextureMap::Size(), 0u);
    EXPECT_EQ(RenderTextureMap::Query(&surfaces[0]), nullptr);
}

TEST(RenderTextureMapHash, FoldsTheWholeAddressIntoThirtyTwoBits)
{
    RenderTextureMap::HashFunctor hash;
    const RenderSurfaceBase* low = reinterpret_cast<const RenderSurfaceBase*>(uintptr_t(0x10));
    // The high half takes part: addresses 4 GiB apart hash apart.
    const RenderSurfaceBase* high = reinterpret_cast<const RenderSurfaceBase*>(uintptr_t(0x10) | (uintptr_t(1) << 32));
    EXPECT_NE(hash(low), hash(high));
    EXPECT_LE(hash(high), size_t(UINT32_MAX));
}
