#pragma once
// The framebuffer object of one GL context: render-target setups map to cached GL framebuffers
// (one per attachment combination), the requested (pending) setup is bound lazily before the next
// draw (Prepare), viewport and scissor are sent only when they change, and the load and store
// actions of the surfaces clear, invalidate or discard what need not be kept. It also owns the
// back buffer's description and the framebuffers other contexts must drop when this one is current.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/BlitGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <map>
#include <vector>

class ApiGLES;
class ImageReference;

// The cache key: the GL objects a setup attaches (zero-filled before use).
struct GLESRenderTargetSetup
{
    int32_t colorCount;
    TextureID colorTexture[kMaxSupportedRenderTargets];
    uint32_t colorRenderbuffer[kMaxSupportedRenderTargets];
    bool hasDepth;
    TextureID depthTexture;
    uint32_t depthRenderbuffer;
    uint32_t stencilRenderbuffer;
    int32_t mipLevel;
    int32_t cubemapFace;

    GLESRenderTargetSetup();
    explicit GLESRenderTargetSetup(const GfxRenderTargetSetup& setup);
    bool operator<(const GLESRenderTargetSetup& o) const;
    bool operator==(const GLESRenderTargetSetup& o) const;
};

namespace gles
{
void FillRenderTargetSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Surfaces whose mip chain is made at the next context switch (or explicitly).
void AddPendingMipGen(RenderSurfaceBase* surface);
void CancelPendingMipGen(RenderSurfaceBase* surface);
void ProcessPendingMipGens(ApiGLES& api);
size_t PendingMipGenCount();
}

class GfxFramebufferGLES
{
public:
    enum Builtin
    {
        kBackBuffer = 0,
        kPending = 1,
        kCurrent = 2,
    };

    GfxFramebufferGLES(ApiGLES& api, void* context);
    ~GfxFramebufferGLES();
    GfxFramebufferGLES(const GfxFramebufferGLES&) = delete;
    GfxFramebufferGLES& operator=(const GfxFramebufferGLES&) = delete;

    void* GetContext() const { return m_Context; }
    ApiGLES& GetApi() const { return m_Api; }

    // [SECTION] The back buffer
    GLuint GetDefaultFBO() const { return m_DefaultFBO; }
    void SetDefaultFBO(GLuint framebuffer);
    // fbo -1: a framebuffer is made for the built-in surfaces.
    void SetupDefaultFramebuffer(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut, GLuint fbo);
    void UpdateDefaultFramebuffer(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth, GLuint fbo);
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void RegisterExternalFBO(const GfxRenderTargetSetup& setup, GLuint fbo);
    void UpdateDefaultFramebufferViewport() {}
    RenderSurfaceGLES* GetBackBufferColorSurface() { return &m_BackBufferColor; }
    RenderSurfaceGLES* GetBackBufferDepthSurface() { return &m_BackBufferDepth; }

    // [SECTION] Setups
    GLuint GetFramebufferName(const GfxRenderTargetSetup& setup);
    GLuint GetFramebufferNameFromColorAttachment(RenderSurfaceBase* surface);
    GLuint GetFramebufferNameFromDepthAttachment(RenderSurfaceBase* surface);
    GLuint Activate(const GfxRenderTargetSetup& setup);
    GLuint Activate(Builtin builtin, bool discardOldContents);
    void MakeCurrentFramebuffer(Builtin builtin);
    // Binds the pending setup when it changed and carries out its load actions.
    void Prepare();
    const GfxRenderTargetSetup& GetPendingSetup() const { return m_PendingSetup; }
    const GfxRenderTargetSetup& GetCurrentSetup() const { return m_CurrentSetup; }
    bool IsPendingSetupValid() const { return m_PendingSetupValid; }
    const GfxRenderTargetSetup& GetDefaultSetup() const { return m_DefaultSetup; }
    GLuint GetPendingFBO() const { return m_PendingFBO; }
    GLuint GetCurrentFBO() const { return m_CurrentFBO; }
    bool IsDirty() const { return m_Dirty; }
    size_t GetCachedFramebufferCount() const { return m_FBOCache.size(); }
    int GetSamplesCount() const { return m_SamplesCount; }

    // [SECTION] Viewport and scissor
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    void ApplyViewport();
    void ApplyScissor();
    RectInt GetPendingViewport() const { return m_PendingViewport; }

    // [SECTION] Contents
    // flags: 1 colour, 2 depth, 4 stencil.
    void Clear(unsigned flags, const ColorRGBAf& color, float depth, int stencil);
    void DiscardContents(RenderSurfaceBase* surface);
    void InvalidateAttachments();
    void InvalidateAttachments(const bool* colors, bool depth);
    void TryInvalidateDefaultFramebufferDepth();

    // [SECTION] Surface release
    void ReleaseFramebuffer(RenderSurfaceBase* surface, void* context);
    void FallbackToValidFramebufferState();
    void CleanupFBOMapForTextureID(TextureID id);
    void CleanupFBOMapForRBID(GLuint renderbuffer);
    void AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceBase* surface);
    void ProcessInvalidatedRenderSurfaces();
    const std::vector<TextureID>& GetDeferredTextureInvalidateList() const { return m_DeferredTextures; }
    const std::vector<GLuint>& GetDeferredRenderbufferInvalidateList() const { return m_DeferredRenderbuffers; }

    // [SECTION] Context changes
    void ActiveContextChanged(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut);
    void InvalidateActiveFramebufferState();
    // The GL objects are gone: forget them without calling GL.
    void Invalidate();

    gles::BlitFramebufferDrawQuad& BlitQuad();

    // [SECTION] Read-back, resolve and grab (the current colour surface is the source)
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY);
    void GrabIntoRenderTexture(RenderSurfaceGLES* dst, int x, int y, int width, int height);
    void ReadbackResolveMSAA(RenderSurfaceGLES* dst, RenderSurfaceGLES* src);
    bool ReadbackDepthIntoRenderTexture(RenderSurfaceGLES* dst);

private:
    void DeleteFramebuffersWhere(bool (*uses)(const GLESRenderTargetSetup&, uint32_t), uint32_t name);
    void RebuildDefaultSetup();
    void LabelFramebuffer(GLuint framebuffer, const GfxRenderTargetSetup& setup);

    ApiGLES& m_Api;
    void* m_Context;
    std::map<GLESRenderTargetSetup, GLuint> m_FBOCache;
    int m_SamplesCount = 1;

    GLuint m_CurrentFBO = 0;
    RectInt m_CurrentViewport, m_CurrentScissor;
    bool m_CurrentSetupValid = false;
    GfxRenderTargetSetup m_CurrentSetup;

    GfxRenderTargetSetup m_PendingSetup;
    GLuint m_PendingFBO = 0;
    RectInt m_PendingViewport, m_PendingScissor;
    bool m_PendingSetupValid = false;
    bool m_Dirty = true;

    GLuint m_DefaultFBO = 0;
    GfxRenderTargetSetup m_DefaultSetup;
    RenderSurfaceGLES m_BackBufferColor, m_BackBufferDepth;

    std::vector<TextureID> m_DeferredTextures;
    std::vector<GLuint> m_DeferredRenderbuffers;
    gles::BlitFramebufferDrawQuad m_BlitQuad;
};
