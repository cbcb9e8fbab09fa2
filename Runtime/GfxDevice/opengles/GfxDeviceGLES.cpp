#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Classes/Korvo/ContextGLES.h"
#include "Classes/Korvo/KorvoRenderSurface.h"
#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GpuProgramsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStatesGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

GfxDeviceLevelGL g_RequestedGLLevel = kGfxLevelUninitialized;

namespace
{
gl::ProcResolver s_EntryPointResolver = nullptr;

const int kFilterBilinear = 1, kFilterTrilinear = 2;
const int kRenderTextureFormatARGBHalf = 2;
}

// [SECTION] Creation
GfxDeviceLevelGL GetGfxDeviceLevelForRenderer(GfxDeviceRenderer renderer, int selectedVersion)
{
    switch (renderer)
    {
    case kGfxRendererGLCore: return kGfxLevelCore45;
    case kGfxRendererGLES3:
        return selectedVersion >= 2 && selectedVersion <= 5 ? (GfxDeviceLevelGL)(selectedVersion - 1) : kGfxLevelES31AEP;
    case kGfxRendererGLES2: return kGfxLevelES2;
    default: return kGfxLevelUninitialized;
    }
}

GfxDeviceGLES* CreateGLESGfxDevice(GfxDeviceRenderer renderer)
{
    const GfxDeviceLevelGL level = GetGfxDeviceLevelForRenderer(renderer, KorvoGetSelectedGLESVersion());
    GfxDeviceGLES* device = KORVO_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (!device->Init(level))
    {
        KORVO_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

GfxDevice* CreateGLESGfxDeviceForRenderer(GfxDeviceRenderer renderer) { return CreateGLESGfxDevice(renderer); }

void GfxDeviceGLES::SetEntryPointResolver(gl::ProcResolver resolver) { s_EntryPointResolver = resolver; }

GfxDeviceGLES::GfxDeviceGLES()
{
    m_State.api = &m_Api;
    m_State.barriers.SetApi(&m_Api);
    m_State.computeBuffers = this;
}

bool GfxDeviceGLES::Init(GfxDeviceLevelGL level)
{
    // 1.
    g_RequestedGLLevel = level;
    if (!ContextGLES::Create(level == kGfxLevelES2 ? 2 : 3))
    {
        ErrorString("OpenGLES: the graphics context could not be created");
        return false;
    }
    // 2.
    g_DeviceStateGLES = &m_State;
    m_State.stateObjectSource = this;
    // 3.
    if (level == kGfxLevelES2)
        m_Renderer = kGfxRendererGLES2;
    else if (IsGfxLevelES3(level))
        m_Renderer = kGfxRendererGLES3;
    else if (IsGfxLevelCore(level))
        m_Renderer = kGfxRendererGLCore;
    // 4. - 5.
    m_Context = KORVO_NEW(GfxContextGLES, kMemGfxDevice)();
    const std::vector<std::string> missing = m_Api.Init(*m_Context, level, s_EntryPointResolver);
    if (!missing.empty())
    {
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        ErrorString("OpenGLES: the driver lacks core entry points: " + names);
        return false;
    }
    // 6. - 7.
    m_State.api = &m_Api;
    gGL = &m_Api;
    SetActiveContext(GfxContextGLES::MainContextHandle());
    // 8.
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    printf_console("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsGfxLevelES(level) ? " ES " : " ",
                   g.majorVersion, g.minorVersion);
    // 9. - 10.
    InitCommonState();
    InvalidateState();
    // 11. - 12.
    m_IsInitialized = true;
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    RegisterGlslGpuProgramGLES();
    PluginsSetGraphicsDevice(nullptr, m_Renderer, kGfxDeviceEventInitialize);
    return true;
}

void GfxDeviceGLES::InitCommonState()
{
    GfxDepthState depth;
    std::memset(&depth, 0, sizeof(depth));
    m_State.defaultDepthState = gles::CreateDepthState(m_State, depth);
    GfxBlendState blend{};
    blend.sourceBlend = blend.sourceBlendAlpha = 1;
    m_State.defaultBlendState = gles::CreateBlendState(m_State, blend);
    gles::InvalidatePipelineStates(*m_Context, m_State);
    m_State.requestedRasterState = m_State.rasterState;
    m_State.activeGpuProgram = nullptr;
    m_State.activeProgramParams = nullptr;
    m_State.activeProgram = 0;
    m_State.randomWriteTargetMask = m_State.randomWriteBufferMask = 0;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    ContextGLES::Acquire();
    if (m_IsInitialized)
        PluginsSetGraphicsDevice(nullptr, m_Renderer, kGfxDeviceEventShutdown);
    CleanupSharedBuffers();
    DeleteDynamicVBO();
    if (m_State.api == &m_Api && gGL == &m_Api)
    {
        TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
        ReleaseComputeResources();
        m_State.constantBuffers.Clear();
        ReleaseBufferManagerGLES();
        if (GetGraphicsCaps().gles.hasSamplerObjects)
            for (GLuint& sampler : m_State.builtinSamplers)
                if (sampler)
                    m_Api.DeleteSampler(sampler);
        if (m_Context)
            for (GfxContextGLES::Instance* instance : {m_Context->GetMainInstance(), m_Context->GetCurrentInstance()})
                if (instance)
                    gles::UninitializeBlitFramebuffer(m_Api, instance->framebuffer.BlitQuad());
    }
    m_VertexDeclarations.Clear();
    if (m_Context)
        KORVO_DELETE(m_Context, kMemGfxDevice);
    m_Context = nullptr;
    ContextGLES::Destroy();
    // The base's back-buffer records belong to the framebuffer object that was just deleted.
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    if (g_DeviceStateGLES == &m_State)
        g_DeviceStateGLES = nullptr;
}

// [SECTION] State
void GfxDeviceGLES::ApplyFrontFace()
{
    m_Api.glFrontFace(m_State.backfaceMode == m_UserBackfaceMode ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_State.transformDirtyFlags = DeviceStateGLES::kTransformDirtyAll;
    gles::Invalidate(*m_Context, m_State);
    ApplyFrontFace();
    // The API's invalidation switched the scissor test off; a scissor the device still holds is resent.
    if (m_State.scissorEnabled)
        m_Api.Enable(gl::kScissorTest);
    GetFramebuffer().InvalidateActiveFramebufferState();
}

void GfxDeviceGLES::BeforePluginRender() { GetFramebuffer().Prepare(); }
void GfxDeviceGLES::AfterPluginRender() { InvalidateState(); }
int GfxDeviceGLES::GetDeviceLevel() const { return GetGraphicsCaps().gles.featureLevel; }

// [SECTION] Render states
DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return const_cast<DeviceBlendState*>(gles::CreateBlendState(m_State, state));
}
DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return const_cast<DeviceDepthState*>(gles::CreateDepthState(m_State, state));
}
DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return const_cast<DeviceStencilState*>(gles::CreateStencilState(m_State, state));
}
DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return const_cast<DeviceRasterState*>(gles::CreateRasterState(m_State, state));
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    if (!state)
        return;
    const RenderSurfaceBase* color = GetFramebuffer().GetPendingSetup().color[0].object;
    if (color && (color->flags & kSurfacePlaceholder))
        state = gles::UpdateColorMask(m_State, state, 0);
    else if (state->sourceState.colorWriteMask == 0)
        state = m_State.defaultBlendState;
    gles::ApplyBlendState(m_State, state);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (!state)
        return;
    const RenderSurfaceBase* depth = GetFramebuffer().GetPendingSetup().depth.object;
    if (depth && (depth->flags & kSurfacePlaceholder))
        state = m_State.defaultDepthState;
    gles::ApplyDepthState(m_State, state);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (!state || (state == m_State.stencilState && stencilRef == m_State.stencilRef))
        return;
    m_State.stencilState = state;
    m_State.stencilRef = stencilRef;
    m_Api.BindStencilState(&state->sourceState, stencilRef);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    if (!state)
        return;
    m_State.requestedRasterState = state;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
        state = gles::AddDepthBias(m_State, state, m_GlobalDepthBias, m_GlobalSlopeDepthBias);
    if (m_ForceCullMode != kCullUnknown)
        state = gles::AddForceCullMode(m_State, state, m_ForceCullMode);
    gles::ApplyRasterState(m_State, state);
}

