// The Metal device on the stand-in: creation and capabilities, the frame lifecycle, the state
// setters and the pipeline and depth-stencil caches.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/MetalDeviceRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const char* const kClassOrder[] = {"MTLDepthStencilDescriptor",
                                   "MTLStencilDescriptor",
                                   "MTLRenderPipelineDescriptor",
                                   "MTLRenderPipelineColorAttachmentDescriptor",
                                   "MTLRenderPassDescriptor",
                                   "MTLRenderPassAttachmentDescriptor",
                                   "MTLRenderPassColorAttachmentDescriptor",
                                   "MTLRenderPassDepthAttachmentDescriptor",
                                   "MTLRenderPassStencilAttachmentDescriptor",
                                   "MTLSamplerDescriptor",
                                   "MTLVertexDescriptor",
                                   "MTLVertexAttributeDescriptor",
                                   "MTLVertexBufferLayoutDescriptor",
                                   "MTLTextureDescriptor"};

TEST(GfxDeviceMetalCreationTest, LooksUpTheDescriptorClassesInOrderAndLogsScreenAndCaps)
{
    ConsoleCapture console;
    MetalDeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    EXPECT_EQ(MTLBundleLookups(), std::vector<std::string>(std::begin(kClassOrder), std::end(kClassOrder)));
    EXPECT_TRUE(console.Contains("Init: screen size 64x32\n"));
    EXPECT_TRUE(console.Contains("Initializing Metal device caps: Korvo Stand-in GPU\n"));
    EXPECT_EQ(GetGraphicsCaps().rendererString, "Korvo Stand-in GPU");
    EXPECT_EQ(rig.device->GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(rig.device->GetMaxBufferedFrames(), -1);
    EXPECT_EQ(rig.device->GetPresentMode(), GfxDevice::kPresentAfterDraw);
}

TEST(GfxDeviceMetalCreationTest, WithoutAMetalDeviceReturnsNullAndKeepsTheDefaultCaps)
{
    MetalDeviceRig rig(false);
    ReleaseObject(MetalDeviceRig::Shell().device);
    rig.Create();
    EXPECT_EQ(rig.device, nullptr);
    const GraphicsCaps defaults;
    EXPECT_EQ(GetGraphicsCaps().rendererString, defaults.rendererString);
    EXPECT_EQ(GetGraphicsCaps().maxTextureSize, defaults.maxTextureSize);
    EXPECT_EQ(GetGraphicsCaps().msaaSampleCountsColor[0], defaults.msaaSampleCountsColor[0]);
}

TEST(GfxDeviceMetalCreationTest, AMissingDescriptorClassLeavesANullReferenceAndNothingCrashes)
{
    MTLBundleRemoveClass("MTLRenderPassDescriptor");
    MTLBundleRemoveClass("MTLRenderPipelineDescriptor");
    MetalDeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    EXPECT_EQ(metal::g_Classes.renderPass, nullptr);
    EXPECT_NE(metal::g_Classes.depthStencil, nullptr);
    rig.StartFrame();
    rig.device->Clear(3, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    rig.device->BeforeDrawCall();
    EXPECT_EQ(metal::g_CurrentEncoder, nullptr);
    rig.EndFrame();
}

TEST(GfxDeviceMetalCreationTest, TextureAndRenderFormatSupport)
{
    MetalDeviceRig rig;
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (int f = 0; f < kTextureFormatCount; ++f)
    {
        const bool expected = (f <= 8) || (f >= 13 && f <= 21) || (f >= 30 && f <= 33) || (f >= 41 && f <= 47);
        EXPECT_EQ(caps.supportsTextureFormat[f], expected) << "texture format " << f;
    }
    for (int f = 0; f < kRenderTextureFormatCount; ++f)
        EXPECT_EQ(caps.supportsRenderTextureFormat[f], f <= 9 || (f >= 11 && f <= 19)) << "render format " << f;
}

TEST(GfxDeviceMetalCreationTest, MultisampleMasksFollowTheSampleCountQuery)
{
    struct Case
    {
        bool answers;
        unsigned supported;
        int mask;
    } cases[] = {{false, 0xFFu, 20}, {true, (1u << 2) | (1u << 4), (1 << 2) | (1 << 4)}, {true, 1u << 8, 1 << 8}};
    for (const Case& c : cases)
    {
        MetalDeviceRig rig(false);
        MetalDeviceRig::Shell().device->answersSampleCountQuery = c.answers;
        MetalDeviceRig::Shell().device->supportedSampleCountMask = c.supported;
        rig.Create();
        const GraphicsCaps& caps = GetGraphicsCaps();
        int entries = 0;
        for (int m : caps.msaaSampleCountsColor)
            entries += m == c.mask;
        for (int m : caps.msaaSampleCountsColorSRGB)
            entries += m == c.mask;
        for (int m : caps.msaaSampleCountsDepth)
            entries += m == c.mask;
        EXPECT_EQ(entries, 47) << "mask " << c.mask;
    }
}

// [SECTION] Frames
TEST(GfxDeviceMetalFrameTest, AScriptedFrameStampsTheSafeFrameWhenTheGPUCompletes)
{
    MetalDeviceRig rig;
    int presents = 0;
    static int* s_Presents;
    s_Presents = &presents;
    SetGfxPresentCallback([](const void* params) {
        EXPECT_NE(params, nullptr);
        ++*s_Presents;
    });
    metal::StartFrame(&MetalDeviceRig::Shell().color, &MetalDeviceRig::Shell().depth);
    EXPECT_EQ(metal::g_FrameCounter.load(), 1);
    ASSERT_NE(metal::g_CurrentCommandBuffer, nullptr);
    EXPECT_EQ(metal::g_KorvoFBO.colorLoadAction[0], 1);
    EXPECT_EQ(metal::g_KorvoFBO.depthLoadAction, 1);
    rig.device->BeginFrame();
    rig.device->BeginFrame();
    EXPECT_EQ(MetalDeviceRig::Shell().startFrameRenderingCalls, 1);
    EXPECT_EQ(rig.device->GetFrameSeen(), 1);
    EXPECT_TRUE(rig.device->IsInsideFrame());
    rig.device->EndFrame();
    EXPECT_FALSE(rig.device->IsInsideFrame());
    rig.device->SetStencilState(nullptr, 3);
    rig.device->PresentFrame();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(rig.device->GetStencilRef(), -1); // state invalidated
    MTLCommandBuffer* buffer = metal::PrepareEndFrame();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(metal::g_CurrentCommandBuffer, nullptr);
    EXPECT_EQ(buffer->completedHandlerCount(), 1u);
    buffer->commit();
    EXPECT_EQ(metal::g_SafeFrame.load(), 0);
    MTLFakeGPU::CompleteAll();
    EXPECT_EQ(metal::g_SafeFrame.load(), 1);
    buffer->Release();
    SetGfxPresentCallback(nullptr);
}

TEST(GfxDeviceMetalFrameTest, EndingWithoutABufferAndBeginningWithoutAStart)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    rig.EndFrame();
    EXPECT_EQ(metal::PrepareEndFrame(), nullptr);
    rig.device->BeginFrame(); // no StartFrame since: a buffer, but no refresh
    EXPECT_NE(metal::g_CurrentCommandBuffer, nullptr);
    EXPECT_EQ(MetalDeviceRig::Shell().startFrameRenderingCalls, 1);
}

TEST(GfxDeviceMetalFrameTest, AFrameStartOnTheActiveBackBufferChangesNothing)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    rig.device->BeforeDrawCall(); // opens the pass, consuming the clear
    rig.EndFrame();
    const GfxRenderTargetSetup before = metal::g_KorvoFBO;
    const uint32_t changes = rig.device->GetFrameStats().GetStateCounters().renderTargetChanges;
    metal::g_KorvoFBO.depthLoadAction = 0; // what the frame left
    rig.StartFrame();
    EXPECT_EQ(rig.device->GetFrameStats().GetStateCounters().renderTargetChanges, changes);
    EXPECT_EQ(metal::g_KorvoFBO.depthLoadAction, 0);
    EXPECT_EQ(metal::g_KorvoFBO.color[0], before.color[0]);
}

