#pragma once
// The engine side of the script GUIStyle and GUIStyleState: pointer-field objects owning (or
// pointing into) a native style or state, their property calls, and the drawing and measuring
// calls forwarded to the native style with the current GUI state. Calls marked "GetRef" raise
// NullReferenceException "GetRef" for a null object or pointer; those taking the style pointer
// itself expect a live style.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/ScriptApi/GUIStyle.h"

#include <cstdint>

namespace ReravUveruv
{
void GUIStyleState_CUSTOM_Init(ScriptingObject* self);
void GUIStyleState_CUSTOM_Cleanup(ScriptingObject* self);
void GUIStyleState_CUSTOM_SetBackgroundInternal(ScriptingObject* self, ScriptingObject* texture);
ScriptingObject* GUIStyleState_CUSTOM_GetBackgroundInternal(ScriptingObject* self);
// Loads nothing: safe on the loading thread while the style is read.
ScriptingObject* GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization(ScriptingObject* self);
void GUIStyleState_CUSTOM_INTERNAL_set_textColor(ScriptingObject* self, Color& value);

void GUIStyle_CUSTOM_Init(ScriptingObject* self);
void GUIStyle_CUSTOM_InitCopy(ScriptingObject* self, ScriptingObject* other);
void GUIStyle_CUSTOM_Cleanup(ScriptingObject* self);
ScriptingString* GUIStyle_Get_Custom_PropName(ScriptingObject* self);
void GUIStyle_Set_Custom_PropName(ScriptingObject* self, ScriptingString* value);
// Indices outside 0..7 (states) and 0..3 (insets) raise ArgumentException.
void* GUIStyle_CUSTOM_GetStyleStatePtr(ScriptingObject* self, int32_t index);
void GUIStyle_CUSTOM_AssignStyleState(ScriptingObject* self, int32_t index, void* state);
void* GUIStyle_CUSTOM_GetRectOffsetPtr(ScriptingObject* self, int32_t index);
void GUIStyle_CUSTOM_AssignRectOffset(ScriptingObject* self, int32_t index, void* offset);
int32_t GUIStyle_Get_Custom_PropImagePosition(ScriptingObject* self);
void GUIStyle_Set_Custom_PropImagePosition(ScriptingObject* self, int32_t value);
int32_t GUIStyle_Get_Custom_PropAlignment(ScriptingObject* self);
void GUIStyle_Set_Custom_PropAlignment(ScriptingObject* self, int32_t value);
uint8_t GUIStyle_Get_Custom_PropWordWrap(ScriptingObject* self);
void GUIStyle_Set_Custom_PropWordWrap(ScriptingObject* self, uint8_t value);
int32_t GUIStyle_Get_Custom_PropClipping(ScriptingObject* self);
void GUIStyle_Set_Custom_PropClipping(ScriptingObject* self, int32_t value);
float GUIStyle_Get_Custom_PropFixedWidth(ScriptingObject* self);
void GUIStyle_Set_Custom_PropFixedWidth(ScriptingObject* self, float value);
float GUIStyle_Get_Custom_PropFixedHeight(ScriptingObject* self);
void GUIStyle_Set_Custom_PropFixedHeight(ScriptingObject* self, float value);
uint8_t GUIStyle_Get_Custom_PropStretchWidth(ScriptingObject* self);
void GUIStyle_Set_Custom_PropStretchWidth(ScriptingObject* self, uint8_t value);
uint8_t GUIStyle_Get_Custom_PropStretchHeight(ScriptingObject* self);
void GUIStyle_Set_Custom_PropStretchHeight(ScriptingObject* self, uint8_t value);
int32_t GUIStyle_Get_Custom_PropFontSize(ScriptingObject* self);
void GUIStyle_Set_Custom_PropFontSize(ScriptingObject* self, int32_t value);
int32_t GUIStyle_Get_Custom_PropFontStyle(ScriptingObject* self);
void GUIStyle_Set_Custom_PropFontStyle(ScriptingObject* self, int32_t value);
uint8_t GUIStyle_Get_Custom_PropRichText(ScriptingObject* self);
void GUIStyle_Set_Custom_PropRichText(ScriptingObject* self, uint8_t value);
void GUIStyle_CUSTOM_INTERNAL_get_contentOffset(ScriptingObject* self, Vector2& value);
void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(ScriptingObject* self, Vector2& value);
void GUIStyle_CUSTOM_INTERNAL_get_Internal_clipOffset(ScriptingObject* self, Vector2& value);
void GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset(ScriptingObject* self, Vector2& value);
void GUIStyle_CUSTOM_SetFontInternal(ScriptingObject* self, ScriptingObject* font);
ScriptingObject* GUIStyle_CUSTOM_GetFontInternal(ScriptingObject* self);
ScriptingObject* GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread(ScriptingObject* self);
void GUIStyle_CUSTOM_SetDefaultFont(ScriptingObject* font);
float GUIStyle_CUSTOM_Internal_GetLineHeight(void* style);
float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset();

void GUIStyle_CUSTOM_Internal_Draw(ScriptingObject* content, Internal_DrawArguments& arguments);
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, ScriptingObject* content,
                                                  int32_t controlID, uint8_t on);
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel(void* style, Rect& position, ScriptingObject* content,
                                                            int32_t controlID, uint8_t on);
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(void* style, Rect& position, ScriptingObject* content,
                                                       int32_t cursorIndex, Color& cursorColor);
void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(ScriptingObject* content,
                                                    Internal_DrawWithTextSelectionArguments& arguments);
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, Rect& position,
                                                                   ScriptingObject* content, int32_t index,
                                                                   Vector2& value);
int32_t GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(void* style, Rect& position,
                                                                    ScriptingObject* content, Vector2& point);
int32_t GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth(void* style, ScriptingString* text, float width);
void GUIStyle_CUSTOM_Internal_CalcSize(void* style, ScriptingObject* content, Vector2& value);
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* style, ScriptingObject* content,
                                                                    Vector2& constraints, Vector2& value);
float GUIStyle_CUSTOM_Internal_CalcHeight(void* style, ScriptingObject* content, float width);
void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(void* style, ScriptingObject* content, float& minWidth,
                                              float& maxWidth);
// The built-in skin "GameSkin/GameSkin.guiskin" (every skin mode), null when the resources lack it.
ScriptingObject* GUIUtility_CUSTOM_Internal_GetDefaultSkin(int32_t skinMode);
// The platform's text cursor blink period in seconds.
float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed();
}
