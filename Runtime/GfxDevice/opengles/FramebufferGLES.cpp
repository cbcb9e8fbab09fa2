#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStatesGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
std::vector<RenderSurfaceBase*> s_PendingMipGens;

RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceGLES*>(surface); }
const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceGLES*>(surface);
}

bool IsReal(const RenderSurfaceBase* surface) { return surface && !(surface->flags & kSurfacePlaceholder); }

bool IsDepthStencilFormat(const RenderSurfaceGLES* surface)
{
    if (!surface || surface->format <= gl::kTexFormatNone || surface->format >= gl::kTexFormatCount || !gGL)
        return false;
    const uint32_t flags = gGL->translate->GetFormatDesc(surface->format).flags;
    return (flags & gl::kFormatStencil) != 0;
}

bool IsDepthFormat(const RenderSurfaceGLES* surface)
{
    if (!surface || surface->format <= gl::kTexFormatNone || surface->format >= gl::kTexFormatCount || !gGL)
        return false;
    return (gGL->translate->GetFormatDesc(surface->format).flags & gl::kFormatDepth) != 0;
}

// Whether a setup attaches the surface (as colour when it is one, else as depth).
bool SetupUses(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    if (setup.depth.object == surface)
        return true;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        if (setup.color[i].object == surface)
            return true;
    return false;
}

bool UsesTexture(const GLESRenderTargetSetup& key, uint32_t id)
{
    if (key.hasDepth && (uint32_t)key.depthTexture == id)
        return true;
    for (int i = 0; i < key.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if ((uint32_t)key.colorTexture[i] == id)
            return true;
    return false;
}

bool UsesRenderbuffer(const GLESRenderTargetSetup& key, uint32_t name)
{
    if (key.hasDepth && (key.depthRenderbuffer == name || key.stencilRenderbuffer == name))
        return true;
    for (int i = 0; i < key.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (key.colorRenderbuffer[i] == name)
            return true;
    return false;
}
}

// [SECTION] The cache key
GLESRenderTargetSetup::GLESRenderTargetSetup() { std::memset(this, 0, sizeof(*this)); cubemapFace = -1; }

GLESRenderTargetSetup::GLESRenderTargetSetup(const GfxRenderTargetSetup& setup)
{
    std::memset(this, 0, sizeof(*this));
    const int count = std::clamp(setup.colorCount, 0, (int)kMaxSupportedRenderTargets);
    int real = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i].object);
        if (!IsReal(color))
            continue;
        colorTexture[real] = color->textureID;
        colorRenderbuffer[real] = color->colorBuffer;
        ++real;
    }
    colorCount = real;
    const RenderSurfaceGLES* depth = AsGLES(setup.depth.object);
    if (IsReal(depth))
    {
        hasDepth = true;
        depthTexture = depth->textureID;
        depthRenderbuffer = depth->colorBuffer;
        stencilRenderbuffer = depth->stencilBuffer;
    }
    mipLevel = setup.mipLevel;
    cubemapFace = setup.cubemapFace;
}

bool GLESRenderTargetSetup::operator<(const GLESRenderTargetSetup& o) const
{
    if (colorCount != o.colorCount)
        return (uint32_t)colorCount < (uint32_t)o.colorCount;
    for (int i = 0; i < colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        if (colorTexture[i] != o.colorTexture[i])
            return (uint32_t)colorTexture[i] < (uint32_t)o.colorTexture[i];
        if (colorRenderbuffer[i] != o.colorRenderbuffer[i])
            return colorRenderbuffer[i] < o.colorRenderbuffer[i];
    }
    if (hasDepth != o.hasDepth)
        return hasDepth < o.hasDepth;
    if (hasDepth)
    {
        if (depthRenderbuffer != o.depthRenderbuffer)
            return depthRenderbuffer < o.depthRenderbuffer;
        if (depthTexture != o.depthTexture)
            return (uint32_t)depthTexture < (uint32_t)o.depthTexture;
        if (stencilRenderbuffer != o.stencilRenderbuffer)
            return stencilRenderbuffer < o.stencilRenderbuffer;
    }
    if (mipLevel != o.mipLevel)
        return (uint32_t)mipLevel < (uint32_t)o.mipLevel;
    return cubemapFace < o.cubemapFace;
}

