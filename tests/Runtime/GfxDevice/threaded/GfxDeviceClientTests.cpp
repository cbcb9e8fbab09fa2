// The forwarding device client: the routing table, the fast state tables and maps, the mirrors,
// render-target usage words, shader binding, compute handles and the refused draw.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/GraphicsHelperParams.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/GfxDeviceScenarios.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// [SECTION] Fixture
// A recording device that also logs the compute operations and can hand out programs of a chosen
// kind.
class ClientTestRealDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;

    class KindProgram : public GpuProgram
    {
    public:
        explicit KindProgram(int kind) : GpuProgram(kind) {}
        void ApplyGpuProgram(const GpuProgramParameters&, const unsigned char*) override {}
    };

    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                 CreateGpuProgramOutput& output) override
    {
        if (nextKind == kGpuProgramKindBase)
            return RecordingGfxDevice::CreateGpuProgram(type, source, output);
        Log().Add("CreateGpuProgram", "kind " + std::to_string(nextKind));
        return new KindProgram(nextKind);
    }
    ComputeProgramHandle CreateComputeProgram(const unsigned char*, size_t size) override
    {
        Log().Add("CreateComputeProgram", std::to_string(size));
        ComputeProgramHandle handle;
        handle.object = &computeProgram;
        return handle;
    }
    void DestroyComputeProgram(ComputeProgramHandle& program) override
    {
        Log().Add("DestroyComputeProgram", program.object == &computeProgram ? "real" : "other");
        program.object = nullptr;
    }
    void SetComputeProgram(ComputeProgramHandle program) override
    {
        Log().Add("SetComputeProgram", program.object == &computeProgram ? "real" : "other");
    }
    void DestroyComputeBuffer(ComputeBufferID buffer) override
    {
        Log().Add("DestroyComputeBuffer", std::to_string(buffer));
    }

    int nextKind = kGpuProgramKindBase;
    int computeProgram = 0;
};

class GfxClient : public GfxDeviceTestFixture
{
protected:
    GfxClient() { client.SetRealGfxDevice(&real); }

    static GfxBlendState Blend(uint32_t mask, bool alphaToMask = false)
    {
        GfxBlendState d;
        std::memset(&d, 0, sizeof(d));
        d.colorWriteMask = mask;
        d.sourceBlend = d.sourceBlendAlpha = 1;
        d.alphaToMask = alphaToMask;
        return d;
    }
    static GfxRasterState Raster(int cull, int bias, float slope)
    {
        GfxRasterState d;
        std::memset(&d, 0, sizeof(d));
        d.cullMode = cull;
        d.depthBiasUnits = bias;
        d.slopeDepthBias = slope;
        return d;
    }
    static uint32_t UsageOf(RenderSurfaceBase* surface)
    {
        return static_cast<ClientDeviceRenderSurface*>(surface)->usage;
    }
    static RenderSurfaceBase* RealOf(RenderSurfaceBase* surface)
    {
        return static_cast<ClientDeviceRenderSurface*>(surface)->realSurface;
    }
    static GfxRenderTargetSetup Targets(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = RenderSurfaceHandle(color);
        setup.depth = RenderSurfaceHandle(depth);
        setup.colorCount = 1;
        return setup;
    }
    bool Logged(const std::string& message) const
    {
        for (const std::string& m : Messages())
            if (m.find(message) != std::string::npos)
                return true;
        return false;
    }

    ClientTestRealDevice real;
    GfxDeviceClient client{false, kGfxCreateDontSetCurrent};
};

