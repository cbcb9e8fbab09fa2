// Reflection probes and their manager: the probe's stored layout, defaults, clamps and old data,
// its box and texture, render scheduling and results; the manager's samples per renderer, its job
// queue over frames, the renderer pool, the probe camera, the default reflection from the render
// settings and the frame hook.

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Camera/ReflectionProbeWorld.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace probetest;

namespace
{
struct ProbeRenderCall
{
    ReflectionProbe* probe;
    int faceMask;
    ProbeRenderer* renderer;
};
std::vector<ProbeRenderCall> s_ProbeRenders;
int s_ProbeBlends = 0;

void RecordProbeRender(ProbeRenderer& renderer, ReflectionProbe* probe, int faceMask, bool)
{
    s_ProbeRenders.push_back({probe, faceMask, &renderer});
}
void RecordProbeBlend(Texture*, Texture*, float, RenderTexture*) { ++s_ProbeBlends; }

AABB BoxAt(const Vector3f& center, const Vector3f& size) { return AABB(center, size * 0.5f); }
} // namespace

class ReflectionProbeTest : public GfxDeviceTestFixture
{
protected:
    ReflectionProbeTest()
    {
        world = StartProbeWorld();
        s_ProbeRenders.clear();
        s_ProbeBlends = 0;
        GetProbeRendererHooks().render = &RecordProbeRender;
        GetProbeRendererHooks().cubemapBlend = &RecordProbeBlend;
    }
    ~ReflectionProbeTest() override
    {
        for (ReflectionProbe* probe : m_Probes)
            DestroyProbe(probe);
        GetProbeRendererHooks() = ProbeRendererHooks();
        StopProbeWorld(world);
    }
    ReflectionProbe* Probe(const Vector3f& position, const Vector3f& size, int mode = ReflectionProbe::kModeBaked)
    {
        ReflectionProbe* probe = MakeProbe(position, size, mode);
        m_Probes.push_back(probe);
        return probe;
    }
    // A realtime probe whose enabling full update already ran.
    ReflectionProbe* RealtimeProbe(int timeSlicing = ReflectionProbe::kTimeSlicingAllFacesAtOnce)
    {
        ReflectionProbe* probe = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10), ReflectionProbe::kModeRealtime);
        probe->SetTimeSlicingMode(timeSlicing);
        probe->m_RefreshMode = ReflectionProbe::kRefreshViaScripting;
        GetReflectionProbes().Update();
        s_ProbeRenders.clear();
        return probe;
    }
    ReflectionSample Sample(const AABB& bounds, ReflectionProbeUsage usage = kReflectionProbesBlendProbes,
                            Transform* anchor = nullptr)
    {
        GetReflectionProbes().UpdateSampleData();
        ReflectionSample sample;
        GetReflectionProbes().GetSample(bounds, PPtr<Transform>(anchor), usage, sample);
        return sample;
    }
    // The number of manager updates until the probe's update is presented (0: not within 20).
    int UpdatesUntilPresented(ReflectionProbe& probe)
    {
        for (int frame = 1; frame <= 20; ++frame)
        {
            GetReflectionProbes().Update();
            if (!probe.IsRenderInProgress())
                return frame;
        }
        return 0;
    }

    ProbeWorld world;
    std::vector<ReflectionProbe*> m_Probes;
};

// [SECTION] The component

TEST_F(ReflectionProbeTest, StoresItsFieldsInOrderAtVersionTwo)
{
    ReflectionProbe* probe = ProduceObject<ReflectionProbe>();
    TypeTree tree;
    GenerateTypeTree(*probe, &tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    const std::vector<std::string> own = {
        "m_Type", "m_Mode", "m_RefreshMode", "m_TimeSlicingMode", "m_Resolution", "m_UpdateFrequency", "m_Importance",
        "m_BoxSize", "m_BoxOffset", "m_NearClip", "m_FarClip", "m_ShadowDistance", "m_ClearFlags",
        "m_BackGroundColor", "m_CullingMask", "m_IntensityMultiplier", "m_BlendDistance", "m_HDR", "m_BoxProjection",
        "m_RenderDynamicObjects", "m_UseOcclusionCulling", "m_CustomBakedTexture", "m_BakedTexture"};
    ASSERT_GE(names.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - own.size(), names.end()), own);
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        if (std::string(it.Name()) == "m_UseOcclusionCulling")
        {
            EXPECT_NE(it.GetNode().m_MetaFlag & 0x4000u, 0u) << "aligned after the last bool";
        }

    EXPECT_EQ(probe->m_Resolution, 128);
    EXPECT_EQ(probe->m_BoxSize, Vector3f(10, 10, 10));
    EXPECT_EQ(probe->m_ShadowDistance, 100.0f);
    EXPECT_EQ(probe->m_BackGroundColor, ColorRGBAf(49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 0));
    EXPECT_EQ(probe->m_CullingMask.m_Bits, 0xFFFFFFFFu);
    EXPECT_EQ(probe->m_Importance, 1);
    EXPECT_TRUE(probe->m_HDR && probe->m_UseOcclusionCulling && !probe->m_BoxProjection);
    EXPECT_EQ(probe->GetRenderID(), -1);
    EXPECT_EQ(probe->GetLastPresentedFrame(), -9999);
    EXPECT_EQ(probe->GetLookupIndex(), -1);
    DestroySingleObject(probe);
}

