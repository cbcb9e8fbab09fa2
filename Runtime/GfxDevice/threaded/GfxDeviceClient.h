#pragma once
// GfxDeviceClient: the device that stands in front of a real back end. It keeps mirrors of the
// state callers read back (matrices, viewport, scissor, targets, flags), hands out records that
// stand for real-device objects (state objects, buffers, surfaces, declarations, pose buffers,
// compute cells), answers the common state descriptions from pre-made tables, and routes every
// operation by its class (GfxDeviceClientRouting.h).
//
// Forwarding performs an operation on the attached real device on the calling thread, each record
// replaced by its real object; serialising writes its command (GfxCommands.h) into the current
// command queue: the 8 MiB ring of a threaded client, or the growable queue of a recording.
//
//   GfxDeviceClient client(false, kGfxCreateDontSetCurrent);
//   client.SetRealGfxDevice(&realDevice);
//   client.SetViewport(RectInt(0, 0, 64, 64));   // mirrored, then forwarded
//
// The render thread that consumes the ring comes with the worker's thread; until then a threaded
// client is driven by a reader on its own thread through the publish hook:
//
//   GfxDeviceWorker worker(&realDevice);
//   GfxDeviceClient client(true, kGfxCreateThreaded);
//   ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
//   client.SetPublishHook([&] {
//       while (queue.GetReadTotal() != queue.GetWriteTotal() && worker.RunCommand(queue)) {}
//   });

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientRouting.h"

#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class GfxDeviceWorker;
class GfxDisplayList;
class ThreadedDisplayList;
class ThreadedStreamBuffer;

// The full creation of a client (CreateClientGfxDevice installs it through
// SetGfxClientDeviceFactory): with flag 8 a client without real device, otherwise a worker that
// creates the real device, on its render thread when threaded. Null, with the threading mode back
// at Direct, when no real device could be made.
GfxDevice* CreateThreadedClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags);

// The state of one display-list level that the client keeps while routing: the context 0 of the
// main queue and the context 1 of a recording.
struct DisplayListContext
{
    bool shadersActive[kShaderTypeCount] = {};
    bool hasSetShaders = false;
    bool recordFailed = false;
    int stencilRefWhenSkipped = 0;
    ThreadedStreamBuffer* commandQueue = nullptr;
    // Patch points collected while recording (offsets into this context's queue).
    GfxPatchInfo patches;
    // Lists called while recording, each with one reference the finished list takes over.
    std::vector<ThreadedDisplayList*> calledLists;

    // Record failed, shaders set, the shader-active flags and the stencil reference cleared.
    void ClearState();
    // ClearState, the growable queue emptied, the patch points and called lists dropped.
    void Reset();
};

class GfxDeviceClient : public GfxDevice
{
public:
    // The most vertex streams one DrawBuffers may pass.
    static const int kMaxClientVertexStreams = 4;
    // The ring of a threaded client.
    static const uint32_t kCommandQueueSize = 0x800000;

    GfxDeviceClient(bool threaded, unsigned flags);
    ~GfxDeviceClient() override;

    // Attaches the real device (null: none) and builds the fast state tables on it.
    void SetRealGfxDevice(GfxThreadableDevice* real);
    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    unsigned GetCreationFlags() const { return m_CreationFlags; }
    int GetOwnershipDepth() const { return m_OwnershipDepth; }
    DisplayListContext& GetCurrentContext() { return *m_CurrentContext; }
    // Copies six shader-active flags into the current context (display lists replay them).
    void UpdateShadersActive(const bool flags[kShaderTypeCount]);

