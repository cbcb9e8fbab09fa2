#pragma once
// The arena's records: a division's saved defending setup and its working form, the reward tiers,
// opponents, leaderboard pages and the arena part of a battle result.
//
//     const Ref<InflatedShipSetup> saved = division->shipSetup->Inflate(captain);
//     const bool unsaved = !working->EquivalentTo(saved);

#include "game/core/serialize/DataRecord.h"
#include "game/features/ships/ShipsRecords.h"

#include <cstdint>

namespace Game
{
class Character;
class ImageRef;
class Reward;

class InflatedShipSetup;

// The saved defending setup: entry i of crewIds sits on battle station i.
KORVO_DATA_RECORD(ShipSetup)
    int32_t shipId = 0;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> crewIds;

    // A new working setup of the captain's ship and crew; unknown ids leave the ship null or the
    // slot empty, and an index past the roster is refused by it (logged).
    ScriptRuntime::Ref<InflatedShipSetup> Inflate(const ScriptRuntime::Ref<Character>& character) const;
};

// The working form the screens edit; never sent as it is.
class InflatedShipSetup final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(InflatedShipSetup, ScriptingObject)
public:
    InflatedShipSetup();

    ScriptRuntime::Ref<Ship> ship;
    ScriptRuntime::Ref<Roster> roster; // a new, empty roster

    // The same ship object and the same crew member, by object, in every slot; false for null.
    bool EquivalentTo(const ScriptRuntime::Ref<InflatedShipSetup>& other) const;
};

// The top percent of a division that a tier pays.
KORVO_DATA_RECORD(RewardTier)
    int32_t percent = 0;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>> rewards;

    // The worst rank the tier covers: size * percent / 100, truncated toward zero (clamped to the
    // 32-bit range where the product leaves it).
    int32_t PredictedRank(int32_t size) const;
};

// An arena opponent: the card the server sends, then the player's ids and rank.
class Opponent final : public OpponentInfo
{
    KORVO_SCRIPT_CLASS(Opponent, OpponentInfo)
public:
    int32_t id = 0; // the player id a battle names
    int32_t accountId = 0;
    int32_t rank = 0; // below 1: unranked

    void Serialize(IStreamSerializer& stream) override;
};

KORVO_DATA_RECORD(OpponentsResponse)
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Opponent>>> opponents;
};

namespace Arena
{
// One row of an arena leaderboard (not the event leaderboard's row).
KORVO_DATA_RECORD(LeaderboardEntry)
    int32_t id = 0; // the player id
    int32_t accountId = 0;
    int32_t rank = 0;
    int32_t level = 0;
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ImageRef> avatar;
};

// The arena part of a ship battle's completion answer.
KORVO_DATA_RECORD(Results)
    bool flag = false; // not read
    int32_t divisionId = 0;
};
}

// One leaderboard page of a division; loadedAt marks when it was filled.
KORVO_DATA_RECORD(PVPLeaderboard)
    int32_t id = 0; // the division
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Arena::LeaderboardEntry>>> entries;
    float loadedAt = 0.0f; // client-only, the application clock

    float get_SecondsSinceSerialize() const;
    // More than 70 seconds since it was filled.
    bool get_ReasonablyStale() const;
};

KORVO_DATA_RECORD(InterleagueRankings)
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Arena::LeaderboardEntry>>> entries;
};

void RegisterPvpClasses(ScriptRuntime::ImageBuilder& image);
}
