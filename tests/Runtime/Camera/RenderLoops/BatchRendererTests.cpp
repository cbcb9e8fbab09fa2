// The batch renderer on the recording device: runs by channel assignment and renderer type, single
// draws, the dynamic-batching flag of a run (for renderers and for render nodes), a mesh deleted
// while its objects wait; and the per-object constants with their caches, by built-in number.

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& BatchDrawLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// A renderer that logs its single and multi-object draws.
class BatchLogRenderer : public BaseRenderer
{
public:
    explicit BatchLogRenderer(RendererType type, const char* name, bool batches = true)
        : BaseRenderer(type), m_Name(name), m_Batches(batches)
    {
    }
    void Render(int subset, const ChannelAssigns&) override
    {
        BatchDrawLog().push_back(m_Name + " " + std::to_string(subset));
    }
    bool AllowsBatching() const override { return m_Batches; }
    void RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns&,
                        bool mayBatch) override
    {
        std::string line = "run";
        for (int i = 0; i < count; ++i)
            line += " " + static_cast<BatchLogRenderer*>(entries[i].renderer)->m_Name;
        BatchDrawLog().push_back(line + (mayBatch ? " dynamic" : " plain"));
    }
    void UpdateTransformInfo() override {}
    void SetLightmap(int index, const Vector4f& st)
    {
        m_LightmapIndex = uint16_t(index);
        m_LightmapST = st;
    }

private:
    std::string m_Name;
    bool m_Batches;
};

class BatchRendererTest : private renderlooptest::WorldStarter, public RendererWorldFixture
{
protected:
    BatchRendererTest()
    {
        BatchDrawLog().clear();
        positions = renderertest::PositionChannels();
        normalsOnly.Bind(kShaderChannelNormal, kVertexCompNormal);
    }
    ~BatchRendererTest() override
    {
        if (build != nullptr)
        {
            SetManagerPtrInContext(kBuildSettings, nullptr);
            DestroySingleObject(build);
        }
    }
    static Vector4f Builtin(int index) { return GetGfxDevice().m_BuiltinParamValues.vectors[index]; }
    size_t Uploads() const { return device->Log().Count("SetShaderPropertiesCopied"); }

    RenderLoopStats stats;
    ChannelAssigns positions, normalsOnly;
    BaseRenderer::TransformInfo transform;
    BuildSettings* build = nullptr;
};

void ExpectVector(const Vector4f& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}
} // namespace

// [SECTION] Runs

TEST_F(BatchRendererTest, RunsBreakOnRendererTypeChannelsAndObjectsThatCannotJoin)
{
    BatchLogRenderer a(kRendererMesh, "a"), b(kRendererMesh, "b"), sprite(kRendererSprite, "sprite");
    BatchLogRenderer alone(kRendererMesh, "alone", false);
    BatchRenderer batch(stats);
    batch.Add(&a, transform, 0, &positions);
    batch.Add(&b, transform, 1, &positions);
    EXPECT_TRUE(BatchDrawLog().empty());
    batch.Add(&sprite, transform, 0, &positions); // another type: the run of a and b goes
    batch.Add(&a, transform, 2, &positions);      // and again: the sprite alone
    ChannelAssigns other = renderertest::PositionChannels(true);
    batch.Add(&b, transform, 3, &other); // other channels: a alone
    batch.Add(&alone, transform, 4, &other);
    batch.Flush();
    batch.Flush();
    EXPECT_EQ(BatchDrawLog(), (std::vector<std::string>{"run a b dynamic", "sprite 0", "a 2", "b 3", "alone 4"}));
    EXPECT_EQ(stats.runs, 1);
    EXPECT_EQ(stats.runObjects, 2);
    EXPECT_EQ(stats.singleDraws, 4);
    // Every single draw sets its object matrix first.
    EXPECT_EQ(device->Log().Count("SetWorldMatrixAndType"), 4u);
}

