#pragma once
// The shuttle missions: the adventures that offer them, the shuttles with their seats, the
// completion records, the shuttle requests, the predicted success chance and the crew order of a
// seat's picker.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/Rewards.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"

#include <vector>

namespace Game
{
class Crew;
class Faction;
class Item;
class NetMsgResponse;
class ShuttleAdventure;
class ShuttleBayPanel;
class ShuttleCrewSlot;
class ShuttleOverride;
class ShuttlePanel;
class ShuttleSlot;

enum class ShuttleState : int32_t
{
    Opened = 0,     // on offer until the timer ends
    InProgress = 1, // launched; the timer is the return
    Complete = 2,   // returned, waiting to be completed
    Expired = 3,    // the offer ran out (set on the client only)
};
KORVO_SERIALIZED_ENUM(ShuttleState, {"Opened", ShuttleState::Opened}, {"InProgress", ShuttleState::InProgress},
                      {"Complete", ShuttleState::Complete}, {"Expired", ShuttleState::Expired})

namespace Shuttles
{
// The outcome of a finished mission; the crew ids are looked up among the captain's crew (an id
// not found gives a null entry).
class Results final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Results, ScriptingObject)
public:
    bool success = false;
    ScriptRuntime::String narrativeText;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Crew>>> crew;

    void Serialize(IStreamSerializer& stream) override;
};
}

// The answer of a completion or a speed-up: the granted rewards, then the results.
class CompleteResponse final : public EphemeralResponse
{
    KORVO_SCRIPT_CLASS(CompleteResponse, EphemeralResponse)
public:
    ScriptRuntime::Ref<Shuttles::Results> results;

    void Serialize(IStreamSerializer& stream) override;
};

// Takes the answer; the speed-up after a video also reports a null answer when the request
// failed or was not sent.
using CompletionHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<CompleteResponse>)>;

// A shuttle mission: its faction, its offer or return timer, its seats and its rewards.
class Shuttle : public RootObject
{
    KORVO_SCRIPT_CLASS(Shuttle, RootObject)
public:
    using State = ShuttleState;
    using Slot = ShuttleSlot;
    using CrewArray = ScriptRuntime::Array<ScriptRuntime::Ref<Crew>>;
    // Seats beyond this index are refused (server data names the seat).
    static constexpr int32_t kMostSeats = 16;

    int32_t factionId = 0;
    ScriptRuntime::String name;
    ScriptRuntime::String description;
    int32_t state = 0; // a ShuttleState value
    Timestamp returnsAt; // the end of the state's period: the offer's expiry or the return
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ShuttleSlot>>> slots;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>> rewards;
    // Not serialized.
    ScriptRuntime::Ref<CrewArray> assignedCrew; // by seat
    ScriptRuntime::WeakRef<ShuttleAdventure> adventure;
    ScriptRuntime::Ref<ShuttleOverride> eventOverride;
    bool isCompleting = false;
    bool notificationsPending = false;

    State get_State() const { return State(state); }
    ScriptRuntime::Ref<ShuttleAdventure> get_Adventure() const { return adventure.Lock(); }
    // Complete, or in progress with the return time passed.
    bool IsCompletable() const;

    void SetAdventure(const ScriptRuntime::Ref<ShuttleAdventure>& owner);
    // The captain's first faction of the shuttle's faction id, or null.
    ScriptRuntime::Ref<Faction> GetFaction() const;

    // Seats the crew member (null empties the seat), growing the array to the seat.
    void SetCrew(int32_t seat, const ScriptRuntime::Ref<Crew>& crew);
    ScriptRuntime::Ref<Crew> CrewInSlot(int32_t seat) const;
    ScriptRuntime::Ref<CrewArray> AssignedCrew() const { return assignedCrew; }

    // Sends the completion once: nothing while one is in flight or before the mission is
    // completable. The handler gets the answer; a failure shows the standard error. Either end
    // lets a later call send again.
    void Complete(CompletionHandler handler);
    // Completes a completable mission; else asks to pay the speed-up cost, then sends it.
    void Speedup(CompletionHandler handler);
    // After a watched video: completes a completable mission, else sends the video speed-up. The
    // handler hears every end: the answer, or null after a failure (the UI unlocked) or when a
    // completion is already in flight.
    void SpeedupWithAd(CompletionHandler handler);
    // The premium currency the speed-up costs now.
    int32_t SpeedUpCost() const;

    // By return time: 1 when other is null, -1 when this one ends earlier, else 1 (equal times
    // give 1 both ways: no ordering for a sort).
    int32_t CompareTo(const ScriptRuntime::Ref<Shuttle>& other) const;
    // The strict ordering of shuttle sorts: the earlier return first, null last.
    static bool EndsEarlier(const ScriptRuntime::Ref<Shuttle>& a, const ScriptRuntime::Ref<Shuttle>& b);
    // Stable sort by EndsEarlier.
    static void SortByEnd(std::vector<ScriptRuntime::Ref<Shuttle>>& shuttles);