void GfxDeviceGLES::SetForceCullMode(CullMode mode)
{
    if (mode == m_ForceCullMode)
        return;
    m_ForceCullMode = mode;
    // The state asked for, not the one applied: lifting the forced mode brings its own cull mode back.
    SetRasterState(m_State.requestedRasterState ? m_State.requestedRasterState : m_State.rasterState);
}

void GfxDeviceGLES::SetBackfaceMode(bool backface)
{
    if (m_State.backfaceMode == backface)
        return;
    m_State.backfaceMode = backface;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetSRGBWrite(bool enable) { m_State.requestedSRGBWrite = enable; }
// The ES capability detection never offers sRGB write control, so GL's conversion stays untouched.
bool GfxDeviceGLES::GetSRGBWrite() { return false; }

void GfxDeviceGLES::RenderTargetBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Api.glBlendBarrier)
        m_Api.glBlendBarrier();
}

void GfxDeviceGLES::Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    GetFramebuffer().Clear(flags, color, depth, (int)stencil);
}

// [SECTION] Matrices
void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_State.worldMatrix = matrix;
    m_State.transformDirtyFlags |= 1;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_State.transformDirtyFlags |= 3;
    Matrix4x4f* matrices = m_BuiltinParamValues.matrices;
    matrices[0] = matrix;
    MultiplyMatrices4x4(&matrices[kShaderMatProj], &matrix, &matrices[2]);
    m_State.worldMatrix.SetIdentity();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.projectionMatrix = matrix;
    m_BuiltinParamValues.matrices[kShaderMatProj] = matrix;
    m_State.transformDirtyFlags |= 4;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    DeviceStateGLES& state = const_cast<DeviceStateGLES&>(m_State);
    if (state.transformDirtyFlags & 3)
    {
        MultiplyMatrices4x4(&m_BuiltinParamValues.matrices[0], &state.worldMatrix, &state.worldViewMatrix);
        state.transformDirtyFlags &= ~3u;
    }
    return state.worldViewMatrix;
}