bool GLESRenderTargetSetup::operator==(const GLESRenderTargetSetup& o) const { return !(*this < o) && !(o < *this); }

// [SECTION] Free helpers
namespace gles
{
void FillRenderTargetSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    setup = GfxRenderTargetSetup();
    setup.color[0] = RenderSurfaceHandle(color);
    setup.depth = RenderSurfaceHandle(depth);
    setup.colorCount = color ? 1 : 0;
    setup.mipLevel = 0;
    setup.cubemapFace = kCubeFaceUnknown;
}

void AddPendingMipGen(RenderSurfaceBase* surface) { s_PendingMipGens.push_back(surface); }

void CancelPendingMipGen(RenderSurfaceBase* surface)
{
    s_PendingMipGens.erase(std::remove(s_PendingMipGens.begin(), s_PendingMipGens.end(), surface),
                           s_PendingMipGens.end());
}

void ProcessPendingMipGens(ApiGLES& api)
{
    for (RenderSurfaceBase* surface : s_PendingMipGens)
        if (GLuint name = GetTextureName(surface->textureID))
            api.GenerateMipmap(name, surface->dim);
    s_PendingMipGens.clear();
}

size_t PendingMipGenCount() { return s_PendingMipGens.size(); }
}

// [SECTION] Construction
GfxFramebufferGLES::GfxFramebufferGLES(ApiGLES& api, void* context) : m_Api(api), m_Context(context)
{
    m_DeferredTextures.reserve(4);
    m_DeferredRenderbuffers.reserve(4);
    SetupDefaultFramebuffer(nullptr, nullptr, 0);
    m_Dirty = true;
}

GfxFramebufferGLES::~GfxFramebufferGLES()
{
    // Framebuffers die with their context; the blit program is shared and released by its owner.
    m_FBOCache.clear();
}

// [SECTION] The back buffer
void GfxFramebufferGLES::RebuildDefaultSetup()
{
    gles::FillRenderTargetSetup(m_DefaultSetup, &m_BackBufferColor, &m_BackBufferDepth);
}

void GfxFramebufferGLES::SetDefaultFBO(GLuint framebuffer)
{
    m_DefaultFBO = framebuffer;
    m_FBOCache[GLESRenderTargetSetup(m_DefaultSetup)] = framebuffer;
}

void GfxFramebufferGLES::SetupDefaultFramebuffer(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut,
                                                 GLuint fbo)
{
    const RenderSurfaceGLES color = m_BackBufferColor, depth = m_BackBufferDepth;
    m_BackBufferColor = RenderSurfaceGLES();
    m_BackBufferDepth = RenderSurfaceGLES();
    // The sizes and GL objects of the shell's surfaces stay; the records are otherwise fresh.
    for (auto pair : {std::make_pair(&m_BackBufferColor, &color), std::make_pair(&m_BackBufferDepth, &depth)})
    {
        RenderSurfaceGLES& s = *pair.first;
        const RenderSurfaceGLES& old = *pair.second;
        s.width = old.width;
        s.height = old.height;
        s.colorBuffer = old.colorBuffer;
        s.stencilBuffer = old.stencilBuffer;
        s.format = old.format;
        s.flags = old.flags;
        s.samples = 1;
        s.depth = 1;
        s.dim = kTexDim2D;
        s.backBuffer = true;
    }
    m_BackBufferColor.colorSurface = true;
    RebuildDefaultSetup();
    if (fbo == (GLuint)-1)
        fbo = GetFramebufferName(m_DefaultSetup);
    else
        m_FBOCache[GLESRenderTargetSetup(m_DefaultSetup)] = fbo;
    m_DefaultFBO = fbo;
    if (colorOut)
        *colorOut = &m_BackBufferColor;
    if (depthOut)
        *depthOut = &m_BackBufferDepth;
}

void GfxFramebufferGLES::UpdateDefaultFramebuffer(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth,
                                                  GLuint fbo)
{
    m_FBOCache.erase(GLESRenderTargetSetup(m_DefaultSetup));
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
    m_BackBufferColor.backBuffer = m_BackBufferDepth.backBuffer = true;
    m_BackBufferColor.colorSurface = true;
    m_BackBufferDepth.colorSurface = false;
    RebuildDefaultSetup();
    m_FBOCache[GLESRenderTargetSetup(m_DefaultSetup)] = fbo;
    m_DefaultFBO = fbo;
}

void GfxFramebufferGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color)
        static_cast<RenderSurfaceBase&>(m_BackBufferColor) = *color;
    if (depth)
        static_cast<RenderSurfaceBase&>(m_BackBufferDepth) = *depth;
    m_BackBufferColor.backBuffer = m_BackBufferDepth.backBuffer = true;
    RebuildDefaultSetup();
    m_DefaultFBO = GetFramebufferName(m_DefaultSetup);
}

void GfxFramebufferGLES::RegisterExternalFBO(const GfxRenderTargetSetup& setup, GLuint fbo)
{
    m_FBOCache[GLESRenderTargetSetup(setup)] = fbo;
}

// [SECTION] Framebuffer objects
GLuint GfxFramebufferGLES::GetFramebufferName(const GfxRenderTargetSetup& setup)
{
    const GLESRenderTargetSetup key(setup);
    auto found = m_FBOCache.find(key);
    if (found != m_FBOCache.end())
        return found->second;

    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& g = caps.gles;
    ApiGLES& api = m_Api;
    const GLenum target = g.drawFramebufferTarget;
    const GLuint previous = api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const GLuint framebuffer = api.CreateFramebuffer();
    api.BindFramebuffer(gl::kDrawFramebuffer, framebuffer);

    const int count = std::clamp(setup.colorCount, 0, (int)kMaxSupportedRenderTargets);
    GLenum drawBuffers[kMaxSupportedRenderTargets] = {};
    int attachments = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i].object);
        if (!IsReal(color))
        {
            drawBuffers[i] = GL_NONE;
            continue;
        }
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + (GLenum)i;
        drawBuffers[i] = attachment;
        attachments = i + 1;
        if (const GLuint texture = gles::GetTextureName(color->textureID))
        {
            int level = setup.mipLevel;
            if (level != 0 && !g.hasRenderToMipLevel)
            {
                WarningString("Warning: Rendering to mipmap levels other than zero is not supported on this device");
                level = 0;
            }
            if (color->dim == kTexDimCUBE)
                api.glFramebufferTexture2D(target, attachment,
                                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + (GLenum)std::clamp((int)setup.cubemapFace, 0, 5),
                                           texture, level);
            else if (color->samples > 1 && caps.hasMultiSampleAutoResolve && api.glFramebufferTexture2DMultisample)
                api.glFramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, texture, level,
                                                      color->samples);
            else
                api.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture, level);
        }
        else
            api.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, color->colorBuffer);
    }

    const RenderSurfaceGLES* depth = AsGLES(setup.depth.object);
    if (IsReal(depth))
    {
        const bool depthStencil = caps.hasStencil && IsDepthStencilFormat(depth);
        if (const GLuint texture = gles::GetTextureName(depth->textureID))
        {
            api.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            if (depthStencil && caps.hasRenderTargetStencil)
            {
                if (depth->stencilBuffer)
                    api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth->stencilBuffer);
                else
                    api.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            }
            else
                api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        else
        {
            api.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->colorBuffer);
            const GLuint stencil = depthStencil ? (depth->stencilBuffer ? depth->stencilBuffer : depth->colorBuffer) : 0;
            api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }

    if (attachments > 0 && g.hasDrawBuffers)
        api.glDrawBuffers(attachments, drawBuffers);
    else if (attachments == 0 && g.drawBufferNoneForDepthOnly)
    {
        const GLenum none = GL_NONE;
        api.glDrawBuffers(1, &none);
    }

    if (g.hasDebugLabel)
        LabelFramebuffer(framebuffer, setup);
    api.BindFramebuffer(gl::kDrawFramebuffer, previous);
    m_FBOCache.emplace(key, framebuffer);
    return framebuffer;
}

