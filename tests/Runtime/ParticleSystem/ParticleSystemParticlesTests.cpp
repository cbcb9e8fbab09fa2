// The particle store: growth under the maximum, removal by moving the last particle, staging
// merges and optional arrays switched on in place.

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <gtest/gtest.h>


namespace
{
// n particles whose position x, size and seed all equal their index.
void Fill(ParticleSystemParticles& p, size_t n)
{
    p.array_resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        p.position[i] = Vector3f(float(i), 0.0f, 0.0f);
        p.velocity[i] = p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.rotation[2][i] = 0.0f;
        p.size[i] = float(i);
        p.color[i] = ColorRGBA32(1, 2, 3, 4);
        p.randomSeed[i] = uint32_t(i);
        p.agePercent[i] = 0.0f;
        p.invStartLifetime[i] = 1.0f;
    }
}

TEST(ParticleSystemParticles, GrowthStopsAtTheMaximumInStepsOf64)
{
    ParticleSystemParticles p;
    EXPECT_EQ(p.GetRefCount(), 1);
    EXPECT_EQ(AddNewParticles(p, 130, 100), 0u);
    EXPECT_EQ(p.array_size(), 100u);
    EXPECT_EQ(p.position.capacity(), 128u);
    EXPECT_EQ(p.randomSeed.capacity(), 128u);
    // At the maximum: the current length back, nothing added.
    EXPECT_EQ(AddNewParticles(p, 5, 100), 100u);
    EXPECT_EQ(p.array_size(), 100u);
    // A lowered maximum cuts the store.
    EXPECT_EQ(AddNewParticles(p, 5, 10), 10u);
    EXPECT_EQ(p.array_size(), 10u);
    // A count near the top of the range does not wrap past the cap.
    EXPECT_EQ(AddNewParticles(p, SIZE_MAX, 20), 10u);
    EXPECT_EQ(p.array_size(), 20u);
}

TEST(ParticleSystemParticles, KillMovesTheLastParticleIntoTheSlot)
{
    ParticleSystemParticles p;
    Fill(p, 100);
    size_t n = 100;
    KillParticleSlot(p, 3, n);
    EXPECT_EQ(n, 99u);
    EXPECT_EQ(p.position[3].x, 99.0f);
    EXPECT_EQ(p.randomSeed[3], 99u);
    KillParticleSlot(p, n - 1, n);
    EXPECT_EQ(n, 98u);
    EXPECT_EQ(p.randomSeed[98], 98u) << "the last particle copied onto itself";
    size_t none = 0;
    KillParticleSlot(p, 0, none);
    EXPECT_EQ(none, 0u);
}

TEST(ParticleSystemParticles, StagingMergeIgnoresTheMaximumAndEmptiesTheStage)
{
    ParticleSystemParticles live, staging;
    AddNewParticles(live, 99, 100);
    Fill(live, 99);
    Fill(staging, 5);
    for (size_t i = 0; i < 5; ++i)
        staging.randomSeed[i] = 1000 + uint32_t(i);
    AppendStagingParticles(live, staging);
    EXPECT_EQ(live.array_size(), 104u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(live.randomSeed[99 + i], 1000 + i);
    EXPECT_EQ(live.randomSeed[98], 98u);
    EXPECT_EQ(staging.array_size(), 0u);
    EXPECT_EQ(staging.randomSeed.size(), 0u);
}

TEST(ParticleSystemParticles, MergeCopiesAxisAndAccumulatorsOnlyWhenAsked)
{
    ParticleSystemParticles live, staging;
    live.SetUsesAxisOfRotation();
    live.SetUsesEmitAccumulator(1);
    staging.SetUsesAxisOfRotation();
    staging.SetUsesEmitAccumulator(1);
    Fill(live, 2);
    Fill(staging, 2);
    staging.axisOfRotation[0] = Vector3f(1.0f, 0.0f, 0.0f);
    staging.emitAccumulator[0][0] = 0.5f;
    live.array_resize(4);
    live.axisOfRotation[2] = Vector3f(0.0f, 0.0f, 7.0f);
    live.emitAccumulator[0][2] = 9.0f;
    live.array_merge_preallocated(staging, 2, false, false);
    EXPECT_EQ(live.axisOfRotation[2].z, 7.0f);
    EXPECT_EQ(live.emitAccumulator[0][2], 9.0f);
    live.array_merge_preallocated(staging, 2, true, true);
    EXPECT_EQ(live.axisOfRotation[2].x, 1.0f);
    EXPECT_EQ(live.emitAccumulator[0][2], 0.5f);
    // A merge that would run past the end copies nothing.
    live.array_merge_preallocated(staging, 3, true, true);
    EXPECT_EQ(live.randomSeed[3], 1u);
}

TEST(ParticleSystemParticles, OptionalArraysSwitchOnInPlace)
{
    ParticleSystemParticles p;
    Fill(p, 10);
    p.SetUsesRotationalSpeed();
    EXPECT_EQ(p.rotationalSpeed[2].size(), 10u);
    EXPECT_EQ(p.rotationalSpeed[0].size(), 0u) << "2D: one speed array";
    p.rotationalSpeed[2][4] = 3.0f;
    p.SetUses3DRotation();
    EXPECT_EQ(p.rotation[0].size(), 10u);
    EXPECT_EQ(p.rotation[1].size(), 10u);
    for (int axis = 0; axis < 3; ++axis)
    {
        ASSERT_EQ(p.rotationalSpeed[axis].size(), 10u);
        for (float v : p.rotationalSpeed[axis])
            EXPECT_EQ(v, 0.0f);
    }
    p.SetUsesAxisOfRotation();
    EXPECT_EQ(p.axisOfRotation[9].y, 1.0f);
    p.SetUsesInitialVelocity();
    EXPECT_EQ(p.initialVelocity.size(), 10u);
    // Every array follows a resize and a swap now.
    p.array_resize(12);
    EXPECT_EQ(p.rotation[1].size(), 12u);
    EXPECT_EQ(p.axisOfRotation.size(), 12u);
    p.element_swap(0, 9);
    EXPECT_EQ(p.randomSeed[0], 9u);
    EXPECT_EQ(p.randomSeed[9], 0u);
}

TEST(ParticleSystemParticles, EmitAccumulatorsAndCollisionEvents)
{
    ParticleSystemParticles p;
    Fill(p, 4);
    p.SetUsesEmitAccumulator(1);
    p.emitAccumulator[0][1] = 0.25f;
    p.SetUsesEmitAccumulator(2);
    EXPECT_EQ(p.emitAccumulator[0][1], 0.25f) << "only the second array is zeroed";
    EXPECT_EQ(p.emitAccumulator[1].size(), 4u);
    p.SetUsesEmitAccumulator(0);
    EXPECT_EQ(p.numEmitAccumulators, 0);
    p.array_resize(6);
    EXPECT_EQ(p.emitAccumulator[0].size(), 4u) << "kept, no longer maintained";
    p.SetUsesEmitAccumulator(99);
    EXPECT_EQ(p.numEmitAccumulators, 2) << "bounded";

    p.collisionEvents.Current().push_back(ParticleCollisionEvent());
    p.SetUsesCollisionEvents(false);
    EXPECT_EQ(p.collisionEvents.Current().size(), 1u) << "unchanged: the events stay";
    p.SetUsesCollisionEvents(true);
    p.SetUsesCollisionEvents(false);
    EXPECT_EQ(p.collisionEvents.Current().size(), 0u);
    EXPECT_FALSE(p.GetUsesCollisionEvents());
}

} // namespace
