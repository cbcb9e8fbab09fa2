#pragma once
// Pixel buffers and texture caches, a layer of our own. A pixel buffer is real memory: 32-bit BGRA
// rows, each padded to the row alignment the buffer was made with. A texture cache makes a GPU
// texture from a pixel buffer through the texture maker it was created with (the shell gives one
// over the selected graphics API) and hands out its native handle (an OpenGL ES texture name or a
// Metal texture). Creation of a cache or of a texture can be made to fail (tests of the null-handle
// path). Objects are reference counted (RefCounted); main thread only. Links nothing of the engine.

#include "Platform/Foundation/RefCounted.h"

#include <cstddef>
#include <cstdint>
#include <vector>

typedef int32_t CVReturn;
enum : int32_t
{
    kCVReturnSuccess = 0,
    kCVReturnInvalidArgument = -6661,
    kCVReturnAllocationFailed = -6662,
    kCVReturnUnsupported = -6683,
};

enum : uint32_t
{
    kCVPixelFormatType_32BGRA = 0x42475241, // 'BGRA'
};

// The attributes a pixel buffer is made with.
struct CVPixelBufferAttributes
{
    uint32_t pixelFormat = kCVPixelFormatType_32BGRA;
    bool metalCompatibility = false;
    bool openGLESCompatibility = false;
    bool ioSurfaceProperties = false;
};

class CVPixelBuffer : public RefCounted
{
public:
    // Rows of width × 4 bytes rounded up to rowAlignment (a power of two, at least 4); null for an
    // empty size, another format, or a size whose bytes do not fit in 32 bits.
    static CVPixelBuffer* Create(unsigned width, unsigned height, const CVPixelBufferAttributes& attributes,
                                 unsigned rowAlignment = 64);

    unsigned width() const { return m_Width; }
    unsigned height() const { return m_Height; }
    size_t bytesPerRow() const { return m_BytesPerRow; }
    uint32_t pixelFormat() const { return m_Attributes.pixelFormat; }
    const CVPixelBufferAttributes& attributes() const { return m_Attributes; }

    // The base address is valid between a lock and its unlock (read-only locks may nest).
    CVReturn LockBaseAddress(bool readOnly);
    CVReturn UnlockBaseAddress(bool readOnly);
    uint8_t* baseAddress() { return m_LockCount > 0 ? m_Pixels.data() : nullptr; }
    const uint8_t* baseAddress() const { return m_LockCount > 0 ? m_Pixels.data() : nullptr; }
    // The bytes without a lock: for texture makers, which read them as the GPU would.
    const uint8_t* bytes() const { return m_Pixels.data(); }

    static int LiveCount();

private:
    CVPixelBuffer(unsigned width, unsigned height, size_t bytesPerRow, const CVPixelBufferAttributes& attributes);
    ~CVPixelBuffer() override;

    unsigned m_Width, m_Height;
    size_t m_BytesPerRow;
    CVPixelBufferAttributes m_Attributes;
    std::vector<uint8_t> m_Pixels;
    int m_LockCount = 0;
};

// Makes and frees the GPU textures of a cache.
class CVTextureMaker
{
public:
    virtual ~CVTextureMaker() {}
    // A texture of the buffer's size and pixels; false when it cannot be made.
    virtual bool MakeTexture(const CVPixelBuffer& buffer, uintptr_t& handle, bool& flipped) = 0;
    virtual void FreeTexture(uintptr_t handle) = 0;
};

class CVTextureCache;

class CVTexture : public RefCounted
{
public:
    uintptr_t name() const { return m_Handle; }
    bool isFlipped() const { return m_Flipped; }
    unsigned width() const { return m_Width; }
    unsigned height() const { return m_Height; }
    static int LiveCount();

private:
    friend class CVTextureCache;
    CVTexture(CVTextureCache* cache, uintptr_t handle, bool flipped, unsigned width, unsigned height);
    ~CVTexture() override;

    CVTextureCache* m_Cache; // retained
    uintptr_t m_Handle;
    bool m_Flipped;
    unsigned m_Width, m_Height;
};

class CVTextureCache : public RefCounted
{
public:
    // A cache over the maker (not owned; it outlives the cache); an error without a maker or while
    // creation is made to fail.
    static CVReturn Create(CVTextureMaker* maker, CVTextureCache** cache);
    // A texture of the whole buffer: its handle is the maker's.
    CVReturn CreateTextureFromImage(CVPixelBuffer* buffer, unsigned width, unsigned height, CVTexture** texture);
    // Frees the textures released before the previous flush. A released texture outlives the next
    // flush, so the texture made right after a release never takes its handle.
    void Flush();
    int FlushCount() const { return m_Flushes; }
    static int LiveCount();

private:
    friend class CVTexture;
    explicit CVTextureCache(CVTextureMaker* maker);
    ~CVTextureCache() override;
    void Retire(uintptr_t handle) { m_Released.push_back(handle); }
    void FreeHandles(std::vector<uintptr_t>& handles);
    CVTextureMaker* m_Maker;
    std::vector<uintptr_t> m_Released; // since the last flush
    std::vector<uintptr_t> m_Flushed;  // released before the last flush: freed by the next
    int m_Flushes = 0;
};

// Tests: cache creation and texture creation fail with kCVReturnUnsupported while set.
void SetCVTextureCacheCreationFailsForTests(bool fails);
void SetCVTextureCreationFailsForTests(bool fails);
