#pragma once
// The process-wide state of the Metal back end and its helpers: the shell's hooks, the frame
// counter with the GPU-completion stamp that every per-frame ring relies on, the active render
// target, render surfaces, buffers with their per-frame copies, the constant-block ring, vertex
// declarations, texture records with the sampler cache, and the pixel-format tables.
//
// Frame stamps: memory stamped with a frame newer than g_SafeFrame may still be read by the GPU and
// is never written in place; it is replaced by a fresh buffer instead.

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <atomic>
#include <cstdint>
#include <map>

class GfxDevice;

// Debug switch (false): shader sources and pipeline creations are logged.
extern bool g_MetalDumpShaders;

// A render surface with its Metal textures (both owned): colour surfaces keep the texture drawn
// into and, with two or more samples, the single-sample resolve texture; depth surfaces keep the
// depth texture and, when the format has one, the stencil texture.
struct RenderSurfaceMetal : public RenderSurfaceBase
{
    MTLTexture* texture;
    MTLTexture* secondTexture;
};
typedef RenderSurfaceMetal ColorRenderSurfaceMetal;
typedef RenderSurfaceMetal DepthRenderSurfaceMetal;

namespace metal
{
// The surface flags the back end reads.
using ::kSurfaceAutoGenerateMips;
using ::kSurfaceHasMipMaps;
using ::kSurfaceNoStorage;
using ::kSurfaceSRGB;

// [SECTION] The shell's side
struct ShellHooks
{
    MTLDevice* (*device)() = nullptr;
    MTLCommandQueue* (*commandQueue)() = nullptr;
    const void* (*bundle)() = nullptr;
    void (*initMainScreenRendering)() = nullptr;
    void (*startFrameRendering)() = nullptr;
    // The main view's size in pixels.
    void (*screenSize)(unsigned& width, unsigned& height) = nullptr;
    RenderSurfaceMetal* (*backbufferColor)() = nullptr;
    RenderSurfaceMetal* (*backbufferDepth)() = nullptr;
    // The platform is iOS 8.1 or newer (stencil faces need no swap for mirrored projections).
    bool (*ios81OrNewer)() = nullptr;
};
void SetShellHooks(const ShellHooks& hooks);
const ShellHooks& GetShellHooks();

// [SECTION] Globals
extern MTLDevice* g_Device;
extern MTLCommandQueue* g_CommandQueue;
extern MTLCommandBuffer* g_CurrentCommandBuffer;
extern MTLRenderCommandEncoder* g_CurrentEncoder;
extern std::atomic<int32_t> g_FrameCounter;
extern std::atomic<int32_t> g_SafeFrame;
extern GfxRenderTargetSetup g_KorvoFBO;
struct ActiveTargetRects
{
    RectInt viewport;
    RectInt scissor;
};
extern ActiveTargetRects g_KorvoFBOSetup;
extern bool g_KorvoFBOActivated;
extern RenderSurfaceMetal g_BackBufferColorSurface;
extern RenderSurfaceMetal g_BackBufferDepthSurface;

// The descriptor classes, looked up once by name in the framework bundle (null when missing: the
// descriptors of that kind are not made).
struct DescriptorClasses
{
    const MTLClass* depthStencil = nullptr;
    const MTLClass* stencil = nullptr;
    const MTLClass* renderPipeline = nullptr;
    const MTLClass* renderPipelineColorAttachment = nullptr;
    const MTLClass* renderPass = nullptr;
    const MTLClass* renderPassAttachment = nullptr;
    const MTLClass* renderPassColorAttachment = nullptr;
    const MTLClass* renderPassDepthAttachment = nullptr;
    const MTLClass* renderPassStencilAttachment = nullptr;
    const MTLClass* sampler = nullptr;
    const MTLClass* vertex = nullptr;
    const MTLClass* vertexAttribute = nullptr;
    const MTLClass* vertexBufferLayout = nullptr;
    const MTLClass* texture = nullptr;
};
extern DescriptorClasses g_Classes;
void InitMetalSupport();

// Returns every global of the back end to its start state, releasing what it holds (tests).
void ResetGlobalsForTests();

// [SECTION] Frames
void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Makes sure the frame's command buffer exists.
void StartFrameRendering();
// The frame's command buffer (owned by the caller, to commit) with a completion handler that
// stamps g_SafeFrame; null when there is none.
MTLCommandBuffer* PrepareEndFrame();
// The command buffer after a mid-frame commit: a new one from g_CommandQueue.
void RenewCommandBuffer();

// [SECTION] Buffers
struct BufferDescriptor
{
    MTLBuffer* buffer = nullptr;
    int32_t writeOffset = -1;
    int32_t writeSize = -1;
    int32_t frameStamp = 0;
};
MTLBuffer* CreateBuffer(const void* bytes, unsigned long length);
// Null when the copy has no buffer (its allocation failed) or the range leaves it.
void* BeginWriteBuffer(BufferDescriptor& descriptor, unsigned long offset, unsigned long size);
void EndWriteBuffer(BufferDescriptor& descriptor);
void UpdateBuffer(BufferDescriptor& descriptor, bool forceNew, const void* data, unsigned long size,
                  unsigned long& outLength);

} // namespace metal

