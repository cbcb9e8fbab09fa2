#include "game/platform/OutsideServices.h"

#include "game/platform/ConfigText.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/store/PurchaseDelegate.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/Attribution/Attribution.h"
#include "Platform/OutsideKits/OutsideKits.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <map>
#include <string>
#include <utility>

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
    // The purchase glue's analytics and attribution reports.
    PurchaseDelegate::Reports reports;
    reports.analytics = [](const std::string& name, const std::string& category, const std::string& subcategory, const std::string& value) {
        CustomEvent(String(name)).Category(String(category)).Subcategory(String(subcategory)).Value(String(value)).Send();
    };
    reports.attributionStarted = [] { return AppsFlyerDelegate::get_IsInitialized(); };
    reports.setCurrencyCode = [](const std::string& code) { ::Attribution::SetCurrencyCode(code); };
    reports.trackEvent = [](const std::string& name, const std::map<std::string, std::string>& values) { ::Attribution::TrackEvent(name, values); };
    PurchaseDelegate::SetReports(std::move(reports));
    image.Class<AttributionCallbacks>("", "AttributionCallbacks").Messages();
    RegisterSupportTicketClasses(image);
}

}
