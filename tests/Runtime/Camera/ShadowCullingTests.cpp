// Shadow-caster culling: the shadow cull data of a camera (skewed matrices, the shadow sphere and
// fade), the caster volume in each light case, the caster jobs of directional, spot and point lights
// with 0 and 3 workers, the cascade masks, the "caster culling finished" callbacks and bad lights.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/CullingUtility.h"
#include "Runtime/Camera/Culling/ShadowCasterCullingUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace cameratest;

namespace
{
const bool kNoSkip[6] = {false, false, false, false, false, false};

bool SamePlane(const Plane& a, const Plane& b)
{
    return std::fabs(a.distance - b.distance) < 1e-4f && SqrMagnitude(a.normal - b.normal) < 1e-8f;
}

// Renderer lists 0 and 1 of the caster tests: boxes of a fixed sequence around the view, layers 0-3,
// every 11th casting no shadow, every 13th lightmapped.
struct CasterScene
{
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes[2];
    std::vector<AABB> bounds[2];

    void Add(int list, const AABB& box, int layer = 0)
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>());
        SceneTestRenderer& r = *renderers.back();
        r.bounds = box;
        r.layer = layer;
        r.UpdateTransformInfo();
        SceneNode node;
        node.renderer = &r;
        node.layer = uint32_t(layer);
        nodes[list].push_back(node);
        bounds[list].push_back(box);
    }
    void Fill(int list, int n, uint32_t seed)
    {
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < n; ++i)
        {
            const Vector3f center(next() * 80 - 40, next() * 80 - 40, next() * 60 - 20);
            Add(list, AABB(center, Vector3f(next() + 0.1f, next() + 0.1f, next() + 0.1f)), i % 4);
            SceneTestRenderer& r = *renderers.back();
            if (i % 11 == 0)
                r.SetCastShadows(0);
            if (i % 13 == 0)
                r.SetLightmapIndex(2);
        }
    }
    void FillParameters(SceneCullingParameters& parameters) const
    {
        for (int k = 0; k < 2; ++k)
        {
            parameters.renderers[k].nodes = nodes[k].data();
            parameters.renderers[k].bounds = bounds[k].data();
            parameters.renderers[k].rendererCount = uint32_t(nodes[k].size());
        }
    }
};

class ShadowCullingTest : public ::testing::Test
{
protected:
    ShadowCullingTest() { StartCameraTestWorldOnce(); }
    ~ShadowCullingTest() override
    {
        for (Camera* camera : cameras)
            DestroyCamera(camera);
        if (quality != nullptr)
        {
            SetManagerPtrInContext(kQualitySettings, nullptr);
            DestroySingleObject(quality);
        }
        GlobalCallbacks::Get().shadowCasterCullingFinished.Clear();
        DestroyJobQueue();
    }

    // A perspective camera at the origin looking along +z: fov 60, aspect 1, near 0.3, far 100.
    Camera* MakeViewCamera(bool orthographic = false)
    {
        Camera* camera = MakeCamera("Shadow camera");
        cameras.push_back(camera);
        camera->SetOrthographic(orthographic);
        camera->SetOrthographicSize(10.0f);
        camera->SetFov(60.0f);
        camera->SetAspect(1.0f);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        return camera;
    }
    QualitySettings::QualitySetting& Quality()
    {
        if (quality == nullptr)
        {
            quality = ProduceObject<QualitySettings>();
            quality->Reset();
            SetManagerPtrInContext(kQualitySettings, quality);
        }
        return quality->GetCurrentForEdit();
    }
    static ShadowCullData ViewOf(const Camera& camera)
    {
        ShadowCullData data;
        SetupShadowCullData(camera, camera.GetPosition(), nullptr, data);
        return data;
    }

