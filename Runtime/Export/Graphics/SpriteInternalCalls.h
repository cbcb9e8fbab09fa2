#pragma once
// The internal calls of the script Sprite, SpriteRenderer, Sprites.DataUtility and SortingLayer. A
// null or destroyed receiver (or sprite argument of DataUtility) raises NullReferenceException with
// an empty message before the engine is touched; structure results are written into the caller's
// local.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

// Null for a null or destroyed texture. A rectangle reaching past the texture's right or top edge
// raises ArgumentException "Could not create sprite (x, y, w, h) from a WxH texture.".
ScriptingObject* Sprite_CUSTOM_INTERNAL_CALL_Create(ScriptingObject* texture, ReravUveruv::Rect& rect,
                                                    ReravUveruv::Vector2& pivot, float pixelsPerUnit, uint32_t extrude,
                                                    int32_t meshType, ReravUveruv::Vector4& border);
void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObject* self, ReravUveruv::Rect& result);
float Sprite_Get_Custom_PropPixelsPerUnit(ScriptingObject* self);
// Null when the texture does not resolve.
ScriptingObject* Sprite_Get_Custom_PropTexture(ScriptingObject* self);
// A sprite packed tightly into an atlas raises KorvoException: its texture rect is not a rectangle
// of its pixels.
void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObject* self, ReravUveruv::Rect& result);
void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObject* self, ReravUveruv::Vector4& result);
// Null clears the sprite.
void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObject* self, ScriptingObject* sprite);
void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObject* self, ReravUveruv::Color& color);
void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(ScriptingObject* sprite, ReravUveruv::Vector4& result);
void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(ScriptingObject* sprite, ReravUveruv::Vector4& result);
void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(ScriptingObject* sprite, ReravUveruv::Vector4& result);
// (border left + right, border bottom + top).
void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObject* sprite, ReravUveruv::Vector2& result);
// The layer's position relative to the default layer; 0 for ID 0, an unknown ID or no tag manager.
int32_t SortingLayer_CUSTOM_GetLayerValueFromID(int32_t id);
