#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

namespace metal
{
GfxRenderTargetSetup g_KorvoFBO;
ActiveTargetRects g_KorvoFBOSetup;
bool g_KorvoFBOActivated = false;
RenderSurfaceMetal g_BackBufferColorSurface = {};
RenderSurfaceMetal g_BackBufferDepthSurface = {};

void ResetSurface(RenderSurfaceMetal& s)
{
    static_cast<RenderSurfaceBase&>(s) = RenderSurfaceBase();
    std::memset(static_cast<RenderSurfaceBase*>(&s), 0, sizeof(RenderSurfaceBase));
    s.samples = 1;
    s.dim = kTexDim2D;
    s.texture = nullptr;
    s.secondTexture = nullptr;
}

RenderSurfaceMetal* ActiveColorSurface(int index)
{
    if (index < 0 || index >= kMaxSupportedRenderTargets)
        return nullptr;
    return static_cast<RenderSurfaceMetal*>(g_KorvoFBO.color[index].object);
}
RenderSurfaceMetal* ActiveDepthSurface() { return static_cast<RenderSurfaceMetal*>(g_KorvoFBO.depth.object); }

bool IsDummySurface(const RenderSurfaceMetal* s) { return s && (s->flags & metal::kSurfaceNoStorage); }

MTLPixelFormat PixelFormat(const RenderSurfaceBase* surface)
{
    const RenderSurfaceMetal* s = static_cast<const RenderSurfaceMetal*>(surface);
    return !s || IsDummySurface(s) ? 0 : mtl::PixelFormatOf(s->texture);
}

MTLPixelFormat StencilPixelFormat(const RenderSurfaceBase* surface)
{
    const RenderSurfaceMetal* s = static_cast<const RenderSurfaceMetal*>(surface);
    return !s || IsDummySurface(s) || s->colorSurface ? 0 : mtl::PixelFormatOf(s->secondTexture);
}

namespace
{
RectInt WholeSurface(const RenderSurfaceBase* s, int mip)
{
    return s ? RectInt(0, 0, s->width >> mip, s->height >> mip) : RectInt(0, 0, 0, 0);
}

void UpdateViewport()
{
    const RectInt& r = g_KorvoFBOSetup.viewport;
    mtl::SetViewport(g_CurrentEncoder, r.x, r.y, r.width, r.height);
}
} // namespace

// [SECTION] The active target
void SetRenderTarget(const GfxRenderTargetSetup& setup)
{
    FinishCurrentRenderTarget();
    g_KorvoFBO = setup;
    g_KorvoFBOActivated = false;
    const int mip = std::clamp(setup.mipLevel, 0, 31);
    g_KorvoFBOSetup.viewport = g_KorvoFBOSetup.scissor = WholeSurface(setup.color[0].object, mip);
    // The next draw opens a new encoder: the device's state cache describes the old one.
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->InvalidateState();
}

void FinishCurrentRenderTarget()
{
    if (!g_KorvoFBOActivated)
        return;
    mtl::EndEncoding(g_CurrentEncoder);
    ReleaseObject(g_CurrentEncoder);
    RenderSurfaceMetal* color = ActiveColorSurface(0);
    if (color && color->texture && (color->flags & metal::kSurfaceHasMipMaps) && (color->flags & metal::kSurfaceAutoGenerateMips))
    {
        MTLBlitCommandEncoder* blit = mtl::NewBlitEncoder(g_CurrentCommandBuffer);
        if (blit)
            blit->generateMipmapsForTexture(color->texture);
        mtl::EndEncoding(blit);
        ReleaseObject(blit);
    }
    g_KorvoFBO.color[0] = RenderSurfaceHandle(&g_BackBufferColorSurface);
    g_KorvoFBO.depth = RenderSurfaceHandle(&g_BackBufferDepthSurface);
    g_KorvoFBO.mipLevel = 0;
    g_KorvoFBOSetup.viewport = g_KorvoFBOSetup.scissor = WholeSurface(&g_BackBufferColorSurface, 0);
    g_KorvoFBOActivated = false;
}

void SetupMetalFBO(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    if (!g_Classes.renderPass)
        return;
    const unsigned slice = unsigned(std::clamp<int>(g_KorvoFBO.cubemapFace, 0, 5));
    const unsigned level = unsigned(std::clamp(g_KorvoFBO.mipLevel, 0, 31));
    MTLRenderPassDescriptor pass;
    const int colorCount = std::clamp(g_KorvoFBO.colorCount, 0, 8);
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceMetal* s = ActiveColorSurface(i);
        if (!s || !s->texture)
            continue;
        MTLRenderPassColorAttachmentDescriptor& a = pass.colorAttachments[i];
        a.texture = s->texture;
        a.slice = slice;
        a.level = level;
        a.clearColor[0] = color.r;
        a.clearColor[1] = color.g;
        a.clearColor[2] = color.b;
        a.clearColor[3] = color.a;
        a.loadAction = (clearFlags & 1) ? MTLLoadActionClear
                       : g_KorvoFBO.colorLoadAction[i] == 2 ? MTLLoadActionDontCare
                                                            : MTLLoadActionLoad;
        a.storeAction = g_KorvoFBO.colorStoreAction[i] == 1 ? MTLStoreActionDontCare : MTLStoreActionStore;
        if (s->samples >= 2)
        {
            a.storeAction = MTLStoreActionMultisampleResolve;
            a.resolveTexture = s->secondTexture;
        }
    }
    RenderSurfaceMetal* d = ActiveDepthSurface();
    const unsigned depthLoad = g_KorvoFBO.depthLoadAction;
    // Depth and stencil clear for their clear flag or the setup's load action 1.
    auto DepthLoad = [&](unsigned clearFlag) {
        return (clearFlags & clearFlag) || depthLoad == 1 ? MTLLoadActionClear
               : depthLoad == 2                           ? MTLLoadActionDontCare
                                                          : MTLLoadActionLoad;
    };
    const unsigned depthStore =
        g_KorvoFBO.depthStoreAction == 1 || (d && d->samples >= 2) ? MTLStoreActionDontCare : MTLStoreActionStore;
    auto depthPart = [&](MTLRenderPassAttachmentDescriptor& a, MTLTexture* texture, unsigned clearFlag) {
        a.texture = texture;
        a.slice = slice;
        a.loadAction = DepthLoad(clearFlag);
        a.storeAction = depthStore;
    };
    if (d && d->texture && !IsDummySurface(d))
    {
        depthPart(pass.depthAttachment, d->texture, 2);
        pass.depthAttachment.clearDepth = depth;
    }
    if (d && d->secondTexture && !IsDummySurface(d))
    {
        depthPart(pass.stencilAttachment, d->secondTexture, 4);
        pass.stencilAttachment.clearStencil = stencil;
    }
    ReleaseObject(g_CurrentEncoder);
    g_CurrentEncoder = mtl::NewRenderEncoder(g_CurrentCommandBuffer, pass);
    g_KorvoFBOActivated = true;
    UpdateViewport();
    const RectInt& s = g_KorvoFBOSetup.scissor;
    mtl::SetScissorRect(g_CurrentEncoder, s.x, s.y, s.width, s.height);
}