// [SECTION] Routing table
TEST(GfxClientRouting, EveryOperationHasOneNamedClass)
{
    std::set<std::string> names(std::begin(kGfxClientOpNames), std::end(kGfxClientOpNames));
    EXPECT_EQ(names.size(), size_t(kGfxClientOpCount));
    const std::pair<GfxClientOp, GfxClientRoute> samples[] = {
        {kGfxClientOp_Clear, GfxClientRoute::S},
        {kGfxClientOp_DrawBuffers, GfxClientRoute::T},
        {kGfxClientOp_UploadTexture2D, GfxClientRoute::U},
        {kGfxClientOp_GetWireframe, GfxClientRoute::L},
        {kGfxClientOp_IsRenderTargetConfigValid, GfxClientRoute::D},
        {kGfxClientOp_CreateTextureID, GfxClientRoute::B},
        {kGfxClientOp_SynchronizeStats, GfxClientRoute::T},
        {kGfxClientOp_BeforeDrawCall, GfxClientRoute::L},
    };
    for (const auto& sample : samples)
        EXPECT_EQ(GetGfxClientRoute(sample.first), sample.second) << kGfxClientOpNames[sample.first];
}

// [SECTION] State objects
TEST_F(GfxClient, AttachingBuildsTheFastTablesInsideOneOwnershipSection)
{
    // A threaded client takes the device for the section; a forwarding one never gives it up (a
    // release would leave the calling thread without the device's context).
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingGfxDevice fresh;
        GfxDeviceClient other(threaded, kGfxCreateDontSetCurrent | (threaded ? kGfxCreateThreaded : 0u));
        other.SetRealGfxDevice(&fresh);
        GfxCallLog log = fresh.Log();
        if (threaded)
        {
            ASSERT_EQ(log.Size(), 39u);
            EXPECT_EQ(log.Calls().front().op, "AcquireThreadOwnership");
            EXPECT_EQ(log.Calls().back().op, "ReleaseThreadOwnership");
        }
        EXPECT_EQ(log.Count("AcquireThreadOwnership") + log.Count("ReleaseThreadOwnership"), threaded ? 2u : 0u);
        log = log.Filter({"CreateRasterState", "CreateDepthState", "CreateBlendState"});
        ASSERT_EQ(log.Size(), 37u);
        EXPECT_EQ(log.Count("CreateRasterState"), 3u);
        EXPECT_EQ(log.Count("CreateDepthState"), 18u);
        EXPECT_EQ(log.Count("CreateBlendState"), 16u);
        EXPECT_EQ(log.Calls()[0].op, "CreateRasterState");
        EXPECT_EQ(log.Calls()[3].op, "CreateDepthState");
        EXPECT_EQ(log.Calls()[21].op, "CreateBlendState");
        EXPECT_EQ(other.GetOwnershipDepth(), 0);
    }
}

TEST_F(GfxClient, ByteEqualStencilDescriptionsShareOneRecord)
{
    real.Log().Clear();
    GfxStencilState d;
    std::memset(&d, 0, sizeof(d));
    d.enabled = true;
    d.readMask = 0x0F;
    DeviceStencilState* first = client.CreateStencilState(d);
    DeviceStencilState* second = client.CreateStencilState(d);
    EXPECT_EQ(first, second);
    EXPECT_EQ(real.Log().Count("CreateStencilState"), 1u);
    EXPECT_EQ(client.StencilMapSize(), 1u);
    client.SetStencilState(first, 3);
    const int realId = real.IdOf(static_cast<ClientDeviceStencilState*>(first)->realState);
    EXPECT_EQ(real.Log().Calls().back().ToString(), "SetStencilState(#" + std::to_string(realId) + ", 3)");
}

TEST_F(GfxClient, DefaultBlendingComesFromTheFastTableAndAlphaToMaskFromTheMap)
{
    real.Log().Clear();
    DeviceBlendState* fast = client.CreateBlendState(Blend(5));
    EXPECT_EQ(fast, &client.FastBlendState(5));
    EXPECT_NE(client.FastBlendState(5).realState, nullptr);
    EXPECT_EQ(real.Log().Size(), 0u);
    EXPECT_EQ(client.BlendMapSize(), 0u);

    DeviceBlendState* mapped = client.CreateBlendState(Blend(5, true));
    EXPECT_NE(mapped, fast);
    EXPECT_EQ(client.BlendMapSize(), 1u);
    EXPECT_EQ(real.Log().Count("CreateBlendState"), 1u);
    client.SetBlendState(mapped);
    EXPECT_EQ(real.CurrentBlendState(), static_cast<ClientDeviceBlendState*>(mapped)->realState);
    EXPECT_TRUE(real.CurrentBlendState()->sourceState.alphaToMask);

    // A mask outside the four colour bits is no table entry.
    DeviceBlendState* wide = client.CreateBlendState(Blend(0x1F));
    EXPECT_EQ(wide->sourceState.colorWriteMask, 0x1Fu);
    EXPECT_EQ(client.BlendMapSize(), 2u);
}

