#pragma once
// The static script classes Time (the frame clock of the time manager) and Cursor (the hardware
// cursor and its lock). Every engine call is an internal call.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>

namespace ReravUveruv
{
class Time : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Time, ScriptingObject)
public:
    static float get_time();
    static float get_timeSinceLevelLoad();
    static float get_deltaTime();
    static float get_fixedTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_smoothDeltaTime();
    static float get_timeScale();
    // Outside 0..100: the engine logs its range error and keeps the old scale.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    static float get_realtimeSinceStartup();
    static void set_captureFramerate(int32_t value);
};

enum class CursorMode : int32_t
{
    Auto = 0,
    ForceSoftware = 1,
};

enum class CursorLockMode : int32_t
{
    None = 0,
    Locked = 1,
    Confined = 2,
};

class Cursor : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Cursor, ScriptingObject)
public:
    // A null or destroyed texture selects the default cursor.
    static void SetCursor(Ref<Texture2D> texture, Vector2 hotspot, CursorMode mode);
    static void set_visible(bool visible);
    static CursorLockMode get_lockState();
    static void set_lockState(CursorLockMode state);
};

void RegisterTimeAndCursorClasses(ScriptRuntime::ImageBuilder& image);
}
