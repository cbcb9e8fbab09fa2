#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdio>

bool g_MetalDumpShaders = false;

namespace metal
{
MTLDevice* g_Device = nullptr;
MTLCommandQueue* g_CommandQueue = nullptr;
MTLCommandBuffer* g_CurrentCommandBuffer = nullptr;
MTLRenderCommandEncoder* g_CurrentEncoder = nullptr;
std::atomic<int32_t> g_FrameCounter{0};
std::atomic<int32_t> g_SafeFrame{0};
DescriptorClasses g_Classes;

namespace
{
ShellHooks s_Hooks;
}

void SetShellHooks(const ShellHooks& hooks) { s_Hooks = hooks; }
const ShellHooks& GetShellHooks() { return s_Hooks; }

void InitMetalSupport()
{
    const void* bundle = s_Hooks.bundle ? s_Hooks.bundle() : nullptr;
    const MTLClass** slots[] = {&g_Classes.depthStencil,
                                &g_Classes.stencil,
                                &g_Classes.renderPipeline,
                                &g_Classes.renderPipelineColorAttachment,
                                &g_Classes.renderPass,
                                &g_Classes.renderPassAttachment,
                                &g_Classes.renderPassColorAttachment,
                                &g_Classes.renderPassDepthAttachment,
                                &g_Classes.renderPassStencilAttachment,
                                &g_Classes.sampler,
                                &g_Classes.vertex,
                                &g_Classes.vertexAttribute,
                                &g_Classes.vertexBufferLayout,
                                &g_Classes.texture};
    static const char* const kNames[] = {"MTLDepthStencilDescriptor",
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
    for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i)
        *slots[i] = MTLBundleClassNamed(bundle, kNames[i]);
}

// [SECTION] Frames
void StartFrameRendering()
{
    mtl::Assign(g_CommandQueue, s_Hooks.commandQueue ? s_Hooks.commandQueue() : nullptr);
    if (!g_CurrentCommandBuffer)
        g_CurrentCommandBuffer = mtl::NewCommandBuffer(g_CommandQueue);
}

void RenewCommandBuffer()
{
    ReleaseObject(g_CurrentCommandBuffer);
    g_CurrentCommandBuffer = mtl::NewCommandBuffer(g_CommandQueue);
}

void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    const int32_t frame = g_FrameCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    StartFrameRendering();
    GfxDeviceMetal* device = GetMetalDevice();
    if (!device)
        return;
    device->SetBackBufferColorDepthSurface(color, depth);
    g_BackBufferColorSurface.loadAction = 1;
    g_BackBufferDepthSurface.loadAction = 1;
    RenderSurfaceHandle colorHandle(device->GetBackBufferColorSurface());
    GraphicsHelper::SetRenderTargets(*device, 1, &colorHandle, device->GetBackBufferDepthSurface(), 0,
                                     kCubeFaceUnknown, 0);
    device->StartFrameRendering(frame);
}

MTLCommandBuffer* PrepareEndFrame()
{
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->SyncBuffers();
    MTLCommandBuffer* buffer = g_CurrentCommandBuffer;
    g_CurrentCommandBuffer = nullptr;
    if (buffer)
    {
        const int32_t frame = g_FrameCounter.load();
        buffer->addCompletedHandler([frame](MTLCommandBuffer*) { g_SafeFrame.store(frame); });
    }
    return buffer;
}

void ResetGlobalsForTests()
{
    mtl::EndEncoding(g_CurrentEncoder);
    ReleaseObject(g_CurrentEncoder);
    ReleaseObject(g_CurrentCommandBuffer);
    ReleaseObject(g_CommandQueue);
    ReleaseObject(g_Device);
    g_FrameCounter = 0;
    g_SafeFrame = 0;
    g_Classes = DescriptorClasses();
    g_KorvoFBO = GfxRenderTargetSetup();
    g_KorvoFBOSetup = ActiveTargetRects();
    g_KorvoFBOActivated = false;
    for (RenderSurfaceMetal* s : {&g_BackBufferColorSurface, &g_BackBufferDepthSurface})
    {
        ReleaseObject(s->texture);
        ReleaseObject(s->secondTexture);
        ResetSurface(*s);
    }
    s_Hooks = ShellHooks();
}
} // namespace metal