void PrepareRenderTargetIfNeeded()
{
    if (!g_KorvoFBOActivated)
        SetupMetalFBO(0, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
}

void ClearRenderTarget(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    if (g_KorvoFBOActivated)
        GraphicsHelper::ClearByDrawingQuad(flags, color, depth, stencil, g_SharedPassContext);
    else
        SetupMetalFBO(flags, color, depth, stencil);
}

void SetActiveViewport(const RectInt& rect)
{
    g_KorvoFBOSetup.viewport = rect;
    if (g_KorvoFBOActivated)
        UpdateViewport();
}

void SetActiveScissor(const RectInt& rect)
{
    g_KorvoFBOSetup.scissor = rect;
    if (g_KorvoFBOActivated)
        mtl::SetScissorRect(g_CurrentEncoder, rect.x, rect.y, rect.width, rect.height);
}

void DisableScissor() { SetActiveScissor(WholeSurface(ActiveColorSurface(0), 0)); }

// [SECTION] Surfaces
MTLTextureDescriptor InitRenderSurfaceMetal(RenderSurfaceMetal& s, MTLPixelFormat format)
{
    MTLTextureDescriptor d;
    d.textureType = s.dim == kTexDimCUBE ? MTLTextureTypeCube : s.samples < 2 ? MTLTextureType2D
                                                                              : MTLTextureType2DMultisample;
    d.width = unsigned(std::max(0, s.width));
    d.height = unsigned(std::max(0, s.height));
    d.depth = 1;
    d.pixelFormat = format;
    d.arrayLength = 1;
    d.mipmapLevelCount = (s.flags & metal::kSurfaceHasMipMaps) ? unsigned(CalculateMipMapCount3D(s.width, s.height, 1)) : 1;
    d.sampleCount = unsigned(s.samples < 5 ? std::max(1, s.samples) : 4);
    ReleaseObject(s.texture);
    s.texture = g_Device && g_Classes.texture ? g_Device->newTexture(d) : nullptr;
    if (s.texture && s.textureID)
        TexturesMetal::AddCreatedTexture(s.textureID, s.texture, false);
    return d;
}

void CreateColorRenderSurface(ColorRenderSurfaceMetal* s, RenderTextureFormat format)
{
    const MTLPixelFormat pixelFormat = PixelFormat(format, (s->flags & metal::kSurfaceSRGB) != 0);
    if (IsDummySurface(s))
        return;
    MTLTextureDescriptor d = InitRenderSurfaceMetal(*s, pixelFormat);
    ReleaseObject(s->secondTexture);
    if (s->samples > 1 && g_Device)
    {
        d.sampleCount = 1;
        d.textureType = MTLTextureType2D;
        s->secondTexture = g_Device->newTexture(d);
    }
}

void CreateDepthRenderSurface(DepthRenderSurfaceMetal* s, DepthBufferFormat format)
{
    if (IsDummySurface(s))
        return;
    MTLTextureDescriptor d = InitRenderSurfaceMetal(*s, DepthPixelFormat(format));
    ReleaseObject(s->secondTexture);
    if (StencilPixelFormat(format) != 0 && g_Device)
    {
        d.pixelFormat = StencilPixelFormat(format);
        s->secondTexture = g_Device->newTexture(d);
    }
}

void DestroyRenderSurface(RenderSurfaceMetal* s)
{
    if (!s)
        return;
    if (s->textureID)
        TexturesMetal::RemoveCreatedTexture(s->textureID);
    ReleaseObject(s->texture);
    ReleaseObject(s->secondTexture);
}

// [SECTION] Shell entry points
void SetAsDefaultFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->SetBackBufferColorDepthSurface(color, depth);
}

