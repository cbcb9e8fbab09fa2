#include "Runtime/Export/Graphics/TextureInternalCalls.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageLoader.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/Word.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <cmath>
#include <limits>

const char* const kTextureNotReadableMessage =
    "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
    "readable in the Texture Import Settings.";

namespace
{
const char* const kTextureCreateFailedMessage = "Failed to create texture because of invalid parameters.";
const char* const kScreenReadNotAllowedMessage =
    "Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml "
    "authorization";
// No texture holds more pixels than 16384 x 16384.
const int64_t kMaxTexturePixels = int64_t(16384) * 16384;

Texture& TextureOfSelf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<Texture>(self).GetReference(); }

::Texture2D& Texture2DOfSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<::Texture2D>(self).GetReference();
}

::Texture2D& ReadableTexture2D(ScriptingObject* self)
{
    ::Texture2D& texture = Texture2DOfSelf(self);
    if (!texture.GetIsReadable())
        Scripting::RaiseZamoException(kTextureNotReadableMessage, texture.GetName());
    return texture;
}

TextureFormat CurrentTexture2DFormat(const ::Texture2D& texture)
{
    if (const SharedTextureData* data = texture.GetTextureData())
        return data->GetFormat();
    return texture.GetDataFormat() == -1 ? kTexFormatARGB32 : texture.GetDataFormat();
}

bool IsDXTFormat(TextureFormat format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// Truncation toward zero; NaN reads as 0 and values beyond int saturate.
int32_t TruncateRectCoordinate(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

ScriptingArray* NewColorArray(ScriptingClass* colorClass, size_t elementSize, size_t count)
{
    return scripting_array_new(colorClass, int(elementSize), count);
}
} // namespace

// [SECTION] Texture

int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObject* texture) { return TextureOfSelf(texture).GetDataWidth(); }
int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObject* texture) { return TextureOfSelf(texture).GetDataHeight(); }

void Texture_Set_Custom_PropFilterMode(ScriptingObject* self, int32_t mode)
{
    TextureOfSelf(self).SetFilterMode(TextureFilterMode(mode));
}

void Texture_Set_Custom_PropAnisoLevel(ScriptingObject* self, int32_t level) { TextureOfSelf(self).SetAnisoLevel(level); }

void Texture_Set_Custom_PropWrapMode(ScriptingObject* self, int32_t mode)
{
    TextureOfSelf(self).SetWrapMode(TextureWrapMode(mode));
}

