// Scene culling on the job system: block splitting, identical results with and without worker
// threads, the compacted ascending lists, the callbacks around culling (after-culling lists,
// "OnWillRenderObject", per renderer type), LOD fades, and the node tests and filters.

#include "Runtime/Camera/Culling/CullingUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/LOD/CameraLODData.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// The six inward planes of the box [-10, 10]^3, in camera order (left, right, bottom, top, near, far).
void SetBoxFrustum(CullingParameters& parameters)
{
    const Plane planes[6] = {Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                             Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10)};
    SetCullingPlanes(parameters, planes, 6);
}

bool InBoxFrustumReference(const CullingParameters& parameters, const AABB& box)
{
    return IntersectAABBPlaneBounds(box, parameters.cullingPlanes, parameters.cullingPlaneCount);
}

class SceneCullingTest : public RendererWorldFixture
{
protected:
    ~SceneCullingTest() override
    {
        Korvo::GetRendererScene().Clear();
        DestroyJobQueue();
    }
    static RendererScene& Scene() { return Korvo::GetRendererScene(); }

    SceneTestRenderer& AddSceneRenderer(const AABB& box, int layer = 0, RendererType type = kRendererUnknown)
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>(type));
        SceneTestRenderer& r = *renderers.back();
        r.layer = layer;
        r.SetBounds(box);
        r.handle = Scene().AddRenderer(r);
        return r;
    }
    // n boxes from a fixed sequence, about half inside the box frustum, layers 0-3, every 37th
    // renderer on a layer outside the mask.
    void AddRandomRenderers(int n)
    {
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < n; ++i)
        {
            const Vector3f center(next() * 40 - 20, next() * 24 - 12, next() * 24 - 12);
            const Vector3f extent(next() * 2, next() * 2, next() * 2);
            AddSceneRenderer(AABB(center, extent), i % 37 == 0 ? 9 : i % 4);
        }
    }
    SceneCullingParameters MakeParameters()
    {
        SceneCullingParameters parameters;
        SetBoxFrustum(parameters);
        parameters.cullingMask = 0x0F;
        Scene().RecalculateDirtyBounds();
        FillSceneRendererLists(Scene(), parameters.renderers);
        return parameters;
    }
    static void Cull(SceneCullingParameters& parameters, CullResults& results)
    {
        results.Init(nullptr);
        results.InitDynamic(parameters.renderers);
        CullScene(parameters, nullptr, results);
    }

    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
};

struct CullingSnapshot
{
    std::vector<int> visible[kVisibleListCount];
    std::vector<BaseRenderer*> nodes;
    std::vector<Vector3f> centers;
};

CullingSnapshot Snapshot(const CullResults& results)
{
    CullingSnapshot s;
    for (int i = 0; i < kVisibleListCount; ++i)
        s.visible[i].assign(results.sceneCullingOutput.visible[i].indices,
                            results.sceneCullingOutput.visible[i].indices + results.sceneCullingOutput.visible[i].size);
    for (const VisibleNode& node : results.nodes)
    {
        s.nodes.push_back(node.renderer);
        s.centers.push_back(node.transformInfo.worldAABB.GetCenter());
    }
    return s;
}
} // namespace

