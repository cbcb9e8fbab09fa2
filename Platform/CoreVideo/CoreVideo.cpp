#include "Platform/CoreVideo/CoreVideo.h"

#include <atomic>
#include <limits>

namespace
{
std::atomic<int> s_LiveBuffers{0}, s_LiveTextures{0}, s_LiveCaches{0};
std::atomic<bool> s_CacheCreationFails{false}, s_TextureCreationFails{false};
}

CVPixelBuffer* CVPixelBuffer::Create(unsigned width, unsigned height, const CVPixelBufferAttributes& attributes,
                                     unsigned rowAlignment)
{
    if (width == 0 || height == 0 || attributes.pixelFormat != kCVPixelFormatType_32BGRA)
        return nullptr;
    if (rowAlignment < 4 || (rowAlignment & (rowAlignment - 1)) != 0)
        rowAlignment = 4;
    const uint64_t row = ((uint64_t)width * 4 + rowAlignment - 1) & ~(uint64_t)(rowAlignment - 1);
    if (row * height > std::numeric_limits<uint32_t>::max())
        return nullptr;
    return new CVPixelBuffer(width, height, (size_t)row, attributes);
}

CVPixelBuffer::CVPixelBuffer(unsigned width, unsigned height, size_t bytesPerRow, const CVPixelBufferAttributes& attributes)
    : m_Width(width), m_Height(height), m_BytesPerRow(bytesPerRow), m_Attributes(attributes), m_Pixels(bytesPerRow * height, 0)
{
    ++s_LiveBuffers;
}

CVPixelBuffer::~CVPixelBuffer() { --s_LiveBuffers; }

CVReturn CVPixelBuffer::LockBaseAddress(bool)
{
    ++m_LockCount;
    return kCVReturnSuccess;
}

CVReturn CVPixelBuffer::UnlockBaseAddress(bool)
{
    if (m_LockCount == 0)
        return kCVReturnInvalidArgument;
    --m_LockCount;
    return kCVReturnSuccess;
}

int CVPixelBuffer::LiveCount() { return s_LiveBuffers; }

CVTexture::CVTexture(CVTextureCache* cache, uintptr_t handle, bool flipped, unsigned width, unsigned height)
    : m_Cache(RetainObject(cache)), m_Handle(handle), m_Flipped(flipped), m_Width(width), m_Height(height)
{
    ++s_LiveTextures;
}

CVTexture::~CVTexture()
{
    m_Cache->Retire(m_Handle);
    ReleaseObject(m_Cache);
    --s_LiveTextures;
}

int CVTexture::LiveCount() { return s_LiveTextures; }

CVReturn CVTextureCache::Create(CVTextureMaker* maker, CVTextureCache** cache)
{
    if (!cache)
        return kCVReturnInvalidArgument;
    *cache = nullptr;
    if (!maker || s_CacheCreationFails)
        return kCVReturnUnsupported;
    *cache = new CVTextureCache(maker);
    return kCVReturnSuccess;
}

CVTextureCache::CVTextureCache(CVTextureMaker* maker) : m_Maker(maker) { ++s_LiveCaches; }
CVTextureCache::~CVTextureCache()
{
    FreeHandles(m_Flushed);
    FreeHandles(m_Released);
    --s_LiveCaches;
}

void CVTextureCache::FreeHandles(std::vector<uintptr_t>& handles)
{
    for (uintptr_t handle : handles)
        m_Maker->FreeTexture(handle);
    handles.clear();
}

void CVTextureCache::Flush()
{
    ++m_Flushes;
    FreeHandles(m_Flushed);
    m_Flushed.swap(m_Released);
}
int CVTextureCache::LiveCount() { return s_LiveCaches; }

CVReturn CVTextureCache::CreateTextureFromImage(CVPixelBuffer* buffer, unsigned width, unsigned height, CVTexture** texture)
{
    if (!texture)
        return kCVReturnInvalidArgument;
    *texture = nullptr;
    if (!buffer || width != buffer->width() || height != buffer->height())
        return kCVReturnInvalidArgument;
    if (s_TextureCreationFails)
        return kCVReturnUnsupported;
    uintptr_t handle = 0;
    bool flipped = false;
    if (!m_Maker->MakeTexture(*buffer, handle, flipped))
        return kCVReturnAllocationFailed;
    *texture = new CVTexture(this, handle, flipped, width, height);
    return kCVReturnSuccess;
}

void SetCVTextureCacheCreationFailsForTests(bool fails) { s_CacheCreationFails = fails; }
void SetCVTextureCreationFailsForTests(bool fails) { s_TextureCreationFails = fails; }