MTLCommandBuffer* KorvoCurrentMTLCommandBufferFromDevice() { return metal::g_CurrentCommandBuffer; }

// [SECTION] Creation and capabilities
void GraphicsCaps::InitMetal()
{
    MTLDevice* device = metal::g_Device;
    printf_console("Initializing Metal device caps: %s\n", device->name.c_str());
    rendererString = device->name;
    vendorString = "Apple";
    driverVersionString = "Metal";
    fullVersionString = "Metal";
    driverInfoString = "Metal";
    vendorID = 0;
    rendererID = 0;
    shaderLevel = 30;
    requiredShaderChannels = 134;
    videoMemoryMB = EstimateVideoMemoryMB(GetGraphicsCapsPhysicalMemoryMB());
    usesGLConventions = false;
    needsTexelOffset = false;
    maxAnisoLevel = 16;
    maxTexUnits = maxTexCoords = maxTexImageUnits = 16;
    maxTextureSize = maxCubeMapSize = maxRenderTextureSize = 4096;
    maxMRTs = 4;
    hasDeferredShadingHDR = false;
    hasAnisoFilter = hasMipLevelBias = hasMipMaxLevel = hasMultiSample = true;
    hasMultiSampleAutoResolve = hasBackbufferMultiSample = false;
    hasBlendSquare = hasSeparateAlphaBlend = hasBlendSub = hasBlendMinMax = true;
    hasBlendLogicOps = hasBlendAdvanced = hasBlendAdvancedCoherent = false;
    hasS3TCCompression = hasTimerQuery = false;
    hasAutoMipMapGeneration = true;
    for (int f = 9; f <= 12; ++f)
        supportsTextureFormat[f] = false;
    for (int f : {14, 15, 16, 17, 18, 19, 20, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47})
        supportsTextureFormat[f] = true;
    for (int f : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        supportsRenderTextureFormat[f] = true;
    int mask = 20;
    if (device->respondsToSelector("supportsTextureSampleCount:"))
    {
        mask = 0;
        for (int samples : {2, 4, 8})
            if (device->supportsTextureSampleCount(unsigned(samples)))
                mask |= 1 << samples;
    }
    for (int32_t& m : msaaSampleCountsColor)
        m = mask;
    for (int32_t& m : msaaSampleCountsColorSRGB)
        m = mask;
    for (int32_t& m : msaaSampleCountsDepth)
        m = mask;
    pointShadowCubemapARGB32 = hasNativeQuads = false;
    has3DTextures = true;
    npotTextures = npotRenderTextures = 2;
    compressedTexturesNeedPOT = false;
    hasSRGBReadWrite = true;
    hasComputeShader = hasInstancing = false;
    clearHonoursViewport = false;
    hasRenderToTexture = hasRenderToCubemap = true;
    hasRenderTo3D = false;
    hasStencil = hasRenderTargetStencil = hasNativeDepthTexture = hasStencilInDepthTexture = true;
    hasNativeShadowMap = prefersRenderTargetClear = opaqueSortDefaultIsMode2 = hasTwoSidedStencil = true;
    usesRGBMLightmaps = false;
    hasGPUSkinning = false;
    has16BitFloatVertex = true;
    needsVertexColorSwizzle = false;
    immediateUsesDynamicVBO = true;
    immediateUsesAttributeComponents = true;
    hasDeferredRenderLoop = false;
    hasSparseTextures = 0;
    disableSoftShadows = false;
}

GfxDevice* CreateMetalGfxDevice()
{
    const metal::ShellHooks& hooks = metal::GetShellHooks();
    metal::InitMetalSupport();
    if (hooks.initMainScreenRendering)
        hooks.initMainScreenRendering();
    unsigned width = 0, height = 0;
    if (hooks.screenSize)
        hooks.screenSize(width, height);
    printf_console("Init: screen size %ux%u\n", width, height);
    mtl::Assign(metal::g_Device, hooks.device ? hooks.device() : nullptr);
    if (!metal::g_Device)
        return nullptr;
    GetGraphicsCaps().InitMetal();
    return new GfxDeviceMetal();
}

namespace
{
GfxDevice* CreateForRenderer(GfxDeviceRenderer) { return CreateMetalGfxDevice(); }

GpuProgram* ConstructMetalProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                  CreateGpuProgramOutput&)
{
    return CreateMetalShaderVistrel(type, source);
}

int BlendFactor(int mode)
{
    static const int kBlendModeMetal[] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return mode >= 0 && mode < 11 ? kBlendModeMetal[mode] : 0;
}
int BlendOperation(int op) { return op >= 0 && op <= 4 ? op : 0; }
int CompareFunction(int f)
{
    static const int kCompareFunctionsMetal[] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    return f >= 0 && f < 9 ? kCompareFunctionsMetal[f] : 7;
}
int StencilOp(int op) { return op >= 0 && op < 8 ? op : 0; }

unsigned VertexFormat(const ChannelInfo& c)
{
    switch (c.format)
    {
    case kChannelFormatFloat:
        return c.dimension >= 1 && c.dimension <= 4 ? MTLVertexFormatFloat + c.dimension - 1 : MTLVertexFormatInvalid;
    case kChannelFormatFloat16:
        return c.dimension >= 2 && c.dimension <= 4 ? MTLVertexFormatHalf2 + c.dimension - 2 : MTLVertexFormatInvalid;
    case kChannelFormatColor:
        return MTLVertexFormatUChar4Normalized;
    case kChannelFormatByte:
        return c.dimension >= 2 && c.dimension <= 4 ? MTLVertexFormatUChar2 + c.dimension - 2 : MTLVertexFormatInvalid;
    default:
        return MTLVertexFormatInvalid;
    }
}
} // namespace

