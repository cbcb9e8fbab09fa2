#pragma once
// RenderTexture: the texture that cameras, image effects, command buffers and scripts render into.
// It describes the wanted target (size, colour format, depth buffer, anti-aliasing, dimension,
// mipmaps, sRGB) and creates the device's render surfaces behind it on demand: a colour surface,
// a depth surface and, for a multisampled target the device cannot sample, a resolve surface. It
// binds targets (SetActive), answers which render texture is bound (GetActive), discards and
// resolves contents, and keeps the device's render texture memory statistic. Every texture that
// was woken is in a global list; its surfaces are in the render texture map. Main thread only.

#include "Runtime/Containers/List.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"

class ShaderPassContext;
namespace Vistrel
{
struct FastPropertyName;
}

enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatCount = 22,
};

// SetActive flags.
enum : unsigned
{
    kRTFlagDontSetViewport = 1,
    kRTFlagForceResolve = 2,
    kRTFlagDontRestoreColor = 4,
    kRTFlagDontRestoreDepth = 8,
    kRTFlagForceSetRT = 16,
};

// Bytes per pixel of each colour format (22 entries) and of each depth format; 0 outside them.
int GetRenderTextureFormatBytesPerPixel(RenderTextureFormat format);
int GetDepthBufferFormatBytesPerPixel(DepthBufferFormat format);

class RenderTexture : public Texture
{
    KORVO_DECLARE_OBJECT(RenderTexture, Texture, 84)
    KORVO_DECLARE_SERIALIZE
public:
    RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RenderTexture() override;

    // Releases the surfaces, leaves the global list and the texture ID table.
    void MainThreadCleanup() override;
    // Brings the stored description into range and joins the global list.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The estimated device bytes of the description, times the anti-aliasing.
    int GetRuntimeMemorySize() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TextureDimension GetDimension() const override { return m_Dimension; }
    ShadowSamplingMode GetShadowSamplingMode() const override { return m_ShadowSamplingMode; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, int, bool, int) const override { return false; }

    // [SECTION] The description; every setter is refused once the texture is created.
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    RenderTextureFormat GetColorFormat() const { return m_ColorFormat; }
    DepthBufferFormat GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetInvertProjection() const { return m_InvertProjection; }
    bool GetDiscardable() const { return m_Discardable; }
    bool GetDepthOption() const { return m_DepthOption; }
    int GetMemorySize() const { return m_MemorySize; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool IsDepthTexture() const { return m_DepthTextureCreated; }

    void SetWidth(int width);
    void SetHeight(int height);
    // 1, 2, 4 or 8.
    void SetAntiAliasing(int samples);
    void SetDepthFormat(DepthBufferFormat format);
    // 7 stands for the device's default format.
    void SetColorFormat(RenderTextureFormat format);
    void SetDimension(TextureDimension dimension);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool srgb);
    // Only for shadow-map targets (colour format 3).
    void SetShadowSamplingMode(ShadowSamplingMode mode);
    void SetInvertProjection(bool invert) { m_InvertProjection = invert; }
    // Set by the temporary pool before creation: discardable surfaces, and the depth option.
    void SetDiscardable(bool discardable) { m_Discardable = discardable; }
    void SetDepthOption(bool option) { m_DepthOption = option; }

    // [SECTION] Surfaces
    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    // Makes the surfaces; true when they exist. A failure leaves no surfaces and may be retried.
    bool Create();
    // Destroys the surfaces (the description stays); releasing the active texture binds the back buffer.
    void Release();
    void DiscardContents();
    void DiscardContents(bool color, bool depth);
    // The next restore of each surface is expected: no warning for it.
    void MarkRestoreExpected();
    void ResolveAntiAliasedSurface();
    // Copies that rectangle of the current back buffer into the texture (clipped to it).
    void GrabPixels(int x, int y, int width, int height);
    // The sign of the vertical texel size for a device whose texture origin is at the top.
    void CorrectVerticalTexelSize(bool shouldBePositive);
    // This texture as a texture property of the context, unit scale and zero offset.
    void SetGlobalProperty(const Vistrel::FastPropertyName& name, ShaderPassContext& context);

    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolveSurfaceHandle() const { return m_ResolveHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    // [SECTION] Render targets
    // Binds the texture (made first when needed; null: the back buffer) at that mip level and face.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, CubemapFace face = kCubeFaceUnknown,
                          unsigned flags = 0);
    static bool SetActive(int count, const RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                          RenderTexture** textures, int mipLevel, CubemapFace face, unsigned flags);
    static bool SetActive(const GfxRenderTargetSetup& setup, RenderTexture** textures, unsigned flags);
    // The texture owning the bound colour surface at index (its depth surface when there is none).
    static RenderTexture* GetActive(int index = 0);
    // Binds the back buffer, then releases every texture of the global list.
    static void ReleaseAll();
    // The global list's length.
    static size_t GetLiveCount();

private:
    bool GetSupportedMipMapFlag(bool requested) const;
    void OnUpdateExtents(bool mipMap);
    void DestroySurfaces();
    bool IsSetterRefused(const char* what) const;

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;
    RenderTextureFormat m_ColorFormat = kRTFormatARGB32;
    DepthBufferFormat m_DepthFormat = kDepthFormat24;
    TextureDimension m_Dimension = kTexDim2D;
    ShadowSamplingMode m_ShadowSamplingMode = 2;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_DisableAnisoOption = false;   // adds colour surface flag 1024; no operation sets it
    bool m_ColorSurfaceOption = false;   // adds colour surface flag 16; no operation sets it
    bool m_Discardable = false;
    bool m_DepthOption = false;
    bool m_InvertProjection = true;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolveHandle;
    RenderSurfaceHandle m_DepthHandle;
    int m_MemorySize = 0;
    ListNode<RenderTexture> m_ListNode;
    bool m_DepthTextureCreated = false;
};

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    int32_t depthFormat = int32_t(m_DepthFormat);
    transfer.Transfer(depthFormat, "m_DepthFormat");
    m_DepthFormat = DepthBufferFormat(depthFormat);
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

// The texture when it is usable as a target (made first when needed), else null.
RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* texture);
// With a null texture the back buffer's surfaces are discarded.
void RenderTextureDiscardContents(RenderTexture* texture, bool color, bool depth);
// Device bytes of a target of that description.
int EstimateRenderTextureSize(int width, int height, int depth, RenderTextureFormat colorFormat,
                              DepthBufferFormat depthFormat, TextureDimension dimension, bool mipMap);

void RegisterClass_RenderTexture();
