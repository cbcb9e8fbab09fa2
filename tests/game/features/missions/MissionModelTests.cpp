// Missions and quests through the load stream over the signed-in captain: the fields and their
// defaults, the quest kinds, the quest list's null, the events in their order, the deletion, the
// mastery and completion helpers, the narrative screen ids and the tutorial conditions.
#include "tests/game/features/missions/MissionsTestSupport.h"

#include "game/features/items/Rewards.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/ScreenIds.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

class MissionModelTest : public CaptainWorld
{
protected:
    // Records the captain's and the mission's events in the order raised.
    void Watch(const Ref<Mission>& mission)
    {
        captain->add_QuestsChanged(ScriptRuntime::Delegate<void()>::From([this] { seen.push_back("quest"); }));
        captain->add_MissionsChanged(ScriptRuntime::Delegate<void()>::From([this] { seen.push_back("mission"); }));
        captain->add_MissionCompleted(
            ScriptRuntime::Delegate<void(Ref<Mission>)>::From([this](Ref<Mission> m) { seen.push_back("completed:" + std::to_string(m->id)); }));
        mission->add_Changed(ScriptRuntime::Delegate<void()>::From([this] { seen.push_back("changed"); }));
    }
    static Ref<Mission> MissionFrom(const std::string& json)
    {
        const Ref<Mission> mission = New<Mission>();
        Load(*mission, json);
        return mission;
    }

    std::vector<std::string> seen;
};

// [SECTION] Fields and kinds
TEST_F(MissionModelTest, AMissionLoadsItsFieldsAndTheDefaultsHoldWithoutThem)
{
    const Ref<Mission> blank = New<Mission>();
    EXPECT_EQ(blank->contentIndex, -1);
    EXPECT_EQ(New<NarrativeQuest>()->sequenceNumber, -1);
    EXPECT_TRUE(New<AnimationQuest>()->cinematicBars);
    EXPECT_EQ(New<MasteryProgress>()->unlockedMastery, -1);

    const Ref<Mission> mission = MissionFrom(
        R"({"id":9,"main_story":true,"symbol":"m9","episode":-2,"title":"T","image":{"path":"a"},"hidden":true,"description":"D",)"
        R"("map_position":{"x":3,"y":-4},"marker_image":{"path":"b"},"progress_value":2,"progress_total":5,"state":"Active","int_a":7,)"
        R"("rewards":[{"type":3,"quantity":10}],"dispute_id":4,"mission_type":"Expedition","event_id":11,"phase":1,"content_index":2,)"
        R"("quests":[{"id":1,"symbol":"q1","type":"Conflict"}],"quest":{"type":"Narrative","id":5,"symbol":"q5","narrative_path":"s0,"}})");
    EXPECT_EQ(mission->id, 9);
    EXPECT_TRUE(mission->mainStory);
    EXPECT_EQ(mission->symbol, String("m9"));
    EXPECT_EQ(mission->episode, -2);
    EXPECT_TRUE(mission->hidden);
    EXPECT_FLOAT_EQ(mission->mapPosition.y, -4.0f);
    ASSERT_TRUE(mission->markerImage);
    EXPECT_EQ(mission->progressTotal, 5);
    EXPECT_TRUE(mission->IsActive());
    EXPECT_EQ(mission->intA, 7);
    ASSERT_TRUE(mission->rewards);
    EXPECT_EQ(mission->rewards->Count(), 1);
    EXPECT_EQ(mission->disputeId, 4);
    EXPECT_TRUE(mission->get_IsExpedition());
    EXPECT_FALSE(mission->ShowQuests());
    EXPECT_EQ(mission->contentIndex, 2);
    EXPECT_TRUE(mission->received);
    auto* quest = dynamic_cast<NarrativeQuest*>(mission->currentQuest.Get());
    ASSERT_TRUE(quest);
    EXPECT_EQ(quest->mission.Lock().Get(), mission.Get());
    EXPECT_EQ((*mission->quests)[0]->mission.Lock().Get(), mission.Get());
}

