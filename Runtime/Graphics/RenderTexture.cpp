#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceResourceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextureCameraHooks.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <climits>
#include <cmath>

KORVO_IMPLEMENT_CLASS(RenderTexture, false)
KORVO_IMPLEMENT_SERIALIZE(RenderTexture)

namespace
{
const int kRenderTextureFormatBPP[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8,
                                                     16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
const int kDepthFormatBPP[3] = {0, 2, 4};

// Colour surface flags.
const unsigned kColorMipMapped = 2, kColorSRGB = 4, kColorOption16 = 16, kColorNativeDepth = 64,
               kColorGenerateMips = 128, kColorResolve = 512, kColorOption1024 = 1024;
// Depth surface flags.
const unsigned kDepthShadowMap = 8, kDepthOption = 32, kDepthNoBuffer = 64;
// SetSurfaceFlags: the discardable bit, every bit but the lowest two kept.
const unsigned kSurfaceDiscardable = 2, kKeepAllButLowestTwo = ~3u;
const uint8_t kLoadActionDontCare = 2;

List<RenderTexture>& RenderTextures()
{
    static List<RenderTexture> s_List;
    return s_List;
}

// Linking the render textures lets the device release them and start with the back buffer active
// (pointer stores, no construction).
struct RenderTextureHooksInstaller
{
    RenderTextureHooksInstaller()
    {
        GfxDeviceResourceHooks& hooks = GetGfxDeviceResourceHooks();
        hooks.releaseRenderTextures = &RenderTexture::ReleaseAll;
        hooks.setBackBufferActive = [] { RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0); };
    }
} s_RenderTextureHooksInstaller;

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

bool IsValidColorFormat(RenderTextureFormat format) { return format >= 0 && format < kRTFormatCount; }

bool IsNativeDepthFormat(RenderTextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (format == kRTFormatDepth && caps.hasNativeDepthTexture) ||
           (format == kRTFormatShadowMap && caps.hasNativeShadowMap);
}

// Sample-count masks are bit sets (bit n: n samples work); a value outside the tables allows none.
int ColorSampleMask(RenderTextureFormat format, bool srgb)
{
    if (!IsValidColorFormat(format))
        return 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    return srgb ? caps.msaaSampleCountsColorSRGB[format] : caps.msaaSampleCountsColor[format];
}

int DepthSampleMask(DepthBufferFormat format)
{
    return int(format) >= 0 && int(format) < int(kDepthBufferFormatCount) ? GetGraphicsCaps().msaaSampleCountsDepth[format] : 0;
}

// A failed creation comes back as null or as a record marked failed (flag 0x40); a surface asked
// for as a placeholder (the same flag) is not a failure.
bool IsSurfaceMissing(RenderSurfaceHandle surface, unsigned requestedFlags)
{
    return !surface.IsValid() ||
           ((surface.object->flags & kSurfaceCreateFailed) && !(requestedFlags & kSurfaceCreateFailed));
}

int SurfaceMipCount(const RenderSurfaceBase* surface)
{
    if (!surface || !(surface->flags & kColorMipMapped))
        return 1;
    return CalculateMipMapCount3D(surface->width, surface->height, 1);
}

// The pending load and store actions of a surface, taken once.
void TakeActions(RenderSurfaceBase* surface, bool dontCareLoad, uint8_t& load, uint8_t& store)
{
    load = dontCareLoad ? kLoadActionDontCare : (surface ? surface->loadAction : 0);
    store = surface ? surface->storeAction : 0;
    if (surface)
        surface->loadAction = surface->storeAction = 0;
}

void DestroySurface(GfxDevice& device, RenderSurfaceHandle& handle, RenderTexture* owner)
{
    if (!handle.IsValid())
        return;
    if (const auto destroyed = GetRenderTextureCameraHooks().renderSurfaceDestroyed)
        destroyed(handle.object, owner);
    device.DestroyRenderSurface(handle);
    handle.Reset();
}
} // namespace

int GetRenderTextureFormatBytesPerPixel(RenderTextureFormat format)
{
    return IsValidColorFormat(format) ? kRenderTextureFormatBPP[format] : 0;
}

int GetDepthBufferFormatBytesPerPixel(DepthBufferFormat format)
{
    return format >= 0 && format < 3 ? kDepthFormatBPP[format] : 0;
}