// [SECTION] Setters
TEST(GfxDeviceMetalStateTest, DirtyFlagsOnlyForChanges)
{
    MetalDeviceRig rig;
    GfxDeviceMetal& d = *rig.device;
    GfxRasterState r = {};
    const DeviceRasterState* raster = d.CreateRasterState(r);
    GfxStencilState st = {};
    const DeviceStencilState* stencil = d.CreateStencilState(st);
    GfxBuffer* stream = rig.VertexBuffer(36);
    rig.StartFrame();
    d.SetRasterState(raster);
    d.SetStencilState(stencil, 1);
    rig.Draw(stream);
    ASSERT_FALSE(d.IsRasterDirty());
    ASSERT_FALSE(d.IsDepthStencilDirty());
    d.SetRasterState(raster);
    d.SetStencilState(stencil, 1);
    EXPECT_FALSE(d.IsRasterDirty());
    EXPECT_FALSE(d.IsDepthStencilDirty());
    d.SetStencilState(stencil, 2);
    EXPECT_TRUE(d.IsDepthStencilDirty());
    rig.Draw(stream);
    for (auto change : {+[](GfxDeviceMetal& x) { x.SetWireframe(true); }, +[](GfxDeviceMetal& x) { x.SetBackfaceMode(true); },
                        +[](GfxDeviceMetal& x) { x.SetForceCullMode(kCullFront); },
                        +[](GfxDeviceMetal& x) { x.SetGlobalDepthBias(1, 2); }})
    {
        change(d);
        EXPECT_TRUE(d.IsRasterDirty());
        rig.Draw(stream);
    }
    d.SetInvertProjectionMatrix(true);
    EXPECT_TRUE(d.IsRasterDirty() && d.IsDepthStencilDirty());
    rig.EndFrame();
    d.DeleteBuffer(stream);
}