TEST_F(MissionModelTest, TheFactoryPicksTheKindByItsExactMemberNameAndAnUnknownKindLeavesTheMissionLoaded)
{
    using Is = bool (*)(Quest*);
    struct Case
    {
        const char* kind;
        Is expected; // none: no quest
    };
    const Case cases[] = {
        {R"("Conflict")", [](Quest* q) { return dynamic_cast<ConflictQuest*>(q) != nullptr; }},
        {R"("Narrative")", [](Quest* q) { return dynamic_cast<NarrativeQuest*>(q) != nullptr; }},
        {R"("ShipBattle")", [](Quest* q) { return dynamic_cast<ShipBattleQuest*>(q) != nullptr; }},
        {R"("SceneAnimation")", [](Quest* q) { return dynamic_cast<AnimationQuest*>(q) != nullptr; }},
        {R"("narrative")", nullptr},
        {R"("Duel")", nullptr},
        {"1", nullptr},
    };
    for (const Case& c : cases)
    {
        const Ref<Mission> mission = MissionFrom(std::string(R"({"id":3,"symbol":"m3","quest":{"id":8,"type":)") + c.kind + "}}");
        EXPECT_EQ(mission->symbol, String("m3")) << c.kind;
        if (c.expected)
        {
            ASSERT_TRUE(mission->currentQuest) << c.kind;
            EXPECT_TRUE(c.expected(mission->currentQuest.Get())) << c.kind;
        }
        else
        {
            EXPECT_FALSE(mission->currentQuest) << c.kind;
            EXPECT_TRUE(log->Take(0, "unknown kind")) << c.kind;
        }
        log->TakeAll(0);
    }
}

TEST_F(MissionModelTest, ANullQuestListUnloadsTheMissionAndAnAbsentOneIsKept)
{
    const Ref<Mission> mission = MissionFrom(R"({"id":3,"symbol":"m3","quests":[{"id":1,"symbol":"q1"}]})");
    ASSERT_TRUE(mission->quests);
    Load(*mission, R"({"id":3,"state":1})");
    ASSERT_TRUE(mission->quests) << "absent: kept";
    EXPECT_TRUE(MissionFetcher::IsMissionComplete(mission));
    Load(*mission, R"({"id":3,"quests":null})");
    EXPECT_FALSE(mission->quests);
    EXPECT_FALSE(MissionFetcher::IsMissionComplete(mission));
}

// [SECTION] Events and deletion
TEST_F(MissionModelTest, EventsComeInOrderAndCompletionOnlyOnTheTransition)
{
    const Ref<Mission> mission = MissionFrom(R"({"id":4,"symbol":"m4","state":"Active"})");
    Watch(mission);
    Load(*mission, R"({"quest":{"type":"Narrative","id":5,"status":0}})");
    EXPECT_EQ(seen, (std::vector<std::string>{"quest", "mission", "changed"}));
    seen.clear();
    Load(*mission, R"({"state":"Complete"})");
    EXPECT_EQ(seen, (std::vector<std::string>{"mission", "completed:4", "changed"}));
    seen.clear();
    Load(*mission, R"({"state":2})");
    EXPECT_EQ(seen, (std::vector<std::string>{"mission", "changed"})) << "already complete";
}

TEST_F(MissionModelTest, DeletingAnActiveMissionCompletesItOnceAndDeletesItsQuest)
{
    const Ref<Mission> active = MissionFrom(R"({"id":4,"symbol":"m4","state":1,"quest":{"type":"Conflict","id":5,"symbol":"q5"}})");
    const Ref<Mission> done = MissionFrom(R"({"id":6,"symbol":"m6","state":2})");
    Watch(active);
    const Ref<Quest> quest = active->currentQuest;
    ASSERT_TRUE(quest);
    const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance();
    tutorial->firedEvents.clear();
    active->AfterDelete();
    done->AfterDelete();
    EXPECT_EQ(seen, std::vector<std::string>{"completed:4"});
    EXPECT_EQ(active->state, int32_t(MissionState::Complete));
    EXPECT_FALSE(active->currentQuest);
    EXPECT_EQ(quest->status, Quest::kCompleted);
    ASSERT_EQ(tutorial->firedEvents.size(), 1u);
    EXPECT_EQ(tutorial->firedEvents[0].at(Protocol::MissionMember::kSymbol), "q5");
    EXPECT_EQ(tutorial->firedEvents[0].at(Protocol::MissionMember::kMission), "m4");
}

TEST_F(MissionModelTest, AContinuationIsTakenOnceAndOutsideAResponseItIsAnErrorNotARun)
{
    int ran = 0;
    const Ref<Mission> mission = MissionFrom(R"({"id":5,"symbol":"m5"})");
    mission->CallAfterQuestComplete(ScriptRuntime::Delegate<void()>::From([&ran] { ++ran; }));
    EXPECT_TRUE(mission->afterQuestCompletePending);
    Load(*mission, R"({"quest":{"type":"Narrative","id":7}})");
    EXPECT_EQ(log->TakeAll(0), 1) << "queued only inside a response";
    EXPECT_FALSE(mission->afterQuestCompletePending);
    EXPECT_FALSE(mission->afterQuestComplete);
    Load(*mission, R"({"quest":{"type":"Narrative","id":8}})");
    EXPECT_EQ(log->TakeAll(0), 0) << "taken once";
    EXPECT_EQ(ran, 0);
}

