#include "Runtime/ScriptApi/Texture.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>

namespace ReravUveruv
{
namespace
{
using TextureFrontSizeCall = InternalCall<int32_t (*)(ScriptingObject*)>;
using TextureFrontIntSetCall = InternalCall<void (*)(ScriptingObject*, int32_t)>;
using TextureFrontStaticObjectCall = InternalCall<ScriptingObject* (*)()>;
using TextureFrontColorCall = InternalCall<void (*)(ScriptingObject*, int32_t, int32_t, Color&)>;

// Texture
TextureFrontSizeCall s_TextureGetWidth(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture_Internal_GetWidth));
TextureFrontSizeCall s_TextureGetHeight(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture_Internal_GetHeight));
TextureFrontIntSetCall s_TextureSetFilterMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture_set_filterMode));
TextureFrontIntSetCall s_TextureSetAnisoLevel(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture_set_anisoLevel));
TextureFrontIntSetCall s_TextureSetWrapMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture_set_wrapMode));
InternalCall<void (*)(ScriptingObject*, Vector2&)> s_TextureGetTexelSize(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture_INTERNAL_get_texelSize));

// Texture2D
InternalCall<void (*)(ScriptingObject*, int32_t, int32_t, int32_t, uint8_t, uint8_t, intptr_t)> s_Texture2DCreate(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_Internal_Create));
TextureFrontSizeCall s_Texture2DGetFormat(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_get_format));
TextureFrontStaticObjectCall s_Texture2DWhite(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_get_whiteTexture));
TextureFrontStaticObjectCall s_Texture2DBlack(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_get_blackTexture));
TextureFrontColorCall s_Texture2DSetPixel(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_INTERNAL_CALL_SetPixel));
InternalCall<void (*)(ScriptingObject*, float, float, Color&)> s_Texture2DGetPixelBilinear(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_INTERNAL_CALL_GetPixelBilinear));
InternalCall<void (*)(ScriptingObject*, int32_t, int32_t, int32_t, int32_t, ScriptingArray*, int32_t)>
    s_Texture2DSetPixels(KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_SetPixels));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*, int32_t)> s_Texture2DSetAllPixels32(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_SetAllPixels32));
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingArray*, uint8_t)> s_Texture2DLoadImage(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_LoadImage));
InternalCall<ScriptingArray* (*)(ScriptingObject*, int32_t, int32_t, int32_t, int32_t, int32_t)> s_Texture2DGetPixels(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_GetPixels));
InternalCall<ScriptingArray* (*)(ScriptingObject*, int32_t)> s_Texture2DGetPixels32(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_GetPixels32));
InternalCall<void (*)(ScriptingObject*, uint8_t, uint8_t)> s_Texture2DApply(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_Apply));
InternalCall<void (*)(ScriptingObject*, Rect&, int32_t, int32_t, uint8_t)> s_Texture2DReadPixels(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_INTERNAL_CALL_ReadPixels));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_Texture2DEncodeToPNG(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Texture2D_EncodeToPNG));

template <class T>
Ref<Array<T>> AsTextureArray(ScriptingArray* array)
{
    return Ref<Array<T>>(static_cast<Array<T>*>(array));
}

Ref<Texture2D> AsTexture2D(ScriptingObject* object) { return Ref<Texture2D>(static_cast<Texture2D*>(object)); }

[[noreturn]] void RaiseTextureSizeNotSettable()
{
    ScriptRuntime::ThrowCorlibException("NotSupportedException", "The size of a texture cannot be set.");
}
} // namespace

// [SECTION] Texture
int32_t Texture::get_width() { return Internal_GetWidth(Ref<Texture>(this)); }
int32_t Texture::get_height() { return Internal_GetHeight(Ref<Texture>(this)); }
void Texture::set_width(int32_t) { RaiseTextureSizeNotSettable(); }
void Texture::set_height(int32_t) { RaiseTextureSizeNotSettable(); }
int32_t Texture::Internal_GetWidth(Ref<Texture> texture) { return s_TextureGetWidth(texture.Get()); }
int32_t Texture::Internal_GetHeight(Ref<Texture> texture) { return s_TextureGetHeight(texture.Get()); }
void Texture::set_filterMode(FilterMode mode) { s_TextureSetFilterMode(this, int32_t(mode)); }
void Texture::set_anisoLevel(int32_t level) { s_TextureSetAnisoLevel(this, level); }
void Texture::set_wrapMode(TextureWrapMode mode) { s_TextureSetWrapMode(this, int32_t(mode)); }
Vector2 Texture::get_texelSize()
{
    Vector2 size;
    s_TextureGetTexelSize(this, size);
    return size;
}

// [SECTION] Texture2D
Ref<Texture2D> Texture2D::New(int32_t width, int32_t height)
{
    return New(width, height, TextureFormat::ARGB32, true, false);
}

