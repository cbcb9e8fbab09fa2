// The probe renderer on the recording device: a cube probe's faces through the probe camera with
// the probe's settings, the sun off and its shadow distance for the render only, the colour kept
// unless all six faces are drawn; a sky-only render through its cull filter; a quad probe's
// orthographic view; and the renderer probe look-ups (light probe use, ambient, reflection sample).

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererLightProbes.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/ReflectionProbeWorld.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace probetest;

namespace
{
// The probe camera as each face render found it.
struct ProbeFaceSeen
{
    Vector3f position;
    float nearPlane, farPlane, aspect, orthographicSize, shadowDistance;
    unsigned clearFlags;
    ColorRGBAf background;
    uint32_t cullingMask;
    bool orthographic, occlusion, sunDisabled;
    SceneCullFilter filter;
    RenderTexture* target;
};
std::vector<ProbeFaceSeen>& ProbeFaces()
{
    static std::vector<ProbeFaceSeen> s_Faces;
    return s_Faces;
}
void RecordProbeFace(Camera& camera, int, CullResults& results)
{
    ProbeFaces().push_back({camera.GetPosition(), camera.GetNear(), camera.GetFar(), camera.GetAspect(),
                            camera.GetOrthographicSize(), GetQualitySettingsPtr()->GetShadowDistanceForRendering(),
                            camera.GetClearFlags(), camera.GetBackgroundColor(), camera.GetCullingMask(),
                            camera.GetOrthographic(), camera.GetOcclusionCulling(), Skybox::m_DisableSun > 0,
                            results.sceneCullParameters.cullFilter, camera.GetTargetTexture()});
}

// A renderer with nothing to draw.
class ProbeTestRenderer : public BaseRenderer
{
public:
    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
};
} // namespace

class ProbeRendererTest : public GfxDeviceTestFixture
{
protected:
    ProbeRendererTest()
    {
        world = StartProbeWorld();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        ResetCameraRenderHooks();
        GetCameraRenderHooks().renderLoop = &RecordProbeFace;
        ProbeFaces().clear();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
        caps.supportsRenderTextureFormat[0] = true;
        RenderBufferManager::CleanupRenderBufferManager();
        RenderBufferManager::InitRenderBufferManager();
        ResetSharedPassContextForTests();
        RenderManager::InitializeClass();
    }
    ~ProbeRendererTest() override
    {
        for (ReflectionProbe* probe : m_Probes)
            DestroyProbe(probe);
        for (RenderTexture* texture : m_Textures)
            DestroySingleObject(texture);
        ResetCameraRenderHooks();
        RenderManager::CleanupClass();
        RenderTexture::SetActive(nullptr);
        RenderBufferManager::CleanupRenderBufferManager();
        StopProbeWorld(world);
        DestroyJobQueue();
    }
    RecordingGfxDevice& Device() { return static_cast<RecordingGfxDevice&>(GetGfxDevice()); }
    RenderTexture* Target(TextureDimension dimension)
    {
        RenderTexture* t = ProduceObject<RenderTexture>();
        m_Textures.push_back(t);
        t->SetWidth(16);
        t->SetHeight(16);
        t->SetDimension(dimension);
        EXPECT_TRUE(t->Create());
        return t;
    }
    ReflectionProbe* Probe(const Vector3f& position)
    {
        ReflectionProbe* probe = MakeProbe(position, Vector3f(10, 10, 10), ReflectionProbe::kModeRealtime);
        m_Probes.push_back(probe);
        probe->m_NearClip = 0.5f;
        probe->m_FarClip = 40.0f;
        probe->m_ShadowDistance = 30.0f;
        probe->m_ClearFlags = Camera::kSolidColor;
        probe->m_BackGroundColor = ColorRGBAf(0.5f, 0.25f, 0.1f, 0.3f);
        probe->m_CullingMask.m_Bits = 0x5u;
        return probe;
    }
    // The discards before the first face is bound: the target's own.
    int TargetDiscardCount()
    {
        int count = 0;
        for (const GfxCall& call : Device().Log().Calls())
        {
            if (call.op == "SetRenderTargets")
                break;
            count += call.op == "DiscardContents" ? 1 : 0;
        }
        return count;
    }

    ProbeWorld world;
    std::vector<ReflectionProbe*> m_Probes;
    std::vector<RenderTexture*> m_Textures;
};

