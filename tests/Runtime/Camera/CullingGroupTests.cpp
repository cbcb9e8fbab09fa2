// Culling groups: the event layout, distance bands (strictly beyond a threshold), visibility on jobs
// with 0 and 3 workers against a plain reference, force-invisible past the last band, groups of
// another camera, the manager's list, and spheres that are not finite.

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/Jobs.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

using namespace cameratest;

namespace
{
class CullingGroupTest : public ::testing::Test
{
protected:
    CullingGroupTest()
    {
        StartCameraTestWorldOnce();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        CullingGroupManager::InitializeClass();
        camera = MakeCamera("Group camera");
        other = MakeCamera("Other camera");
        // The box [-10, 10]^3 as the camera's planes.
        const Plane planes[6] = {Plane(1, 0, 0, 10),  Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                                 Plane(0, -1, 0, 10), Plane(0, 0, 1, 10),  Plane(0, 0, -1, 10)};
        SetCullingPlanes(parameters, planes, 6);
    }
    ~CullingGroupTest() override
    {
        groups.clear();
        CullingGroupManager::CleanupClass();
        DestroyCamera(camera);
        DestroyCamera(other);
        DestroyJobQueue();
    }
    CullingGroup& AddGroup(const std::vector<Vector4f>& spheres, const Camera* target)
    {
        groups.push_back(std::make_unique<CullingGroup>());
        CullingGroup& group = *groups.back();
        group.SetBoundingSpheres(spheres.data(), int(spheres.size()));
        group.SetBoundingSphereCount(int(spheres.size()));
        group.SetTargetCamera(target);
        CullingGroupManager::Get()->AddCullingGroup(group);
        return group;
    }
    void Cull(const Camera& by)
    {
        JobFence none;
        CullingGroupManager::Get()->CullAndSendEvents(parameters, by, output, none);
    }

    Camera* camera = nullptr;
    Camera* other = nullptr;
    SceneCullingParameters parameters;
    CullingOutput output;
    std::vector<std::unique_ptr<CullingGroup>> groups;
};
} // namespace

TEST_F(CullingGroupTest, EventLayoutAndUpdateTypes)
{
    EXPECT_EQ(sizeof(CullingGroupEvent), 8u);
    EXPECT_EQ(offsetof(CullingGroupEvent, index), 0u);
    EXPECT_EQ(offsetof(CullingGroupEvent, prevState), 4u);
    EXPECT_EQ(offsetof(CullingGroupEvent, thisState), 5u);

    const std::vector<Vector4f> spheres = {Vector4f(1, 0, 0, 1), Vector4f(5, 5, 5, 1), Vector4f(30, 0, 0, 1)};
    CullingGroup& group = AddGroup(spheres, camera);
    EXPECT_EQ(group.GetUpdateType(), 1);
    Cull(*camera);
    EXPECT_EQ(group.GetStates()[0], kCullingGroupVisibleBit);
    EXPECT_EQ(group.GetStates()[1], kCullingGroupVisibleBit);
    EXPECT_EQ(group.GetStates()[2], 0) << "outside, band 0";
    const float bands[2] = {2.0f, 6.0f};
    group.SetBoundingDistances(bands, 2);
    EXPECT_EQ(group.GetUpdateType(), 3);
}

TEST_F(CullingGroupTest, ASphereExactlyAtAThresholdIsNotBeyondIt)
{
    // |c - ref|^2 - r^2: 25 - 0 = 25 at the threshold 5; just above it; and far past both bands.
    const std::vector<Vector4f> spheres = {Vector4f(3, 4, 0, 0), Vector4f(3, 4, 0.1f, 0), Vector4f(3, 4, 0, 3),
                                           Vector4f(9, 0, 0, 0)};
    CullingGroup& group = AddGroup(spheres, camera);
    const float bands[2] = {5.0f, 8.0f};
    group.SetBoundingDistances(bands, 2);
    group.SetDistanceReferencePoint(Vector3f(0, 0, 0));
    Cull(*camera);
    EXPECT_EQ(group.GetStates()[0] & kCullingGroupDistanceMask, 0);
    EXPECT_EQ(group.GetStates()[1] & kCullingGroupDistanceMask, 1);
    EXPECT_EQ(group.GetStates()[2] & kCullingGroupDistanceMask, 0) << "the radius brings it nearer";
    EXPECT_EQ(group.GetStates()[3] & kCullingGroupDistanceMask, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(group.GetStates()[i] & kCullingGroupVisibleBit, 0) << i;

    // Past the last band is invisible, even in view, when the group says so.
    group.SetVisibleBeyondLastBand(false);
    Cull(*camera);
    EXPECT_EQ(group.GetStates()[3], 2);
    EXPECT_NE(group.GetStates()[1] & kCullingGroupVisibleBit, 0);
}

TEST_F(CullingGroupTest, JobsGiveTheReferenceResultsWithZeroAndThreeWorkers)
{
    // Three groups of odd sizes so that jobs cut through groups.
    std::vector<std::vector<Vector4f>> spheres(3);
    uint32_t seed = 4242;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    const int sizes[3] = {1000, 3, 2777};
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < sizes[g]; ++i)
            spheres[size_t(g)].push_back(Vector4f(next() * 40 - 20, next() * 40 - 20, next() * 40 - 20, next() * 2));
    const float bands[3] = {5.0f, 10.0f, 20.0f};
    std::vector<std::vector<uint8_t>> results[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", pass == 0 ? 0 : 3);
        groups.clear();
        for (int g = 0; g < 3; ++g)
        {
            CullingGroup& group = AddGroup(spheres[size_t(g)], camera);
            if (g != 1)
                group.SetBoundingDistances(bands, 3);
            group.SetDistanceReferencePoint(Vector3f(1, 2, 3));
        }
        Cull(*camera);
        for (const auto& group : groups)
            results[pass].emplace_back(group->GetStates(), group->GetStates() + group->GetBoundingSphereCount());
        DestroyJobQueue();
    }
    EXPECT_EQ(results[0], results[1]);
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < sizes[g]; ++i)
        {
            const Vector4f& s = spheres[size_t(g)][size_t(i)];
            const bool visible =
                IntersectSpherePlaneBoundsOptimized(s, parameters.optimizedCullingPlanes, parameters.optimizedPlaneCount);
            int band = 0;
            if (g != 1)
            {
                const float value = SqrMagnitude(Vector3f(s.x, s.y, s.z) - Vector3f(1, 2, 3)) - s.w * s.w;
                for (float b : bands)
                    band += value > b * b ? 1 : 0;
            }
            ASSERT_EQ(results[0][size_t(g)][size_t(i)], (visible ? kCullingGroupVisibleBit : 0) | band)
                << "group " << g << " sphere " << i;
        }
}

