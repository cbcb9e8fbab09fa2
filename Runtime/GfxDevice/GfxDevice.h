#pragma once
// GfxDevice: the one interface through which rendering code talks to the GPU. Exactly one device
// is current at a time (GetGfxDevice). The base class owns what every back end shares: the
// built-in shader values, the frame statistics, the back-buffer records, the default vertex
// streams, the live buffer lists and the dynamic buffer; the operations below keep their slot
// order so that back ends and recording clients share one list.

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class DrawImmediate;
class GpuProgram;
class GpuProgramParameters;
class GPUSkinPoseBuffer;
class ImageReference;
class ShaderPropertySheet;
class VertexDeclaration;
struct CreateGpuProgramOutput;
struct GeometryJobData;
struct GeometryJobInstruction;
struct SharedMeshData;
class SharedTextureData;
struct VertexBufferData;
struct VertexChannelsInfo;
namespace Vistrel
{
class SubProgram;
}
class GfxDeviceAsyncCommand
{
public:
    // The argument of an asynchronous device command, shared with the thread that runs it.
    struct Arg : public ThreadSharedObject
    {
    };
};

// The intrusive list of a device's live buffers of one target.
class GfxBufferList
{
public:
    void PushFront(GfxBuffer* buffer);
    void Remove(GfxBuffer* buffer);
    GfxBuffer* First() const { return m_Head.m_Next == &m_Head ? nullptr : m_Head.m_Next; }
    GfxBuffer* Next(GfxBuffer* buffer) const { return buffer->m_Next == &m_Head ? nullptr : buffer->m_Next; }
    size_t Count() const;

    GfxBufferList();

private:
    struct Head : GfxBuffer
    {
        Head() : GfxBuffer(kGfxBufferTargetVertex) {}
    };
    Head m_Head;
};

class GfxDevice
{
public:
    enum PresentMode
    {
        kPresentBeforeUpdate = 0,
        kPresentAfterDraw = 1,
    };
    enum ImmediateShapeType : int
    {
        kShapeCube = 0,
        kShapeDodecahedron = 1,
    };

    GfxDevice();

