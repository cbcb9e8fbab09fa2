#include "Runtime/Export/IMGUI/GUIEventInternalCalls.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"

namespace
{
using EventField = ScriptingObjectWithIntPtrField<InputEvent>;

// The GUI state of the event's display (display 0's for an index outside 0..7).
GUIState& StateOf(const InputEvent& event)
{
    GUIState* state = GetSpecificGUIState(event.displayIndex);
    return state != nullptr ? *state : GetGUIState();
}

// Runs for every event the GUI sends, also with no GUI script: it looks up its one method itself, so
// the GUI's class table is first built (and its missing entries reported) when a GUI script appears.
void MakeMasterEventCurrent(int display)
{
    static ScriptingMethod s_Method;
    if (s_Method.IsNull())
        s_Method = OptionalMethod(kEngineAssemblyName, "ReravUveruv", "Event", "Internal_MakeMasterEventCurrent");
    if (s_Method.IsNull())
        return;
    ScriptingInvocation invocation(s_Method);
    invocation.arguments.AddInt(display);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
}
}

namespace ReravUveruv
{
void Event_CUSTOM_Init(ScriptingObject* self, int32_t displayIndex)
{
    if (self == nullptr)
        Scripting::RaiseNullException("GetRef");
    InputEvent* event = KORVO_NEW(InputEvent, kMemDefault)();
    event->Init(displayIndex);
    EventField(self).SetPtr(event);
}

void Event_CUSTOM_InitCopy(ScriptingObject* self, ScriptingObject* other)
{
    const InputEvent& source = EventField(other).GetReference();
    EventField(self).SetPtr(KORVO_NEW(InputEvent, kMemDefault)(source));
}

void Event_CUSTOM_Cleanup(ScriptingObject* self)
{
    if (InputEvent* event = EventField(self).Release())
    {
        ForgetManagedGUIEvent(event);
        KORVO_DELETE(event, kMemDefault);
    }
}

uint8_t Event_CUSTOM_PopEvent(ScriptingObject* outEvent)
{
    InputEvent& target = EventField(outEvent).GetReference();
    return GetGUIEventManager().PopEvent(target) ? 1 : 0;
}

int32_t Event_Get_Custom_PropRawType(ScriptingObject* self) { return EventField(self).GetReference().type; }

int32_t Event_Get_Custom_PropType(ScriptingObject* self)
{
    const InputEvent& event = EventField(self).GetReference();
    return IMGUI::GetEventType(StateOf(event), event);
}

void Event_Set_Custom_PropType(ScriptingObject* self, int32_t type) { EventField(self).GetReference().type = type; }

int32_t Event_CUSTOM_GetTypeForControl(ScriptingObject* self, int32_t controlID)
{
    const InputEvent& event = EventField(self).GetReference();
    return IMGUI::GetEventTypeForControl(StateOf(event), event, controlID);
}

void Event_CUSTOM_Internal_GetMousePosition(ScriptingObject* self, Vector2& output)
{
    const InputEvent& event = EventField(self).GetReference();
    output = Vector2(event.mousePosition.x, event.mousePosition.y);
}

void Event_CUSTOM_Internal_GetMouseDelta(ScriptingObject* self, Vector2& output)
{
    const InputEvent& event = EventField(self).GetReference();
    output = Vector2(event.delta.x, event.delta.y);
}

int32_t Event_Get_Custom_PropModifiers(ScriptingObject* self) { return EventField(self).GetReference().modifiers; }
void Event_Set_Custom_PropModifiers(ScriptingObject* self, int32_t modifiers)
{
    EventField(self).GetReference().modifiers = modifiers;
}
int32_t Event_Get_Custom_PropClickCount(ScriptingObject* self) { return EventField(self).GetReference().clickCount; }
uint16_t Event_Get_Custom_PropCharacter(ScriptingObject* self) { return EventField(self).GetReference().character; }
void Event_Set_Custom_PropCharacter(ScriptingObject* self, uint16_t character)
{
    EventField(self).GetReference().character = character;
}

ScriptingString* Event_Get_Custom_PropCommandName(ScriptingObject* self)
{
    const char* name = EventField(self).GetReference().commandName;
    return scripting_string_new(name != nullptr ? name : "");
}

int32_t Event_Get_Custom_PropKeyCode(ScriptingObject* self) { return EventField(self).GetReference().keycode; }
void Event_Set_Custom_PropKeyCode(ScriptingObject* self, int32_t keyCode)
{
    EventField(self).GetReference().keycode = static_cast<unsigned short>(keyCode & 0xFFFF);
}
void Event_Set_Custom_PropDisplayIndex(ScriptingObject* self, int32_t displayIndex)
{
    EventField(self).GetReference().displayIndex = displayIndex;
}
void Event_CUSTOM_Use(ScriptingObject* self) { EventField(self).GetReference().type = InputEvent::kUsed; }

void Event_CUSTOM_Internal_SetNativeEvent(void* nativeEvent)
{
    if (nativeEvent == nullptr)
        Scripting::RaiseNullException("GetRef");
    InputEvent* event = static_cast<InputEvent*>(nativeEvent);
    StateOf(*event).Internal_SetManagedEvent(event);
}

ScriptingString* GUIUtility_Get_Custom_PropSystemCopyBuffer()
{
    const std::string text = GetCopyBuffer();
    return scripting_string_new(text.data(), text.size());
}

void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingString* value) { SetCopyBuffer(scripting_cpp_string_for(value)); }