int EstimateRenderTextureSize(int width, int height, int depth, RenderTextureFormat colorFormat,
                              DepthBufferFormat depthFormat, TextureDimension dimension, bool mipMap)
{
    const int64_t pixels = int64_t(std::max(width, 0)) * int64_t(std::max(height, 0));
    int64_t size = IsNativeDepthFormat(colorFormat) ? 0 : GetRenderTextureFormatBytesPerPixel(colorFormat);
    size *= pixels;
    if (dimension == kTexDimCUBE)
        size *= 6;
    else if (dimension == kTexDim3D)
        size *= std::max(depth, 0);
    if (mipMap && GetGraphicsCaps().hasMipMappedRenderTextures)
        size += size / 3;
    size += pixels * GetDepthBufferFormatBytesPerPixel(depthFormat);
    return int(std::min<int64_t>(size, INT_MAX));
}

// [SECTION] Life cycle
RenderTexture::RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode), m_ListNode(this)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    m_SecondaryTexID = IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0;
}

RenderTexture::~RenderTexture()
{
    if (m_SecondaryTexID != 0 && IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::MainThreadCleanup()
{
    Release();
    if (const auto destroyed = GetRenderTextureCameraHooks().renderTextureDestroyed)
        destroyed(this);
    m_ListNode.RemoveFromList();
    RemoveTextureFromIDMap(m_TexID);
    Super::MainThreadCleanup();
}

void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    RenderTextures().push_back(m_ListNode);
    OnUpdateExtents(m_MipMap);
}

int RenderTexture::GetRuntimeMemorySize() const
{
    const int64_t size = int64_t(EstimateRenderTextureSize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                           m_DepthFormat, m_Dimension, m_MipMap)) *
                         std::max(m_AntiAliasing, 1);
    return int(std::min<int64_t>(size, INT_MAX));
}

void RenderTexture::OnUpdateExtents(bool mipMap)
{
    m_MipCount = 1;
    if (m_Width == 0 || m_Height == 0)
        return;
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
    m_MipCount = mipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

bool RenderTexture::GetSupportedMipMapFlag(bool requested) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!requested || !caps.hasMipMappedRenderTextures)
        return false;
    if (m_Dimension == kTexDimCUBE && caps.noMipMappedCubeRenderTextures)
        return false;
    if (m_Dimension == kTexDim3D && caps.noMipMapped3DRenderTextures)
        return false;
    return true;
}