void Texture_CUSTOM_INTERNAL_get_texelSize(ScriptingObject* self, ReravUveruv::Vector2& result)
{
    const Texture& texture = TextureOfSelf(self);
    result = ReravUveruv::Vector2(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}

// [SECTION] Texture2D

void Texture2D_CUSTOM_Internal_Create(ScriptingObject* self, int32_t width, int32_t height, int32_t format,
                                      uint8_t mipmap, uint8_t linear, intptr_t nativeTexture)
{
    ::Texture2D* texture = ProduceObject<::Texture2D>(0, kMemBaseObject);
    if (texture == nullptr)
        Scripting::RaiseZamoException("%s", kTextureCreateFailedMessage);
    texture->Reset();
    if (!texture->InitTexture(width, height, format, mipmap ? kTexInitMipmaps : 0, 1, -1, nativeTexture))
    {
        DestroySingleObject(texture);
        Scripting::RaiseZamoException("%s", kTextureCreateFailedMessage);
    }
    texture->SetStoredColorSpace(linear ? 0 : 1);
    ScriptingObjectOfType<::Texture2D>(self).Bind(texture);
    texture->AwakeFromLoad(kCreatedFromCodeAwakeMode);
}

int32_t Texture2D_Get_Custom_PropFormat(ScriptingObject* self) { return CurrentTexture2DFormat(Texture2DOfSelf(self)); }

ScriptingObject* Texture2D_Get_Custom_PropWhiteTexture()
{
    return Scripting::ScriptingWrapperFor(builtintex::GetWhiteTexture());
}

ScriptingObject* Texture2D_Get_Custom_PropBlackTexture()
{
    return Scripting::ScriptingWrapperFor(builtintex::GetBlackTexture());
}

void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(ScriptingObject* self, int32_t x, int32_t y, ReravUveruv::Color& color)
{
    ReadableTexture2D(self).SetPixel(0, x, y, ColorRGBAf(color.r, color.g, color.b, color.a));
}

void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(ScriptingObject* self, float u, float v,
                                                     ReravUveruv::Color& result)
{
    const ColorRGBAf color = ReadableTexture2D(self).GetPixelBilinear(0, u, v);
    result = ReravUveruv::Color(color.r, color.g, color.b, color.a);
}

void Texture2D_CUSTOM_SetPixels(ScriptingObject* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                ScriptingArray* colors, int32_t miplevel)
{
    ::Texture2D& texture = ReadableTexture2D(self);
    const size_t count = GetScriptingArraySize(colors);
    texture.SetPixels(x, y, blockWidth, blockHeight, int(std::min<size_t>(count, size_t(INT32_MAX))),
                      Scripting::ScriptingArrayStructElements<ColorRGBAf>(colors), miplevel, 0);
}

void Texture2D_CUSTOM_SetAllPixels32(ScriptingObject* self, ScriptingArray* colors, int32_t miplevel)
{
    ::Texture2D& texture = ReadableTexture2D(self);
    const int levels = texture.CountDataMipmaps();
    if (miplevel < 0 || miplevel >= levels)
    {
        ErrorStringObjectID(Format("SetPixels32 failed: invalid miplevel, must be between 0 and %d", levels),
                            texture.GetInstanceID());
        return;
    }
    const size_t count = GetScriptingArraySize(colors);
    texture.SetPixels32(miplevel, Scripting::ScriptingArrayStructElements<ColorRGBA32>(colors),
                        int(std::min<size_t>(count, size_t(INT32_MAX))));
}

uint8_t Texture2D_CUSTOM_LoadImage(ScriptingObject* self, ScriptingArray* data, uint8_t markNonReadable)
{
    ::Texture2D& texture = Texture2DOfSelf(self);
    const int compression = IsDXTFormat(CurrentTexture2DFormat(texture)) ? 2 : 0;
    const size_t size = GetScriptingArraySize(data);
    const uint8_t* bytes = size != 0 ? static_cast<const uint8_t*>(scripting_array_element_ptr(data, 0, 1)) : nullptr;
    return LoadMemoryBufferIntoTexture(texture, bytes, size, compression, markNonReadable != 0) ? 1 : 0;
}

ScriptingArray* Texture2D_CUSTOM_GetPixels(ScriptingObject* self, int32_t x, int32_t y, int32_t blockWidth,
                                           int32_t blockHeight, int32_t miplevel)
{
    ::Texture2D& texture = ReadableTexture2D(self);
    const int64_t count = blockWidth <= 0 || blockHeight <= 0 ? 0 : int64_t(blockWidth) * blockHeight;
    if (count > kMaxTexturePixels)
        Scripting::RaiseArgumentException("The block of %d x %d pixels is larger than any texture", blockWidth,
                                          blockHeight);
    ScriptingClass* colorClass = UseModuleClass(GetCoreScriptingClasses().color, "Color");
    if (colorClass == nullptr)
        return nullptr;
    ScriptingArray* colors = NewColorArray(colorClass, sizeof(ColorRGBAf), size_t(count));
    texture.GetPixels(x, y, blockWidth, blockHeight, miplevel,
                      count != 0 ? static_cast<ColorRGBAf*>(scripting_array_element_ptr(colors, 0, sizeof(ColorRGBAf)))
                                 : nullptr,
                      0);
    return colors;
}

ScriptingArray* Texture2D_CUSTOM_GetPixels32(ScriptingObject* self, int32_t miplevel)
{
    ::Texture2D& texture = ReadableTexture2D(self);
    const int levels = texture.CountDataMipmaps();
    if (miplevel < 0 || miplevel >= levels)
    {
        ErrorStringObjectID(Format("GetPixels32 failed: invalid miplevel, must be between 0 and %d", levels),
                            texture.GetInstanceID());
        return nullptr;
    }
    const int minimum = GetMinimumTextureMipSizeForFormat(CurrentTexture2DFormat(texture));
    const int shift = std::min(miplevel & 0xFF, 31);
    const int width = std::max(texture.GetDataWidth() >> shift, minimum);
    const int height = std::max(texture.GetDataHeight() >> shift, minimum);
    ScriptingClass* colorClass = UseModuleClass(GetCoreScriptingClasses().color32, "Color32");
    if (colorClass == nullptr)
        return nullptr;
    const size_t count = size_t(width) * size_t(height);
    ScriptingArray* colors = NewColorArray(colorClass, sizeof(ColorRGBA32), count);
    if (count != 0)
        texture.GetPixels32(miplevel, static_cast<ColorRGBA32*>(scripting_array_element_ptr(colors, 0, sizeof(ColorRGBA32))),
                            int(count));
    return colors;
}

void Texture2D_CUSTOM_Apply(ScriptingObject* self, uint8_t updateMipmaps, uint8_t makeNoLongerReadable)
{
    ReadableTexture2D(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObject* self, ReravUveruv::Rect& source, int32_t destX,
                                               int32_t destY, uint8_t recalculateMipMaps)
{
    ::Texture2D& texture = ReadableTexture2D(self);
    if (!::Texture2D::s_ScreenReadAllowed)
        Scripting::RaiseSecurityException("%s", kScreenReadNotAllowedMessage);
    const bool flip = IsGfxDevice() && GetGfxDevice().GetInvertProjectionMatrix();
    texture.ReadPixels(0, TruncateRectCoordinate(source.m_XMin), TruncateRectCoordinate(source.m_YMin),
                       TruncateRectCoordinate(source.m_Width), TruncateRectCoordinate(source.m_Height), destX, destY,
                       flip, recalculateMipMaps != 0);
}

ScriptingArray* Texture2D_CUSTOM_EncodeToPNG(ScriptingObject* self)
{
    ::Texture2D* texture = ReadOnlyScriptingObjectOfType<::Texture2D>(self).GetPtr();
    if (texture == nullptr)
        return nullptr;
    if (!texture->GetIsReadable())
        Scripting::RaiseZamoException(kTextureNotReadableMessage, texture->GetName());
    dynamic_array<uint8_t> buffer;
    if (!texture->EncodeToPNG(buffer))
        return nullptr;
    return ScriptRuntime::NewByteArray(buffer.data(), buffer.size()).Get();
}
