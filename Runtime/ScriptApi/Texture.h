#pragma once
// ReravUveruv.Texture and Texture2D: the script fronts of the engine's textures. Texture holds what
// every texture has (size and sampling); Texture2D creates textures from scripts, reads and writes
// their pixels, loads PNG and JPEG data and encodes PNG. Every engine call is an internal call; the
// pixel calls raise KorvoException on a texture scripts may not read.
//
//   Ref<Texture2D> badge = Texture2D::New(64, 64);
//   badge->SetPixels(colors);
//   badge->Apply();
//   Ref<Array<uint8_t>> png = badge->EncodeToPNG();

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>

namespace ReravUveruv
{
enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
};

enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ETC2_RGB = 45,
    ETC2_RGBA8 = 47,
};

class Texture : public Object
{
    KORVO_SCRIPT_CLASS(Texture, Object)
public:
    // The size of the texture's pixel data.
    int32_t get_width();
    int32_t get_height();
    // A texture's size cannot be set: both raise NotSupportedException.
    void set_width(int32_t value);
    void set_height(int32_t value);
    static int32_t Internal_GetWidth(Ref<Texture> texture);
    static int32_t Internal_GetHeight(Ref<Texture> texture);

    void set_filterMode(FilterMode mode);
    void set_anisoLevel(int32_t level);
    void set_wrapMode(TextureWrapMode mode);
    Vector2 get_texelSize();
};

class Texture2D : public Texture
{
    KORVO_SCRIPT_CLASS(Texture2D, Texture)
public:
    // ARGB32 with mipmaps, sRGB. Invalid parameters raise KorvoException.
    static Ref<Texture2D> New(int32_t width, int32_t height);
    static Ref<Texture2D> New(int32_t width, int32_t height, TextureFormat format, bool mipmap);
    static Ref<Texture2D> New(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear);
    static void Internal_Create(Ref<Texture2D> self, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, intptr_t nativeTexture);

    TextureFormat get_format();
    static Ref<Texture2D> get_whiteTexture();
    static Ref<Texture2D> get_blackTexture();

    void SetPixel(int32_t x, int32_t y, Color color);
    Color GetPixelBilinear(float u, float v);
    // The whole level: x = y = 0, width = max(1, width >> miplevel), height likewise.
    void SetPixels(Ref<Array<Color>> colors, int32_t miplevel = 0);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Ref<Array<Color>> colors,
                   int32_t miplevel = 0);
    // A level outside the texture's levels logs an error and changes nothing.
    void SetPixels32(Ref<Array<Color32>> colors, int32_t miplevel = 0);
    // PNG or JPEG data; works on textures scripts may not read. False when the data did not load
    // (the texture then shows a question mark).
    bool LoadImage(Ref<Array<uint8_t>> data, bool markNonReadable = false);
    Ref<Array<Color>> GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t miplevel = 0);
    // Null, with an error logged, for a level outside the texture's levels.
    Ref<Array<Color32>> GetPixels32(int32_t miplevel = 0);
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Reads the current render target into the texture at (destX, destY).
    void ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps = true);
    // Null for a destroyed texture or a failed encoding.
    Ref<Array<uint8_t>> EncodeToPNG();

private:
    void SetAllPixels32(Ref<Array<Color32>> colors, int32_t miplevel);
};

void RegisterTextureClasses(ScriptRuntime::ImageBuilder& image);
}
