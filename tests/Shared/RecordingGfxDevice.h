#pragma once
// RecordingGfxDevice: a threadable device for unit tests that does real bookkeeping (state objects
// deduplicated byte-wise, buffers keeping their bytes, surfaces, declarations through the
// declaration cache, GPU programs, a dynamic buffer) and appends one entry per call to its log.
// An entry holds the operation, its arguments by value (matrices, rectangles, descriptions; byte
// blocks by length and content hash) and the objects it made by creation number ("#3"), never by
// address, so the logs of two runs compare equal.
//
//   RecordingGfxDevice device;
//   device.SetViewport(RectInt(0, 0, 64, 32));
//   EXPECT_EQ(device.Log().Lines(), (std::vector<std::string>{"SetViewport((0, 0, 64, 32))"}));
//   EXPECT_EQ(GfxCallLog::Diff(expected, device.Log()), "");   // a readable diff when they differ

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DeviceStateCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct GfxCall
{
    std::string op;
    std::string args;

    std::string ToString() const { return op + "(" + args + ")"; }
    bool operator==(const GfxCall& o) const { return op == o.op && args == o.args; }
};

class GfxCallLog
{
public:
    void Add(std::string op, std::string args) { m_Calls.push_back({std::move(op), std::move(args)}); }
    void Clear() { m_Calls.clear(); }
    const std::vector<GfxCall>& Calls() const { return m_Calls; }
    size_t Size() const { return m_Calls.size(); }
    size_t Count(const std::string& op) const;
    // The entries of the named operations only, in order.
    GfxCallLog Filter(std::initializer_list<std::string> ops) const;
    // "op(args)" per entry.
    std::vector<std::string> Lines() const;
    std::string ToString() const;
    // Empty when equal; else every line prefixed "  " (both), "- " (expected only) or "+ " (actual only).
    static std::string Diff(const GfxCallLog& expected, const GfxCallLog& actual);
    bool operator==(const GfxCallLog& o) const { return m_Calls == o.m_Calls; }

private:
    std::vector<GfxCall> m_Calls;
};

// Content hash of a byte block as the log prints it (FNV-1a, 32 bits).
uint32_t GfxLogHash(const void* data, size_t size);

struct RecordingGfxDeviceOptions
{
    GfxDeviceRenderer renderer = kGfxRendererNone;
    // Copied into the process's capability record when the device is made, as a back end fills it.
    const GraphicsCaps* caps = nullptr;
    bool gpuProgramsSupported = true;
    // Failed surfaces: records marked failed (fail...), or no record at all (null...).
    bool failColorSurfaces = false;
    bool failDepthSurfaces = false;
    bool nullColorSurfaces = false;
    bool nullDepthSurfaces = false;
    bool validState = true;
    // The device's initialised flag (a back end sets it once its context is up).
    bool initialized = true;
    // The answer to IsRenderTargetConfigValid; empty: the base rule (the size within the capability
    // record's maximum render texture size).
    std::function<bool(unsigned width, unsigned height, RenderTextureFormat, DepthBufferFormat)> configValid;
    RenderTextureFormat defaultRTFormat = 0;
    RenderTextureFormat defaultHDRRTFormat = 2;
};

class RecordedGpuProgram : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters&, const unsigned char*) override { ++applyCount; }

    int id = 0;
    int applyCount = 0;
};