TEST_F(BatchRendererTest, APassThatDoesNotReadPositionsDrawsEveryObjectAtOnce)
{
    BatchLogRenderer a(kRendererMesh, "a"), b(kRendererMesh, "b");
    BatchRenderer batch(stats);
    batch.Add(&a, transform, 0, &normalsOnly);
    batch.Add(&b, transform, 0, &normalsOnly);
    EXPECT_EQ(BatchDrawLog(), (std::vector<std::string>{"a 0", "b 0"}));
    EXPECT_EQ(batch.GetPendingCount(), 0u);
}

TEST_F(BatchRendererTest, RunsWithoutDynamicBatchingStillGoThroughRenderMultiple)
{
    BatchLogRenderer a(kRendererMesh, "a"), b(kRendererMesh, "b");
    {
        BatchRenderer batch(stats);
        batch.SetDynamicBatching(false);
        batch.Add(&a, transform, 0, &positions);
        batch.Add(&b, transform, 0, &positions);
    } // a pending run is drawn when the batch renderer ends
    build = ProduceObject<BuildSettings>();
    build->enableDynamicBatching = false;
    SetManagerPtrInContext(kBuildSettings, build);
    BatchRenderer batch(stats);
    batch.Add(&a, transform, 0, &positions);
    batch.Add(&b, transform, 0, &positions);
    batch.Flush();
    build->enableDynamicBatching = true;
    batch.Add(&a, transform, 0, &positions);
    batch.Add(&b, transform, 0, &positions);
    batch.Flush();
    EXPECT_EQ(BatchDrawLog(), (std::vector<std::string>{"run a b plain", "run a b plain", "run a b dynamic"}));
}

TEST_F(BatchRendererTest, RenderNodeRunsGoToTheNodesCallbackWithTheDynamicFlag)
{
    Mesh* mesh = MakeCube({6});
    MeshRenderer* renderer = MakeDrawn(mesh);
    RenderNodeQueue queue;
    const int first = renderer->AddAsRenderNode(queue);
    const int second = renderer->AddAsRenderNode(queue);
    ASSERT_GE(second, 0);
    for (bool dynamic : {true, false})
    {
        device->Log().Clear();
        BatchRenderer batch(stats);
        batch.SetRenderNodes(&queue);
        batch.SetDynamicBatching(dynamic);
        batch.Add(first, 0, &positions);
        batch.Add(second, 0, &positions);
        batch.Add(queue.GetNodeCount(), 0, &positions); // no such node
        batch.Flush();
        EXPECT_EQ(device->Log().Count("BeginDynamicBatching"), dynamic ? 1u : 0u);
        EXPECT_EQ(device->Log().Count("DrawBuffers"), dynamic ? 1u : 2u);
    }
    BatchRenderer withoutNodes(stats);
    device->Log().Clear();
    withoutNodes.Add(first, 0, &positions);
    withoutNodes.RenderSingle(first, 0, &positions);
    withoutNodes.Flush();
    EXPECT_EQ(device->Log().Size(), 0u);
}

TEST_F(BatchRendererTest, AMeshDeletedWhileItsObjectsWaitDrawsNothing)
{
    Mesh* mesh = MakeCube({6});
    MeshRenderer* a = MakeDrawn(mesh, "A");
    MeshRenderer* b = MakeDrawn(mesh, "B");
    BatchRenderer batch(stats);
    batch.Add(a, a->GetTransformInfo(), 0, &positions);
    batch.Add(b, b->GetTransformInfo(), 0, &positions);
    DestroySingleObject(mesh);
    device->Log().Clear();
    batch.Flush();
    batch.Add(a, a->GetTransformInfo(), 0, &positions);
    batch.Flush();
    EXPECT_EQ(device->Log().Count("DrawBuffers"), 0u);
    EXPECT_EQ(device->Log().Count("BeginDynamicBatching"), 0u);
}

// [SECTION] Per-object constants