// [SECTION] The description
bool RenderTexture::IsSetterRefused(const char* what) const
{
    if (!IsCreated())
        return false;
    ErrorStringObjectID(std::string("Setting ") + what + " of already created render texture is not supported!",
                        GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (IsSetterRefused("width"))
        return;
    m_Width = width;
    OnUpdateExtents(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (IsSetterRefused("height"))
        return;
    m_Height = height;
    OnUpdateExtents(m_MipMap);
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (IsSetterRefused("anti-aliasing"))
        return;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorString("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetDepthFormat(DepthBufferFormat format)
{
    if (IsSetterRefused("depth format"))
        return;
    if (format < kDepthFormatNone || format > kDepthFormat24)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    if (IsSetterRefused("color format"))
        return;
    if (format == kRTFormatDefault && IsGfxDevice())
        format = GetGfxDevice().GetDefaultRTFormat();
    // Negative values are refused too: they would index the bytes-per-pixel table.
    if (!IsValidColorFormat(format))
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    m_ColorFormat = format;
    if (IsDepthRTFormat(format) || m_DisableAnisoOption)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(TextureDimension dimension)
{
    if (IsSetterRefused("dimension"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (IsSetterRefused("mipmap mode"))
        return;
    m_MipMap = GetSupportedMipMapFlag(mipMap);
    OnUpdateExtents(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (IsSetterRefused("mipmap generation"))
        return;
    if (!generate && m_MipMap && m_DepthFormat != kDepthFormatNone)
    {
        WarningStringObjectID("Mipmapped RenderTextures with manual mip generation can't have depth buffer",
                              GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    if (IsSetterRefused("sRGB mode"))
        return;
    const bool hdr = m_ColorFormat == kRTFormatDefaultHDR ||
                     (IsGfxDevice() && m_ColorFormat == GetGfxDevice().GetDefaultHDRRTFormat());
    m_SRGB = srgb && GetActiveColorSpace() == kLinearColorSpace && !hdr;
}

void RenderTexture::SetShadowSamplingMode(ShadowSamplingMode mode)
{
    if (m_ColorFormat != kRTFormatShadowMap || mode == m_ShadowSamplingMode)
        return;
    m_ShadowSamplingMode = mode;
    ApplySettings();
}

void RenderTexture::ApplySettings()
{
    if (!IsGfxDevice())
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    if (renderer == kGfxRendererGLES2 || renderer == kGfxRendererGLES3 || renderer == kGfxRendererGLCore)
    {
        if ((IsHalfRTFormat(m_ColorFormat) && !caps.hasHalfFloatFilter) ||
            (IsFloatRTFormat(m_ColorFormat) && !caps.hasFloatFilter) ||
            (m_ColorFormat == kRTFormatDepth && !caps.hasDepthTextureFilter))
            m_TextureSettings.m_FilterMode = kTexFilterNearest;
    }
    if (IsDepthRTFormat(m_ColorFormat) || m_DepthTextureCreated || m_DisableAnisoOption)
        m_TextureSettings.m_Aniso = 0;
    const TextureColorSpace space = GetActiveColorSpace() == kLinearColorSpace ? GetStoredColorSpace() : 0;
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), space, GetShadowSamplingMode(), false);
    if (m_DepthTextureCreated)
        m_TextureSettings.Apply(m_SecondaryTexID, GetDimension(), HasMipMap(), space, GetShadowSamplingMode(), false);
}

// [SECTION] Surfaces
bool RenderTexture::Create()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsGfxDevice() || !caps.hasRenderToTexture)
        return false;
    if (IsCreated())
        return true;
    DestroySurfaces();
    GfxDevice& device = GetGfxDevice();

    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObjectID("RenderTexture.Create failed: width & height must be larger than 0", GetInstanceID());
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (m_Width != m_Height || !IsPowerOfTwo(m_Width)))
    {
        ErrorStringObjectID("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                            GetInstanceID());
        return false;
    }
    if (!device.IsRenderTargetConfigValid(unsigned(m_Width), unsigned(m_Height), m_ColorFormat, m_DepthFormat))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            ErrorStringObjectID("RenderTexture.Create failed: requested size is too large.", GetInstanceID());
            return false;
        }
        if (caps.maxRenderTextureSize < 4)
        {
            ErrorStringObjectID("RenderTexture.Create failed: maxRenderTextureSize is too small", GetInstanceID());
            return false;
        }
        // Halve until the device takes the size, down to 4 x 4: a device that refuses for another
        // reason fails here, and the requested size stays.
        int width = m_Width, height = m_Height;
        bool accepted = false;
        while (!accepted && (width > 4 || height > 4))
        {
            width = std::max(width / 2, 4);
            height = std::max(height / 2, 4);
            accepted = device.IsRenderTargetConfigValid(unsigned(width), unsigned(height), m_ColorFormat, m_DepthFormat);
        }
        if (!accepted)
        {
            ErrorStringObjectID("RenderTexture.Create failed", GetInstanceID());
            return false;
        }
        m_Width = width;
        m_Height = height;
    }

    if (!IsValidColorFormat(m_ColorFormat) || !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObjectID("RenderTexture.Create failed: format unsupported.", GetInstanceID());
        return false;
    }
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!powerOfTwo && caps.npotRenderTextures == 0)
    {
        ErrorStringObjectID("RenderTexture.Create failed: non-power-of-two sizes not supported.", GetInstanceID());
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!caps.hasRenderToCubemap || IsDepthRTFormat(m_ColorFormat)))
    {
        ErrorStringObjectID("RenderTexture.Create failed: cubemap not supported.", GetInstanceID());
        return false;
    }
    if (m_Dimension == kTexDim3D && (!caps.has3DTextures || !caps.hasRenderTo3D))
    {
        ErrorStringObjectID("RenderTexture.Create failed: volume texture not supported.", GetInstanceID());
        return false;
    }

    const bool nativeDepth = IsNativeDepthFormat(m_ColorFormat);
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        WarningStringObjectID("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                              "Changing to a 16 bit depth buffer.",
                              GetInstanceID());
        m_DepthFormat = kDepthFormat16;
    }

    const bool mipSource = GetSupportedMipMapFlag(m_MipMap);
    RenderTextureFormat format = m_ColorFormat;
    if (format == kRTFormatDefaultHDR)
        format = device.GetDefaultHDRRTFormat();
    else if (format == kRTFormatDefault)
        format = device.GetDefaultRTFormat();

    int samples = 1;
    if (m_Dimension == kTexDim2D && caps.hasMultiSample)
    {
        const int colorMask = ColorSampleMask(format, m_SRGB);
        const int depthMask = DepthSampleMask(m_DepthFormat);
        for (int n = std::clamp(m_AntiAliasing, 1, 8); n >= 2; n /= 2)
            if ((colorMask & (1 << n)) && (depthMask & (1 << n)))
            {
                samples = n;
                break;
            }
    }
    const bool mipMapped = samples < 2 && mipSource && powerOfTwo;

    TextureID colorTexture = 0, depthTexture = 0;
    bool resolve = false;
    m_DepthTextureCreated = false;
    if (nativeDepth)
        depthTexture = samples < 2 ? m_TexID : 0;
    else
    {
        if (samples < 2 || caps.hasSampleableMultisampledSurfaces)
            colorTexture = m_TexID;
        else
            resolve = true;
        if (m_Dimension == kTexDim2D && samples < 2 && m_DepthFormat != kDepthFormatNone &&
            caps.hasRenderTextureDepthTexture && !caps.excludeRenderTextureDepthTexture)
        {
            depthTexture = m_SecondaryTexID;
            m_DepthTextureCreated = true;
        }
    }

    unsigned colorFlags = 0;
    colorFlags |= mipMapped ? kColorMipMapped : 0;
    colorFlags |= m_SRGB ? kColorSRGB : 0;
    colorFlags |= m_ColorSurfaceOption ? kColorOption16 : 0;
    colorFlags |= nativeDepth ? kColorNativeDepth : 0;
    colorFlags |= m_GenerateMips ? kColorGenerateMips : 0;
    colorFlags |= m_DisableAnisoOption ? kColorOption1024 : 0;
    m_ColorHandle = RenderSurfaceHandle(device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples,
                                                                        m_VolumeDepth, m_Dimension, format,
                                                                        colorFlags));
    if (resolve)
        m_ResolveHandle = RenderSurfaceHandle(device.CreateRenderColorSurface(
            m_TexID, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension, format, colorFlags | kColorResolve));

    if (m_ColorFormat == kRTFormatShadowMap)
        m_ShadowSamplingMode = 0;
    unsigned depthFlags = 0;
    depthFlags |= m_ColorFormat == kRTFormatShadowMap ? kDepthShadowMap : 0;
    depthFlags |= m_DepthOption ? kDepthOption : 0;
    depthFlags |= depthTexture == 0 && m_DepthFormat == kDepthFormatNone ? kDepthNoBuffer : 0;
    m_DepthHandle = RenderSurfaceHandle(
        device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, m_Dimension, m_DepthFormat, depthFlags));

    if (IsSurfaceMissing(m_ColorHandle, colorFlags) || IsSurfaceMissing(m_DepthHandle, depthFlags) ||
        (resolve && IsSurfaceMissing(m_ResolveHandle, colorFlags | kColorResolve)))
    {
        ErrorStringObjectID("RenderTexture.Create failed", GetInstanceID());
        DestroySurfaces();
        return false;
    }

    m_MemorySize = GetRuntimeMemorySize();
    device.GetFrameStats().ChangeRenderTextureBytes(m_MemorySize);
    AddTextureToIDMap(m_TexID, this);
    if (m_DepthTextureCreated)
        AddTextureToIDMap(m_SecondaryTexID, this);
    if (m_Discardable)
    {
        device.SetSurfaceFlags(m_ColorHandle, kSurfaceDiscardable, kKeepAllButLowestTwo);
        device.SetSurfaceFlags(m_DepthHandle, kSurfaceDiscardable, kKeepAllButLowestTwo);
    }
    device.SetRenderSurfaceName(m_ColorHandle.object, GetName());
    device.SetRenderSurfaceName(m_DepthHandle.object, GetName());
    RenderTextureMap::Update(m_ColorHandle.object, this);
    RenderTextureMap::Update(m_DepthHandle.object, this);
    SetStoredColorSpaceNoDirtyNoApply(m_SRGB ? 1 : 0);
    OnUpdateExtents(mipMapped);
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    if (!m_ColorHandle.IsValid() && !m_DepthHandle.IsValid() && !m_ResolveHandle.IsValid())
        return;
    RenderTextureMap::Remove(m_ColorHandle.object);
    RenderTextureMap::Remove(m_DepthHandle.object);
    if (m_DepthTextureCreated)
        RemoveTextureFromIDMap(m_SecondaryTexID);
    m_DepthTextureCreated = false;
    if (!IsGfxDevice())
    {
        m_ColorHandle.Reset();
        m_ResolveHandle.Reset();
        m_DepthHandle.Reset();
        m_MemorySize = 0;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().ChangeRenderTextureBytes(-int64_t(m_MemorySize));
    m_MemorySize = 0;
    DestroySurface(device, m_ColorHandle, this);
    DestroySurface(device, m_ResolveHandle, this);
    DestroySurface(device, m_DepthHandle, this);
}