// [SECTION] Helpers
TEST_F(MissionModelTest, MasteryRewardsDiscountsAndCompletion)
{
    EXPECT_EQ(MasteryUtils::AdjacentMastery(MasteryLevel(0), -1), MasteryLevel(2));
    EXPECT_EQ(MasteryUtils::AdjacentMastery(MasteryLevel(2), 1), MasteryLevel(0));
    EXPECT_EQ(MasteryUtils::AdjacentMastery(MasteryLevel(1), -4), MasteryLevel(0));

    const Ref<QuestMastery> level = New<QuestMastery>();
    Load(*level, R"({"id":1,"energy_cost":30,"rewards":[{"quantity":1},{"quantity":2},{"quantity":3}],)"
                 R"("jackpots":[{"id":7,"claimed":true,"rewards":[{"quantity":70}]},{"id":8,"rewards":[{"quantity":80}]}]})");
    const std::vector<Ref<Reward>> all = level->get_AllRewards();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0]->quantity, 70);
    EXPECT_TRUE(all[0]->claimed);
    EXPECT_EQ(all[1]->quantity, 80);
    EXPECT_EQ(all[4]->quantity, 3);
    EXPECT_FALSE(level->UnclaimedJackpot(7));
    EXPECT_TRUE(level->UnclaimedJackpot(8));
    EXPECT_FALSE(level->UnclaimedJackpot(9));

    captain->stimPack = nullptr;
    EXPECT_EQ(level->get_EnergyCostDiscount(), 0) << "no stim pack";
    captain->stimPack = New<StimPack>();
    Load(*captain->stimPack, R"({"percent":25,"expires_in":3600})");
    EXPECT_EQ(level->get_EnergyCostDiscount(), 7) << "30 x 25 / 100, integer";
    EXPECT_EQ(level->get_EnergyCostWithDiscount(), 23);

    // Two replayable quests of three with progress: 100 x 1 / 2; the narrative one does not count.
    const Ref<Mission> mission = MissionFrom(
        R"({"id":2,"symbol":"m2","quests":[{"id":1,"type":"Conflict","mastery_levels":[{"progress":{"progress":1,"goal":3}}]},)"
        R"({"id":2,"type":"ShipBattle","mastery_levels":[{"progress":{"progress":0,"goal":3}}]},)"
        R"({"id":3,"type":"ShipBattle"},{"id":4,"type":"Narrative","mastery_levels":[{"progress":{"progress":3,"goal":3}}]}]})");
    EXPECT_FLOAT_EQ(mission->PercentComplete(), 33.0f);
    int32_t completed = 0, total = 0;
    mission->GetCompletion(completed, total);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(total, 3);
    int32_t stars = 0, maxStars = 0;
    mission->GetStarsForMastery(MasteryLevel(0), stars, maxStars);
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(maxStars, 9);
    EXPECT_EQ(mission->QuestCompleted(1), 1);
    EXPECT_EQ(mission->QuestCompleted(2), 0);
    EXPECT_EQ(mission->QuestCompleted(99), -1);
    EXPECT_FLOAT_EQ(MissionFrom(R"({"id":3,"quests":[{"id":4,"type":"Narrative"}]})")->PercentComplete(), 0.0f);
    EXPECT_FLOAT_EQ(New<Mission>()->PercentComplete(), 0.0f);
}

TEST_F(MissionModelTest, QuestsOpenUnlessCompletedOrBlockedAndOnlyConflictsAndBattlesReplay)
{
    const int32_t kinds[] = {0, 1, 2, 3};
    const bool replayable[] = {true, false, true, false};
    for (int32_t kind : kinds)
    {
        const Ref<Quest> quest = New<Quest>();
        quest->type = kind;
        EXPECT_EQ(quest->isReplayableType(), replayable[kind]) << kind;
    }
    const Ref<NarrativeQuest> quest = New<NarrativeQuest>();
    quest->symbol = String("q1");
    quest->status = int32_t(QuestStatus::Started);
    EXPECT_TRUE(quest->CanOpenUI(MasteryLevel(0)));
    EXPECT_TRUE(quest->AllowOpenAnywhere());
    EXPECT_TRUE(quest->OpenUI(MasteryLevel(0)));
    EXPECT_TRUE(log->Take(0, "No mission response panel")) << "the screen is asked for";
    quest->status = int32_t(QuestStatus::Completed);
    EXPECT_FALSE(quest->CanOpenUI(MasteryLevel(0)));
    EXPECT_FALSE(quest->OpenUI(MasteryLevel(0)));
    quest->status = int32_t(QuestStatus::Started);
    Quest::DisableAutoOpen(String("q1"));
    EXPECT_FALSE(quest->CanOpenUI(MasteryLevel(0)));
}

