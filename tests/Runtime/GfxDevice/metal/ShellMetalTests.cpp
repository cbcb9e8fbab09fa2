// The shell's Metal paths on the Metal device: external surfaces mirror into the engine's records
// and the frame entry points go to the device's frame start and end.

#include "Classes/Korvo/KorvoRenderSurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "tests/Shared/MetalDeviceRig.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShellMetalTest, ExternalSurfacesMirrorIntoEngineRecords)
{
    MetalDeviceRig rig;
    MTLTexture* color = rig.NewTexture(MTLPixelFormatBGRA8Unorm, 16, 8);
    MTLTexture* depth = rig.NewTexture(MTLPixelFormatDepth32Float, 16, 8);
    MTLTexture* stencil = rig.NewTexture(MTLPixelFormatStencil8, 16, 8);
    KorvoRenderBufferDesc desc;
    desc.width = 16;
    desc.height = 8;
    desc.backbuffer = true;
    KorvoRenderSurface* c = KorvoCreateExternalColorSurfaceMTL(nullptr, color, nullptr, desc);
    KorvoRenderSurface* d = KorvoCreateExternalDepthSurfaceMTL(nullptr, depth, stencil, desc);
    EXPECT_EQ(c->metal.texture, color);
    EXPECT_NE(c->metal.textureID, 0);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(c->metal.textureID), color);
    EXPECT_EQ(d->metal.secondTexture, stencil);
    EXPECT_TRUE(c->metal.backBuffer);

    // The shell's frame entry points reach the device.
    static KorvoRenderSurface* s_Color;
    static KorvoRenderSurface* s_Depth;
    static int s_Ends;
    s_Color = c;
    s_Depth = d;
    s_Ends = 0;
    KorvoShellCallbacks callbacks;
    callbacks.selectedRenderingAPI = [] { return int(apiMetal); };
    callbacks.startFrameMTL = [](void* cs, void* ds) {
        metal::StartFrame(&static_cast<KorvoRenderSurface*>(cs)->metal, &static_cast<KorvoRenderSurface*>(ds)->metal);
    };
    callbacks.endFrameMTL = [] {
        ++s_Ends;
        MTLCommandBuffer* buffer = metal::PrepareEndFrame();
        mtl::Commit(buffer);
        ReleaseObject(buffer);
    };
    KorvoSetShellCallbacks(callbacks);
    KorvoStartFrame(s_Color, s_Depth);
    EXPECT_EQ(metal::g_FrameCounter.load(), 1);
    EXPECT_EQ(metal::g_BackBufferColorSurface.texture, color);
    EXPECT_EQ(metal::g_BackBufferDepthSurface.secondTexture, stencil);
    EXPECT_EQ(KorvoCurrentMTLCommandBuffer(), metal::g_CurrentCommandBuffer);
    // The shell's current back buffer is this surface (BeginFrame refreshes from it).
    mtl::Assign(MetalDeviceRig::Shell().color.texture, color);
    rig.device->BeginFrame();
    rig.device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    rig.device->PresentFrame();
    KorvoEndFrame();
    EXPECT_EQ(s_Ends, 1);
    MTLFakeGPU::CompleteAll();
    EXPECT_EQ(metal::g_SafeFrame.load(), 1);
    std::vector<uint8_t> px(4);
    color->getBytes(px.data(), 4, MTLRegion::Make3D(0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(px, std::vector<uint8_t>({255, 0, 0, 255})); // BGRA blue
    KorvoSetShellCallbacks(KorvoShellCallbacks());

    // The shell's blit of a lower-resolution surface draws the device's final-blit quad.
    MTLTexture* small = rig.NewTexture(MTLPixelFormatBGRA8Unorm, 8, 4);
    KorvoRenderBufferDesc smallDesc;
    smallDesc.width = 8;
    smallDesc.height = 4;
    KorvoRenderSurface* source = KorvoCreateExternalColorSurfaceMTL(nullptr, small, nullptr, smallDesc);
    MTLCommandLog().clear();
    rig.StartFrame();
    KorvoBlitToBackbuffer(source, c, d);
    const std::vector<MTLCommand> draws = MetalDeviceRig::Commands("drawIndexedPrimitives");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ints[1], 6);
    const std::vector<MTLCommand> pipelines = MetalDeviceRig::Commands("setRenderPipelineState");
    ASSERT_EQ(pipelines.size(), 1u);
    EXPECT_EQ(static_cast<const MTLRenderPipelineState*>(pipelines[0].object)->label(), "Final Blit");
    EXPECT_EQ(MetalDeviceRig::Commands("setFragmentTexture")[0].object, small);
    rig.EndFrame();
    KorvoDestroyExternalSurface(source);
    small->Release();

    const TextureID id = c->metal.textureID;
    KorvoDestroyExternalSurface(c);
    KorvoDestroyExternalSurface(d);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(id), nullptr);
    for (MTLTexture* t : {color, depth, stencil})
        t->Release();
}
// With Metal selected a shell surface is the Metal record alone: creating, updating and resetting
// it to a dummy never fills the GL part, and an update keeps the surface's texture ID.
TEST(ShellMetalTest, MetalSurfacesTakeTheMetalPathOnly)
{
    MetalDeviceRig rig;
    const int previousAPI = _renderingAPI;
    _renderingAPI = apiMetal;
    const int texturesBefore = MTLTexture::LiveCount();
    MTLTexture* first = rig.NewTexture(MTLPixelFormatBGRA8Unorm, 16, 8);
    MTLTexture* second = rig.NewTexture(MTLPixelFormatBGRA8Unorm, 16, 8);
    KorvoRenderBufferDesc desc;
    desc.width = 16;
    desc.height = 8;
    desc.samples = 9;
    desc.backbuffer = true;
    const RenderSurfaceGLES untouched;
    auto expectGLPartUntouched = [&](const KorvoRenderSurface* s) {
        EXPECT_EQ(s->width, untouched.width);
        EXPECT_EQ(s->height, untouched.height);
        EXPECT_EQ(s->flags, untouched.flags);
        EXPECT_EQ(s->textureID, untouched.textureID);
        EXPECT_EQ(s->backBuffer, untouched.backBuffer);
        EXPECT_EQ(s->format, untouched.format);
    };

    KorvoRenderSurface* s = KorvoCreateDummySurface(nullptr, true, desc);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->api, int(apiMetal));
    EXPECT_EQ(&s->Engine(), static_cast<const RenderSurfaceBase*>(&s->metal));
    EXPECT_TRUE(s->IsDummy());
    EXPECT_EQ(s->metal.flags, metal::kSurfaceNoStorage);
    EXPECT_EQ(s->metal.width, 16);
    EXPECT_TRUE(s->metal.colorSurface);
    EXPECT_TRUE(s->metal.backBuffer);
    EXPECT_EQ(s->metal.textureID, 0);
    expectGLPartUntouched(s);

    // A dummy becomes an external surface in place; a second update keeps its texture ID.
    EXPECT_EQ(KorvoCreateExternalColorSurfaceMTL(s, first, nullptr, desc), s);
    EXPECT_FALSE(s->IsDummy());
    EXPECT_EQ(s->metal.samples, 4);
    const TextureID id = s->metal.textureID;
    ASSERT_NE(id, 0);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(id), first);
    KorvoCreateExternalColorSurfaceMTL(s, second, first, desc);
    EXPECT_EQ(s->metal.textureID, id);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(id), second);
    EXPECT_EQ(s->metal.texture, second);
    EXPECT_EQ(s->metal.secondTexture, first);
    KorvoCreateExternalColorSurfaceMTL(s, second, nullptr, desc); // the same texture again stays alive
    EXPECT_EQ(s->metal.texture, second);
    EXPECT_EQ(s->metal.secondTexture, nullptr);
    expectGLPartUntouched(s);

    // Reset to a dummy: its engine texture goes and the record is a placeholder of the given kind.
    KorvoCreateDummySurface(s, false, desc);
    EXPECT_TRUE(s->IsDummy());
    EXPECT_FALSE(s->metal.colorSurface);
    EXPECT_EQ(s->metal.texture, nullptr);
    EXPECT_EQ(s->metal.textureID, 0);
    EXPECT_EQ(TexturesMetal::Find(id), nullptr);
    expectGLPartUntouched(s);

    KorvoDestroyExternalSurface(s);
    first->Release();
    second->Release();
    EXPECT_EQ(MTLTexture::LiveCount(), texturesBefore);
    _renderingAPI = previousAPI;
}