    // [SECTION] Lifetime and state invalidation (slots 0-6)
    virtual ~GfxDevice();
    virtual void InvalidateState();
    virtual void BeforePluginRender();
    virtual void AfterPluginRender();
    virtual int GetDeviceLevel() const { return 0; }
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }

    // [SECTION] Clearing and render states (slots 7-24)
    virtual void Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert);
    virtual void RenderTargetBarrier() {}
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefWhenStencilWasSkipped(int stencilRef) { m_StencilRefWhenSkipped = stencilRef; }
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(CullMode mode) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // [SECTION] Transforms (slots 25-36)
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLConventions, bool invertY) const;
    virtual void SetLODFade(float value);
    virtual void SetBackfaceMode(bool backface) = 0;

    // [SECTION] Viewport and scissor (slots 37-42)
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // [SECTION] Textures, properties and GPU programs (slots 43-52)
    virtual void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                  TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                  TextureColorSpace colorSpace, ShadowSamplingMode shadowSampling) = 0;
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) = 0;
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet& properties);
    virtual GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                         CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(Vistrel::SubProgram** programs, const ShaderPropertySheet* local,
                                      const ShaderPropertySheet* global) = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    virtual void DestroySubProgram(Vistrel::SubProgram* program) = 0;
    virtual void DestroyGpuProgram(const GpuProgram* program);
    virtual void SetConstantBufferInfo(int id, int size) {}

    // [SECTION] Buffers and drawing (slots 53-60)
    virtual GfxBuffer* CreateIndexBuffer() { return nullptr; }
    virtual GfxBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned long size,
                              const void* data, unsigned flags)
    {
    }
    virtual void* BeginBufferWrite(GfxBuffer* buffer, unsigned long offset, unsigned long size) { return nullptr; }
    virtual void EndBufferWrite(GfxBuffer* buffer, unsigned long bytesWritten) {}
    virtual void DeleteBuffer(GfxBuffer* buffer) {}
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& layout) { return nullptr; }
    virtual void DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                             const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                             const ChannelAssigns& channels)
    {
    }

    // [SECTION] Geometry jobs (slots 61-64)
    virtual void ScheduleGeometryJobsInternal(void (*job)(GeometryJobData*), const GeometryJobInstruction* instructions,
                                              unsigned count);
    virtual void ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*),
                                                        GeometryJobInstruction* instructions, unsigned count,
                                                        GfxPrimitiveType primitive, DynamicVBOChunkHandle* chunk);
    // A live id is freed and its task completed; a stale one does nothing.
    virtual void PutGeometryJobFence(UniqueSmallID fence);
    // Completes every task, then frees every fence id.
    virtual void EndGeometryJobFrame();

    // [SECTION] Batching (slots 65-70)
    virtual void AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned objects);
    // A dynamic batch: one chunk of the dynamic buffer that the meshes are transformed into, drawn
    // by EndDynamicBatching under an identity world matrix. Without a chunk the calls do nothing.
    virtual void BeginDynamicBatching(const ChannelAssigns& channels, unsigned channelMask, unsigned stride,
                                      VertexDeclaration* declaration, unsigned long maxVertices,
                                      unsigned long maxIndices, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
                                  unsigned vertexCount, const unsigned short* indices, unsigned indexCount,
                                  GfxTransformVerticesFlags flags);
    virtual void EndDynamicBatching(TransformType type);
    virtual void AddBatchingStats(int primitives, int vertices, int objects);
    virtual void AddSetPassStat();

    // [SECTION] Shared data release (slots 71-73)
    virtual void ReleaseSharedMeshData(SharedMeshData* data);
    virtual void ReleaseSharedTextureData(SharedTextureData* data);
    virtual void ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* arg);

    // [SECTION] GPU skinning (slots 74-77)
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) {}
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) {}
    virtual void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poses,
                           GfxBuffer* destination, int vertexCount, int bonesPerVertex, unsigned channelMask,
                           bool lastThisFrame)
    {
    }

    // [SECTION] Render targets and surfaces (slots 78-103)
    virtual void SetRenderTargets(const GfxRenderTargetSetup& setup) = 0;
    virtual RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, TextureDimension dim, RenderTextureFormat format,
                                                        unsigned flags);
    virtual RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                        TextureDimension dim, DepthBufferFormat format,
                                                        unsigned flags);
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) {}
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void IgnoreNextUnresolveOnCurrentRenderTarget() {}
    virtual void IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    virtual int GetActiveRenderSurfaceWidth() const;
    virtual int GetActiveRenderSurfaceHeight() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface();
    virtual RenderSurfaceHandle GetBackBufferDepthSurface();
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual size_t RenderSurfaceStructMemorySize(bool colorSurface) = 0;
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) = 0;
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    virtual bool IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat color,
                                           DepthBufferFormat depth);
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned mask) = 0;

    // [SECTION] Texture ids and uploads (slots 104-114)
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture) {}
    virtual void RegisterNativeTexture(TextureID texture, intptr_t native, TextureDimension dim);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dim, const unsigned char* data, int dataSize,
                                 int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags,
                                 TextureUsageMode usage, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const unsigned char* data, int dataSize, int mipLevel,
                                        int x, int y, int width, int height, TextureFormat format,
                                        TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const unsigned char* data, int dataSize, int faceDataSize,
                                   int size, TextureFormat format, int mipCount, unsigned uploadFlags,
                                   TextureColorSpace colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const unsigned char* data, int dataSize, int width, int height,
                                 int depth, TextureFormat format, int mipCount, unsigned uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual std::pair<int, int> CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                    int mipCount, TextureColorSpace colorSpace)
    {
        return {1, 1};
    }
    virtual void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const unsigned char* data,
                                         int dataSize, int rowBytes)
    {
    }

    // [SECTION] Frames (slots 115-124)
    virtual PresentMode GetPresentMode() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrame(const ChannelAssigns* channels) { PresentFrame(); }
    virtual void SwapDynamicVBOBuffers(unsigned frame);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void ResetDynamicResources() {}
    virtual void FinishRendering() = 0;

    // [SECTION] Fences and thread ownership (slots 125-129)
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(unsigned fence) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // [SECTION] Immediate mode (slots 130-137)
    // Forwarded to the device's immediate collector (DrawImmediate).
    virtual void ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels);
    virtual void ImmediateEnd();

    // [SECTION] Read-back (slots 138-140)
    virtual bool CaptureScreenshot(int x, int y, int width, int height, unsigned char* rgba) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;

    // [SECTION] Draw calls and contexts (slots 141-143)
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall() {}
    virtual void SetActiveContext(void* context) {}

    // [SECTION] Statistics (slots 144-149)
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    virtual void SynchronizeStats() {}

    // [SECTION] Depth bias, debug names, reload (slots 150-156)
    virtual void SetGlobalDepthBias(float factor, float units);
    virtual void SetTextureName(TextureID texture, const char* name) {}
    virtual void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) {}
    virtual void SetBufferName(GfxBuffer* buffer, const char* name) {}
    virtual void SetGpuProgramName(GpuProgram* program, const char* name) {}
    virtual void ReloadResources() = 0;
    virtual void WakeRenderThread() {}

    // [SECTION] Formats and native objects (slots 157-160)
    virtual RenderTextureFormat GetDefaultRTFormat() const { return 0; }
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const { return 2; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID texture) { return 0; }

    // [SECTION] Plugin markers (slots 161-162)
    virtual void InsertCustomMarker(int eventId);
    virtual void InsertCustomMarkerCallback(void (*callback)(int), int eventId);

    // [SECTION] Compute (slots 163-185; no compute: nothing happens)
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID buffer) {}
    virtual void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) {}
    virtual void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size) {}
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset) {}
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture) {}
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasActiveRandomWriteTarget() const { return false; }
    virtual ComputeProgramHandle CreateComputeProgram(const unsigned char* code, size_t size) { return {}; }
    virtual void DestroyComputeProgram(ComputeProgramHandle& program) {}
    virtual void ResolveComputeProgramResources(ComputeProgramHandle program) {}
    virtual void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* out) {}
    virtual void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers) {}
    virtual void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, unsigned flags) {}
    virtual void DestroyComputeBuffer(ComputeBufferID buffer) {}
    virtual void SetComputeUniform(ComputeProgramHandle program, int location, size_t size, const void* data) {}
    virtual void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                              const unsigned char* data, const uint32_t* sizes,
                                              const uint32_t* offsets, const int* bindPoints)
    {
    }
    virtual void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const int* textureBinds,
                                        unsigned bufferCount, const ComputeBufferID* buffers, const int* bufferBinds)
    {
    }
    virtual void SetComputeProgram(ComputeProgramHandle program) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z) {}
    virtual void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) {}
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments, unsigned offset) {}

    // [SECTION] Stereo and displays (slots 186-193)
    virtual void SetStereoTarget(StereoscopicEye eye) {}
    virtual void BeginFrameVR(unsigned frame) {}
    virtual void EndFrameVR(unsigned frame) {}
    virtual void EndEyeVR(unsigned eye) {}
    virtual int GetMultiGPUCount() { return 1; }
    virtual int GetCurrentGPU() { return 0; }
    virtual bool ActivateDisplay(unsigned display) { return false; }
    virtual bool SetDisplayTarget(unsigned display) { return false; }

    // [SECTION] Uploads, context copies, async work and the dynamic buffer (slots 194-198)
    virtual void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB);
    virtual void SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSizeMB);
    virtual void CopyContextDataFrom(const GfxDevice* other);
    virtual void ExecuteAsync(void (*function)(void*), GfxDeviceAsyncCommand::Arg* arg, JobFence& fence);
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // [SECTION] Shared helpers (not virtual)
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsInitialized() const { return m_IsInitialized; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    CullMode GetForceCullMode() const { return m_ForceCullMode; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    int GetStencilRefWhenSkipped() const { return m_StencilRefWhenSkipped; }
    float GetGlobalDepthBiasFactor() const { return m_GlobalDepthBias; }
    float GetGlobalDepthBiasUnits() const { return m_GlobalSlopeDepthBias; }

    // A fence id for one group of geometry jobs, given back with PutGeometryJobFence.
    UniqueSmallID CreateGeometryJobFence() { return m_GeometryJobFenceIds.CreateID(); }
    bool IsGeometryJobFenceLive(UniqueSmallID fence) const { return m_GeometryJobFenceIds.Exists(fence); }
    const GeometryJobTasks& GetGeometryJobTasks() const { return m_GeometryJobs; }

    DynamicVBO& GetDynamicVBO();
    void DeleteDynamicVBO();
    bool HasDynamicVBO() const { return m_DynamicVBO != nullptr; }
    VertexStreamSource GetDefaultVertexBuffer(GfxDefaultVertexBufferType type, unsigned long vertexCount);
    void OnCreateBuffer(GfxBuffer* buffer);
    void OnDeleteBuffer(GfxBuffer* buffer);
    const GfxBufferList& GetBufferList(GfxBufferTarget target) const { return m_BufferLists[target]; }
    void CleanupSharedBuffers();
    void CommonReloadResources(unsigned flags);
    static int GetMaxStaticBatchIndices() { return 0xC000; }
    static void FlipRectForViewport(RectInt& rect, int targetHeight);

    // The immediate collector; null after CleanupSharedBuffers.
    DrawImmediate* GetImmediate() const { return m_Immediate; }

    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const BuiltinShaderParamIndices& GetBuiltinParamIndices(ShaderType stage) const
    {
        return *m_BuiltinParamIndices[stage];
    }

    // Callback lists that engine modules register into; no device of this system runs them.
    static CallbackArrayBase<void (*)()> InitializeGfxDeviceResourcesCallbacks;
    static CallbackArrayBase<void (*)()> CleanupGfxDeviceResourcesCallbacks;
    static CallbackArrayBase<void (*)()> ResetGfxDeviceDynamicResourcesCallbacks;

    // The built-in shader values: camera, light and fog code and parameter preparation use them directly.
    BuiltinShaderParamValues m_BuiltinParamValues;

protected:
    // The state of the dynamic batch between BeginDynamicBatching and EndDynamicBatching.
    struct DynamicBatchingState
    {
        DynamicVBOChunkHandle chunk;
        uint8_t* vertices = nullptr;
        uint16_t* indices = nullptr;
        unsigned stride = 0;
        unsigned channelMask = 0;
        VertexDeclaration* declaration = nullptr;
        ChannelAssigns channels;
        unsigned long reservedVertices = 0;
        unsigned long reservedIndices = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        unsigned long vertexCount = 0;
        unsigned long indexCount = 0;
        unsigned long meshCount = 0;
        uint64_t startTime = 0; // mach_absolute_time
        bool active = false;    // a chunk was granted
    };

    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame;
    bool m_IsRecording;
    bool m_IsInitialized;
    int m_ClientTargetWord;
    GfxBuffer* m_DefaultVertexBuffers[kDefaultVertexBufferTypeCount];
    const BuiltinShaderParamIndices* m_BuiltinParamIndices[kShaderTypeCount];
    BuiltinShaderParamIndices m_NullParamIndices;
    float m_GlobalDepthBias;
    float m_GlobalSlopeDepthBias;
    int m_StencilRefWhenSkipped;
    bool m_InvertProjectionMatrix;
    bool m_UserBackfaceMode;
    CullMode m_ForceCullMode;
    GfxDeviceRenderer m_Renderer;
    int m_MaxBufferedFrames;
    RenderSurfaceBase* m_BackBufferColor;
    RenderSurfaceBase* m_BackBufferDepth;
    DynamicVBO* m_DynamicVBO;
    DrawImmediate* m_Immediate;
    DynamicBatchingState m_DynamicBatching;
    GfxBufferList m_BufferLists[2];
    GeometryJobTasks m_GeometryJobs;
    UniqueIDGenerator m_GeometryJobFenceIds{kMemDynamicArray};
};

// Appends to the streamCount streams (4 in all at most) one default stream per kind (colour;
// normal and tangent) for the required channels that are not available and that the device
// capability says must always be fed. Returns the new stream count.
int AddDefaultVertexStreams(GfxDevice& device, VertexStreamSource* streams, int streamCount, unsigned long vertexCount,
                            uint32_t requiredChannels, uint32_t availableChannels);

// The viewport offset hook: nothing to add on this platform.
inline void ApplyViewportOffsetIfNeeded(const GfxDevice&, RectInt&) {}

// A device that may own a render thread of its own: the real back ends derive from it.
class GfxThreadableDevice : public GfxDevice
{
public:
    // Refused: real devices bind programs through SetShadersThreadable.
    void SetShadersMainThread(Vistrel::SubProgram** programs, const ShaderPropertySheet* local,
                              const ShaderPropertySheet* global) override;

    // [SECTION] Threadable operations (slots 199-200)
    virtual void OnDeviceCreated(bool threaded) {}
    virtual void SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                                      const unsigned char* const* paramsBuffer) = 0;
};