void RegisterMetalGfxDevice()
{
    SetGfxRendererCreateFunction(kGfxRendererMetal, &CreateForRenderer);
    SetGpuProgramConstructor(kGpuProgramBackEndMetal, &ConstructMetalProgram);
}

GfxDeviceMetal* GetMetalDevice()
{
    GfxDevice* device = GetUncheckedRealGfxDevice();
    return device && device->GetRenderer() == kGfxRendererMetal ? dynamic_cast<GfxDeviceMetal*>(device) : nullptr;
}

// [SECTION] Construction
GfxDeviceMetal::GfxDeviceMetal()
{
    m_WorldMatrix.SetZero();
    m_ProjectionMatrix.SetZero();
    m_WorldViewMatrix.SetZero();
    for (RenderSurfaceMetal* s : {&metal::g_BackBufferColorSurface, &metal::g_BackBufferDepthSurface})
    {
        ReleaseObject(s->texture);
        ReleaseObject(s->secondTexture);
        metal::ResetSurface(*s);
        s->backBuffer = true;
    }
    metal::g_BackBufferColorSurface.colorSurface = true;
    m_BackBufferColor = &metal::g_BackBufferColorSurface;
    m_BackBufferDepth = &metal::g_BackBufferDepthSurface;
    m_ConstantBuffers.NewFrame();
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_IsInitialized = true;
    m_MaxBufferedFrames = -1;
    m_GlobalDepthBias = 0;
    m_GlobalSlopeDepthBias = 0;
    m_UserBackfaceMode = false;
    const float white[4] = {1, 1, 1, 1};
    m_WhiteVertexBuffer = metal::CreateBuffer(white, sizeof(white));
    m_DefaultChannel.stream = 4;
    m_DefaultChannel.offset = 0;
    m_DefaultChannel.format = kChannelFormatFloat;
    m_DefaultChannel.dimension = 4;
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    DeleteDynamicVBO();
    CleanupSharedBuffers();
    m_VertexDeclarations.Clear();
    m_ConstantBuffers.Clear();
    m_Textures.ClearTextureResources();
    ReleaseObject(m_WhiteVertexBuffer);
    for (auto& entry : m_Pipelines)
        ReleaseObject(entry.second);
    for (auto& entry : m_DepthStencils)
        ReleaseObject(entry.second);
}

void GfxDeviceMetal::InvalidateState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    for (int i = 0; i < 4; ++i)
    {
        m_BoundVertexBuffers[i] = nullptr;
        m_BoundVertexBufferOffsets[i] = -1;
    }
    m_CurrentPipeline = nullptr;
    m_StencilRef = -1;
}