TEST(GfxDeviceMetalStateTest, TransformsViewportAndScissor)
{
    MetalDeviceRig rig;
    GfxDeviceMetal& d = *rig.device;
    Matrix4x4f world;
    world.SetIdentity();
    world.m_Data[12] = 5;
    d.SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetIdentity();
    view.m_Data[13] = 2;
    d.SetViewMatrix(view);
    EXPECT_EQ(d.GetWorldMatrix().m_Data[12], 0.0f);
    EXPECT_EQ(d.GetWorldMatrix().m_Data[0], 1.0f);
    EXPECT_EQ(d.GetWorldViewMatrix().m_Data[13], 2.0f);

    rig.StartFrame();
    rig.device->BeforeDrawCall(); // the pass is open on the back buffer (64 x 32)
    MTLCommandLog().clear();
    d.SetViewport(RectInt(1, 2, 10, 20));
    EXPECT_EQ(d.GetViewport(), RectInt(1, 2, 10, 20));
    const std::vector<MTLCommand> viewports = MetalDeviceRig::Commands("setViewport");
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].floats[1], 32.0 - 2 - 20); // flipped on the back buffer
    d.SetScissorRect(RectInt(0, 0, 8, 8));
    EXPECT_FALSE(d.IsScissorEnabled());
    d.DisableScissor();
    const std::vector<MTLCommand> scissors = MetalDeviceRig::Commands("setScissorRect");
    ASSERT_EQ(scissors.size(), 2u);
    EXPECT_EQ(scissors[0].ints[1], 24);
    EXPECT_EQ(scissors[1].ints[2], 64);
    EXPECT_EQ(scissors[1].ints[3], 32);
    rig.EndFrame();
}

