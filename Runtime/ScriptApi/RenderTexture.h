#pragma once
// ReravUveruv.RenderTexture and RenderBuffer: render textures made by scripts or taken from the
// temporary pool, their size and formats, the active target, and their colour and depth buffers as
// RenderBuffer values for Graphics.SetRenderTarget. Every engine call is an internal call.
//
//   Ref<RenderTexture> glow = RenderTexture::GetTemporary(256, 256, 24);
//   Graphics::SetRenderTarget(glow->get_colorBuffer(), glow->get_depthBuffer());
//   RenderTexture::ReleaseTemporary(glow);

#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/TextureFrontBase.h"

#include <cstdint>

namespace ReravUveruv
{
enum class RenderTextureFormat : int32_t
{
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    Shadowmap = 3,
    Default = 7,
    DefaultHDR = 9,
};

enum class RenderTextureReadWrite : int32_t
{
    Default = 0,
    Linear = 1,
    sRGB = 2,
};

enum class CubemapFace : int32_t
{
    Unknown = -1,
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5,
};

enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

// One surface of a render texture: its instance ID and the device surface; both zero for none.
struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID = 0;
    void* m_BufferPtr = nullptr;
};

class RenderTexture : public Texture
{
    KORVO_SCRIPT_CLASS(RenderTexture, Texture)
public:
    // Depth in bits: 0 or less none, up to 16 a 16-bit buffer, above a 24-bit one. The texture reads
    // and writes sRGB when the active colour space is linear. Surfaces are made on first use.
    static Ref<RenderTexture> New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format);
    static Ref<RenderTexture> New(int32_t width, int32_t height, int32_t depth);
    static void Internal_CreateRenderTexture(Ref<RenderTexture> self);
    static void Internal_SetSRGBReadWrite(Ref<RenderTexture> self, bool sRGB);

    // From the temporary pool; null when the pool refuses the request.
    static Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                           RenderTextureFormat format, RenderTextureReadWrite readWrite,
                                           int32_t antiAliasing);
    static Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                           RenderTextureFormat format);
    static Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer);
    static Ref<RenderTexture> GetTemporary(int32_t width, int32_t height);
    // A null or destroyed texture is passed on as null.
    static void ReleaseTemporary(Ref<RenderTexture> temp);

    int32_t get_width();
    void set_width(int32_t width);
    int32_t get_height();
    void set_height(int32_t height);
    void set_depth(int32_t bits);
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat format);
    void set_isPowerOfTwo(bool value);

    bool Create();
    void DiscardContents();
    void MarkRestoreExpected();
    // Creates the surfaces first; all zero for a destroyed texture.
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();

    // The bound texture; null for the screen. Setting null or a destroyed texture binds the screen.
    static Ref<RenderTexture> get_active();
    static void set_active(Ref<RenderTexture> texture);
    // Half a texel when the device samples at half-texel offsets, else (0, 0).
    Vector2 GetTexelOffset();

private:
    static int32_t Internal_GetWidth(Ref<RenderTexture> self);
    static void Internal_SetWidth(Ref<RenderTexture> self, int32_t width);
    static int32_t Internal_GetHeight(Ref<RenderTexture> self);
    static void Internal_SetHeight(Ref<RenderTexture> self, int32_t height);
    static void Internal_GetTexelOffset(Ref<RenderTexture> self, Vector2& output);
};

// The script QualitySettings: the colour space render textures read, and the settings of the
// current quality level (Lighting.cpp).
class QualitySettings : public Object
{
    KORVO_SCRIPT_CLASS(QualitySettings, Object)
public:
    static ColorSpace get_activeColorSpace();
    static void set_masterTextureLimit(int32_t limit);
    static float get_lodBias();
    static void set_lodBias(float bias);
    static void set_antiAliasing(int32_t samples);
};

void RegisterRenderTextureClasses(ScriptRuntime::ImageBuilder& image);
}