TEST_F(ProbeRendererTest, ACubeProbeRendersItsFacesWithItsOwnSettingsAndTheSunOff)
{
    ReflectionProbe* probe = Probe(Vector3f(3, 4, 5));
    RenderTexture* target = Target(kTexDimCUBE);
    world.quality->GetCurrentForEdit().shadowDistance = 80.0f;
    const struct
    {
        int mask;
        size_t faces;
        int discards; // colour, resolve and depth, or depth only
    } cases[] = {{63, 6, 3}, {1, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        ProbeFaces().clear();
        Device().Log().Clear();
        ProbeRendererRenderCube(probe, target, c.mask, false);
        EXPECT_EQ(TargetDiscardCount(), c.discards);
        ASSERT_EQ(ProbeFaces().size(), c.faces);
        for (const ProbeFaceSeen& seen : ProbeFaces())
        {
            EXPECT_EQ(seen.position, Vector3f(3, 4, 5));
            EXPECT_EQ(seen.nearPlane, 0.5f);
            EXPECT_EQ(seen.farPlane, 40.0f);
            EXPECT_EQ(seen.shadowDistance, 30.0f);
            EXPECT_EQ(seen.clearFlags, unsigned(Camera::kSolidColor));
            EXPECT_EQ(seen.background.r, 128.0f / 255.0f);
            EXPECT_EQ(seen.background.g, 64.0f / 255.0f);
            EXPECT_EQ(seen.background.b, 26.0f / 255.0f);
            EXPECT_EQ(seen.background.a, 1.0f);
            EXPECT_EQ(seen.cullingMask, 0x5u);
            EXPECT_EQ(seen.aspect, 1.0f);
            EXPECT_FALSE(seen.orthographic);
            EXPECT_FALSE(seen.occlusion);
            EXPECT_TRUE(seen.sunDisabled);
            EXPECT_EQ(seen.filter, nullptr);
        }
        EXPECT_EQ(Skybox::m_DisableSun, 0);
        EXPECT_EQ(world.quality->GetShadowDistanceForRendering(), 80.0f);
    }
}

TEST_F(ProbeRendererTest, TheSkyAloneRendersFromTheOriginThroughTheSkyboxFilter)
{
    RenderTexture* target = Target(kTexDimCUBE);
    ProbeRendererRenderCube(nullptr, target, 63, true);
    ASSERT_EQ(ProbeFaces().size(), 6u);
    for (const ProbeFaceSeen& seen : ProbeFaces())
    {
        EXPECT_EQ(seen.position, Vector3f(0, 0, 0));
        EXPECT_EQ(seen.clearFlags, unsigned(Camera::kSkybox));
        EXPECT_EQ(seen.filter, &PostProcessCullResultsForSkyboxProbes);
    }
    // The filter leaves no renderer visible.
    int32_t indices[3] = {0, 1, 2};
    IndexList list;
    list.indices = indices;
    list.size = 3;
    PostProcessCullResultsForSkyboxProbes(nullptr, nullptr, list, nullptr);
    EXPECT_EQ(list.size, 0);
}

TEST_F(ProbeRendererTest, AQuadProbeLooksBackAlongItsForwardOrthographicallyIntoItsTarget)
{
    ReflectionProbe* probe = Probe(Vector3f(1, 0, 0));
    probe->m_Type = 1;
    TransformOfProbe(*probe).SetLocalScale(Vector3f(4, 2, 1));
    RenderTexture* target = Target(kTexDim2D);
    ProbeRenderer renderer;
    renderer.m_RenderTarget = target;
    InstallProbeRendererHooks();
    renderer.Render(probe, 63, true);
    GetProbeRendererHooks() = ProbeRendererHooks();
    ASSERT_EQ(ProbeFaces().size(), 1u);
    const ProbeFaceSeen& seen = ProbeFaces()[0];
    EXPECT_EQ(seen.position, Vector3f(1, 0, 0.5f)); // forward (+z) by the near plane
    EXPECT_TRUE(seen.orthographic);
    EXPECT_EQ(seen.orthographicSize, 2.0f);
    EXPECT_EQ(seen.aspect, 2.0f);
    EXPECT_EQ(seen.shadowDistance, 30.0f);
    EXPECT_EQ(seen.target, target);
    EXPECT_TRUE(seen.occlusion);
    Camera* camera = GetReflectionProbes().GetCamera();
    const Vector3f view = RotateVectorByQuat(camera->GetGameObject().QueryComponent<Transform>()->GetRotation(),
                                             Vector3f(0, 0, 1));
    EXPECT_NEAR(view.z, -1.0f, 1e-5f);
}

// [SECTION] Renderer probe look-ups

TEST_F(ProbeRendererTest, LightmappedRenderersNeverUseLightProbes)
{
    ProbeTestRenderer renderer;
    const struct
    {
        int mode, lightmap, dynamicLightmap;
        bool tetrahedra, baked, uses;
    } cases[] = {
        {1, 0xFFFF, 0xFFFF, true, false, true},  {1, 0xFFFE, 0xFFFF, true, false, true},
        {1, 0xFFFF, 0xFFFF, false, true, false}, {2, 0xFFFF, 0xFFFE, false, true, true},
        {2, 0xFFFF, 0xFFFF, true, false, false}, {1, 3, 0xFFFF, true, true, false},
        {2, 0xFFFF, 0xFFFD, true, true, false},  {0, 0xFFFF, 0xFFFF, true, true, false},
    };
    for (const auto& c : cases)
    {
        renderer.SetLightProbeUsage(c.mode);
        renderer.SetLightmapIndex(c.lightmap);
        renderer.SetLightmapIndexDynamic(c.dynamicLightmap);
        EXPECT_EQ(IsUsingLightProbesForRendering(&renderer, c.tetrahedra, c.baked), c.uses)
            << c.mode << " " << c.lightmap << " " << c.dynamicLightmap;
    }
}

TEST_F(ProbeRendererTest, WithoutProbeLightingTheAmbientIsUsedAndWithoutProbeUseTheDefaultSample)
{
    ProbeTestRenderer renderer;
    VisibleNode node;
    node.renderer = &renderer;
    SphericalHarmonicsL2 ambient;
    for (int i = 0; i < 27; ++i)
        ambient.sh[i] = float(i) + 0.5f;
    for (int mode : {0, 1})
        for (bool useProbes : {false, true})
        {
            if (mode == 1 && useProbes)
                continue; // lit by probes when there are any
            renderer.SetLightProbeUsage(mode);
            SphericalHarmonicsL2 out;
            GetAmbientAndLightProbeSHConstants(node, ambient, useProbes, out);
            EXPECT_EQ(std::memcmp(&out, &ambient, sizeof(out)), 0) << mode << " " << useProbes;
        }

    ReflectionSample defaultSample;
    defaultSample.blend = 0.75f;
    defaultSample.probes[0].textureID = TextureID(7);
    defaultSample.probes[1].hdrDecode = Vector4f(1, 2, 3, 4);
    ReflectionSample out;
    out.blend = -1.0f;
    renderer.SetReflectionProbeUsage(0);
    GetReflectionSample(&renderer, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), defaultSample, &out);
    EXPECT_EQ(std::memcmp(&out, &defaultSample, sizeof(out)), 0);
}

