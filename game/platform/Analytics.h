#pragma once
// The typed analytics path. Each event knows its operation code and its payload dictionary;
// AnalyticsTracker (a singleton component kept across scenes) wraps a tracked event's payload
// text with the gamer tag into an AnalyticsEventRequest and posts it at once, or adds it to a
// persistent batch (capacity 100, time-out 60 s, heartbeat 1 s) whose expired batches
// AnalyticsService posts as UTF-8 JSON arrays, one post per gamer tag.

#include "game/core/json/ArrayDict.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/platform/BatchManager.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game
{
// One tracked event: the gamer tag and the payload's JSON text.
class AnalyticsEventRequest final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(AnalyticsEventRequest, ScriptingObject)
public:
    int64_t gamerTag = 0;
    ScriptRuntime::String payload;

    static ScriptRuntime::Ref<AnalyticsEventRequest> New(int64_t gamerTag, ScriptRuntime::String payload);
    int64_t get_GamerTag() const { return gamerTag; }
    ScriptRuntime::String get_Payload() const { return payload; }
    // The gamer tag, then the payload.
    void Serialize(IStreamSerializer& stream) override;
};

class IAnalyticsEvent
{
public:
    virtual ~IAnalyticsEvent() = default;
    virtual std::string get_OpCode() const = 0;
    // A new dictionary of the event's keys and values.
    virtual Json::Value Payload() const = 0;
};

class IAnalyticsTracker
{
public:
    virtual ~IAnalyticsTracker() = default;
    virtual void TrackEvent(int64_t gamerTag, const IAnalyticsEvent& event, bool immediate) = 0;
};

namespace AnalyticsEvents
{
// The tracker's own custom event: operation, name, then category, subcategory, number and
// timestamp when present, then the custom payload's JSON text when it has an entry.
class CustomEvent : public IAnalyticsEvent
{
public:
    explicit CustomEvent(std::string name, std::optional<int64_t> value = std::nullopt, std::optional<std::string> category = std::nullopt,
                         std::optional<std::string> subcategory = std::nullopt);
    std::string get_OpCode() const override;
    Json::Value Payload() const override;
    // Null in this class.
    virtual Json::Value CustomPayload() const;

    std::string name;
    std::optional<std::string> category;
    std::optional<std::string> subcategory;
    std::optional<int64_t> value;
    std::optional<int64_t> timestamp;
};
}

class TutorialCommandEvent final : public AnalyticsEvents::CustomEvent
{
public:
    TutorialCommandEvent(std::string commandName, std::string tutorialName, std::string tutorialStateName, int32_t tutorialStateOrder);
    Json::Value CustomPayload() const override;

    std::string CommandName, TutorialName, TutorialStateName;
    int32_t TutorialStateOrder;
};

class SampleCustomEvent final : public AnalyticsEvents::CustomEvent
{
public:
    SampleCustomEvent(std::string first, std::string second, int64_t number);
    Json::Value CustomPayload() const override;

private:
    std::string m_First, m_Second;
};

// A clean of the download cache: success, or the failure's message.
class KorvoCacheCleanEvent final : public AnalyticsEvents::CustomEvent
{
public:
    KorvoCacheCleanEvent();
    explicit KorvoCacheCleanEvent(std::string failure);
    Json::Value CustomPayload() const override;

    bool success = true;
    std::string error;
};

// A state change of a tutorial (sent at once by the tutorial state machine).
class TutorialEvent final : public IAnalyticsEvent
{
public:
    TutorialEvent(std::string tutorial, std::string tutorialId, bool completed, std::string stateName, int32_t stateOrder);
    std::string get_OpCode() const override;
    Json::Value Payload() const override;

private:
    std::string m_Tutorial, m_TutorialId;
    bool m_Completed;
    std::string m_StateName;
    int32_t m_StateOrder;
};

class AnalyticsService
{
public:
    AnalyticsService(std::string server, int64_t realmId, std::string realmName);
    const std::string& BaseAddress() const { return m_BaseAddress; }
    void SendAnalyticsEvent(const AnalyticsEventRequest& request);
    // One post per gamer tag, in the order the tags first occur; an empty batch posts nothing.
    void SendAnalyticsEventBatch(const BatchItems<AnalyticsEventRequest>& requests);
    ScriptRuntime::IEnumeratorRef AnalyticsEventBatchRequest(int64_t gamerTag, std::vector<std::string> payloads);

private:
    std::string m_BaseAddress;
};

class AnalyticsTracker final : public ReravUveruv::ViroZizuvadez, public IAnalyticsTracker
{
    KORVO_SCRIPT_CLASS(AnalyticsTracker, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kCapacity = 100;
    static constexpr double kTimeoutSeconds = 60.0;
    static constexpr float kHeartbeatSeconds = 1.0f;

    // The tracker, made on a new object kept across scene loads when there is none.
    static ScriptRuntime::Ref<AnalyticsTracker> get_Instance();
    static bool get_Exists();
    void Awake();
    void OnDestroy();

    // Once: the service, the batch's capacity and time-out, a flush of what is pending, the heartbeat.
    void Initialize(ScriptRuntime::String server, int64_t realmId, ScriptRuntime::String realmName, int32_t timeoutSeconds, int32_t capacity);
    void TrackEvent(int64_t gamerTag, const IAnalyticsEvent& event, bool immediate) override;
    void OnBatchExpired(const BatchItems<AnalyticsEventRequest>& requests);

    bool get_Initialized() const { return m_Initialized; }
    PersistentBatchManager<AnalyticsEventRequest>& BatchManager();
    const AnalyticsService* Service() const { return m_Service.get(); }

private:
    std::shared_ptr<PersistentBatchManager<AnalyticsEventRequest>> m_Batch;
    std::unique_ptr<AnalyticsService> m_Service;
    bool m_Initialized = false;
};

void RegisterAnalyticsClasses(ScriptRuntime::ImageBuilder& image);
}