void RenderTexture::Release()
{
    if (IsGfxDevice() && GetActive(0) == this)
    {
        ErrorStringObjectID("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        SetActive(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    SetActive(nullptr);
    List<RenderTexture>& list = RenderTextures();
    for (List<RenderTexture>::iterator it = list.begin(); it != list.end(); ++it)
        (*it)->Release();
}

size_t RenderTexture::GetLiveCount() { return RenderTextures().size(); }

void RenderTexture::DiscardContents()
{
    if (!IsCreated() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.DiscardContents(m_ColorHandle);
    device.DiscardContents(m_ResolveHandle);
    device.DiscardContents(m_DepthHandle);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color)
    {
        device.DiscardContents(m_ColorHandle);
        device.DiscardContents(m_ResolveHandle);
    }
    if (depth)
        device.DiscardContents(m_DepthHandle);
}

void RenderTexture::MarkRestoreExpected()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.IgnoreNextUnresolveOnRS(m_ColorHandle);
    device.IgnoreNextUnresolveOnRS(m_DepthHandle);
    device.IgnoreNextUnresolveOnRS(m_ResolveHandle);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolveHandle.IsValid() && IsGfxDevice())
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolveHandle);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!Create())
        return;
    // A multisampled target that the device samples directly, or whose samples fell back to one,
    // has no resolve surface: the grab goes into the colour surface then.
    RenderSurfaceHandle target = m_AntiAliasing > 1 && m_ResolveHandle.IsValid() ? m_ResolveHandle : m_ColorHandle;
    if (!target.IsValid())
        return;
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
    device.GetFrameStats().AddRenderTextureGrab();
}

