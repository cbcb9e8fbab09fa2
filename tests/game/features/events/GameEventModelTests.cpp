// The event model loaded from hand-written event JSON: its change events during a load, the
// content it keeps or replaces, the clock, reward and bracket rules, and the content's own rules.
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void Load(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

// A threshold track of the points, each threshold's one reward named after its points.
std::string Track(std::initializer_list<int> points)
{
    std::string text = "[";
    for (int p : points)
        text += (text.size() > 1 ? "," : "") + std::string(R"({"points":)") + std::to_string(p) + R"(,"rewards":[{"symbol":"r)" +
                std::to_string(p) + R"("}]})";
    return text + "]";
}

std::vector<std::string> Symbols(ScriptRuntime::List<Ref<Reward>>& rewards)
{
    std::vector<std::string> symbols;
    for (int32_t i = 0; i < rewards.Count(); ++i)
        symbols.push_back(rewards[i] ? rewards[i]->symbol.ToUTF8() : "null");
    return symbols;
}

Ref<PhaseGoal> GoalWith(const std::string& json)
{
    const Ref<PhaseGoal> goal = New<PhaseGoal>();
    Load(*goal, json);
    return goal;
}

class GameEventModelTest : public GameWorld
{
protected:
    void TearDown() override
    {
        captain = nullptr;
        GameWorld::TearDown();
    }
    Ref<Character> Captain()
    {
        if (!captain)
        {
            captain = FileAccount()->character;
            if (!captain)
            {
                captain = New<Character>();
                FileAccount()->character = captain;
            }
        }
        return captain;
    }
    Ref<Character> captain;
};

TEST_F(GameEventModelTest, ALoadRaisesPointChangesMidLoadOnlyForAChangedValueAndIndexesThePhases)
{
    const Ref<GameEvent> event = New<GameEvent>();
    std::vector<std::string> heard;
    event->add_OnVictoryPointsChanged(ScriptRuntime::Delegate<void()>::From([&] {
        heard.push_back("points " + std::to_string(event->victoryPoints) + " phases " +
                        std::to_string(event->phases ? event->phases->Count() : 0));
    }));
    event->add_OnBonusVictoryPointsChanged(ScriptRuntime::Delegate<void()>::From([&] { heard.push_back("bonus"); }));
    event->add_OnContentChanged(ScriptRuntime::Delegate<void()>::From([&] { heard.push_back("content"); }));

    Load(*event, R"({"id":4,"victory_points":12,"phases":[{"id":1,"seconds_to_end":60},{"id":2,"seconds_to_end":120}]})");
    EXPECT_EQ(heard, (std::vector<std::string>{"points 12 phases 0"})) << "raised before the phases are read";
    ASSERT_EQ(event->phases->Count(), 2);
    EXPECT_EQ((*event->phases)[0]->index, 0);
    EXPECT_EQ((*event->phases)[1]->index, 1);

    heard.clear();
    Load(*event, R"({"victory_points":12,"bonus_victory_points":0})");
    Load(*event, R"({"name":"no points"})");
    EXPECT_TRUE(heard.empty()) << "the old values, or no key, raise nothing";
    Load(*event, R"({"bonus_victory_points":3})");
    EXPECT_EQ(heard, (std::vector<std::string>{"bonus"}));

    // 32 bits on the wire, widened with the sign.
    Load(*event, R"({"victory_points":-5,"claimed_threshold":2147483647})");
    const ThresholdRewardOwner& owner = *event;
    EXPECT_EQ(owner.get_VictoryPoints(), -5);
    EXPECT_EQ(owner.get_ClaimedVictoryPoints(), 2147483647);

    // A goal's points are 64-bit and raise the goal's own change.
    const Ref<PhaseGoal> goal = New<PhaseGoal>();
    int goalChanges = 0;
    goal->OnVictoryPointsChanged += ScriptRuntime::Delegate<void()>::From([&] { ++goalChanges; });
    Load(*goal, R"({"victory_points":5000000000})");
    Load(*goal, R"({"victory_points":5000000000})");
    EXPECT_EQ(goal->victoryPoints, 5000000000LL);
    EXPECT_EQ(goalChanges, 1);
}

