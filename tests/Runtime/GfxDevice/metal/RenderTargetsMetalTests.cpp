// Metal render targets on the stand-in: lazy passes with their load and store actions (on the
// command log and on the attachments' bytes), multisample resolve, mip generation, falling back
// to the back buffer, and the final blit.

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "tests/Shared/MetalDeviceRig.h"

#include <gtest/gtest.h>

namespace
{
struct TargetFixture : ::testing::Test
{
    MetalDeviceRig rig;
    std::vector<RenderSurfaceBase*> surfaces;

    RenderSurfaceMetal* Color(int w, int h, int samples = 1, unsigned flags = 0, TextureDimension dim = kTexDim2D,
                              RenderTextureFormat format = 7)
    {
        RenderSurfaceBase* s =
            rig.device->CreateRenderColorSurface(rig.device->CreateTextureID(), w, h, samples, 1, dim, format, flags);
        surfaces.push_back(s);
        return static_cast<RenderSurfaceMetal*>(s);
    }
    RenderSurfaceMetal* Depth(int w, int h, DepthBufferFormat format = kDepthFormat24)
    {
        RenderSurfaceBase* s = rig.device->CreateRenderDepthSurface(0, w, h, 1, kTexDim2D, format, 0);
        surfaces.push_back(s);
        return static_cast<RenderSurfaceMetal*>(s);
    }
    GfxRenderTargetSetup Target(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
    {
        GfxRenderTargetSetup s;
        s.color[0] = RenderSurfaceHandle(color);
        s.depth = RenderSurfaceHandle(depth);
        s.colorCount = 1;
        return s;
    }
    void SetUp() override { rig.StartFrame(); }
    void TearDown() override
    {
        rig.EndFrame();
        for (RenderSurfaceBase* s : surfaces)
        {
            RenderSurfaceHandle h(s);
            rig.device->DestroyRenderSurface(h);
        }
    }
    static std::vector<uint8_t> Pixel(MTLTexture* t, unsigned x, unsigned y, unsigned bytes = 4, unsigned mip = 0)
    {
        std::vector<uint8_t> out(bytes);
        t->getBytes(out.data(), bytes, MTLRegion::Make3D(x, y, 0, 1, 1, 1), mip);
        return out;
    }
};

TEST_F(TargetFixture, SetRenderTargetsOnlyStoresTheSetup)
{
    RenderSurfaceMetal* a = Color(16, 16);
    RenderSurfaceMetal* b = Color(8, 8);
    const uint32_t changes = rig.device->GetFrameStats().GetStateCounters().renderTargetChanges;
    MTLRenderCommandEncoder* backBufferPass = metal::g_CurrentEncoder;
    const size_t encoders = MetalDeviceRig::Commands("begin").size();
    rig.device->SetRenderTargets(Target(a, nullptr));
    rig.device->SetRenderTargets(Target(b, nullptr));
    EXPECT_EQ(MetalDeviceRig::Commands("begin").size(), encoders);
    EXPECT_FALSE(metal::g_KorvoFBOActivated);
    (void)backBufferPass;
    EXPECT_EQ(rig.device->GetFrameStats().GetStateCounters().renderTargetChanges, changes + 2);
    GfxRenderTargetSetup again = Target(b, nullptr);
    again.flags = 7;
    again.colorLoadAction[0] = 2;
    again.depthStoreAction = 1;
    rig.device->SetRenderTargets(again);
    EXPECT_EQ(rig.device->GetFrameStats().GetStateCounters().renderTargetChanges, changes + 2);
    EXPECT_EQ(metal::g_KorvoFBO.colorLoadAction[0], 0);
    EXPECT_EQ(rig.device->GetActiveRenderColorSurface(0).object, b);
}

TEST_F(TargetFixture, AClearBeforeAnyDrawBecomesTheLoadActionsOfThePass)
{
    RenderSurfaceMetal* color = Color(8, 8);
    RenderSurfaceMetal* depth = Depth(8, 8);
    rig.device->SetRenderTargets(Target(color, depth));
    rig.device->Clear(3, ColorRGBAf(1, 0, 0, 1), 0.25f, 0);
    ASSERT_NE(metal::g_CurrentEncoder, nullptr);
    const MTLRenderPassDescriptor& pass = metal::g_CurrentEncoder->pass();
    EXPECT_EQ(pass.colorAttachments[0].loadAction, unsigned(MTLLoadActionClear));
    EXPECT_EQ(pass.depthAttachment.loadAction, unsigned(MTLLoadActionClear));
    EXPECT_EQ(pass.stencilAttachment.loadAction, unsigned(MTLLoadActionLoad));
    EXPECT_EQ(Pixel(color->texture, 7, 7), std::vector<uint8_t>({255, 0, 0, 255}));
    float d;
    depth->texture->getBytes(&d, 4, MTLRegion::Make3D(3, 3, 0, 1, 1, 1), 0);
    EXPECT_EQ(d, 0.25f);
    // A second clear inside the open pass is drawn, not a new pass.
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder;
    const size_t passes = MetalDeviceRig::Commands("begin").size();
    rig.device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_EQ(metal::g_CurrentEncoder, encoder);
    EXPECT_EQ(MetalDeviceRig::Commands("begin").size(), passes);
}

TEST_F(TargetFixture, LoadActionOneLoadsColourAndClearsDepth)
{
    RenderSurfaceMetal* color = Color(8, 8);
    RenderSurfaceMetal* depth = Depth(8, 8);
    color->texture->Bytes(0, 0).assign(color->texture->Bytes(0, 0).size(), 0x42);
    GfxRenderTargetSetup s = Target(color, depth);
    s.colorLoadAction[0] = 1;
    s.depthLoadAction = 1;
    rig.device->SetRenderTargets(s);
    rig.device->BeforeDrawCall();
    ASSERT_NE(metal::g_CurrentEncoder, nullptr);
    EXPECT_EQ(metal::g_CurrentEncoder->pass().colorAttachments[0].loadAction, unsigned(MTLLoadActionLoad));
    EXPECT_EQ(metal::g_CurrentEncoder->pass().depthAttachment.loadAction, unsigned(MTLLoadActionClear));
    EXPECT_EQ(Pixel(color->texture, 1, 1), std::vector<uint8_t>(4, 0x42));
}

TEST_F(TargetFixture, StoreActionsChangeTheBytes)
{
    RenderSurfaceMetal* kept = Color(4, 4);
    RenderSurfaceMetal* dropped = Color(4, 4);
    for (RenderSurfaceMetal* s : {kept, dropped})
    {
        GfxRenderTargetSetup setup = Target(s, nullptr);
        setup.colorStoreAction[0] = s == dropped ? 1 : 0;
        rig.device->SetRenderTargets(setup);
        rig.device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        metal::FinishCurrentRenderTarget();
    }
    EXPECT_EQ(Pixel(kept->texture, 2, 2), std::vector<uint8_t>({0, 0, 255, 255}));
    EXPECT_EQ(Pixel(dropped->texture, 2, 2), std::vector<uint8_t>(4, 0xDD));
}

TEST_F(TargetFixture, AMultisampledSurfaceResolvesIntoItsSecondTextureWhateverItsStoreAction)
{
    RenderSurfaceMetal* msaa = Color(4, 4, 4);
    ASSERT_NE(msaa->secondTexture, nullptr);
    EXPECT_EQ(msaa->texture->sampleCount(), 4u);
    GfxRenderTargetSetup s = Target(msaa, nullptr);
    s.colorStoreAction[0] = 1;
    rig.device->SetRenderTargets(s);
    rig.device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    const MTLRenderPassColorAttachmentDescriptor& a = metal::g_CurrentEncoder->pass().colorAttachments[0];
    EXPECT_EQ(a.storeAction, unsigned(MTLStoreActionMultisampleResolve));
    EXPECT_EQ(a.resolveTexture, msaa->secondTexture);
    // Samples that differ average on resolve.
    std::vector<uint8_t>& samples = msaa->texture->Bytes();
    for (size_t p = 0; p < 16; ++p)
        for (int k = 0; k < 4; ++k)
            samples[(p * 4 + k) * 4] = uint8_t(k * 40); // red 0, 40, 80, 120
    metal::FinishCurrentRenderTarget();
    EXPECT_EQ(Pixel(msaa->secondTexture, 3, 3), std::vector<uint8_t>({60, 255, 0, 255}));
}

TEST_F(TargetFixture, CubeFacesPickSlices)
{
    RenderSurfaceMetal* cube = Color(4, 4, 1, 0, kTexDimCUBE);
    for (int face : {-1, 5})
    {
        GfxRenderTargetSetup s = Target(cube, nullptr);
        s.cubemapFace = CubemapFace(face);
        rig.device->SetRenderTargets(s);
        rig.device->BeforeDrawCall();
        EXPECT_EQ(metal::g_CurrentEncoder->pass().colorAttachments[0].slice, face < 0 ? 0u : 5u);
        metal::FinishCurrentRenderTarget();
    }
}

TEST_F(TargetFixture, FinishingFallsBackToTheBackBuffer)
{
    RenderSurfaceMetal* color = Color(8, 8);
    rig.device->SetRenderTargets(Target(color, nullptr));
    rig.device->BeforeDrawCall();
    metal::FinishCurrentRenderTarget();
    EXPECT_EQ(rig.device->GetActiveRenderColorSurface(0).object, &metal::g_BackBufferColorSurface);
    EXPECT_EQ(rig.device->GetActiveRenderDepthSurface().object, &metal::g_BackBufferDepthSurface);
    EXPECT_EQ(metal::g_KorvoFBOSetup.viewport, RectInt(0, 0, 64, 32));
    EXPECT_FALSE(metal::g_KorvoFBOActivated);
}

TEST_F(TargetFixture, MipsAreGeneratedOnlyWhenAskedAndWhenThePassWasUsed)
{
    RenderSurfaceMetal* mips = Color(4, 4, 1, 0x02 | 0x80);
    RenderSurfaceMetal* plain = Color(4, 4, 1, 0x02);
    ASSERT_EQ(mips->texture->mipmapLevelCount(), 3u);
    const size_t before = MetalDeviceRig::Commands("generateMipmapsForTexture").size();
    rig.device->SetRenderTargets(Target(mips, nullptr)); // switched away unused
    rig.device->SetRenderTargets(Target(plain, nullptr));
    rig.device->Clear(1, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    metal::FinishCurrentRenderTarget();
    EXPECT_EQ(MetalDeviceRig::Commands("generateMipmapsForTexture").size(), before);
    rig.device->SetRenderTargets(Target(mips, nullptr));
    rig.device->Clear(1, ColorRGBAf(0.5f, 0, 1, 1), 1.0f, 0);
    metal::FinishCurrentRenderTarget();
    EXPECT_EQ(MetalDeviceRig::Commands("generateMipmapsForTexture").size(), before + 1);
    EXPECT_EQ(Pixel(mips->texture, 0, 0, 4, 2), std::vector<uint8_t>({128, 0, 255, 255}));
}

TEST_F(TargetFixture, TheFinalBlitDrawsTheQuadAndReusesItsPipelineForTheSameFormat)
{
    metal::BlitFramebufferDrawQuad quad;
    RenderSurfaceMetal* a = Color(8, 8);
    RenderSurfaceMetal* b = Color(4, 4);
    RenderSurfaceMetal* other = Color(4, 4, 1, 0, kTexDim2D, 2);
    ASSERT_TRUE(metal::InitializeBlitFramebuffer(quad, *rig.device, a));
    ASSERT_NE(quad.pipeline, nullptr);
    EXPECT_EQ(quad.pipeline->label(), "Final Blit");
    EXPECT_EQ(quad.vertexFunction->name(), "vprog");
    EXPECT_EQ(quad.fragmentFunction->name(), "fshader");
    const float* v = static_cast<const float*>(quad.vertexBuffer->contents());
    EXPECT_EQ(std::vector<float>(v, v + 16),
              std::vector<float>({-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0}));
    const uint16_t* i = static_cast<const uint16_t*>(quad.indexBuffer->contents());
    EXPECT_EQ(std::vector<uint16_t>(i, i + 6), std::vector<uint16_t>({0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(quad.vertexDescriptor.attributes[0].format, MTLVertexFormatFloat4);
    EXPECT_EQ(quad.vertexDescriptor.layouts[0].stride, 16u);
    MTLRenderPipelineState* pipeline = quad.pipeline;
    metal::InitializeBlitFramebuffer(quad, *rig.device, b);
    EXPECT_EQ(quad.pipeline, pipeline);
    EXPECT_EQ(quad.target, b);
    metal::InitializeBlitFramebuffer(quad, *rig.device, other);
    EXPECT_EQ(quad.pipeline->descriptor().colorAttachments[0].pixelFormat, MTLPixelFormatRGBA16Float);

    metal::InitializeBlitFramebuffer(quad, *rig.device, a);
    const size_t start = MTLCommandLog().size();
    metal::BlitFramebuffer(quad, *rig.device, b->textureID);
    std::vector<std::string> names;
    for (size_t n = start; n < MTLCommandLog().size(); ++n)
        names.push_back(MTLCommandLog()[n].name);
    EXPECT_EQ(names, std::vector<std::string>({"begin", "setRenderPipelineState", "setCullMode", "setVertexBuffer",
                                               "setFragmentTexture", "drawIndexedPrimitives", "endEncoding"}));
    EXPECT_EQ(MTLCommandLog()[start + 4].object, b->texture);
    EXPECT_EQ(metal::g_CurrentEncoder, nullptr);
}
} // namespace
