#pragma once
// The game's glue to the outside services start-up starts: crash reporting and the attribution
// callbacks component (Platform/OutsideKits/), install attribution (Platform/Attribution/), the
// loudspeaker route (DeviceGlue.h) and support tickets (SupportTicket.h); the named analytics event
// comes with them (CustomEvent.h).

#include "game/platform/CustomEvent.h"
#include "game/platform/DeviceGlue.h"
#include "game/platform/SupportTicket.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <string>
#include <vector>

namespace Game
{
class CrashReporting
{
public:
    // Starts the crash and exception reporter once; a second call logs an error.
    static void Init(ScriptRuntime::String projectKey, ScriptRuntime::String version, ScriptRuntime::String third);
};

// Install attribution (Platform/Attribution/): started only on the two production targets; the
// tutorial's completion is its one conversion event. Failures are logged as one warning each.
class AppsFlyerDelegate
{
public:
    static void Initialize();
    static void TrackNPEComplete();
    static bool get_IsInitialized();
};

// The attribution kit's callbacks component: raises its conversion-data event for each
// conversion the kit reports while the component is enabled.
class AttributionCallbacks final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AttributionCallbacks, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Delegate<void(ScriptRuntime::String)> onConversionData;
    void Awake();
};


void RegisterOutsideServiceClasses(ScriptRuntime::ImageBuilder& image);
}