const Matrix4x4f& GfxDeviceGLES::GetViewMatrix() const { return m_BuiltinParamValues.matrices[0]; }
const Matrix4x4f& GfxDeviceGLES::GetProjectionMatrix() const { return m_BuiltinParamValues.matrices[kShaderMatProj]; }

// [SECTION] Viewport and scissor
void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_State.viewport = rect;
    GetFramebuffer().SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    if (!m_State.scissorEnabled)
    {
        m_Api.Enable(gl::kScissorTest);
        m_State.scissorEnabled = true;
    }
    m_State.scissor = rect;
    GetFramebuffer().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_State.scissorEnabled)
        return;
    m_Api.Disable(gl::kScissorTest);
    m_State.scissorEnabled = false;
}

// [SECTION] Textures
void GfxDeviceGLES::SetTextures(ShaderType, int count, const GfxTextureParam* textures)
{
    for (int i = 0; i < count; ++i)
    {
        const GLESTexture* record = gles::FindTexture(textures[i].textureID);
        // GL samplers read the unit their uniform names: the entry's texture index. The sampler
        // index is -1 here (each texture keeps its own sampling state).
        const int unit = textures[i].nameIndex;
        if (unit < 0)
            continue;
        // Sampling what a shader wrote waits for the write.
        if (record)
            m_State.barriers.Require(record->imageStoreSerial, gl::kBarrierTextureFetch);
        gles::SetTexture(m_State, record ? record->texture : 0, record ? record->dimension : kTexDim2D, (unsigned)unit,
                         kSamplerNone);
    }
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                     TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                     TextureColorSpace, ShadowSamplingMode shadowSampling)
{
    if (dim != kTexDim2D && dim != kTexDim3D && dim != kTexDimCUBE)
        return;
    GLESTexture* record = gles::FindOrCreateTexture(texture);
    if (!record)
        return;
    if (record->texture == 0)
    {
        record->texture = m_Api.GenTexture();
        record->dimension = dim;
    }
    gles::SetTexture(m_State, record->texture, dim, 0, kSamplerNone);
    const TextureFilterMode used = filter == kFilterTrilinear && !hasMipMap ? kFilterBilinear : filter;
    m_Api.TextureSampler(record->texture, dim, used, wrap, anisoLevel, mipBias, hasMipMap, shadowSampling, -1);
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t native, TextureDimension dim)
{
    if (GLESTexture* record = gles::FindOrCreateTexture(texture))
    {
        record->texture = (GLuint)native;
        record->dimension = dim;
    }
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture) { gles::EraseTexture(texture); }

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID texture) { return (intptr_t)gles::GetTextureName(texture); }

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    gles::DeleteSparseTextureGLES(texture);
    GLuint name = gles::EraseTexture(texture);
    if (name == 0)
        return;
    for (TextureUnitStateGLES& unit : m_State.textureUnits)
        if (unit.texture == name)
            gles::Invalidate(unit);
    m_Api.DeleteTexture(name);
}