    // Cull results holding one shadowed light of that record over the scene's lists.
    void PrepareResults(CullResults& results, const Camera& camera, const CasterScene& scene, SharedLightData* light)
    {
        SceneCullingParameters& parameters = results.sceneCullParameters;
        camera.CalculateCullingParameters(parameters);
        parameters.cullLights = true;
        parameters.excludeLightmappedShadowCasters = true;
        scene.FillParameters(parameters);
        results.shadowCullData = CreateShadowCullData();
        SetupShadowCullData(camera, camera.GetPosition(), ShaderReplaceData(), &parameters, *results.shadowCullData);
        ActiveLight& active = results.activeLights.lights.emplace_back();
        active.light = light;
        active.lightType = LightType(light->m_Type);
        active.position = light->m_LocalToWorld.GetPosition();
        active.range = light->m_Range;
        active.lightIndex = 0;
        results.activeLights.localLightSpheres.push_back(
            Vector4f(active.position.x, active.position.y, active.position.z, light->m_Range));
        results.shadowedLights.reserve(1);
        results.shadowedLights.emplace_back().lightIndex = 0;
        active.shadowedLight = &results.shadowedLights[0];
    }
    // The casters of lists 0 and 1 after culling the light with that many workers.
    std::vector<std::vector<int>> CullCasters(const Camera& camera, const CasterScene& scene, int workers,
                                              SharedLightData* (*makeLight)())
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", workers);
        CullResults results;
        PrepareResults(results, camera, scene, makeLight());
        if (results.activeLights.lights[0].lightType == kLightDirectional)
            CullDirectionalShadowCasters(1, results.sceneCullParameters, results);
        else
            CullLocalLightShadowCasters(0, 1, false, results);
        FinishShadowCasterCulling(results.shadowedLights[0], results);
        std::vector<std::vector<int>> lists(2);
        for (int k = 0; k < 2; ++k)
        {
            const IndexList& list = results.shadowedLights[0].visibleShadowCasters.visible[k];
            lists[size_t(k)].assign(list.indices, list.indices + list.size);
        }
        DestroyJobQueue();
        return lists;
    }

    std::vector<Camera*> cameras;
    QualitySettings* quality = nullptr;
};

SharedLightData* NewLightRecord(LightType type, const Vector3f& position, const Vector3f& forward)
{
    SharedLightData* d = KORVO_NEW(SharedLightData, SharedLightData::kMemLabel)();
    d->m_Type = type;
    d->m_Range = 25.0f;
    d->m_CotanHalfSpotAngle = 1.0f / std::tan(0.5f * 60.0f * 3.14159265f / 180.0f);
    // A frame whose z axis is the forward direction.
    const Vector3f z = NormalizeSafe(forward);
    const Vector3f x = NormalizeSafe(Cross(std::fabs(z.y) > 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0), z));
    const Vector3f y = Cross(z, x);
    Matrix4x4f m;
    m.SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) = (&x.x)[r];
        m.Get(r, 1) = (&y.x)[r];
        m.Get(r, 2) = (&z.x)[r];
        m.Get(r, 3) = (&position.x)[r];
    }
    d->m_LocalToWorld = m;
    InvertMatrix4x4_Full(m.GetPtr(), d->m_WorldToLocal.GetPtr());
    return d;
}

SharedLightData* SunFromAbove() { return NewLightRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, -1, 0.3f)); }
// Baked and realtime: its lightmapped casters are left to the lightmaps.
SharedLightData* PointInView()
{
    SharedLightData* d = NewLightRecord(kLightPoint, Vector3f(2, 3, 10), Vector3f(0, 0, 1));
    d->m_ActuallyLightmapped = true;
    d->m_Lightmapping = kLightmappingRealtimeAndBaked;
    return d;
}
SharedLightData* SpotDown() { return NewLightRecord(kLightSpot, Vector3f(0, 15, 8), Vector3f(0, -1, 0.2f)); }
} // namespace

// [SECTION] Shadow cull data

