#pragma once
// The analytics events the start-up sends so far, and the tracker they go through. Until the
// analytics batching lands, the tracker keeps the events it was given, in order.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
// A download-cache clean: success without an error, else the error's text.
struct KorvoCacheCleanEvent
{
    static constexpr char kName[] = "cache_clean";
    KorvoCacheCleanEvent() = default;
    explicit KorvoCacheCleanEvent(std::string failure) : success(false), error(std::move(failure)) {}
    bool success = true;
    std::string error;
};


class AnalyticsTracker
{
public:
    struct Tracked
    {
        int64_t accountId;
        std::string name;
        bool success;
        std::string error;
        std::string category = {};
    };
    static void TrackEvent(int64_t accountId, const KorvoCacheCleanEvent& event);
    // Once: the analytics service and its batch (recorded until the analytics batching lands).
    static void Initialize(std::string address, int64_t realmId, std::string realmName, int32_t timeoutSeconds, int32_t capacity);
    static const std::vector<Tracked>& TrackedEvents();
};
}