TEST_F(ReflectionProbeTest, ConsistencyClampsAndOldIntensity)
{
    ReflectionProbe* probe = ProduceObject<ReflectionProbe>();
    probe->m_Resolution = 1;
    probe->m_NearClip = 0.0f;
    probe->m_IntensityMultiplier = -1.0f;
    probe->m_BlendDistance = -2.0f;
    probe->m_UpdateFrequency = -3;
    probe->m_ShadowDistance = -5.0f;
    probe->CheckConsistency();
    EXPECT_EQ(probe->m_Resolution, 2);
    EXPECT_FLOAT_EQ(probe->m_NearClip, 0.01f);
    EXPECT_EQ(probe->m_IntensityMultiplier, 0.0f);
    EXPECT_EQ(probe->m_BlendDistance, 0.0f);
    EXPECT_EQ(probe->m_UpdateFrequency, 0);
    EXPECT_EQ(probe->m_ShadowDistance, 0.0f);
    probe->m_NearClip = 0.3f;
    probe->m_FarClip = 0.005f;
    probe->CheckConsistency();
    EXPECT_FLOAT_EQ(probe->m_FarClip, 0.30001f);

    // Version 1 held the intensity in linear terms.
    probe->m_IntensityMultiplier = 0.5f;
    TypeTree tree;
    GenerateTypeTree(*probe, &tree);
    tree.GetNode(0).m_Version = 1;
    ReflectionProbe* read = ProduceObject<ReflectionProbe>();
    ASSERT_TRUE(cameratest::ReadFile(cameratest::WriteFileWithTree(215, tree, cameratest::WriteValue(*probe)), *read));
    EXPECT_NEAR(read->m_IntensityMultiplier, 0.7354f, 0.0005f);
    const struct
    {
        float linear, gamma;
    } cases[] = {{-1, 0}, {0, 0}, {0.002f, 0.002f * 12.92f}, {1, 1}, {4, std::pow(4.0f, 1 / 2.2f)}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ReflectionProbeIntensityToGamma(c.linear), c.gamma) << c.linear;
    DestroySingleObject(read);
    DestroySingleObject(probe);
}

TEST_F(ReflectionProbeTest, BoxIgnoresRotationAndScale)
{
    ReflectionProbe* probe = Probe(Vector3f(1, 2, 3), Vector3f(-4, 2, 6));
    probe->m_BoxOffset = Vector3f(0, 1, 0);
    Transform& transform = TransformOfProbe(*probe);
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    transform.SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(probe->GetGlobalExtents(), Vector3f(2, 1, 3));
    const Vector3f center = probe->GetGlobalCenter();
    EXPECT_NEAR(center.x, 1, 1e-5f);
    EXPECT_NEAR(center.y, 3, 1e-5f);
    EXPECT_NEAR(center.z, 3, 1e-5f);
}

