// The CoreVideo texture-cache helpers both APIs use. This platform has no CoreVideo: a cache cannot
// be created (its status is printed, as the system would report it), so no cache texture exists and
// every caller falls back to an ordinary texture. Pixel buffers are plain memory with the attributes
// a cache would be given.

#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Logging/LogAssert.h"

#include <vector>

namespace
{
// The status CoreVideo gives where it is not supported, and for a missing argument.
const int kCVReturnUnsupported = -6683;
const int kCVReturnInvalidArgument = -6661;

// Every handle made here, so that ReleaseCVObject can free any of them.
struct CVObject
{
    virtual ~CVObject() {}
};

struct PixelBuffer : CVObject
{
    CVPixelBufferDescription description;
    std::vector<uint8_t> pixels;
};
}

void* CreateCVTextureCache()
{
    printf_console("Error at CVOpenGLESTextureCacheCreate: %d\n", kCVReturnUnsupported);
    return nullptr;
}

void FlushCVTextureCache(void*) {}

void* CreateTextureFromCVTextureCache(void* cache, void* pixelBuffer, unsigned, unsigned)
{
    const int status = cache && pixelBuffer ? kCVReturnUnsupported : kCVReturnInvalidArgument;
    printf_console("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
    return nullptr;
}

// No cache texture exists on this platform, so a texture handle is always null here.
unsigned GetGLTextureFromCVTextureCache(void*)
{
    PlatformAssert(KorvoSelectedRenderingAPI() != apiMetal, "KorvoSelectedRenderingAPI() != apiMetal");
    return 0;
}

MTLTexture* GetMetalTextureFromCVTextureCache(void*)
{
    PlatformAssert(KorvoSelectedRenderingAPI() == apiMetal, "KorvoSelectedRenderingAPI() == apiMetal");
    return nullptr;
}

uintptr_t GetTextureFromCVTextureCache(void* texture)
{
    if (KorvoSelectedRenderingAPI() == apiMetal)
        return (uintptr_t)GetMetalTextureFromCVTextureCache(texture);
    return GetGLTextureFromCVTextureCache(texture);
}

bool IsCVTextureFlipped(void*) { return false; }

void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height)
{
    if (width == 0 || height == 0)
        return nullptr;
    PixelBuffer* buffer = new PixelBuffer();
    const bool metal = KorvoSelectedRenderingAPI() == apiMetal;
    buffer->description = CVPixelBufferDescription{kCVPixelFormatType_32BGRA, width, height, metal, !metal, true};
    buffer->pixels.assign((size_t)width * (size_t)height * 4, 0);
    return static_cast<CVObject*>(buffer);
}

const CVPixelBufferDescription* GetCVPixelBufferDescription(const void* pixelBuffer)
{
    if (!pixelBuffer)
        return nullptr;
    const PixelBuffer* buffer = dynamic_cast<const PixelBuffer*>(static_cast<const CVObject*>(pixelBuffer));
    return buffer ? &buffer->description : nullptr;
}

void* CreateReadableRTFromCVTextureCache(void* cache, unsigned width, unsigned height, void** pixelBuffer)
{
    void* buffer = CreatePixelBufferForCVTextureCache(width, height);
    if (pixelBuffer)
        *pixelBuffer = buffer;
    else
        ReleaseCVObject(buffer);
    return CreateTextureFromCVTextureCache(cache, pixelBuffer ? buffer : nullptr, width, height);
}

void ReleaseCVObject(void* object) { delete static_cast<CVObject*>(object); }
