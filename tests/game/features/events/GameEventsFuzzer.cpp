// Arbitrary bytes: the first chooses the record, the rest is parsed with the response reader and
// loaded as it (loaded, refilled from the same text, every rule read, saved): a game event, its
// content alone, factions, a shuttle adventure or a shuttle, the gauntlet, contest data and
// results, an arena division, the results answer, or the goal-progress answer (a phase) drawn by
// goal displays without scene references. No step crashes, reads out of bounds, divides by zero or
// allocates without bound.
#include "tests/Shared/game/kit/FuzzNotificationServices.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/Map.h"
#include "game/features/store/StoreTypes.h"
#include "game/util/ImageRef.h"


#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using ScriptRuntime::Ref;

void Load(Game::ISerializable& record, const Game::Json::Value& value) { GameTests::FuzzWorld::LoadInto(record, value); }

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

// A shuttle's rules: every seat's value for a few crew members, with and without an item, and the
// chance of the seats filled; a value that is no number or a chance out of range aborts.
void ReadShuttle(const Ref<Game::Shuttle>& shuttle, float challenge)
{
    (void)shuttle->IsCompletable();
    (void)shuttle->SpeedUpCost();
    (void)shuttle->CompareTo(shuttle);
    (void)shuttle->CrewInSlot(0);
    const Ref<Game::Item> item = ScriptRuntime::New<Game::Item>();
    item->bonuses = std::vector<Game::SkillBonus>{{Game::Skill::Leadership, 40, 0, 0}, {Game::Skill::Healing, -7, 0, 0}};
    item->challengeModifier = -3;
    const Ref<Game::Crew> crew = ScriptRuntime::New<Game::OwnedCrew>();
    crew->skills = ScriptRuntime::New<Game::Crew::SkillDictionary>();
    for (const char* skill : {"Leadership", "Research", "Healing"})
    {
        const Ref<Game::SkillValue> value = ScriptRuntime::New<Game::SkillValue>();
        value->core = 250;
        crew->skills->set_Item(ScriptRuntime::String(skill), value);
    }
    const int32_t seats = shuttle->slots ? shuttle->slots->Count() : 0;
    float sum = 0.0f;
    for (int32_t i = 0; i < seats; ++i)
        if (const Ref<Game::ShuttleSlot> slot = (*shuttle->slots)[i])
        {
            (void)slot->ValidateCrew(crew);
            const float value = slot->CalcSkillValue(crew, item);
            if (std::isnan(value) || std::isnan(slot->CalcSkillValue(crew, nullptr)) || slot->CalcSkillValue(nullptr, item) != 0.0f)
                std::abort();
            sum += value;
        }
    for (const Ref<Game::Item>& chosen : {item, Ref<Game::Item>()})
    {
        const float p = Game::ShuttleChance::Of(sum, seats, challenge, chosen ? chosen->challengeModifier : 0, 1.0f, 1.0f);
        const int32_t percent = Game::ShuttleChance::Percent(p);
        if (!(p >= 0.0f && p <= 1.0f) || percent < 0 || percent > 100)
            std::abort();
    }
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
    // RankDescription is left out: its texts need the language tables, which this world has not.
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

// A leaderboard answer as the page reads it: the centre of either position lies among the rows (0
// without any), and a row of any rank, negative or past the table, takes one of its colours.
int64_t BoardRowId(const Ref<Game::LeaderboardEntry>& entry) { return entry ? entry->dbid : 0; }
int64_t BoardRowId(const Ref<Game::SquadronLeaderboardEntry>& entry) { return entry ? entry->squadronId : 0; }
int32_t BoardRowRank(const Ref<Game::LeaderboardEntry>& entry) { return entry ? entry->rank : 0; }
int32_t BoardRowRank(const Ref<Game::SquadronLeaderboardEntry>& entry) { return entry ? entry->rank : 0; }

template <class Response>
void ReadLeaderboard(const Game::Json::Value& value)
{
    const Ref<Game::NetMsgResponse> answer = Game::NetMsgResponse::New(nullptr);
    answer->AddResponseData(value);
    const Ref<Response> board = ScriptRuntime::New<Response>();
    answer->DeserializeInto(board.Get());
    std::vector<int64_t> ids;
    for (int32_t i = 0; board->entries && i < board->entries->Count(); ++i)
        ids.push_back(BoardRowId((*board->entries)[i]));
    const int64_t own = ids.empty() ? 0 : ids.back();
    for (bool aroundMe : {false, true})
    {
        const int32_t center = Game::EventLeaderboardPage::CenterIndex(ids, own, aroundMe);
        if (center < 0 || (!ids.empty() && size_t(center) >= ids.size()) || (ids.empty() && center != 0))
            std::abort();
    }
    const auto table = ScriptRuntime::NewArray<ReravUveruv::Color>(3);
    const ReravUveruv::Color fallback(0, 0, 0, 1), ownColor(1, 1, 1, 1);
    for (int32_t i = 0; board->entries && i < board->entries->Count(); ++i)
    {
        const int32_t rank = BoardRowRank((*board->entries)[i]);
        const ReravUveruv::Color color = Game::EventRankListitem::RowColor(false, rank, table.Get(), fallback, ownColor);
        if ((rank < 0 || rank >= 3) && !(color == fallback))
            std::abort();
    }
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
        case 2:
            ReadFactions(value);
            break;
        case 3:
        {
            const Ref<Game::ShuttleAdventure> adventure = ScriptRuntime::New<Game::ShuttleAdventure>();
            Load(*adventure, value);
            Load(*adventure, value); // refilled in place
            (void)adventure->GetTokenCount();
            (void)adventure->GetFaction();
            for (int32_t i = 0; adventure->shuttles && i < adventure->shuttles->Count(); ++i)
                if (const Ref<Game::Shuttle> shuttle = (*adventure->shuttles)[i])
                    ReadShuttle(shuttle, adventure->challenge);
            (void)Game::Json::Write(Game::JsonSerializable::Serialize(adventure.Get()));
            break;
        }
        case 4:
        {
            const Ref<Game::Shuttle> shuttle = ScriptRuntime::New<Game::Shuttle>();
            Load(*shuttle, value);
            Load(*shuttle, value);
            shuttle->SetCrew(3, ScriptRuntime::New<Game::OwnedCrew>());
            ReadShuttle(shuttle, 0.0f);
            ReadShuttle(shuttle, -1.0f);
            (void)Game::Json::Write(Game::JsonSerializable::Serialize(shuttle.Get()));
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
        case 9:
        {
            const Ref<Game::NetMsgResponse> answer = Game::NetMsgResponse::New(nullptr);
            answer->AddResponseData(value);
            const Ref<Game::ResolutionResponse> result = ScriptRuntime::New<Game::ResolutionResponse>();
            answer->DeserializeInto(result.Get());
            const Ref<Game::GameEvent> event = ScriptRuntime::New<Game::GameEvent>();
            (void)Game::RankBracketExtensions::RewardsForRank(event->rankBrackets, result->rank);
            (void)Game::Json::Write(Game::JsonSerializable::Serialize(result.Get()));
            break;
        }
        case 10:
        {
            const Ref<Game::Phase> phase = ScriptRuntime::New<Game::Phase>();
            Load(*phase, value);
            Load(*phase, value); // refilled in place
            for (int32_t g = 0; phase->goals && g < phase->goals->Count(); ++g)
                if (const Ref<Game::PhaseGoal> goal = (*phase->goals)[g])
                {
                    ReadGoal(*goal);
                    const Ref<Game::GoalUI> display = ScriptRuntime::New<Game::GoalUI>();
                    display->Set(nullptr, goal, nullptr);
                    display->UpdateProgress(true, 0.0f);
                    display->UpdateProgress(false, 3.0f);
                    for (int64_t last : {INT64_MIN, int64_t(-1), int64_t(0), goal->victoryPoints / 2, INT64_MAX})
                        if (const Ref<Game::ThresholdReward> reached = Game::GoalUI::NewlyReached(goal->thresholdRewards, last, goal->victoryPoints))
                            if (!(last < reached->points && reached->points <= goal->victoryPoints))
                                std::abort();
                }
            (void)Game::Json::Write(Game::JsonSerializable::Serialize(phase.Get()));
            break;
        }
        case 11:
            ReadLeaderboard<Game::LeaderboardResponse>(value);
            break;
        case 12:
            ReadLeaderboard<Game::SquadronLeaderboardResponse>(value);
            break;
        default:
            break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
