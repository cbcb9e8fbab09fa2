// Arbitrary bytes: the first chooses the record, the rest is parsed with the response reader and
// loaded as it: a game event (loaded, refilled from the same text, every rule read, saved) or
// its content alone. No step crashes, reads out of bounds, divides by zero or allocates without
// bound.
#include "tests/Shared/game/kit/FuzzNotificationServices.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/Rewards.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using ScriptRuntime::Ref;

void Load(Game::ISerializable& record, const Game::Json::Value& value)
{
    Game::NetMsg::StartedProcessingResponse();
    Game::JsonSerializable::Deserialize(&record, value, 0);
    Game::NetMsg::FinishedProcessingResponse(nullptr);
}

void ReadGoal(const Game::PhaseGoal& goal)
{
    const int64_t index = goal.get_CurrentRewardIndex();
    const int32_t count = goal.thresholdRewards ? int32_t(goal.thresholdRewards->GetLength()) : 0;
    if (index < 0 || (count > 0 && index >= count) || (count == 0 && index != 0))
        std::abort();
    (void)goal.MaxVictoryPoints();
    (void)goal.CurrentRewards();
    (void)goal.CurrentRewardVictoryPoints();
}

void ReadContent(const Ref<Game::EventContent>& content)
{
    if (auto* expedition = dynamic_cast<Game::ExpeditionContent*>(content.Get()))
    {
        const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        for (int32_t id = 0; id < 4; ++id)
        {
            crew->id = id;
            const float modifier = expedition->GetCrewSkillModifier(crew);
            if (!(modifier >= 0.0f) && !std::isnan(expedition->debuffPerStack))
                std::abort();
        }
        (void)expedition->get_IsMultiPhase();
        (void)expedition->IsSpecial(Ref<Game::Crew>(crew.Get()));
    }
    if (auto* gather = dynamic_cast<Game::GatherEventContent*>(content.Get()))
        for (int32_t i = 0; gather->pools && i < gather->pools->Count(); ++i)
            if (const Ref<Game::AdventurePool> pool = (*gather->pools)[i])
                (void)pool->get_Goal();
}

void ReadEvent(Game::GameEvent& event)
{
    (void)event.CurrentPhase();
    (void)event.get_NextEnd();
    (void)event.IsRunning();
    (void)event.HasEnded();
    (void)event.IsOpenedPhaseOver();
    (void)event.get_ContentType();
    (void)event.GetPhaseContentStrict(0, 3);
    (void)event.BestReward();
    for (int32_t rank = -1; rank < 20; rank += 3)
        (void)event.FindRewardsForRank(rank);
    if (!std::isfinite(event.get_NormalizedThresholdProgress()))
        std::abort();
    (void)event.AllUnclaimedRewards();
    (void)event.HasFactionWinner();
    (void)event.CreateThresholdRewardSource()->FindInterestingIndex();
    for (int32_t p = 0; event.phases && p < event.phases->Count(); ++p)
        if (const Ref<Game::Phase> phase = (*event.phases)[p])
        {
            (void)phase->get_HasGoalRewards();
            (void)phase->get_HasFactionWinner();
            for (int32_t g = 0; phase->goals && g < phase->goals->Count(); ++g)
                if (const Ref<Game::PhaseGoal> goal = (*phase->goals)[g])
                    ReadGoal(*goal);
        }
    ReadContent(event.content);
}

// Every division rule, against a captain with ships of rarities 0 to 5 and crew ids 1 to 3.
void ReadDivision(Game::Division& division)
{
    const int32_t size = division.SizeForRewardCalculation();
    if (size != division.size && (size != division.rewardSizeCap || size <= 0 || size >= division.size))
        std::abort();
    const Ref<Game::Character> captain = ScriptRuntime::New<Game::Character>();
    captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Ship>>>();
    captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
    for (int32_t rarity = 0; rarity <= 5; ++rarity)
    {
        const Ref<Game::Ship> ship = ScriptRuntime::New<Game::Ship>();
        ship->id = rarity + 1;
        ship->rarity = rarity;
        captain->ships->Add(ship);
        const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        crew->id = rarity + 1;
        crew->maxRarity = rarity;
        captain->crew->Add(crew);
        (void)division.CanUseCrew(Ref<Game::Crew>(crew.Get()));
    }
    const int32_t usable = division.CountUsable(captain->ships);
    if (usable < 0 || usable > captain->ships->Count() || division.CanUseAny(captain->ships) != (usable > 0))
        std::abort();
    (void)division.RankDescription();
    (void)division.get_HasFetchedRank();
    (void)division.get_IsRankStale();
    if (!division.GetDivisionImage())
        std::abort();
    (void)division.GetDivisionColor();
    for (int32_t i = 0; division.rewardTiers && i < int32_t(division.rewardTiers->GetLength()); ++i)
        if (const Ref<Game::RewardTier> tier = (*division.rewardTiers)[i])
        {
            const int32_t cutOff = tier->PredictedRank(size);
            if (size >= 0 && tier->percent >= 0 && tier->percent <= 100 && (cutOff < 0 || cutOff > size))
                std::abort();
        }
    if (division.shipSetup)
    {
        const Ref<Game::InflatedShipSetup> a = division.shipSetup->Inflate(captain);
        const Ref<Game::InflatedShipSetup> b = division.shipSetup->Inflate(captain);
        if (!a || !b || a.Get() == b.Get() || !a->EquivalentTo(b) || a->EquivalentTo(nullptr))
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    GameTests::FuzzWorld::RegisterNotificationServices();
    {
        std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
        const Game::Json::Value value = Game::Json::Deserialize(bytes.data(), bytes.size());
        switch (data[0] % 16)
        {
        case 0:
        {
            const Ref<Game::GameEvent> event = ScriptRuntime::New<Game::GameEvent>();
            Load(*event, value);
            Load(*event, value); // refilled in place
            ReadEvent(*event);
            (void)Game::Json::Write(Game::JsonSerializable::Serialize(event.Get()));
            event->AfterDelete();
            break;
        }
        case 1:
        {
            const Game::Json::ArrayDict* payload = value.AsDict();
            const Ref<Game::EventContent> content = payload ? Game::EventContent::Factory(*payload) : nullptr;
            if (content)
            {
                Load(*content, value);
                ReadContent(content);
                (void)Game::Json::Write(Game::JsonSerializable::Serialize(content.Get()));
            }
            break;
        }
        case 8:
        {
            const Ref<Game::Division> division = ScriptRuntime::New<Game::Division>();
            Load(*division, value);
            Load(*division, value);
            ReadDivision(*division);
            (void)Game::Json::Write(Game::JsonSerializable::Serialize(division.Get()));
            division->AfterDelete();
            break;
        }
        default:
            break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