// [SECTION] Caches
GfxBlendState Blend(uint8_t src, uint8_t dst, uint8_t op, uint32_t mask)
{
    GfxBlendState b = {};
    b.sourceBlend = b.sourceBlendAlpha = src;
    b.destinationBlend = b.destinationBlendAlpha = dst;
    b.blendOperation = b.blendOperationAlpha = op;
    b.colorWriteMask = mask;
    return b;
}

TEST(GfxDeviceMetalCacheTest, EqualDescriptionsShareOneObjectForTheDeviceLife)
{
    MetalDeviceRig rig;
    const DeviceBlendState* first = rig.device->CreateBlendState(Blend(1, 0, 0, 15));
    for (uint32_t i = 0; i < 10000; ++i)
    {
        GfxBlendState b = Blend(1, 0, 0, 15);
        b.colorWriteMask = 16 + i;
        rig.device->CreateBlendState(b);
    }
    EXPECT_EQ(rig.device->CreateBlendState(Blend(1, 0, 0, 15)), first);
    EXPECT_EQ(first->sourceState.colorWriteMask, 15u);
}

MTLRenderPipelineState* LastPipeline()
{
    const std::vector<MTLCommand> sets = MetalDeviceRig::Commands("setRenderPipelineState");
    return sets.empty() ? nullptr : (MTLRenderPipelineState*)sets.back().object;
}

TEST(GfxDeviceMetalCacheTest, BlendAttachments)
{
    struct Case
    {
        GfxBlendState blend;
        bool enabled;
        unsigned mask, src, dst, op;
    } cases[] = {
        {Blend(1, 0, 0, 7), true, 7, 1, 0, 0},    // a narrower mask still blends
        {Blend(1, 0, 0, 15), false, 15, 1, 0, 0}, // pass-through
        {Blend(2, 10, 15, 15), true, 15, 6, 5, 0}, // DstColor -> 6, OneMinusSrcAlpha -> 5, LogicalXor -> Add
        {Blend(5, 7, 4, 15), true, 15, 4, 8, 4},
    };
    for (const Case& c : cases)
    {
        MetalDeviceRig rig;
        GpuProgramMetal* vertex = MetalDeviceRig::Program(23);
        GpuProgramMetal* fragment = MetalDeviceRig::Program(24);
        GpuProgram* programs[6] = {vertex, fragment};
        rig.StartFrame();
        rig.device->SetShadersThreadable(programs, nullptr, nullptr);
        rig.device->SetBlendState(rig.device->CreateBlendState(c.blend));
        GfxBuffer* stream = rig.VertexBuffer(36);
        rig.Draw(stream);
        MTLRenderPipelineState* p = LastPipeline();
        ASSERT_NE(p, nullptr);
        const MTLRenderPipelineColorAttachmentDescriptor& a = p->descriptor().colorAttachments[0];
        EXPECT_EQ(a.pixelFormat, MTLPixelFormatBGRA8Unorm);
        EXPECT_EQ(a.blendingEnabled, c.enabled);
        EXPECT_EQ(a.writeMask, c.mask);
        if (c.enabled)
        {
            EXPECT_EQ(a.sourceRGBBlendFactor, c.src);
            EXPECT_EQ(a.destinationRGBBlendFactor, c.dst);
            EXPECT_EQ(a.rgbBlendOperation, c.op);
        }
        EXPECT_EQ(p->descriptor().vertexFunction, vertex->GetFunction());
        rig.EndFrame();
        rig.device->DeleteBuffer(stream);
        rig.device->DestroyGpuProgram(vertex);
        rig.device->DestroyGpuProgram(fragment);
    }
}