TEST_F(GfxClient, RasterStatesWithBiasGoThroughTheMap)
{
    real.Log().Clear();
    DeviceRasterState* sloped = client.CreateRasterState(Raster(2, 0, 0.5f));
    EXPECT_EQ(client.RasterMapSize(), 1u);
    EXPECT_EQ(real.Log().Count("CreateRasterState"), 1u);
    EXPECT_NE(sloped, &client.FastRasterState(2));
    EXPECT_EQ(client.CreateRasterState(Raster(2, 0, 0.0f)), &client.FastRasterState(2));
    EXPECT_EQ(client.CreateRasterState(Raster(1, 2, 0.0f)), client.CreateRasterState(Raster(1, 2, 0.0f)));
    EXPECT_EQ(client.RasterMapSize(), 2u);
    EXPECT_EQ(real.Log().Count("CreateRasterState"), 2u);
}

TEST_F(GfxClient, EveryDepthStateComesFromTheFastTable)
{
    real.Log().Clear();
    std::set<const DeviceDepthState*> realStates;
    for (int write = 0; write < 2; ++write)
        for (int compare = 0; compare < 9; ++compare)
        {
            GfxDepthState d = {write != 0, uint8_t(compare)};
            EXPECT_EQ(client.CreateDepthState(d), &client.FastDepthState(write != 0, compare));
            realStates.insert(client.FastDepthState(write != 0, compare).realState);
        }
    EXPECT_EQ(real.Log().Size(), 0u);
    EXPECT_EQ(realStates.size(), 18u);
    EXPECT_EQ(realStates.count(nullptr), 0u);
}

// [SECTION] Mirrors
TEST_F(GfxClient, WorldViewAfterAViewMatrixIsTheView)
{
    Matrix4x4f world, view;
    for (int i = 0; i < 16; ++i)
        world[i] = float(i), view[i] = float(16 - i);
    client.SetWorldMatrix(world);
    (void)client.GetWorldViewMatrix();
    client.SetViewMatrix(view);
    auto same = [](const Matrix4x4f& a, const Matrix4x4f& b) {
        return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
    };
    EXPECT_TRUE(same(client.GetWorldViewMatrix(), view));
    EXPECT_TRUE(same(client.GetWorldMatrix(), Matrix4x4f()));
    EXPECT_TRUE(same(client.GetViewMatrix(), view));
}

TEST_F(GfxClient, ScissorIsUnknownUntilSetAndInvertingTwiceForwardsOnce)
{
    EXPECT_FALSE(client.IsScissorEnabled());
    client.SetScissorRect(RectInt(1, 2, 3, 4));
    EXPECT_TRUE(client.IsScissorEnabled());
    client.DisableScissor();
    EXPECT_FALSE(client.IsScissorEnabled());

    real.Log().Clear();
    client.SetInvertProjectionMatrix(true);
    client.SetInvertProjectionMatrix(true);
    EXPECT_EQ(real.Log().Count("SetInvertProjectionMatrix"), 1u);
    EXPECT_TRUE(client.GetInvertProjectionMatrix());
}

TEST_F(GfxClient, CopyingASurfaceDescriptionKeepsTheDestinationsRealSurface)
{
    RenderSurfaceBase* destination = client.AllocRenderSurface(true);
    RenderSurfaceBase* source = client.AllocRenderSurface(true);
    source->width = 40;
    source->height = 20;
    static_cast<ClientDeviceRenderSurface*>(source)->usage = kClientSurfaceDrawn;
    RenderSurfaceBase* keep = RealOf(destination);
    client.CopyRenderSurfaceDesc(destination, source);
    EXPECT_EQ(RealOf(destination), keep);
    EXPECT_NE(RealOf(destination), RealOf(source));
    EXPECT_EQ(destination->width, 40);
    EXPECT_EQ(UsageOf(destination), uint32_t(kClientSurfaceDrawn));
    client.DeallocRenderSurface(source);
    client.DeallocRenderSurface(destination);
}