void GfxDeviceMetal::Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    metal::ClearRenderTarget(flags, color, depth, stencil);
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    m_TransformDirty |= 4;
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

// [SECTION] State objects
DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& s)
{
    DeviceBlendState& o = m_BlendStates[s];
    o.sourceState = s;
    return &o;
}
DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& s)
{
    DeviceDepthState& o = m_DepthStates[s];
    o.sourceState = s;
    return &o;
}
DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& s)
{
    DeviceStencilState& o = m_StencilStates[s];
    o.sourceState = s;
    return &o;
}
DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& s)
{
    DeviceRasterState& o = m_RasterStates[s];
    o.sourceState = s;
    return &o;
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state) { m_BlendState = state; }
void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state == m_RasterState)
        return;
    m_RasterState = state;
    m_RasterDirty = true;
}
void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_DepthState)
        return;
    m_DepthState = state;
    m_DepthStencilDirty = true;
}
void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_StencilState && stencilRef == m_StencilRef)
        return;
    m_StencilState = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}
void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = enable;
    m_RasterDirty = true;
}
void GfxDeviceMetal::SetForceCullMode(CullMode mode)
{
    if (mode == m_ForceCullMode)
        return;
    m_ForceCullMode = mode;
    m_RasterDirty = true;
}
void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire == m_Wireframe)
        return;
    m_Wireframe = wire;
    m_RasterDirty = true;
}
void GfxDeviceMetal::SetBackfaceMode(bool backface)
{
    if (backface == m_BackfaceMode)
        return;
    m_BackfaceMode = backface;
    m_RasterDirty = true;
}
void GfxDeviceMetal::SetGlobalDepthBias(float factor, float units)
{
    m_GlobalDepthBias = factor;
    m_GlobalSlopeDepthBias = units;
    m_RasterDirty = true;
}

// [SECTION] Transforms
void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    m_TransformDirty |= 1;
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_TransformDirty |= 3;
    Matrix4x4f* matrices = m_BuiltinParamValues.matrices;
    matrices[kShaderMatView] = matrix;
    MultiplyMatrices4x4(&matrices[kShaderMatProj], &matrix, &matrices[kShaderMatViewProj]);
    m_WorldMatrix.SetIdentity();
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Matrix4x4f& builtin = m_BuiltinParamValues.matrices[kShaderMatProj];
    builtin = matrix;
    m_ProjectionMatrix = matrix;
    CalculateDeviceProjectionMatrix(builtin, GetGraphicsCaps().usesGLConventions, m_InvertProjectionMatrix);
    m_TransformDirty |= 4;
}

void GfxDeviceMetal::UpdateWorldViewMatrix() const
{
    if (m_TransformDirty & 3)
    {
        MultiplyMatrices4x4(&m_BuiltinParamValues.matrices[kShaderMatView], &m_WorldMatrix, &m_WorldViewMatrix);
        m_TransformDirty &= ~3u;
    }
}

const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix() const
{
    UpdateWorldViewMatrix();
    return m_WorldViewMatrix;
}

// [SECTION] Viewport and scissor
void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    RectInt flipped = rect;
    RenderSurfaceMetal* color = metal::ActiveColorSurface(0);
    if (color && color->backBuffer)
        FlipRectForViewport(flipped, color->height);
    metal::SetActiveViewport(flipped);
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    RectInt flipped = rect;
    RenderSurfaceMetal* color = metal::ActiveColorSurface(0);
    if (color && color->backBuffer)
        FlipRectForViewport(flipped, color->height);
    metal::SetActiveScissor(flipped);
}

void GfxDeviceMetal::DisableScissor() { metal::DisableScissor(); }

// [SECTION] Frames
void GfxDeviceMetal::BeginFrame()
{
    const metal::ShellHooks& hooks = metal::GetShellHooks();
    if (m_FrameSeen != metal::g_FrameCounter.load())
    {
        if (hooks.startFrameRendering)
            hooks.startFrameRendering();
        RenderSurfaceMetal* color = hooks.backbufferColor ? hooks.backbufferColor() : nullptr;
        RenderSurfaceMetal* depth = hooks.backbufferDepth ? hooks.backbufferDepth() : nullptr;
        if (color)
            CopyRenderSurfaceDesc(&metal::g_BackBufferColorSurface, color);
        if (depth)
            CopyRenderSurfaceDesc(&metal::g_BackBufferDepthSurface, depth);
        m_FrameSeen = metal::g_FrameCounter.load();
    }
    m_InsideFrame = true;
    metal::StartFrameRendering();
}