TEST_F(ShadowCullingTest, ASkewedProjectionCullsWithTheImplicitOne)
{
    Camera* camera = MakeViewCamera();
    Matrix4x4f plain;
    camera->GetImplicitProjectionMatrix(0.3f, 100.0f, 60.0f, 1.0f, plain);
    Matrix4x4f offAxis = plain;
    offAxis.Get(0, 2) = 0.4f; // a shifted lens: still a frustum through the eye
    Matrix4x4f oblique = plain;
    oblique.Get(2, 1) = 0.6f; // a tilted near plane
    struct Case
    {
        const char* what;
        Matrix4x4f projection;
        bool skewed;
    } cases[] = {{"plain", plain, false}, {"off-axis", offAxis, false}, {"oblique", oblique, true}};
    for (const Case& c : cases)
    {
        camera->SetProjectionMatrix(c.projection);
        const ShadowCullData data = ViewOf(*camera);
        Matrix4x4f implicit;
        MultiplyMatrices4x4(&plain, &camera->GetWorldToCameraMatrix(), &implicit);
        const Matrix4x4f& expected = c.skewed ? implicit : data.actualWorldToClip;
        for (int i = 0; i < 16; ++i)
            ASSERT_NEAR(data.cameraWorldToClip.GetPtr()[i], expected.GetPtr()[i], 1e-5f) << c.what << " " << i;
        Matrix4x4f product;
        MultiplyMatrices4x4(&data.cameraWorldToClip, &data.cameraClipToWorld, &product);
        for (int i = 0; i < 16; ++i)
            ASSERT_NEAR(product.GetPtr()[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-3f) << c.what << " inverse " << i;
    }
}

TEST_F(ShadowCullingTest, TheViewCarriesLayerDistancesReplacementAndTheFarPlanes)
{
    Camera* camera = MakeViewCamera();
    float distances[32] = {};
    distances[3] = 12.0f;
    camera->SetLayerCullDistances(distances);
    camera->SetLayerCullSpherical(true);
    ShaderReplaceData replace;
    replace.tag = 7;
    ShadowCullData data;
    SetupShadowCullData(*camera, Vector3f(1, 2, 3), replace, nullptr, data);
    EXPECT_EQ(data.layerCullDistances[3], 12.0f);
    EXPECT_EQ(data.layerCullDistances[4], 0.0f);
    EXPECT_TRUE(data.layerCullSpherical);
    EXPECT_EQ(data.shaderReplace.tag, 7);
    EXPECT_EQ(data.eyePos, Vector3f(1, 2, 3));
    EXPECT_NEAR(data.cameraCullPlanes[kPlaneFrustumFar].distance - data.shadowCullPlanes[kPlaneFrustumFar].distance,
                100.0f - data.shadowDistance, 1e-3f);
}

TEST_F(ShadowCullingTest, ShadowSphereOffsetAndFade)
{
    Camera* camera = MakeViewCamera();
    struct Case
    {
        float fov;
        float k;
    } cases[] = {{60.0f, 0.4f * (1.0f - 60.0f / 180.0f)}, {0.0f, 0.4f}, {-30.0f, 0.4f}, {200.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CalculateShadowSphereOffset(*camera, c.fov), c.k) << c.fov;
    Camera* ortho = MakeViewCamera(true);
    EXPECT_FLOAT_EQ(CalculateShadowSphereOffset(*ortho, 60.0f), 0.4f);

    // Stable fit: the sphere sits k x r ahead with radius (1 - k) x r.
    Quality().shadowProjection = 1;
    Quality().shadowDistance = 30.0f;
    Vector4f centerAndType;
    float distance = 0.0f, range = 0.0f;
    CalculateLightShadowCenterAndType(*camera, centerAndType, distance, range);
    const float k = 0.4f * (1.0f - 60.0f / 180.0f);
    EXPECT_FLOAT_EQ(distance, 30.0f);
    EXPECT_NEAR(range, (1.0f - k) * 30.0f, 1e-4f);
    EXPECT_NEAR(centerAndType.z, k * 30.0f, 1e-4f);
    EXPECT_EQ(centerAndType.w, 1.0f);

    Vector4f fade;
    CalculateLightShadowFade(*camera, 0.75f, 30.0f, range, fade);
    const float fadeLength = 0.2f * 30.0f;
    EXPECT_FLOAT_EQ(fade.x, 0.25f);
    EXPECT_FLOAT_EQ(fade.y, 100.0f / 30.0f);
    EXPECT_FLOAT_EQ(fade.z, 1.0f / fadeLength);
    EXPECT_NEAR(range * fade.z + fade.w, 1.0f, 1e-5f) << "fully faded at the range";
    EXPECT_NEAR((range - fadeLength) * fade.z + fade.w, 0.0f, 1e-5f);
    for (float none : {0.0f, -1.0f})
    {
        CalculateLightShadowFade(*camera, 0.75f, 30.0f, none, fade);
        EXPECT_EQ(fade.x, 0.25f);
        EXPECT_EQ(fade.y, std::numeric_limits<float>::infinity());
        EXPECT_EQ(fade.z, 0.0f);
        EXPECT_EQ(fade.w, 1.0f);
    }

    // Close fit: no sphere, and the radius stays 1e15.
    Quality().shadowProjection = 0;
    const ShadowCullData data = ViewOf(*camera);
    EXPECT_FALSE(data.useSphereCulling);
    EXPECT_EQ(data.shadowCullRadius, 1e15f);
    CalculateLightShadowCenterAndType(*camera, centerAndType, distance, range);
    EXPECT_EQ(centerAndType.w, 0.0f);
    EXPECT_EQ(range, 30.0f);
}

// [SECTION] Caster volume

TEST_F(ShadowCullingTest, ADirectionalLightAlongTheViewAddsOnlyTheFarPlaneAndItsEdges)
{
    const ShadowCullData view = ViewOf(*MakeViewCamera());
    ShadowCasterCull cull;
    CalculateShadowCasterCull(false, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                              view.shadowFarRatio, kLightDirectional, view.viewDir, cull, kNoSkip);
    // Only the far plane faces the light; every side faces away, so no side silhouette; the far
    // plane's four edges close the volume.
    ASSERT_EQ(cull.planeCount, 5);
    EXPECT_TRUE(SamePlane(cull.planes[0], view.shadowCullPlanes[kPlaneFrustumFar]));
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_NEAR(Dot(cull.planes[i].normal, view.viewDir), 0.0f, 1e-4f) << "edge plane " << i << " holds the light";
        EXPECT_NEAR(Magnitude(cull.planes[i].normal), 1.0f, 1e-4f);
    }
}

TEST_F(ShadowCullingTest, ALocalLightInsideTheViewKeepsEveryPlane)
{
    const ShadowCullData view = ViewOf(*MakeViewCamera());
    ShadowCasterCull cull;
    const Vector3f inside(1, 1, 8);
    CalculateShadowCasterCull(false, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                              view.shadowFarRatio, kLightPoint, inside, cull, kNoSkip);
    ASSERT_EQ(cull.planeCount, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SamePlane(cull.planes[i], view.shadowCullPlanes[i])) << i;

    // Just outside the left plane: that plane is moved through the light.
    const Plane& left = view.shadowCullPlanes[kPlaneFrustumLeft];
    const Vector3f nearlyOut = inside - left.normal * (left.GetDistanceToPoint(inside) + 0.005f);
    CalculateShadowCasterCull(false, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                              view.shadowFarRatio, kLightSpot, nearlyOut, cull, kNoSkip);
    ASSERT_EQ(cull.planeCount, 6);
    EXPECT_NEAR(cull.planes[kPlaneFrustumLeft].GetDistanceToPoint(nearlyOut), 0.0f, 1e-4f);
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(SamePlane(cull.planes[i], view.shadowCullPlanes[i])) << i;
}

TEST_F(ShadowCullingTest, ALocalLightCloseToAPlaneTakesItOutOfTheSilhouette)
{
    const ShadowCullData view = ViewOf(*MakeViewCamera());
    ShadowCasterCull cull;
    // Far to the left: only the left plane faces away; five planes plus the four edges of the left
    // plane with bottom, top, near and far.
    const Vector3f leftOut(-60, 0, 8);
    CalculateShadowCasterCull(false, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                              view.shadowFarRatio, kLightPoint, leftOut, cull, kNoSkip);
    EXPECT_EQ(cull.planeCount, 9);
    // 0.005 inside the bottom plane: bottom still takes part, but not its edge with the left plane.
    const Plane& bottom = view.shadowCullPlanes[kPlaneFrustumBottom];
    const Vector3f onBottom = leftOut - bottom.normal * (bottom.GetDistanceToPoint(leftOut) - 0.005f);
    ASSERT_LE(view.shadowCullPlanes[kPlaneFrustumLeft].GetDistanceToPoint(onBottom), -0.01f);
    CalculateShadowCasterCull(false, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                              view.shadowFarRatio, kLightPoint, onBottom, cull, kNoSkip);
    EXPECT_EQ(cull.planeCount, 8);
    EXPECT_TRUE(SamePlane(cull.planes[1], bottom));
}

TEST_F(ShadowCullingTest, AnEdgeParallelToTheLightAddsNoPlane)
{
    // Orthographic: the side edges run along the view. Tilted by delta towards the left plane's
    // normal, the right plane faces the light and its edges with bottom and top are silhouettes
    // whose cross product with the light is about delta long.
    const ShadowCullData view = ViewOf(*MakeViewCamera(true));
    const Vector3f leftNormal = view.shadowCullPlanes[kPlaneFrustumLeft].normal;
    struct Case
    {
        float delta;
        int planes;
    } cases[] = {{0.0005f, 6}, {0.01f, 8}};
    for (const Case& c : cases)
    {
        ShadowCasterCull cull;
        CalculateShadowCasterCull(true, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                                  view.shadowFarRatio, kLightDirectional, Normalize(view.viewDir + leftNormal * c.delta),
                                  cull, kNoSkip);
        EXPECT_EQ(cull.planeCount, c.planes) << c.delta;
    }
}

TEST_F(ShadowCullingTest, AnOrthographicVolumeIgnoresTheDepthScales)
{
    const Vector3f light = Normalize(Vector3f(0.3f, -0.8f, 0.5f));
    for (bool orthographic : {true, false})
    {
        const ShadowCullData view = ViewOf(*MakeViewCamera(orthographic));
        ShadowCasterCull full, pulled;
        CalculateShadowCasterCull(orthographic, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                                  1.0f, kLightDirectional, light, full, kNoSkip);
        CalculateShadowCasterCull(orthographic, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                                  0.2f, kLightDirectional, light, pulled, kNoSkip);
        ASSERT_EQ(full.planeCount, pulled.planeCount);
        bool same = true;
        for (int i = 0; i < full.planeCount; ++i)
            same = same && SamePlane(full.planes[i], pulled.planes[i]);
        EXPECT_EQ(same, orthographic) << "the perspective corners move with the far scale";
    }
}

TEST_F(ShadowCullingTest, ALightWithoutAFiniteVectorGivesNoPlanes)
{
    const ShadowCullData view = ViewOf(*MakeViewCamera());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (LightType type : {kLightDirectional, kLightPoint})
        for (const Vector3f& v : {Vector3f(nan, 0, 1), Vector3f(0, inf, 0)})
        {
            ShadowCasterCull cull;
            cull.planeCount = 3;
            CalculateShadowCasterCull(false, view.shadowCullPlanes, view.cameraClipToWorld, view.eyePos, 1.0f,
                                      view.shadowFarRatio, type, v, cull, kNoSkip);
            EXPECT_EQ(cull.planeCount, 0);
        }
}

// [SECTION] Caster jobs

TEST_F(ShadowCullingTest, CasterListsAreTheSameWithZeroAndThreeWorkersForEveryLightType)
{
    Camera* camera = MakeViewCamera();
    Quality().shadowDistance = 40.0f;
    CasterScene scene;
    scene.Fill(0, 5000, 7);
    scene.Fill(1, 20000, 99);
    struct Case
    {
        const char* what;
        SharedLightData* (*light)();
    } cases[] = {{"directional", &SunFromAbove}, {"point", &PointInView}, {"spot", &SpotDown}};
    for (const Case& c : cases)
    {
        const auto single = CullCasters(*camera, scene, 0, c.light);
        const auto threaded = CullCasters(*camera, scene, 3, c.light);
        EXPECT_EQ(single, threaded) << c.what;
        ASSERT_FALSE(single[1].empty()) << c.what;
        EXPECT_LT(single[1].size(), scene.nodes[1].size()) << c.what;

        // The reference: the node test, the caster test and the light's own volume, renderer by renderer.
        CullResults results;
        PrepareResults(results, *camera, scene, c.light());
        const SharedLightData& light = *results.activeLights.lights[0].light;
        SceneCullingParameters parameters = results.sceneCullParameters;
        PrepareParametersCullShadowCasters(results.activeLights.lights[0], *results.shadowCullData, parameters,
                                           results.shadowedLights[0]);
        ShadowCullContext context;
        context.shadowCullData = results.shadowCullData;
        context.excludeLightmappedShadowCasters = light.m_ActuallyLightmapped;
        context.cullingMask = light.m_CullingMask & parameters.cullingMask;
        const Sphere sphere(light.m_LocalToWorld.GetPosition(), light.m_Range);
        for (int k = 0; k < 2; ++k)
        {
            std::vector<int> expected;
            for (int i = 0; i < int(scene.nodes[k].size()); ++i)
            {
                const AABB& box = scene.bounds[k][size_t(i)];
                const SceneNode& node = scene.nodes[k][size_t(i)];
                bool keep = IntersectAABBPlaneBounds(box, parameters.cullingPlanes, parameters.cullingPlaneCount) &&
                            IsNodeVisible(node, box, parameters) && CullCastersCommon(context, node, box);
                if (c.light == &PointInView)
                    keep = keep && IntersectAABBSphere(box, sphere);
                if (keep)
                    expected.push_back(i);
            }
            if (c.light == &SpotDown)
            {
                // The spot keeps a subset of the plain caster test.
                for (int i : single[size_t(k)])
                    if (!std::binary_search(expected.begin(), expected.end(), i))
                    {
                        const AABB& box = scene.bounds[k][size_t(i)];
                        ADD_FAILURE() << "spot list " << k << " keeps " << i << " at " << box.GetCenter().x << ","
                                      << box.GetCenter().y << "," << box.GetCenter().z;
                        break;
                    }
                EXPECT_LT(single[size_t(k)].size(), expected.size()) << c.what << " list " << k;
            }
            else
                EXPECT_EQ(single[size_t(k)], expected) << c.what << " list " << k;
        }
    }
}

TEST_F(ShadowCullingTest, ADirectionalLightKeepsCastersBetweenItAndTheView)
{
    Camera* camera = MakeViewCamera();
    Quality().shadowDistance = 40.0f;
    CasterScene scene;
    scene.Add(1, AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));  // in view
    scene.Add(1, AABB(Vector3f(0, 60, 10), Vector3f(1, 1, 1))); // above, shading the view
    scene.Add(1, AABB(Vector3f(0, -60, 10), Vector3f(1, 1, 1))); // below: its shadow falls away
    scene.Add(1, AABB(Vector3f(0, 0, -30), Vector3f(1, 1, 1))); // behind the camera
    const auto lists = CullCasters(*camera, scene, 0, [] {
        return NewLightRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, -1, 0));
    });
    EXPECT_EQ(lists[1], (std::vector<int>{0, 1}));
}