    // [SECTION] Command queues
    // Context 0's queue (the ring when threaded) and the queue commands go to now.
    ThreadedStreamBuffer* GetMainCommandQueue() const { return m_Contexts[0].commandQueue; }
    ThreadedStreamBuffer* GetCurrentCommandQueue() const { return m_CurrentCommandQueue; }
    // Starts recording into context 1's growable queue: every serialisable operation is written.
    // Recordings do not nest: while one is open this logs an error and returns false.
    bool BeginRecording();
    // Ends the recording: the list is made, called once with sheet (so its commands take effect
    // where they were recorded) and stored in *out. A recording that used an operation that
    // cannot be recorded stores null and returns false; so does a client that is not recording.
    bool EndRecording(GfxDisplayList** out, const ShaderPropertySheet& sheet);
    bool IsRecording() const { return m_RecordingDepth > 0; }
    int GetRecordingDepth() const { return m_RecordingDepth; }
    // One call of a list this client recorded: serialising, the call command and the list's fresh
    // values go into the current queue; otherwise the values are patched in here and the worker
    // replays the list on this thread. Then the list's shader-active flags and stencil reference.
    void CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet& sheet);
    // Called after every publish that ends a command and wherever the client waits for the
    // worker's reply (a synchronous command, a CPU fence). With no render thread a reader on this
    // thread drains the queue there, so the reply is in place when the client reads it.
    void SetPublishHook(std::function<void()> hook) { m_PublishHook = std::move(hook); }
    // The worker whose render thread replays the main queue: replies, presents and fences are
    // then waited for on its semaphores. Set after its thread started, before the real device.
    void SetWorker(GfxDeviceWorker* worker) { m_Worker = worker; }
    // The worker CreateThreadedClientGfxDevice made: deleted after the quit's reply.
    void AdoptWorker(GfxDeviceWorker* worker);
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsPresentPending() const { return m_PresentPending; }
    // The fence counter; a test starts it near the wrap.
    void SetCurrentCPUFence(uint32_t fence) { m_CurrentCPUFence = fence; }

    // The pre-made records of the common descriptions.
    const ClientDeviceBlendState& FastBlendState(int mask) const { return m_FastBlendStates[mask & 15]; }
    const ClientDeviceDepthState& FastDepthState(bool write, int compare) const
    {
        return m_FastDepthStates[write ? 1 : 0][compare];
    }
    const ClientDeviceRasterState& FastRasterState(int cull) const { return m_FastRasterStates[cull]; }
    size_t BlendMapSize() const { return m_BlendMap.size(); }
    size_t StencilMapSize() const { return m_StencilMap.size(); }
    size_t RasterMapSize() const { return m_RasterMap.size(); }

    // Calls of each operation made from outside the client (calls the client makes on itself are
    // not counted); the scenario coverage list reads them. Texture and compute-buffer ids may be
    // made on other threads, so the counts are atomic and the nesting is the calling thread's.
    uint32_t GetOperationCallCount(GfxClientOp op) const { return m_OpCalls[op].load(std::memory_order_relaxed); }
    void ResetOperationCallCounts()
    {
        for (std::atomic<uint32_t>& count : m_OpCalls)
            count.store(0, std::memory_order_relaxed);
    }

    // [SECTION] The device interface in slot order
    void InvalidateState() override;
    void BeforePluginRender() override;
    void AfterPluginRender() override;
    int GetDeviceLevel() const override;
    void SetMaxBufferedFrames(int frames) override;
    void Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void RenderTargetBarrier() override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefWhenStencilWasSkipped(int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override;

    void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override;
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override;
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLConventions, bool invertY) const override;
    void SetLODFade(float value) override;
    void SetBackfaceMode(bool backface) override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                          ShadowSamplingMode shadowSampling) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override;
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                 CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(Vistrel::SubProgram** programs, const ShaderPropertySheet* local,
                              const ShaderPropertySheet* global) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(Vistrel::SubProgram* program) override;
    void DestroyGpuProgram(const GpuProgram* program) override;
    void SetConstantBufferInfo(int id, int size) override;

    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned long size,
                      const void* data, unsigned flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, unsigned long offset, unsigned long size) override;
    void EndBufferWrite(GfxBuffer* buffer, unsigned long bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns& channels) override;

    void ScheduleGeometryJobsInternal(void (*job)(GeometryJobData*), const GeometryJobInstruction* instructions,
                                      unsigned count) override;
    void ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*), GeometryJobInstruction* instructions,
                                                unsigned count, GfxPrimitiveType primitive,
                                                DynamicVBOChunkHandle* chunk) override;
    void PutGeometryJobFence(UniqueSmallID fence) override;
    void EndGeometryJobFrame() override;

    void AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned objects) override;
    void BeginDynamicBatching(const ChannelAssigns& channels, unsigned channelMask, unsigned stride,
                              VertexDeclaration* declaration, unsigned long maxVertices, unsigned long maxIndices,
                              GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
                          unsigned vertexCount, const unsigned short* indices, unsigned indexCount,
                          GfxTransformVerticesFlags flags) override;
    void EndDynamicBatching(TransformType type) override;
    void AddBatchingStats(int primitives, int vertices, int objects) override;
    void AddSetPassStat() override;

    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* arg) override;

    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poses,
                   GfxBuffer* destination, int vertexCount, int bonesPerVertex, unsigned channelMask,
                   bool lastThisFrame) override;

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                TextureDimension dim, RenderTextureFormat format,
                                                unsigned flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                TextureDimension dim, DepthBufferFormat format,
                                                unsigned flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void IgnoreNextUnresolveOnCurrentRenderTarget() override;
    void IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    int GetActiveRenderSurfaceWidth() const override;
    int GetActiveRenderSurfaceHeight() const override;
    RenderSurfaceHandle GetBackBufferColorSurface() override;
    RenderSurfaceHandle GetBackBufferDepthSurface() override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    bool IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat color,
                                   DepthBufferFormat depth) override;
    void SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned mask) override;

    TextureID CreateTextureID() override;
    void FreeTextureID(TextureID texture) override;
    void RegisterNativeTexture(TextureID texture, intptr_t native, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const unsigned char* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
                         TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const unsigned char* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const unsigned char* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, unsigned uploadFlags,
                           TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const unsigned char* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, unsigned uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    std::pair<int, int> CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                            int mipCount, TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const unsigned char* data,
                                 int dataSize, int rowBytes) override;

    PresentMode GetPresentMode() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrame(const ChannelAssigns* channels) override;
    void SwapDynamicVBOBuffers(unsigned frame) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ResetDynamicResources() override;
    void FinishRendering() override;

    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(unsigned fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int x, int y, int width, int height, unsigned char* rgba) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    void BeforeDrawCall() override;
    void AfterDrawCall() override;
    void SetActiveContext(void* context) override;

    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SynchronizeStats() override;

    void SetGlobalDepthBias(float factor, float units) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void ReloadResources() override;
    void WakeRenderThread() override;

    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;

    void InsertCustomMarker(int eventId) override;
    void InsertCustomMarkerCallback(void (*callback)(int), int eventId) override;

    ComputeBufferID CreateComputeBufferID() override;
    void FreeComputeBufferID(ComputeBufferID buffer) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    ComputeProgramHandle CreateComputeProgram(const unsigned char* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle program) override;
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers) override;
    void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, unsigned flags) override;
    void DestroyComputeBuffer(ComputeBufferID buffer) override;
    void SetComputeUniform(ComputeProgramHandle program, int location, size_t size, const void* data) override;
    void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                      const unsigned char* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const int* textureBinds,
                                unsigned bufferCount, const ComputeBufferID* buffers, const int* bufferBinds) override;
    void SetComputeProgram(ComputeProgramHandle program) override;
    void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments, unsigned offset) override;

    void SetStereoTarget(StereoscopicEye eye) override;
    void BeginFrameVR(unsigned frame) override;
    void EndFrameVR(unsigned frame) override;
    void EndEyeVR(unsigned eye) override;
    int GetMultiGPUCount() override;
    int GetCurrentGPU() override;
    bool ActivateDisplay(unsigned display) override;
    bool SetDisplayTarget(unsigned display) override;

    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override;
    void SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSizeMB) override;
    void CopyContextDataFrom(const GfxDevice* other) override;
    void ExecuteAsync(void (*function)(void*), GfxDeviceAsyncCommand::Arg* arg, JobFence& fence) override;
    DynamicVBO* CreateDynamicVBO() override;

