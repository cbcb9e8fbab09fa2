#pragma once
// The render surface record of one display: the fields both APIs share, then the OpenGL ES or
// the Metal extension. Records are zero-filled on creation and owned by their display connection.

#include "Platform/CoreVideo/CoreVideo.h"

#include <cstdint>

struct KorvoRenderSurface;
class CAEAGLLayer;
class EAGLContext;
class CAMetalLayer;
class MTLDevice;
class MTLCommandQueue;
class CAMetalDrawable;
class MTLTexture;

struct KorvoDisplaySurfaceBase
{
    KorvoRenderSurface* korvoColorBuffer;
    KorvoRenderSurface* korvoDepthBuffer;
    // The screen's own buffers as engine surfaces; set only while rendering through a target.
    KorvoRenderSurface* systemColorBuffer;
    KorvoRenderSurface* systemDepthBuffer;
    void* cvTextureCache;
    void* cvTexture;
    void* cvPixelBuffer;
    uint32_t targetWidth, targetHeight; // what the engine renders into
    uint32_t systemWidth, systemHeight; // the screen's buffer, in pixels
    int32_t msaaSampleCount;            // 0 or 1: none
    int32_t useCVTextureCache;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t allowScreenshot;
    int32_t api;
};

struct KorvoDisplaySurfaceGLES : KorvoDisplaySurfaceBase
{
    CAEAGLLayer* layer;   // retained
    EAGLContext* context; // retained; in the data context's share group
    uint32_t systemFramebuffer;
    uint32_t systemColorRenderbuffer;
    uint32_t targetFramebuffer; // 0 when the engine renders at screen size
    uint32_t targetColorRT;
    uint32_t msaaFramebuffer; // 0 without multisampling
    uint32_t msaaColorRenderbuffer;
    KorvoRenderSurface* resolvedTargetBuffer; // blit source with both multisampling and a target
    uint32_t depthRenderbuffer;              // 0 with depth and stencil disabled
    uint32_t colorFormat;
    uint32_t depthFormat;
};

struct KorvoDisplaySurfaceMTL : KorvoDisplaySurfaceBase
{
    CAMetalLayer* layer;
    MTLDevice* device;
    MTLCommandQueue* commandQueue;
    CAMetalDrawable* drawable;   // the frame's; null outside a frame
    MTLTexture* drawableTexture; // the frame's; null outside a frame
    MTLTexture* targetColorRT;
    MTLTexture* targetAAColorRT;
    MTLTexture* depthTexture;
    MTLTexture* stencilTexture;
    uint32_t colorFormat;
};

// The argument record of a surface re-creation; a size of 0 or less means the screen's own.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderWidth, renderHeight;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t useCVTextureCache;
};

// Platform capabilities, set by InitRenderingGLES / InitRenderingMTL.
extern bool _supportsMSAA, _supportsDiscard, _supportsPackedDepthStencil;

// The render plug-in delegate's frame-resolved notification: PreparePresentGLES and
// PreparePresentMTL send it once the frame is resolved. The shell installs its delegate's handler
// (null: no delegate answers it).
void KorvoSetFrameResolvedCallback(void (*callback)());
void KorvoSendFrameResolved();

// [SECTION] OpenGL ES routines
void InitRenderingGLES();
void CreateSystemRenderingSurfaceGLES(KorvoDisplaySurfaceGLES* surface);
void DestroySystemRenderingSurfaceGLES(KorvoDisplaySurfaceGLES* surface);
void CreateRenderingSurfaceGLES(KorvoDisplaySurfaceGLES* surface);
void DestroyRenderingSurfaceGLES(KorvoDisplaySurfaceGLES* surface);
void CreateSharedDepthbufferGLES(KorvoDisplaySurfaceGLES* surface);
void DestroySharedDepthbufferGLES(KorvoDisplaySurfaceGLES* surface);
void CreateKorvoRenderBuffersGLES(KorvoDisplaySurfaceGLES* surface);
void DestroyKorvoRenderBuffersGLES(KorvoDisplaySurfaceGLES* surface);
void PreparePresentGLES(KorvoDisplaySurfaceGLES* surface);
void PresentGLES(KorvoDisplaySurfaceGLES* surface);
void StartFrameRenderingGLES(KorvoDisplaySurfaceGLES* surface);
void EndFrameRenderingGLES(KorvoDisplaySurfaceGLES* surface);
// Prints "OpenGLES error 0x%04X in %s:%i" for a pending GL error; true when there was none.
bool CheckGLESError(const char* file, int line);
#define GLESCHK(call)                        \
    do                                       \
    {                                        \
        call;                                \
        CheckGLESError(__FILE__, __LINE__); \
    } while (0)