void GfxDeviceMetal::EndFrame() { m_InsideFrame = false; }

void GfxDeviceMetal::PresentFrame()
{
    metal::FinishCurrentRenderTarget();
    CallGfxPresentCallback(&m_Stats);
    InvalidateState();
}

// [SECTION] Debug names
void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    if (name)
        mtl::SetLabel(TexturesMetal::GetNativeTexture(texture), name);
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(surface);
    if (!s || !name || metal::IsDummySurface(s))
        return;
    mtl::SetLabel(s->texture, name);
    mtl::SetLabel(s->secondTexture, name);
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer && name)
        mtl::SetLabel(static_cast<BufferMetalImpl*>(buffer)->GetCurrentBuffer(), name);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program && name)
        static_cast<GpuProgramMetal*>(program)->SetName(name);
}

void* GfxDeviceMetal::GetNativeGfxDevice()
{
    const metal::ShellHooks& hooks = metal::GetShellHooks();
    return hooks.device ? hooks.device() : nullptr;
}

// [SECTION] Pipeline and depth-stencil caches
MTLRenderPipelineState* GfxDeviceMetal::GetPipeline(const PipeKey& key)
{
    auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second;
    MTLRenderPipelineState* pipeline = nullptr;
    if (metal::g_Classes.renderPipeline)
    {
        MTLRenderPipelineDescriptor d;
        d.depthAttachmentPixelFormat = key.depthFormat;
        d.stencilAttachmentPixelFormat = key.stencilFormat;
        d.sampleCount = unsigned(key.sampleCount);
        const int colorCount = std::clamp(metal::g_KorvoFBO.colorCount, 0, 8);
        for (int i = 0; i < colorCount; ++i)
        {
            MTLRenderPipelineColorAttachmentDescriptor& a = d.colorAttachments[i];
            a.pixelFormat = key.colorFormats[i];
            const GfxBlendState* b = key.blendState ? &key.blendState->sourceState : nullptr;
            if (!b || key.colorFormats[i] == 0)
                continue;
            const bool passThrough = b->sourceBlend == 1 && b->destinationBlend == 0 && b->sourceBlendAlpha == 1 &&
                                     b->destinationBlendAlpha == 0 && b->blendOperation == 0 &&
                                     b->blendOperationAlpha == 0 && b->colorWriteMask == 15;
            if (passThrough)
                continue;
            a.blendingEnabled = true;
            a.rgbBlendOperation = unsigned(BlendOperation(b->blendOperation));
            a.alphaBlendOperation = unsigned(BlendOperation(b->blendOperationAlpha));
            a.sourceRGBBlendFactor = unsigned(BlendFactor(b->sourceBlend));
            a.sourceAlphaBlendFactor = unsigned(BlendFactor(b->sourceBlendAlpha));
            a.destinationRGBBlendFactor = unsigned(BlendFactor(b->destinationBlend));
            a.destinationAlphaBlendFactor = unsigned(BlendFactor(b->destinationBlendAlpha));
            a.writeMask = b->colorWriteMask;
        }
        d.vertexFunction = key.vertexProgram ? key.vertexProgram->GetFunction() : nullptr;
        d.fragmentFunction = key.fragmentProgram ? key.fragmentProgram->GetFunction() : nullptr;
        if (key.fragmentProgram && key.fragmentProgram->HasName())
            d.label = key.fragmentProgram->GetName();
        if (g_MetalDumpShaders)
            printf_console("pipeline vertex: %p '%s', fragment: %p '%s'\n", (void*)key.vertexProgram,
                           key.vertexProgram ? key.vertexProgram->GetName().c_str() : "",
                           (void*)key.fragmentProgram,
                           key.fragmentProgram ? key.fragmentProgram->GetName().c_str() : "");
        const ChannelAssigns& channels = key.Channels();
        bool streamUsed[5] = {};
        if (metal::g_Classes.vertex)
            for (int i = 0; i < 16; ++i)
            {
                const VertexComponent target = VertexComponent(kVertexCompAttrib0 + i);
                if (!(channels.GetTargetMap() & (1u << target)))
                    continue;
                const int source = channels.GetSourceForTarget(target);
                ChannelInfo c = m_DefaultChannel;
                if (source >= 0 && source < kShaderChannelCount && key.declaration &&
                    key.declaration->channels.channels[source].dimension != 0)
                    c = key.declaration->channels.channels[source];
                MTLVertexAttributeDescriptor& attribute = d.vertexDescriptor.attributes[i];
                attribute.format = VertexFormat(c);
                attribute.offset = c.offset;
                attribute.bufferIndex = c.stream + 1u;
                if (c.stream < 5)
                    streamUsed[c.stream] = true;
            }
        for (int s = 0; s < 4; ++s)
            if (key.streamStrides[s] != 0 && streamUsed[s])
            {
                MTLVertexBufferLayoutDescriptor& layout = d.vertexDescriptor.layouts[s + 1];
                layout.stride = key.streamStrides[s];
                layout.stepFunction = MTLVertexStepFunctionPerVertex;
                layout.stepRate = 1;
                layout.set = true;
            }
        if (streamUsed[4])
        {
            MTLVertexBufferLayoutDescriptor& layout = d.vertexDescriptor.layouts[5];
            layout.stride = 16;
            layout.stepFunction = MTLVertexStepFunctionConstant;
            layout.stepRate = 0;
            layout.set = true;
        }
        MTLError* error = nullptr;
        pipeline = metal::g_Device ? metal::g_Device->newRenderPipelineStateWithDescriptor(d, &error) : nullptr;
        if (error)
        {
            ErrorString(Format("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription.c_str(),
                               error->localizedFailureReason.c_str()));
            error->Release();
        }
    }
    m_Pipelines.emplace(key, pipeline);
    return pipeline;
}