// [SECTION] Narrative screens
TEST_F(MissionModelTest, ScreenIdsAndTheCurrentScreenOfAPath)
{
    EXPECT_EQ(NarrativeQuest::GetScreenIndex(String("s12r3")), 12);
    EXPECT_EQ(NarrativeQuest::GetScreenIndex(String("")), 0);
    EXPECT_EQ(NarrativeQuest::GetScreenIndex(String()), 0);
    EXPECT_EQ(NarrativeQuest::GetScreenIndex(String("intro")), 0) << "neither pattern";
    EXPECT_EQ(NarrativeQuest::GetScreenIndex(String("s99999999999999")), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(NarrativeQuest::GetScreenResponseIds(String("s1r0xr2r")), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(ScreenIds::ResponseIndices(std::string(100000, 'r')), std::vector<int32_t>{}) << "long text, no digits";

    const Ref<NarrativeQuest> quest = New<NarrativeQuest>();
    Load(*quest, R"({"type":"Narrative","id":5,"screens":[{"text":"zero"},{"text":"one","responses":[{"text":"a"}]}]})");
    EXPECT_EQ(quest->GetCurrentQuestScreenId(), String(""));
    quest->narrativePath = String("s1");
    EXPECT_EQ(quest->GetCurrentQuestScreenId(), String("s1"));
    quest->narrativePath = String("s0,s1,");
    EXPECT_EQ(quest->GetCurrentQuestScreenId(), String("s1"));
    const Ref<NarrativeText> screen = quest->GetQuestScreenById(String("s1"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->text, String("one"));
    EXPECT_EQ(screen->responses->Count(), 1);
    EXPECT_FALSE(quest->GetQuestScreenById(String("s2")));
    EXPECT_TRUE(log->Take(0, "lies outside its 2 screens"));
    EXPECT_FALSE(quest->GetQuestScreenById(String("s2147483647")));
    EXPECT_TRUE(log->Take(0, "lies outside"));
    quest->narrativePath = String("");
    EXPECT_EQ(quest->GetCurrentQuestScreenId(), String(""));
    EXPECT_TRUE(log->Take(0, "empty narrative path"));
}

// [SECTION] Tutorial conditions
TEST_F(MissionModelTest, TheQuestConditionsFollowTheCurrentQuestsPlaceInTheList)
{
    const Ref<Mission> mission = MissionFrom(R"({"id":4,"symbol":"m4","state":1,"quests":[{"id":1,"symbol":"qa"},{"id":2,"symbol":"qb"},)"
                                             R"({"id":3,"symbol":"qc"}],"quest":{"type":"Narrative","id":2,"symbol":"qb","status":1}})");
    struct Case
    {
        const char* target;
        bool started, completed;
    };
    const Case cases[] = {{"qa", true, true}, {"qb", true, false}, {"qc", false, false}, {"qz", false, false}};
    for (const Case& c : cases)
    {
        const Ref<QuestStartedCondition> started = New<QuestStartedCondition>();
        const Ref<QuestCompletedCondition> completed = New<QuestCompletedCondition>();
        started->questSymbol = completed->questSymbol = String(c.target);
        int answers = 0;
        started->CheckQuestState(mission, ScriptRuntime::Delegate<void(bool)>::From([&](bool v) { EXPECT_EQ(v, c.started) << c.target; ++answers; }));
        completed->CheckQuestState(mission,
                                   ScriptRuntime::Delegate<void(bool)>::From([&](bool v) { EXPECT_EQ(v, c.completed) << c.target; ++answers; }));
        EXPECT_EQ(answers, 2);
    }
    mission->currentQuest = nullptr;
    const Ref<QuestCompletedCondition> any = New<QuestCompletedCondition>();
    any->questSymbol = String("qc");
    bool answer = true;
    any->CheckQuestState(mission, ScriptRuntime::Delegate<void(bool)>::From([&](bool v) { answer = v; }));
    EXPECT_FALSE(answer) << "no current quest: the mission's completion";
}
}
}