class ConstantBuffersMetal
{
public:
    enum : int32_t
    {
        kBufferSize = 524288,
        kRingSize = 4,
    };
    void NewFrame();
    void PrepareNewBuffer();
    void BeginAllocConstants();
    void AllocConstantSpace(ShaderType stage, int bytes);
    void EndAllocConstants();
    void CopyPreviousBlockForNewDrawCall();
    void BindBuffer(ShaderType stage, MTLRenderCommandEncoder* encoder);
    void Clear();
    void EndFrame() {}

    // The current block of a stage: null when no buffer could be made, or when the stage's part
    // (of bytes bytes at offset) would pass the block.
    uint8_t* StageBlock(ShaderType stage) const;
    // The bytes of a stage's part that lie inside the buffer (stages too large for one block
    // together are cut at the buffer's end).
    int32_t GetStageSize(ShaderType stage) const;
    int32_t GetBlockStart() const { return m_BlockStart; }
    int32_t GetBlockSize() const { return m_BlockSize; }
    int32_t GetStageOffset(ShaderType stage) const { return m_StageOffsets[stage]; }
    MTLBuffer* GetCurrentBuffer() const { return m_Buffers[m_RingIndex]; }
    MTLBuffer* GetBuffer(int slot) const { return m_Buffers[slot]; }
    int32_t GetRingIndex() const { return m_RingIndex; }

private:
    int32_t m_BlockStart = 0;
    int32_t m_StageOffsets[kShaderTypeCount] = {};
    int32_t m_StageSizes[kShaderTypeCount] = {};
    int32_t m_BlockSize = 0;
    MTLBuffer* m_Buffers[kRingSize] = {};
    uint8_t* m_Contents = nullptr;
    int32_t m_RingIndex = 0;
    int32_t m_FrameStamps[kRingSize] = {};
};

class BufferMetalImpl : public GfxBuffer
{
public:
    enum
    {
        kCopies = 4,
    };
    explicit BufferMetalImpl(GfxBufferTarget target);
    ~BufferMetalImpl() override;
    void Update(GfxBufferMode mode, GfxBufferLabel label, const void* data, unsigned long size);
    void* BeginWrite(unsigned long offset, unsigned long size);
    void EndWrite() { metal::EndWriteBuffer(m_Copies[m_RingIndex]); }
    // The circular writer of the dynamic buffer wrapped to its start: the current copy gets a new
    // empty buffer of the same size, so what this frame already encoded stays intact.
    void NotifyCircularBufferWrap();
    void CleanupBuffers();

    MTLBuffer* GetCurrentBuffer() const { return m_Copies[m_RingIndex].buffer; }
    const metal::BufferDescriptor& GetCopy(int i) const { return m_Copies[i]; }
    int32_t GetRingIndex() const { return m_RingIndex; }
    int32_t GetWriteFrame() const { return m_WriteFrame; }
    bool IsDynamic() const { return m_Dynamic; }

private:
    metal::BufferDescriptor m_Copies[kCopies];
    bool m_Dynamic = false;
    int32_t m_RingIndex = 0;
    int32_t m_WriteFrame = 0;
    bool m_HasMode = false;
};

// [SECTION] Vertex declarations
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const VertexChannelsInfo& info) : channels(info) {}
    VertexChannelsInfo channels;
    // Never reused, unlike the address: the pipeline cache keys by it.
    uint32_t serial = 0;
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

