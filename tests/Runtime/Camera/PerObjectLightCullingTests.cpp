// Per-object light culling: the job split, the per-node lists by decreasing importance with their
// offsets, the baked-light, mask, spot-cone and sphere tests, the deferred camera's forward-only
// nodes, the shadow range test, and identical results for any number of workers.

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Jobs/Jobs.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Runtime/Camera/PerObjectLightScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using lightrig::LightDesc;
using namespace perobjecttest;

namespace
{

class PerObjectLightCullingTest : public ::testing::Test
{
protected:
    PerObjectLightCullingTest()
    {
        cameratest::StartCameraTestWorldOnce();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    }
    ~PerObjectLightCullingTest() override { DestroyJobQueue(); }
};

TEST_F(PerObjectLightCullingTest, JobsTestAboutFiveHundredPairsEach)
{
    const struct
    {
        int nodes, lights;
        unsigned workers;
        int blocks, firstSize;
    } cases[] = {
        {100, 20, 3, 4, 25},    // 2000 pairs: four jobs of 25 nodes
        {10000, 16, 3, 8, 1250}, // many pairs: as many blocks as three workers take
        {10, 1, 3, 1, 10},      // too few pairs for a second job
        {100, 20, 0, 1, 100},   // no workers, one block
        {40, 200, 7, 14, 3},    // at most 16 jobs: blocks of 3
    };
    for (const auto& c : cases)
    {
        BlockRange ranges[kPerObjectLightMaxJobs];
        EXPECT_EQ(CalculatePerObjectLightBlocks(c.nodes, c.lights, c.workers, ranges), c.blocks) << c.nodes;
        EXPECT_EQ(ranges[0].size, c.firstSize) << c.nodes;
    }
}

TEST_F(PerObjectLightCullingTest, ListsRankLightsByImportanceWithTheirRenderModeAndShadows)
{
    PerObjectScene scene;
    scene.Add(UnitBoxAt(Vector3f(0, 0, 0)));
    scene.Add(UnitBoxAt(Vector3f(50, 0, 0))); // reached by the directional lights only
    ActiveLights lights;
    LightDesc sun;
    sun.type = kLightDirectional;
    lightrig::AddActiveLight(lights, sun);                // 0: plain
    sun.shadowType = 1;
    lightrig::AddActiveLight(lights, sun);                // 1: same light with shadows, x16
    LightDesc point;
    point.position = Vector3f(2, 0, 0);
    point.renderMode = kLightRenderModeNotImportant;
    lightrig::AddActiveLight(lights, point);              // 2: bright but not important
    point.renderMode = kLightRenderModeImportant;
    point.color = ColorRGBAf(0.1f, 0.1f, 0.1f, 1);
    lightrig::AddActiveLight(lights, point);              // 3: dim but important
    point.renderMode = kLightRenderModeAuto;
    point.position = Vector3f(0, 30, 0);
    lightrig::AddActiveLight(lights, point);              // 4: out of range
    point.position = Vector3f(-3, 0, 0);
    point.offscreen = true;
    lightrig::AddActiveLight(lights, point);              // 5: off-screen

    const PerObjectLists r = CullPerObject(scene.nodes, lights, 1);
    ASSERT_EQ(r.lists.size(), 2u);
    EXPECT_EQ(LightIndices(r.lists[0]), (std::vector<uint32_t>{3, 1, 0, 5, 2}));
    EXPECT_FLOAT_EQ(r.lists[0][1].importance, 16.0f * lights.lights[0].luminance);
    const float d2 = 4.0f;
    EXPECT_NEAR(r.lists[0][4].importance, lights.lights[2].luminance * LightAttenuateApprox(d2, 10.0f) - 1000.0f, 1e-3f);
    EXPECT_TRUE(r.offscreen[0]);
    EXPECT_EQ(LightIndices(r.lists[1]), (std::vector<uint32_t>{1, 0}));
    EXPECT_FALSE(r.offscreen[1]);
}

TEST_F(PerObjectLightCullingTest, BakedLightsMasksConesAndSpheresDecideWhoIsListed)
{
    PerObjectScene scene;
    SceneTestRenderer& lightmapped = scene.Add(UnitBoxAt(Vector3f(0, 0, 5)));
    lightmapped.SetLightmapIndex(0);
    scene.Add(UnitBoxAt(Vector3f(0, 0, 5)));                       // 1: dynamic
    scene.Add(UnitBoxAt(Vector3f(0, 0, 5))).layer = 3;             // 2: masked out of light 1
    // 3: a thin rod just outside the cone's right side, parallel to it, whose world box reaches into
    // the cone; 4: a box filling that world box.
    scene.Add(UnitBoxAt(Vector3f(0, 0, 0)));
    scene.Add(UnitBoxAt(Vector3f(0, 0, 0)));
    BaseRenderer::TransformInfo& rod = scene.nodes[3].transformInfo;
    const float sin15 = std::sin(15.0f * 3.14159265f / 180.0f), cos15 = std::cos(15.0f * 3.14159265f / 180.0f);
    rod.worldMatrix.SetPositionAndOrthoNormalBasis(Vector3f(5.0f * sin15 / cos15 + 0.3f, 0, 5),
                                                   Vector3f(sin15, 0, cos15), Vector3f(0, 1, 0),
                                                   Vector3f(-cos15, 0, sin15));
    rod.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(3.0f, 0.05f, 0.05f));
    TransformAABB(rod.localAABB, rod.worldMatrix, rod.worldAABB);
    BaseRenderer::TransformInfo& filler = scene.nodes[4].transformInfo;
    filler.worldAABB = rod.worldAABB;
    filler.localAABB = AABB(Vector3f(0, 0, 0), rod.worldAABB.GetExtent());
    filler.worldMatrix.SetTranslate(rod.worldAABB.GetCenter());