void RenderTexture::CorrectVerticalTexelSize(bool shouldBePositive)
{
    if (GetGraphicsCaps().textureOriginAtBottom)
        return;
    m_TexelSizeY = shouldBePositive ? std::fabs(m_TexelSizeY) : -std::fabs(m_TexelSizeY);
}

void RenderTexture::SetGlobalProperty(const Vistrel::FastPropertyName& name, ShaderPassContext& context)
{
    context.properties.SetTextureWithPlacement(name, this, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

// [SECTION] Render targets
RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* texture)
{
    if (!texture || !GetGraphicsCaps().hasRenderToTexture)
        return nullptr;
    texture->Create();
    if (texture->GetColorSurfaceHandle().IsValid() || texture->GetDepthSurfaceHandle().IsValid())
        return texture;
    return nullptr;
}

void RenderTextureDiscardContents(RenderTexture* texture, bool color, bool depth)
{
    if (texture)
    {
        texture->DiscardContents(color, depth);
        return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color)
    {
        RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
        device.DiscardContents(backColor);
    }
    if (depth)
    {
        RenderSurfaceHandle backDepth = device.GetBackBufferDepthSurface();
        device.DiscardContents(backDepth);
    }
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, CubemapFace face, unsigned flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    texture = EnsureRenderTextureIsCreated(texture);
    RenderSurfaceHandle color, depth;
    if (texture)
    {
        color = texture->m_ColorHandle;
        depth = texture->m_DepthHandle;
        mipLevel = texture->HasMipMap() ? mipLevel : 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    RenderTexture* textures[1] = {texture};
    return SetActive(1, &color, depth, textures, mipLevel, face, flags);
}

bool RenderTexture::SetActive(int count, const RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                              RenderTexture** textures, int mipLevel, CubemapFace face, unsigned flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool toTextures = GetGraphicsCaps().hasRenderToTexture;
    count = std::clamp(count, 1, int(kMaxSupportedRenderTargets));

    GfxRenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceHandle color = colorSurfaces ? colorSurfaces[i] : RenderSurfaceHandle();
        if (!color.IsValid() || !toTextures)
            color = device.GetBackBufferColorSurface();
        setup.color[i] = color;
        TakeActions(color.object, (flags & kRTFlagDontRestoreColor) != 0, setup.colorLoadAction[i],
                    setup.colorStoreAction[i]);
    }
    if (!toTextures)
        depthSurface = device.GetBackBufferDepthSurface();
    setup.depth = depthSurface;
    TakeActions(depthSurface.object, (flags & kRTFlagDontRestoreDepth) != 0, setup.depthLoadAction,
                setup.depthStoreAction);
    setup.mipLevel = std::clamp(mipLevel, 0, SurfaceMipCount(setup.color[0].object) - 1);
    setup.cubemapFace = face;
    setup.flags = (flags & kRTFlagForceSetRT) | ((flags >> 2) & 3u) | ((flags & kRTFlagForceResolve) << 2);
    return SetActive(setup, textures, flags);
}

bool RenderTexture::SetActive(const GfxRenderTargetSetup& setup, RenderTexture** textures, unsigned flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* first = textures ? textures[0] : nullptr;
    if (first && first->GetDimension() == kTexDim3D)
    {
        LogRepeatingStringWithFlags("3D RenderTexture cannot be set as active render target", kModeError,
                                    first->GetInstanceID());
        return false;
    }

    // Leaving a multisampled target resolves it, unless it stays bound and no resolve is forced.
    for (int i = 0; i < device.GetActiveRenderTargetCount() && i < kMaxSupportedRenderTargets; ++i)
    {
        const RenderSurfaceHandle bound = device.GetActiveRenderColorSurface(i);
        if (!bound.IsValid())
            continue;
        bool stays = false;
        for (int j = 0; j < setup.colorCount && j < kMaxSupportedRenderTargets; ++j)
            stays = stays || setup.color[j] == bound;
        if (stays && !(flags & kRTFlagForceResolve))
            continue;
        RenderTexture* owner = RenderTextureMap::Query(bound.object);
        if (owner && owner->GetAntiAliasing() >= 2)
            owner->ResolveAntiAliasedSurface();
    }

    device.SetRenderTargets(setup);

    const RenderSurfaceBase* color0 = setup.color[0].object;
    const bool backBuffer = color0 == nullptr || color0->backBuffer;
    if (!(flags & kRTFlagDontSetViewport))
    {
        if (backBuffer)
        {
            RectInt rect;
            const auto currentRect = GetRenderTextureCameraHooks().currentCameraRect;
            if (currentRect == nullptr || !currentRect(rect))
                rect = RectInt(0, 0, GetScreenManager().GetWidth(), GetScreenManager().GetHeight());
            ApplyViewportOffsetIfNeeded(device, rect);
            device.SetViewport(rect);
        }
        else
            device.SetViewport(RectInt(0, 0, color0->width >> setup.mipLevel, color0->height >> setup.mipLevel));
    }

    // No back end of this system marks its back buffer as needing a flipped projection.
    if (GetGraphicsCaps().textureOriginAtBottom || backBuffer)
        device.SetInvertProjectionMatrix(false);
    else
        device.SetInvertProjectionMatrix(first ? first->m_InvertProjection : false);
    return true;
}

RenderTexture* RenderTexture::GetActive(int index)
{
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle surface = device.GetActiveRenderColorSurface(index);
    if (!surface.IsValid())
        surface = device.GetActiveRenderDepthSurface();
    return RenderTextureMap::Query(surface.object);
}