// [SECTION] EAGL helpers
bool AllocateRenderBufferStorageFromEAGLLayer(EAGLContext* context, CAEAGLLayer* layer);
void DeallocateRenderBufferStorageFromEAGLLayer(EAGLContext* context);
// With a parent: its API and share group; without: the API in a new share group. Owned by the caller.
EAGLContext* KorvoCreateContextEAGL(EAGLContext* parent, int api);
void KorvoMakeCurrentContextEAGL(EAGLContext* context);
EAGLContext* KorvoGetCurrentContextEAGL();

// Makes a context current for a scope and restores the previous one when leaving it.
class EAGLContextSetCurrentAutoRestore
{
public:
    explicit EAGLContextSetCurrentAutoRestore(EAGLContext* context);
    // The record's context; nothing is switched for a Metal record or no record.
    explicit EAGLContextSetCurrentAutoRestore(const KorvoDisplaySurfaceBase* surface);
    ~EAGLContextSetCurrentAutoRestore();
    EAGLContextSetCurrentAutoRestore(const EAGLContextSetCurrentAutoRestore&) = delete;
    EAGLContextSetCurrentAutoRestore& operator=(const EAGLContextSetCurrentAutoRestore&) = delete;

private:
    void Enter(EAGLContext* context);
    EAGLContext* m_Old = nullptr;
    EAGLContext* m_New = nullptr;
};

// [SECTION] Metal routines
void InitRenderingMTL();
void CreateSystemRenderingSurfaceMTL(KorvoDisplaySurfaceMTL* surface);
void DestroySystemRenderingSurfaceMTL(KorvoDisplaySurfaceMTL* surface);
void CreateRenderingSurfaceMTL(KorvoDisplaySurfaceMTL* surface);
void DestroyRenderingSurfaceMTL(KorvoDisplaySurfaceMTL* surface);
void CreateSharedDepthbufferMTL(KorvoDisplaySurfaceMTL* surface);
void DestroySharedDepthbufferMTL(KorvoDisplaySurfaceMTL* surface);
void CreateKorvoRenderBuffersMTL(KorvoDisplaySurfaceMTL* surface);
void DestroyKorvoRenderBuffersMTL(KorvoDisplaySurfaceMTL* surface);
void StartFrameRenderingMTL(KorvoDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(KorvoDisplaySurfaceMTL* surface);
void PreparePresentMTL(KorvoDisplaySurfaceMTL* surface);
void PresentMTL(KorvoDisplaySurfaceMTL* surface);

// [SECTION] CoreVideo texture caches, over Platform/CoreVideo. A cache makes GPU textures of the
// selected API from pixel buffers; creation failures print the platform's status and give null.
// Readable render targets need memory the GPU shares with the CPU, which this platform lacks: their
// cache always fails (CreateCVRenderTargetCache), so the display surfaces fall back to ordinary
// textures. Handles are opaque and owned by the caller, who releases each with ReleaseCVObject.
void* CreateCVTextureCache();
void* CreateCVRenderTargetCache();
void FlushCVTextureCache(void* cache);
void* CreateTextureFromCVTextureCache(void* cache, void* pixelBuffer, unsigned width, unsigned height);
// The cache texture's GL name (OpenGL ES selected) or Metal texture (Metal selected); asking for
// the other API's is a programming error. GetTextureFromCVTextureCache answers for the selected API.
unsigned GetGLTextureFromCVTextureCache(void* texture);
MTLTexture* GetMetalTextureFromCVTextureCache(void* texture);
uintptr_t GetTextureFromCVTextureCache(void* texture);
bool IsCVTextureFlipped(void* texture);

// What a pixel buffer for a texture cache is made with (pixel format kCVPixelFormatType_32BGRA).
struct CVPixelBufferDescription
{
    uint32_t pixelFormat;
    unsigned width, height;
    bool metalCompatibility;    // set with Metal selected
    bool openGLESCompatibility; // set with OpenGL ES selected
    bool ioSurfaceProperties;   // an empty dictionary
};
// 32-bit BGRA pixels of the size, compatible with the selected API; null for an empty size.
void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height);
// The description of a pixel buffer made here; false for a null or other handle.
bool GetCVPixelBufferDescription(const void* pixelBuffer, CVPixelBufferDescription& description);
// Makes a pixel buffer of the size into pixelBuffer and returns a cache texture over it.
void* CreateReadableRTFromCVTextureCache(void* cache, unsigned width, unsigned height, void** pixelBuffer);
void ReleaseCVObject(void* object);
