#pragma once
// GfxDeviceMetal: the Metal back end of the graphics device. It runs on the main thread, keeps the
// engine's render-state descriptions as plain state objects and builds the Metal pipeline and
// depth-stencil states lazily at draw time, once per distinct combination; setters only store and
// mark state dirty, the draw path sends what changed.
//
//   metal::SetShellHooks(hooks);           // the shell's device, queue, bundle and surfaces
//   GfxDevice* device = CreateMetalGfxDevice();   // null without a Metal device
//   metal::StartFrame(color, depth); device->BeginFrame(); ... device->PresentFrame();
//   MTLCommandBuffer* buffer = metal::PrepareEndFrame(); buffer->commit(); buffer->Release();

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalBackEnd.h"

#include <cstring>
#include <map>

class GpuProgramMetal;

GfxDevice* CreateMetalGfxDevice();
// Installs the Metal back end in the renderer table and its program constructor.
void RegisterMetalGfxDevice();
MTLCommandBuffer* KorvoCurrentMTLCommandBufferFromDevice();

// Byte-compared map key over a trivially copyable record.
template <typename T> struct BytesLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    // Zero-filled before it is filled; compared as raw bytes. Programs and declarations are named
    // by their pointers and by serial numbers that are never reused, so an object made later at a
    // freed address never finds an entry built for the old one.
    struct PipeKey
    {
        GpuProgramMetal* vertexProgram;
        GpuProgramMetal* fragmentProgram;
        VertexDeclarationMetal* declaration;
        const DeviceBlendState* blendState;
        uint8_t channels[sizeof(ChannelAssigns)];
        uint8_t streamStrides[4];
        MTLPixelFormat colorFormats[8];
        MTLPixelFormat depthFormat;
        MTLPixelFormat stencilFormat;
        int32_t sampleCount;
        uint8_t depthWrite;
        uint8_t hasStencil;
        uint8_t needsDefaultStream;
        uint8_t pad;
        uint32_t vertexSerial, fragmentSerial, declarationSerial;
        const ChannelAssigns& Channels() const { return *reinterpret_cast<const ChannelAssigns*>(channels); }
    };
    struct DepthStencilKey
    {
        const DeviceDepthState* depthState;
        const DeviceStencilState* stencilState;
        uint8_t mirrored;
        uint8_t hasDepth;
        uint8_t hasStencil;
        uint8_t pad[5];
    };

    GfxDeviceMetal();
    ~GfxDeviceMetal() override;

    // [SECTION] Slots of GfxDevice
    void InvalidateState() override;
    void Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_WorldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinParamValues.matrices[kShaderMatView]; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_ProjectionMatrix; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override
    {
        return m_BuiltinParamValues.matrices[kShaderMatProj];
    }
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                          ShadowSamplingMode shadowSampling) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(Vistrel::SubProgram* program) override;
    void DestroyGpuProgram(const GpuProgram* program) override;
    void SetConstantBufferInfo(int, int) override {}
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
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    size_t RenderSurfaceStructMemorySize(bool) override { return sizeof(RenderSurfaceMetal); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void SetSurfaceFlags(RenderSurfaceHandle, unsigned, unsigned) override {}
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
    PresentMode GetPresentMode() override { return kPresentAfterDraw; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
    bool CaptureScreenshot(int x, int y, int width, int height, unsigned char* rgba) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;
    void SetGlobalDepthBias(float factor, float units) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void ReloadResources() override {}
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    bool ActivateDisplay(unsigned) override { return false; }
    bool SetDisplayTarget(unsigned) override { return false; }
    DynamicVBO* CreateDynamicVBO() override;

    // [SECTION] GfxThreadableDevice
    void SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                              const unsigned char* const* paramsBuffer) override;

    // [SECTION] Added operations
    virtual bool IsPositionRequiredForTexGen(int) const { return false; }
    virtual bool IsNormalRequiredForTexGen(int) const { return false; }
    virtual bool IsPositionRequiredForTexGen() const { return false; }
    virtual bool IsNormalRequiredForTexGen() const { return false; }

    // [SECTION] Back-end operations
    void StartFrameRendering(int frame) { m_ConstantBuffers.NewFrame(); }
    void SyncBuffers() {}
    MTLRenderPipelineState* GetPipeline(const PipeKey& key);
    MTLDepthStencilState* GetDepthStencil(const DepthStencilKey& key);
    // The dynamic buffer's circular writer restarted at the start of buffer.
    void NotifyCircularBufferWrap(GfxBuffer* buffer);

    // [SECTION] Test access
    ConstantBuffersMetal& GetConstantBuffers() { return m_ConstantBuffers; }
    TexturesMetal& GetTextures() { return m_Textures; }
    GpuProgram* GetCurrentProgram(ShaderType stage) const { return m_CurrentPrograms[stage]; }
    size_t PipelineCacheSize() const { return m_Pipelines.size(); }
    size_t DepthStencilCacheSize() const { return m_DepthStencils.size(); }
    MTLBuffer* GetWhiteVertexBuffer() const { return m_WhiteVertexBuffer; }
    int32_t GetFrameSeen() const { return m_FrameSeen; }
    bool IsRasterDirty() const { return m_RasterDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }
    int32_t GetStencilRef() const { return m_StencilRef; }

private:
    void WriteInstanceMatrices(ShaderType stage, const BuiltinShaderParamIndices& indices);
    // The view matrix times the world matrix, made again when either changed.
    void UpdateWorldViewMatrix() const;

    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable uint32_t m_TransformDirty = 0;
    ConstantBuffersMetal m_ConstantBuffers;
    GpuProgram* m_CurrentPrograms[kShaderTypeCount] = {};
    const GpuProgramParameters* m_CurrentParams[kShaderTypeCount] = {};
    std::map<PipeKey, MTLRenderPipelineState*, BytesLess<PipeKey>> m_Pipelines;
    std::map<DepthStencilKey, MTLDepthStencilState*, BytesLess<DepthStencilKey>> m_DepthStencils;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    int32_t m_StencilRef = -1;
    MTLBuffer* m_BoundVertexBuffers[4] = {};
    TextureID m_BoundTextures[kShaderTypeCount][32] = {};
    bool m_TexturesDirty = true;
    int32_t m_BoundVertexBufferOffsets[4] = {-1, -1, -1, -1};
    MTLRenderPipelineState* m_CurrentPipeline = nullptr;
    std::map<GfxBlendState, DeviceBlendState, BytesLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState, BytesLess<GfxDepthState>> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState, BytesLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterState, BytesLess<GfxRasterState>> m_RasterStates;
    VertexDeclarationCacheMetal m_VertexDeclarations;
    RectInt m_Viewport;
    RectInt m_Scissor;
    TexturesMetal m_Textures;
    MTLBuffer* m_WhiteVertexBuffer = nullptr;
    ChannelInfo m_DefaultChannel;
    int32_t m_FrameSeen = -1;
    bool m_BackfaceMode = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
};

// The real device as the Metal device, or null when another back end is current.
GfxDeviceMetal* GetMetalDevice();