void GfxFramebufferGLES::LabelFramebuffer(GLuint framebuffer, const GfxRenderTargetSetup& setup)
{
    // The framebuffer takes its surfaces' label when they all carry the same one.
    auto labelOf = [this](const RenderSurfaceGLES* surface) {
        char text[256] = {};
        GLsizei length = 0;
        if (const GLuint texture = gles::GetTextureName(surface->textureID))
            m_Api.GetDebugLabel(gl::kTexture, texture, sizeof(text) - 1, &length, text);
        else if (surface->colorBuffer)
            m_Api.GetDebugLabel(gl::kRenderbuffer, surface->colorBuffer, sizeof(text) - 1, &length, text);
        return std::string(text, (size_t)std::clamp<GLsizei>(length, 0, (GLsizei)sizeof(text) - 1));
    };
    std::string label;
    bool first = true;
    const int count = std::clamp(setup.colorCount, 0, (int)kMaxSupportedRenderTargets);
    for (int i = 0; i <= count; ++i)
    {
        const RenderSurfaceGLES* surface = AsGLES(i < count ? setup.color[i].object : setup.depth.object);
        if (!IsReal(surface))
            continue;
        const std::string own = labelOf(surface);
        if (first)
            label = own;
        else if (own != label)
            return;
        first = false;
    }
    if (!label.empty())
        m_Api.DebugLabel(gl::kFramebuffer, framebuffer, (GLsizei)label.size(), label.c_str());
}

GLuint GfxFramebufferGLES::GetFramebufferNameFromColorAttachment(RenderSurfaceBase* surface)
{
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, surface, nullptr);
    return GetFramebufferName(setup);
}

GLuint GfxFramebufferGLES::GetFramebufferNameFromDepthAttachment(RenderSurfaceBase* surface)
{
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, nullptr, surface);
    return GetFramebufferName(setup);
}

GLuint GfxFramebufferGLES::Activate(const GfxRenderTargetSetup& setup)
{
    InvalidateAttachments();
    m_PendingSetup = setup;
    m_PendingSetupValid = true;
    if (setup.color[0].IsValid() && (setup.color[0].object->width == 0 || setup.color[0].object->height == 0))
        m_PendingSetup.color[0] = RenderSurfaceHandle(&m_BackBufferColor);
    if (setup.depth.IsValid() && (setup.depth.object->width == 0 || setup.depth.object->height == 0))
        m_PendingSetup.depth = RenderSurfaceHandle(&m_BackBufferDepth);
    m_Dirty = true;
    const RenderSurfaceBase* color = m_PendingSetup.color[0].IsValid() ? m_PendingSetup.color[0].object
                                     : m_PendingSetup.depth.IsValid()   ? m_PendingSetup.depth.object
                                                                        : &m_BackBufferColor;
    m_PendingViewport = m_PendingScissor = RectInt(0, 0, color->width, color->height);
    m_SamplesCount = std::max(color->samples, 1);
    m_PendingFBO = GetFramebufferName(m_PendingSetup);
    return m_PendingFBO;
}

GLuint GfxFramebufferGLES::Activate(Builtin builtin, bool discardOldContents)
{
    GfxRenderTargetSetup& setup = builtin == kBackBuffer ? m_DefaultSetup
                                  : builtin == kPending  ? m_PendingSetup
                                                         : m_CurrentSetup;
    if (discardOldContents)
    {
        setup.colorLoadAction[0] = setup.depthLoadAction = 2;
        if (setup.color[0].IsValid())
            setup.color[0].object->loadAction = 2;
        if (setup.depth.IsValid())
            setup.depth.object->loadAction = 2;
    }
    const GfxRenderTargetSetup copy = setup;
    return Activate(copy);
}

void GfxFramebufferGLES::MakeCurrentFramebuffer(Builtin builtin)
{
    if (builtin == kBackBuffer)
    {
        m_CurrentSetup = m_DefaultSetup;
        m_CurrentFBO = m_DefaultFBO;
    }
    else if (builtin == kPending)
    {
        m_CurrentSetup = m_PendingSetup;
        m_CurrentFBO = m_PendingFBO;
    }
    m_CurrentSetupValid = true;
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_CurrentFBO);
    ApplyViewport();
    ApplyScissor();
}