TEST_F(GfxClient, NewBackBufferSurfacesKeepEveryRecordABackBuffer)
{
    RenderSurfaceBase* color = client.CreateRenderColorSurface(0, 48, 24, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* depth = client.CreateRenderDepthSurface(0, 48, 24, 1, kTexDim2D, kDepthFormat24, 0);
    client.SetBackBufferColorDepthSurface(color, depth);
    RenderSurfaceBase* backColor = client.GetBackBufferColorSurface().object;
    EXPECT_EQ(backColor->width, 48);
    EXPECT_TRUE(backColor->backBuffer);
    EXPECT_TRUE(client.GetBackBufferDepthSurface().object->backBuffer);
    EXPECT_EQ(RealOf(backColor), real.BackBufferColorRecord());
    EXPECT_EQ(real.BackBufferColorRecord()->width, 48);
    EXPECT_TRUE(real.BackBufferColorRecord()->backBuffer);
    EXPECT_TRUE(real.BackBufferDepthRecord()->backBuffer);
    for (RenderSurfaceBase* s : {color, depth})
    {
        RenderSurfaceHandle h(s);
        client.DestroyRenderSurface(h);
    }
}

TEST_F(GfxClient, MismatchedTargetsAreReportedAndStillSet)
{
    RenderSurfaceBase* color = client.CreateRenderColorSurface(0, 64, 32, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* depth = client.CreateRenderDepthSurface(0, 32, 32, 1, kTexDim2D, kDepthFormat24, 0);
    client.SetRenderTargets(Targets(color, depth));
    EXPECT_TRUE(Logged("Dimensions of color surface does not match dimensions of depth surface"));
    EXPECT_EQ(client.GetActiveRenderColorSurface(0).object, color);
    EXPECT_EQ(client.GetActiveRenderDepthSurface().object, depth);
    EXPECT_EQ(real.LastRenderTargetSetup().color[0].object, RealOf(color));
    EXPECT_EQ(real.LastRenderTargetSetup().depth.object, RealOf(depth));
    for (RenderSurfaceBase* s : {color, depth})
    {
        RenderSurfaceHandle h(s);
        client.DestroyRenderSurface(h);
    }
}

TEST_F(GfxClient, NullSurfacesAndRecordsWithoutARealSurfaceForwardAsTheBackBuffer)
{
    client.SetRenderTargets(Targets(nullptr, nullptr));
    EXPECT_EQ(real.LastRenderTargetSetup().color[0].object, real.BackBufferColorRecord());
    EXPECT_EQ(real.LastRenderTargetSetup().depth.object, real.BackBufferDepthRecord());
    EXPECT_FALSE(Logged("Dimensions"));

    GfxDeviceClient detached(false, kGfxCreateDontSetCurrent);
    RenderSurfaceBase* color = detached.AllocRenderSurface(true);
    RenderSurfaceBase* depth = detached.AllocRenderSurface(false);
    RecordingGfxDevice other;
    detached.SetRealGfxDevice(&other);
    detached.SetRenderTargets(Targets(color, depth));
    EXPECT_EQ(other.LastRenderTargetSetup().color[0].object, other.BackBufferColorRecord());
    EXPECT_EQ(other.LastRenderTargetSetup().depth.object, other.BackBufferDepthRecord());
    detached.DeallocRenderSurface(color);
    detached.DeallocRenderSurface(depth);
}

TEST_F(GfxClient, UsageWordsFollowTargetUseWhileFrameStatisticsRun)
{
    RenderSurfaceBase* color = client.CreateRenderColorSurface(0, 16, 16, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* depth = client.CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    client.SetRenderTargets(Targets(color, depth));
    client.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(UsageOf(color), 0u) << "nothing is tracked outside frame statistics";

    client.BeginFrameStats();
    client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(UsageOf(color), 1u);
    EXPECT_EQ(UsageOf(depth), 0u);
    client.Clear(2, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(UsageOf(depth), 1u);
    client.BeforeDrawCall();
    EXPECT_EQ(UsageOf(color), 2u);
    EXPECT_EQ(UsageOf(depth), 2u);
    RenderSurfaceBase* backColor = client.GetBackBufferColorSurface().object;
    RenderSurfaceBase* backDepth = client.GetBackBufferDepthSurface().object;
    client.SetRenderTargets(Targets(backColor, backDepth));
    EXPECT_EQ(UsageOf(color), 3u);
    EXPECT_EQ(UsageOf(depth), 3u);
    RenderSurfaceHandle discard(color);
    client.DiscardContents(discard);
    EXPECT_EQ(UsageOf(color), 0u);
    client.IgnoreNextUnresolveOnRS(RenderSurfaceHandle(depth));
    EXPECT_EQ(UsageOf(depth), 0u);

    client.BeforeDrawCall();
    EXPECT_EQ(UsageOf(backColor), 2u);
    client.PresentFrame();
    EXPECT_EQ(UsageOf(backColor), 0u);
    EXPECT_EQ(UsageOf(backDepth), 0u);
    client.BeforeDrawCall();
    client.BeginFrameStats();
    EXPECT_EQ(UsageOf(backColor), 0u);
    client.BeforeDrawCall();
    client.IgnoreNextUnresolveOnCurrentRenderTarget();
    EXPECT_EQ(UsageOf(backColor), 0u);
    EXPECT_EQ(UsageOf(backDepth), 0u);
    client.EndFrameStats();
    for (RenderSurfaceBase* s : {color, depth})
    {
        RenderSurfaceHandle h(s);
        client.DestroyRenderSurface(h);
    }
}

// [SECTION] Shaders
class GfxClientShaders : public GfxClient
{
protected:
    Vistrel::SubProgram* Variant(int kind, const char* valueName)
    {
        real.nextKind = kind;
        SetGfxDevice(&client);
        Vistrel::SubProgram* program = CreateScenarioSubProgram(valueName, valueName);
        SetGfxDevice(nullptr);
        real.nextKind = kGpuProgramKindBase;
        owned.emplace_back(program);
        return program;
    }
    ~GfxClientShaders() override
    {
        SetGfxDevice(&real);
        owned.clear();
        SetGfxDevice(nullptr);
    }
    std::vector<std::unique_ptr<Vistrel::SubProgram>> owned;
};

TEST_F(GfxClientShaders, ActiveFlagsFollowTheProgramsOwnShaderType)
{
    Vistrel::SubProgram* vertex = Variant(kShaderVertex, "_A");
    Vistrel::SubProgram* combined = Variant(kGpuProgramKindGLSL, "_B");
    Vistrel::SubProgram* wrongStage = Variant(kShaderVertex, "_C");
    Vistrel::SubProgram* programs[kShaderTypeCount] = {vertex, combined, nullptr, wrongStage};
    ShaderPropertySheet local(kMemShader), global(kMemShader);
    client.SetShadersMainThread(programs, &local, &global);
    const bool expected[kShaderTypeCount] = {true, true, true, false, false, false};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        EXPECT_EQ(client.IsShaderActive(ShaderType(stage)), expected[stage]) << stage;
    EXPECT_TRUE(client.GetCurrentContext().hasSetShaders);
}

TEST_F(GfxClientShaders, AnInitialisedRealDeviceGetsTheValuesTheDirectPathPrepares)
{
    Vistrel::SubProgram* vertex = Variant(kShaderVertex, "_Tint");
    Vistrel::SubProgram* fragment = Variant(kShaderFragment, "_Color");
    ShaderPropertySheet local(kMemShader), global(kMemShader);
    local.SetVector(Vistrel::FastPropertyName("_Tint"), Vector4f(1, 2, 3, 4), false);
    global.SetVector(Vistrel::FastPropertyName("_Color"), Vector4f(5, 6, 7, 8), false);
    Vistrel::SubProgram* programs[kShaderTypeCount] = {vertex, fragment};

    real.Log().Clear();
    client.SetShadersMainThread(programs, &local, &global);
    ASSERT_EQ(real.Log().Size(), 1u);
    const std::string forwarded = real.Log().Calls()[0].ToString();

    dynamic_array<unsigned char> buffer;
    GpuProgram* gpuPrograms[kShaderTypeCount];
    const GpuProgramParameters* params[kShaderTypeCount];
    const unsigned char* values[kShaderTypeCount];
    GraphicsHelper::PrepareShaderParameterBuffer(buffer, gpuPrograms, params, values, programs, &local, &global);
    real.SetShadersThreadable(gpuPrograms, params, values);
    EXPECT_EQ(forwarded, real.Log().Calls()[1].ToString());
    EXPECT_NE(forwarded.find("0: "), std::string::npos) << forwarded;
}

TEST_F(GfxClientShaders, AnUninitialisedRealDeviceGetsTheMainThreadCall)
{
    RecordingGfxDeviceOptions options;
    options.initialized = false;
    RecordingGfxDevice uninitialised(options);
    GfxDeviceClient other(false, kGfxCreateDontSetCurrent);
    other.SetRealGfxDevice(&uninitialised);
    uninitialised.Log().Clear();
    Vistrel::SubProgram* programs[kShaderTypeCount] = {Variant(kShaderVertex, "_A")};
    other.SetShadersMainThread(programs, nullptr, nullptr);
    EXPECT_EQ(uninitialised.Log().Lines(), (std::vector<std::string>{"SetShadersMainThread()"}));
    EXPECT_TRUE(other.IsShaderActive(kShaderVertex));
}

// [SECTION] Compute handles, contexts, refused draws
TEST_F(GfxClient, NullComputeHandlesReachNothingAndProgramsGetACell)
{
    real.Log().Clear();
    ComputeProgramHandle none;
    client.DestroyComputeProgram(none);
    client.SetComputeProgram(none);
    client.DispatchComputeProgram(none, 1, 1, 1);
    client.DestroyComputeBuffer(0);
    EXPECT_EQ(real.Log().Size(), 0u);

    ComputeProgramHandle program = client.CreateComputeProgram(nullptr, 4);
    ASSERT_TRUE(program.IsValid());
    EXPECT_NE(program.object, &real.computeProgram);
    EXPECT_EQ(static_cast<ClientComputeProgramCell*>(program.object)->realProgram.object, &real.computeProgram);
    client.SetComputeProgram(program);
    client.DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
    EXPECT_EQ(real.Log().Lines(), (std::vector<std::string>{"CreateComputeProgram(4)", "SetComputeProgram(real)",
                                                            "DestroyComputeProgram(real)"}));

    GfxDeviceClient detached(false, kGfxCreateDontSetCurrent);
    ComputeProgramHandle cell = detached.CreateComputeProgram(nullptr, 0);
    EXPECT_TRUE(cell.IsValid());
    detached.DestroyComputeProgram(cell);
}

TEST_F(GfxClient, CopyingContextDataTakesTheBuiltinsAndClearsTheTargets)
{
    RecordingGfxDevice other;
    other.m_BuiltinParamValues.vectors[5] = Vector4f(1, 2, 3, 4);
    other.m_BuiltinParamValues.matrices[3][7] = 9.0f;
    client.SetRenderTargets(Targets(client.GetBackBufferColorSurface().object, nullptr));
    client.CopyContextDataFrom(&other);
    EXPECT_EQ(client.m_BuiltinParamValues.vectors[5], Vector4f(1, 2, 3, 4));
    EXPECT_EQ(client.m_BuiltinParamValues.matrices[3][7], 9.0f);
    EXPECT_EQ(client.GetActiveRenderColorSurface(0).object, nullptr);
    EXPECT_EQ(client.GetActiveRenderTargetCount(), 0);

    client.m_BuiltinParamValues.vectors[6] = Vector4f(7, 7, 7, 7);
    client.CopyContextDataFrom(&client);
    EXPECT_EQ(client.m_BuiltinParamValues.vectors[6], Vector4f(7, 7, 7, 7));
}

TEST_F(GfxClient, DrawsWithMoreThanFourStreamsAreRefused)
{
    GfxBuffer* buffer = client.CreateVertexBuffer();
    VertexStreamSource streams[5];
    for (VertexStreamSource& s : streams)
        s.buffer = buffer, s.stride = 4;
    DrawBuffersRange range;
    range.vertexCount = 3;
    real.Log().Clear();
    client.DrawBuffers(nullptr, streams, 5, &range, 1, nullptr, ChannelAssigns());
    EXPECT_EQ(real.Log().Count("DrawBuffers"), 0u);
    EXPECT_TRUE(Logged("DrawBuffers with 5 vertex streams refused"));
    client.DrawBuffers(nullptr, streams, 4, &range, 1, nullptr, ChannelAssigns());
    ASSERT_EQ(real.Log().Count("DrawBuffers"), 1u);
    const std::string id = "#" + std::to_string(real.IdOf(static_cast<ThreadedBuffer*>(buffer)->realBuffer));
    EXPECT_NE(real.Log().Calls().back().args.find("[" + id + "/4 " + id + "/4 " + id + "/4 " + id + "/4]"),
              std::string::npos)
        << real.Log().Calls().back().args;
    client.DeleteBuffer(buffer);
}

TEST_F(GfxClient, BuffersAreRecordsOverRealBuffers)
{
    GfxBuffer* buffer = client.CreateIndexBuffer();
    ThreadedBuffer* record = static_cast<ThreadedBuffer*>(buffer);
    ASSERT_NE(record->realBuffer, nullptr);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    client.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, sizeof(bytes), bytes, 0);
    EXPECT_EQ(buffer->GetSize(), sizeof(bytes));
    EXPECT_EQ(buffer->GetMode(), kGfxBufferModeDynamic);
    EXPECT_EQ(real.BufferBytes(record->realBuffer), std::vector<uint8_t>(bytes, bytes + 6));
    EXPECT_EQ(client.GetBufferList(kGfxBufferTargetIndex).Count(), 1u);
    const size_t live = real.LiveBufferCount();
    client.DeleteBuffer(buffer);
    EXPECT_EQ(client.GetBufferList(kGfxBufferTargetIndex).Count(), 0u);
    EXPECT_EQ(real.LiveBufferCount(), live - 1);
    EXPECT_EQ(client.RenderSurfaceStructMemorySize(true), sizeof(ClientDeviceRenderSurface));
}

TEST_F(GfxClient, TextureIdsMadeOnLoadingThreadsDuringMainThreadCallsAreDistinctAndEveryCallIsCounted)
{
    // Loading threads make texture ids while the main thread drives the client.
    constexpr int kThreads = 4, kIds = 2000, kViewports = 4000;
    client.ResetOperationCallCounts();
    std::vector<std::vector<TextureID>> ids(kThreads);
    std::vector<std::thread> loaders;
    for (int t = 0; t < kThreads; ++t)
        loaders.emplace_back([this, &ids, t] {
            for (int i = 0; i < kIds; ++i)
                ids[t].push_back(client.CreateTextureID());
        });
    for (int i = 0; i < kViewports; ++i)
        client.SetViewport(RectInt(0, 0, 1 + i % 7, 1));
    for (std::thread& loader : loaders)
        loader.join();
    std::set<TextureID> distinct;
    for (const std::vector<TextureID>& list : ids)
        distinct.insert(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), size_t(kThreads * kIds));
    EXPECT_EQ(client.GetOperationCallCount(kGfxClientOp_CreateTextureID), uint32_t(kThreads * kIds));
    EXPECT_EQ(client.GetOperationCallCount(kGfxClientOp_SetViewport), uint32_t(kViewports));
}
} // namespace
