#pragma once
// The server object classes of this folder and the mission records the captain holds.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"

namespace Game
{
class Character;

// A finished dispute.
class History : public RootObject
{
    KORVO_SCRIPT_CLASS(History, RootObject)
public:
    int32_t episode;
    float mapX, mapY;
    bool completed;
    bool hidden;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kHistory); }
    void Serialize(IStreamSerializer& stream) override;
};

// A running dispute.
class Dispute : public RootObject
{
    KORVO_SCRIPT_CLASS(Dispute, RootObject)
public:
    ScriptRuntime::String symbol;
    int32_t descriptionId;
    int32_t episode;
    float mapX, mapY;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kDispute); }
    void Serialize(IStreamSerializer& stream) override;
};

// A quest; QuestFactory makes the class of a quest record's kind.
class Quest : public RootObject
{
    KORVO_SCRIPT_CLASS(Quest, RootObject)
public:
    static constexpr int32_t kCompleted = 2;
    ScriptRuntime::String symbol;
    int32_t status; // 0 initial, 2 completed
    ScriptRuntime::String place; // the map place where it is played; none without one

    // The base quest can be handed in anywhere until it is completed.
    virtual bool CanRedeemAt(const ScriptRuntime::String&) const { return status != kCompleted; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kQuest); }
    void Serialize(IStreamSerializer& stream) override;

    static ScriptRuntime::Ref<Quest> QuestFactory(const Json::ArrayDict& payload);
};

// A mission: state 1 active, 2 completed.
class Mission : public RootObject
{
    KORVO_SCRIPT_CLASS(Mission, RootObject)
public:
    ScriptRuntime::String symbol;
    int32_t state; // 1 active, 2 completed
    bool completed;
    ScriptRuntime::String place; // its own map place, or none
    float mapX, mapY;
    int32_t disputeId; // 0 when it belongs to none

    bool IsActive() const { return state == 1; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kMission); }
    void Serialize(IStreamSerializer& stream) override;
};

// The running away-team challenge: the id of its quest.
KORVO_DATA_RECORD(ConflictProgress)
    int32_t questId;
};

// The cadet-challenge schedule: the current mission (0 when none) and when its challenge ends.
KORVO_DATA_RECORD(Schedule)
    int32_t currentMissionId;
    Timestamp endsAt;
};

// Batches the requests for missions the captain does not hold; owned by the captain.
class MissionFetcher final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MissionFetcher, ScriptingObject)
public:
    ScriptRuntime::WeakRef<Character> owner;

    static ScriptRuntime::Ref<MissionFetcher> New(const ScriptRuntime::Ref<Character>& owner);
};


void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image);
}
