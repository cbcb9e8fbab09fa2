// The command and condition factories: the two type tables in their index order, what an unknown
// or malformed element builds, and the skip condition and skip preparation.

#include "tests/game/features/tutorial/TutorialMachineTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/store/Packs.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/Map.h"
#include "game/features/tutorial/TutorialEnterConditions.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialMapCommands.h"
#include "game/features/tutorial/TutorialMissionCommands.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialTooltipCommands.h"
#include "game/platform/Performance.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/GameObject.h"

namespace GameTests
{
namespace
{
using namespace Game;
namespace Type = Protocol::TutorialType;

class TutorialFactoryTest : public TutorialMachineWorld
{
};

template <class T>
bool IsA(const ScriptingObject* object)
{
    return object && object->GetScriptingClass() == ScriptRuntime::ClassOf<T>();
}

TEST_F(TutorialFactoryTest, TheCommandTableHoldsFortyOneTypesInIndexOrderAndEachBuildsACommand)
{
    ASSERT_EQ(Type::kCommandCount, 41u);
    EXPECT_STREQ(Type::kCommands[0], "NoopCommand");
    EXPECT_STREQ(Type::kCommands[30], "SendPerformanceDataCommand");
    EXPECT_STREQ(Type::kCommands[39], "DoEnterStateCommand");
    EXPECT_STREQ(Type::kCommands[40], "NPECompleteCommand");
    for (size_t i = 0; i < Type::kCommandCount; ++i)
    {
        EXPECT_EQ(TutorialCommands::IndexOf(Type::kCommands[i]), int32_t(i)) << Type::kCommands[i];
        EXPECT_TRUE(TutorialCommands::CommandForType(String(Type::kCommands[i]))) << Type::kCommands[i];
    }
    // Every type builds its own class.
    EXPECT_TRUE(IsA<NoopCommand>(TutorialCommands::CommandForType(String("NoopCommand")).Get()));
    EXPECT_TRUE(IsA<SendPerformanceDataCommand>(TutorialCommands::CommandForType(String("SendPerformanceDataCommand")).Get()));
    EXPECT_TRUE(IsA<DoEnterStateCommand>(TutorialCommands::CommandForType(String("DoEnterStateCommand")).Get()));
    EXPECT_TRUE(IsA<ModalTooltipCommand>(TutorialCommands::CommandForType(String("ModalTooltipCommand")).Get()));
    EXPECT_TRUE(IsA<AcceptMissionCommand>(TutorialCommands::CommandForType(String("AcceptMissionCommand")).Get()));
    EXPECT_TRUE(IsA<LockMapCommand>(TutorialCommands::CommandForType(String("LockMapCommand")).Get()));
    for (size_t i = 0; i < Type::kCommandCount; ++i)
        EXPECT_FALSE(IsA<UnbuiltTutorialCommand>(TutorialCommands::CommandForType(String(Type::kCommands[i])).Get())) << Type::kCommands[i];
    const int32_t builds = TutorialCommands::TableBuilds();
    TutorialCommands::CommandForType(String("HideCommand"));
    EXPECT_EQ(TutorialCommands::TableBuilds(), builds) << "the table is built once";
}

TEST_F(TutorialFactoryTest, TheConditionTableHoldsTwelveTypesInIndexOrderBuiltOnce)
{
    ASSERT_EQ(Type::kConditionCount, 12u);
    for (size_t i = 0; i < Type::kConditionCount; ++i)
        EXPECT_EQ(TutorialConditions::IndexOf(Type::kConditions[i]), int32_t(i)) << Type::kConditions[i];
    EXPECT_STREQ(Type::kConditionClasses[0], "ArrivedAtPlaceCondition");
    EXPECT_STREQ(Type::kConditionClasses[11], "TutorialSkippedCondition");
    const int32_t builds = TutorialConditions::TableBuilds();
    for (size_t i = 0; i < Type::kConditionCount; ++i)
        TutorialConditions::ConditionForType(String(Type::kConditions[i]));
    EXPECT_EQ(TutorialConditions::TableBuilds(), builds) << "several definitions reuse one table";
    EXPECT_TRUE(IsA<QuestStartedCondition>(TutorialConditions::ConditionForType(String(Type::kConditions[9])).Get()));
    EXPECT_TRUE(IsA<QuestCompletedCondition>(TutorialConditions::ConditionForType(String(Type::kConditions[10])).Get()));
    EXPECT_TRUE(IsA<TutorialSkippedCondition>(TutorialConditions::ConditionForType(String(Type::kConditions[11])).Get()));
    EXPECT_TRUE(IsA<BattleStationChangedCondition>(TutorialConditions::ConditionForType(String(Type::kConditions[1])).Get()));
    for (size_t i = 0; i < Type::kConditionCount; ++i)
        EXPECT_FALSE(IsA<UnbuiltTutorialCondition>(TutorialConditions::ConditionForType(String(Type::kConditions[i])).Get()))
            << Type::kConditions[i] << ": every condition class is built";
    EXPECT_FALSE(TutorialConditions::ConditionForType(String("ship_battle_action")));
    EXPECT_FALSE(TutorialConditions::ConditionForType(String()));
    log->ExpectNoUnexpectedErrors(); // an unknown condition type is silent
}

// The events the features fire carry the condition type texts.
TEST_F(TutorialFactoryTest, TheEventsTheFeaturesFireAreTheConditionTypes)
{
    const std::pair<const char*, size_t> fired[] = {
        {Protocol::BattleStationsRequest::kEventName, 1},   {Protocol::ConflictText::kConflictStartedEvent, 4},
        {ConflictScreenTexts::kChallengeChosenEvent, 5},    {Protocol::CharacterMember::kTutorialCrewReceived, 6},
        {Protocol::DisputeText::kCompletedEvent, 7},        {Protocol::Startup::SignIn::kTutorialStartValue, 8},
        {Protocol::MissionText::kQuestResumedEvent, 9},     {Protocol::MissionText::kQuestCompletedEvent, 10}};
    for (const auto& [text, index] : fired)
        EXPECT_EQ(TutorialConditions::IndexOf(text), int32_t(index)) << text;
    EXPECT_EQ(TutorialConditions::IndexOf(Protocol::ShipBattlePanel::kActionEventName), -1) << "an event type of its own";
    for (const char* key : {Protocol::MissionText::kTutorialEventKey, Protocol::CharacterMember::kTutorialEventKey,
                            Protocol::Startup::SignIn::kTutorialStartKey, Protocol::ShipBattlePanel::kEventKey})
        EXPECT_STREQ(key, Protocol::TutorialKey::kEventType);
    EXPECT_STRNE(Protocol::TutorialKey::kCommandType, Protocol::TutorialKey::kEventType);
}

TEST_F(TutorialFactoryTest, AnUnknownOrMalformedCommandBuildsNothingWhileItsSiblingsAreBuilt)
{
    const Ref<TutorialState> state = ScriptRuntime::New<TutorialState>();
    JsonSerializable::Deserialize(state.Get(), Json::Read(R"({"id":"s","order":1,"enter":{"event":"go"},
        "commands":[{"type":"Bogus"},{"type":"NoopCommand"},null,{"type":5},{"event":"NoopCommand"},{"type":"HideCommand","target":"P:a"}]})"), 1);
    ASSERT_EQ(state->commands->Count(), 2);
    EXPECT_TRUE(IsA<NoopCommand>((*state->commands)[0].Get()));
    EXPECT_TRUE(log->Take(0, "Bogus")) << "one error names the unknown type";
    EXPECT_EQ(log->TakeAll(0), 2) << "a number type and the event-type key are no command type";
    log->ExpectNoUnexpectedErrors();

    EXPECT_FALSE(TutorialCommands::Process(Json::Read(R"({"target":"x"})")));
    EXPECT_FALSE(TutorialCommands::Process(Json::Read(R"({"type":["NoopCommand"]})")));
    EXPECT_FALSE(TutorialConditions::Process(Json::Read(R"({"symbol":"x"})")));
    EXPECT_FALSE(TutorialConditions::Process(Json::Read(R"({"event":true})")));
    EXPECT_EQ(log->TakeAll(0), 4);
    const Ref<TutorialCommand> loaded = TutorialCommands::Process(Json::Read(R"({"type":"SendPerformanceDataCommand","label":"intro"})"));
    ASSERT_TRUE(IsA<SendPerformanceDataCommand>(loaded.Get()));
    EXPECT_EQ(static_cast<SendPerformanceDataCommand*>(loaded.Get())->label, String("intro")) << "the command reads itself";
}

TEST_F(TutorialFactoryTest, FieldsOfTheWrongKindTakeTheirDefaults)
{
    const Ref<TutorialState> state = ScriptRuntime::New<TutorialState>();
    JsonSerializable::Deserialize(state.Get(), Json::Read(R"({"id":7,"order":"first","enter":"go","blocking":[1],"commands":{"type":"NoopCommand"}})"), 1);
    EXPECT_EQ(state->id, String("7")) << "a number is read as its text";
    EXPECT_EQ(state->order, 0);
    EXPECT_TRUE(state->enterParameters.empty()) << "an enter value that is no object enters on every event";
    EXPECT_FALSE(state->enterCondition);
    EXPECT_EQ(state->commands->Count(), 0);
    log->TakeAll(0);
}

TEST_F(TutorialFactoryTest, ShipBattleActionEnterHasParametersButNoConditionAndIsNotAlreadyEntered)
{
    const Ref<TutorialState> state = ScriptRuntime::New<TutorialState>();
    JsonSerializable::Deserialize(state.Get(), Json::Read(R"({"id":"s","enter":{"event":"ship_battle_action","index":2,"fast":true}})"), 1);
    EXPECT_EQ(state->enterParameters, (TutorialEventMap{{"event", "ship_battle_action"}, {"index", "2"}, {"fast", "True"}}));
    EXPECT_FALSE(state->enterCondition);
    int answers = 0;
    bool holds = true;
    state->ShouldAlreadyBeEntered(ScriptRuntime::Delegate<void(bool)>::From([&](bool value) {
        ++answers;
        holds = value;
    }));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(holds);
    log->ExpectNoUnexpectedErrors();
}

TEST_F(TutorialFactoryTest, TheSkippedConditionHoldsOnlyForTheSkippedMarkerOfItsTutorial)
{
    const auto poll = [](const char* json) {
        const Ref<TutorialCondition> condition = TutorialConditions::Process(Json::Read(json));
        bool holds = false;
        condition->Poll(TutorialCondition::Answer::From([&](bool value) { holds = value; }));
        return holds;
    };
    SetProgress({{"intro", Protocol::TutorialText::kSkippedState}, {"store", "store_2"}});
    EXPECT_TRUE(poll(R"({"event":"tutorial_skipped","symbol":"intro"})"));
    EXPECT_FALSE(poll(R"({"event":"tutorial_skipped","symbol":"store"})"));
    EXPECT_FALSE(poll(R"({"event":"tutorial_skipped","symbol":"never_saved"})"));
}

TEST_F(TutorialFactoryTest, TheQuestConditionsFetchAMissionTheClientLacksAndAnswerByItsState)
{
    const Ref<Character> captain = Account::get_Captain();
    ASSERT_TRUE(captain && captain->missions && captain->crew && captain->location);
    // Not in the client: fetched, and answered when it arrives (nothing yet).
    const Ref<TutorialCondition> condition = TutorialConditions::Process(Json::Read(R"({"event":"quest_resumed","mission":"nowhere","symbol":"q"})"));
    ASSERT_TRUE(IsA<QuestStartedCondition>(condition.Get()));
    EXPECT_EQ(static_cast<AbstractQuestStateCondition*>(condition.Get())->questSymbol, String("q"));
    int answers = 0;
    condition->Poll(TutorialCondition::Answer::From([&](bool holds) { answers += holds ? 10 : 1; }));
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(captain->missionFetcher);
    EXPECT_EQ(captain->missionFetcher->get_State().queuedSymbols, std::set<std::string>{"nowhere"}) << "the mission is asked for by its symbol";
    EXPECT_TRUE(captain->missionFetcher->get_FetchScheduled());

    // In the client: complete holds without the quests, not accepted does not, a state no rule
    // names answers false (the start-up walk goes on).
    const Ref<Mission> mission = ScriptRuntime::New<Mission>();
    mission->symbol = String("bridge");
    captain->missions->Add(mission);
    const Ref<TutorialCondition> started = TutorialConditions::Process(Json::Read(R"({"event":"quest_resumed","mission":"bridge","symbol":"q"})"));
    for (const auto& [state, expected] : std::vector<std::pair<int32_t, int>>{{2, 10}, {0, 1}, {7, 1}})
    {
        mission->state = state;
        mission->quests = nullptr;
        answers = 0;
        started->Poll(TutorialCondition::Answer::From([&](bool holds) { answers += holds ? 10 : 1; }));
        EXPECT_EQ(answers, expected) << "state " << state;
    }
}

TEST_F(TutorialFactoryTest, TheEnterConditionsReadTheCaptainsPresentState)
{
    const Ref<Character> captain = Account::get_Captain();
    ASSERT_TRUE(captain && captain->missions && captain->crew && captain->location);
    const auto poll = [](const std::string& json) {
        const Ref<TutorialCondition> condition = TutorialConditions::Process(Json::Read(json));
        int answers = 0;
        bool holds = false;
        if (condition)
            condition->Poll(TutorialCondition::Answer::From([&](bool value) {
                ++answers;
                holds = value;
            }));
        EXPECT_EQ(answers, 1) << json;
        return holds;
    };
    captain->openPacks = ScriptRuntime::New<ScriptRuntime::List<Ref<OpenPack>>>();
    EXPECT_TRUE(poll(R"({"event":"behold_choice"})")) << "no open packs";
    captain->openPacks = nullptr;
    EXPECT_TRUE(poll(R"({"event":"behold_choice"})")) << "the list absent";
    captain->openPacks = ScriptRuntime::New<ScriptRuntime::List<Ref<OpenPack>>>();
    captain->openPacks->Add(ScriptRuntime::New<OpenPack>());
    EXPECT_FALSE(poll(R"({"event":"behold_choice"})"));

    const Ref<TutorialManager> queue = TutorialManager::get_instance();
    queue->StartProcessingCommands();
    queue->Pause(true);
    EXPECT_TRUE(poll(R"({"event":"command_queue_emptied"})"));
    queue->QueueCommand(ScriptRuntime::New<NoopCommand>());
    EXPECT_FALSE(poll(R"({"event":"command_queue_emptied"})")) << "a queued command counts";
    queue->ClearQueuedCommands();

    EXPECT_FALSE(poll(R"({"event":"game_start"})")) << "no sign-in panel";

    const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
    crew->symbol = String("ensign");
    captain->crew->Add(crew);
    EXPECT_TRUE(poll(R"({"event":"crew_received","symbol":"ensign"})"));
    EXPECT_FALSE(poll(R"({"event":"crew_received","symbol":"Ensign"})")) << "case-sensitive";

    // The arrival's slot holds this fixture's held condition: the class is polled directly.
    captain->location->place = String("dock");
    for (const auto& [place, holds] : std::vector<std::pair<const char*, bool>>{{"dock", true}, {"bay", false}})
    {
        const Ref<ArrivedAtPlaceCondition> arrived = ScriptRuntime::New<ArrivedAtPlaceCondition>();
        JsonSerializable::Deserialize(arrived.Get(), Json::Read(std::string(R"({"place":")") + place + "\"}"), 0);
        bool answer = !holds;
        arrived->Poll(TutorialCondition::Answer::From([&](bool value) { answer = value; }));
        EXPECT_EQ(answer, holds) << place;
    }
    EXPECT_FALSE(poll(R"({"event":"dispute_completed","symbol":"d1"})"));
}

TEST_F(TutorialFactoryTest, TheConflictConditionsAnswerFromTheRunningConflictFirst)
{
    const Ref<Character> captain = Account::get_Captain();
    ASSERT_TRUE(captain && captain->missions && captain->crew && captain->location);
    const auto poll = [](const std::string& json) {
        int answers = 0;
        TutorialConditions::Process(Json::Read(json))->Poll(TutorialCondition::Answer::From([&](bool holds) { answers += holds ? 10 : 1; }));
        return answers;
    };
    // The running conflict of "fight": stages at columns 0 and 1, two played results, the second in stage 1.
    const Ref<ConflictProgress> progress = ScriptRuntime::New<ConflictProgress>();
    progress->symbol = String("fight");
    progress->stages = ScriptRuntime::New<ScriptRuntime::List<Ref<Stage>>>();
    progress->challenges = ScriptRuntime::New<Challenge::ChallengeList>();
    progress->results = ScriptRuntime::New<ScriptRuntime::List<Ref<ChallengeResult>>>();
    for (int32_t column = 0; column < 2; ++column)
    {
        const Ref<Stage> stage = ScriptRuntime::New<Stage>();
        stage->column = column;
        progress->stages->Add(stage);
        const Ref<Challenge> challenge = ScriptRuntime::New<Challenge>();
        challenge->id = 100 + column;
        challenge->column = column;
        progress->challenges->Add(challenge);
        const Ref<ChallengeResult> result = ScriptRuntime::New<ChallengeResult>();
        result->challengeId = challenge->id;
        result->crewId = 5;
        result->progress = progress;
        progress->results->Add(result);
    }
    captain->conflictProgress = progress;
    // The mission is complete-less: the base would answer false for the quest.
    EXPECT_EQ(poll(R"({"event":"conflict_challenge_chosen","mission":"m","symbol":"fight","stage":1})"), 10) << "from the results";
    EXPECT_EQ(poll(R"({"event":"conflict_challenge_chosen","mission":"m","symbol":"fight","stage":2})"), 1);
    EXPECT_EQ(poll(R"({"event":"conflict_started","mission":"m","symbol":"fight"})"), 10);
    // Another quest: whether it is complete (its mission complete here).
    const Ref<Mission> done = ScriptRuntime::New<Mission>();
    done->symbol = String("old");
    done->state = 2;
    captain->missions->Add(done);
    EXPECT_EQ(poll(R"({"event":"conflict_challenge_chosen","mission":"old","symbol":"other","stage":1})"), 10);
    EXPECT_EQ(poll(R"({"event":"conflict_started","mission":"old","symbol":"other"})"), 10);
}

TEST_F(TutorialFactoryTest, PrepareSkipEmptiesTheQueueAndClosesTheMaskAndTooltip)
{
    const Ref<TutorialManager> queue = TutorialManager::get_instance();
    queue->StartProcessingCommands();
    const Ref<ReravUveruv::GameObject> holder = ReravUveruv::GameObject::New(String("TutorialPanels"));
    const Ref<TutorialMaskPanel> mask = holder->AddComponent<TutorialMaskPanel>();
    const Ref<TutorialTooltipPanel> tooltip = holder->AddComponent<TutorialTooltipPanel>();
    UIMgr::get_Instance()->GotoPanel<TutorialMaskPanel>();
    UIMgr::get_Instance()->GotoPanel<TutorialTooltipPanel>();
    ASSERT_TRUE(mask->get_Entered() && tooltip->get_Entered());
    queue->Pause(true);
    queue->QueueCommand(ScriptRuntime::New<NoopCommand>());
    queue->QueueCommand(ScriptRuntime::New<NoopCommand>());
    TutorialCommands::PrepareSkip();
    EXPECT_EQ(queue->QueueSize(), 0);
    EXPECT_FALSE(mask->get_Entered());
    EXPECT_FALSE(tooltip->get_Entered());
}
}
}
