#pragma once
// The host interfaces through which the kit runs its parallel stages (IThreadGroup, one
// TaskProcessor per worker) and writes its output (texture, updater, allocator).

#include <cstdint>

namespace Enlighten
{
class MultithreadCpuWorkerCommon
{
public:
    virtual ~MultithreadCpuWorkerCommon() {}
    // Runs one task of the current stage; false when the stage has none left.
    virtual bool DoNextTask(int32_t threadIndex) = 0;
};

// Asked between tasks whether a stage should stop early.
class IUpdateLimiter
{
public:
    virtual ~IUpdateLimiter() {}
    virtual bool ShouldStop() = 0;
};

struct TaskProcessor
{
    MultithreadCpuWorkerCommon* m_Worker = nullptr;
    IUpdateLimiter* m_Limiter = nullptr;
    int32_t m_ThreadIndex = 0;
    // Takes tasks until the stage has none left or the limiter asks to stop.
    void Run()
    {
        while (m_Worker != nullptr && m_Worker->DoNextTask(m_ThreadIndex))
            if (m_Limiter != nullptr && m_Limiter->ShouldStop())
                break;
    }
};

class IThreadGroup
{
public:
    virtual void Release() = 0;
    virtual ~IThreadGroup() {}
    virtual void Init() = 0;
    virtual void Shutdown() = 0;
    virtual int GetNumThreads() = 0;
    // One processor per thread; returns when all of them finished.
    virtual void Run(TaskProcessor* processors, const wchar_t* stageName) = 0;
};

enum OutputTextureType
{
    ENLIGHTEN_OUTPUT_IRRADIANCE = 0,
    ENLIGHTEN_OUTPUT_DIRECTIONAL = 1,
    ENLIGHTEN_OUTPUT_DIRECTIONAL_RGB = 2,
    ENLIGHTEN_OUTPUT_SPECULAR = 3,
    ENLIGHTEN_OUTPUT_AO = 4,
    ENLIGHTEN_NUM_OUTPUT_TEXTURE_TYPES = 5,
};

enum TextureFormat
{
    TextureFormat_A8R8G8B8 = 0,
    TextureFormat_A16B16G16R16F = 6,
};

struct UpdateSubSection
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() {}
    virtual void* GetCpuAccessiblePointer(int32_t level) = 0;
    virtual int32_t GetRowPitch() const = 0;
    virtual int32_t GetSlicePitch() const = 0;
    virtual int32_t GetNumMipLevels() const = 0;
    virtual void Update() = 0;
    virtual void Update(const UpdateSubSection& subSection) = 0;
    virtual void UpdateOnWorkerThread() = 0;
    virtual void UpdateOnWorkerThread(const UpdateSubSection& subSection) = 0;
    virtual bool IsFormat(TextureFormat format) const = 0;
};

class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() {}
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() {}
    virtual IGpuTexture* CreateRenderable(int32_t width, int32_t height, TextureFormat format) = 0;
    virtual IGpuTexture* Create(int32_t width, int32_t height, TextureFormat format) = 0;
    virtual IGpuTexture* CreateCubeMap(int32_t size, TextureFormat format) = 0;
    virtual IGpuTexture* Create3D(int32_t width, int32_t height, int32_t depth, TextureFormat format) = 0;
};
}