    ActiveLights lights;
    LightDesc spot;
    spot.type = kLightSpot;
    spot.spotAngle = 30.0f;
    spot.range = 10.0f;
    spot.forward = Vector3f(0, 0, 1);
    lightrig::AddActiveLight(lights, spot);          // 0: realtime spot along +z
    LightDesc baked;
    baked.position = Vector3f(0, 0, 4);
    baked.lightmappedType = 1;
    baked.cullingMask = ~(1u << 3);
    lightrig::AddActiveLight(lights, baked);         // 1: baked and realtime point light

    const PerObjectLists r = CullPerObject(scene.nodes, lights, 1);
    ASSERT_EQ(r.lists.size(), 5u);
    EXPECT_EQ(LightIndices(r.lists[0]), (std::vector<uint32_t>{0})) << "lightmapped: no baked light";
    EXPECT_EQ(r.lists[1].size(), 2u) << "dynamic: both";
    EXPECT_EQ(LightIndices(r.lists[2]), (std::vector<uint32_t>{0})) << "layer 3 masked out";
    EXPECT_EQ(LightIndices(r.lists[3]), (std::vector<uint32_t>{1})) << "the rod misses the cone";
    EXPECT_EQ(r.lists[4].size(), 2u) << "its box does not";
    EXPECT_FALSE(IntersectSpotLightWithNode(lights.lights[0], rod));
    EXPECT_TRUE(IntersectSpotLightWithNode(lights.lights[0], filler));
}

TEST_F(PerObjectLightCullingTest, NoActiveLightsOrNodesScheduleNothing)
{
    PerObjectScene scene;
    scene.Add(UnitBoxAt(Vector3f(0, 0, 0)));
    ActiveLights none;
    JobFence fence;
    dynamic_array<CulledLight> out(kMemTempJobAlloc);
    dynamic_array<uint32_t> offsets(kMemTempJobAlloc);
    CullAllPerObjectLights(fence, 1, scene.nodes, none, out, offsets);
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(offsets.empty());
    ActiveLights one;
    lightrig::AddActiveLight(one, LightDesc());
    dynamic_array<VisibleNode> noNodes(kMemTempJobAlloc);
    CullAllPerObjectLights(fence, 1, noNodes, one, out, offsets);
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_TRUE(offsets.empty());
}