TEST(GfxDeviceMetalCacheTest, WithoutABlendStateAttachmentsDoNotBlend)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    GfxBuffer* stream = rig.VertexBuffer(36);
    rig.Draw(stream);
    ASSERT_NE(LastPipeline(), nullptr);
    EXPECT_FALSE(LastPipeline()->descriptor().colorAttachments[0].blendingEnabled);
    rig.EndFrame();
    rig.device->DeleteBuffer(stream);
}

TEST(GfxDeviceMetalCacheTest, KeysDifferInAnUnusedStreamStrideAndBuildTwoPipelines)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    GfxBuffer* stream = rig.VertexBuffer(96);
    DrawBuffersRange range;
    range.vertexCount = 3;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompAttrib0); // reads stream 0 only
    for (uint32_t unusedStride : {12u, 16u, 16u})
    {
        VertexStreamSource streams[2] = {{stream, 12}, {stream, unusedStride}};
        rig.device->DrawBuffers(nullptr, streams, 2, &range, 1, rig.Declaration(), channels);
    }
    EXPECT_EQ(rig.device->PipelineCacheSize(), 2u);
    EXPECT_EQ(MetalDeviceRig::Shell().device->pipelinesCreated, 2);
    rig.EndFrame();
    rig.device->DeleteBuffer(stream);
}

TEST(GfxDeviceMetalCacheTest, AMissingAttributeReadsTheDefaultChannel)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    GfxBuffer* stream = rig.VertexBuffer(36);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, VertexComponent(kVertexCompAttrib0 + 0));
    channels.Bind(kShaderChannelNormal, VertexComponent(kVertexCompAttrib0 + 3)); // the mesh has no normal
    ChannelInfo halfOne;
    halfOne.format = kChannelFormatFloat16;
    halfOne.dimension = 1;
    halfOne.offset = 12;
    channels.Bind(kShaderChannelColor, VertexComponent(kVertexCompAttrib0 + 5));
    VertexDeclaration* declaration = rig.Declaration(kShaderChannelColor, halfOne);
    rig.Draw(stream, nullptr, 1, declaration, &channels);
    MTLRenderPipelineState* p = LastPipeline();
    ASSERT_NE(p, nullptr);
    const MTLVertexDescriptor& v = p->descriptor().vertexDescriptor;
    EXPECT_EQ(v.attributes[0].format, MTLVertexFormatFloat3);
    EXPECT_EQ(v.attributes[0].bufferIndex, 1u);
    EXPECT_EQ(v.attributes[3].format, MTLVertexFormatFloat4);
    EXPECT_EQ(v.attributes[3].offset, 0u);
    EXPECT_EQ(v.attributes[3].bufferIndex, 5u);
    EXPECT_EQ(v.layouts[5].stepFunction, MTLVertexStepFunctionConstant);
    EXPECT_EQ(v.layouts[5].stride, 16u);
    EXPECT_EQ(v.attributes[5].format, MTLVertexFormatInvalid); // one-component half
    const std::vector<MTLCommand> binds = MetalDeviceRig::Commands("setVertexBuffer");
    bool white = false;
    for (const MTLCommand& c : binds)
        white |= c.object == rig.device->GetWhiteVertexBuffer() && c.ints[1] == 5;
    EXPECT_TRUE(white);
    rig.EndFrame();
    rig.device->DeleteBuffer(stream);
}

