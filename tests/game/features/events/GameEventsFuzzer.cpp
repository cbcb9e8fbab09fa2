// Arbitrary bytes: the first chooses the record, the rest is parsed with the response reader and
// loaded as it: a game event (loaded, refilled from the same text, every rule read, saved) or
// its content alone. No step crashes, reads out of bounds, divides by zero or allocates without
// bound.
#include "tests/Shared/game/kit/FuzzNotificationServices.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/StoreTypes.h"
#include "game/util/ImageRef.h"

#include <cmath>
#include <cstdint>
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

// Every contest rule: the skills shown (two with mock entries), the chosen member, the avatars,
// the rank brackets, the tiers' order and the next streak reward (at least one win away), and
// the critical chance over the bonus traits.
void ReadContest(Game::ContestData& contest)
{
    const size_t members = contest.crew ? contest.crew->GetLength() : 0;
    for (size_t i = 0; i < members; ++i)
    {
        const Ref<Game::ContestCrew> member = (*contest.crew)[i];
        if (contest.GetContestSkillsForCrew(member, true)->GetLength() < 2)
            std::abort();
        (void)contest.GetContestSkillsForCrew(member, false);
        if (member)
            (void)member->GetAvatar();
        contest.ChooseCrew(int32_t(i));
        (void)contest.GetChosenCrew();
    }
    contest.ChooseCrew(-1);
    for (int32_t rank = -1; rank < 60; rank += 7)
        if (const Ref<Game::RankReward> bracket = contest.GetRewardDescriptionForRank(rank))
            (void)Game::Gauntlet::LootBox(bracket->lootBoxKind);
    const size_t tiers = contest.streakRewards ? contest.streakRewards->GetLength() : 0;
    for (size_t i = 1; i < tiers; ++i)
    {
        const Ref<Game::ContestReward> a = (*contest.streakRewards)[i - 1];
        const Ref<Game::ContestReward> b = (*contest.streakRewards)[i];
        if (!a && b)
            std::abort(); // null tiers sort last
        if (a && b && (a->get_Repeats() < b->get_Repeats() || (a->get_Repeats() == b->get_Repeats() && a->streakThreshold > b->streakThreshold)))
            std::abort();
    }
    for (int64_t streak : {int64_t(-3), int64_t(0), int64_t(1), int64_t(7), int64_t(30), int64_t(INT32_MAX), int64_t(INT32_MIN)})
        if (contest.NextStreakRewardAt(streak).winsToGo < 1)
            std::abort();
    (void)contest.NextStreakReward(3);
    const Ref<Game::Crew> crew = ScriptRuntime::New<Game::Crew>();
    crew->traits = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::String>>();
    for (size_t i = 0; contest.bonusTraits && i < contest.bonusTraits->GetLength() && i < 8; ++i)
        crew->traits->Add((*contest.bonusTraits)[i]);
    if (contest.critBonusPerTrait >= 0 && contest.GetCritChance(crew) < 5)
        std::abort();
    (void)contest.GetTraitsOnCrew(crew);
}

void ReadGauntlet(Game::Gauntlet& gauntlet)
{
    if (gauntlet.GetHudPipCount() < 0 || gauntlet.CountActiveGauntletCrew() < 0)
        std::abort();
    (void)gauntlet.CanPreserveStreak();
    (void)gauntlet.GetPostLossReviveCost();
    for (size_t i = 0; gauntlet.HasOpponents() && i < gauntlet.opponents->GetLength(); ++i)
        if (const Ref<Game::GauntletOpponent> opponent = (*gauntlet.opponents)[i])
        {
            gauntlet.ChooseOpponent(opponent->id);
            if (opponent->contestData)
                if (const Ref<Game::ContestCrew> fighter = opponent->contestData->GetContestCrew())
                    (void)fighter->GetAvatar();
        }
    (void)Game::Gauntlet::GetChosenOpponent();
    (void)gauntlet.GetJackPotAvatar();
    (void)Game::Gauntlet::LootBox(gauntlet.winStreak);
    if (gauntlet.contest)
        ReadContest(*gauntlet.contest);
}

// Totals over the first six rolls: the larger at least 1, every bar finite.
void ReadResults(const Ref<Game::CrewContestResults>& results)
{
    (void)results->PlayerWon();
    const Game::RollResults totals(results);
    if (totals.maxTotal < 1)
        std::abort();
    for (int32_t count = -1; count <= 8; ++count)
    {
        const auto bars = totals.getVerticalBarSizes(count);
        for (size_t i = 0; i < bars->GetLength(); ++i)
            if (!std::isfinite((*bars)[i]))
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
        case 5:
        {
            const Ref<Game::Gauntlet> gauntlet = GameTests::FuzzWorld::LoadInResponse<Game::Gauntlet>(value);
            Load(*gauntlet, value); // merged again
            ReadGauntlet(*gauntlet);
            (void)Game::Json::Write(Game::JsonSerializable::Serialize(gauntlet.Get()));
            break;
        }
        case 6:
        {
            const Ref<Game::ContestData> contest = GameTests::FuzzWorld::LoadInResponse<Game::ContestData>(value);
            ReadContest(*contest);
            (void)Game::Json::Write(Game::JsonSerializable::Serialize(contest.Get()));
            break;
        }
        case 7:
        {
            const Ref<Game::CrewContestResults> results = GameTests::FuzzWorld::LoadInResponse<Game::CrewContestResults>(value);
            ReadResults(results);
            // As an answer: refused unless six rolls and flags a side, and then read the same way.
            const Ref<Game::NetMsgResponse> answer = Game::NetMsgResponse::New(nullptr);
            answer->AddResponseData(value);
            if (const Ref<Game::CrewContestResults> received = Game::CrewContestResults::Receive(answer))
            {
                if (!received->IsComplete())
                    std::abort();
                ReadResults(received);
            }
            break;
        }
        default:
            break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
