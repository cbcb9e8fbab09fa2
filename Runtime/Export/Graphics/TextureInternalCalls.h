#pragma once
// The internal calls of the script Texture and Texture2D. Each unwraps its receiver (a null or
// destroyed one raises NullReferenceException with an empty message), then the pixel calls of
// Texture2D check that scripts may read the texture (KorvoException naming it otherwise) before the
// one engine operation. Bools cross as one byte, value types by reference.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

// The message of the readability check; %s is the texture's name.
extern const char* const kTextureNotReadableMessage;

// [SECTION] Texture
int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObject* texture);
int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObject* texture);
void Texture_Set_Custom_PropFilterMode(ScriptingObject* self, int32_t mode);
void Texture_Set_Custom_PropAnisoLevel(ScriptingObject* self, int32_t level);
void Texture_Set_Custom_PropWrapMode(ScriptingObject* self, int32_t mode);
void Texture_CUSTOM_INTERNAL_get_texelSize(ScriptingObject* self, ReravUveruv::Vector2& result);

// [SECTION] Texture2D
// Makes the engine texture and binds the constructor's new wrapper to it; parameters InitTexture
// refuses destroy it again and raise KorvoException.
void Texture2D_CUSTOM_Internal_Create(ScriptingObject* self, int32_t width, int32_t height, int32_t format,
                                      uint8_t mipmap, uint8_t linear, intptr_t nativeTexture);
// The pixel data's format, else the stored one (ARGB32 when unset). No readability check.
int32_t Texture2D_Get_Custom_PropFormat(ScriptingObject* self);
ScriptingObject* Texture2D_Get_Custom_PropWhiteTexture();
ScriptingObject* Texture2D_Get_Custom_PropBlackTexture();
void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(ScriptingObject* self, int32_t x, int32_t y, ReravUveruv::Color& color);
void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(ScriptingObject* self, float u, float v,
                                                     ReravUveruv::Color& result);
void Texture2D_CUSTOM_SetPixels(ScriptingObject* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                ScriptingArray* colors, int32_t miplevel);
// A level outside the texture's levels logs an error and changes nothing.
void Texture2D_CUSTOM_SetAllPixels32(ScriptingObject* self, ScriptingArray* colors, int32_t miplevel);
// No readability check; a DXT texture asks the loader for compression.
uint8_t Texture2D_CUSTOM_LoadImage(ScriptingObject* self, ScriptingArray* data, uint8_t markNonReadable);
// A new array of blockWidth x blockHeight colours (none for a negative side), returned even when the
// engine refuses the block; a block larger than any texture raises ArgumentException.
ScriptingArray* Texture2D_CUSTOM_GetPixels(ScriptingObject* self, int32_t x, int32_t y, int32_t blockWidth,
                                           int32_t blockHeight, int32_t miplevel);
// Null, with an error logged, for a level outside the texture's levels; else the whole level, each
// side at least the format's smallest mip size.
ScriptingArray* Texture2D_CUSTOM_GetPixels32(ScriptingObject* self, int32_t miplevel);
void Texture2D_CUSTOM_Apply(ScriptingObject* self, uint8_t updateMipmaps, uint8_t makeNoLongerReadable);
// SecurityException while screen reads are not allowed; the rectangle is truncated toward zero and
// read with the device's invert flag.
void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObject* self, ReravUveruv::Rect& source, int32_t destX,
                                               int32_t destY, uint8_t recalculateMipMaps);
// Null for a destroyed texture or a failed encoding.
ScriptingArray* Texture2D_CUSTOM_EncodeToPNG(ScriptingObject* self);