TEST_F(GameEventModelTest, DefaultsAndBadStatusNamesAndMissingKeysLeaveTheModelAsItWas)
{
    const Ref<GameEvent> event = New<GameEvent>();
    EXPECT_EQ(event->status, 0) << "unopened";
    EXPECT_EQ(event->get_ContentType(), -1);
    EXPECT_FALSE(event->get_HasSquadrons());
    ASSERT_TRUE(event->unclaimedRewards && event->nextRewards);
    EXPECT_EQ(event->unclaimedRewards->GetLength(), 0u);
    EXPECT_EQ(New<PhaseGoal>()->factionId, -1);
    EXPECT_EQ(New<RankBracket>()->lastRank, -1);
    EXPECT_EQ(New<Phase>()->index, -1);

    Load(*event, R"({"status":"ended","squadron_rank_brackets":[],"instance_id":77})");
    EXPECT_EQ(event->status, 2);
    EXPECT_TRUE(event->get_HasSquadrons());
    Load(*event, R"({"status":"Ended"})");
    EXPECT_EQ(event->status, 2) << "a name that does not parse keeps the status";
    EXPECT_GE(log->TakeAll(0), 1) << "and is logged";
    Load(*event, R"({})");
    EXPECT_EQ(event->instanceId, 77);
    EXPECT_TRUE(event->get_HasSquadrons());
    Load(*event, R"({"squadron_rank_brackets":null})");
    EXPECT_FALSE(event->get_HasSquadrons());

    // Saved and loaded again, the event keeps its members.
    const Ref<GameEvent> copy = New<GameEvent>();
    JsonSerializable::Deserialize(copy.Get(), JsonSerializable::Serialize(event.Get()), 0);
    EXPECT_EQ(copy->status, 2);
    EXPECT_EQ(copy->instanceId, 77);
}

TEST_F(GameEventModelTest, AnotherOpenedPhaseReplacesTheContentAndTheSameRefillsItInPlace)
{
    const Ref<GameEvent> event = New<GameEvent>();
    int changes = 0;
    event->add_OnContentChanged(ScriptRuntime::Delegate<void()>::From([&] { ++changes; }));
    Load(*event, R"({"opened_phase":0,"content":{"content_type":"ExpeditionKind","mission_id":3}})");
    const Ref<EventContent> first = event->content;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_Parent(), event);
    EXPECT_EQ(changes, 1);

    Load(*event, R"({"opened_phase":0,"content":{"content_type":"ExpeditionKind","mission_id":4}})");
    EXPECT_EQ(event->content, first) << "the same phase: refilled";
    EXPECT_EQ(static_cast<ExpeditionContent&>(*event->content).missionId, 4);

    Load(*event, R"({"opened_phase":1,"content":{"content_type":"ExpeditionKind","mission_id":5}})");
    EXPECT_NE(event->content, first) << "another phase: a new object";
    EXPECT_EQ(static_cast<ExpeditionContent&>(*event->content).missionId, 5);

    Load(*event, R"({"opened_phase":2})");
    EXPECT_FALSE(event->content) << "a new phase without content drops the old";

    // A gather refill raises the change twice: once before its pools are linked, once after.
    Load(*event, R"({"opened_phase":3,"content":{"content_type":"GatherKind","gather_pools":[{"id":8,"goal":0,"adventures":[{"id":1}]}]}})");
    changes = 0;
    std::vector<bool> linked;
    event->add_OnContentChanged(ScriptRuntime::Delegate<void()>::From([&] {
        const auto& gather = static_cast<GatherEventContent&>(*event->content);
        linked.push_back(gather.pools->Count() > 1 && (*gather.pools)[1]->gameEvent.Lock() == event);
    }));
    Load(*event, R"({"content":{"content_type":"GatherKind","gather_pools":[{"id":8,"goal":0},{"id":9,"goal":1,"adventures":[{"id":2}]}]}})");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(linked, (std::vector<bool>{false, true}));
    const auto& gather = static_cast<GatherEventContent&>(*event->content);
    const Ref<AdventurePool> pool = (*gather.pools)[1];
    EXPECT_EQ((*pool->adventures)[0]->pool.Lock(), pool);
    EXPECT_EQ((*pool->adventures)[0]->gameEvent.Lock(), event);
}