namespace
{
void InitPlaceholder(RenderSurfaceMetal& s, bool color, const RenderSurfaceDesc& desc)
{
    ReleaseObject(s.texture);
    ReleaseObject(s.secondTexture);
    ResetSurface(s);
    s.colorSurface = color;
    s.width = desc.width;
    s.height = desc.height;
    s.backBuffer = desc.backBuffer;
    s.flags = metal::kSurfaceNoStorage;
}

RenderSurfaceMetal* Alloc(bool color)
{
    GfxDeviceMetal* device = GetMetalDevice();
    RenderSurfaceMetal* s = device ? static_cast<RenderSurfaceMetal*>(device->AllocRenderSurface(color)) : nullptr;
    if (s)
    {
        s->texture = nullptr;
        s->secondTexture = nullptr;
        ResetSurface(*s);
        s->colorSurface = color;
    }
    return s;
}
} // namespace

RenderSurfaceBase* CreateDummySurface(bool color, const RenderSurfaceDesc& desc)
{
    RenderSurfaceMetal* s = Alloc(color);
    if (s)
        InitPlaceholder(*s, color, desc);
    return s;
}

TextureID TextureIDFromSurface(RenderSurfaceMetal* surface, MTLTexture* texture)
{
    TextureID id = surface ? surface->textureID : 0;
    GfxDeviceMetal* device = GetMetalDevice();
    if (texture && id == 0 && device)
        id = device->CreateTextureID();
    if (id != 0)
        TexturesMetal::AddCreatedTexture(id, texture, false);
    return id;
}