TEST_F(CullingGroupTest, AnotherCamerasCullClearsVisibilityAndSendsNothing)
{
    const std::vector<Vector4f> spheres = {Vector4f(0, 0, 0, 1), Vector4f(2, 0, 0, 1)};
    CullingGroup& group = AddGroup(spheres, camera);
    Cull(*camera);
    ASSERT_EQ(group.GetStates()[0], kCullingGroupVisibleBit);
    ASSERT_EQ(group.GetPrevStates()[0], kCullingGroupVisibleBit) << "sent to its camera";

    Cull(*other);
    EXPECT_EQ(group.GetStates()[0], 0);
    EXPECT_EQ(group.GetStates()[1], 0);
    EXPECT_EQ(group.GetPrevStates()[0], kCullingGroupVisibleBit) << "no events from another camera";

    // Both became invisible: the target camera's NotifyVisible sends none, NotifyInvisible both.
    group.NotifyVisible();
    EXPECT_EQ(group.GetPrevStates()[0], kCullingGroupVisibleBit);
    group.NotifyInvisible();
    EXPECT_EQ(group.GetPrevStates()[0], 0);
    EXPECT_EQ(group.GetPrevStates()[1], 0);
}

TEST_F(CullingGroupTest, TheManagerFillsARemovedSlotWithTheLastGroup)
{
    const std::vector<Vector4f> none;
    CullingGroup& a = AddGroup(none, camera);
    CullingGroup& b = AddGroup(none, camera);
    CullingGroup& c = AddGroup(none, camera);
    CullingGroupManager::Get()->RemoveCullingGroup(a);
    EXPECT_EQ(a.GetManagerIndex(), -1);
    EXPECT_EQ(c.GetManagerIndex(), 0);
    EXPECT_EQ(b.GetManagerIndex(), 1);
    CullingGroupManager::Get()->RemoveCullingGroup(a); // not registered: nothing
    EXPECT_EQ(CullingGroupManager::Get()->GetCount(), 2);
    groups.pop_back(); // destroying c leaves the list
    EXPECT_EQ(CullingGroupManager::Get()->GetCount(), 1);
    EXPECT_EQ(b.GetManagerIndex(), 0);
    Cull(*camera); // groups of no spheres schedule nothing
}

TEST_F(CullingGroupTest, SpheresThatAreNotFiniteKeepTheirStateAndTouchNoNeighbour)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Vector4f> spheres = {Vector4f(0, 0, 0, 1), Vector4f(nan, 0, 0, 1), Vector4f(1, 0, 0, inf),
                                           Vector4f(0, -inf, 0, 1), Vector4f(0, 0, 30, 1)};
    CullingGroup& group = AddGroup(spheres, camera);
    const float bands[2] = {3.0f, nan};
    group.SetBoundingDistances(bands, 2);
    EXPECT_EQ(group.GetBoundingDistanceCount(), 1) << "a NaN threshold is dropped";
    Cull(*camera);
    EXPECT_EQ(group.GetStates()[0], kCullingGroupVisibleBit | 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(group.GetStates()[i], 0) << i;
    EXPECT_EQ(group.GetStates()[4], 1);

    // A count beyond the array is clamped to it.
    group.SetBoundingSphereCount(1000);
    EXPECT_EQ(group.GetBoundingSphereCount(), 5);
    group.SetBoundingSpheres(nullptr, 5);
    EXPECT_EQ(group.GetBoundingSphereCount(), 0);
    Cull(*camera);
}
