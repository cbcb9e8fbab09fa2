#include "game/platform/Analytics.h"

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

void AnalyticsTracker::TrackCustom(const std::string& name, const std::string& category)
{
    Events().push_back({0, name, true, std::string(), category});
}

void CustomEvent::Send() const { AnalyticsTracker::TrackCustom(m_Name, m_Category); }

const std::vector<AnalyticsTracker::Tracked>& AnalyticsTracker::TrackedEvents() { return Events(); }
}