    // Replaces the return notifications: cancelled, then scheduled again while in progress.
    void UpdateNotifications();
    static ScriptRuntime::String NotificationTag(int32_t shuttleId);

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kShuttle); }
    void Serialize(IStreamSerializer& stream) override;

private:
    void SendComplete(CompletionHandler handler, bool reportEveryEnd);
    void SendSpeedup(bool withAd, CompletionHandler handler);
};

// One seat of a shuttle: who may sit in it and what the sitter's skills are worth.
class ShuttleSlot final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ShuttleSlot, ScriptingObject)
public:
    using SkillGroup = std::vector<ScriptRuntime::String>;

    int32_t minLevel = 0;
    ScriptRuntime::String requiredTrait; // null: none
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>> traitBonuses;
    std::vector<SkillGroup> skillGroups; // alternatives; the names of one group add up
    ScriptRuntime::WeakRef<Shuttle> shuttle;

    void SetShuttle(const ScriptRuntime::Ref<Shuttle>& owner) { shuttle = owner; }
    ScriptRuntime::Ref<Shuttle> get_Shuttle() const { return shuttle.Lock(); }
    // Replaces the groups (names are parsed once; an unknown one logs a warning and counts 0).
    void SetSkillGroups(std::vector<SkillGroup> groups);

    // Idle or picked for a seat here, at least MinLevel, with the required trait when one is set.
    bool ValidateCrew(const ScriptRuntime::Ref<Crew>& crew) const;
    // What the crew member is worth in this seat with the consumable (may be null); 0 for none.
    float CalcSkillValue(const ScriptRuntime::Ref<Crew>& crew, const ScriptRuntime::Ref<Item>& item) const;
    // The running shuttle event's multiplier of the crew member; 1 for none.
    float GetBonusMultiplier(const ScriptRuntime::Ref<Crew>& crew) const;

    void Serialize(IStreamSerializer& stream) override;

private:
    void ParseSkills();
    std::vector<std::vector<Skill>> m_Skills; // skillGroups parsed; None for an unknown name
};

// One faction's offer of shuttle missions: the token it may need, its difficulty, length and map
// position, and its shuttles.
class ShuttleAdventure : public RootObject
{
    KORVO_SCRIPT_CLASS(ShuttleAdventure, RootObject)
public:
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    int32_t factionId = 0;
    int32_t tokenArchetypeId = 0; // 0: no token
    float challenge = 0.0f;       // difficulty per seat
    int32_t durationSeconds = 0;
    float x = 0.0f, y = 0.0f;     // map position
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Shuttle>>> shuttles;

    // The quantity of the captain's items of the token archetype.
    int32_t GetTokenCount() const;
    ScriptRuntime::Ref<Faction> GetFaction() const;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kShuttleAdventure); }
    void Serialize(IStreamSerializer& stream) override;
};

// A redeemed shuttle token's answer: the shuttle it started.
class RedeemTokenResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(RedeemTokenResponse, ScriptingObject)
public:
    int32_t shuttleId = 0;

    void Serialize(IStreamSerializer& stream) override;
};

// The chance curve of a mission: p = 1 / (1 + e^(−k (sum / denominator − x0))), with the
// denominator max(1, challenge × seats + modifier); no seat value (sum ≤ 0) gives 0.
struct ShuttleChance
{
    // p in [0, 1].
    static float Of(float sum, int32_t seats, float challenge, int32_t challengeModifier, float steepness, float midpoint);
    // p × 100 truncated, 0 to 100.
    static int32_t Percent(float chance);
};


// The shuttle requests; each id goes as its decimal text.
class ShuttleMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    // The member of a redeemed token's answer: the shuttle type name.
    static constexpr const char* kRedeemTokenKey = Protocol::ObjectType::kShuttle;

    // The crew ids in list order as one text; the consumable's id (0: none); when a crew member is
    // not the captain's own, the seat of the first such.
    static void Start(int32_t shuttleId, const std::vector<ScriptRuntime::Ref<Crew>>& crew, int32_t consumableItemId, Callback onSuccess,
                      Callback onError);
    static void Complete(int32_t shuttleId, Callback onSuccess, Callback onError);
    static void Speedup(int32_t shuttleId, Callback onSuccess, Callback onError);
    static void SpeedupWithAd(int32_t shuttleId, Callback onSuccess, Callback onError);
    static void PurchaseShuttleBay(Callback onSuccess, Callback onError);
    // POST with the token item's id.
    static void RedeemToken(int32_t itemId, Callback onSuccess, Callback onError);
    // GET on the shuttle type name with the shuttle id.
    static void Update(int32_t shuttleId, Callback onSuccess, Callback onError);
};

void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image);
// After the items' classes: the completion answer extends their rewards response.
void RegisterShuttleResponseClasses(ScriptRuntime::ImageBuilder& image);
}
