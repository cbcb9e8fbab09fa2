#pragma once
// The engine side of the script Event's, GUIUtility's and GUI's internal calls: an Event is a
// pointer-field object owning one InputEvent; its filtered type goes through the GUI state of the
// event's display. The copy buffer is the engine's; the hot control and the changed flag are the
// GUI state's.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>

namespace ReravUveruv
{
// Allocates an event of `displayIndex` (type ignore, all else zero) and stores it in the pointer field.
void Event_CUSTOM_Init(ScriptingObject* self, int32_t displayIndex);
// A copy of other's event (command name included); a null other or field raises "GetRef" and
// leaves self without an event.
void Event_CUSTOM_InitCopy(ScriptingObject* self, ScriptingObject* other);
// Frees the event and clears the field; a null object or field does nothing. Never raises.
void Event_CUSTOM_Cleanup(ScriptingObject* self);
// Moves the oldest queued GUI event into the object; 0 (the object unchanged) when the queue is empty.
uint8_t Event_CUSTOM_PopEvent(ScriptingObject* outEvent);
int32_t Event_Get_Custom_PropRawType(ScriptingObject* self);
// The type as the GUI state of the event's display filters it.
int32_t Event_Get_Custom_PropType(ScriptingObject* self);
void Event_Set_Custom_PropType(ScriptingObject* self, int32_t type);
int32_t Event_CUSTOM_GetTypeForControl(ScriptingObject* self, int32_t controlID);
void Event_CUSTOM_Internal_GetMousePosition(ScriptingObject* self, Vector2& output);
void Event_CUSTOM_Internal_GetMouseDelta(ScriptingObject* self, Vector2& output);
int32_t Event_Get_Custom_PropModifiers(ScriptingObject* self);
void Event_Set_Custom_PropModifiers(ScriptingObject* self, int32_t modifiers);
int32_t Event_Get_Custom_PropClickCount(ScriptingObject* self);
uint16_t Event_Get_Custom_PropCharacter(ScriptingObject* self);
void Event_Set_Custom_PropCharacter(ScriptingObject* self, uint16_t character);
// The empty string when the event carries no command.
ScriptingString* Event_Get_Custom_PropCommandName(ScriptingObject* self);
int32_t Event_Get_Custom_PropKeyCode(ScriptingObject* self);
// Keeps the low 16 bits.
void Event_Set_Custom_PropKeyCode(ScriptingObject* self, int32_t keyCode);
void Event_Set_Custom_PropDisplayIndex(ScriptingObject* self, int32_t displayIndex);
void Event_CUSTOM_Use(ScriptingObject* self);
// The GUI state of the event's display works on `nativeEvent` from now on (it no longer owns its own).
void Event_CUSTOM_Internal_SetNativeEvent(void* nativeEvent);

ScriptingString* GUIUtility_Get_Custom_PropSystemCopyBuffer();
// A null text empties the buffer.
void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingString* value);
int32_t GUIUtility_CUSTOM_Internal_GetHotControl();
void GUIUtility_CUSTOM_Internal_ExitGUI();
void GUIUtility_CUSTOM_Internal_SetHotControl(int32_t value);
int32_t GUIUtility_Get_Custom_PropKeyboardControl();
void GUIUtility_Set_Custom_PropKeyboardControl(int32_t value);
// The next control id of the current GUI state (the rectangle form for controls with a position).
int32_t GUIUtility_CUSTOM_GetControlID(int32_t hint, int32_t focusType);
int32_t GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType, Rect& rect);
uint8_t GUIUtility_Get_Custom_PropMouseUsed();
void GUIUtility_Set_Custom_PropMouseUsed(uint8_t value);
// Tells the input manager whether a text field holds the keyboard.
void GUIUtility_Set_Custom_PropTextFieldInput(uint8_t value);
float GUIUtility_CUSTOM_Internal_GetPixelsPerPoint();
// How deep OnGUI calls are nested now; 0 outside any.
int32_t GUIUtility_CUSTOM_Internal_GetGUIDepth();
// The clip stack of the current GUI state.
void GUIClip_CUSTOM_INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset,
                                       uint8_t resetOffset);
void GUIClip_CUSTOM_Pop();
uint8_t GUI_Get_Custom_PropChanged();
void GUI_Set_Custom_PropChanged(uint8_t value);

// Makes GUIState::SetEvent call the script Event's Internal_MakeMasterEventCurrent.
void InstallGUIMasterEventHook();
}
