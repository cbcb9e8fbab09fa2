#pragma once
// An ES 3 context made current on the surfaceless platform and an ApiGLES built on it, with the
// capability fields the API reads set by hand for the driver (capability detection fills them in
// the device). The cache is valid when a test starts.

#include "Platform/EAGL/EAGL.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "tests/Shared/ConsoleCapture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace glestest
{
// Sets the caps an ES 3.1 driver like the one under test has; limits are queried.
inline void SetCapsForES31(ApiGLES& api)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    GraphicsCapsGLES& g = caps.gles;
    g.featureLevel = kGfxLevelES31;
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords =
        std::min(api.QueryCap(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps.hasInstancing = caps.hasStencil = caps.hasMultiSample = caps.hasTwoSidedStencil = true;
    caps.has3DTextures = caps.hasComputeShader = caps.hasGPUSkinning = caps.hasMipMaxLevel = true;
    caps.hasNativeShadowMap = true;
    g.maxVertexAttribs = std::min(api.QueryCap(GL_MAX_VERTEX_ATTRIBS), 11);
    g.hasUniformBuffer = true;
    g.maxUniformBufferBindings = std::min(api.QueryCap(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    g.maxTransformFeedbackBuffers = std::min(api.QueryCap(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS), 4);
    g.maxShaderStorageBufferBindings = std::min(api.QueryCap(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
    g.maxAtomicCounterBufferBindings = std::min(api.QueryCap(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    g.uploadBufferTarget = gl::kCopyWriteBuffer;
    g.hasBlitFramebuffer = g.hasReadDrawFramebuffers = g.hasInvalidateFramebuffer = g.hasDrawBuffers = true;
    g.hasTextureStorage = g.hasTextureBaseLevel = g.hasSamplerObjects = g.hasMapBufferRange = true;
    g.hasCopyBuffer = g.hasVertexArrayObject = g.hasDrawIndirect = g.hasDrawElementsBaseVertex = true;
    g.hasPackedDepthStencil = g.hasFenceSync = g.texStorageFullMipChain = g.hasClearDepthf = true;
    g.hasDebugLabel = g.hasSRGB = g.hasSRGBWriteControl = g.hasDepth24 = true;
    g.bgraTextureSupport = 2;
}

// The fixture's body, shared by tests and benchmarks. Valid() is false when there is no context.
class GLESSession
{
public:
    // Without `initialise` the API is only constructed: nothing is loaded or detected.
    explicit GLESSession(bool initialise = true)
    {
        ResetGraphicsCaps();
        if (!EAGLIsAvailable())
            return;
        m_Context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        if (!m_Context || !EAGLContext::SetCurrentContext(m_Context))
            return;
        api.reset(new ApiGLES());
        if (!initialise)
            return;
        GfxDeviceLevelGL level = kGfxLevelES31;
        {
            ConsoleCapture quiet; // the driver strings printed at initialisation
            missing = api->Init(context, level);
        }
        SetCapsForES31(*api);
        api->translate->Init(GetGraphicsCaps(), level);
        context.SetDefaultVertexArray(api->CreateVertexArray());
        api->Invalidate(context);
    }
    ~GLESSession()
    {
        api.reset();
        EAGLContext::SetCurrentContext(nullptr);
        if (m_Context)
            m_Context->Release();
        ResetGraphicsCaps();
    }
    bool Valid() const { return api != nullptr; }
    // Applies changed caps to the translation tables and the cache.
    void Reinitialise()
    {
        api->translate->Init(GetGraphicsCaps(), (GfxDeviceLevelGL)GetGraphicsCaps().gles.featureLevel);
        api->Invalidate(context);
    }

    std::unique_ptr<ApiGLES> api;
    GfxContextGLES context;
    std::vector<std::string> missing;

private:
    EAGLContext* m_Context = nullptr;
};
}
