// Arbitrary bytes: the first chooses the record, the rest is parsed with the response reader and
// loaded as it: a game event (loaded, refilled from the same text, every rule read, saved) or
// its content alone. No step crashes, reads out of bounds, divides by zero or allocates without
// bound.
#include "tests/Shared/game/kit/FuzzNotificationServices.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/map/Map.h"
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

// A reputation's percentage: a whole number up to 100, never NaN or infinite.
void CheckPercentage(const Game::FactionConfig& config, int32_t reputation)
{
    const float percent = config.PercentageTowardNextReputationBucket(reputation);
    if (!std::isfinite(percent) || percent > 100.0f || percent != std::floor(percent))
        std::abort();
}

// One faction (or each of a list), loaded twice, every rule read and saved; the same text as a
// bucket configuration, and fixed buckets, give each reputation a bounded percentage.
void ReadFactions(const Game::Json::Value& value)
{
    std::vector<const Game::Json::Value*> entries;
    if (const Game::Json::List* list = value.AsList())
        for (const Game::Json::Value& entry : *list)
            entries.push_back(&entry);
    else
        entries.push_back(&value);
    const Ref<Game::FactionConfig> sent = ScriptRuntime::New<Game::FactionConfig>();
    Load(*sent, value);
    const Ref<Game::FactionConfig> fixed = ScriptRuntime::New<Game::FactionConfig>();
    Load(*fixed, Game::Json::Read(R"({"buckets":[{"name":"a","threshold":-1001},{"name":"b","threshold":99},{"name":"c","threshold":500}]})"));
    for (const Game::Json::Value* entry : entries)
    {
        const Ref<Game::Faction> faction = ScriptRuntime::New<Game::Faction>();
        Load(*faction, *entry);
        Load(*faction, *entry);
        (void)faction->GetReputationLabel();
        (void)faction->FindHomePlace();
        (void)faction->FindGameEventShuttleDataForShuttleTokens();
        (void)faction->FindGameEventForShuttleTokens();
        if (faction->shuttleRewards) // else a refresh would be sent
            faction->GetShuttleRewards([](Ref<Game::Faction::RewardArray>) {});
        for (size_t i = 0; faction->eventWinnerRewards && i < faction->eventWinnerRewards->GetLength(); ++i)
            if (const Ref<Game::EventWinnerRewards> winner = (*faction->eventWinnerRewards)[i])
                (void)winner->expiration.get_SecondsFromNow();
        CheckPercentage(*sent, faction->reputation);
        CheckPercentage(*fixed, faction->reputation);
        (void)Game::Json::Write(Game::JsonSerializable::Serialize(faction.Get()));
        faction->AfterDelete();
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
        case 2:
            ReadFactions(value);
            break;
        default:
            break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