int32_t GUIUtility_CUSTOM_Internal_GetHotControl() { return GetEternalGUIState().hotControl; }
// The script side's end of a GUI call; nothing is left to undo natively.
void GUIUtility_CUSTOM_Internal_ExitGUI() {}
void GUIUtility_CUSTOM_Internal_SetHotControl(int32_t value) { GetEternalGUIState().hotControl = value; }
int32_t GUIUtility_Get_Custom_PropKeyboardControl() { return GetGUIState().multiFrameState.keyboardControl; }
void GUIUtility_Set_Custom_PropKeyboardControl(int32_t value) { GetGUIState().multiFrameState.keyboardControl = value; }
int32_t GUIUtility_CUSTOM_GetControlID(int32_t hint, int32_t focusType) { return GetGUIState().GetControlID(hint, focusType); }
int32_t GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType, Rect& rect)
{
    return GetGUIState().GetControlID(hint, focusType, Rectf(rect.x(), rect.y(), rect.width(), rect.height()));
}
uint8_t GUIUtility_Get_Custom_PropMouseUsed() { return GetGUIState().mouseUsed != 0 ? 1 : 0; }
void GUIUtility_Set_Custom_PropMouseUsed(uint8_t value) { GetGUIState().mouseUsed = value != 0 ? 1 : 0; }
void GUIUtility_Set_Custom_PropTextFieldInput(uint8_t value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value != 0);
}
float GUIUtility_CUSTOM_Internal_GetPixelsPerPoint() { return GetGUIState().pixelsPerPoint; }
int32_t GUIUtility_CUSTOM_Internal_GetGUIDepth() { return GetGUIState().onGUIDepth; }
void GUIClip_CUSTOM_INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset,
                                       uint8_t resetOffset)
{
    GUIState& state = GetGUIState();
    if (state.currentEvent == nullptr)
        return;
    state.clipState.Push(*state.currentEvent, Rectf(screenRect.x(), screenRect.y(), screenRect.width(), screenRect.height()),
                         Vector2f(scrollOffset.x, scrollOffset.y), Vector2f(renderOffset.x, renderOffset.y),
                         resetOffset != 0);
}
void GUIClip_CUSTOM_Pop()
{
    GUIState& state = GetGUIState();
    if (state.currentEvent != nullptr)
        state.clipState.Pop(*state.currentEvent);
}
uint8_t GUI_Get_Custom_PropChanged() { return GetGUIState().onGUIState.changed != 0 ? 1 : 0; }
void GUI_Set_Custom_PropChanged(uint8_t value) { GetGUIState().onGUIState.changed = value != 0 ? 1 : 0; }

void InstallGUIMasterEventHook() { SetMakeMasterEventCurrentFunction(&MakeMasterEventCurrent); }
}