TEST_F(ReflectionProbeTest, TexturesByModeWithTheBlackCubeAsFallback)
{
    Cubemap* custom = ProduceObject<Cubemap>();
    ReflectionProbe* probe = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    probe->m_CustomBakedTexture = PPtr<Texture>(custom);
    EXPECT_EQ(probe->GetTexture(), nullptr) << "baked without a texture";
    probe->m_Mode = ReflectionProbe::kModeCustom;
    EXPECT_EQ(probe->GetTexture(), custom);
    probe->m_Mode = ReflectionProbe::kModeRealtime;
    EXPECT_EQ(probe->GetTexture(), builtintex::GetBlackCube()) << "no presented result yet";

    ConsoleCapture console;
    probe->m_Mode = 7;
    EXPECT_EQ(probe->GetTexture(), nullptr);
    EXPECT_TRUE(console.Contains("Unknown probe mode: 7"));
    GetReflectionProbes().UpdateSampleData();
    ASSERT_EQ(GetReflectionProbes().GetLookupData().cubeInfos.size(), 1u);
    EXPECT_EQ(GetReflectionProbes().GetLookupData().cubeInfos[0].textureID, builtintex::GetBlackCubeTextureID());
    probe->m_Mode = ReflectionProbe::kModeBaked;
    DestroySingleObject(custom);
}

TEST_F(ReflectionProbeTest, RealtimeHDRWithoutHDRRenderTexturesTurnsHDROff)
{
    const RenderTextureFormat hdr = GetGfxDevice().GetDefaultHDRRTFormat();
    const bool saved = GetGraphicsCaps().supportsRenderTextureFormat[hdr];
    ReflectionProbe* probe = ProduceObject<ReflectionProbe>();
    probe->m_Mode = ReflectionProbe::kModeRealtime;
    for (bool supported : {true, false})
    {
        GetGraphicsCaps().supportsRenderTextureFormat[hdr] = supported;
        probe->m_HDR = true;
        ConsoleCapture console;
        probe->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(probe->m_HDR, supported);
        EXPECT_EQ(console.Contains("HDR Render Texture not supported, disabling HDR on reflection probe."), !supported);
    }
    GetGraphicsCaps().supportsRenderTextureFormat[hdr] = saved;
    DestroySingleObject(probe);
}

TEST_F(ReflectionProbeTest, ScheduleRenderKeepsTheUpdateUnderWayUnlessForced)
{
    ReflectionProbe* probe = RealtimeProbe();
    const int first = probe->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(), false);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedJobs().size(), 3u);
    EXPECT_EQ(probe->ScheduleRender(ReflectionProbe::kTimeSlicingIndividualFaces, PPtr<RenderTexture>(), false), first);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedJobs().size(), 3u) << "nothing more queued";
    probe->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(), true);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedJobs().size(), 6u) << "forced";

    // A probe that is not registered only changes its own flags.
    ReflectionProbe* loose = ProduceObject<ReflectionProbe>();
    loose->m_Mode = ReflectionProbe::kModeRealtime;
    loose->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(), false);
    EXPECT_TRUE(loose->IsRenderInProgress());
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedJobs().size(), 6u);
    DestroySingleObject(loose);
}

TEST_F(ReflectionProbeTest, ViaScriptingProbeRendersOnceWhenEnabled)
{
    ReflectionProbe* probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10), ReflectionProbe::kModeRealtime, false);
    m_Probes.push_back(probe);
    probe->m_RefreshMode = ReflectionProbe::kRefreshViaScripting;
    probe->GetGameObject().Activate();
    GetReflectionProbes().Update();
    ASSERT_EQ(s_ProbeRenders.size(), 1u);
    EXPECT_EQ(s_ProbeRenders[0].faceMask, 63);
    EXPECT_TRUE(probe->IsRealtimeResultValid());
    EXPECT_FALSE(probe->IsDirty());
    EXPECT_EQ(probe->GetTexture(), probe->GetRealtimeTexture());
    GetReflectionProbes().Update();
    EXPECT_EQ(s_ProbeRenders.size(), 1u) << "once only";
}

TEST_F(ReflectionProbeTest, ResultIntoAGivenTargetEndsTheUpdate)
{
    ReflectionProbe* probe = RealtimeProbe();
    RenderTexture* target = ProduceObject<RenderTexture>();
    const int blends = s_ProbeBlends;
    probe->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(target), false);
    EXPECT_EQ(UpdatesUntilPresented(*probe), 3);
    EXPECT_EQ(s_ProbeBlends, blends + 1) << "copied into the target";
    EXPECT_EQ(probe->GetRealtimeTexture(), nullptr) << "the probe's own texture is dropped";
    EXPECT_GE(probe->GetLastPresentedFrame(), 0);
    // A later request starts a new update rather than returning the old ID forever.
    probe->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(), false);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedJobs().size(), 3u);
    EXPECT_EQ(UpdatesUntilPresented(*probe), 3);
    EXPECT_TRUE(probe->IsRealtimeResultValid());
    DestroySingleObject(target);
}