TEST_F(ProbeRendererTest, InterpolatedProbeLightingIsTakenAtTheAnchorOrElseAtTheBoundsCentre)
{
    // One cell over probes at the origin and the unit axes; probe i carries i + 1 in its first
    // coefficient, so the blend at p is 1 + x * 1 + y * 2 + z * 3.
    LightProbes* probes = ProduceObject<LightProbes>();
    LightProbes::LightProbeData& d = probes->GetData();
    d.m_Positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    d.m_Tetrahedralization.m_HullRays.resize_initialized(4, Vector3f(0, 0, -1));
    Tetrahedron cell;
    const int indices[4] = {0, 1, 2, 3};
    const float rows[3][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        cell.indices[i] = indices[i];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            cell.matrix.Get(r, c) = rows[r][c];
    d.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    for (int i = 0; i < 4; ++i)
    {
        SphericalHarmonicsL2 sh;
        sh.sh[0] = float(i + 1);
        probes->GetBakedCoefficients().push_back(sh);
    }
    cameratest::UseLightProbes(probes);

    Korvo::GameObject* anchorObject = ProduceObject<Korvo::GameObject>();
    Transform* anchor = ProduceObject<Transform>();
    anchorObject->AddComponentInternal(anchor);
    anchor->SetPosition(Vector3f(0.6f, 0.2f, 0.1f));

    ProbeTestRenderer renderer;
    renderer.SetLightmapIndex(0xFFFF);
    renderer.SetLightmapIndexDynamic(0xFFFF);
    renderer.SetLightProbeUsage(1);
    EXPECT_TRUE(IsUsingLightProbesForRendering(&renderer, HasLightProbeTetrahedra(), AreLightProbesBaked()));
    VisibleNode node;
    node.renderer = &renderer;
    node.transformInfo.worldAABB = AABB(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(5, 5, 5));
    SphericalHarmonicsL2 ambient;
    ambient.sh[0] = 100.0f;
    SphericalHarmonicsL2 out;
    GetAmbientAndLightProbeSHConstants(node, ambient, true, out);
    EXPECT_NEAR(out.sh[0], 1.6f, 1e-5f) << "at the bounds' centre";
    renderer.SetProbeAnchor(PPtr<Transform>(anchor));
    GetAmbientAndLightProbeSHConstants(node, ambient, true, out);
    EXPECT_NEAR(out.sh[0], 2.3f, 1e-5f) << "at the anchor";
    EXPECT_EQ(renderer.GetLightProbeIndex(), 0) << "the cell found is kept as the hint";

    // One probe by index.
    renderer.SetLightProbeUsage(2);
    renderer.SetLightProbeIndex(3);
    GetAmbientAndLightProbeSHConstants(node, ambient, true, out);
    EXPECT_EQ(out.sh[0], 4.0f);

    cameratest::UseLightProbes(nullptr);
    cameratest::DestroyGameObjectWithComponents(anchorObject);
    DestroySingleObject(probes);
}