TEST(SceneCullingBlocks, JobCountFollowsListSizeAndWorkers)
{
    struct Case
    {
        int count;
        unsigned workers;
        int blocks;
        int firstSize;
        int lastSize;
    };
    const Case cases[] = {
        {300, 3, 2, 150, 150},     {10, 3, 1, 10, 10},        {300, 0, 1, 300, 300},   {5000, 1, 4, 1250, 1250},
        {100000, 7, 16, 6250, 6250}, {100001, 127, 16, 6251, 6236}, {257, 3, 2, 129, 128}, {0, 3, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        BlockRange ranges[kSceneCullingMaxBlocks];
        const int blocks = CalculateSceneCullingBlocks(c.count, false, c.workers, ranges);
        ASSERT_EQ(blocks, c.blocks) << c.count << " with " << c.workers;
        if (blocks == 0)
            continue;
        EXPECT_EQ(ranges[0].size, c.firstSize) << c.count;
        EXPECT_EQ(ranges[blocks - 1].size, c.lastSize) << c.count;
        EXPECT_EQ(ranges[blocks - 1].first + ranges[blocks - 1].size, c.count);
    }
    BlockRange one[kSceneCullingMaxBlocks];
    EXPECT_EQ(CalculateSceneCullingBlocks(5000, true, 7, one), 1); // the static list under occlusion
}

TEST_F(SceneCullingTest, AnEmptySceneGivesFiveEmptyListsAndNoJobs)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 3);
    SceneCullingParameters parameters = MakeParameters();
    CullResults results;
    results.Init(nullptr);
    results.InitDynamic(parameters.renderers);
    results.sceneCullParameters = parameters;
    CullDynamicScene(results.sceneCullingFence, results.occlusionCullingFence, parameters, results.sceneCullingOutput);
    PrepareSceneNodes(results);
    EXPECT_TRUE(results.sceneCullingFence.IsNull());
    EXPECT_TRUE(results.prepareSceneNodesFence.IsNull());

    CullResults culled;
    Cull(parameters, culled);
    EXPECT_TRUE(culled.isValid);
    for (const IndexList& list : culled.sceneCullingOutput.visible)
        EXPECT_EQ(list.size, 0);
    EXPECT_TRUE(culled.nodes.empty());
    // No occlusion module: the static list is empty and culled without one.
    EXPECT_EQ(GetIUmbra(), nullptr);
    EXPECT_FALSE(culled.sceneCullingOutput.useUmbraOcclusionCulling);
    EXPECT_EQ(culled.sceneCullingOutput.umbraOcclusionBuffer, nullptr);

    // Culling lights without any: no active or shadowed lights, the main-light flags cleared.
    parameters.cullLights = true;
    CullResults lit;
    lit.activeLights.hasMainLight = true;
    lit.activeLights.hasShadowedDirectionalLights = true;
    Cull(parameters, lit);
    EXPECT_FALSE(lit.activeLights.hasMainLight);
    EXPECT_FALSE(lit.activeLights.hasShadowedDirectionalLights);
    EXPECT_TRUE(lit.activeLights.lights.empty());
    EXPECT_TRUE(lit.shadowedLights.empty());
}

