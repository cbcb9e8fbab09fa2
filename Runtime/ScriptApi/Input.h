#pragma once
// ReravUveruv.Input: keys, mouse buttons, the pointer, the named axes and buttons, the frame's
// touches and the input method, each through an internal call; and the Touch value it returns.

#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include <cstdint>

namespace ReravUveruv
{
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

enum class TouchType : int32_t
{
    Direct = 0,
    Indirect = 1,
    Stylus = 2,
};

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// One touch of the frame, copied whole from the platform's touch table.
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    int32_t m_Phase;
    int32_t m_Type;
    float m_Pressure;
    float m_maximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;

    int32_t fingerId() const { return m_FingerId; }
    Vector2 position() const { return m_Position; }
    Vector2 deltaPosition() const { return m_PositionDelta; }
    TouchPhase phase() const { return TouchPhase(m_Phase); }
    TouchType type() const { return TouchType(m_Type); }
};
static_assert(sizeof(Touch) == 17 * 4, "a script Touch is 17 fields of 32 bits");

// Key codes are 0..569; mouse buttons 0..6.
struct Input
{
    static bool GetKey(int32_t key);
    static bool GetKeyDown(int32_t key);
    static bool GetKeyUp(int32_t key);
    static float GetAxis(String axisName);
    static float GetAxisRaw(String axisName);
    static bool GetButton(String buttonName);
    static bool GetButtonDown(String buttonName);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    // A new array of touchCount touches; empty, never null, without touches.
    static Ref<Array<Touch>> touches();
    static int32_t touchCount();
    static Touch GetTouch(int32_t index);
    static bool touchSupported() { return true; }
    static void set_imeCompositionMode(IMECompositionMode mode);
    static String compositionString();
    static void set_compositionCursorPos(Vector2 position);
};

void RegisterInputClasses(ScriptRuntime::ImageBuilder& image);
}
