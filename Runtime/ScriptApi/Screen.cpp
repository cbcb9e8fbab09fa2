#include "Runtime/ScriptApi/Screen.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>

namespace ReravUveruv
{
namespace
{
#define KORVO_SCREEN_CELL(Name, Type, Id) InternalCall<Type> Name(KORVO_ICALL_SIGNATURE(Id));
KORVO_SCREEN_CELL(s_ScreenCurrentResolution, Resolution (*)(), ReravUveruv_Screen_get_currentResolution)
KORVO_SCREEN_CELL(s_ScreenSetResolution, void (*)(int, int, bool, int), ReravUveruv_Screen_SetResolution)
KORVO_SCREEN_CELL(s_ScreenWidth, int (*)(), ReravUveruv_Screen_get_width)
KORVO_SCREEN_CELL(s_ScreenHeight, int (*)(), ReravUveruv_Screen_get_height)
KORVO_SCREEN_CELL(s_ScreenDpi, float (*)(), ReravUveruv_Screen_get_dpi)
KORVO_SCREEN_CELL(s_ScreenGetFullScreen, bool (*)(), ReravUveruv_Screen_get_fullScreen)
KORVO_SCREEN_CELL(s_ScreenSetFullScreen, void (*)(bool), ReravUveruv_Screen_set_fullScreen)
#undef KORVO_SCREEN_CELL
InternalCall<WallTimeCall> s_WallTime(kWallTimeCallSignature);

// The wall time as a DateTime of the kind: universal, or local (the zone's offset added).
ScriptRuntime::DateTime WallDateTime(int kind, bool local)
{
    double utcSeconds = 0.0;
    int32_t offsetSeconds = 0;
    s_WallTime(&utcSeconds, &offsetSeconds);
    const double whole = std::floor(utcSeconds);
    const int64_t ticks = int64_t(whole) * 10000000LL + int64_t((utcSeconds - whole) * 1e7) +
                          (local ? int64_t(offsetSeconds) * 10000000LL : 0) + kDateTimeTicksAtUnixEpoch;
    return ScriptRuntime::DateTime{uint64_t(ticks) | (uint64_t(kind) << kDateTimeKindShift)};
}

// Display's statics. The script side reads and writes them on the main thread only.
struct DisplayStatics
{
    Ref<Array<Ref<Display>>> allDisplays;
    Ref<Display> primaryDisplay;
    DisplaysUpdatedDelegate updatedHandler;
};
DisplayStatics& DisplayStorage()
{
    static DisplayStatics s_DisplayStatics;
    return s_DisplayStatics;
}
// The class's initialisation on first use: one placeholder display, no handler.
DisplayStatics& DisplayState()
{
    DisplayStatics& statics = DisplayStorage();
    if (!statics.allDisplays)
    {
        statics.allDisplays = ScriptRuntime::NewArray<Ref<Display>>(1);
        (*statics.allDisplays)[0] = Display::New();
        statics.primaryDisplay = (*statics.allDisplays)[0];
        statics.updatedHandler = DisplaysUpdatedDelegate();
    }
    return statics;
}
[[maybe_unused]] const bool s_DisplayStaticsReset =
    (ScriptRuntime::RegisterResetHook("Display.statics", [] { DisplayStorage() = DisplayStatics(); }), true);

template <class T>
Ref<ScriptingObject> BoxedInt(T value)
{
    return Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value));
}
}

// [SECTION] Resolution and Screen
String Resolution::ToString() const
{
    Ref<ObjectArray> args = ScriptRuntime::NewArray<Ref<ScriptingObject>>(3);
    (*args)[0] = BoxedInt(width);
    (*args)[1] = BoxedInt(height);
    (*args)[2] = BoxedInt(refreshRateHz);
    return KorvoString::Format(String(kResolutionFormat), args);
}

Resolution Screen::get_currentResolution() { return s_ScreenCurrentResolution(); }
void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    s_ScreenSetResolution(width, height, fullscreen, preferredRefreshRate);
}
void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen) { SetResolution(width, height, fullscreen, 0); }
int32_t Screen::get_width() { return s_ScreenWidth(); }
int32_t Screen::get_height() { return s_ScreenHeight(); }
float Screen::get_dpi() { return s_ScreenDpi(); }
bool Screen::get_fullScreen() { return s_ScreenGetFullScreen(); }
void Screen::set_fullScreen(bool value) { s_ScreenSetFullScreen(value); }

// [SECTION] Display
Ref<Display> Display::New(void* handle)
{
    Ref<Display> display = ScriptRuntime::New<Display>();
    display->nativeDisplay = handle;
    return display;
}

Ref<Array<Ref<Display>>> Display::get_allDisplays() { return DisplayState().allDisplays; }
Ref<Display> Display::get_primaryDisplay() { return DisplayState().primaryDisplay; }
DisplaysUpdatedDelegate Display::get_updatedHandler() { return DisplayState().updatedHandler; }
void Display::set_updatedHandler(DisplaysUpdatedDelegate handler) { DisplayState().updatedHandler = handler; }

void Display::RecreateDisplayList(Ref<Array<void*>> handles)
{
    // Checked before anything changes: the list never becomes empty.
    if (!handles || handles->GetLength() == 0)
        ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    Ref<Array<Ref<Display>>> displays = ScriptRuntime::NewArray<Ref<Display>>(handles->GetLength());
    for (size_t i = 0; i < handles->GetLength(); ++i)
        (*displays)[i] = Display::New((*handles)[i]);
    DisplayStatics& statics = DisplayState();
    statics.allDisplays = displays;
    statics.primaryDisplay = (*displays)[0];
}

void Display::FireDisplaysUpdated()
{
    const DisplaysUpdatedDelegate handler = DisplayState().updatedHandler;
    if (handler)
        handler();
}

// [SECTION] SystemClock
ScriptRuntime::DateTime SystemClock::get_unixEpoch()
{
    return ScriptRuntime::DateTime{uint64_t(kDateTimeTicksAtUnixEpoch) | (uint64_t(1) << kDateTimeKindShift)};
}

ScriptRuntime::DateTime SystemClock::get_now() { return WallDateTime(2, true); }
ScriptRuntime::DateTime SystemClock::get_utcNow() { return WallDateTime(1, false); }

void RegisterScreenClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Class<Screen>(ns, "Screen")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&Screen::get_currentResolution>("get_currentResolution")
        .Method<static_cast<void (*)(int32_t, int32_t, bool, int32_t)>(&Screen::SetResolution)>("SetResolution")
        .Method<static_cast<void (*)(int32_t, int32_t, bool)>(&Screen::SetResolution)>("SetResolution")
        .Method<&Screen::get_width>("get_width")
        .Method<&Screen::get_height>("get_height")
        .Method<&Screen::get_dpi>("get_dpi")
        .Method<&Screen::get_fullScreen>("get_fullScreen")
        .Method<&Screen::set_fullScreen>("set_fullScreen");
    image.Class<Display>(ns, "Display")
        .Field("nativeDisplay", &Display::nativeDisplay, kFieldAttributePrivate)
        .Method<&Display::get_allDisplays>("get_allDisplays")
        .Method<&Display::get_primaryDisplay>("get_primaryDisplay")
        .Method<&Display::RecreateDisplayList>("RecreateDisplayList", 0)
        .Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated", 0);
    image.Class<SystemClock>(ns, "SystemClock")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&SystemClock::get_unixEpoch>("get_unixEpoch")
        .Method<&SystemClock::get_now>("get_now")
        .Method<&SystemClock::get_utcNow>("get_utcNow");
}
}