// [SECTION] Programs
void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    GpuProgram* program = const_cast<GpuProgram*>(m_State.activeGpuProgram);
    if (!program || !m_State.activeProgramParams)
        return;
    dynamic_array<unsigned char> values(kMemDynamicArray);
    m_State.activeProgramParams->PrepareOverridingValues(properties, values);
    static_cast<GlslGpuProgramGLES*>(program)->ApplyGpuProgramGLES(*m_State.activeProgramParams, values.data());
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                                         const unsigned char* const* paramsBuffer)
{
    // One GLSL program holds every stage; it sits in the fragment slot.
    GpuProgram* program = programs ? programs[kShaderFragment] : nullptr;
    if (program && program->GetProgramKind() == kGpuProgramKindGLSL && params && params[kShaderFragment])
    {
        m_State.activeGpuProgram = program;
        m_State.activeProgramParams = params[kShaderFragment];
        static_cast<GlslGpuProgramGLES*>(program)->ApplyGpuProgramGLES(
            *params[kShaderFragment], paramsBuffer ? paramsBuffer[kShaderFragment] : nullptr);
        m_BuiltinParamIndices[kShaderFragment] = &params[kShaderFragment]->GetBuiltinParams();
        return;
    }
    m_State.activeGpuProgram = nullptr;
    m_State.activeProgramParams = nullptr;
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage) const
{
    // One GLSL program holds the vertex and fragment stages.
    return m_State.activeGpuProgram != nullptr && (stage == kShaderVertex || stage == kShaderFragment);
}

void GfxDeviceGLES::DestroyGpuProgram(const GpuProgram* program)
{
    if (program && program == m_State.activeGpuProgram)
    {
        m_State.activeGpuProgram = nullptr;
        m_State.activeProgramParams = nullptr;
    }
    GfxDevice::DestroyGpuProgram(program);
}

void GfxDeviceGLES::DestroySubProgram(Vistrel::SubProgram* program) { delete program; }

void GfxDeviceGLES::SetConstantBufferInfo(int id, int size) { m_State.constantBuffers.SetCBInfo(id, size); }

// [SECTION] Render targets
void GfxDeviceGLES::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // Compared with the setup asked for last: one equal to the bound setup while another is pending
    // must still be activated.
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    if (GLESRenderTargetSetup(setup) == GLESRenderTargetSetup(framebuffer.GetPendingSetup()) && !(setup.flags & 0x10))
        return;
    ++m_Stats.GetStateCounters().renderTargetChanges;
    framebuffer.Activate(setup);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (!source.IsValid() || !destination.IsValid() || !source.object->colorSurface ||
        !destination.object->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    RenderSurfaceGLES* src = static_cast<RenderSurfaceGLES*>(source.object);
    RenderSurfaceGLES* dst = static_cast<RenderSurfaceGLES*>(destination.object);
    const GLESTexture* record = gles::FindTexture(dst->textureID);
    if (!record || src->colorBuffer == 0 || record->texture == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    m_State.barriers.MemoryBarrierImmediate(record->imageStoreSerial, gl::kBarrierFramebuffer);
    GetFramebuffer().Prepare();
    GetFramebuffer().ReadbackResolveMSAA(dst, src);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface.IsValid())
        GetFramebuffer().DiscardContents(surface.object);
}

// The active setup is the one asked for last: it is bound lazily before the next draw, clear or
// read, and callers (the render texture bound, the read-pixels check) mean that one.
static const GfxRenderTargetSetup& ActiveSetup(const GfxFramebufferGLES& framebuffer)
{
    return framebuffer.IsPendingSetupValid() ? framebuffer.GetPendingSetup() : framebuffer.GetCurrentSetup();
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= kMaxSupportedRenderTargets)
        return RenderSurfaceHandle();
    return ActiveSetup(GetFramebuffer()).color[index];
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const { return ActiveSetup(GetFramebuffer()).depth; }
int GfxDeviceGLES::GetActiveRenderTargetCount() const { return ActiveSetup(GetFramebuffer()).colorCount; }
int GfxDeviceGLES::GetCurrentTargetAA() const { return GetFramebuffer().GetSamplesCount(); }

void GfxDeviceGLES::AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.SetBackBufferColorDepthSurface(color, depth);
    AdoptBackBufferSurfaces(framebuffer.GetBackBufferColorSurface(), framebuffer.GetBackBufferDepthSurface());
}

void GfxDeviceGLES::UpdateDefaultFramebuffer(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth,
                                             GLuint fbo)
{
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.UpdateDefaultFramebuffer(color, depth, fbo);
    AdoptBackBufferSurfaces(framebuffer.GetBackBufferColorSurface(), framebuffer.GetBackBufferDepthSurface());
}