TEST(GfxDeviceMetalCacheTest, MirroredStencilOnOlderSystemsLandsOnTheBackFace)
{
    for (bool newer : {false, true})
    {
        MetalDeviceRig rig;
        MetalDeviceRig::Shell().ios81 = newer;
        GfxStencilState s = {};
        s.enabled = true;
        s.readMask = s.writeMask = 0xFF;
        s.front = {3 /*Equal*/, 3 /*IncrSat*/, 1, 2};
        GfxDeviceMetal::DepthStencilKey key;
        std::memset(&key, 0, sizeof(key));
        GfxDepthState depth = {true, 4};
        key.depthState = rig.device->CreateDepthState(depth);
        key.stencilState = rig.device->CreateStencilState(s);
        key.mirrored = 1;
        key.hasDepth = key.hasStencil = 1;
        MTLDepthStencilState* state = rig.device->GetDepthStencil(key);
        ASSERT_NE(state, nullptr);
        const MTLDepthStencilDescriptor& d = state->descriptor();
        EXPECT_EQ(d.hasBackFaceStencil, !newer);
        EXPECT_EQ(d.hasFrontFaceStencil, newer);
        const MTLStencilDescriptor& face = newer ? d.frontFaceStencil : d.backFaceStencil;
        EXPECT_EQ(face.stencilCompareFunction, unsigned(MTLCompareFunctionEqual));
        EXPECT_EQ(face.depthStencilPassOperation, 3u);
        EXPECT_EQ(d.depthCompareFunction, unsigned(MTLCompareFunctionLessEqual));
        EXPECT_TRUE(d.depthWriteEnabled);
        EXPECT_EQ(d.label, "DepthState_#0");
        key.depthState = rig.device->CreateDepthState(GfxDepthState{false, 0});
        EXPECT_EQ(rig.device->GetDepthStencil(key)->descriptor().label, "DepthState_#1");
        EXPECT_EQ(rig.device->GetDepthStencil(key)->descriptor().depthCompareFunction,
                  unsigned(MTLCompareFunctionAlways));
    }
}

TEST(GfxDeviceMetalCacheTest, AFailingPipelineIsLoggedOnceAndDrawsGoOnWithout)
{
    ConsoleCapture console;
    MetalDeviceRig rig;
    MetalDeviceRig::Shell().device->failingPipelineLabel = "Broken";
    GpuProgramMetal* fragment = MetalDeviceRig::Program(24);
    rig.device->SetGpuProgramName(fragment, "Broken");
    GpuProgram* programs[6] = {nullptr, fragment};
    rig.StartFrame();
    rig.device->SetShadersThreadable(programs, nullptr, nullptr);
    GfxBuffer* stream = rig.VertexBuffer(36);
    rig.Draw(stream);
    rig.Draw(stream);
    int errors = 0;
    for (const std::string& line : console.Lines())
        errors += line.find("Metal: Error creating pipeline state: pipeline failed\na chosen failure\n") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(rig.device->PipelineCacheSize(), 1u);
    EXPECT_EQ(MetalDeviceRig::Commands("drawPrimitives").size(), 2u);
    rig.EndFrame();
    rig.device->DeleteBuffer(stream);
    rig.device->DestroyGpuProgram(fragment);
}

TEST(GfxDeviceMetalCacheTest, AProgramMadeAtAFreedAddressGetsAFreshPipeline)
{
    MetalDeviceRig rig;
    rig.StartFrame();
    GfxBuffer* stream = rig.VertexBuffer(36);
    alignas(GpuProgramMetal) static unsigned char pool[sizeof(GpuProgramMetal)];
    const char text[] = "xlatMtlMain";
    MTLRenderPipelineState* pipelines[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        GpuProgramMetal* program = new (pool) GpuProgramMetal(); // a pooled allocator hands back one address
        program->CreateFromVistrelSource(24, text, sizeof(text) - 1);
        GpuProgram* programs[6] = {nullptr, program};
        rig.device->SetShadersThreadable(programs, nullptr, nullptr);
        rig.Draw(stream);
        pipelines[i] = LastPipeline();
        rig.device->SetShadersThreadable(nullptr, nullptr, nullptr);
        program->~GpuProgramMetal();
    }
    ASSERT_NE(pipelines[1], nullptr);
    EXPECT_NE(pipelines[0], pipelines[1]);
    EXPECT_EQ(MetalDeviceRig::Shell().device->pipelinesCreated, 2);
    rig.EndFrame();
    rig.device->DeleteBuffer(stream);
}
} // namespace