namespace metal
{
// [SECTION] Render targets (the device's active setup)
void SetRenderTarget(const GfxRenderTargetSetup& setup);
void FinishCurrentRenderTarget();
void PrepareRenderTargetIfNeeded();
void ClearRenderTarget(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil);
void SetActiveViewport(const RectInt& rect);
void SetActiveScissor(const RectInt& rect);
void DisableScissor();
// The colour or depth surface of the active setup, as a Metal record (null when none).
RenderSurfaceMetal* ActiveColorSurface(int index);
RenderSurfaceMetal* ActiveDepthSurface();
void CreateColorRenderSurface(ColorRenderSurfaceMetal* surface, RenderTextureFormat format);
void CreateDepthRenderSurface(DepthRenderSurfaceMetal* surface, DepthBufferFormat format);
void DestroyRenderSurface(RenderSurfaceMetal* surface);
MTLTextureDescriptor InitRenderSurfaceMetal(RenderSurfaceMetal& surface, MTLPixelFormat format);
MTLPixelFormat PixelFormat(const RenderSurfaceBase* surface);
MTLPixelFormat StencilPixelFormat(const RenderSurfaceBase* surface);
bool IsDummySurface(const RenderSurfaceMetal* surface);
// Zeroes a record to an empty surface of one sample and dimension 2.
void ResetSurface(RenderSurfaceMetal& surface);

// [SECTION] Shell entry points
void SetAsDefaultFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth);
RenderSurfaceBase* CreateDummySurface(bool color, const RenderSurfaceDesc& desc);
TextureID TextureIDFromSurface(RenderSurfaceMetal* surface, MTLTexture* texture);
RenderSurfaceMetal* CreateUpdateRenderSurface(RenderSurfaceMetal* surface, bool color, TextureDimension dimension,
                                              TextureID id, unsigned format, unsigned flags,
                                              const RenderSurfaceDesc& desc);

// The final blit of a lower-resolution texture onto the display's surface.
struct BlitFramebufferDrawQuad
{
    MTLFunction* vertexFunction = nullptr;
    MTLFunction* fragmentFunction = nullptr;
    MTLBuffer* vertexBuffer = nullptr;
    MTLBuffer* indexBuffer = nullptr;
    MTLRenderPipelineState* pipeline = nullptr;
    MTLVertexDescriptor vertexDescriptor;
    RenderSurfaceMetal* target = nullptr; // not owned
    // The pixel format the pipeline was built for: compared instead of the previous target, which
    // the shell may have freed since.
    MTLPixelFormat pipelineFormat = 0;
    ~BlitFramebufferDrawQuad();
};
bool InitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, RenderSurfaceMetal* target);
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID source);

// [SECTION] Pixel formats
MTLPixelFormat PixelFormat(TextureFormat format, bool sRGB, TextureFormat* uploadFormat);
MTLPixelFormat PixelFormat(RenderTextureFormat format, bool sRGB);
MTLPixelFormat DepthPixelFormat(DepthBufferFormat format);
MTLPixelFormat StencilPixelFormat(DepthBufferFormat format);
// The engine format that read-back of a pixel format gives.
TextureFormat KorvoTextureFormat(MTLPixelFormat format);

// [SECTION] Libraries (also for the final blit's shader)
MTLLibrary* CreateMTLLibraryFromSource(const char* source, unsigned long length);
} // namespace metal

// [SECTION] Texture records and samplers
class TexturesMetal
{
public:
    struct MetalSampler
    {
        uint32_t reserved = 0;
        uint8_t filter = 0;
        uint8_t wrap = 0;
        uint8_t anisotropy = 0;
        uint8_t flags = 0; // bit 0 has mip maps; bit 1 made by AddCreatedTexture with its flag
        bool operator<(const MetalSampler& o) const;
    };
    struct Record
    {
        MTLTexture* texture = nullptr;
        MetalSampler sampler;
    };

    // The pool of record blocks, made and freed by the runtime's initialise and clean-up; a clean-up
    // releases the records still registered.
    static void InitializeRecordPool();
    static void CleanupRecordPool();
    static bool HasRecordPool();

    static Record* Find(TextureID id);
    static void AddCreatedTexture(TextureID id, MTLTexture* texture, bool flag);
    static void RemoveCreatedTexture(TextureID id);
    static MTLTexture* GetNativeTexture(TextureID id);
    void SetTextureParams(TextureID id, TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel,
                          bool hasMipMap);
    MTLSamplerState* GetSampler(const MetalSampler& key);
    bool SetTexture(ShaderType stage, int textureIndex, int samplerIndex, TextureID id);
    void ClearTextureResources();
    size_t SamplerCount() const { return m_Samplers.size(); }

    void RegisterDummyTexture2D(TextureID id);
    void UploadTexture(TextureID id, TextureDimension dimension, TextureFormat format, const uint8_t* data,
                       size_t dataSize, size_t faceBytes, int width, int height, int depth, int mipCount,
                       TextureColorSpace colorSpace);
    void UploadTextureSubData2D(TextureID id, const uint8_t* data, size_t dataSize, int mip, int x, int y, int width,
                                int height, TextureFormat format);
    static void DeleteTexture(TextureID id);

private:
    std::map<MetalSampler, MTLSamplerState*> m_Samplers;
};

extern "C" void Metal_RegisterDummyTexture2D(TextureID id);
extern "C" void Metal_UpdateNativeTexture(TextureID id, MTLTexture* texture);