// [SECTION] Sampling

TEST_F(ReflectionProbeTest, NoProbeGivesTheDefaultSample)
{
    Cubemap* sky = ProduceObject<Cubemap>();
    world.settings->m_CustomReflection = PPtr<Cubemap>(sky);
    world.settings->m_DefaultReflectionMode = 1;
    world.settings->UpdateGlobalState();
    EXPECT_EQ(GetReflectionProbes().GetDefaultTexture(), sky);
    const ReflectionSample sample = Sample(BoxAt(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(std::memcmp(&sample, &GetReflectionProbes().GetDefaultSample(), sizeof(sample)), 0);
    EXPECT_EQ(sample.probes[0].textureID, sky->GetTextureID());
    EXPECT_TRUE(std::isinf(sample.probes[1].boxExtent.x));
    EXPECT_EQ(sample.blend, 0.0f);
    // A baked probe elsewhere leaves the renderer with the sky too.
    Probe(Vector3f(100, 0, 0), Vector3f(2, 2, 2));
    const ReflectionSample far = Sample(BoxAt(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(std::memcmp(&far, &GetReflectionProbes().GetDefaultSample(), sizeof(far)), 0);
    // Dropping the skybox material without a generated reflection keeps the custom one.
    world.settings->SetSkyboxMaterial(nullptr);
    EXPECT_EQ(GetReflectionProbes().GetDefaultTexture(), sky);
    world.settings->m_CustomReflection = PPtr<Cubemap>();
    world.settings->UpdateGlobalState();
    EXPECT_EQ(GetReflectionProbes().GetDefaultTexture(), builtintex::GetBlackCube());
    DestroySingleObject(sky);
}

TEST_F(ReflectionProbeTest, OneProbeBlendsByCoverage)
{
    ReflectionProbe* probe = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    probe->m_Importance = 3;
    const ReflectionSample inside = Sample(BoxAt(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), kReflectionProbesBlendProbesAndSkybox);
    EXPECT_FLOAT_EQ(inside.blend, 1.0f);
    EXPECT_EQ(inside.probes[0].boxExtent, Vector3f(5, 5, 5));
    // Half of the renderer sticks out of the box at x = 5.
    const ReflectionSample half = Sample(BoxAt(Vector3f(5, 0, 0), Vector3f(2, 2, 2)), kReflectionProbesBlendProbesAndSkybox);
    EXPECT_FLOAT_EQ(half.blend, 0.5f);
    EXPECT_EQ(std::memcmp(&half.probes[1], &GetReflectionProbes().GetDefaultSample().probes[1], sizeof(half.probes[1])), 0)
        << "entry 1 is the sky";
    EXPECT_FLOAT_EQ(Sample(BoxAt(Vector3f(5, 0, 0), Vector3f(2, 2, 2)), kReflectionProbesBlendProbes).blend, 1.0f);
    EXPECT_FLOAT_EQ(Sample(BoxAt(Vector3f(5, 0, 0), Vector3f(2, 2, 2)), kReflectionProbesSimple).blend, 1.0f);
    // Touching boxes get the least influence.
    EXPECT_FLOAT_EQ(CalculateProbeInfluence(BoxAt(Vector3f(6, 0, 0), Vector3f(2, 2, 2)), probe->GetGlobalAABB()),
                    0.00001f);
    EXPECT_EQ(CalculateProbeInfluence(BoxAt(Vector3f(7, 0, 0), Vector3f(2, 2, 2)), probe->GetGlobalAABB()), -1.0f);
}

TEST_F(ReflectionProbeTest, TwoProbesByImportanceThenNesting)
{
    // The renderer (volume 8) overlaps the small probe by 8 and the big one by 4.
    const AABB renderer = BoxAt(Vector3f(1, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe* small = Probe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    ReflectionProbe* side = Probe(Vector3f(6, 0, 0), Vector3f(10, 10, 10));
    side->m_Importance = 2;
    ReflectionSample sample = Sample(renderer);
    EXPECT_EQ(sample.probes[0].boxCenter, Vector3f(6, 0, 0)) << "importance 2 wins whatever the overlaps";
    EXPECT_FLOAT_EQ(sample.blend, 4.0f / 8.0f) << "its overlap over the renderer's volume";

    // Equal importance, the small probe inside a big one around it: w0 / V.
    side->m_Importance = 1;
    side->m_BoxSize = Vector3f(20, 20, 20);
    TransformOfProbe(*side).SetPosition(Vector3f(0, 0, 0));
    sample = Sample(BoxAt(Vector3f(2.5f, 0, 0), Vector3f(2, 2, 2)));
    EXPECT_EQ(sample.probes[0].boxCenter, Vector3f(0, 0, 0));
    EXPECT_EQ(sample.probes[0].boxExtent, Vector3f(10, 10, 10)) << "the bigger overlap first";
    EXPECT_FLOAT_EQ(sample.blend, 1.0f - 2.0f / 8.0f) << "the second inside the first";

    // Neither inside the other: w0 / (w0 + w1).
    side->m_BoxSize = Vector3f(4, 4, 4);
    TransformOfProbe(*side).SetPosition(Vector3f(3, 0, 0));
    sample = Sample(BoxAt(Vector3f(1, 0, 0), Vector3f(2, 2, 2)));
    // Overlaps 8 with the first and 4 (x from 1 to 2) with the second.
    EXPECT_EQ(sample.probes[0].boxCenter, Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(sample.blend, 8.0f / 12.0f);
    EXPECT_FLOAT_EQ(CalculateReflectionProbeLerpValue(2, 1, BoxAt(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 8, 1,
                                                      BoxAt(Vector3f(0, 0, 0), Vector3f(4, 4, 4)),
                                                      BoxAt(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), kReflectionProbesBlendProbes),
                    2.0f / 8.0f)
        << "the first inside the second";
    (void)small;
}

TEST_F(ReflectionProbeTest, AnchorProbeAndBoxProjection)
{
    Probe(Vector3f(0, 0, 0), Vector3f(50, 50, 50))->m_Importance = 5;
    ReflectionProbe* anchored = Probe(Vector3f(30, 0, 0), Vector3f(2, 2, 2));
    const ReflectionSample sample =
        Sample(BoxAt(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), kReflectionProbesBlendProbes, &TransformOfProbe(*anchored));
    EXPECT_EQ(sample.probes[0].boxCenter, Vector3f(30, 0, 0)) << "the anchor's probe alone";
    EXPECT_EQ(sample.blend, 1.0f);
    EXPECT_EQ(std::memcmp(&sample.probes[1], &GetReflectionProbes().GetDefaultSample().probes[1], sizeof(sample.probes[1])), 0);

    // An anchor without a probe moves the bounds; a box-projected probe grows to contain them.
    ReflectionProbe* projected = Probe(Vector3f(40, 0, 0), Vector3f(2, 2, 2));
    projected->m_BoxProjection = true;
    projected->m_Importance = 9;
    Transform* anchor = &cameratest::TransformOf(*cameratest::MakeCamera("Anchor"));
    anchor->SetPosition(Vector3f(41, 0, 0));
    const ReflectionSample grown = Sample(BoxAt(Vector3f(0, 0, 0), Vector3f(4, 4, 4)), kReflectionProbesBlendProbes, anchor);
    const Vector3f mn = grown.probes[0].boxCenter - grown.probes[0].boxExtent;
    const Vector3f mx = grown.probes[0].boxCenter + grown.probes[0].boxExtent;
    EXPECT_EQ(mn, Vector3f(39, -2, -2));
    EXPECT_EQ(mx, Vector3f(43, 2, 2));
    EXPECT_EQ(grown.probes[0].probePosition, Vector4f(40, 0, 0, 1));
    cameratest::DestroyGameObjectWithComponents(anchor->GetGameObjectPtr());
}

TEST_F(ReflectionProbeTest, NaNBoxOrPositionInfluencesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ReflectionProbe* sized = Probe(Vector3f(0, 0, 0), Vector3f(nan, 10, 10));
    ReflectionProbe* placed = Probe(Vector3f(nan, 0, 0), Vector3f(10, 10, 10));
    const ReflectionSample sample = Sample(BoxAt(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), kReflectionProbesBlendProbesAndSkybox);
    EXPECT_EQ(std::memcmp(&sample, &GetReflectionProbes().GetDefaultSample(), sizeof(sample)), 0);
    const ReflectionSample nanBounds = Sample(BoxAt(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_FALSE(std::isnan(nanBounds.blend));
    (void)sized;
    (void)placed;
}

// [SECTION] The job queue

TEST_F(ReflectionProbeTest, TimeSlicedUpdatesPresentInTheThirdAndEighthUpdate)
{
    ReflectionProbe* probe = RealtimeProbe();
    probe->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(), false);
    EXPECT_EQ(UpdatesUntilPresented(*probe), 3);
    ASSERT_EQ(s_ProbeRenders.size(), 1u);
    EXPECT_EQ(s_ProbeRenders[0].faceMask, 63);

    s_ProbeRenders.clear();
    probe->ScheduleRender(ReflectionProbe::kTimeSlicingIndividualFaces, PPtr<RenderTexture>(), false);
    EXPECT_EQ(UpdatesUntilPresented(*probe), 8);
    std::vector<int> masks;
    for (const ProbeRenderCall& call : s_ProbeRenders)
        masks.push_back(call.faceMask);
    EXPECT_EQ(masks, (std::vector<int>{1, 2, 4, 8, 16, 32}));
    EXPECT_TRUE(std::all_of(s_ProbeRenders.begin(), s_ProbeRenders.end(),
                            [&](const ProbeRenderCall& c) { return c.renderer == s_ProbeRenders[0].renderer; }))
        << "one renderer for the whole update";
    EXPECT_TRUE(s_ProbeRenders[0].renderer->m_Free) << "given back when presented";
}

TEST_F(ReflectionProbeTest, EveryFrameProbesRefreshWhileNoneIsUnderWay)
{
    ReflectionProbe* probe = RealtimeProbe();
    probe->m_RefreshMode = ReflectionProbe::kRefreshEveryFrame;
    for (int frame = 0; frame < 6; ++frame)
        GetReflectionProbes().Update();
    EXPECT_EQ(s_ProbeRenders.size(), 2u) << "one new update after each presented one";
}

TEST_F(ReflectionProbeTest, RemovingAProbeRemovesExactlyItsJobs)
{
    ReflectionProbe* a = RealtimeProbe();
    ReflectionProbe* b = RealtimeProbe(ReflectionProbe::kTimeSlicingIndividualFaces);
    ReflectionProbe* c = RealtimeProbe();
    a->ScheduleRender(a->m_TimeSlicingMode, PPtr<RenderTexture>(), false);
    b->ScheduleRender(b->m_TimeSlicingMode, PPtr<RenderTexture>(), false);
    c->ScheduleRender(c->m_TimeSlicingMode, PPtr<RenderTexture>(), false);
    ASSERT_EQ(GetReflectionProbes().GetTimeSlicedJobs().size(), 3u + 8u + 3u);
    GetReflectionProbes().RemoveProbe(PPtr<ReflectionProbe>(b));
    std::vector<std::pair<ReflectionProbe*, int>> left;
    for (const ReflectionProbeJob& job : GetReflectionProbes().GetTimeSlicedJobs())
        left.push_back({job.probe, int(job.type)});
    const std::vector<std::pair<ReflectionProbe*, int>> expected = {{a, 0}, {a, 1}, {a, 2}, {c, 0}, {c, 1}, {c, 2}};
    EXPECT_EQ(left, expected);
    EXPECT_EQ(b->GetLookupIndex(), -1);
    EXPECT_FALSE(GetReflectionProbes().IsRegistered(b));
}

TEST_F(ReflectionProbeTest, NoBouncesRendersNothing)
{
    world.settings->m_ReflectionBounces = 0;
    ReflectionProbe* probe = Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10), ReflectionProbe::kModeRealtime);
    GetReflectionProbes().Update();
    EXPECT_TRUE(s_ProbeRenders.empty());
    EXPECT_FALSE(probe->IsRealtimeResultValid());
    EXPECT_TRUE(probe->IsDirty());

    world.settings->m_ReflectionBounces = 3;
    probe->SetProbeDirty();
    GetReflectionProbes().Update();
    EXPECT_EQ(s_ProbeRenders.size(), 3u) << "one render per bounce";
    EXPECT_TRUE(probe->IsRealtimeResultValid());
}

TEST_F(ReflectionProbeTest, RealtimeOffFreezesQueuedUpdates)
{
    ReflectionProbe* probe = RealtimeProbe();
    probe->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(), false);
    GetReflectionProbes().Update();
    world.quality->GetCurrentForEdit().realtimeReflectionProbes = false;
    probe->SetProbeDirty();
    for (int frame = 0; frame < 5; ++frame)
        GetReflectionProbes().Update();
    EXPECT_EQ(GetReflectionProbes().GetRealtimeFlag(), 0);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedJobs().size(), 2u);
    EXPECT_EQ(GetReflectionProbes().GetImmediateJobs().size(), 1u);
    EXPECT_EQ(s_ProbeRenders.size(), 1u);
    world.quality->GetCurrentForEdit().realtimeReflectionProbes = true;
    GetReflectionProbes().Update();
    EXPECT_EQ(s_ProbeRenders.size(), 2u) << "the full update";
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedJobs().size(), 1u) << "and one step";
}

// [SECTION] Renderer pool, camera and frame hook

TEST_F(ReflectionProbeTest, RenderersArePooledByKey)
{
    ReflectionProbe* a = RealtimeProbe();
    ReflectionProbe* b = RealtimeProbe();
    const size_t pooled = GetReflectionProbes().GetRendererPool().size();
    EXPECT_EQ(pooled, 1u) << "the enabling updates of equal probes share one renderer";
    ProbeRenderer* first = GetReflectionProbes().AcquireRenderer(a);
    ProbeRenderer* second = GetReflectionProbes().AcquireRenderer(b);
    EXPECT_NE(first, second) << "a busy renderer is not lent twice";
    EXPECT_EQ(first->m_Key, second->m_Key);
    b->m_Resolution = 64;
    ProbeRenderer* third = GetReflectionProbes().AcquireRenderer(b);
    EXPECT_FALSE(third->m_Key == first->m_Key);
    ASSERT_NE(third->m_RenderTarget, nullptr);
    EXPECT_EQ(third->m_RenderTarget->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(third->m_RenderTarget->GetWidth(), 64);
    EXPECT_EQ(third->m_RenderTarget->GetHideFlags(), 61);
    EXPECT_TRUE(third->m_OwnsTextures);
    EXPECT_EQ(GetReflectionProbes().GetRendererPool().size(), 3u);
}

TEST_F(ReflectionProbeTest, ForcedRestartGivesTheRendererBack)
{
    ReflectionProbe* probe = RealtimeProbe();
    probe->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(), false);
    GetReflectionProbes().Update();
    ProbeRenderer* lent = probe->GetAssignedRenderer();
    ASSERT_NE(lent, nullptr);
    EXPECT_FALSE(lent->m_Free);
    probe->ScheduleRender(ReflectionProbe::kTimeSlicingAllFacesAtOnce, PPtr<RenderTexture>(), true);
    EXPECT_TRUE(lent->m_Free);
    EXPECT_EQ(probe->GetAssignedRenderer(), nullptr);
    for (int frame = 0; frame < 5; ++frame)
        GetReflectionProbes().Update();
    EXPECT_EQ(GetReflectionProbes().GetRendererPool().size(), 1u) << "reused, not a second one";
}

TEST_F(ReflectionProbeTest, SceneChangeMidUpdateAcquiresAFreshRenderer)
{
    ReflectionProbe* probe = RealtimeProbe(ReflectionProbe::kTimeSlicingIndividualFaces);
    probe->ScheduleRender(probe->m_TimeSlicingMode, PPtr<RenderTexture>(), false);
    GetReflectionProbes().Update();
    ASSERT_NE(probe->GetAssignedRenderer(), nullptr);
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_TRUE(GetReflectionProbes().GetRendererPool().empty());
    EXPECT_EQ(probe->GetAssignedRenderer(), nullptr) << "no pointer into the freed pool";
    EXPECT_EQ(UpdatesUntilPresented(*probe), 7);
    EXPECT_EQ(s_ProbeRenders.size(), 6u);
    EXPECT_EQ(GetReflectionProbes().GetRendererPool().size(), 1u);
}

TEST_F(ReflectionProbeTest, HiddenCameraAndTheFrameHook)
{
    Camera* camera = GetReflectionProbes().GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetGameObject().GetName(), std::string("Reflection Probes Camera"));
    EXPECT_EQ(camera->GetGameObject().GetHideFlags(), 61);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(GetReflectionProbes().GetCamera(), camera);

    ASSERT_NE(GetCameraRenderHooks().reflectionProbesUpdate, nullptr);
    Probe(Vector3f(0, 0, 0), Vector3f(10, 10, 10), ReflectionProbe::kModeRealtime);
    GetCameraRenderHooks().reflectionProbesUpdate();
    EXPECT_EQ(s_ProbeRenders.size(), 1u);
}
