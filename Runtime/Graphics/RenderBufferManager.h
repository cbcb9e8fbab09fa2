#pragma once
// RenderBufferManager: the pool of temporary render textures that cameras, image effects, shadows,
// grab passes and scripts take for a frame or less. A request names an exact description; a
// returned texture of the same description is handed out again (oldest first), otherwise a new
// texture is made. Returned textures nobody asked for during maxAge garbage collections are
// destroyed. One global instance; main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/NodePoolAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <list>
#include <map>

class RenderTexture;

// Request flags of GetTempBuffer.
enum : unsigned
{
    kRBCubemap = 1,                   // a cube map (square, power-of-two size)
    kRBCreateDiscardableLater = 2,    // no surfaces now; discardable, its contents discarded on reuse
    kRBDepthOption = 4,               // the texture's depth option; part of the reuse key
};

// The colour-space handling of a request: linear never reads or writes sRGB.
enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

class RenderBufferManager
{
public:
    // The reuse key: equal field by field.
    struct RenderTextureParameters
    {
        DepthBufferFormat depthFormat;
        RenderTextureFormat colorFormat; // the device's format for the defaults 7 and 9
        TextureDimension dimension;      // 2, or 4 for a cube
        bool sRGB;
        int antiAliasing;
        bool depthOption;
        int width;
        int height;

        bool operator==(const RenderTextureParameters& o) const
        {
            return depthFormat == o.depthFormat && colorFormat == o.colorFormat && dimension == o.dimension &&
                   sRGB == o.sRGB && antiAliasing == o.antiAliasing && depthOption == o.depthOption &&
                   width == o.width && height == o.height;
        }
    };

    struct FreeEntry
    {
        int frame; // the frame counter when it was released
        PPtr<RenderTexture> texture;
        RenderTextureParameters parameters;
    };

    static void InitRenderBufferManager();
    static void CleanupRenderBufferManager();

    // Width or height 0 or below takes the current camera's viewport (-n: divided by n); null for
    // that without a camera, for anti-aliasing other than 1, 2, 4 or 8, for a cube that is not
    // square with a power-of-two size, and when the surfaces asked for now cannot be created.
    RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                 unsigned flags, int readWrite, int antiAliasing);
    // Null does nothing; a texture the pool did not hand out logs an error and changes nothing.
    void ReleaseTempBuffer(RenderTexture* texture);
    // Advances the frame counter; destroys the free textures older than maxAge collections.
    void GarbageCollect(int maxAge);
    // Destroys every pooled texture, taken or free.
    void Cleanup();

    // The entry's texture is alive and was made with these parameters.
    static bool IsReusableWithParameters(const FreeEntry& entry, const RenderTextureParameters& parameters);

    size_t GetTakenCount() const { return m_TakenTextures.size(); }
    size_t GetFreeCount() const { return m_FreeTextures.size(); }
    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFrameCounter() const { return m_FrameCounter; }

private:
    struct InstanceIDLess
    {
        bool operator()(const PPtr<RenderTexture>& a, const PPtr<RenderTexture>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    typedef std::list<FreeEntry, NodePoolAllocator<FreeEntry>> FreeList;
    typedef std::map<PPtr<RenderTexture>, RenderTextureParameters, InstanceIDLess,
                     NodePoolAllocator<std::pair<const PPtr<RenderTexture>, RenderTextureParameters>>>
        TakenMap;

    FreeList m_FreeTextures;
    TakenMap m_TakenTextures;
    int m_CreatedCount = 0;
    int m_FrameCounter = 0;
};

// The pool the engine's start-up made (made here first when a caller comes before it).
RenderBufferManager& GetRenderBufferManager();
// The pool, or null outside start-up and clean-up.
RenderBufferManager* GetRenderBufferManagerPtr();
