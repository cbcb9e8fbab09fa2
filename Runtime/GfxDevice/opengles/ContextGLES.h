#pragma once
// Per-context GL objects and the device's own state record above the API cache.
//
// Framebuffer and vertex array objects are not shared between GL contexts, so GfxContextGLES keeps
// one Instance (a framebuffer object and a default vertex array) per platform context handle and
// switches between them; every switch rebuilds the API cache. DeviceStateGLES records what the
// device sent to GL: texture units with their built-in samplers, the state objects and dirty bits.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStatesGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <map>

class ApiGLES;
class GfxDevice;
class GpuProgram;
class GpuProgramParameters;

class GfxContextGLES
{
public:
    struct Instance
    {
        Instance(ApiGLES& api, void* context);
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        ApiGLES& api;
        GfxFramebufferGLES framebuffer;
        GLuint defaultVertexArray = 0;
    };

    // The handle that stands for the main context.
    static void* MainContextHandle() { return (void*)(intptr_t)1; }

    GfxContextGLES() = default;
    ~GfxContextGLES();
    GfxContextGLES(const GfxContextGLES&) = delete;
    GfxContextGLES& operator=(const GfxContextGLES&) = delete;

    // Makes the context's instance current (creating it on first use) and rebuilds the API cache.
    Instance* MakeCurrent(ApiGLES& api, void* context);
    // The GL objects of every context are gone.
    void Invalidate(ApiGLES& api);

    GfxFramebufferGLES* GetFramebuffer() const { return m_CurrentInstance ? &m_CurrentInstance->framebuffer : nullptr; }
    // Recreates the current context's default vertex array when GL no longer knows it.
    GLuint GetDefaultVertexArray() const;
    GLuint GetDefaultFBO() const;
    void AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceBase* surface);

    // Without any instance (the API used on its own) these values stand in for the current one.
    void SetDefaultFBO(GLuint framebuffer) { m_DefaultFBO = framebuffer; }
    void SetDefaultVertexArray(GLuint vertexArray) { m_DefaultVertexArray = vertexArray; }

    Instance* GetCurrentInstance() const { return m_CurrentInstance; }
    Instance* GetMainInstance() const { return m_MainInstance; }
    size_t GetInstanceCount() const { return m_Instances.size(); }

private:
    std::map<void*, Instance*> m_Instances;
    void* m_CurrentKey = nullptr;
    Instance* m_CurrentInstance = nullptr;
    void* m_MainKey = nullptr;
    Instance* m_MainInstance = nullptr;
    GLuint m_DefaultFBO = 0;
    GLuint m_DefaultVertexArray = 0;
};

// 0 point/clamp, 1 bilinear/clamp, 2 point/repeat, 3 bilinear/repeat, 4 none (the texture's own).
enum BuiltinSamplerState : int32_t
{
    kSamplerPointClamp = 0,
    kSamplerLinearClamp = 1,
    kSamplerPointRepeat = 2,
    kSamplerLinearRepeat = 3,
    kBuiltinSamplerStateCount = 4,
    kSamplerNone = 4,
};

struct TextureUnitStateGLES
{
    GLuint texture = 0xFFFFFFFFu;
    BuiltinSamplerState samplerState = kSamplerNone;
    TextureDimension dimension = kTexDimNone;
};

// Binds the storage buffers a program's prepared parameters name (the device implements it).
class ComputeBufferBinderGLES
{
public:
    virtual void BindProgramComputeBuffer(ComputeBufferID buffer, int bindIndex, int counterBinding,
                                          int counterOffset) = 0;

protected:
    ~ComputeBufferBinderGLES() = default;
};

// The device's record of the state it sent to GL.
struct DeviceStateGLES
{
    enum
    {
        kTextureUnitCount = 32,
        kTransformDirtyAll = 7,
    };

    ApiGLES* api = nullptr;
    // Creates the render-state objects the invalidation resets to; none when null.
    GfxDevice* stateObjectSource = nullptr;
    ComputeBufferBinderGLES* computeBuffers = nullptr;
    // Lazy memory barriers after shader writes (nothing is ever pending without compute).
    MemoryBarriersGLES barriers;

    uint32_t transformDirtyFlags = 0; // bits 0-2: world, view, projection
    Matrix4x4f worldMatrix, projectionMatrix, worldViewMatrix;
    ConstantBuffersGLES constantBuffers;
    GLuint activeProgram = 0;
    const GpuProgram* activeGpuProgram = nullptr;
    const GpuProgramParameters* activeProgramParams = nullptr;

    TextureUnitStateGLES textureUnits[kTextureUnitCount];
    int usedTextureUnits = 0;
    int activeTextureUnit = -1;
    GLuint builtinSamplers[kBuiltinSamplerStateCount] = {};

    const DeviceDepthState* depthState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    const DeviceBlendState* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceRasterState* requestedRasterState = nullptr; // before the global bias and forced culling
    const DeviceDepthState* defaultDepthState = nullptr;
    const DeviceBlendState* defaultBlendState = nullptr;
    int stencilRef = -1;
    gles::BlendStateSet blendStates;
    gles::DepthStateSet depthStates;
    gles::StencilStateSet stencilStates;
    gles::RasterStateSet rasterStates;

    RectInt viewport{0, 0, 0, 0};
    RectInt scissor{0, 0, 0, 0};
    bool scissorEnabled = false;
    bool backfaceMode = false;
    bool requestedSRGBWrite = false;
    uint32_t randomWriteTargetMask = 0;
    uint32_t randomWriteBufferMask = 0;
    int srgbWrite = -1;
    bool statesChangedBehindDevice = false;
};
extern DeviceStateGLES* g_DeviceStateGLES;

namespace gles
{
void UseGLSLProgram(DeviceStateGLES& state, GLuint program, bool hasTessellation, int patchVertices);
void SetTexture(DeviceStateGLES& state, GLuint texture, TextureDimension dimension, unsigned unit,
                BuiltinSamplerState samplerState);
void Invalidate(TextureUnitStateGLES& unit);
void Invalidate(const GfxContextGLES& context, DeviceStateGLES& state);
void InvalidatePipelineStates(const GfxContextGLES& context, DeviceStateGLES& state);
}