TEST_F(SceneCullingTest, ZeroAndThreeWorkersGiveTheSameCompactedAscendingResults)
{
    AddRandomRenderers(1000);
    // Broken meshes: bounds that are not numbers or not finite, in the middle of the list.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int nanHandle = AddSceneRenderer(AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1))).handle;
    const int infHandle = AddSceneRenderer(AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf))).handle;
    const int farInfHandle = AddSceneRenderer(AABB(Vector3f(inf, 0, 0), Vector3f(1, 1, 1))).handle;
    AddRandomRenderers(300);

    CullingSnapshot snapshots[2];
    const int workerCounts[2] = {0, 3};
    for (int pass = 0; pass < 2; ++pass)
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", workerCounts[pass]);
        ASSERT_EQ(GetJobQueueThreadCount(), unsigned(workerCounts[pass]));
        SceneCullingParameters parameters = MakeParameters();
        CullResults results;
        Cull(parameters, results);
        ASSERT_TRUE(results.isValid);
        snapshots[pass] = Snapshot(results);
    }
    EXPECT_EQ(snapshots[0].visible[kDynamicRenderers], snapshots[1].visible[kDynamicRenderers]);
    EXPECT_EQ(snapshots[0].nodes, snapshots[1].nodes);

    const std::vector<int>& visible = snapshots[1].visible[kDynamicRenderers];
    for (size_t i = 1; i < visible.size(); ++i)
        ASSERT_LT(visible[i - 1], visible[i]);
    for (int i : {kStaticRenderers, kSceneIntermediateRenderers, kCameraIntermediateRenderers, kTreeRenderers})
        EXPECT_TRUE(snapshots[1].visible[i].empty());

    // Every other renderer is culled exactly as a plain per-plane test says.
    SceneCullingParameters reference = MakeParameters();
    std::vector<int> expected;
    for (int h = 0; h < Scene().GetNodeCount(); ++h)
    {
        if (h == nanHandle || h == infHandle || h == farInfHandle)
            continue;
        const SceneNode& node = Scene().GetNode(h);
        if ((reference.cullingMask >> node.layer & 1) && InBoxFrustumReference(reference, Scene().GetBoundingBox(h)))
            expected.push_back(h);
    }
    std::vector<int> got;
    for (int h : visible)
        if (h != nanHandle && h != infHandle && h != farInfHandle)
            got.push_back(h);
    EXPECT_EQ(got, expected);
    EXPECT_GT(expected.size(), 300u);
    EXPECT_LT(expected.size(), 1000u);

    // The nodes follow the list, with the transform data copied out; became-visible went out once.
    ASSERT_EQ(snapshots[1].nodes.size(), visible.size());
    for (size_t i = 0; i < visible.size(); ++i)
    {
        EXPECT_EQ(snapshots[1].nodes[i], Scene().GetNode(visible[i]).renderer);
        if (visible[i] != nanHandle)
        {
            EXPECT_EQ(snapshots[1].centers[i], Scene().GetBoundingBox(visible[i]).GetCenter());
        }
    }
    for (const auto& r : renderers)
        EXPECT_EQ(r->becameVisible, std::count(visible.begin(), visible.end(), r->handle) ? 1 : 0);
}

TEST_F(SceneCullingTest, AfterCullingCallbacksSeeTheListsAndPerTypeCallbacksTheirRenderers)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 2);
    SceneTestRenderer& sprite = AddSceneRenderer(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), 0, kRendererSprite);
    AddSceneRenderer(AABB(Vector3f(50, 0, 0), Vector3f(1, 1, 1)), 0, kRendererSprite); // outside
    AddSceneRenderer(AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), 0, kRendererParticleSystem);
    SceneTestRenderer& sprite2 = AddSceneRenderer(AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1)), 1, kRendererSprite);

    static std::vector<std::vector<BaseRenderer*>> s_Sprites;
    static std::vector<int> s_VisibleCounts;
    s_Sprites.clear();
    s_VisibleCounts.clear();
    RendererCullingCallback onSprites = [](BaseRenderer** list, int count, Camera*) {
        s_Sprites.emplace_back(list, list + count);
    };
    void (*onCulled)(const IndexList*, const RendererCullData*) = [](const IndexList* lists, const RendererCullData* data) {
        s_VisibleCounts.push_back(lists[kDynamicRenderers].size);
        s_VisibleCounts.push_back(int(data[kDynamicRenderers].rendererCount));
    };
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.rendererCullingOutputReady[kRendererSprite].Register(onSprites);
    callbacks.cullingOutputReady.Register(onCulled);
    SceneCullingParameters parameters = MakeParameters();
    CullResults results;
    Cull(parameters, results);
    callbacks.rendererCullingOutputReady[kRendererSprite].Unregister(onSprites);
    callbacks.cullingOutputReady.Unregister(onCulled);

    ASSERT_EQ(s_Sprites.size(), 1u);
    EXPECT_EQ(s_Sprites[0], (std::vector<BaseRenderer*>{&sprite, &sprite2}));
    EXPECT_EQ(s_VisibleCounts, (std::vector<int>{3, 4}));
    EXPECT_TRUE(results.rendererTypeNodes[kRendererParticleSystem].empty()); // no callbacks for that type
    EXPECT_TRUE(results.cullCallbackRenderers.empty());
    EXPECT_EQ(sprite.becameVisible, 1); // the scene's own callback stays registered
    SyncFenceCullResults(results);
    EXPECT_TRUE(results.sceneCullingFence.IsNull() && results.prepareSceneNodesFence.IsNull());
}

