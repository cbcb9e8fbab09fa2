#include "game/platform/OutsideServices.h"

#include "game/platform/ConfigText.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/util/StandIns.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/Attribution/Attribution.h"
#include "Platform/OutsideKits/OutsideKits.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::String;

void CrashReporting::Init(String projectKey, String version, String third)
{
    if (!OutsideKits::CrashLog::Init(projectKey.ToUTF8(), version.ToUTF8(), third.ToUTF8()))
        ReravUveruv::Debug::LogError(ScriptRuntime::Ref<ScriptingObject>(String(Protocol::Startup::kCrashReportingAgain).Get()));
}

namespace
{
bool& AttributionStarted()
{
    static bool s_Started = false;
    return s_Started;
}
[[maybe_unused]] const bool s_AttributionReset = (ScriptRuntime::RegisterResetHook("AppsFlyerDelegate", [] {
                                                      AttributionStarted() = false;
                                                      ::Attribution::Reset();
                                                  }),
                                                  true);

void LogAttributionWarning(const char* text) { ReravUveruv::Debug::LogWarning(ScriptRuntime::Ref<ScriptingObject>(String(text).Get())); }
}

void AppsFlyerDelegate::Initialize()
{
    namespace Text = Protocol::Attribution;
    try
    {
        const std::string target = OptionalConfigText(Protocol::OutsideConfig::kServerTargetKey);
        bool production = false;
        for (const char* name : Text::kProductionTargets)
            production = production || target == name;
        if (!production)
            return;
        ::Attribution::SetDeveloperKey(OptionalConfigText(Protocol::OutsideConfig::kAttributionDeveloperKey));
        ::Attribution::SetAppId(OptionalConfigText(Protocol::OutsideConfig::kAttributionAppId));
        ::Attribution::SetDebugMode(false);
        ::Attribution::RequestConversionData();
        ::Attribution::TrackAppLaunch();
        AttributionStarted() = true;
    }
    catch (const std::exception&)
    {
        LogAttributionWarning(Text::kInitializeFailed);
    }
}

void AppsFlyerDelegate::TrackNPEComplete()
{
    namespace Text = Protocol::Attribution;
    if (!AttributionStarted())
        return;
    try
    {
        ::Attribution::TrackEvent(Text::kTutorialCompleteEvent, {{Text::kTutorialCompleteKey, Text::kTutorialCompleteValue}});
    }
    catch (const std::exception&)
    {
        LogAttributionWarning(Text::kTrackFailed);
    }
}

bool AppsFlyerDelegate::get_IsInitialized() { return AttributionStarted(); }

void AttributionCallbacks::Awake()
{
    const ScriptRuntime::WeakRef<AttributionCallbacks> self(this);
    OutsideKits::Attribution::AddConversionDataListener([self](const std::string& data) {
        const ScriptRuntime::Ref<AttributionCallbacks> callbacks = self.Lock();
        if (callbacks && ReravUveruv::Object::IsNativeObjectAlive(callbacks.Get()) && callbacks->get_isActiveAndEnabled() &&
            callbacks->onConversionData)
            callbacks->onConversionData(String(data));
    });
}


void RegisterOutsideServiceClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AttributionCallbacks>("", "AttributionCallbacks").Messages();
    RegisterSupportTicketClasses(image);
}

}
