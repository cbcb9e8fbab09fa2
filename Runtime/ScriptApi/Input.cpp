#include "Runtime/ScriptApi/Input.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<bool (*)(int)> s_GetKey(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetKeyInt));
InternalCall<bool (*)(int)> s_GetKeyDown(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetKeyDownInt));
InternalCall<bool (*)(int)> s_GetKeyUp(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetKeyUpInt));
InternalCall<float (*)(ScriptingString*)> s_GetAxis(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetAxis));
InternalCall<float (*)(ScriptingString*)> s_GetAxisRaw(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetAxisRaw));
InternalCall<bool (*)(ScriptingString*)> s_GetButton(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetButton));
InternalCall<bool (*)(ScriptingString*)> s_GetButtonDown(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetButtonDown));
InternalCall<bool (*)(int)> s_GetMouseButton(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetMouseButton));
InternalCall<bool (*)(int)> s_GetMouseButtonDown(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetMouseButtonDown));
InternalCall<bool (*)(int)> s_GetMouseButtonUp(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_GetMouseButtonUp));
InternalCall<void (*)(Vector3&)> s_MousePosition(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_INTERNAL_get_mousePosition));
InternalCall<void (*)(Vector2&)> s_MouseScrollDelta(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_INTERNAL_get_mouseScrollDelta));
InternalCall<bool (*)()> s_MousePresent(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_get_mousePresent));
InternalCall<int (*)()> s_TouchCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_get_touchCount));
InternalCall<void (*)(int, Touch&)> s_GetTouch(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_INTERNAL_CALL_GetTouch));
InternalCall<void (*)(int)> s_SetImeMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_set_imeCompositionMode));
InternalCall<ScriptingString* (*)()> s_CompositionString(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_get_compositionString));
InternalCall<void (*)(Vector2&)> s_SetCursorPos(KORVO_ICALL_SIGNATURE(ReravUveruv_Input_INTERNAL_set_compositionCursorPos));
} // namespace

bool Input::GetKey(int32_t key) { return s_GetKey(key); }
bool Input::GetKeyDown(int32_t key) { return s_GetKeyDown(key); }
bool Input::GetKeyUp(int32_t key) { return s_GetKeyUp(key); }
float Input::GetAxis(String axisName) { return s_GetAxis(axisName.Get()); }
float Input::GetAxisRaw(String axisName) { return s_GetAxisRaw(axisName.Get()); }
bool Input::GetButton(String buttonName) { return s_GetButton(buttonName.Get()); }
bool Input::GetButtonDown(String buttonName) { return s_GetButtonDown(buttonName.Get()); }
bool Input::GetMouseButton(int32_t button) { return s_GetMouseButton(button); }
bool Input::GetMouseButtonDown(int32_t button) { return s_GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int32_t button) { return s_GetMouseButtonUp(button); }

Vector3 Input::mousePosition()
{
    Vector3 result;
    s_MousePosition(result);
    return result;
}

Vector2 Input::mouseScrollDelta()
{
    Vector2 result;
    s_MouseScrollDelta(result);
    return result;
}

bool Input::mousePresent() { return s_MousePresent(); }
int32_t Input::touchCount() { return s_TouchCount(); }

Touch Input::GetTouch(int32_t index)
{
    Touch result{};
    s_GetTouch(index, result);
    return result;
}

Ref<Array<Touch>> Input::touches()
{
    const int32_t count = touchCount();
    Ref<Array<Touch>> array = ScriptRuntime::NewArray<Touch>(count > 0 ? size_t(count) : 0);
    for (int32_t i = 0; i < count; ++i)
        (*array)[i] = GetTouch(i);
    return array;
}

void Input::set_imeCompositionMode(IMECompositionMode mode) { s_SetImeMode(int(mode)); }
String Input::compositionString() { return String(s_CompositionString()); }

void Input::set_compositionCursorPos(Vector2 position)
{
    Vector2 value = position;
    s_SetCursorPos(value);
}

void RegisterInputClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "ReravUveruv";
    image.Enum<TouchPhase>(ns, "TouchPhase");
    image.Enum<TouchType>(ns, "TouchType");
    image.Enum<IMECompositionMode>(ns, "IMECompositionMode");
    image.ValueType<Touch>(ns, "Touch")
        .Field("m_FingerId", &Touch::m_FingerId, kFieldAttributePrivate)
        .Field("m_Position", &Touch::m_Position, kFieldAttributePrivate)
        .Field("m_RawPosition", &Touch::m_RawPosition, kFieldAttributePrivate)
        .Field("m_PositionDelta", &Touch::m_PositionDelta, kFieldAttributePrivate)
        .Field("m_TimeDelta", &Touch::m_TimeDelta, kFieldAttributePrivate)
        .Field("m_TapCount", &Touch::m_TapCount, kFieldAttributePrivate)
        .Field("m_Phase", &Touch::m_Phase, kFieldAttributePrivate)
        .Field("m_Type", &Touch::m_Type, kFieldAttributePrivate)
        .Field("m_Pressure", &Touch::m_Pressure, kFieldAttributePrivate)
        .Field("m_maximumPossiblePressure", &Touch::m_maximumPossiblePressure, kFieldAttributePrivate)
        .Field("m_Radius", &Touch::m_Radius, kFieldAttributePrivate)
        .Field("m_RadiusVariance", &Touch::m_RadiusVariance, kFieldAttributePrivate)
        .Field("m_AltitudeAngle", &Touch::m_AltitudeAngle, kFieldAttributePrivate)
        .Field("m_AzimuthAngle", &Touch::m_AzimuthAngle, kFieldAttributePrivate);
}
}