TEST_F(SceneCullingTest, SyncFenceCullResultsFinishesJobsScheduledWithoutTheSequence)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 3);
    AddRandomRenderers(2000);
    SceneCullingParameters parameters = MakeParameters();
    CullResults results;
    results.Init(nullptr);
    results.InitDynamic(parameters.renderers);
    results.sceneCullParameters = parameters;
    CullDynamicScene(results.sceneCullingFence, results.occlusionCullingFence, results.sceneCullParameters,
                     results.sceneCullingOutput);
    PrepareSceneNodes(results);
    SyncFenceCullResults(results);
    EXPECT_TRUE(results.sceneCullingFence.IsNull());
    EXPECT_TRUE(results.prepareSceneNodesFence.IsNull());
    EXPECT_GT(results.sceneCullingOutput.visible[kDynamicRenderers].size, 0);
    EXPECT_EQ(int(results.nodes.size()), results.sceneCullingOutput.visible[kDynamicRenderers].size);
}

TEST_F(SceneCullingTest, AnOnWillRenderObjectHandlerThatMovesItsObjectLeavesTheNewMatrix)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 1);
    Mesh* mesh = MakeCube({6});
    MeshRenderer* renderer = MakeDrawn(mesh, "Mover");
    Add<VisibilityListener>(renderer->GetGameObject());
    MeshRenderer* plain = MakeDrawn(mesh, "Plain");
    TransformOf(plain->GetGameObject()).SetLocalPosition(Vector3f(2, 0, 0));
    Renderer::UpdateAllRenderersInternal(true);
    ASSERT_TRUE(renderer->IsInScene());
    ASSERT_TRUE(Scene().GetNode(renderer->GetSceneHandle()).needsCullCallback);
    ASSERT_FALSE(Scene().GetNode(plain->GetSceneHandle()).needsCullCallback);

    VisibilityListener::Messages().clear();
    bool lockedDuringCallback = false;
    VisibilityListener::WillRender() = [&](VisibilityListener& listener) {
        lockedDuringCallback = Scene().IsPreventingAddRemove();
        TransformOf(listener.GetGameObject()).SetLocalPosition(Vector3f(0, 5, 0));
    };
    SceneCullingParameters parameters = MakeParameters();
    parameters.cullingMask = 0xFFFFFFFFu;
    CullResults results;
    Cull(parameters, results);
    VisibilityListener::WillRender() = nullptr;

    EXPECT_TRUE(lockedDuringCallback);
    EXPECT_EQ(results.cullCallbackRenderers.size(), 1u);
    EXPECT_EQ(std::count(VisibilityListener::Messages().begin(), VisibilityListener::Messages().end(),
                         "Mover:OnWillRenderObject"),
              1);
    bool found = false;
    for (const VisibleNode& node : results.nodes)
        if (node.renderer == static_cast<BaseRenderer*>(renderer))
        {
            found = true;
            EXPECT_EQ(node.transformInfo.worldMatrix.GetPosition(), Vector3f(0, 5, 0));
            EXPECT_EQ(node.transformInfo.worldAABB.GetCenter(), Vector3f(0.5f, 5.5f, 0.5f));
        }
    EXPECT_TRUE(found);
}