void GfxFramebufferGLES::Prepare()
{
    if (!m_Dirty)
        return;
    MakeCurrentFramebuffer(kPending);
    gles::ProcessPendingMipGens(m_Api);

    bool colors[kMaxSupportedRenderTargets] = {};
    bool depth = false;
    if (RenderSurfaceBase* d = m_PendingSetup.depth.object; d && d->loadAction == 2)
    {
        depth = true;
        d->loadAction = 0;
    }
    const int count = std::clamp(m_PendingSetup.colorCount, 0, (int)kMaxSupportedRenderTargets);
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* c = m_PendingSetup.color[i].object;
        if (!c)
            continue;
        if (c->loadAction == 2)
        {
            colors[i] = true;
            c->loadAction = 0;
        }
        if ((c->flags & kSurfaceAutoMips) == kSurfaceAutoMips)
            gles::AddPendingMipGen(c);
    }
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (g.discardDontCareAttachments)
        InvalidateAttachments(colors, depth);
    if (g.clearDontCareAttachments && (colors[0] || depth))
        gles::ClearCurrentFramebuffer(&m_Api, colors[0] && IsReal(m_PendingSetup.color[0].object),
                                      depth && IsReal(m_PendingSetup.depth.object),
                                      depth && IsReal(m_PendingSetup.depth.object), ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    m_Dirty = false;
}

// [SECTION] Viewport and scissor
void GfxFramebufferGLES::ApplyViewport()
{
    if (m_PendingViewport == m_CurrentViewport)
        return;
    m_CurrentViewport = m_PendingViewport;
    m_Api.glViewport(m_CurrentViewport.x, m_CurrentViewport.y, m_CurrentViewport.width, m_CurrentViewport.height);
}

void GfxFramebufferGLES::ApplyScissor()
{
    if (m_PendingScissor == m_CurrentScissor)
        return;
    m_CurrentScissor = m_PendingScissor;
    m_Api.glScissor(m_CurrentScissor.x, m_CurrentScissor.y, m_CurrentScissor.width, m_CurrentScissor.height);
}

void GfxFramebufferGLES::SetViewport(const RectInt& rect)
{
    m_PendingViewport = rect;
    if (!m_Dirty)
        ApplyViewport();
}

void GfxFramebufferGLES::SetScissor(const RectInt& rect)
{
    m_PendingScissor = rect;
    if (!m_Dirty)
        ApplyScissor();
}

// [SECTION] Contents
void GfxFramebufferGLES::Clear(unsigned flags, const ColorRGBAf& color, float depth, int stencil)
{
    RenderSurfaceBase* c0 = m_PendingSetup.color[0].object;
    RenderSurfaceBase* d = m_PendingSetup.depth.object;
    if (GetGraphicsCaps().gles.clearDontCareAttachments && m_Dirty && c0 && m_PendingViewport.x == 0 &&
        m_PendingViewport.y == 0 && m_PendingViewport.width == c0->width && m_PendingViewport.height == c0->height)
    {
        c0->loadAction = 0;
        if (d)
            d->loadAction = 0;
    }
    Prepare();
    const bool realColor = IsReal(c0), realDepth = IsReal(d);
    const bool hasStencil = realDepth && IsDepthStencilFormat(AsGLES(d));
    gles::ClearCurrentFramebuffer(&m_Api, (flags & 1) && realColor, (flags & 2) && realDepth,
                                  (flags & 4) && hasStencil, color, depth, stencil);
}

void GfxFramebufferGLES::DiscardContents(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    bool attached = false;
    if (surface->colorSurface)
    {
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
            attached |= m_PendingSetup.color[i].object == surface;
    }
    else
        attached = m_PendingSetup.depth.object == surface;
    const GraphicsCaps& caps = GetGraphicsCaps();
    surface->storeAction = attached && caps.gles.hasInvalidateFramebuffer ? 1 : 0;
    surface->loadAction = caps.prefersRenderTargetClear ? 2 : 0;
}

void GfxFramebufferGLES::InvalidateAttachments()
{
    bool colors[kMaxSupportedRenderTargets] = {};
    bool depth = false, any = false;
    const int count = std::clamp(m_CurrentSetup.colorCount, 0, (int)kMaxSupportedRenderTargets);
    for (int i = 0; i < count; ++i)
        if (RenderSurfaceBase* c = m_CurrentSetup.color[i].object; c && c->storeAction == 1)
        {
            colors[i] = any = true;
            c->storeAction = 0;
        }
    if (RenderSurfaceBase* d = m_CurrentSetup.depth.object; d && d->storeAction == 1)
    {
        depth = any = true;
        d->storeAction = 0;
    }
    if (any)
        InvalidateAttachments(colors, depth);
}

