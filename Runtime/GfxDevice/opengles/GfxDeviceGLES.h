#pragma once
// GfxDeviceGLES: the OpenGL ES back end of GfxDevice, on the shell's GL context. It owns the
// entry-point table with its redundant-call cache (ApiGLES), the per-context objects and the
// device-state record; every setter compares with what it last sent and makes no GL call when
// nothing changes. The back buffer is the shell's own framebuffer. Drawing, programs, render
// surfaces with storage, texture uploads and read-back come with their own units.

#include "Runtime/GfxDevice/ComputeShaderKernel.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"

#include <map>
#include <vector>

struct GLESTexture;

class GfxDeviceGLES : public GfxThreadableDevice, private ComputeBufferBinderGLES
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // [SECTION] Lifetime and state
    void InvalidateState() override;
    void BeforePluginRender() override;
    void AfterPluginRender() override;
    int GetDeviceLevel() const override;

    // [SECTION] Clearing and render states
    void Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    void RenderTargetBarrier() override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    // [SECTION] Transforms
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_State.worldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override;
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return GetProjectionMatrix(); }
    void SetBackfaceMode(bool backface) override;

    // [SECTION] Viewport and scissor
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_State.viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled; }
    RectInt GetScissorRect() const override { return m_State.scissor; }

    // [SECTION] Textures and programs
    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                          ShadowSamplingMode shadowSampling) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(Vistrel::SubProgram* program) override;
    void DestroyGpuProgram(const GpuProgram* program) override;
    void SetConstantBufferInfo(int id, int size) override;
    void SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                              const unsigned char* const* paramsBuffer) override;

    // [SECTION] Buffers and drawing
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
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments, unsigned offset) override;

    // [SECTION] Random-write targets (slots 0-7, each a texture or a compute buffer, never both)
    enum { kRandomWriteSlotCount = 8 };
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override { return m_RandomWriteHighest != -1; }
    TextureID GetRandomWriteTexture(int index) const { return m_RandomWriteTextures[index]; }

    // [SECTION] Compute (level 3 and desktop levels; elsewhere every call returns at once)
    using GfxDevice::ResolveComputeProgramResources;
    using GfxDevice::SetComputeUniform;
    using GfxDevice::UpdateComputeResources;
    ComputeProgramHandle CreateComputeProgram(const unsigned char* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    // Reflects the program into the kernel's lists; with preserve the kernel's entries keep their
    // order and only take the program's binding points (textures the program lacks are dropped).
    void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                        std::vector<ComputeShaderCB>& cbs, std::vector<ComputeShaderParam>& params,
                                        bool preserve);
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers) override;
    void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                      const unsigned char* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints) override;
    void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, unsigned flags) override;
    void DestroyComputeBuffer(ComputeBufferID buffer) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size) override;
    void SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value);
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset) override;
    // Textures bound by unit, every buffer as a written storage buffer at its binding.
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const int* textureBinds,
                                unsigned bufferCount, const ComputeBufferID* buffers, const int* bufferBinds) override;
    // The full form: textures (unit in the low 16 bits of a unit word, built-in sampler state in the
    // high 16 bits of a sampler word), input buffers, and written targets (a negative bind value is
    // an image unit, bind & 0x7FFFFFFF, for the texture; otherwise a storage binding for the buffer).
    struct ComputeResourcesGLES
    {
        unsigned textureCount = 0;
        const TextureID* textures = nullptr;
        const TextureDimension* textureDimensions = nullptr;
        const uint32_t* textureUnits = nullptr;
        const uint32_t* samplers = nullptr;
        unsigned bufferCount = 0;
        const ComputeBufferID* buffers = nullptr;
        const int* bufferBinds = nullptr;
        const ComputeBufferCounter* bufferCounters = nullptr;
        unsigned targetCount = 0;
        const uint32_t* targetBinds = nullptr;
        const ComputeBufferID* targetBuffers = nullptr;
        const TextureID* targetTextures = nullptr;
        const ComputeBufferCounter* targetCounters = nullptr;
    };
    void UpdateComputeResources(const ComputeResourcesGLES& resources);
    void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z) override;
    // Uploads byteSize / 4 elements; more than the parameter holds are cut (with a warning), fewer upload nothing.
    void SetComputeUniform(ComputeProgramHandle program, const ComputeShaderParam& param, size_t byteSize,
                           const void* data);
    // Binds one storage buffer for a draw or dispatch (bind index INT32_MAX: no binding), with its
    // counter when the counter names a binding and an offset.
    void SetComputeBuffer(ComputeBufferID buffer, int bindIndex, const ComputeBufferCounter& counter,
                          bool resetCounter, bool recordRender, bool markWritten);
    // Binds a render texture as a write-only image for the next draw or dispatch.
    void SetImageTexture(TextureID texture, int unit);
    // Size in bytes of a compute buffer, 0 when unknown.
    size_t GetComputeBufferSize(ComputeBufferID buffer) const;
    ComputeBufferID GetRandomWriteBuffer(int index) const { return m_RandomWriteBuffers[index]; }
    // The compute buffer that holds the shared atomic-counter slot (0 none).
    ComputeBufferID GetCounterSlotOwner(int slot) const;
    // The compute buffer ID a constant-buffer handle stands for.
    static ComputeBufferID ConstantBufferID(const ConstantBufferHandle& handle)
    {
        return (ComputeBufferID)(intptr_t)handle.object;
    }

    // [SECTION] GPU skinning by transform feedback (null without transform-feedback buffers)
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poses,
                   GfxBuffer* destination, int vertexCount, int bonesPerVertex, unsigned channelMask,
                   bool lastThisFrame) override;

    // [SECTION] Render targets
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    bool IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat color,
                                   DepthBufferFormat depth) override;
    void SetSurfaceFlags(RenderSurfaceHandle, unsigned, unsigned) override {}
    void SetStereoTarget(StereoscopicEye eye) override;

    // [SECTION] Textures by id
    void RegisterNativeTexture(TextureID texture, intptr_t native, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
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
    std::pair<int, int> CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                            int mipCount, TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const unsigned char* data,
                                 int dataSize, int rowBytes) override;
    void DeleteTexture(TextureID texture) override;

    // [SECTION] Frames
    PresentMode GetPresentMode() override { return kPresentAfterDraw; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void ReloadResources() override;
    void SetActiveContext(void* context) override;

    // [SECTION] Read-back and drawing (their units fill these in)
    bool CaptureScreenshot(int left, int bottom, int width, int height, unsigned char* rgba) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;

    // [SECTION] Debug names and formats
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    bool ActivateDisplay(unsigned) override { return false; }
    bool SetDisplayTarget(unsigned) override { return false; }
    DynamicVBO* CreateDynamicVBO() override;
    void OnDeviceCreated(bool) override {}

    // [SECTION] Appended operations
    // False when the shell's context cannot be made or a core entry point is missing.
    virtual bool Init(GfxDeviceLevelGL level);
    virtual int GetCurrentTargetAA() const;
    virtual void SetAntiAliasFlag(bool on);

    // The shell's framebuffer and its surfaces become the back buffer.
    void UpdateDefaultFramebuffer(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth, GLuint fbo);
    GfxFramebufferGLES& GetFramebuffer() const { return *m_Context->GetFramebuffer(); }
    GfxContextGLES& GetContext() const { return *m_Context; }
    ApiGLES& GetApi() { return m_Api; }
    DeviceStateGLES& GetState() { return m_State; }
    MemoryBarriersGLES& GetBarriers() { return m_State.barriers; }

    // Entry points come from this resolver at Init (tests drop names with it); null: the process's.
    static void SetEntryPointResolver(gl::ProcResolver resolver);

private:
    void InitCommonState();
    void ApplyFrontFace();
    void AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    GLESTexture* PrepareUpload(TextureID texture, TextureDimension dim);
    void UploadInstanceMatrices();
    bool ActiveProgramCanDraw() const;

    VertexDeclarationCacheGLES m_VertexDeclarations;

    GfxContextGLES* m_Context = nullptr;
    ApiGLES m_Api;
    DeviceStateGLES m_State;

    TextureID m_RandomWriteTextures[kRandomWriteSlotCount] = {};
    ComputeBufferID m_RandomWriteBuffers[kRandomWriteSlotCount] = {};
    int m_RandomWriteHighest = -1;

    void BindProgramComputeBuffer(ComputeBufferID buffer, int bindIndex, int counterBinding,
                                  int counterOffset) override;
    void BindRandomWriteTargets();
    // Shader writes bound for the coming draw or dispatch happen after its barrier pass: they take
    // the serial that follows the pass, so that the next use waits for them.
    struct ShaderWriteGLES
    {
        enum Kind : int32_t { kImage, kStorage, kCounter } kind;
        int32_t id;
    };
    void NoteShaderWrite(ShaderWriteGLES::Kind kind, int32_t id) { m_ShaderWrites.push_back({kind, id}); }
    void StampShaderWrites();
    std::vector<ShaderWriteGLES> m_ShaderWrites;
    void ReleaseComputeResources();

    struct ComputeBufferGLES;
    ComputeBufferGLES* FindComputeBuffer(ComputeBufferID id) const;
    GLuint ComputeBufferName(ComputeBufferID id) const;
    uint64_t ComputeBufferWriteSerial(ComputeBufferID id) const;
    std::map<ComputeBufferID, ComputeBufferGLES*> m_ComputeBuffers;
    std::map<ComputeBufferID, DataBufferGLES*> m_ComputeConstantBuffers;
    enum { kCounterBufferBytes = 1024, kCounterSlotCount = kCounterBufferBytes / 4 };
    DataBufferGLES* m_CounterBuffer = nullptr; // shared by every counter, made on first use
    ComputeBufferID m_CounterSlotOwners[kCounterSlotCount] = {};
    GLint m_MaxWorkGroupCount[3] = {}; // queried on the first dispatch
    GLint m_MaxImageUnits = -1;        // queried on the first image binding
};

// The feature level a renderer runs at: 17 -> 13; 11 -> from the shell's selected version (2..5 ->
// version - 1, else 4); 8 -> 1; else 0.
GfxDeviceLevelGL GetGfxDeviceLevelForRenderer(GfxDeviceRenderer renderer, int selectedVersion);
// Null (with the device freed) when Init fails.
GfxDeviceGLES* CreateGLESGfxDevice(GfxDeviceRenderer renderer);
GfxDevice* CreateGLESGfxDeviceForRenderer(GfxDeviceRenderer renderer);
// The level the last Init asked for.
extern GfxDeviceLevelGL g_RequestedGLLevel;

struct KorvoRenderSurface;
// The shell's render target (its framebuffer with its renderbuffers) becomes the back buffer of the
// current device when that device is this back end.
void GfxDeviceGLESAdoptShellTarget(const KorvoRenderSurface* color, const KorvoRenderSurface* depth);
