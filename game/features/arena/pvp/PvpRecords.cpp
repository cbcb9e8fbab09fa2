#include "game/features/arena/pvp/PvpRecords.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <limits>

namespace Game
{
namespace
{
namespace PvpKey = Protocol::ArenaMember;
using ScriptRuntime::Ref;
}

// [SECTION] Setups

void ShipSetup::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(PvpKey::kShipId, shipId);
    stream.SerializeArray(PvpKey::kCrewIds, crewIds);
}

Ref<InflatedShipSetup> ShipSetup::Inflate(const Ref<Character>& character) const
{
    const Ref<InflatedShipSetup> inflated = ScriptRuntime::New<InflatedShipSetup>();
    if (!character)
        return inflated;
    inflated->ship = character->FindShip(shipId);
    const int32_t count = crewIds ? int32_t(crewIds->GetLength()) : 0;
    for (int32_t i = 0; i < count; ++i)
        inflated->roster->AddCrew(character->FindCrew((*crewIds)[i]), i);
    return inflated;
}

InflatedShipSetup::InflatedShipSetup() : roster(ScriptRuntime::New<Roster>()) {}

bool InflatedShipSetup::EquivalentTo(const Ref<InflatedShipSetup>& other) const
{
    if (!other || other->ship.Get() != ship.Get())
        return false;
    if (!roster || !other->roster)
        return roster.Get() == other->roster.Get();
    return roster->HasSameCrew(other->roster);
}

// [SECTION] Tiers

void RewardTier::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(PvpKey::kPercent, percent);
    stream.SerializeArray(PvpKey::kRewards, rewards);
}

int32_t RewardTier::PredictedRank(int32_t size) const
{
    // The 32-bit product could overflow; the quotient is the same wherever it does not.
    const int64_t cutOff = int64_t(size) * int64_t(percent) / 100;
    if (cutOff > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (cutOff < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(cutOff);
}

// [SECTION] Opponents, leaderboards, results

void Opponent::Serialize(IStreamSerializer& stream)
{
    OpponentInfo::Serialize(stream);
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(PvpKey::kAccountId, accountId);
    stream.Serialize(PvpKey::kRank, rank);
}

void OpponentsResponse::Serialize(IStreamSerializer& stream) { stream.SerializeArray(PvpKey::kOpponents, opponents); }

void Arena::LeaderboardEntry::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(PvpKey::kAccountId, accountId);
    stream.Serialize(PvpKey::kRank, rank);
    stream.Serialize(PvpKey::kLevel, level);
    stream.Serialize(PvpKey::kName, name);
    stream.Serialize(PvpKey::kAvatar, avatar);
}

void Arena::Results::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(PvpKey::kResultsFlag, flag);
    stream.Serialize(PvpKey::kResultsDivisionId, divisionId);
}

void PVPLeaderboard::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.SerializeArray(PvpKey::kEntries, entries);
    if (stream.isLoading())
        loadedAt = Timestamp::Now();
}

float PVPLeaderboard::get_SecondsSinceSerialize() const { return Timestamp::Now() - loadedAt; }

bool PVPLeaderboard::get_ReasonablyStale() const { return get_SecondsSinceSerialize() > Protocol::ArenaText::kLeaderboardStaleSeconds; }

void InterleagueRankings::Serialize(IStreamSerializer& stream) { stream.SerializeArray(PvpKey::kEntries, entries); }

void RegisterPvpClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipSetup>("", "ShipSetup").Field("shipId", &ShipSetup::shipId).Field("crewIds", &ShipSetup::crewIds);
    image.Class<InflatedShipSetup>("", "InflatedShipSetup").Field("ship", &InflatedShipSetup::ship).Field("roster", &InflatedShipSetup::roster);
    image.Class<RewardTier>("", "RewardTier").Field("percent", &RewardTier::percent).Field("rewards", &RewardTier::rewards);
    image.Class<Opponent>("", "Opponent").Field("id", &Opponent::id).Field("accountId", &Opponent::accountId).Field("rank", &Opponent::rank);
    image.Class<OpponentsResponse>("", "OpponentsResponse").Field("opponents", &OpponentsResponse::opponents);
    image.Class<Arena::LeaderboardEntry>("Arena", "LeaderboardEntry")
        .Field("id", &Arena::LeaderboardEntry::id)
        .Field("accountId", &Arena::LeaderboardEntry::accountId)
        .Field("rank", &Arena::LeaderboardEntry::rank)
        .Field("level", &Arena::LeaderboardEntry::level)
        .Field("name", &Arena::LeaderboardEntry::name)
        .Field("avatar", &Arena::LeaderboardEntry::avatar);
    image.Class<Arena::Results>("Arena", "Results").Field("flag", &Arena::Results::flag).Field("divisionId", &Arena::Results::divisionId);
    image.Class<PVPLeaderboard>("", "PVPLeaderboard")
        .Field("id", &PVPLeaderboard::id)
        .Field("entries", &PVPLeaderboard::entries)
        .Field("loadedAt", &PVPLeaderboard::loadedAt);
    image.Class<InterleagueRankings>("", "InterleagueRankings").Field("entries", &InterleagueRankings::entries);
}
}
