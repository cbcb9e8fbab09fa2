#pragma once
// The arena records the captain holds: ship-match divisions and the reward period (the gauntlet is
// game/features/arena/gauntlet/Gauntlet.h).

#include "game/core/net/NetMsg.h"
#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"

#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace Game
{
class Crew;
class ImageRef;
class RewardTier;
class Ship;
class ShipInfo;
class ShipSetup;

// A ship-match division: the ships and crew it admits, the player's rank and defending setup, and
// the reward tiers. A server object, updated in place by the answers that carry it.
class Division : public RootObject
{
    KORVO_SCRIPT_CLASS(Division, RootObject)
public:
    using ShipList = ScriptRuntime::List<ScriptRuntime::Ref<Ship>>;
    using TierArray = ScriptRuntime::Array<ScriptRuntime::Ref<RewardTier>>;

    int32_t tier = 0; // 0 to 2 have their own image and colour
    ScriptRuntime::String name;
    ScriptRuntime::String description;
    int32_t minShipRarity = 0;
    int32_t maxShipRarity = 0;
    int32_t maxCrewRarity = 0;
    ScriptRuntime::Ref<ShipSetup> shipSetup; // null until the player saved one
    int32_t size = 0;
    int32_t rank = -1; // -1 not fetched, 0 unranked, 1 the top
    int32_t rewardSizeCap = 0; // 0 or less: no cap
    ScriptRuntime::Ref<TierArray> rewardTiers; // best first; null until fetched

    // Client-only.
    int32_t previousRank = -1;
    float rankStaleTime = 0.0f; // on the application clock
    bool unlockPending = false; // set by the captain's unlock check, cleared by the division item
    ScriptRuntime::Delegate<void()> RankChanged;
    ScriptRuntime::Delegate<void()> RewardsChanged;

    ScriptRuntime::String GetObjectTypeName() override;
    // A visit of the rank restarts the rank lifetime and raises RankChanged; one of the tiers raises
    // RewardsChanged.
    void Serialize(IStreamSerializer& stream) override;

    // Rarity within minShipRarity..maxShipRarity, both ends included; false for null.
    bool CanUseShip(const ScriptRuntime::Ref<ShipInfo>& ship) const;
    // The crew member's maximum rarity at most maxCrewRarity; false for null.
    bool CanUseCrew(const ScriptRuntime::Ref<Crew>& crew) const;
    bool CanUseAny(const ScriptRuntime::Ref<ShipList>& ships) const;
    int32_t CountUsable(const ScriptRuntime::Ref<ShipList>& ships) const;

    // "" before the rank is fetched, the unranked text for 0, else label, separator and rank.
    ScriptRuntime::String RankDescription() const;
    // rewardSizeCap when it is above 0 and below size, else size.
    int32_t SizeForRewardCalculation() const;
    bool get_HasFetchedRank() const { return rank >= 0; }
    // The clock strictly past rankStaleTime.
    bool get_IsRankStale() const;
    ScriptRuntime::Ref<ImageRef> GetDivisionImage() const;
    ReravUveruv::Color GetDivisionColor() const;

    void add_RankChanged(const ScriptRuntime::Delegate<void()>& listener) { RankChanged += listener; }
    void remove_RankChanged(const ScriptRuntime::Delegate<void()>& listener) { RankChanged -= listener; }
    void add_RewardsChanged(const ScriptRuntime::Delegate<void()>& listener) { RewardsChanged += listener; }
    void remove_RewardsChanged(const ScriptRuntime::Delegate<void()>& listener) { RewardsChanged -= listener; }
    // Runs the action when it is set.
    void DispatchEvent(const ScriptRuntime::Delegate<void()>& action) const;
};

// The arena's reward period. When an active period ends, one timer request goes out; the flag falls
// back with its answer or the next timer the server sends.
KORVO_DATA_RECORD(RewardTimer)
    bool active = false;
    bool open = false; // matches are open
    Timestamp endTime;
    bool refreshRequested = false; // client-only

    bool get_Stale() const { return active && endTime.get_IsComplete(); }
    // Called every second by the screens: sends the timer request once per expiry. A failed request
    // leaves refreshRequested set, so nothing more is asked until the server sends the timer again.
    void CheckForRefresh();
    void OnRefreshResponse(const ScriptRuntime::Ref<NetMsgResponse>& response);
};

void RegisterArenaClasses(ScriptRuntime::ImageBuilder& image);
}