TEST_F(GameEventModelTest, TheContentFactoryMakesTheKindNamedExactlyOrByItsValue)
{
    struct Case
    {
        const char* kind;
        int32_t type; // -1: no content
    };
    const Case cases[] = {
        {R"("ShuttleKind")", 0}, {R"("GatherKind")", 1}, {R"("ExpeditionKind")", 2}, {R"("2")", 2},   {R"("0")", 0},
        {R"("gatherkind")", -1}, {R"("Expedition")", -1}, {R"("3")", -1},           {R"("-1")", -1}, {"2", -1},
        {"null", -1},            {R"("")", -1},          {R"("99999999999")", -1},
    };
    for (const Case& c : cases)
    {
        const Ref<GameEvent> event = New<GameEvent>();
        Load(*event, std::string(R"({"content":{"content_type":)") + c.kind + "}}");
        EXPECT_EQ(event->get_ContentType(), c.type) << c.kind;
        if (c.type == 0)
            EXPECT_TRUE(dynamic_cast<ShuttleEventContent*>(event->content.Get())) << c.kind;
        if (c.type == 1)
            EXPECT_TRUE(dynamic_cast<GatherEventContent*>(event->content.Get())) << c.kind;
        if (c.type == 2)
            EXPECT_TRUE(dynamic_cast<ExpeditionContent*>(event->content.Get())) << c.kind;
        if (c.type >= 0)
            EXPECT_TRUE(ImageRef::Equivalent(event->content->get_Icon(), GameEvent::ContentIcon(EventContentType(c.type)))) << c.kind;
    }
    EXPECT_FALSE(ImageRef::Equivalent(GameEvent::ContentIcon(EventContentType::ShuttleKind), GameEvent::ContentIcon(EventContentType::GatherKind)));
}

TEST_F(GameEventModelTest, TheClockRulesFollowThePhaseEndsAndTheStart)
{
    struct Case
    {
        const char* name;
        float startIn; // 0: unset
        std::vector<float> endsIn;
        int32_t openedPhaseIndex;
        int current; // -1: none
        bool running, ended, openedOver;
    };
    const Case cases[] = {
        {"every phase ended", 0, {-200, -100}, 1, -1, false, true, true},
        {"a start ahead", 50, {100, 200}, 0, 0, false, false, false},
        {"running in the first phase", 0, {100, 200}, 0, 0, true, false, false},
        {"running in the second, opened for the first", -10, {-5, 200}, 0, 1, true, false, true},
        {"no phases", 0, {}, 0, -1, false, true, true},
    };
    for (const Case& c : cases)
    {
        const Ref<GameEvent> event = New<GameEvent>();
        if (c.startIn != 0)
            event->start = Timestamp(Timestamp::Now() + c.startIn);
        for (float end : c.endsIn)
            AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + end));
        event->openedPhaseIndex = c.openedPhaseIndex;
        const Ref<Phase> current = event->CurrentPhase();
        EXPECT_EQ(current ? current->index : -1, c.current) << c.name;
        EXPECT_EQ(event->IsRunning(), c.running) << c.name;
        EXPECT_EQ(event->HasEnded(), c.ended) << c.name;
        EXPECT_EQ(event->IsOpenedPhaseOver(), c.openedOver) << c.name;
        EXPECT_EQ(bool(event->CurrentPhaseGoals()), false) << c.name << ": phases without goals";
        if (!current)
            EXPECT_NEAR(event->get_NextEnd().time, Timestamp::Now(), 0.01f) << c.name << ": now";
        else
            EXPECT_EQ(event->get_NextEnd().time, current->end.time) << c.name;
    }

    // The opened phase's content, only while it is current and in range.
    const Ref<GameEvent> event = New<GameEvent>();
    AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() - 5));
    AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + 50));
    event->openedPhaseIndex = 1;
    event->content = New<ExpeditionContent>();
    EXPECT_EQ(event->GetPhaseContentStrict<ExpeditionContent>(1), event->content);
    EXPECT_EQ(event->GetPhaseContentStrict<ExpeditionContent>(0, 2), event->content);
    EXPECT_FALSE(event->GetPhaseContentStrict<ExpeditionContent>(2, 3)) << "out of range";
    EXPECT_FALSE(event->GetPhaseContentStrict<GatherEventContent>(1)) << "another kind";
    event->openedPhaseIndex = 0;
    EXPECT_FALSE(event->GetPhaseContentStrict(0, 0)) << "the opened phase is over";
    event->openedPhaseIndex = 1;
    event->AfterDelete();
    EXPECT_TRUE(event->deleted);
    EXPECT_TRUE(event->IsOpenedPhaseOver()) << "a deleted event";
}