Ref<Texture2D> Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    return New(width, height, format, mipmap, false);
}

Ref<Texture2D> Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    Ref<Texture2D> self = ScriptRuntime::New<Texture2D>();
    Internal_Create(self, width, height, format, mipmap, linear, 0);
    return self;
}

void Texture2D::Internal_Create(Ref<Texture2D> self, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, intptr_t nativeTexture)
{
    s_Texture2DCreate(self.Get(), width, height, int32_t(format), mipmap ? 1 : 0, linear ? 1 : 0, nativeTexture);
}

TextureFormat Texture2D::get_format() { return TextureFormat(s_Texture2DGetFormat(this)); }
Ref<Texture2D> Texture2D::get_whiteTexture() { return AsTexture2D(s_Texture2DWhite()); }
Ref<Texture2D> Texture2D::get_blackTexture() { return AsTexture2D(s_Texture2DBlack()); }

void Texture2D::SetPixel(int32_t x, int32_t y, Color color) { s_Texture2DSetPixel(this, x, y, color); }

Color Texture2D::GetPixelBilinear(float u, float v)
{
    Color color;
    s_Texture2DGetPixelBilinear(this, u, v, color);
    return color;
}

void Texture2D::SetPixels(Ref<Array<Color>> colors, int32_t miplevel)
{
    const int32_t shift = std::clamp(miplevel, 0, 31);
    const int32_t w = std::max(1, get_width() >> shift);
    const int32_t h = std::max(1, get_height() >> shift);
    SetPixels(0, 0, w, h, colors, miplevel);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Ref<Array<Color>> colors,
                          int32_t miplevel)
{
    s_Texture2DSetPixels(this, x, y, blockWidth, blockHeight, colors.Get(), miplevel);
}

void Texture2D::SetPixels32(Ref<Array<Color32>> colors, int32_t miplevel) { SetAllPixels32(colors, miplevel); }
void Texture2D::SetAllPixels32(Ref<Array<Color32>> colors, int32_t miplevel)
{
    s_Texture2DSetAllPixels32(this, colors.Get(), miplevel);
}

bool Texture2D::LoadImage(Ref<Array<uint8_t>> data, bool markNonReadable)
{
    return s_Texture2DLoadImage(this, data.Get(), markNonReadable ? 1 : 0) != 0;
}

Ref<Array<Color>> Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t miplevel)
{
    return AsTextureArray<Color>(s_Texture2DGetPixels(this, x, y, blockWidth, blockHeight, miplevel));
}

Ref<Array<Color32>> Texture2D::GetPixels32(int32_t miplevel)
{
    return AsTextureArray<Color32>(s_Texture2DGetPixels32(this, miplevel));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    s_Texture2DApply(this, updateMipmaps ? 1 : 0, makeNoLongerReadable ? 1 : 0);
}

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    s_Texture2DReadPixels(this, source, destX, destY, recalculateMipMaps ? 1 : 0);
}

Ref<Array<uint8_t>> Texture2D::EncodeToPNG() { return AsTextureArray<uint8_t>(s_Texture2DEncodeToPNG(this)); }

void RegisterTextureClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<FilterMode>(ns, "FilterMode");
    image.Enum<TextureWrapMode>(ns, "TextureWrapMode");
    image.Enum<TextureFormat>(ns, "TextureFormat");
    image.Class<Texture>(ns, "Texture")
        .Method<&Texture::get_width>("get_width")
        .Method<&Texture::set_width>("set_width")
        .Method<&Texture::get_height>("get_height")
        .Method<&Texture::set_height>("set_height")
        .Method<&Texture::set_filterMode>("set_filterMode")
        .Method<&Texture::set_anisoLevel>("set_anisoLevel")
        .Method<&Texture::set_wrapMode>("set_wrapMode")
        .Method<&Texture::get_texelSize>("get_texelSize")
        .Property("width", "get_width", "set_width")
        .Property("height", "get_height", "set_height")
        .Property("filterMode", nullptr, "set_filterMode")
        .Property("anisoLevel", nullptr, "set_anisoLevel")
        .Property("wrapMode", nullptr, "set_wrapMode")
        .Property("texelSize", "get_texelSize");
    image.Class<Texture2D>(ns, "Texture2D")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&Texture2D::get_format>("get_format")
        .Method<&Texture2D::get_whiteTexture>("get_whiteTexture")
        .Method<&Texture2D::get_blackTexture>("get_blackTexture")
        .Method<&Texture2D::SetPixel>("SetPixel")
        .Method<&Texture2D::GetPixelBilinear>("GetPixelBilinear")
        .Method<&Texture2D::GetPixels32>("GetPixels32")
        .Method<&Texture2D::EncodeToPNG>("EncodeToPNG")
        .Property("format", "get_format")
        .Property("whiteTexture", "get_whiteTexture")
        .Property("blackTexture", "get_blackTexture");
}
}
