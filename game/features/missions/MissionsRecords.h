#pragma once
// The server object classes of this folder and the mission records the captain holds.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/missions/MasteryLevel.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <map>
#include <string>
#include <vector>

namespace Game
{
class Character;
class Faction;
class NetMsgResponse;
class Mission;
class StarSystem;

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

// One faction's part in a dispute.
KORVO_DATA_RECORD(DisputeFactionData)
    int32_t factionId;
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
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<DisputeFactionData>>> factionData;
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> missionIds; // sent for some disputes only

    using FactionList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Faction>>>;
    // The factions of the known list (the captain's) that take part, in the order of the dispute's data.
    FactionList GetFactions(const FactionList& known) const;
    // The dispute's data for the faction, or none.
    ScriptRuntime::Ref<DisputeFactionData> GetFactionData(int32_t factionId) const;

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

    // The star system of the quest's place on the map, or none (no place, or an unknown one).
    ScriptRuntime::Ref<StarSystem> FindPlace() const;
    // The base quest can be handed in anywhere until it is completed.
    virtual bool CanRedeemAt(const ScriptRuntime::String&) const { return status != kCompleted; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kQuest); }
    void Serialize(IStreamSerializer& stream) override;

    static ScriptRuntime::Ref<Quest> QuestFactory(const Json::ArrayDict& payload);
};

namespace Quests
{
// The jackpot of a quest's mastery level: its id and whether it was claimed (the crafting
// jackpot of the items folder is another class).
KORVO_DATA_RECORD(Jackpot)
    int32_t id;
    bool claimed;
};
}

// One mastery level of a replayable quest: its jackpots.
KORVO_DATA_RECORD(QuestMastery)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Quests::Jackpot>>> jackpots;
};

// A quest of a mission's list, as the mission screens replay it.
KORVO_DATA_RECORD(ReplayableQuest)
    int32_t id;
    ScriptRuntime::String symbol;
    // One entry per mastery level, indexed by MasteryLevel; none until sent.
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QuestMastery>>> mastery;
};

// A quest's completion count: done of total.
KORVO_DATA_RECORD(Completion)
    int32_t done;
    int32_t total;
    // done / total × 100; 0 for no total.
    float get_PercentComplete() const { return total == 0 ? 0.0f : float(done) / float(total) * 100.0f; }
};

// The completion of one mastery level, before and after a result.
KORVO_DATA_RECORD(CompletionProgress)
    MasteryLevel masteryLevel;
    ScriptRuntime::Ref<Completion> before;
    ScriptRuntime::Ref<Completion> after;
};

// A quest result's mastery progress: the mastery level it unlocked (-1 none) and the completion
// progress; it serializes itself into the object that holds it, without a key of its own.
KORVO_DATA_RECORD(MasteryProgress)
    int32_t unlockedMastery;
    ScriptRuntime::Ref<CompletionProgress> progress;

    void Init() { unlockedMastery = -1; }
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
    int32_t missionType; // 0 standard, else a cadet challenge or an expedition
    ScriptRuntime::Ref<Quest> currentQuest;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ReplayableQuest>>> quests; // null until sent
    bool hideQuests; // client-side: the HUD does not show its quests
    float percentComplete; // 0 to 100; 100 for a finished mission

    float get_PercentComplete() const { return percentComplete; }

    bool IsActive() const { return state == 1; }
    bool get_IsStandard() const { return missionType == 0; }
    bool ShowQuests() const { return !hideQuests; }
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

using MissionCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Mission>)>;
using MissionsCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Mission>>>)>;

// Batches the requests for missions the captain does not hold complete; owned by the captain.
// A request for missions all complete calls back inside the call. Otherwise the missing ids and
// symbols are queued (a held, incomplete mission loses its quest list), the callback waits under
// its key, and one fetch per frame at most, at the end of the frame, asks for everything queued;
// after it succeeds every waiting callback is asked again, in registration order, without the
// lock: complete ones run, the others wait for a later batch. A failure drops the callbacks.
class MissionFetcher final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MissionFetcher, ScriptingObject)
public:
    ScriptRuntime::WeakRef<Character> owner;

    static ScriptRuntime::Ref<MissionFetcher> New(const ScriptRuntime::Ref<Character>& owner);
    static bool IsMissionComplete(const ScriptRuntime::Ref<Mission>& mission);

    void FetchById(int32_t id, MissionCallback callback, bool lockUI);
    void FetchBySymbol(ScriptRuntime::String symbol, MissionCallback callback, bool lockUI);
    void FetchMultiById(std::vector<int32_t> ids, MissionsCallback callback, bool lockUI);

    // What waits for the next batch.
    bool get_FetchScheduled() const { return fetchScheduled; }
    bool get_PendingLock() const { return pendingLock; }

private:
    ScriptRuntime::Ref<Mission> Held(int32_t id) const;
    ScriptRuntime::Ref<Mission> HeldBySymbol(const ScriptRuntime::String& symbol) const;
    void QueueId(int32_t id);
    void QueueSymbol(const std::string& symbol);
    void Schedule(bool lockUI);
    ScriptRuntime::IEnumeratorRef FetchQueued();
    struct Batch
    {
        std::vector<std::pair<int32_t, MissionCallback>> byId;
        std::vector<std::pair<std::string, MissionCallback>> bySymbol;
        std::vector<std::pair<std::vector<int32_t>, MissionsCallback>> byIds;
    };
    void Completed(Batch batch);

    std::vector<int32_t> queuedIds;
    std::vector<std::string> queuedSymbols;
    std::vector<std::pair<int32_t, MissionCallback>> byId;
    std::vector<std::pair<std::string, MissionCallback>> bySymbol;
    std::vector<std::pair<std::vector<int32_t>, MissionsCallback>> byIds;
    bool pendingLock = false;
    bool fetchScheduled = false;
};

using ResponseCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;

// The mission requests the captain's record makes.
class MissionMessages
{
public:
    // GET with every id, then every symbol, each under its repeated key.
    static void Info(const std::vector<int32_t>& ids, const std::vector<std::string>& symbols, ResponseCallback onSuccess,
                     ResponseCallback onError);
    // POST with the mission id and the cadet switch.
    static void EnterCadet(int32_t missionId, ResponseCallback onSuccess, ResponseCallback onError);
};


void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image);
}