class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    explicit RecordingGfxDevice(const RecordingGfxDeviceOptions& options = RecordingGfxDeviceOptions());
    ~RecordingGfxDevice() override;

    // Makes the factory of InitializeGfxDevice create recording devices with these options (the
    // renderer asked for replaces options.renderer); null options remove the factory.
    static void InstallFactory(const RecordingGfxDeviceOptions* options);
    // The device the factory made last (null when none).
    static RecordingGfxDevice* LastCreated();

    GfxCallLog& Log() { return m_Log; }
    // While off, calls do their bookkeeping but add nothing to the log (benchmarks).
    void SetLogging(bool enabled) { m_Logging = enabled; }
    bool IsLogging() const { return m_Logging; }
    // What CaptureScreenshot reads: the pattern gives the RGBA bytes (r in the low byte) of each
    // pixel of the read (the read's number counts from 0); without one every pixel is 0. A
    // failing read answers false and fills nothing.
    typedef uint32_t (*CapturePattern)(int readIndex, int x, int y);
    void SetCapturePattern(CapturePattern pattern) { m_CapturePattern = pattern; }
    void SetCaptureFails(bool fails) { m_CaptureFails = fails; }
    int CaptureCount() const { return m_CaptureCount; }
    const GfxCallLog& Log() const { return m_Log; }
    // The creation number of an object this device made; 0 for others and null.
    int IdOf(const void* object) const;
    // The bytes a buffer holds.
    const std::vector<uint8_t>& BufferBytes(const GfxBuffer* buffer) const;
    size_t LiveBufferCount() const { return m_Buffers.size(); }
    size_t DeclarationCount() const { return m_Declarations.Count(); }
    size_t StateObjectCount() const
    {
        return m_Blend.Count() + m_Depth.Count() + m_Stencil.Count() + m_Raster.Count();
    }
    const RenderSurfaceBase* BackBufferColorRecord() const { return m_BackBufferColor; }
    const RenderSurfaceBase* BackBufferDepthRecord() const { return m_BackBufferDepth; }
    bool GetBackfaceMode() const { return m_Backface; }
    const DeviceBlendState* CurrentBlendState() const { return m_CurrentBlend; }
    // The setup of the last SetRenderTargets (load and store actions included).
    const GfxRenderTargetSetup& LastRenderTargetSetup() const { return m_LastTargetSetup; }
    // Called with every sheet handed to SetShaderPropertiesCopied (the log names the call only).
    std::function<void(const ShaderPropertySheet&)> onShaderPropertiesCopied;
    // The prepared value bytes each stage received with the last SetShadersThreadable (empty
    // for a stage without program or values).
    const std::vector<uint8_t>& LastShaderValues(int stage) const { return m_LastShaderValues[stage]; }

    // [SECTION] The recorded operations
    void InvalidateState() override;
    void BeforePluginRender() override;
    void AfterPluginRender() override;
    int GetDeviceLevel() const override { return 0; }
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
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override { return m_WorldView; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetLODFade(float value) override;
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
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
    bool IsShaderActive(ShaderType stage) const override { return m_ActivePrograms[stage] != nullptr; }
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
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns& channels) override;
    void EndGeometryJobFrame() override;
    void AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned objects) override;
    void AddBatchingStats(int primitives, int vertices, int objects) override;
    void AddSetPassStat() override;
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                TextureDimension dim, RenderTextureFormat format,
                                                unsigned flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                TextureDimension dim, DepthBufferFormat format,
                                                unsigned flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveCount; }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) override { return sizeof(RenderSurfaceBase); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned mask) override;
    bool IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat color,
                                   DepthBufferFormat depth) override;
    void IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    RenderTextureFormat GetDefaultRTFormat() const override { return m_Options.defaultRTFormat; }
    RenderTextureFormat GetDefaultHDRRTFormat() const override { return m_Options.defaultHDRRTFormat; }
    // The options' config answer can be changed while the device lives.
    RecordingGfxDeviceOptions& Options() { return m_Options; }
    TextureID CreateTextureID() override;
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
    // Logged with the block's size and format, then the reference is dropped as the direct device does.
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void SetTextureName(TextureID texture, const char* name) override;
    PresentMode GetPresentMode() override { return kPresentAfterDraw; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void SwapDynamicVBOBuffers(unsigned frame) override;
    bool IsValidState() override { return m_Options.validState; }
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void FinishRendering() override;
    bool CaptureScreenshot(int x, int y, int width, int height, unsigned char* rgba) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SetGlobalDepthBias(float factor, float units) override;
    void ReloadResources() override;
    void InsertCustomMarker(int eventId) override;
    void InsertCustomMarkerCallback(void (*callback)(int), int eventId) override;
    ComputeBufferID CreateComputeBufferID() override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments, unsigned offset) override;
    void ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;
    void BeginDynamicBatching(const ChannelAssigns& channels, unsigned channelMask, unsigned stride,
                              VertexDeclaration* declaration, unsigned long maxVertices, unsigned long maxIndices,
                              GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
                          unsigned vertexCount, const unsigned short* indices, unsigned indexCount,
                          GfxTransformVerticesFlags flags) override;
    void EndDynamicBatching(TransformType type) override;
    void SetStereoTarget(StereoscopicEye eye) override;
    bool SetDisplayTarget(unsigned display) override;
    void CopyContextDataFrom(const GfxDevice* other) override;
    DynamicVBO* CreateDynamicVBO() override;
    void OnDeviceCreated(bool threaded) override;
    void SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                              const unsigned char* const* paramsBuffer) override;

private:
    class RecordedBuffer;
    class Declarations : public VertexDeclarationCache
    {
    public:
        explicit Declarations(RecordingGfxDevice& device) : m_Device(device) {}
        ~Declarations() override { Clear(); }

    protected:
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override;

    private:
        RecordingGfxDevice& m_Device;
    };

    // Names a new object "#n" and returns its number.
    int Made(const void* object);
    void Forget(const void* object) { m_Ids.erase(object); }
    std::string Ref(const void* object) const;
    std::string Handle(RenderSurfaceHandle surface) const { return Ref(surface.object); }
    // Formats and appends one entry; callers go through RECORD_CALL, which skips it (and the
    // building of its arguments) while logging is off.
    template <typename... Args>
    void LogCall(const char* op, const Args&... args);
    template <typename Description, typename StateObject>
    StateObject* CreateState(const char* op, DeviceStateCache<Description, StateObject>& cache,
                             const Description& state);

    RecordingGfxDeviceOptions m_Options;
    GfxCallLog m_Log;
    // Texture ids are made on loading threads too (a real device hands them out atomically).
    std::mutex m_LogMutex;
    bool m_Logging = true;
    std::map<const void*, int> m_Ids;
    int m_NextId = 1;
    DeviceStateCache<GfxBlendState, DeviceBlendState> m_Blend;
    DeviceStateCache<GfxDepthState, DeviceDepthState> m_Depth;
    DeviceStateCache<GfxStencilState, DeviceStencilState> m_Stencil;
    DeviceStateCache<GfxRasterState, DeviceRasterState> m_Raster;
    const DeviceBlendState* m_CurrentBlend = nullptr;
    std::map<const GfxBuffer*, std::unique_ptr<RecordedBuffer>> m_Buffers;
    Declarations m_Declarations{*this};
    Matrix4x4f m_World, m_View, m_Projection, m_WorldView, m_DeviceProjection;
    RectInt m_Viewport, m_Scissor;
    bool m_ScissorEnabled = false, m_SRGBWrite = false, m_Wireframe = false, m_Backface = false;
    CapturePattern m_CapturePattern = nullptr;
    bool m_CaptureFails = false;
    int m_CaptureCount = 0;
    RenderSurfaceHandle m_ActiveColor[kMaxSupportedRenderTargets];
    RenderSurfaceHandle m_ActiveDepth;
    int m_ActiveCount = 1;
    GfxRenderTargetSetup m_LastTargetSetup;
    const GpuProgram* m_ActivePrograms[kShaderTypeCount] = {};
    std::vector<uint8_t> m_LastShaderValues[kShaderTypeCount];
};