TEST_F(BatchRendererTest, LODFadeSendsItsMagnitudeAndPicksTheKeyword)
{
    const ShaderKeyword percentage = keywords::Create("LOD_FADE_PERCENTAGE");
    const ShaderKeyword crossfade = keywords::Create("LOD_FADE_CROSSFADE");
    struct Case
    {
        float fade;
        const char* sent;
        bool percentage, crossfade;
    };
    for (const Case& c : {Case{-0.5f, "SetLODFade(0.5)", true, false}, Case{0.25f, "SetLODFade(0.25)", false, true},
                          Case{0.0f, "SetLODFade(0)", false, false}})
    {
        ShaderPassContext context;
        context.keywords.Enable(percentage);
        context.keywords.Enable(crossfade);
        device->Log().Clear();
        SetupLODFade(*device, context, c.fade);
        EXPECT_EQ(device->Log().Filter({"SetLODFade"}).Lines(), (std::vector<std::string>{c.sent}));
        EXPECT_EQ(context.keywords.IsEnabled(percentage), c.percentage) << c.fade;
        EXPECT_EQ(context.keywords.IsEnabled(crossfade), c.crossfade) << c.fade;
    }
    SetupOddNegativeScale(*device, true);
    EXPECT_FLOAT_EQ(Builtin(37).w, -1.0f);
    SetupOddNegativeScale(*device, false);
    EXPECT_FLOAT_EQ(Builtin(37).w, 1.0f);
}

TEST_F(BatchRendererTest, LightmapScaleOffsetGoesBackToIdentityOnceAndFlushesTheRunFirst)
{
    BatchLogRenderer lit(kRendererMesh, "lit"), plain(kRendererMesh, "plain"), other(kRendererMesh, "other");
    lit.SetLightmap(2, Vector4f(2, 3, 0.25f, 0.5f));
    BatchRenderer batch(stats);
    LightmapSTCache cache(batch, stats);
    EXPECT_TRUE(cache.IsIdentity());
    ExpectVector(Builtin(61), 1, 1, 0, 0);

    batch.Add(&plain, transform, 0, &positions);
    batch.Add(&other, transform, 0, &positions);
    cache.Apply(lit, 0);
    EXPECT_EQ(BatchDrawLog(), (std::vector<std::string>{"run plain other dynamic"})); // drawn with the old values
    ExpectVector(Builtin(61), 2, 3, 0.25f, 0.5f);
    ExpectVector(Builtin(62), 1, 1, 0, 0);
    EXPECT_FALSE(cache.IsIdentity());
    cache.Apply(lit, 1); // drawn in a static batch: the identity
    EXPECT_TRUE(cache.IsIdentity());
    cache.Apply(lit, 0);

    cache.Apply(plain, 0);
    ExpectVector(Builtin(61), 1, 1, 0, 0);
    ExpectVector(Builtin(62), 1, 1, 0, 0);
    batch.Add(&plain, transform, 0, &normalsOnly); // flushes the identity to the device
    const size_t uploads = Uploads();
    cache.Apply(other, 0);
    batch.Add(&other, transform, 0, &normalsOnly);
    EXPECT_EQ(Uploads(), uploads);
    EXPECT_EQ(batch.GetPropertyCount(), 0);
}

TEST_F(BatchRendererTest, SphericalHarmonicsPackIntoSevenVectors)
{
    BatchRenderer batch(stats);
    SphericalHarmonicsL2 ambient;
    for (int c = 0; c < 3; ++c)
        ambient.GetCoefficient(c, 0) = 1.0f;
    SetSHConstants(batch, ambient);
    ExpectVector(Builtin(63), 0, 0, 0, 1); // korvo_SHAr
    ExpectVector(Builtin(69), 0, 0, 0, 1); // korvo_SHC

    SphericalHarmonicsL2 sh;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sh.GetCoefficient(c, k) = float(c * 10 + k);
    SetSHConstants(batch, sh);
    for (int c = 0; c < 3; ++c)
    {
        const float b = float(c * 10);
        ExpectVector(Builtin(63 + c), b + 3, b + 1, b + 2, (b + 0) - (b + 6));
        ExpectVector(Builtin(66 + c), b + 4, b + 5, 3 * (b + 6), b + 7);
    }
    ExpectVector(Builtin(69), 8, 18, 28, 1);
    EXPECT_EQ(batch.GetPropertyCount(), 7); // the same seven, set twice
    int index = -1;
    ASSERT_TRUE(IsVectorBuiltinParam("korvo_SHAr", &index));
    EXPECT_EQ(index, 63);
    ASSERT_TRUE(IsVectorBuiltinParam("korvo_SpecCube1_ProbePosition", &index));
    EXPECT_EQ(index, 114);
}