TEST_F(PerObjectLightCullingTest, ResultsAreTheSameForAnyNumberOfWorkers)
{
    PerObjectScene scene;
    for (int i = 0; i < 400; ++i)
    {
        SceneTestRenderer& r = scene.Add(UnitBoxAt(Vector3f(float(i % 20) * 2.0f, float(i / 20) * 2.0f, 0)));
        r.layer = i % 3;
        if (i % 7 == 0)
            r.SetLightmapIndex(1);
        r.UpdateTransformInfoIfDirty();
    }
    ActiveLights lights;
    LightDesc sun;
    sun.type = kLightDirectional;
    lightrig::AddActiveLight(lights, sun);
    for (int l = 0; l < 15; ++l)
    {
        LightDesc local;
        local.type = l % 2 == 0 ? kLightPoint : kLightSpot;
        local.position = Vector3f(float(l * 3 % 40), float(l * 7 % 40), float(l % 3) - 1.0f);
        local.forward = Vector3f(0.2f * float(l % 5), 0.3f, 1.0f - 0.1f * float(l % 4));
        local.spotAngle = 20.0f + 5.0f * float(l % 6);
        local.range = 4.0f + float(l % 5);
        local.renderMode = LightRenderMode(l % 3);
        local.lightmappedType = l % 4 == 0 ? 1 : 0;
        local.cullingMask = l % 5 == 0 ? 1u : 0xFFFFFFFFu;
        local.offscreen = l >= 12;
        lightrig::AddActiveLight(lights, local);
    }
    std::vector<PerObjectLists> runs;
    for (const int workers : {0, 3})
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", workers);
        runs.push_back(CullPerObject(scene.nodes, lights, 1));
    }
    ASSERT_EQ(runs[0].lists.size(), 400u);
    size_t total = 0;
    for (size_t i = 0; i < 400; ++i)
    {
        ASSERT_EQ(runs[0].lists[i].size(), runs[1].lists[i].size()) << i;
        for (size_t k = 0; k < runs[0].lists[i].size(); ++k)
        {
            EXPECT_EQ(runs[0].lists[i][k].lightIndex, runs[1].lists[i][k].lightIndex) << i;
            EXPECT_EQ(runs[0].lists[i][k].importance, runs[1].lists[i][k].importance) << i;
        }
        EXPECT_EQ(runs[0].offscreen[i], runs[1].offscreen[i]) << i;
        total += runs[0].lists[i].size();
    }
    EXPECT_GT(total, 400u) << "the scene lights most nodes more than once";
}

TEST_F(PerObjectLightCullingTest, TheShadowRangeIsTestedAgainstTheBounds)
{
    ShadowCullData sphere;
    sphere.useSphereCulling = true;
    sphere.shadowCullCenter = Vector3f(0, 0, 10);
    sphere.shadowCullRadius = 5.0f;
    sphere.shadowCullSquareRadius = 25.0f;
    EXPECT_TRUE(IsObjectWithinShadowRange(sphere, UnitBoxAt(Vector3f(0, 0, 13))));
    EXPECT_TRUE(IsObjectWithinShadowRange(sphere, AABB(Vector3f(0, 0, 16), Vector3f(1.5f, 1.5f, 1.5f))));
    EXPECT_FALSE(IsObjectWithinShadowRange(sphere, UnitBoxAt(Vector3f(0, 0, 16))));
    ShadowCullData plane;
    plane.shadowCullPlanes[kPlaneFrustumFar] = Plane(Vector3f(0, 0, -1), 20.0f); // z <= 20 is inside
    EXPECT_TRUE(IsObjectWithinShadowRange(plane, UnitBoxAt(Vector3f(0, 0, 19))));
    EXPECT_TRUE(IsObjectWithinShadowRange(plane, UnitBoxAt(Vector3f(0, 0, 20.4f))));
    EXPECT_FALSE(IsObjectWithinShadowRange(plane, UnitBoxAt(Vector3f(0, 0, 21))));
}

} // namespace
