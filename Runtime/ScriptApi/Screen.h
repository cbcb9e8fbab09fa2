#pragma once
// The static script classes of the screen and the clock: Screen with its Resolution value (the
// screen manager, through internal calls), Display (the list of displays the platform layer keeps
// current; script code only) and SystemClock.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>

namespace ReravUveruv
{
// Resolution::ToString's pattern (the value type is declared with the engine classes).
inline constexpr const char* kResolutionFormat = "{0} x {1} @ {2}Hz";

class Screen : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Screen, ScriptingObject)
public:
    static Resolution get_currentResolution();
    static void SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate);
    static void SetResolution(int32_t width, int32_t height, bool fullscreen);
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static bool get_fullScreen();
    // Requests full screen only when the value differs from the pending request (or, with none
    // pending, from the current mode).
    static void set_fullScreen(bool value);
};

using DisplaysUpdatedDelegate = ScriptRuntime::Delegate<void()>;

class Display : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Display, ScriptingObject)
public:
    void* nativeDisplay; // the platform's handle; null for the placeholder

    static Ref<Display> New(void* handle = nullptr);

    // The statics start as one placeholder display, made on first use.
    static Ref<Array<Ref<Display>>> get_allDisplays();
    // Always element 0 of allDisplays.
    static Ref<Display> get_primaryDisplay();
    static DisplaysUpdatedDelegate get_updatedHandler();
    static void set_updatedHandler(DisplaysUpdatedDelegate handler);

    // Called by the platform layer. One display per handle, in order; an empty or null array raises
    // IndexOutOfRangeException and leaves the list as it was.
    static void RecreateDisplayList(Ref<Array<void*>> handles);
    static void FireDisplaysUpdated();
};

class SystemClock : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SystemClock, ScriptingObject)
public:
    // 1970-01-01 00:00:00, universal time.
    static ScriptRuntime::DateTime get_unixEpoch();
    // The process clock's wall time (IClock), as a local date and time and in universal time.
    static ScriptRuntime::DateTime get_now();
    static ScriptRuntime::DateTime get_utcNow();
};

// The class library's wall time, an internal call of the engine: seconds since 1970 in UTC and the
// local zone's offset from UTC in seconds.
inline constexpr char kWallTimeCallName[] = "System.DateTime::GetWallTime";
inline constexpr char kWallTimeCallSignature[] = "System.DateTime::GetWallTime(System.Double&,System.Int32&)";
using WallTimeCall = void (*)(double* utcSeconds, int32_t* localOffsetSeconds);

// System.DateTime's parts: 100-nanosecond ticks since 0001-01-01 and the kind (0 unspecified,
// 1 universal, 2 local) in the top two bits.
inline constexpr int64_t kDateTimeTicksAtUnixEpoch = 621355968000000000LL;
inline constexpr uint64_t kDateTimeKindShift = 62;
inline int64_t DateTimeTicks(ScriptRuntime::DateTime value) { return int64_t(value.dateData & ((uint64_t(1) << kDateTimeKindShift) - 1)); }
inline int DateTimeKind(ScriptRuntime::DateTime value) { return int(value.dateData >> kDateTimeKindShift); }

void RegisterScreenClasses(ScriptRuntime::ImageBuilder& image);
}
