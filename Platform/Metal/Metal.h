#pragma once
// A recording stand-in for the Metal device layer: no GPU work happens. Objects record what they
// were asked (descriptors, labels, layer settings, presents and commits) so that the code driving
// them can be checked.
//
// Implements: MTLCreateSystemDefaultDevice (null unless a device is made available, as on a
// system without Metal), device with command queues and textures from descriptors, command
// buffers that present drawables and commit, CAMetalLayer with its settings and drawables.
// Objects are reference counted (RefCounted); LiveCount() per class lets tests find leaks.

#include "Platform/Foundation/RefCounted.h"

#include <string>
#include <vector>

enum MTLPixelFormat : unsigned
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

enum MTLTextureType : unsigned
{
    MTLTextureType2D = 2,
    MTLTextureType2DMultisample = 4,
};

// A plain value, as the descriptor of a texture.
struct MTLTextureDescriptor
{
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    unsigned width = 1, height = 1, depth = 1;
    unsigned mipmapLevelCount = 1, arrayLength = 1, sampleCount = 1;

    static MTLTextureDescriptor Texture2D(MTLPixelFormat format, unsigned width, unsigned height, bool mipmapped);
};

class MTLTexture : public RefCounted
{
public:
    const MTLTextureDescriptor& descriptor() const { return m_Descriptor; }
    MTLPixelFormat pixelFormat() const { return m_Descriptor.pixelFormat; }
    unsigned width() const { return m_Descriptor.width; }
    unsigned height() const { return m_Descriptor.height; }
    unsigned sampleCount() const { return m_Descriptor.sampleCount; }
    std::string label;
    static int LiveCount();

private:
    friend class MTLDevice;
    friend class CAMetalLayer;
    explicit MTLTexture(const MTLTextureDescriptor& descriptor);
    ~MTLTexture() override;
    MTLTextureDescriptor m_Descriptor;
};

class CAMetalDrawable;
class MTLCommandQueue;

class MTLCommandBuffer : public RefCounted
{
public:
    // Schedules the drawable's presentation for when the buffer completes (retains it until then).
    void presentDrawable(CAMetalDrawable* drawable);
    // Commits once; the scheduled drawables are presented.
    void commit();
    bool committed() const { return m_Committed; }
    const std::vector<CAMetalDrawable*>& scheduledDrawables() const { return m_Drawables; }
    static int LiveCount();

private:
    friend class MTLCommandQueue;
    MTLCommandBuffer();
    ~MTLCommandBuffer() override;
    std::vector<CAMetalDrawable*> m_Drawables;
    bool m_Committed = false;
};

class MTLCommandQueue : public RefCounted
{
public:
    MTLCommandBuffer* commandBuffer() { return new MTLCommandBuffer(); } // owned by the caller
    static int LiveCount();

private:
    friend class MTLDevice;
    MTLCommandQueue();
    ~MTLCommandQueue() override;
};

class MTLDevice : public RefCounted
{
public:
    MTLCommandQueue* newCommandQueue() { return new MTLCommandQueue(); } // owned by the caller
    // Null for an invalid descriptor (zero size, a multisampled type with one sample or the reverse).
    MTLTexture* newTexture(const MTLTextureDescriptor& descriptor);
    static int LiveCount();

private:
    friend MTLDevice* MTLCreateSystemDefaultDevice();
    MTLDevice();
    ~MTLDevice() override;
};

// The system's default device (owned by the caller), or null when Metal is unavailable, which is
// the case unless MTLSetDeviceAvailable(true) was called (tests of the Metal code paths).
MTLDevice* MTLCreateSystemDefaultDevice();
void MTLSetDeviceAvailable(bool available);
// Whether the Metal framework can be loaded at all; follows MTLSetDeviceAvailable unless set.
bool MTLFrameworkAvailable();
void MTLSetFrameworkAvailable(bool available);

class CAMetalLayer;

class CAMetalDrawable : public RefCounted
{
public:
    MTLTexture* texture() const { return m_Texture; }
    CAMetalLayer* layer() const { return m_Layer; }
    bool presented() const { return m_Presented; }
    static int LiveCount();

private:
    friend class CAMetalLayer;
    friend class MTLCommandBuffer;
    CAMetalDrawable(CAMetalLayer* layer, MTLTexture* texture);
    ~CAMetalDrawable() override;
    CAMetalLayer* m_Layer;
    MTLTexture* m_Texture;
    bool m_Presented = false;
};

class CAMetalLayer : public RefCounted
{
public:
    static CAMetalLayer* Create() { return new CAMetalLayer(); }

    // Bounds in points and pixels per point; drawables are their product in size, rounded.
    float boundsWidth = 0, boundsHeight = 0;
    float contentsScale = 1.0f;
    bool presentsWithTransaction = true, drawsAsynchronously = false, framebufferOnly = true, opaque = false;
    float backgroundColor[4] = {0, 0, 0, 0};
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    void setDevice(MTLDevice* device);
    MTLDevice* device() const { return m_Device; }

    // The next drawable (owned by the caller), or null: without a device, with a zero size, or when
    // drawablesAvailable is exhausted. drawablesWithoutTexture makes the next ones carry no texture.
    CAMetalDrawable* nextDrawable();
    int drawablesAvailable = 1 << 30;
    bool drawablesWithoutTexture = false;
    int PresentCount() const { return m_Presents; }
    static int LiveCount();

private:
    friend class MTLCommandBuffer;
    CAMetalLayer();
    ~CAMetalLayer() override;
    MTLDevice* m_Device = nullptr;
    int m_Presents = 0;
};
