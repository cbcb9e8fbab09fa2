// The CoreVideo texture-cache helpers both APIs use, over the pixel buffers and texture caches of
// Platform/CoreVideo. A cache makes each texture through the selected API: with OpenGL ES a texture
// of the current context (the BGRA rows uploaded as RGBA), with Metal a texture of the system's
// device. A readable render target over a pixel buffer needs memory the GPU shares with the CPU,
// which this platform lacks: the display surfaces ask for one and fall back to an ordinary texture.

#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/Metal/Metal.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Logging/LogAssert.h"

#include <GLES3/gl3.h>

#include <vector>

namespace
{
RefCounted* AsObject(void* handle) { return static_cast<RefCounted*>(handle); }
template <class T> T* As(void* handle) { return handle ? dynamic_cast<T*>(AsObject(handle)) : nullptr; }

class GLESTextureMaker : public CVTextureMaker
{
public:
    bool MakeTexture(const CVPixelBuffer& buffer, uintptr_t& handle, bool& flipped) override
    {
        if (!KorvoGetCurrentContextEAGL())
            return false;
        const unsigned width = buffer.width(), height = buffer.height();
        m_Rows.resize((size_t)width * height * 4);
        for (unsigned y = 0; y < height; ++y)
        {
            const uint8_t* source = buffer.bytes() + y * buffer.bytesPerRow();
            uint8_t* target = m_Rows.data() + (size_t)y * width * 4;
            for (unsigned x = 0; x < width; ++x, source += 4, target += 4)
            {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
                target[3] = source[3];
            }
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0)
            return false;
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, (GLsizei)width, (GLsizei)height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_Rows.data());
        glBindTexture(GL_TEXTURE_2D, (GLuint)previous);
        handle = name;
        flipped = false;
        return true;
    }

    void FreeTexture(uintptr_t handle) override
    {
        const GLuint name = (GLuint)handle;
        if (name && KorvoGetCurrentContextEAGL())
            glDeleteTextures(1, &name);
    }

private:
    std::vector<uint8_t> m_Rows;
};

class MetalTextureMaker : public CVTextureMaker
{
public:
    bool MakeTexture(const CVPixelBuffer& buffer, uintptr_t& handle, bool& flipped) override
    {
        MTLDevice* device = MTLCreateSystemDefaultDevice();
        if (!device)
            return false;
        MTLTexture* texture = device->newTexture(
            MTLTextureDescriptor::Texture2D(MTLPixelFormatBGRA8Unorm, buffer.width(), buffer.height(), false));
        device->Release();
        if (!texture)
            return false;
        texture->label = "CVMetalTexture";
        handle = (uintptr_t)texture;
        flipped = false;
        return true;
    }

    void FreeTexture(uintptr_t handle) override
    {
        if (handle)
            reinterpret_cast<MTLTexture*>(handle)->Release();
    }
};

CVTextureMaker& MakerForSelectedAPI()
{
    static GLESTextureMaker s_GLES;
    static MetalTextureMaker s_Metal;
    if (KorvoSelectedRenderingAPI() == apiMetal)
        return s_Metal;
    return s_GLES;
}

const char* CacheCreateName()
{
    return KorvoSelectedRenderingAPI() == apiMetal ? "CVMetalTextureCacheCreate" : "CVOpenGLESTextureCacheCreate";
}

const char* TextureCreateName()
{
    return KorvoSelectedRenderingAPI() == apiMetal ? "CVMetalTextureCacheCreateTextureFromImage"
                                                   : "CVOpenGLESTextureCacheCreateTextureFromImage";
}
}

void* CreateCVTextureCache()
{
    CVTextureCache* cache = nullptr;
    const CVReturn status = CVTextureCache::Create(&MakerForSelectedAPI(), &cache);
    if (status != kCVReturnSuccess)
    {
        printf_console("Error at %s: %d\n", CacheCreateName(), status);
        return nullptr;
    }
    return static_cast<RefCounted*>(cache);
}

void* CreateCVRenderTargetCache()
{
    printf_console("Error at %s: %d\n", CacheCreateName(), kCVReturnUnsupported);
    return nullptr;
}

void FlushCVTextureCache(void* cache)
{
    if (CVTextureCache* c = As<CVTextureCache>(cache))
        c->Flush();
}

void* CreateTextureFromCVTextureCache(void* cache, void* pixelBuffer, unsigned width, unsigned height)
{
    CVTextureCache* c = As<CVTextureCache>(cache);
    CVPixelBuffer* buffer = As<CVPixelBuffer>(pixelBuffer);
    CVTexture* texture = nullptr;
    const CVReturn status = c && buffer ? c->CreateTextureFromImage(buffer, width, height, &texture) : kCVReturnInvalidArgument;
    if (status != kCVReturnSuccess)
    {
        printf_console("Error at %s: %d\n", TextureCreateName(), status);
        return nullptr;
    }
    return static_cast<RefCounted*>(texture);
}

unsigned GetGLTextureFromCVTextureCache(void* texture)
{
    PlatformAssert(KorvoSelectedRenderingAPI() != apiMetal, "KorvoSelectedRenderingAPI() != apiMetal");
    CVTexture* t = As<CVTexture>(texture);
    return t ? (unsigned)t->name() : 0;
}

MTLTexture* GetMetalTextureFromCVTextureCache(void* texture)
{
    PlatformAssert(KorvoSelectedRenderingAPI() == apiMetal, "KorvoSelectedRenderingAPI() == apiMetal");
    CVTexture* t = As<CVTexture>(texture);
    return t ? reinterpret_cast<MTLTexture*>(t->name()) : nullptr;
}

uintptr_t GetTextureFromCVTextureCache(void* texture)
{
    if (KorvoSelectedRenderingAPI() == apiMetal)
        return (uintptr_t)GetMetalTextureFromCVTextureCache(texture);
    return GetGLTextureFromCVTextureCache(texture);
}

bool IsCVTextureFlipped(void* texture)
{
    CVTexture* t = As<CVTexture>(texture);
    return t && t->isFlipped();
}

void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height)
{
    const bool metal = KorvoSelectedRenderingAPI() == apiMetal;
    CVPixelBufferAttributes attributes;
    attributes.metalCompatibility = metal;
    attributes.openGLESCompatibility = !metal;
    attributes.ioSurfaceProperties = true;
    CVPixelBuffer* buffer = CVPixelBuffer::Create(width, height, attributes);
    return buffer ? static_cast<RefCounted*>(buffer) : nullptr;
}

bool GetCVPixelBufferDescription(const void* pixelBuffer, CVPixelBufferDescription& description)
{
    const CVPixelBuffer* buffer = As<CVPixelBuffer>(const_cast<void*>(pixelBuffer));
    if (!buffer)
        return false;
    const CVPixelBufferAttributes& a = buffer->attributes();
    description = CVPixelBufferDescription{a.pixelFormat, buffer->width(), buffer->height(), a.metalCompatibility,
                                           a.openGLESCompatibility, a.ioSurfaceProperties};
    return true;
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

void ReleaseCVObject(void* object)
{
    if (object)
        AsObject(object)->Release();
}
