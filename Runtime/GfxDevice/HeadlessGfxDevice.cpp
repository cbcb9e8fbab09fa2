#include "Runtime/GfxDevice/HeadlessGfxDevice.h"

#include "Runtime/GfxDevice/DeviceStateCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
class HeadlessBuffer : public GfxBuffer
{
public:
    explicit HeadlessBuffer(GfxBufferTarget target) : GfxBuffer(target) {}
    void Update(GfxBufferMode mode, GfxBufferLabel label, size_t size) { SetContents(mode, label, size); }
};

class HeadlessGfxDevice : public GfxThreadableDevice
{
public:
    explicit HeadlessGfxDevice(GfxDeviceRenderer renderer)
    {
        m_Renderer = renderer;
        m_BackBufferColor = AllocRenderSurface(true);
        m_BackBufferDepth = AllocRenderSurface(false);
        m_BackBufferColor->backBuffer = true;
        m_BackBufferDepth->backBuffer = true;
        m_ActiveColor = RenderSurfaceHandle(m_BackBufferColor);
        m_ActiveDepth = RenderSurfaceHandle(m_BackBufferDepth);
        m_IsInitialized = true;
    }
    ~HeadlessGfxDevice() override
    {
        CleanupSharedBuffers();
        DeleteDynamicVBO();
        DeallocRenderSurface(m_BackBufferColor);
        DeallocRenderSurface(m_BackBufferDepth);
    }

    void Clear(unsigned, const ColorRGBAf&, float, unsigned) override {}
    DeviceBlendState* CreateBlendState(const GfxBlendState& s) override { return m_Blend.Get(s); }
    DeviceDepthState* CreateDepthState(const GfxDepthState& s) override { return m_Depth.Get(s); }
    DeviceStencilState* CreateStencilState(const GfxStencilState& s) override { return m_Stencil.Get(s); }
    DeviceRasterState* CreateRasterState(const GfxRasterState& s) override { return m_Raster.Get(s); }
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override { m_UserBackfaceMode = enable; }
    void SetForceCullMode(CullMode mode) override { m_ForceCullMode = mode; }
    void SetWireframe(bool wire) override { m_Wireframe = wire; }
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& m) override { m_World = m; }
    void SetViewMatrix(const Matrix4x4f& m) override { m_View = m; }
    void SetProjectionMatrix(const Matrix4x4f& m) override { m_Projection = m; }
    const Matrix4x4f& GetWorldViewMatrix() const override { return m_WorldView; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetBackfaceMode(bool) override {}

    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override
    {
        m_Scissor = rect;
        m_ScissorEnabled = true;
    }
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    void SetTextures(ShaderType, int, const GfxTextureParam*) override {}
    void SetTextureParams(TextureID, TextureDimension, TextureFilterMode, TextureWrapMode, int, float, bool,
                          TextureColorSpace, ShadowSamplingMode) override
    {
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet&) override {}
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(Vistrel::SubProgram*) override {}

    GfxBuffer* CreateIndexBuffer() override { return NewBuffer(kGfxBufferTargetIndex); }
    GfxBuffer* CreateVertexBuffer() override { return NewBuffer(kGfxBufferTargetVertex); }
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned long size, const void*,
                      unsigned) override
    {
        if (buffer)
            static_cast<HeadlessBuffer*>(buffer)->Update(mode, label, size);
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        OnDeleteBuffer(buffer);
        delete buffer;
    }

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override
    {
        m_ActiveColor = setup.color[0];
        m_ActiveDepth = setup.depth;
        m_TargetCount = setup.colorCount;
    }
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override
    {
        return index == 0 ? m_ActiveColor : RenderSurfaceHandle();
    }
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_TargetCount; }
    size_t RenderSurfaceStructMemorySize(bool) override { return sizeof(RenderSurfaceBase); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat) override { return true; }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) override { return true; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase*) override {}
    void SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned mask) override
    {
        if (surface.IsValid())
            surface.object->flags = (surface.object->flags & ~mask) | (flags & mask);
    }

    void UploadTexture2D(TextureID, TextureDimension, const unsigned char*, int, int, int, TextureFormat, int, unsigned,
                         TextureUsageMode, TextureColorSpace) override
    {
    }
    void UploadTextureSubData2D(TextureID, const unsigned char*, int, int, int, int, int, int, TextureFormat,
                                TextureColorSpace) override
    {
    }
    void UploadTextureCube(TextureID, const unsigned char*, int, int, int, TextureFormat, int, unsigned,
                           TextureColorSpace) override
    {
    }
    void UploadTexture3D(TextureID, const unsigned char*, int, int, int, int, TextureFormat, int, unsigned) override {}
    void DeleteTexture(TextureID) override {}

    PresentMode GetPresentMode() override { return kPresentAfterDraw; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override { CallGfxPresentCallback(nullptr); }
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    bool CaptureScreenshot(int, int, int, int, unsigned char*) override { return false; }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall() override {}
    void ReloadResources() override { CommonReloadResources(7); }
    DynamicVBO* CreateDynamicVBO() override { return new GenericDynamicVBO(*this, kGfxBufferModeDynamic, 0, 0); }
    void SetShadersThreadable(GpuProgram**, const GpuProgramParameters**, const unsigned char* const*) override {}

private:
    GfxBuffer* NewBuffer(GfxBufferTarget target)
    {
        GfxBuffer* buffer = new HeadlessBuffer(target);
        OnCreateBuffer(buffer);
        return buffer;
    }

    DeviceStateCache<GfxBlendState, DeviceBlendState> m_Blend;
    DeviceStateCache<GfxDepthState, DeviceDepthState> m_Depth;
    DeviceStateCache<GfxStencilState, DeviceStencilState> m_Stencil;
    DeviceStateCache<GfxRasterState, DeviceRasterState> m_Raster;
    Matrix4x4f m_World, m_View, m_Projection, m_WorldView;
    RectInt m_Viewport, m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    RenderSurfaceHandle m_ActiveColor, m_ActiveDepth;
    int m_TargetCount = 1;
};
} // namespace

GfxDevice* CreateHeadlessGfxDevice(GfxDeviceRenderer renderer)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = "Headless";
    caps.vendorString = "Korvo";
    caps.gles.featureLevel = renderer == kGfxRendererGLES2 ? 1 : 2;
    caps.gles.majorVersion = renderer == kGfxRendererGLES2 ? 2 : 3;
    caps.gles.minorVersion = 0;
    if (renderer == kGfxRendererGLCore)
    {
        caps.gles.majorVersion = 3;
        caps.gles.minorVersion = 2;
    }
    return new HeadlessGfxDevice(renderer);
}