RenderSurfaceMetal* CreateUpdateRenderSurface(RenderSurfaceMetal* surface, bool color, TextureDimension dimension,
                                              TextureID id, unsigned, unsigned flags, const RenderSurfaceDesc& desc)
{
    if (!surface)
        surface = Alloc(color);
    if (!surface)
        return nullptr;
    if (flags & metal::kSurfaceNoStorage)
    {
        InitPlaceholder(*surface, surface->colorSurface, desc);
        return surface;
    }
    surface->textureID = id;
    surface->flags = flags;
    surface->dim = dimension;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->depth = desc.depth;
    surface->samples = std::clamp(desc.samples, 1, 4);
    surface->backBuffer = desc.backBuffer;
    return surface;
}

// [SECTION] The final blit
namespace
{
const char kBlitShader[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VIn { float4 pos [[attribute(0)]]; };\n"
    "struct VOut { float4 pos [[position]]; float2 uv; };\n"
    "vertex VOut vprog(VIn in [[stage_in]]) { VOut o; o.pos = float4(in.pos.xy, 0, 1); o.uv = in.pos.zw; return o; }\n"
    "constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);\n"
    "fragment half4 fshader(VOut in [[stage_in]], texture2d<half> tex [[texture(0)]])\n"
    "{ return tex.sample(blitSampler, in.uv); }\n";
const float kQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
} // namespace

BlitFramebufferDrawQuad::~BlitFramebufferDrawQuad()
{
    ReleaseObject(vertexFunction);
    ReleaseObject(fragmentFunction);
    ReleaseObject(vertexBuffer);
    ReleaseObject(indexBuffer);
    ReleaseObject(pipeline);
}

bool InitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice&, RenderSurfaceMetal* target)
{
    if (!quad.vertexFunction)
    {
        MTLLibrary* library = CreateMTLLibraryFromSource(kBlitShader, sizeof(kBlitShader) - 1);
        if (library)
        {
            quad.vertexFunction = library->newFunctionWithName("vprog");
            quad.fragmentFunction = library->newFunctionWithName("fshader");
            library->Release();
        }
        ReleaseObject(quad.vertexBuffer);
        ReleaseObject(quad.indexBuffer);
        quad.vertexBuffer = CreateBuffer(kQuad, sizeof(kQuad));
        quad.indexBuffer = CreateBuffer(kQuadIndices, sizeof(kQuadIndices));
        quad.vertexDescriptor = MTLVertexDescriptor();
        quad.vertexDescriptor.attributes[0] = {MTLVertexFormatFloat4, 0, 0};
        quad.vertexDescriptor.layouts[0].stride = 16;
        quad.vertexDescriptor.layouts[0].stepFunction = MTLVertexStepFunctionPerVertex;
        quad.vertexDescriptor.layouts[0].stepRate = 1;
        quad.vertexDescriptor.layouts[0].set = true;
    }
    const MTLPixelFormat format = target ? mtl::PixelFormatOf(target->texture) : 0;
    if (quad.target && quad.pipeline && quad.pipelineFormat == format)
    {
        quad.target = target;
        return quad.vertexFunction != nullptr;
    }
    MTLRenderPipelineDescriptor d;
    d.sampleCount = 1;
    d.colorAttachments[0].pixelFormat = format;
    d.vertexFunction = quad.vertexFunction;
    d.fragmentFunction = quad.fragmentFunction;
    d.vertexDescriptor = quad.vertexDescriptor;
    d.label = "Final Blit";
    ReleaseObject(quad.pipeline);
    MTLError* error = nullptr;
    quad.pipeline = g_Device ? g_Device->newRenderPipelineStateWithDescriptor(d, &error) : nullptr;
    if (error)
    {
        ErrorString(Format("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription.c_str(),
                           error->localizedFailureReason.c_str()));
        error->Release();
    }
    quad.target = target;
    quad.pipelineFormat = format;
    return quad.vertexFunction != nullptr;
}

