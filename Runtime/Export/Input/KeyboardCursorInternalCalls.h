#pragma once
// The internal calls of the script Cursor (the cursor manager and the screen manager's cursor
// settings) and TouchScreenKeyboard (the engine keyboard its pointer field owns). The keyboard calls
// never raise: without an engine keyboard they answer false, the empty text or nothing.

#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/TouchScreenKeyboard.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

namespace ReravUveruv
{
void Cursor_CUSTOM_INTERNAL_CALL_SetCursor(ScriptingObject* texture, Vector2& hotspot, int mode);
void Cursor_Set_Custom_PropVisible(bool visible);
int Cursor_Get_Custom_PropLockState();
void Cursor_Set_Custom_PropLockState(int state);

void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(
    ScriptingObject* self, TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, ScriptingString* text,
    ScriptingString* textPlaceholder);
void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObject* self);
ScriptingString* TouchScreenKeyboard_Get_Custom_PropText(ScriptingObject* self);
void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObject* self, ScriptingString* text);
void TouchScreenKeyboard_Set_Custom_PropHideInput(bool hidden);
bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptingObject* self);
void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObject* self, bool active);
bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObject* self);
bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptingObject* self);
}