void GfxFramebufferGLES::InvalidateAttachments(const bool* colors, bool depth)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer || !m_Api.glInvalidateFramebuffer)
        return;
    GLenum names[kMaxSupportedRenderTargets + 2];
    int count = 0;
    const bool backBuffer = m_CurrentFBO == 0;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        if (colors[i])
        {
            names[count++] = backBuffer ? GL_COLOR : GL_COLOR_ATTACHMENT0 + (GLenum)i;
            if (backBuffer)
                break;
        }
    if (depth)
    {
        const RenderSurfaceGLES* d = AsGLES(m_CurrentSetup.depth.object);
        if (!backBuffer)
        {
            names[count++] = GL_DEPTH_ATTACHMENT;
            names[count++] = GL_STENCIL_ATTACHMENT;
        }
        else if (d && IsDepthFormat(d))
        {
            names[count++] = GL_DEPTH;
            names[count++] = GL_STENCIL;
        }
    }
    if (count > 0)
        m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, names);
}

void GfxFramebufferGLES::TryInvalidateDefaultFramebufferDepth()
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer || !m_Api.glInvalidateFramebuffer)
        return;
    if (m_Api.GetFramebufferBinding(gl::kDrawFramebuffer) != m_DefaultFBO)
        return;
    // The shell's back buffer is a framebuffer object: its attachments carry the object names.
    const GLenum names[] = {m_DefaultFBO == 0 ? (GLenum)GL_DEPTH : (GLenum)GL_DEPTH_ATTACHMENT,
                            m_DefaultFBO == 0 ? (GLenum)GL_STENCIL : (GLenum)GL_STENCIL_ATTACHMENT};
    m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, names);
}

// [SECTION] Surface release
void GfxFramebufferGLES::DeleteFramebuffersWhere(bool (*uses)(const GLESRenderTargetSetup&, uint32_t), uint32_t name)
{
    ApiGLES& api = m_Api;
    const GLenum target = GetGraphicsCaps().gles.drawFramebufferTarget;
    const GLuint previous = api.GetFramebufferBinding(gl::kDrawFramebuffer);
    bool previousDeleted = false;
    for (auto it = m_FBOCache.begin(); it != m_FBOCache.end();)
    {
        if (it->second == 0 || !uses(it->first, name))
        {
            ++it;
            continue;
        }
        GLuint framebuffer = it->second;
        api.BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
        for (int i = 0; i < it->first.colorCount && i < kMaxSupportedRenderTargets; ++i)
            api.glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0 + (GLenum)i, GL_RENDERBUFFER, 0);
        api.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        previousDeleted |= framebuffer == previous;
        if (framebuffer == m_DefaultFBO)
            m_DefaultFBO = 0;
        api.DeleteFramebuffer(framebuffer, m_DefaultFBO);
        it = m_FBOCache.erase(it);
    }
    if (!previousDeleted)
        api.BindFramebuffer(gl::kDrawFramebuffer, previous);
}

void GfxFramebufferGLES::CleanupFBOMapForTextureID(TextureID id)
{
    if (id != 0)
        DeleteFramebuffersWhere(&UsesTexture, (uint32_t)id);
}

void GfxFramebufferGLES::CleanupFBOMapForRBID(GLuint renderbuffer)
{
    if (renderbuffer != 0)
        DeleteFramebuffersWhere(&UsesRenderbuffer, renderbuffer);
}

