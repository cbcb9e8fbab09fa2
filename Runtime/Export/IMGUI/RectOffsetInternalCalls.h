#pragma once
// The engine side of the script RectOffset's internal calls: a pointer-field object owning a
// RectOffset block.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/ScriptApi/Math/Rect.h"

#include <cstdint>

namespace ReravUveruv
{
// Allocates a zero-filled block and stores it in the pointer field.
void RectOffset_CUSTOM_Init(ScriptingObject* self);
// Frees the block and clears the field; a null object or field does nothing. Never raises.
void RectOffset_CUSTOM_Cleanup(ScriptingObject* self);
// The four distances and their sums; a released block raises NullReferenceException.
int32_t RectOffset_Get_Custom_PropLeft(ScriptingObject* self);
void RectOffset_Set_Custom_PropLeft(ScriptingObject* self, int32_t value);
int32_t RectOffset_Get_Custom_PropRight(ScriptingObject* self);
void RectOffset_Set_Custom_PropRight(ScriptingObject* self, int32_t value);
int32_t RectOffset_Get_Custom_PropTop(ScriptingObject* self);
void RectOffset_Set_Custom_PropTop(ScriptingObject* self, int32_t value);
int32_t RectOffset_Get_Custom_PropBottom(ScriptingObject* self);
void RectOffset_Set_Custom_PropBottom(ScriptingObject* self, int32_t value);
int32_t RectOffset_Get_Custom_PropHorizontal(ScriptingObject* self);
int32_t RectOffset_Get_Custom_PropVertical(ScriptingObject* self);
// The rectangle grown by the offsets (Add) or shrunk by them (Remove), unclamped: a size may go negative.
void RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingObject* self, Rect& rect, Rect& value);
void RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingObject* self, Rect& rect, Rect& value);
}
