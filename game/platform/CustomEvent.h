#pragma once
// The game's dictionary analytics events. A CustomEvent is a small ordered dictionary of text keys
// and values built in one expression and handed over with Send (batched) or SendImmediate (posted
// at once with the event in the query). CustomEventBatchManager keeps the sent events in one list
// stored in PlayerPrefs across restarts and posts it as an ASCII JSON array, batchDelay seconds
// after the first event of a batch or at once when the list reaches batchLimit; it is off until
// SetServer. RestoreTutorial and SkipTutorial are two fixed events posted at once.
//
// Posts are fire-and-forget: no response is looked at, nothing is retried. Everything runs on the
// main thread, the sends as coroutines of the platform host.

#include "game/core/json/ArrayDict.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ReravUveruv
{
class WWW;
}

namespace Game
{
namespace AnalyticsAddress
{
// The pattern with each "{i}" replaced by the i-th argument.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);
}

class CustomEvent
{
public:
    explicit CustomEvent(ScriptRuntime::String name);
    // The source (the calling component) is ignored.
    CustomEvent(const ScriptingObject* source, ScriptRuntime::String name);

    CustomEvent& Category(ScriptRuntime::String category);
    CustomEvent& Subcategory(ScriptRuntime::String subcategory);
    CustomEvent& Gameplace(ScriptRuntime::String gameplace);
    CustomEvent& Value(ScriptRuntime::String value);
    // The value key holds the decimal text, the number key the number.
    CustomEvent& Value(int32_t value);

    // Stamps and batches the dictionary (the batch holds this event's own dictionary).
    void Send();
    // Posts the event at once in the query of a one-field form; no timestamp.
    void SendImmediate();

    const Json::Value& Dictionary() const { return m_Dictionary; }
    // The address SendImmediate built (empty before).
    const std::string& RequestAddress() const { return m_Address; }

    // Posts what is pending under the old settings, keeps the new ones and turns the batcher on.
    static void SetServer(ScriptRuntime::String address, int64_t realmId, ScriptRuntime::String realmName, int64_t playerId);
    static const std::string& ServerAddress();
    static int64_t RealmId();
    static const std::string& RealmName();
    static int64_t PlayerId();

private:
    CustomEvent& Set(std::string_view key, const Json::Value& value);

    Json::Value m_Dictionary;
    std::string m_Address;
};

class CustomEventBatchManager
{
public:
    static void AddCustomEventToBatch(const Json::Value& dictionary);
    // Posts the whole batch (even an empty one) and empties the list and the store before the
    // request starts; null when the batcher is off.
    static ScriptRuntime::Ref<ReravUveruv::WWW> SendBatchNow();
    static void Activate();
    static void EnsureBatchData();
    static std::vector<Json::Value> LoadBatchFromDisk();
    static void SaveBatchToDisk();
    static bool AttemptBatchSendSchedule();
    static ScriptRuntime::IEnumeratorRef DelayedBatchSend();
    static int32_t get_batchDelay();
    static int32_t get_batchLimit();

    static bool IsActive();
    static bool IsSendScheduled();
    // The events pending in memory (loaded from the store when first needed).
    static const std::vector<Json::Value>& Batch();
    // The batch's JSON text, non-ASCII characters escaped.
    static std::string BatchText();
    // Forgets the process's state, as a new process starts (the store stays).
    static void ResetProcessState();
};

// The two fixed tutorial events, posted at once on the given host.
class TutorialAnalyticsEvent
{
public:
    void Send();
    const std::string& RequestAddress() const { return m_Address; }

protected:
    TutorialAnalyticsEvent(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, std::string_view suffix, ScriptRuntime::String server,
                           int64_t realmId, ScriptRuntime::String realmName, int64_t playerId);

private:
    ScriptRuntime::WeakRef<ReravUveruv::ViroZizuvadez> m_Host;
    std::string m_Address;
};

class RestoreTutorial final : public TutorialAnalyticsEvent
{
public:
    RestoreTutorial(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, ScriptRuntime::String server, int64_t realmId,
                    ScriptRuntime::String realmName, int64_t playerId);
};

class SkipTutorial final : public TutorialAnalyticsEvent
{
public:
    SkipTutorial(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, ScriptRuntime::String server, int64_t realmId,
                 ScriptRuntime::String realmName, int64_t playerId);
};
}
