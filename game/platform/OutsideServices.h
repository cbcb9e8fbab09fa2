#pragma once
// The game's glue to the outside services start-up starts: crash reporting, install attribution
// (with its callbacks component) and the loudspeaker route, each through Platform/OutsideKits/;
// the named analytics event comes with them (CustomEvent.h).

#include "game/platform/CustomEvent.h"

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

class AppsFlyerDelegate
{
public:
    static void Initialize();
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

class iPhoneSpeaker
{
public:
    static void ForceToSpeaker();
};

// The help-desk glue: the ticket goes to the help-desk kit as a JSON document of its three texts
// (escaped there, whatever they hold); the answer reaches the completion only while the host lives.
class ZenDeskTicket
{
public:
    using SentHandler = ScriptRuntime::Delegate<void(bool, ScriptRuntime::String)>;
    static void Init(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host);
    static void SendTicket(ScriptRuntime::String email, ScriptRuntime::String subject, ScriptRuntime::String body,
                           ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, SentHandler onSent);
};

void RegisterOutsideServiceClasses(ScriptRuntime::ImageBuilder& image);
}