TEST_F(SceneCullingTest, LODLevelsThatAreNotActiveAreCulledAndFadingOnesGetTheirFade)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    SceneTestRenderer& coarse = AddSceneRenderer(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    SceneTestRenderer& fine = AddSceneRenderer(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)));
    SceneTestRenderer& fading = AddSceneRenderer(AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)));
    uint8_t masks[3] = {0, 0b01, 0b11};
    float fades[3] = {0, 0, 0.3f};
    Scene().GetNode(coarse.handle).lodGroupIndex = 1;
    Scene().GetNode(coarse.handle).lodIndexMask = 0b10;
    Scene().GetNode(fine.handle).lodGroupIndex = 1;
    Scene().GetNode(fine.handle).lodIndexMask = 0b01;
    Scene().GetNode(fading.handle).lodGroupIndex = 2;
    Scene().GetNode(fading.handle).lodIndexMask = 0b01;
    LODDataArray lod;
    lod.masks = masks;
    lod.fades = fades;
    lod.count = 3;
    SceneCullingParameters parameters = MakeParameters();
    parameters.lodDataArrays = &lod;
    parameters.lodDataArrayCount = 1;
    CullResults results;
    Cull(parameters, results);
    ASSERT_EQ(results.nodes.size(), 2u);
    EXPECT_EQ(results.nodes[0].renderer, &fine);
    EXPECT_EQ(results.nodes[0].lodFade, LODGroupManager::CalculateLODFade(1, 0b01, masks, fades));
    EXPECT_EQ(results.nodes[1].renderer, &fading);
    EXPECT_EQ(results.nodes[1].lodFade, LODGroupManager::CalculateLODFade(2, 0b01, masks, fades));
    EXPECT_NE(results.nodes[1].lodFade, kLODFadeDisabled);
}

TEST(CullingNodeTests, LayerRendererDisableLODAndDistanceTests)
{
    SceneTestRenderer renderer;
    uint8_t masks[2] = {0, 0b100};
    float fades[2] = {0, 0};
    LODDataArray lod;
    lod.masks = masks;
    lod.fades = fades;
    lod.count = 2;

    struct Case
    {
        const char* name;
        uint32_t layer;
        uint32_t cullingMask;
        bool hasRenderer;
        bool disable;
        uint16_t lodIndex;
        uint32_t lodMask;
        bool withLODData;
        int layerCull;
        float layerDistance;
        Vector3f center;
        Vector3f extent;
        bool expected;
    };
    const Vector3f unit(1, 1, 1);
    const Case cases[] = {
        {"layer 31 with mask bit 31", 31, 1u << 31, true, false, 0, 0, false, 0, 0, Vector3f(0, 0, 0), unit, true},
        {"layer not in the mask", 3, ~(1u << 3), true, false, 0, 0, false, 0, 0, Vector3f(0, 0, 0), unit, false},
        {"no renderer", 0, ~0u, false, false, 0, 0, false, 0, 0, Vector3f(0, 0, 0), unit, false},
        {"removal pending", 0, ~0u, true, true, 0, 0, false, 0, 0, Vector3f(0, 0, 0), unit, false},
        {"no LOD group, no LOD data read", 0, ~0u, true, false, 7, 0, false, 0, 0, Vector3f(0, 0, 0), unit, true},
        {"active LOD level", 0, ~0u, true, false, 1, 0b110, true, 0, 0, Vector3f(0, 0, 0), unit, true},
        {"inactive LOD level", 0, ~0u, true, false, 1, 0b011, true, 0, 0, Vector3f(0, 0, 0), unit, false},
        {"LOD index beyond the data", 0, ~0u, true, false, 9, 0b100, true, 0, 0, Vector3f(0, 0, 0), unit, false},
        {"spherical distance 0 is no limit", 0, ~0u, true, false, 0, 0, false, 2, 0, Vector3f(1e6f, 0, 0), unit, true},
        {"spherical within", 0, ~0u, true, false, 0, 0, false, 2, 10, Vector3f(9, 0, 0), unit, true},
        // The centre counts, not the nearest point: a big box reaching in is still culled.
        {"spherical centre beyond", 0, ~0u, true, false, 0, 0, false, 2, 10, Vector3f(11, 0, 0), Vector3f(5, 5, 5),
         false},
        {"planar in front", 0, ~0u, true, false, 0, 0, false, 1, 10, Vector3f(0, 0, 9), unit, true},
        {"planar behind", 0, ~0u, true, false, 0, 0, false, 1, 10, Vector3f(0, 0, 12), unit, false},
    };
    for (const Case& c : cases)
    {
        SceneCullingParameters parameters;
        SetBoxFrustum(parameters); // far plane normal (0, 0, -1)
        parameters.cullingMask = c.cullingMask;
        parameters.layerCull = c.layerCull;
        parameters.layerCullDistances[c.layer] = c.layerDistance;
        if (c.withLODData)
        {
            parameters.lodDataArrays = &lod;
            parameters.lodDataArrayCount = 1;
        }
        SceneNode node;
        node.renderer = c.hasRenderer ? &renderer : nullptr;
        node.layer = c.layer;
        node.disable = c.disable;
        node.lodGroupIndex = c.lodIndex;
        node.lodIndexMask = c.lodMask;
        EXPECT_EQ(IsNodeVisible(node, AABB(c.center, c.extent), parameters), c.expected) << c.name;
    }
}