MTLDepthStencilState* GfxDeviceMetal::GetDepthStencil(const DepthStencilKey& key)
{
    auto found = m_DepthStencils.find(key);
    if (found != m_DepthStencils.end())
        return found->second;
    MTLDepthStencilDescriptor d;
    MTLStencilDescriptor front, back;
    bool hasFront = false, hasBack = false;
    if (key.stencilState && key.hasStencil && metal::g_Classes.stencil)
    {
        const GfxStencilState& s = key.stencilState->sourceState;
        auto make = [&](const GfxStencilFace& face, MTLStencilDescriptor& out) {
            out.stencilCompareFunction = unsigned(CompareFunction(face.compare));
            out.stencilFailureOperation = unsigned(StencilOp(face.fail));
            out.depthFailureOperation = unsigned(StencilOp(face.depthFail));
            out.depthStencilPassOperation = unsigned(StencilOp(face.pass));
            out.readMask = s.readMask;
            out.writeMask = s.writeMask;
        };
        if (s.front.compare != 0)
        {
            make(s.front, front);
            hasFront = true;
        }
        if (s.back.compare != 0)
        {
            make(s.back, back);
            hasBack = true;
        }
    }
    const GfxDepthState* depth = key.depthState ? &key.depthState->sourceState : nullptr;
    d.depthCompareFunction = unsigned(CompareFunction(depth ? depth->compareFunction : 0));
    d.depthWriteEnabled = depth && depth->writeDepth ? key.hasDepth != 0 : false;
    const metal::ShellHooks& hooks = metal::GetShellHooks();
    const bool newer = hooks.ios81OrNewer && hooks.ios81OrNewer();
    const bool swap = !newer && key.mirrored;
    d.hasFrontFaceStencil = swap ? hasBack : hasFront;
    d.frontFaceStencil = swap ? back : front;
    d.hasBackFaceStencil = swap ? hasFront : hasBack;
    d.backFaceStencil = swap ? front : back;
    char label[32];
    std::snprintf(label, sizeof(label), "DepthState_#%i", int(m_DepthStencils.size()));
    d.label = label;
    MTLDepthStencilState* state = nullptr;
    if (metal::g_Classes.depthStencil && metal::g_Device)
        state = metal::g_Device->newDepthStencilStateWithDescriptor(d);
    m_DepthStencils.emplace(key, state);
    return state;
}
