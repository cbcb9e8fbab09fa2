#pragma once
// The framebuffer object of one GL context: what the context record needs of it so far — the
// back-buffer framebuffer name, the cache of framebuffers made for render-target setups (emptied
// without GL calls when the context is lost) and the surfaces whose framebuffers this context must
// drop when it next becomes current.

#include "Runtime/GfxDevice/opengles/IncludesGLES.h"

#include <cstdint>
#include <vector>

class ApiGLES;
struct RenderSurfaceBase;

class GfxFramebufferGLES
{
public:
    GfxFramebufferGLES(ApiGLES& api, void* context) : m_Api(api), m_Context(context) {}

    GLuint GetDefaultFBO() const { return m_DefaultFBO; }
    void SetDefaultFBO(GLuint framebuffer) { m_DefaultFBO = framebuffer; }
    void* GetContext() const { return m_Context; }
    ApiGLES& GetApi() const { return m_Api; }

    // The GL objects are gone: forget them without calling GL.
    void Invalidate() { m_FramebufferCache.clear(); }

    void AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceBase* surface)
    {
        m_DeferredInvalidate.push_back(surface);
    }
    const std::vector<const RenderSurfaceBase*>& GetDeferredFBOInvalidateList() const { return m_DeferredInvalidate; }

private:
    ApiGLES& m_Api;
    void* m_Context;
    GLuint m_DefaultFBO = 0;
    std::vector<GLuint> m_FramebufferCache;
    std::vector<const RenderSurfaceBase*> m_DeferredInvalidate;
};