private:
    friend class ThreadedDynamicVBO;
    class OpScope;
    class Declarations;
    template <typename Description>
    struct BytesLess
    {
        bool operator()(const Description& a, const Description& b) const
        {
            return std::memcmp(&a, &b, sizeof(Description)) < 0;
        }
    };

    // True when the route sends the operation into the command queue rather than to the real device.
    bool Serializes(GfxClientRoute route) const;

    // [SECTION] Writing commands
    template <class T> void Put(const T& item)
    {
        static_assert(!std::is_same_v<T, unsigned long> && !std::is_same_v<T, long>,
                      "sizes and counts travel as 32-bit words");
        GfxStreamPut(*m_CurrentCommandQueue, item);
    }
    // One reservation for the whole command where it does not reach the ring's end (the reader's
    // item-by-item reads then find every item where separate writes would have put it). Inlined
    // into each operation: in the space known to be free a command is a few stores.
    template <class... Items> [[gnu::always_inline]] void WriteCommand(GfxCommandId id, const Items&... items)
    {
        constexpr uint32_t size = 4 + (0 + ... + GfxStreamItemSize<Items>());
        ThreadedStreamBuffer& queue = *m_CurrentCommandQueue;
        queue.PrefetchForWrite(kWritePrefetchBytes);
        if (uint8_t* target = queue.ReserveInFreeSpace(size))
        {
            target = GfxStreamStore(target, uint32_t(id));
            ((target = GfxStreamStore(target, items)), ...);
        }
        else
            WriteCommandAtLimit(id, items...);
        if (GetGfxCommandFlags(id) & (kGfxCommandPublishes | kGfxCommandWaits))
            EndCommand(id);
    }
    // How far ahead of each command the ring is taken for writing: its lines come from the render
    // thread's core, which read them last.
    static const uint32_t kWritePrefetchBytes = 1024;
    // A command that reaches past the space known to be free: the ring grows, wraps or waits.
    template <class... Items> [[gnu::noinline]] void WriteCommandAtLimit(GfxCommandId id, const Items&... items)
    {
        constexpr uint32_t size = 4 + (0 + ... + GfxStreamItemSize<Items>());
        if (uint8_t* target = static_cast<uint8_t*>(m_CurrentCommandQueue->ReserveContiguousForWrite(size)))
        {
            target = GfxStreamStore(target, uint32_t(id));
            ((target = GfxStreamStore(target, items)), ...);
        }
        else
        {
            Put(uint32_t(id));
            (Put(items), ...);
        }
    }
    // Publishes a P command and waits after a W command, as the command's flags say.
    void EndCommand(GfxCommandId id);
    // A data block: the pointer by reference, streamed through the ring when larger than half of
    // it (and not recording), else the bytes inline (zeros for null data).
    void WriteBufferData(const void* data, uint32_t size, bool byReference);
    void WaitForReply();
    void WritePresent(const ChannelAssigns* channels);
    void MarkRecordFailed() { m_CurrentContext->recordFailed = true; }
    void MakeFastRasterStates();
    void MakeFastDepthStates();
    void MakeFastBlendStates();
    ClientDeviceRenderSurface* NewSurfaceRecord(bool colorSurface);
    void FreeSurfaceRecord(ClientDeviceRenderSurface* record);
    bool StatsRunning() const { return m_Stats.IsInsideFrame(); }
    void SetUsage(RenderSurfaceBase* surface, uint32_t usage);
    void ClearBackBufferUsage();
    // The real device's fence for a fence id the caller took from the client (made on first use).
    UniqueSmallID RealGeometryJobFence(UniqueSmallID fence);

    ClientDeviceBlendState m_FastBlendStates[16];
    ClientDeviceDepthState m_FastDepthStates[2][9];
    ClientDeviceRasterState m_FastRasterStates[3];
    unsigned m_CreationFlags;
    GfxThreadableDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Serialize;
    int m_RecordingDepth = 0;
    ThreadedStreamBuffer* m_CurrentCommandQueue = nullptr;
    std::function<void()> m_PublishHook;
    GfxDeviceWorker* m_Worker = nullptr;
    std::unique_ptr<GfxDeviceWorker> m_OwnedWorker;
    // Replays lists on the calling thread for a client made without a worker of its own.
    std::unique_ptr<GfxDeviceWorker> m_ImmediateWorker;
    bool m_PresentPending = false;
    // Presents that asked the render thread for a signal not yet waited for; BeginFrame leaves
    // kPresentsInFlight of them.
    static const uint32_t kPresentsInFlight = 1;
    uint32_t m_SignalledPresents = 0;
    DisplayListContext m_Contexts[2];
    DisplayListContext* m_CurrentContext = &m_Contexts[0];
    std::map<GfxBlendState, ClientDeviceBlendState, BytesLess<GfxBlendState>> m_BlendMap;
    std::map<GfxStencilState, ClientDeviceStencilState, BytesLess<GfxStencilState>> m_StencilMap;
    std::map<GfxRasterState, ClientDeviceRasterState, BytesLess<GfxRasterState>> m_RasterMap;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable uint32_t m_MatrixDirty = 7;
    RectInt m_Viewport;
    RectInt m_ScissorRect;
    int m_ScissorState = -1;
    RenderSurfaceBase* m_ActiveColorSurfaces[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* m_ActiveDepthSurface = nullptr;
    int m_ActiveColorCount = 1;
    bool m_RandomWriteTargetSet = false;
    int m_OwnershipDepth = 0;
    uint32_t m_CurrentCPUFence = 0;
    int m_CurrentGPU = 0;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    std::unique_ptr<Declarations> m_Declarations;
    dynamic_array<unsigned char> m_ParamsBuffer;
    std::map<UniqueSmallID, UniqueSmallID> m_RealGeometryJobFences;
    mutable std::atomic<uint32_t> m_OpCalls[kGfxClientOpCount] = {};
};