TEST_F(ShadowCullingTest, BlocksFollowTheListSizeAndTheWorkers)
{
    Camera* camera = MakeViewCamera();
    CasterScene scene;
    scene.Fill(1, 20000, 5);
    static std::atomic<int> s_Blocks;
    struct Case
    {
        int workers;
        int blocks;
    } cases[] = {{0, 1}, {1, 4}, {3, 5}};
    for (const Case& c : cases)
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", c.workers);
        CullResults results;
        PrepareResults(results, *camera, scene, SunFromAbove());
        s_Blocks = 0;
        results.sceneCullParameters.cullFilter = [](const SceneNode*, const AABB*, IndexList&, void*) { ++s_Blocks; };
        CullDirectionalShadowCasters(1, results.sceneCullParameters, results);
        SyncFenceCullResults(results);
        EXPECT_EQ(s_Blocks.load(), c.blocks) << c.workers << " workers";
        DestroyJobQueue();
    }
}

TEST_F(ShadowCullingTest, NoJobsForEmptyListsOrABadLightAndTheFinishedCallbacksRunOncePerMap)
{
    Camera* camera = MakeViewCamera();
    CreateJobQueue("Korvo Job System", "Worker Thread", 2);
    CasterScene empty;
    {
        CullResults results;
        PrepareResults(results, *camera, empty, SunFromAbove());
        CullDirectionalShadowCasters(1, results.sceneCullParameters, results);
        EXPECT_TRUE(results.shadowedLights[0].cullingFence.IsNull()) << "no lists, no jobs";
    }

    static int s_Finished;
    static int s_FinishedCasters;
    s_Finished = 0;
    s_FinishedCasters = 0;
    GlobalCallbacks::Get().shadowCasterCullingFinished.Register(
        [](const IndexList* casters, const RendererCullData* renderers) {
            ++s_Finished;
            s_FinishedCasters = casters[1].size;
            EXPECT_EQ(renderers[1].rendererCount, 3u);
        });
    CasterScene scene;
    scene.Add(1, AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    scene.Add(1, AABB(Vector3f(2, 0, 10), Vector3f(1, 1, 1)));
    scene.Add(1, AABB(Vector3f(-2, 0, 10), Vector3f(1, 1, 1)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Vector3f forward;
        int casters;
    } cases[] = {{"good", Vector3f(0, -1, 0), 3}, {"NaN direction", Vector3f(nan, -1, 0), 0}};
    for (const Case& c : cases)
    {
        CullResults results;
        PrepareResults(results, *camera, scene, NewLightRecord(kLightDirectional, Vector3f(0, 0, 0), c.forward));
        CullDirectionalShadowCasters(1, results.sceneCullParameters, results);
        FinishShadowCasterCulling(results.shadowedLights[0], results);
        const SceneCullingParameters& parameters = results.shadowedLights[0].cullingParameters;
        for (int i = 0; i < parameters.cullingPlaneCount; ++i)
            EXPECT_TRUE(IsFinite(parameters.cullingPlanes[i].normal)) << c.what;
        EXPECT_EQ(s_FinishedCasters, c.casters) << c.what;
    }
    EXPECT_EQ(s_Finished, 2);

    // Shadowed lights beyond the results, or of an index outside the active lights, are skipped.
    CullResults results;
    PrepareResults(results, *camera, scene, SunFromAbove());
    results.shadowedLights[0].lightIndex = 5;
    CullDirectionalShadowCasters(3, results.sceneCullParameters, results);
    CullLocalLightShadowCasters(-2, 4, false, results);
    EXPECT_TRUE(results.shadowedLights[0].cullingFence.IsNull());
}

// [SECTION] Cascade masks

TEST_F(ShadowCullingTest, CascadeMasks)
{
    Camera* camera = MakeViewCamera();
    Quality().shadowDistance = 40.0f;
    const ShadowCullData view = ViewOf(*camera);
    const AABB nearBox(Vector3f(0, 0, 3), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB farBox(Vector3f(0, 0, 35), Vector3f(0.5f, 0.5f, 0.5f));
    std::vector<ShadowCasterData> casters(2);
    casters[0].worldAABB = &nearBox;
    casters[1].worldAABB = &farBox;
    SharedLightData* light = NewLightRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, -1, 0.1f));
    Matrix4x4f lightMatrix = light->m_LocalToWorld;
    light->Release(SharedLightData::kMemLabel);
    const Vector3f lightDir = lightMatrix.GetAxisZ();
    ShadowCascadeInfo cascades[2];
    cascades[0].enabled = cascades[1].enabled = true;
    cascades[0].nearDistance = 0.3f;
    cascades[0].farDistance = 10.0f;
    cascades[1].nearDistance = 10.0f;
    cascades[1].farDistance = 40.0f;

    // Close fit with one cascade: the masks stay as they are.
    Quality().shadowProjection = 0;
    casters[0].visibleCascades = 0xABC;
    casters[1].visibleCascades = 0x5;
    CullDirectionalCascades(casters, cascades, 1, lightMatrix, lightDir, view);
    EXPECT_EQ(casters[0].visibleCascades, 0xABCu);
    EXPECT_EQ(casters[1].visibleCascades, 0x5u);

    // Two cascades: each caster reaches the cascade of its own depth only.
    CullDirectionalCascades(casters, cascades, 2, lightMatrix, lightDir, view);
    EXPECT_EQ(casters[0].visibleCascades, 0x1u);
    EXPECT_EQ(casters[1].visibleCascades, 0x2u);

    // Stable fit with one cascade: the sphere seen along the light decides.
    Quality().shadowProjection = 1;
    cascades[0].sphereCenter = Vector3f(0, 0, 3);
    cascades[0].sphereRadius = 2.0f;
    CullDirectionalCascades(casters, cascades, 1, lightMatrix, lightDir, view);
    EXPECT_EQ(casters[0].visibleCascades, 0x1u);
    EXPECT_EQ(casters[1].visibleCascades, 0x0u);
}

TEST_F(ShadowCullingTest, TheLightStepCullsTheCastersOfEveryShadowedLight)
{
    Camera* camera = MakeViewCamera();
    Quality().shadowDistance = 40.0f;
    Quality().shadows = QualitySettings::kShadowsAll;
    Light* sun = MakeLight("Sun");
    sun->SetType(kLightDirectional);
    sun->GetWritableLightData().m_Shadows.m_Type = 2;
    Light* lamp = MakeLight("Lamp");
    lamp->SetType(kLightPoint);
    lamp->GetWritableLightData().m_Shadows.m_Type = 1;
    static_cast<Transform*>(lamp->GetGameObject().QueryComponentTransform())->SetPosition(Vector3f(0, 2, 12));
    CasterScene scene;
    scene.Fill(1, 6000, 31);

    std::vector<std::vector<int>> casters[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", pass == 0 ? 0 : 3);
        {
            CullResults results;
            results.Init(nullptr);
            SceneCullingParameters parameters;
            camera->CalculateCullingParameters(parameters);
            parameters.cullLights = true;
            parameters.renderPath = 1;
            scene.FillParameters(parameters);
            results.sceneCullParameters = parameters;
            results.shadowCullData = CreateShadowCullData();
            SetupShadowCullData(*camera, camera->GetPosition(), &results.sceneCullParameters, *results.shadowCullData);
            CullLights(results.sceneCullParameters, results);
            SyncFenceCullResults(results);
            ASSERT_EQ(results.shadowedLights.size(), 2u);
            for (const ShadowedLight& shadowed : results.shadowedLights)
            {
                const IndexList& list = shadowed.visibleShadowCasters.visible[kDynamicRenderers];
                casters[pass].emplace_back(list.indices, list.indices + list.size);
                EXPECT_GT(list.size, 0) << pass;
                EXPECT_LT(list.size, 6000) << pass;
            }
        }
        DestroyJobQueue();
    }
    EXPECT_EQ(casters[0], casters[1]);
    DestroyGameObjectWithComponents(&sun->GetGameObject());
    DestroyGameObjectWithComponents(&lamp->GetGameObject());
}