size_t GfxDeviceGLES::RenderSurfaceStructMemorySize(bool) { return sizeof(RenderSurfaceGLES); }

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    RenderSurfaceGLES* rs = static_cast<RenderSurfaceGLES*>(surface);
    const gl::TexFormat glFormat = m_Api.translate->GetRenderFormat(format, (surface->flags & kSurfaceSRGB) ? 1 : 0);
    if (glFormat <= gl::kTexFormatNone && !IsPlaceholderSurface(surface))
    {
        ErrorString(Format("Unsupported render texture format :%d", (int)format));
        return false;
    }
    gles::CreateColorRenderSurface(&m_Api, rs, glFormat);
    // Image binding needs the engine format of the texture under the surface.
    if (GLESTexture* record = surface->textureID ? gles::FindTexture(surface->textureID) : nullptr)
        record->renderTextureFormat = format;
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    gles::CreateDepthRenderSurface(&m_Api, static_cast<RenderSurfaceGLES*>(surface), m_Api.translate->GetFormat(format));
    return true;
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    GetFramebuffer().ReleaseFramebuffer(surface, m_Context);
}

bool GfxDeviceGLES::IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat color,
                                              DepthBufferFormat depth)
{
    if (width == 0 || height == 0)
        return false;
    return GfxDevice::IsRenderTargetConfigValid(width, height, color, depth);
}

void GfxDeviceGLES::SetStereoTarget(StereoscopicEye eye)
{
    if (GetFramebuffer().GetCurrentFBO() != GetFramebuffer().GetDefaultFBO())
        return;
    const GLenum buffer = eye == 0 ? 0x0402 /* GL_BACK_LEFT */ : 0x0403 /* GL_BACK_RIGHT */;
    m_Api.BindFramebufferDrawBuffers(GetFramebuffer().GetDefaultFBO(), 1, &buffer);
}

void GfxDeviceGLES::SetAntiAliasFlag(bool on)
{
    if (!IsGfxLevelCore(GetGraphicsCaps().gles.featureLevel))
        return;
    if (on)
        m_Api.Enable(gl::kMultisample);
    else
        m_Api.Disable(gl::kMultisample);
}

// [SECTION] Frames
void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    GetFramebuffer().Activate(GfxFramebufferGLES::kBackBuffer, true);
}

void GfxDeviceGLES::EndFrame()
{
    GetFramebuffer().TryInvalidateDefaultFramebufferDepth();
    GetBufferManagerGLES().AdvanceFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame()
{
    ContextGLES::Present(&m_Stats);
    // The shell's present binds and invalidates framebuffers with its own GL calls.
    InvalidateState();
}

bool GfxDeviceGLES::IsValidState() { return ContextGLES::IsValid(); }

bool GfxDeviceGLES::HandleInvalidState()
{
    bool reload = false;
    if (!ContextGLES::HandleInvalidState(&reload))
        return false;
    if (reload)
        ReloadResources();
    InvalidateState();
    GetFramebuffer().UpdateDefaultFramebufferViewport();
    return true;
}

void GfxDeviceGLES::ReloadResources()
{
    GetBufferManagerGLES().InvalidateAll();
    // Every program was lost with the context; skinning programs are rebuilt on demand.
    TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
    DeleteDynamicVBO();
    GetDynamicVBO();
    CommonReloadResources(7);
    m_Context->Invalidate(m_Api);
    // The context object forgot its current context: the main one becomes current again.
    SetActiveContext(GfxContextGLES::MainContextHandle());
    InvalidateState();
}

void GfxDeviceGLES::FinishRendering() { m_Api.glFinish(); }

void GfxDeviceGLES::AcquireThreadOwnership() { ContextGLES::Acquire(); }

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    m_Api.Submit(gl::kSubmitFlush);
    ContextGLES::Release();
}

void GfxDeviceGLES::SetActiveContext(void* context)
{
    m_Context->MakeCurrent(m_Api, context);
    gles::Invalidate(*m_Context, m_State);
    gles::ProcessPendingMipGens(m_Api);
    RenderSurfaceBase *color = nullptr, *depth = nullptr;
    GetFramebuffer().ActiveContextChanged(&color, &depth);
    AdoptBackBufferSurfaces(color, depth);
}

// [SECTION] Drawing
bool GfxDeviceGLES::ActiveProgramCanDraw() const
{
    return !m_State.activeGpuProgram || m_State.activeGpuProgram->IsSupported();
}