// Shell surfaces a test pair is made from: a 16x8 colour and a depth/stencil surface.
struct ShellPair
{
    MetalDeviceRig& rig;
    MTLTexture* color;
    MTLTexture* depth;
    KorvoRenderSurface* c;
    KorvoRenderSurface* d;
    explicit ShellPair(MetalDeviceRig& r)
        : rig(r), color(r.NewTexture(MTLPixelFormatBGRA8Unorm, 16, 8)),
          depth(r.NewTexture(MTLPixelFormatDepth32Float, 16, 8))
    {
        KorvoRenderBufferDesc desc;
        desc.width = 16;
        desc.height = 8;
        c = KorvoCreateExternalColorSurfaceMTL(nullptr, color, nullptr, desc);
        d = KorvoCreateExternalDepthSurfaceMTL(nullptr, depth, nullptr, desc);
    }
    ~ShellPair()
    {
        KorvoDestroyExternalSurface(c);
        KorvoDestroyExternalSurface(d);
        color->Release();
        depth->Release();
    }
};

// The shell's target change on Metal finishes the open pass and activates its pair (mip 0, no
// cube face) on the Metal device; a null colour surface leaves the setup without colour.
TEST(ShellMetalTest, SetRenderTargetActivatesThePairOnTheDevice)
{
    MetalDeviceRig rig;
    ShellPair pair(rig);
    rig.StartFrame();
    rig.device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); // a pass on the back buffer is open
    MTLCommandLog().clear();
    KorvoSetRenderTarget(pair.c, pair.d);
    EXPECT_EQ(MetalDeviceRig::Commands("endEncoding").size(), 1u);
    EXPECT_EQ(rig.device->GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(rig.device->GetActiveRenderColorSurface(0).object, &pair.c->metal);
    EXPECT_EQ(rig.device->GetActiveRenderDepthSurface().object, &pair.d->metal);
    EXPECT_EQ(metal::g_KorvoFBO.mipLevel, 0);
    EXPECT_EQ(metal::g_KorvoFBO.cubemapFace, kCubeFaceUnknown);
    EXPECT_EQ(rig.device->GetActiveRenderSurfaceWidth(), 16);

    rig.device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0); // the next pass draws into the pair
    KorvoSetRenderTarget(nullptr, pair.d);
    EXPECT_EQ(rig.device->GetActiveRenderTargetCount(), 0);
    EXPECT_EQ(rig.device->GetActiveRenderColorSurface(0).object, nullptr);
    EXPECT_EQ(rig.device->GetActiveRenderDepthSurface().object, &pair.d->metal);
    rig.EndFrame();
    MTLFakeGPU::CompleteAll();
    std::vector<uint8_t> px(4);
    pair.color->getBytes(px.data(), 4, MTLRegion::Make3D(0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(px, std::vector<uint8_t>({0, 0, 255, 255})); // BGRA red
}

// A back-buffer change on Metal makes the pair the device's back buffer, then its current target.
TEST(ShellMetalTest, BackbufferChangeMakesThePairTheMetalDefault)
{
    MetalDeviceRig rig;
    ShellPair pair(rig);
    KorvoShellCallbacks callbacks;
    callbacks.selectedRenderingAPI = [] { return int(apiMetal); };
    callbacks.setRenderTarget = [](void* cs, void* ds) {
        KorvoSetRenderTarget(static_cast<KorvoRenderSurface*>(cs), static_cast<KorvoRenderSurface*>(ds));
    };
    callbacks.setDefaultFBOMTL = [](void* cs, void* ds) {
        metal::SetAsDefaultFBO(&static_cast<KorvoRenderSurface*>(cs)->metal,
                               &static_cast<KorvoRenderSurface*>(ds)->metal);
    };
    KorvoSetShellCallbacks(callbacks);
    KorvoReportBackbufferChange(pair.c, pair.d);
    KorvoSetShellCallbacks(KorvoShellCallbacks());
    // The device's back-buffer records take the pair's description and textures.
    const auto* color = static_cast<const RenderSurfaceMetal*>(rig.device->GetBackBufferColorSurface().object);
    const auto* depth = static_cast<const RenderSurfaceMetal*>(rig.device->GetBackBufferDepthSurface().object);
    ASSERT_TRUE(color && depth);
    EXPECT_EQ(color->texture, pair.color);
    EXPECT_EQ(color->width, 16);
    EXPECT_TRUE(color->backBuffer);
    EXPECT_EQ(depth->texture, pair.depth);
    EXPECT_EQ(rig.device->GetActiveRenderColorSurface(0).object, &pair.c->metal);
    EXPECT_EQ(rig.device->GetActiveRenderDepthSurface().object, &pair.d->metal);
}
} // namespace
