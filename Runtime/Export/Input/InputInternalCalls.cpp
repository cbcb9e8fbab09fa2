#include "Runtime/Export/Input/InputInternalCalls.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/Input/InputManager.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstring>
#include <type_traits>

namespace ReravUveruv
{
namespace
{
// Key 0 is no key; any code outside 0..569 is refused with the enum's message.
bool CheckKey(int key)
{
    if (key < 0 || key >= IInputManager::kKeyCount)
        Scripting::RaiseArgumentException("Invalid KeyCode enum.");
    return key != 0;
}

int MouseKey(int button)
{
    if (button < 0 || button > 6)
        Scripting::RaiseArgumentException("Invalid mouse button index.");
    return IInputManager::kMouse0 + button;
}

InputManager* Manager() { return GetInputManagerPtr(); }
}

bool Input_CUSTOM_GetKeyInt(int key)
{
    InputManager* input = Manager();
    return CheckKey(key) && input && input->IsKeyDown(key);
}

bool Input_CUSTOM_GetKeyDownInt(int key)
{
    InputManager* input = Manager();
    return CheckKey(key) && input && input->GetKeyDown(key);
}

bool Input_CUSTOM_GetKeyUpInt(int key)
{
    InputManager* input = Manager();
    return CheckKey(key) && input && input->GetKeyUp(key);
}

float Input_CUSTOM_GetAxis(ScriptingString* axisName)
{
    InputManager* input = Manager();
    return input ? input->GetAxis(ICallString(axisName).AsUTF8()) : 0.0f;
}

float Input_CUSTOM_GetAxisRaw(ScriptingString* axisName)
{
    InputManager* input = Manager();
    return input ? input->GetAxisRaw(ICallString(axisName).AsUTF8()) : 0.0f;
}

bool Input_CUSTOM_GetButton(ScriptingString* buttonName)
{
    InputManager* input = Manager();
    return input && input->GetButton(ICallString(buttonName).AsUTF8());
}

bool Input_CUSTOM_GetButtonDown(ScriptingString* buttonName)
{
    InputManager* input = Manager();
    return input && input->GetButtonDown(ICallString(buttonName).AsUTF8());
}

bool Input_CUSTOM_GetMouseButton(int button)
{
    const int key = MouseKey(button);
    InputManager* input = Manager();
    return input && input->IsKeyDown(key);
}

bool Input_CUSTOM_GetMouseButtonDown(int button)
{
    const int key = MouseKey(button);
    InputManager* input = Manager();
    return input && input->GetKeyDown(key);
}

bool Input_CUSTOM_GetMouseButtonUp(int button)
{
    const int key = MouseKey(button);
    InputManager* input = Manager();
    return input && input->GetKeyUp(key);
}

void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3& result)
{
    const InputManager* input = Manager();
    const Vector2f p = input ? input->GetMousePosition() : Vector2f(0, 0);
    result = Vector3(p.x, p.y, 0.0f);
}

void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2& result)
{
    const InputManager* input = Manager();
    const Vector2f d = input ? input->GetWheelMotion() : Vector2f(0, 0);
    result = Vector2(d.x, d.y);
}

bool Input_Get_Custom_PropMousePresent() { return GetMousePresent(); }

int Input_Get_Custom_PropTouchCount() { return GetTouchCount(); }

void Input_CUSTOM_INTERNAL_CALL_GetTouch(int index, Touch& result)
{
    if (index < 0 || index >= GetTouchCount())
        Scripting::RaiseArgumentException("Index out of bounds.");
    ::Touch touch;
    if (!GetTouch(index, touch))
        Scripting::RaiseZamoException("Internal error.");
    static_assert(sizeof(touch) == sizeof(result), "the script Touch is the platform's record");
    static_assert(std::is_trivially_copyable_v<ReravUveruv::Touch>, "copied as bytes");
    std::memcpy(static_cast<void*>(&result), &touch, sizeof(result));
}

void Input_Set_Custom_PropImeCompositionMode(int mode)
{
    if (InputManager* input = Manager())
        input->SetIMECompositionMode(mode);
}

ScriptingString* Input_Get_Custom_PropCompositionString()
{
    const InputManager* input = Manager();
    const std::string text = input ? input->GetCompositionString() : std::string();
    return scripting_string_new(text.data(), text.size());
}

void Input_CUSTOM_INTERNAL_set_compositionCursorPos(Vector2& position)
{
    if (InputManager* input = Manager())
        input->SetCompositionCursorPos(Vector2f(position.x, position.y));
}
}