void GfxDeviceGLES::UploadInstanceMatrices()
{
    const uint32_t dirty = m_State.transformDirtyFlags;
    const bool worldOrView = (dirty & 3) != 0;
    if (worldOrView)
    {
        MultiplyMatrices4x4(&m_BuiltinParamValues.matrices[0], &m_State.worldMatrix, &m_State.worldViewMatrix);
        m_State.transformDirtyFlags &= ~3u;
    }
    const GpuProgramParameters* params = m_State.activeProgramParams;
    if (!params || !m_State.activeGpuProgram || dirty == 0)
        return;
    const BuiltinShaderParamIndices::MatrixParam* mat = params->GetBuiltinParams().mat;
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params->GetConstantBuffers();
    auto upload = [&](int which, const Matrix4x4f& m) {
        const BuiltinShaderParamIndices::MatrixParam& entry = mat[which];
        if (entry.gpuIndex < 0)
            return;
        if (entry.arraySize == 0)
        {
            m_Api.glUniformMatrix4fv(entry.gpuIndex, 1, GL_FALSE, m.m_Data);
            return;
        }
        for (const GpuProgramParameters::ConstantBuffer& cb : buffers)
            if ((int)((uint32_t)cb.name.index | ((uint32_t)cb.size << 16)) == entry.arraySize)
            {
                const int slot = m_State.constantBuffers.FindAndBindCB(cb.name.index, cb.bindIndex, cb.size);
                m_State.constantBuffers.SetCBConstant(slot, entry.gpuIndex, m.m_Data, 64);
                return;
            }
    };
    const Matrix4x4f& worldView = m_State.worldViewMatrix;
    if (mat[0].gpuIndex >= 0)
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(&m_BuiltinParamValues.matrices[kShaderMatProj], &worldView, &mvp);
        upload(0, mvp);
    }
    if (worldOrView)
    {
        upload(1, worldView);
        if (mat[4].gpuIndex >= 0)
        {
            Matrix4x4f transposed = worldView;
            upload(4, transposed.Transpose());
        }
        if (mat[5].gpuIndex >= 0)
        {
            Matrix4x4f inverse;
            InvertMatrix4x4_General3D(worldView.m_Data, inverse.m_Data);
            upload(5, inverse.Transpose());
        }
    }
    if (dirty & 1)
    {
        upload(2, m_State.worldMatrix);
        if (mat[3].gpuIndex >= 0)
        {
            Matrix4x4f inverse;
            InvertMatrix4x4_General3D(m_State.worldMatrix.m_Data, inverse.m_Data);
            upload(3, inverse);
        }
    }
}

void GfxDeviceGLES::BeforeDrawCall()
{
    GetFramebuffer().Prepare();
    UploadInstanceMatrices();
    m_State.constantBuffers.UpdateBuffers();
    // Random-write targets, then the barriers for what the draw reads (nothing is ever pending
    // without compute).
    if (GetGraphicsCaps().hasComputeShader)
    {
        BindRandomWriteTargets();
        m_State.barriers.DoMemoryBarriers();
        StampShaderWrites();
    }
}

void GfxDeviceGLES::BindRandomWriteTargets()
{
    const GpuProgramParameters* params = m_State.activeProgramParams;
    const size_t bufferParams = params ? params->GetBufferParams().size() : 0;
    for (int i = 0; i <= m_RandomWriteHighest; ++i)
    {
        if (m_RandomWriteTextures[i] != 0)
            SetImageTexture(m_RandomWriteTextures[i], i);
        else if (m_RandomWriteBuffers[i] != 0 && (size_t)i < bufferParams)
        {
            const GpuProgramParameters::BufferParameter& p = params->GetBufferParams()[(size_t)i];
            ComputeBufferCounter counter;
            counter.bindIndex = p.counterIndex;
            counter.offset = p.counterOffset;
            SetComputeBuffer(m_RandomWriteBuffers[i], i, counter, true, false, true);
        }
    }
}

static bool RandomWriteSlotInRange(int index)
{
    if (index >= 0 && index < GfxDeviceGLES::kRandomWriteSlotCount)
        return true;
    WarningString("Random write target index out of bounds");
    return false;
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!RandomWriteSlotInRange(index))
        return;
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteTextures[index] = texture;
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!RandomWriteSlotInRange(index))
        return;
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = 0;
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_RandomWriteHighest; ++i)
        m_RandomWriteTextures[i] = m_RandomWriteBuffers[i] = 0;
    m_RandomWriteHighest = -1;
}

GfxBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    GfxBuffer* buffer = KORVO_NEW(IndexBufferGLES, kMemGfxDevice)();
    OnCreateBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    GfxBuffer* buffer = KORVO_NEW(VertexBufferGLES, kMemGfxDevice)();
    OnCreateBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned long size,
                                 const void* data, unsigned)
{
    if (!buffer)
        return;
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        static_cast<IndexBufferGLES*>(buffer)->Update(mode, label, size, data);
    else
        static_cast<VertexBufferGLES*>(buffer)->Update(mode, label, size, data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, unsigned long offset, unsigned long size)
{
    if (!buffer)
        return nullptr;
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        return static_cast<IndexBufferGLES*>(buffer)->BeginWrite(offset, size);
    return static_cast<VertexBufferGLES*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, unsigned long bytesWritten)
{
    if (!buffer)
        return;
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        static_cast<IndexBufferGLES*>(buffer)->EndWrite(bytesWritten);
    else
        static_cast<VertexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    OnDeleteBuffer(buffer);
    TransformFeedbackSkinning::ForgetBuffer(buffer);
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
    {
        IndexBufferGLES* b = static_cast<IndexBufferGLES*>(buffer);
        KORVO_DELETE(b, kMemGfxDevice);
    }
    else
    {
        VertexBufferGLES* b = static_cast<VertexBufferGLES*>(buffer);
        KORVO_DELETE(b, kMemGfxDevice);
    }
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    return m_VertexDeclarations.GetVertexDecl(layout);
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                const ChannelAssigns& channels)
{
    // 1. - 3. A program that failed to build draws nothing (GL would draw with whatever was bound).
    if (!declaration || !ActiveProgramCanDraw())
        return;
    const VertexDeclarationGLES& layout = *static_cast<VertexDeclarationGLES*>(declaration);
    int maxVertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
        maxVertexCount = std::max(maxVertexCount, (int)ranges[i].vertexCount);
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    // A driver that names the extension without its entry point is drawn as one without it.
    const bool baseVertexSupported = g.hasDrawElementsBaseVertex && m_Api.glDrawElementsBaseVertex != nullptr;
    if (baseVertexSupported)
        SetVertexStateGLES(channels, layout, streams, 0, streamCount, maxVertexCount);
    // 4.
    BeforeDrawCall();
    // 5.
    const GlslGpuProgramGLES* program = static_cast<const GlslGpuProgramGLES*>(m_State.activeGpuProgram);
    const bool pointSizeLevel = (g.featureLevel >= 2 && g.featureLevel <= 4) ||
                                (g.featureLevel >= 6 && g.featureLevel <= 13);
    const IndexBufferGLES* indexBuffer = static_cast<const IndexBufferGLES*>(indices);
    GfxDeviceStats::DrawStats& stats = m_Stats.GetDrawStats();
    bool haveBaseVertex = false;
    uint32_t lastBaseVertex = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        int baseVertex = (int)range.baseVertex;
        if (!baseVertexSupported)
        {
            if (!haveBaseVertex || range.baseVertex != lastBaseVertex)
            {
                SetVertexStateGLES(channels, layout, streams, (int)range.baseVertex, streamCount, maxVertexCount);
                haveBaseVertex = true;
                lastBaseVertex = range.baseVertex;
            }
            baseVertex = 0;
        }
        if (program && program->HasGeometry() && program->GetGeometryInputTopology() != range.topology)
            LogRepeatingStringWithFlags("The given primitive topology does not match with the topology expected by "
                                        "the geometry shader",
                                        kModeError);
        const bool points = range.topology == kPrimitivePoints && pointSizeLevel;
        if (points)
            m_Api.Enable(gl::kProgramPointSize);
        int count;
        if (indexBuffer)
        {
            if (!indexBuffer->GetBuffer())
                continue;
            m_Api.BindElementArrayBuffer(indexBuffer->GetBuffer()->GetBuffer());
            m_Api.DrawElements(range.topology, (const void*)(uintptr_t)range.firstIndexByte, (GLsizei)range.indexCount,
                               baseVertex, (GLsizei)range.instanceCount);
            count = (int)range.indexCount;
        }
        else
        {
            m_Api.DrawArrays(range.topology, (GLint)range.firstVertex, (GLsizei)range.vertexCount,
                             (GLsizei)range.instanceCount);
            count = (int)range.vertexCount;
        }
        if (points)
            m_Api.Disable(gl::kProgramPointSize);
        const int primitives = PrimitiveCountGLES(range.topology, count);
        ++stats.calls;
        stats.triangles += (uint32_t)primitives;
        stats.primitives += (uint32_t)primitives;
        stats.vertices += range.vertexCount;
        if (i == 0)
            ++stats.batches;
    }
    // 6.
    if (indexBuffer && indexBuffer->GetBuffer())
        indexBuffer->GetBuffer()->RecordRender();
    m_State.constantBuffers.RecordRender();
    for (int s = 0; s < streamCount; ++s)
        if (const VertexBufferGLES* buffer = static_cast<const VertexBufferGLES*>(streams[s].buffer))
            if (buffer->GetBuffer())
                buffer->GetBuffer()->RecordRender();
}

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (!ActiveProgramCanDraw())
        return;
    BeforeDrawCall();
    m_Api.DrawArrays(topology, 0, vertexCount, instanceCount);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments, unsigned offset)
{
    // The arguments are four words (count, instances, first, reserved) inside a known compute buffer.
    const size_t size = GetComputeBufferSize(arguments);
    if (size == 0 || !ActiveProgramCanDraw())
        return;
    if ((offset & 3) || (size_t)offset > size || size - offset < 16)
    {
        ErrorString(Format("DrawNullGeometryIndirect: arguments at offset %u do not fit the buffer's %zu bytes",
                           offset, size));
        return;
    }
    // Arguments a shader wrote are read by the draw command itself.
    m_State.barriers.Require(ComputeBufferWriteSerial(arguments), gl::kBarrierCommand);
    m_State.barriers.SetFilter(MemoryBarriersGLES::kIndirectDrawFilter);
    BeforeDrawCall();
    m_Api.BindDrawIndirectBuffer(ComputeBufferName(arguments));
    m_Api.DrawIndirect(topology, (intptr_t)offset);
}

