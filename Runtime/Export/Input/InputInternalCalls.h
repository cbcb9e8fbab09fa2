#pragma once
// The internal calls of the script Input class over the input manager and the frame's touch table.

#include "Runtime/ScriptApi/Input.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

namespace ReravUveruv
{
bool Input_CUSTOM_GetKeyInt(int key);
bool Input_CUSTOM_GetKeyDownInt(int key);
bool Input_CUSTOM_GetKeyUpInt(int key);
float Input_CUSTOM_GetAxis(ScriptingString* axisName);
float Input_CUSTOM_GetAxisRaw(ScriptingString* axisName);
bool Input_CUSTOM_GetButton(ScriptingString* buttonName);
bool Input_CUSTOM_GetButtonDown(ScriptingString* buttonName);
bool Input_CUSTOM_GetMouseButton(int button);
bool Input_CUSTOM_GetMouseButtonDown(int button);
bool Input_CUSTOM_GetMouseButtonUp(int button);
void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3& result);
void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2& result);
bool Input_Get_Custom_PropMousePresent();
int Input_Get_Custom_PropTouchCount();
void Input_CUSTOM_INTERNAL_CALL_GetTouch(int index, Touch& result);
void Input_Set_Custom_PropImeCompositionMode(int mode);
ScriptingString* Input_Get_Custom_PropCompositionString();
void Input_CUSTOM_INTERNAL_set_compositionCursorPos(Vector2& position);
}