TEST_F(GameEventModelTest, TheCurrentRewardIndexMovesPastAReachedThresholdAndStaysOnTheLast)
{
    const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {99, 0}, {100, 1}, {250, 2}, {300, 2}, {1000, 2}, {-5, 0}};
    for (const auto& [points, index] : cases)
    {
        const Ref<PhaseGoal> goal = GoalWith(R"({"threshold_rewards":)" + Track({100, 200, 300}) + R"(,"victory_points":)" +
                                             std::to_string(points) + "}");
        EXPECT_EQ(goal->get_CurrentRewardIndex(), index) << points;
        EXPECT_EQ(goal->CurrentRewardVictoryPoints(), (index + 1) * 100) << points;
        EXPECT_EQ((*goal->CurrentRewards())[0]->symbol.ToUTF8(), "r" + std::to_string((index + 1) * 100)) << points;
    }
    EXPECT_EQ(GoalWith(R"({"threshold_rewards":)" + Track({100, 200, 300}) + "}")->MaxVictoryPoints(), 300);
    for (const char* track : {R"({"threshold_rewards":[],"victory_points":40})", R"({"victory_points":40})"})
    {
        const Ref<PhaseGoal> empty = GoalWith(track);
        EXPECT_EQ(empty->get_CurrentRewardIndex(), 0) << track;
        EXPECT_EQ(empty->CurrentRewardVictoryPoints(), 0) << track;
        EXPECT_EQ(empty->MaxVictoryPoints(), 0) << track;
        EXPECT_FALSE(empty->CurrentRewards()) << track;
    }
    // An unsorted track below its largest threshold answers 0.
    EXPECT_EQ(GoalWith(R"({"threshold_rewards":)" + Track({300, 100}) + R"(,"victory_points":350})")->get_CurrentRewardIndex(), 1);
    EXPECT_EQ(GoalWith(R"({"threshold_rewards":)" + Track({300, 100}) + R"(,"victory_points":200})")->get_CurrentRewardIndex(), 0);
}

TEST_F(GameEventModelTest, UnclaimedRewardsAreTheReachedThresholdsAboveTheClaimUpToTheCurrentPhase)
{
    const Ref<PhaseGoal> goal = GoalWith(R"({"threshold_rewards":)" + Track({100, 200, 300}) + R"(,"victory_points":250,"claimed_threshold":100})");
    const Ref<ScriptRuntime::List<Ref<Reward>>> found = New<ScriptRuntime::List<Ref<Reward>>>();
    goal->FindUnclaimedRewards(*found);
    EXPECT_EQ(Symbols(*found), (std::vector<std::string>{"r200"}));

    // Three phases: ended, current, later; each with one goal at 250 points and nothing claimed.
    const std::string phaseGoal = R"({"goals":[{"id":0,"victory_points":250,"threshold_rewards":)" + Track({100, 200}) + "}]";
    const Ref<GameEvent> event = New<GameEvent>();
    Load(*event, R"({"unclaimed_threshold_rewards":[{"symbol":"own"}],"victory_points":0,"phases":[)" + phaseGoal +
                     R"(,"id":1,"seconds_to_end":null},)" + phaseGoal + R"(,"id":2,"seconds_to_end":100},)" + phaseGoal +
                     R"(,"id":3,"seconds_to_end":200}]})");
    EXPECT_EQ(Symbols(*event->AllUnclaimedRewards()), (std::vector<std::string>{"own"})) << "no points: only the event's own";
    Load(*event, R"({"victory_points":1})");
    EXPECT_EQ(Symbols(*event->AllUnclaimedRewards()), (std::vector<std::string>{"own", "r100", "r200", "r100", "r200"}))
        << "the ended and the current phase, never the later one";
    EXPECT_NE(event->AllUnclaimedRewards(), event->AllUnclaimedRewards()) << "a new list each time";
}

