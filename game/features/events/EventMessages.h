#pragma once
// The event requests (one NetMsg call each, parameters in order, numbers in decimal), the answer
// records some of them bring, the ranked-rewards and threshold list sources, and the gather screen
// and faction store button as far as the requests reach them.
//
//     EventMessages::Leaderboard(event->instanceId, 50, String(Protocol::Startup::kTopMode), onSuccess, onError);

#include "game/core/net/NetMsg.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include <memory>
#include <vector>

namespace Game
{
class AdventurePool;
class GameEvent;
class RankBracket;
class ThresholdReward;
class ThresholdRewardOwner;

class EventMessages
{
public:
    // POST with the event's id (not its instance id).
    static Ref<NetMsg> Open(int32_t id, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    // The rest carry the event's instance id.
    static Ref<NetMsg> Refresh(int32_t instanceId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> RefreshAll(CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> RefreshCurrentPhase(int32_t instanceId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> RefreshVictoryPoints(int32_t instanceId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> ClaimThresholdRewards(int32_t instanceId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> ClaimRankRewards(int32_t instanceId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> PrepareForResolution(int32_t instanceId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> SquadronRank(int32_t instanceId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    // mode: the top mode or the around-me mode of the protocol.
    static Ref<NetMsg> Leaderboard(int32_t instanceId, int32_t count, String mode, CallbackDelegate onSuccess = {},
                                   CallbackDelegate onError = {});
    static Ref<NetMsg> SquadronLeaderboard(int32_t instanceId, int32_t count, String mode, CallbackDelegate onSuccess = {},
                                           CallbackDelegate onError = {});
    static Ref<NetMsg> StartExpedition(int32_t instanceId, int32_t phaseIndex, CallbackDelegate onSuccess = {},
                                       CallbackDelegate onError = {});
    static Ref<NetMsg> SpeedupExpeditionAttempt(int32_t instanceId, int32_t phaseIndex, CallbackDelegate onSuccess = {},
                                                CallbackDelegate onError = {});
    static Ref<NetMsg> DestroyExpeditionAttempt(int32_t instanceId, int32_t phaseIndex, CallbackDelegate onSuccess = {},
                                                CallbackDelegate onError = {});
};

// [SECTION] Answer records

class LeaderboardResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(LeaderboardResponse, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<LeaderboardEntry>>> entries;
    int32_t rank = 0; // the asking player's own
    int32_t auxCount = 0; // kept

    void Serialize(IStreamSerializer& stream) override;
};

class SquadronLeaderboardEntry final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(SquadronLeaderboardEntry, ScriptingObject)
public:
    int64_t squadronId = 0;
    String name;
    int32_t rank = 0;
    int32_t score = 0;

    void Serialize(IStreamSerializer& stream) override;
};

class SquadronLeaderboardResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(SquadronLeaderboardResponse, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<SquadronLeaderboardEntry>>> entries;

    void Serialize(IStreamSerializer& stream) override;
};

class SquadronRankResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(SquadronRankResponse, ScriptingObject)
public:
    int32_t rank = 0;

    void Serialize(IStreamSerializer& stream) override;
};

class ResolutionResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ResolutionResponse, ScriptingObject)
public:
    int32_t rank = 0;
    int32_t squadronRank = 0; // 0 or less: none
    String squadronText;     // shown instead of a squadron rank
    int32_t factionId = 0;

    void Serialize(IStreamSerializer& stream) override;
};

// [SECTION] List rows and sources

// The solo or squadron rank brackets with the rank to highlight (0: none).
class RankBracketSource final : public IListSource
{
public:
    RankBracketSource(ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<RankBracket>>> shown, int32_t highlighted)
        : brackets(std::move(shown)), rank(highlighted)
    {
    }
    int32_t get_Count() override;
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) override;

    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<RankBracket>>> brackets;
    int32_t rank = 0;
};

// One threshold track: the event's own or a goal's. The owner (a script object) is kept alive.
class ThresholdRewardSource final : public IListSource
{
public:
    template <class Owner>
    explicit ThresholdRewardSource(const ScriptRuntime::Ref<Owner>& track) : keep(track), owner(track.Get())
    {
    }
    int32_t get_Count() override;
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) override;
    // The first threshold not yet claimed; 0 when all are, or there is none.
    int32_t FindInterestingIndex() const;

    ScriptRuntime::Ref<ScriptingObject> keep;
    const ThresholdRewardOwner* owner = nullptr;
};

// [SECTION] Screens

// Where the gather screen opens: the event's instance id and the pool (0: none chosen). Screens
// that lead away from it (item sources, crafting) come back through it.
class GatherPanelContext final : public QuestContext
{
    KORVO_SCRIPT_CLASS(GatherPanelContext, QuestContext)
public:
    int32_t eventId = 0;
    int32_t poolId = 0;
    // Looked up afresh on every call, so the context outlives replaced events and pools.
    // The signed-in captain's first event of that instance, or null.
    ScriptRuntime::Ref<GameEvent> get_GameEvent() const;
    // The first pool of that id in the event's gather content; null for pool 0, no event or
    // another kind of content.
    ScriptRuntime::Ref<AdventurePool> get_AdventurePool() const;
    // Both reopen the gather screen with this context.
    void Resume() override;
    void OnCancel() override;
};

void RegisterEventMessagesClasses(ScriptRuntime::ImageBuilder& image);
}
