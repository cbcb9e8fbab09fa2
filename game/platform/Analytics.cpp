#include "game/platform/Analytics.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
std::vector<AnalyticsTracker::Tracked>& Events()
{
    static std::vector<AnalyticsTracker::Tracked> s_Events;
    return s_Events;
}
[[maybe_unused]] const bool s_EventsReset = (ScriptRuntime::RegisterResetHook("AnalyticsTracker.events", [] { Events().clear(); }), true);
}

void AnalyticsTracker::TrackEvent(int64_t accountId, const KorvoCacheCleanEvent& event)
{
    Events().push_back({accountId, KorvoCacheCleanEvent::kName, event.success, event.error});
}

const std::vector<AnalyticsTracker::Tracked>& AnalyticsTracker::TrackedEvents() { return Events(); }

void AnalyticsTracker::Initialize(std::string address, int64_t realmId, std::string realmName, int32_t timeoutSeconds, int32_t capacity)
{
    StandInCalls::Record("AnalyticsTracker.Initialize(" + address + ", " + std::to_string(realmId) + ", " + realmName + ", " +
                         std::to_string(timeoutSeconds) + ", " + std::to_string(capacity) + ")");
}
}