TEST_F(GameEventModelTest, RankBracketsHoldRanksFromTheirFirstToTheirLastOrWithoutEnd)
{
    const Ref<GameEvent> event = New<GameEvent>();
    Load(*event, R"({"ranked_brackets":[{"first":1,"last":1,"rewards":[{"symbol":"gold"},{"symbol":"extra"}]},
                                        {"first":2,"last":10,"rewards":[{"symbol":"silver"}]},
                                        {"first":11,"last":-1,"rewards":[{"symbol":"bronze"}]},
                                        {"first":5,"last":6,"rewards":[{"symbol":"shadowed"}]}]})");
    const std::pair<int32_t, const char*> cases[] = {{1, "gold"}, {10, "silver"}, {5, "silver"}, {11, "bronze"}, {5000, "bronze"}, {0, nullptr}, {-3, nullptr}};
    for (const auto& [rank, symbol] : cases)
    {
        const Ref<RewardArray> rewards = event->FindRewardsForRank(rank);
        if (!symbol)
            EXPECT_FALSE(rewards) << rank;
        else
            EXPECT_EQ(rewards ? (*rewards)[0]->symbol.ToUTF8() : "none", symbol) << rank << " (first match in array order)";
    }
    ASSERT_TRUE(event->BestReward());
    EXPECT_EQ(event->BestReward()->symbol.ToUTF8(), "gold");
    Load(*event, R"({"ranked_brackets":[{"first":2,"last":-1,"rewards":[{"symbol":"x"}]},{"first":1,"last":1,"rewards":[]}]})");
    EXPECT_FALSE(event->BestReward()) << "the bracket of rank 1 has no reward";
    Load(*event, R"({"ranked_brackets":[]})");
    EXPECT_FALSE(event->BestReward());
}

TEST_F(GameEventModelTest, TheNormalizedProgressIsUnclampedAndOneForAnEmptySpan)
{
    struct Case
    {
        int32_t points, last, next;
        float progress;
    };
    const Case cases[] = {{150, 100, 200, 0.5f}, {250, 100, 200, 1.5f}, {50, 100, 200, -0.5f}, {100, 100, 100, 1.0f}, {7, 300, 200, 1.0f}};
    for (const Case& c : cases)
    {
        const Ref<GameEvent> event = New<GameEvent>();
        event->victoryPoints = c.points;
        event->lastThreshold = c.last;
        event->nextThreshold = c.next;
        const float progress = event->get_NormalizedThresholdProgress();
        EXPECT_TRUE(std::isfinite(progress));
        EXPECT_FLOAT_EQ(progress, c.progress) << c.points << " in " << c.last << ".." << c.next;
    }
}

