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

// A named event of the game (category, subcategory and value optional); Send adds it to the batch.
class CustomEvent
{
public:
    explicit CustomEvent(std::string name) : m_Name(std::move(name)) {}
    CustomEvent& Category(std::string text)
    {
        m_Category = std::move(text);
        return *this;
    }
    void Send() const;

private:
    std::string m_Name, m_Category;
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
    // A custom event: its name and category.
    static void TrackCustom(const std::string& name, const std::string& category);
    static const std::vector<Tracked>& TrackedEvents();
};
}
