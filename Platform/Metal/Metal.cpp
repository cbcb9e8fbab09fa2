#include "Platform/Metal/Metal.h"

#include <cmath>

namespace
{
int s_Textures, s_Buffers, s_Queues, s_Devices, s_Drawables, s_Layers;
bool s_DeviceAvailable = false;
int s_FrameworkAvailable = -1; // -1: follows the device
}

MTLTextureDescriptor MTLTextureDescriptor::Texture2D(MTLPixelFormat format, unsigned width, unsigned height,
                                                     bool mipmapped)
{
    MTLTextureDescriptor d;
    d.pixelFormat = format;
    d.width = width;
    d.height = height;
    if (mipmapped)
        for (unsigned size = width > height ? width : height; size > 1; size /= 2)
            ++d.mipmapLevelCount;
    return d;
}

MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor) : m_Descriptor(descriptor) { ++s_Textures; }
MTLTexture::~MTLTexture() { --s_Textures; }
int MTLTexture::LiveCount() { return s_Textures; }

MTLCommandBuffer::MTLCommandBuffer() { ++s_Buffers; }
MTLCommandBuffer::~MTLCommandBuffer()
{
    for (CAMetalDrawable* drawable : m_Drawables)
        drawable->Release();
    --s_Buffers;
}
int MTLCommandBuffer::LiveCount() { return s_Buffers; }

void MTLCommandBuffer::presentDrawable(CAMetalDrawable* drawable)
{
    if (!drawable || m_Committed)
        return;
    drawable->Retain();
    m_Drawables.push_back(drawable);
}

void MTLCommandBuffer::commit()
{
    if (m_Committed)
        return;
    m_Committed = true;
    for (CAMetalDrawable* drawable : m_Drawables)
        if (!drawable->m_Presented)
        {
            drawable->m_Presented = true;
            ++drawable->m_Layer->m_Presents;
        }
}

MTLCommandQueue::MTLCommandQueue() { ++s_Queues; }
MTLCommandQueue::~MTLCommandQueue() { --s_Queues; }
int MTLCommandQueue::LiveCount() { return s_Queues; }

MTLDevice::MTLDevice() { ++s_Devices; }
MTLDevice::~MTLDevice() { --s_Devices; }
int MTLDevice::LiveCount() { return s_Devices; }

MTLTexture* MTLDevice::newTexture(const MTLTextureDescriptor& d)
{
    const bool multisampled = d.textureType == MTLTextureType2DMultisample;
    if (d.width == 0 || d.height == 0 || d.depth == 0 || d.sampleCount == 0 || multisampled != (d.sampleCount > 1))
        return nullptr;
    return new MTLTexture(d);
}

MTLDevice* MTLCreateSystemDefaultDevice() { return s_DeviceAvailable ? new MTLDevice() : nullptr; }
void MTLSetDeviceAvailable(bool available) { s_DeviceAvailable = available; }
bool MTLFrameworkAvailable() { return s_FrameworkAvailable < 0 ? s_DeviceAvailable : s_FrameworkAvailable != 0; }
void MTLSetFrameworkAvailable(bool available) { s_FrameworkAvailable = available ? 1 : 0; }

CAMetalDrawable::CAMetalDrawable(CAMetalLayer* layer, MTLTexture* texture) : m_Layer(layer), m_Texture(texture)
{
    layer->Retain();
    ++s_Drawables;
}
CAMetalDrawable::~CAMetalDrawable()
{
    ReleaseObject(m_Texture);
    m_Layer->Release();
    --s_Drawables;
}
int CAMetalDrawable::LiveCount() { return s_Drawables; }

CAMetalLayer::CAMetalLayer() { ++s_Layers; }
CAMetalLayer::~CAMetalLayer()
{
    ReleaseObject(m_Device);
    --s_Layers;
}
int CAMetalLayer::LiveCount() { return s_Layers; }

void CAMetalLayer::setDevice(MTLDevice* device)
{
    RetainObject(device);
    ReleaseObject(m_Device);
    m_Device = device;
}

CAMetalDrawable* CAMetalLayer::nextDrawable()
{
    const long width = std::lround(boundsWidth * contentsScale), height = std::lround(boundsHeight * contentsScale);
    if (!m_Device || width <= 0 || height <= 0 || drawablesAvailable <= 0)
        return nullptr;
    --drawablesAvailable;
    MTLTexture* texture = nullptr;
    if (!drawablesWithoutTexture)
    {
        texture = new MTLTexture(MTLTextureDescriptor::Texture2D(pixelFormat, (unsigned)width, (unsigned)height, false));
        texture->label = "drawable";
    }
    return new CAMetalDrawable(this, texture);
}