void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice&, TextureID source)
{
    if (g_CurrentEncoder)
    {
        mtl::EndEncoding(g_CurrentEncoder);
        ReleaseObject(g_CurrentEncoder);
    }
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = quad.target ? quad.target->texture : nullptr;
    pass.colorAttachments[0].loadAction = MTLLoadActionDontCare;
    pass.colorAttachments[0].storeAction = MTLStoreActionStore;
    MTLRenderCommandEncoder* encoder = mtl::NewRenderEncoder(g_CurrentCommandBuffer, pass);
    mtl::SetRenderPipelineState(encoder, quad.pipeline);
    mtl::SetCullMode(encoder, 0);
    mtl::SetVertexBuffer(encoder, quad.vertexBuffer, 0, 0);
    mtl::SetFragmentTexture(encoder, TexturesMetal::GetNativeTexture(source), 0);
    mtl::DrawIndexedPrimitives(encoder, 3, 6, 0, quad.indexBuffer, 0);
    mtl::EndEncoding(encoder);
    ReleaseObject(encoder);
}
} // namespace metal

// [SECTION] Device render-target slots
void GfxDeviceMetal::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    const GfxRenderTargetSetup& active = metal::g_KorvoFBO;
    const bool same = std::memcmp(active.color, setup.color, sizeof(setup.color)) == 0 &&
                      active.depth == setup.depth && active.colorCount == setup.colorCount &&
                      active.mipLevel == setup.mipLevel && active.cubemapFace == setup.cubemapFace;
    if (same)
        return;
    ++m_Stats.GetStateCounters().renderTargetChanges;
    InvalidateState();
    metal::SetRenderTarget(setup);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? metal::g_KorvoFBO.color[index] : RenderSurfaceHandle();
}
RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const { return metal::g_KorvoFBO.depth; }
int GfxDeviceMetal::GetActiveRenderTargetCount() const { return metal::g_KorvoFBO.colorCount; }

bool GfxDeviceMetal::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(surface);
    metal::CreateColorRenderSurface(s, format);
    return true;
}

bool GfxDeviceMetal::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    metal::CreateDepthRenderSurface(static_cast<RenderSurfaceMetal*>(surface), format);
    return true;
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    metal::DestroyRenderSurface(static_cast<RenderSurfaceMetal*>(surface));
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (!destination || !source || destination == source)
        return;
    RenderSurfaceMetal* d = static_cast<RenderSurfaceMetal*>(destination);
    const RenderSurfaceMetal* s = static_cast<const RenderSurfaceMetal*>(source);
    static_cast<RenderSurfaceBase&>(*d) = static_cast<const RenderSurfaceBase&>(*s);
    mtl::Assign(d->texture, s->texture);
    mtl::Assign(d->secondTexture, s->secondTexture);
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(source.object);
    RenderSurfaceMetal* d = static_cast<RenderSurfaceMetal*>(destination.object);
    if (!s || !d)
        return;
    mtl::Assign(d->texture, s->secondTexture);
    TexturesMetal::AddCreatedTexture(d->textureID, d->texture, false);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface.object)
        surface.object->loadAction = 2;
}