TEST(CullingFilterTests, FiltersKeepOrderAndAListWhoseEntriesAllFailEndsEmpty)
{
    SceneTestRenderer renderer;
    SceneNode nodes[6];
    AABB bounds[6];
    for (int i = 0; i < 6; ++i)
    {
        nodes[i].renderer = &renderer;
        nodes[i].layer = uint32_t(i);
        bounds[i] = AABB(Vector3f(float(i) * 4, 0, 0), Vector3f(1, 1, 1)); // 0, 4, 8 inside; 12, 16, 20 out
    }
    SceneCullingParameters parameters;
    SetBoxFrustum(parameters);
    parameters.cullingMask = 0b111011; // layer 2 off
    int storage[6] = {-1, -1, -1, -1, -1, -1};
    IndexList list;
    list.indices = storage;
    list.reservedSize = 6;
    ProcessIndexListIsNodeVisibleStep1(parameters, nodes, 0, 6, list);
    EXPECT_EQ(list.size, 5);
    CullObjectsWithoutUmbra(parameters, bounds, list);
    ASSERT_EQ(list.size, 2);
    EXPECT_EQ(storage[0], 0);
    EXPECT_EQ(storage[1], 1);

    int failing[3] = {3, 4, 5};
    IndexList none;
    none.indices = failing;
    none.size = 3;
    none.reservedSize = 3;
    CullObjectsWithoutUmbra(parameters, bounds, none);
    EXPECT_EQ(none.size, 0);
    EXPECT_EQ(failing[1], 4); // untouched beyond the size
    EXPECT_EQ(failing[2], 5);

    IndexList casters;
    int casterStorage[6];
    casters.indices = casterStorage;
    casters.reservedSize = 6;
    CullShadowCastersWithoutUmbra(casters, parameters, bounds, 1, 6);
    ASSERT_EQ(casters.size, 2);
    EXPECT_EQ(casterStorage[0], 1);
    EXPECT_EQ(casterStorage[1], 2);
}

TEST(CullingFilterTests, SphereTestClearsBitsOnlyWhenAsked)
{
    CullingParameters parameters;
    SetBoxFrustum(parameters);
    const Vector4f spheres[3] = {Vector4f(0, 0, 0, 1), Vector4f(30, 0, 0, 1), Vector4f(10.5f, 0, 0, 1)};
    uint8_t flags[3] = {0, 0x6, 0x4};
    CullBoundingSpheresWithoutUmbra(parameters, spheres, 0, 3, flags, 0x2, false);
    EXPECT_EQ(flags[0], 0x2);
    EXPECT_EQ(flags[1], 0x6); // outside, kept
    EXPECT_EQ(flags[2], 0x6); // touching the right plane counts as inside
    CullBoundingSpheresWithoutUmbra(parameters, spheres, 0, 3, flags, 0x2, true);
    EXPECT_EQ(flags[1], 0x4);
}