TEST_F(BatchRendererTest, ReflectionProbesFillBothCubesWithTheBlendInTheFirstBoxMinimum)
{
    BatchRenderer batch(stats);
    ReflectionSample sample;
    sample.probes[0] = {Vector3f(1, 2, 3), Vector3f(1, 1, 1), 41, Vector4f(2, 1, 0, 0), Vector4f(1, 2, 3, 1)};
    sample.probes[1] = {Vector3f(0, 0, 0), Vector3f(2, 2, 2), 42, Vector4f(3, 1, 0, 0), Vector4f(0, 0, 0, 0)};
    sample.blend = 0.25f;
    SetReflections(batch, sample);
    ExpectVector(Builtin(107), 2, 1, 0, 0);
    ExpectVector(Builtin(108), 2, 3, 4, 1);
    ExpectVector(Builtin(109), 0, 1, 2, 0.25f);
    ExpectVector(Builtin(110), 1, 2, 3, 1);
    ExpectVector(Builtin(111), 3, 1, 0, 0);
    ExpectVector(Builtin(112), 2, 2, 2, 1);
    ExpectVector(Builtin(113), -2, -2, -2, 1);
    const BuiltinShaderParamValues& values = device->m_BuiltinParamValues;
    EXPECT_EQ(values.texEnvs[19].textureID, 41);
    EXPECT_EQ(values.texEnvs[20].textureID, 42);
    EXPECT_EQ(values.texEnvs[20].dimension, kTexDimCUBE);
}

TEST_F(BatchRendererTest, TheCachesUploadOnlyChanges)
{
    BatchLogRenderer lit(kRendererMesh, "lit"), plain(kRendererMesh, "plain");
    lit.SetLightmap(0, Vector4f(2, 2, 0, 0));
    SphericalHarmonicsL2 sh;
    sh.GetCoefficient(0, 0) = 0.5f;
    ReflectionSample sample;
    sample.probes[0].textureID = 7;
    BatchRenderer batch(stats);
    LightmapSTCache lightmaps(batch, stats);
    SHConstantCache probes(batch, stats);
    ReflectionProbeCache reflections(stats, batch);
    lightmaps.Apply(lit, 0);
    batch.Add(&lit, transform, 0, &normalsOnly);
    device->Log().Clear();
    // Ten equal objects: one upload of the changed values before the first draw.
    for (int i = 0; i < 10; ++i)
    {
        lightmaps.Apply(plain, 0);
        probes.Apply(sh);
        reflections.Apply(sample);
        batch.Add(&plain, transform, 0, &normalsOnly);
    }
    EXPECT_EQ(Uploads(), 1u);
    EXPECT_EQ(BatchDrawLog().size(), 11u);
    sh.GetCoefficient(2, 8) = 1.0f; // one coefficient changes: one more upload
    for (int i = 0; i < 3; ++i)
    {
        probes.Apply(sh);
        batch.Add(&plain, transform, 0, &normalsOnly);
    }
    EXPECT_EQ(Uploads(), 2u);
    ExpectVector(Builtin(69), 0, 0, 1, 1);
}

// Both SH records write the same vectors: A into record 0, B into record 1, then A into record 0
// again must put A back on the device.
TEST_F(BatchRendererTest, SHRecordsShareTheDeviceVectors)
{
    BatchLogRenderer plain(kRendererMesh, "plain");
    SphericalHarmonicsL2 a, b;
    a.GetCoefficient(2, 8) = 0.5f;
    b.GetCoefficient(2, 8) = 2.0f;
    BatchRenderer batch(stats);
    SHConstantCache probes(batch, stats);
    const float expected[] = {0.5f, 2.0f, 0.5f, 2.0f};
    for (int i = 0; i < 4; ++i)
    {
        probes.Apply(i % 2 == 0 ? a : b, i % 2);
        batch.Add(&plain, transform, 0, &normalsOnly);
        batch.Flush();
        EXPECT_FLOAT_EQ(Builtin(69).z, expected[i]) << "step " << i;
    }
}