TEST_F(GameEventModelTest, PhasesAnswerTheirGoalChoiceAndFactionWinner)
{
    const Ref<Character> character = Captain();
    character->factions = New<ScriptRuntime::List<Ref<Faction>>>();
    const Ref<Faction> faction = New<Faction>();
    faction->id = 6;
    character->factions->Add(faction);

    struct Case
    {
        const char* goals;
        bool multiple, noChoice, goalRewards, factionWinner;
    };
    const Case cases[] = {
        {R"([{"id":0,"faction_id":-1,"threshold_rewards":[{"points":5}]}])", false, true, true, false},
        {R"([{"id":0,"faction_id":-1,"threshold_rewards":[]}])", false, true, false, false},
        {R"([{"id":0,"faction_id":6,"winner_rewards":{}}])", false, false, false, false},
        {R"([{"id":0,"faction_id":6},{"id":1,"faction_id":6,"winner_rewards":{}}])", true, false, false, true},
        {R"([{"id":0,"faction_id":9,"winner_rewards":{}},{"id":1,"faction_id":6}])", true, false, false, false},
        {"[]", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        const Ref<Phase> phase = New<Phase>();
        Load(*phase, std::string(R"({"id":3,"goals":)") + c.goals + "}");
        EXPECT_EQ(phase->get_HasMultipleGoals(), c.multiple) << c.goals;
        EXPECT_EQ(phase->get_NoGoalChoice(), c.noChoice) << c.goals;
        EXPECT_EQ(phase->get_HasGoalRewards(), c.goalRewards) << c.goals;
        EXPECT_EQ(phase->get_HasFactionWinner(), c.factionWinner) << c.goals;
        EXPECT_EQ(bool(phase->CreateThresholdRewardSource()), c.goalRewards) << c.goals;
    }
    EXPECT_EQ(GoalWith(R"({"faction_id":6})")->get_faction(), faction);
    EXPECT_FALSE(GoalWith(R"({"faction_id":-1})")->get_faction());
}

TEST_F(GameEventModelTest, ExpeditionCrewRulesAndTheMultiPhaseTest)
{
    const Ref<ExpeditionContent> content = New<ExpeditionContent>();
    Load(*content, R"({"content_type":"ExpeditionKind","debuff_per_stack":0.25,"special_crew":["ace"],
                       "crew_debuffs":[{"id":2,"stacks":2},{"id":3,"stacks":6},{"id":2,"stacks":9},{"id":4,"stacks":-3}]})");
    struct Case
    {
        int32_t crewId;
        int32_t stacks;
        float modifier;
    };
    for (const Case& c : {Case{1, 0, 1.0f}, Case{2, 2, 0.5f}, Case{3, 6, 0.0f}, Case{4, 0, 1.0f} /* negative stacks count as 0 */})
    {
        const Ref<OwnedCrew> crew = New<OwnedCrew>();
        crew->id = c.crewId;
        EXPECT_EQ(content->GetCrewDebuffs(Ref<Crew>(crew.Get())), c.stacks) << c.crewId << " (the first entry counts)";
        EXPECT_FLOAT_EQ(content->GetCrewSkillModifier(crew), c.modifier) << c.crewId;
    }
    EXPECT_EQ(content->GetCrewDebuffs(nullptr), 0);
    const Ref<OwnedCrew> ace = New<OwnedCrew>();
    ace->symbol = String("ace");
    EXPECT_TRUE(content->IsSpecial(Ref<Crew>(ace.Get())));
    ace->symbol = String("Ace");
    EXPECT_FALSE(content->IsSpecial(Ref<Crew>(ace.Get()))) << "ordinal equality";
    EXPECT_FALSE(content->IsSpecial(nullptr));

    struct Phases
    {
        const char* json;
        bool multi;
    };
    const Phases phases[] = {
        {R"({"future_phases":[{"phase_index":1}],"completed_phases":[{"phase_index":0}]})", false},
        {R"({"phase_text":"Act II","future_phases":[],"completed_phases":[]})", false},
        {R"({"phase_text":"Act II"})", false},
        {R"({"phase_text":"Act II","future_phases":[],"completed_phases":[{"phase_index":0,"heading":"h"}]})", true},
        {R"({"phase_text":"Act II","future_phases":[{"phase_index":2}]})", true},
    };
    for (const Phases& p : phases)
    {
        const Ref<ExpeditionContent> expedition = New<ExpeditionContent>();
        Load(*expedition, p.json);
        EXPECT_EQ(expedition->get_IsMultiPhase(), p.multi) << p.json;
    }
}

TEST_F(GameEventModelTest, GatherPoolsFindTheirGoalsByIdAndByPosition)
{
    const Ref<GameEvent> event = New<GameEvent>();
    Load(*event, R"({"phases":[{"id":1,"seconds_to_end":100,"goals":[{"id":0,"faction_id":4},{"id":1,"faction_id":5}]}],
                     "content":{"content_type":"GatherKind","gather_pools":[{"id":10,"goal":0},{"id":11,"goal":1},{"id":12,"goal":2}]}})");
    const auto& gather = static_cast<GatherEventContent&>(*event->content);
    const Ref<GoalList> goals = event->CurrentPhaseGoals();
    ASSERT_TRUE(goals);
    EXPECT_EQ(gather.PoolForGoal((*goals)[1])->id, 11);
    EXPECT_EQ(gather.PoolForGoal((*goals)[0])->id, 10);
    const Ref<PhaseGoal> stray = GoalWith(R"({"id":7})");
    EXPECT_FALSE(gather.PoolForGoal(stray));
    EXPECT_FALSE(gather.PoolForGoal(nullptr));
    EXPECT_EQ((*gather.pools)[1]->get_Goal(), (*goals)[1]);
    EXPECT_FALSE((*gather.pools)[2]->get_Goal()) << "goalIndex 2 in a phase of two goals";
    EXPECT_TRUE(log->Take(0, "pool 12 names goal 2")) << "an unmatched pool is reported, not guessed";
}
} // namespace
} // namespace GameTests