// [SECTION] Names, formats, dynamic buffer
void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    if (GLuint gl = gles::GetTextureName(texture))
        m_Api.DebugLabel(gl::kTexture, gl, 0, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!surface || !GetGraphicsCaps().gles.hasDebugLabel || (surface->flags & kSurfacePlaceholder))
        return;
    if (GLuint texture = gles::GetTextureName(surface->textureID))
        m_Api.DebugLabel(gl::kTexture, texture, 0, name);
    else if (GLuint renderbuffer = static_cast<RenderSurfaceGLES*>(surface)->colorBuffer)
        m_Api.DebugLabel(gl::kRenderbuffer, renderbuffer, 0, name);
}

RenderTextureFormat GfxDeviceGLES::GetDefaultRTFormat() const { return GetGraphicsCaps().gles.defaultRTFormat; }

RenderTextureFormat GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    return GetGraphicsCaps().supportsRenderTextureFormat[kRenderTextureFormatARGBHalf] ? kRenderTextureFormatARGBHalf
                                                                                      : GetDefaultRTFormat();
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO() { return new GenericDynamicVBO(*this, kGfxBufferModeDynamic, 0, 0); }

// [SECTION] The shell's back buffer
namespace
{
// The shell's surfaces are device records already; as the default framebuffer they are back buffers.
RenderSurfaceGLES ShellSurfaceRecord(const KorvoRenderSurface* shell, bool color)
{
    RenderSurfaceGLES record;
    if (shell)
        record = *shell;
    else
    {
        record.flags = kSurfacePlaceholder;
        record.samples = 1;
        record.dim = kTexDim2D;
    }
    record.textureID = 0; // the default framebuffer is addressed by the shell's framebuffer object
    record.colorSurface = color;
    record.backBuffer = true;
    record.depth = 1;
    return record;
}
}

void GfxDeviceGLESAdoptShellTarget(const KorvoRenderSurface* color, const KorvoRenderSurface* depth)
{
    GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(GetUncheckedRealGfxDevice());
    if (!device || !color)
        return;
    device->UpdateDefaultFramebuffer(ShellSurfaceRecord(color, true), ShellSurfaceRecord(depth, false),
                                     KorvoRegisteredFBO(color, depth));
}

// [SECTION] GPU skinning
GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!GetGraphicsCaps().hasGPUSkinning)
        return nullptr;
    return KORVO_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice)();
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    if (!buffer)
        return;
    TransformFeedbackSkinPoseBuffer* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(buffer);
    KORVO_DELETE(pose, kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount)
{
    if (buffer)
        static_cast<TransformFeedbackSkinPoseBuffer*>(buffer)->Update(poses, boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poses,
                              GfxBuffer* destination, int vertexCount, int bonesPerVertex, unsigned channelMask,
                              bool lastThisFrame)
{
    // Draws need a complete framebuffer even while rasterization is discarded.
    if (lastThisFrame)
        GetFramebuffer().Prepare();
    TransformFeedbackSkinning::SkinMesh(source, skinBuffer, poses, destination, vertexCount, bonesPerVertex,
                                        channelMask, lastThisFrame);
}
