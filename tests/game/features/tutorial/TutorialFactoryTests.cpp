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
#include "game/features/missions/MissionsRecords.h"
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
    // The classes that exist build themselves; the others stand in until they land.
    EXPECT_TRUE(IsA<NoopCommand>(TutorialCommands::CommandForType(String("NoopCommand")).Get()));
    EXPECT_TRUE(IsA<SendPerformanceDataCommand>(TutorialCommands::CommandForType(String("SendPerformanceDataCommand")).Get()));
    EXPECT_TRUE(IsA<DoEnterStateCommand>(TutorialCommands::CommandForType(String("DoEnterStateCommand")).Get()));
    EXPECT_TRUE(IsA<ModalTooltipCommand>(TutorialCommands::CommandForType(String("ModalTooltipCommand")).Get()));
    EXPECT_TRUE(IsA<UnbuiltTutorialCommand>(TutorialCommands::CommandForType(String("HideCommand")).Get()));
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
    EXPECT_TRUE(IsA<UnbuiltTutorialCondition>(TutorialConditions::ConditionForType(String(Type::kConditions[1])).Get()));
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

TEST_F(TutorialFactoryTest, TheQuestConditionsPollTheCaptainsMission)
{
    // Without the mission the quest is not reached.
    const Ref<TutorialCondition> condition = TutorialConditions::Process(Json::Read(R"({"event":"quest_resumed","mission":"nowhere","symbol":"q"})"));
    ASSERT_TRUE(IsA<QuestStartedCondition>(condition.Get()));
    EXPECT_EQ(static_cast<AbstractQuestStateCondition*>(condition.Get())->questSymbol, String("q"));
    int answers = 0;
    condition->Poll(TutorialCondition::Answer::From([&](bool holds) { answers += holds ? 10 : 1; }));
    EXPECT_EQ(answers, 1);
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
