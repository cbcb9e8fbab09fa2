#include "Runtime/ScriptApi/Time.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
#define KORVO_TIME_CELL(Name, Type, Id) InternalCall<Type> Name(KORVO_ICALL_SIGNATURE(Id));
KORVO_TIME_CELL(s_TimeTime, float (*)(), ReravUveruv_Time_get_time)
KORVO_TIME_CELL(s_TimeSinceLevelLoad, float (*)(), ReravUveruv_Time_get_timeSinceLevelLoad)
KORVO_TIME_CELL(s_TimeDelta, float (*)(), ReravUveruv_Time_get_deltaTime)
KORVO_TIME_CELL(s_TimeFixed, float (*)(), ReravUveruv_Time_get_fixedTime)
KORVO_TIME_CELL(s_TimeUnscaled, float (*)(), ReravUveruv_Time_get_unscaledTime)
KORVO_TIME_CELL(s_TimeUnscaledDelta, float (*)(), ReravUveruv_Time_get_unscaledDeltaTime)
KORVO_TIME_CELL(s_TimeFixedDelta, float (*)(), ReravUveruv_Time_get_fixedDeltaTime)
KORVO_TIME_CELL(s_TimeSmoothDelta, float (*)(), ReravUveruv_Time_get_smoothDeltaTime)
KORVO_TIME_CELL(s_TimeGetScale, float (*)(), ReravUveruv_Time_get_timeScale)
KORVO_TIME_CELL(s_TimeSetScale, void (*)(float), ReravUveruv_Time_set_timeScale)
KORVO_TIME_CELL(s_TimeFrameCount, int (*)(), ReravUveruv_Time_get_frameCount)
KORVO_TIME_CELL(s_TimeRealtime, float (*)(), ReravUveruv_Time_get_realtimeSinceStartup)
KORVO_TIME_CELL(s_TimeCaptureFramerate, void (*)(int), ReravUveruv_Time_set_captureFramerate)
KORVO_TIME_CELL(s_CursorSet, void (*)(ScriptingObject*, Vector2&, int), ReravUveruv_Cursor_INTERNAL_CALL_SetCursor)
KORVO_TIME_CELL(s_CursorVisible, void (*)(bool), ReravUveruv_Cursor_set_visible)
KORVO_TIME_CELL(s_CursorGetLock, int (*)(), ReravUveruv_Cursor_get_lockState)
KORVO_TIME_CELL(s_CursorSetLock, void (*)(int), ReravUveruv_Cursor_set_lockState)
#undef KORVO_TIME_CELL
}

float Time::get_time() { return s_TimeTime(); }
float Time::get_timeSinceLevelLoad() { return s_TimeSinceLevelLoad(); }
float Time::get_deltaTime() { return s_TimeDelta(); }
float Time::get_fixedTime() { return s_TimeFixed(); }
float Time::get_unscaledTime() { return s_TimeUnscaled(); }
float Time::get_unscaledDeltaTime() { return s_TimeUnscaledDelta(); }
float Time::get_fixedDeltaTime() { return s_TimeFixedDelta(); }
float Time::get_smoothDeltaTime() { return s_TimeSmoothDelta(); }
float Time::get_timeScale() { return s_TimeGetScale(); }
void Time::set_timeScale(float value) { s_TimeSetScale(value); }
int32_t Time::get_frameCount() { return s_TimeFrameCount(); }
float Time::get_realtimeSinceStartup() { return s_TimeRealtime(); }
void Time::set_captureFramerate(int32_t value) { s_TimeCaptureFramerate(value); }

void Cursor::SetCursor(Ref<Texture2D> texture, Vector2 hotspot, CursorMode mode)
{
    Vector2 value = hotspot;
    s_CursorSet(texture.Get(), value, int(mode));
}
void Cursor::set_visible(bool visible) { s_CursorVisible(visible); }
CursorLockMode Cursor::get_lockState() { return CursorLockMode(s_CursorGetLock()); }
void Cursor::set_lockState(CursorLockMode state) { s_CursorSetLock(int(state)); }

void RegisterTimeAndCursorClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Class<Time>(ns, "Time").TypeAttributes(kTypeAttributeSealed);
    image.Enum<CursorMode>(ns, "CursorMode");
    image.Enum<CursorLockMode>(ns, "CursorLockMode");
    image.Class<Cursor>(ns, "Cursor").TypeAttributes(kTypeAttributeSealed);
}
}
