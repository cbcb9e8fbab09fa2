#pragma once
// The records GfxDeviceClient hands out in place of real-device objects. Each holds what the
// client needs to answer without the real device plus the real object, which the client fills
// in when it forwards the creation (or the render thread does, once the command stream carries
// the record's address). Pointers are stored as pointers throughout, never in fixed-width words,
// so a record is as wide as the build's pointers make it.

#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <cstdint>

struct ClientDeviceBlendState : DeviceBlendState
{
    DeviceBlendState* realState = nullptr;
};
struct ClientDeviceDepthState : DeviceDepthState
{
    DeviceDepthState* realState = nullptr;
};
struct ClientDeviceStencilState : DeviceStencilState
{
    DeviceStencilState* realState = nullptr;
};
struct ClientDeviceRasterState : DeviceRasterState
{
    DeviceRasterState* realState = nullptr;
};

class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(GfxBufferTarget target) : GfxBuffer(target) {}
    void RecordContents(GfxBufferMode mode, GfxBufferLabel label, size_t size) { SetContents(mode, label, size); }

    GfxBuffer* realBuffer = nullptr;
    // The staging block of an open BeginBufferWrite while serialising.
    void* staging = nullptr;
    unsigned long stagingOffset = 0;
    unsigned long stagingSize = 0;
};

class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    int GetBoneCount() const override { return boneCount; }

    int boneCount = 0;
    GPUSkinPoseBuffer* realPoses = nullptr;
};

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    VertexDeclaration* realDeclaration = nullptr;
    bool created = false;
};

// Zero-filled on allocation like every surface record; the usage word tracks render-target use
// while frame statistics run: 1 cleared, 2 drawn into, 3 stopped being a target after use.
struct ClientDeviceRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* realSurface;
    uint32_t usage;
};

enum ClientSurfaceUsage : uint32_t
{
    kClientSurfaceUnused = 0,
    kClientSurfaceCleared = 1,
    kClientSurfaceDrawn = 2,
    kClientSurfaceResolveNeeded = 3,
};

// The cell a compute-program handle points at.
struct ClientComputeProgramCell
{
    ComputeProgramHandle realProgram;
};

// The cell a constant-buffer handle points at.
struct ClientConstantBufferCell
{
    ConstantBufferHandle realBuffer;
    uint32_t size = 0;
};

// [SECTION] Records to real objects (a null record stays null)
inline GfxBuffer* RealBuffer(GfxBuffer* buffer)
{
    return buffer ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr;
}

inline RenderSurfaceBase* RealSurface(const RenderSurfaceBase* surface)
{
    return surface ? static_cast<const ClientDeviceRenderSurface*>(surface)->realSurface : nullptr;
}

inline RenderSurfaceHandle RealHandle(RenderSurfaceHandle handle)
{
    return RenderSurfaceHandle(RealSurface(handle.object));
}

inline VertexDeclaration* RealDeclaration(VertexDeclaration* declaration)
{
    return declaration ? static_cast<ThreadedVertexDeclaration*>(declaration)->realDeclaration : nullptr;
}

inline ComputeProgramHandle RealProgram(ComputeProgramHandle handle)
{
    return handle.IsValid() ? static_cast<ClientComputeProgramCell*>(handle.object)->realProgram
                            : ComputeProgramHandle();
}

// The setup with every surface replaced by its real one; a null colour surface within the count,
// or one whose record has no real surface, becomes the back buffer's (the depth surface likewise).
inline GfxRenderTargetSetup RealTargetSetup(const GfxRenderTargetSetup& setup, RenderSurfaceHandle backColor,
                                            RenderSurfaceHandle backDepth)
{
    GfxRenderTargetSetup real = setup;
    const int count = setup.colorCount < 0 ? 0 : setup.colorCount;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceBase* surface = i < count ? RealSurface(setup.color[i].object) : nullptr;
        real.color[i] = surface ? RenderSurfaceHandle(surface) : i < count ? backColor : RenderSurfaceHandle();
    }
    RenderSurfaceBase* realDepth = RealSurface(setup.depth.object);
    real.depth = realDepth ? RenderSurfaceHandle(realDepth) : backDepth;
    return real;
}