void GfxFramebufferGLES::ReleaseFramebuffer(RenderSurfaceBase* surface, void* context)
{
    if (!surface)
        return;
    RenderSurfaceGLES* s = AsGLES(surface);
    if (context)
        if (GfxContextGLES* contexts = static_cast<GfxContextGLES*>(context))
            contexts->AddRenderSurfaceToDeferredFBOInvalidateList(surface);
    gles::CancelPendingMipGen(surface);
    CleanupFBOMapForTextureID(s->textureID);
    CleanupFBOMapForRBID(s->colorBuffer);
    CleanupFBOMapForRBID(s->stencilBuffer);

    m_CurrentFBO = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    if (m_PendingSetupValid && SetupUses(m_PendingSetup, surface))
    {
        m_PendingSetupValid = false;
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    }
    if (m_CurrentSetupValid && SetupUses(m_CurrentSetup, surface))
        m_CurrentSetupValid = false;
    FallbackToValidFramebufferState();

    if (s->textureID != 0)
        if (GfxDevice* device = g_DeviceStateGLES ? g_DeviceStateGLES->stateObjectSource : nullptr)
            device->DeleteTexture(s->textureID);
    if (s->colorBuffer)
        m_Api.DeleteRenderbuffer(s->colorBuffer);
    if (s->stencilBuffer)
        m_Api.DeleteRenderbuffer(s->stencilBuffer);
    s->colorBuffer = s->stencilBuffer = 0;
}

void GfxFramebufferGLES::FallbackToValidFramebufferState()
{
    if (!m_CurrentSetupValid && m_PendingSetupValid)
        MakeCurrentFramebuffer(kPending);
    else if (!m_CurrentSetupValid)
    {
        MakeCurrentFramebuffer(kBackBuffer);
        Activate(GfxRenderTargetSetup(m_DefaultSetup));
    }
    else if (!m_PendingSetupValid)
        Activate(GfxRenderTargetSetup(m_DefaultSetup));
}

void GfxFramebufferGLES::AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    for (auto pair : {std::make_pair(&m_PendingSetup, &m_PendingSetupValid),
                      std::make_pair(&m_CurrentSetup, &m_CurrentSetupValid)})
    {
        GfxRenderTargetSetup& setup = *pair.first;
        bool changed = false;
        int out = 0;
        const int count = std::clamp(setup.colorCount, 0, (int)kMaxSupportedRenderTargets);
        for (int i = 0; i < count; ++i)
        {
            if (setup.color[i].object == surface)
            {
                changed = true;
                continue;
            }
            setup.color[out++] = setup.color[i];
        }
        for (int i = out; i < count; ++i)
            setup.color[i].Reset();
        setup.colorCount = out;
        if (setup.depth.object == surface)
        {
            setup.depth.Reset();
            changed = true;
        }
        if (changed)
            *pair.second = false;
    }
    const RenderSurfaceGLES* s = AsGLES(surface);
    if (s->textureID)
        m_DeferredTextures.push_back(s->textureID);
    if (s->colorBuffer)
        m_DeferredRenderbuffers.push_back(s->colorBuffer);
    if (s->stencilBuffer)
        m_DeferredRenderbuffers.push_back(s->stencilBuffer);
}

void GfxFramebufferGLES::ProcessInvalidatedRenderSurfaces()
{
    for (TextureID id : m_DeferredTextures)
        CleanupFBOMapForTextureID(id);
    for (GLuint name : m_DeferredRenderbuffers)
        CleanupFBOMapForRBID(name);
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
}

// [SECTION] Context changes
void GfxFramebufferGLES::ActiveContextChanged(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut)
{
    SetupDefaultFramebuffer(colorOut, depthOut, m_DefaultFBO);
    m_Dirty = true;
    m_CurrentFBO = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    m_CurrentViewport = m_CurrentScissor = RectInt();
    FallbackToValidFramebufferState();
    ProcessInvalidatedRenderSurfaces();
}

void GfxFramebufferGLES::InvalidateActiveFramebufferState()
{
    m_Dirty = true;
    m_CurrentFBO = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    m_CurrentViewport = m_CurrentScissor = RectInt();
}

void GfxFramebufferGLES::Invalidate()
{
    m_FBOCache.clear();
    m_BlitQuad = gles::BlitFramebufferDrawQuad();
}

gles::BlitFramebufferDrawQuad& GfxFramebufferGLES::BlitQuad()
{
    gles::InitializeBlitFramebuffer(m_Api, m_BlitQuad, gles::kBlitFramebufferAlphaKeep,
                                    gles::kBlitFramebufferNoConversion);
    return m_BlitQuad;
}
