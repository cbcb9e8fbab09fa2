// The state machines over hand-written definitions of two machines of five states: routing of
// events, matching of enter parameters, state changes with their saves, commands and reports,
// skips, completion, and the restore walk at start-up.

#include "tests/game/features/tutorial/TutorialMachineTestSupport.h"

#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"

namespace GameTests
{
namespace
{
using namespace Game;
using Event = TutorialEventMap;
namespace Text = Protocol::TutorialText;

const std::vector<std::string> kEntersA = {R"({"event":"go","symbol":"x"})", R"({"event":"a2"})", R"({"event":"a3"})", R"({"event":"a4"})",
                                           R"({"event":"a5"})"};
const std::vector<std::string> kEntersB = {R"({"event":"go"})", R"({"event":"b2"})", R"({"event":"b3"})", R"({"event":"b4"})",
                                           R"({"event":"b5"})"};

class TutorialStateMachineTest : public TutorialMachineWorld
{
protected:
    void TearDown() override
    {
        a = b = nullptr;
        TutorialMachineWorld::TearDown();
    }
    void StartBoth()
    {
        a = Start(MachineJson("A", kEntersA));
        b = Start(MachineJson("B", kEntersB));
    }
    static std::string Current(const Ref<TutorialStateMachine>& machine)
    {
        return machine->get_CurrentState() ? machine->get_CurrentState()->id.ToUTF8() : std::string("none");
    }
    Ref<TutorialStateMachine> a, b;
};

TEST_F(TutorialStateMachineTest, AnEventGoesToTheFirstAcceptingMachineWhichBecomesActive)
{
    StartBoth();
    EXPECT_TRUE(Fire({{"event", "go"}, {"symbol", "x"}}));
    EXPECT_EQ(Current(a), "A_1");
    EXPECT_EQ(Current(b), "none") << "the second machine never sees the event";
    EXPECT_EQ(Active(), a);

    // While A is active, an event only B's next state matches is dropped.
    EXPECT_FALSE(Fire({{"event", "go"}}));
    EXPECT_EQ(Current(b), "none");
    // Only the next state is considered: A's third state is not entered over its second.
    EXPECT_FALSE(Fire({{"event", "a3"}}));
    EXPECT_EQ(Current(a), "A_1");
    EXPECT_TRUE(Fire({{"event", "a2"}}));
    EXPECT_EQ(Current(a), "A_2");
}

TEST_F(TutorialStateMachineTest, WithNoneActiveAnEventOnlyTheSecondTakesGoesToIt)
{
    StartBoth();
    EXPECT_TRUE(Fire({{"event", "go"}}));
    EXPECT_EQ(Current(a), "none");
    EXPECT_EQ(Current(b), "B_1");
    EXPECT_EQ(Active(), b);
    EXPECT_FALSE(Fire({{"event", "nothing"}}));
}

TEST_F(TutorialStateMachineTest, EnterParametersMatchOrdinallyEveryKeyRequiredExtraKeysIgnored)
{
    const Ref<TutorialState> state = TutorialState::New(nullptr, nullptr, {{"type", "X"}, {"symbol", "S"}}, 1);
    const struct
    {
        Event event;
        bool enters;
    } cases[] = {
        {{{"type", "X"}, {"symbol", "S"}, {"extra", "E"}}, true},
        {{{"type", "X"}, {"symbol", "S"}}, true},
        {{{"type", "X"}, {"symbol", "s"}}, false},
        {{{"type", "X"}}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(state->ShouldEnter(c.event), c.enters) << ::testing::PrintToString(c.event);
    EXPECT_TRUE(TutorialState::New(nullptr, nullptr, {}, 1)->ShouldEnter({{"any", "thing"}})) << "no parameters match every event";
}

TEST_F(TutorialStateMachineTest, AChangeSavesRunsCommandsOnlyFromAnEventAndReportsEveryTime)
{
    StartBoth();
    Fire({{"event", "go"}, {"symbol", "x"}});
    EXPECT_EQ(storage->saves, (std::vector<std::string>{"A=A_1"}));
    EXPECT_EQ(QueuedStates(), (std::vector<std::string>{"A_1", "A_1"}));
    for (const Ref<TutorialCommand>& command : Queued())
        EXPECT_TRUE(command->Tutorial == String("A") && command->StateOrder == 1);
    a->ChangeState(a->StateAt(1), false);
    EXPECT_EQ(storage->saves.back(), "A=A_2");
    EXPECT_EQ(Queued().size(), 2u) << "a change not from an event runs no commands";

    const std::vector<Json::Value> reports = StateReports();
    ASSERT_EQ(reports.size(), 2u);
    const Json::ArrayDict& last = *reports[1].AsDict();
    namespace A = Protocol::Analytics;
    EXPECT_EQ(last.get_Item(A::kTutorialNameKey).AsText(), "A");
    EXPECT_EQ(last.get_Item(A::kTutorialSecondNameKey).AsText(), "A");
    EXPECT_EQ(last.get_Item(A::kTutorialStateNameKey).AsText(), "A_2");
    EXPECT_EQ(last.get_Item(A::kTutorialStateOrderKey).NumberAsInt64(), 2);
    EXPECT_FALSE(last.get_Item(A::kTutorialCompletedKey).AsBool());
}

TEST_F(TutorialStateMachineTest, ASkipDropsTheHeadCommandsQueuesTheSkipCommandsAndSavesTheLastState)
{
    StartBoth();
    Fire({{"event", "go"}, {"symbol", "x"}}); // A_1's two commands
    const Ref<TutorialCommand> other = ScriptRuntime::New<NoopCommand>();
    other->Tutorial = String("B");
    TutorialManager::get_instance()->QueueCommand(other);
    const Ref<TutorialCommand> laterOfA = ScriptRuntime::New<NoopCommand>();
    laterOfA->Tutorial = String("A");
    TutorialManager::get_instance()->QueueCommand(laterOfA);

    EXPECT_TRUE(Fire({{"event", Protocol::TutorialType::kTutorialSkipped}, {"symbol", "A"}}));
    const std::vector<Ref<TutorialCommand>> queued = Queued();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0], other);
    EXPECT_EQ(queued[1], laterOfA) << "A's commands behind another tutorial's stay";
    EXPECT_EQ(queued[2]->State, String(Text::kSkipStateLabel));
    EXPECT_EQ(queued[2]->Tutorial, String("A"));
    EXPECT_EQ(Current(a), "A_5");
    EXPECT_EQ(storage->saves.back(), "A=A_5");
    EXPECT_TRUE(a->get_IsCompleted());
    EXPECT_FALSE(Active());
    EXPECT_TRUE(StateReports().back().AsDict()->get_Item(Protocol::Analytics::kTutorialCompletedKey).AsBool());

    // Skipping a completed machine changes nothing, is still accepted, and activates none.
    const size_t saves = storage->saves.size();
    EXPECT_TRUE(Fire({{"event", Protocol::TutorialType::kTutorialSkipped}, {"symbol", "A"}}));
    EXPECT_EQ(storage->saves.size(), saves);
    EXPECT_EQ(Queued().size(), 3u);
    EXPECT_FALSE(Active());
    // A skip of another symbol is not A's.
    EXPECT_FALSE(a->FireEvent({{"event", Protocol::TutorialType::kTutorialSkipped}, {"symbol", "B"}}));
}

TEST_F(TutorialStateMachineTest, EnteringTheLastStateRunsItsCommandsCompletesAndClearsTheActiveMachine)
{
    StartBoth();
    Fire({{"event", "go"}, {"symbol", "x"}});
    for (const char* step : {"a2", "a3", "a4"})
        Fire({{"event", step}});
    const size_t queued = Queued().size();
    EXPECT_TRUE(Fire({{"event", "a5"}}));
    EXPECT_EQ(Queued().size(), queued + 2);
    EXPECT_TRUE(a->get_IsCompleted());
    EXPECT_FALSE(Active());
    EXPECT_TRUE(StateReports().back().AsDict()->get_Item(Protocol::Analytics::kTutorialCompletedKey).AsBool());
    EXPECT_FALSE(a->FireEvent({{"event", "a5"}})) << "a machine on its last state has no next state";
    EXPECT_TRUE(Fire({{"event", "go"}}));
    EXPECT_EQ(Active(), b);
}

TEST_F(TutorialStateMachineTest, AfterARelaunchTheEventIntoTheLastStateCompletesAndLeavesNoneActive)
{
    storage->saved["A"] = "A_4";
    StartBoth();
    EXPECT_EQ(Current(a), "A_4");
    EXPECT_EQ(QueuedStates().size(), 4u) << "A_4 restored: its restore list with its commands";
    EXPECT_TRUE(Fire({{"event", "a5"}}));
    EXPECT_TRUE(a->get_IsCompleted());
    EXPECT_FALSE(Active());
    EXPECT_TRUE(Fire({{"event", "go"}}));
    EXPECT_EQ(Current(b), "B_1") << "the next event is offered to every machine again";
}

TEST_F(TutorialStateMachineTest, TheRestoreWalkPassesTheStatesThatHoldAndRestoresOnlyTheLast)
{
    SetProgress({{"f3", Text::kSkippedState}, {"f4", Text::kSkippedState}});
    storage->saved["R"] = "R_2";
    const Ref<TutorialStateMachine> r = Read(MachineJson("R", {R"({"event":"go"})", R"({"event":"go2"})", R"({"event":"tutorial_skipped","symbol":"f3"})",
                                                           R"({"event":"tutorial_skipped","symbol":"f4"})",
                                                           R"({"event":"tutorial_skipped","symbol":"f5"})"}));
    const Ref<TutorialState> fourth = r->StateAt(3);
    const std::vector<Ref<TutorialCommand>> restore = {(*fourth->restoreCommands)[0], (*fourth->restoreCommands)[2]};
    const std::vector<Ref<TutorialCommand>> own = {(*fourth->commands)[0], (*fourth->commands)[1]};
    r->Initialize(Ref<ScriptingObject>(storage.Get()), storage.Get());

    EXPECT_EQ(Current(r), "R_4");
    EXPECT_EQ(storage->saves, (std::vector<std::string>{"R=R_3", "R=R_4"}));
    const std::vector<Ref<TutorialCommand>> expected = {restore[0], own[0], own[1], restore[1]};
    EXPECT_EQ(Queued(), expected) << "only R_4's restore list, the marker replaced by R_4's own commands";
    ASSERT_EQ(fourth->restoreCommands->Count(), 4) << "the list itself is changed";
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ((*fourth->restoreCommands)[i], expected[size_t(i)]);
    fourth->RestoreState();
    EXPECT_EQ(Queued().size(), 8u) << "a second restore runs the expanded list unchanged";
}

TEST_F(TutorialStateMachineTest, TheWalkWaitsForLateAnswersAndDropsOnesThatNoLongerCount)
{
    // The arrived-at-place slot holds its answers for the test.
    const Ref<TutorialStateMachine> h = Start(MachineJson("H", {R"({"event":"arrived_at_place","place":"p1"})",
                                                               R"({"event":"arrived_at_place","place":"p2"})",
                                                               R"({"event":"arrived_at_place","place":"p3"})"}));
    ASSERT_EQ(HeldCondition::Pending().size(), 1u);
    EXPECT_EQ(Current(h), "none");
    HeldCondition::Pending()[0](true);
    EXPECT_EQ(Current(h), "H_1");
    ASSERT_EQ(HeldCondition::Pending().size(), 2u) << "the next state is polled in turn";
    HeldCondition::Pending()[0](true); // a second answer to the first question
    EXPECT_EQ(Current(h), "H_1");
    // An event moves the machine on before the second answer arrives: that answer no longer counts.
    EXPECT_TRUE(Fire({{"event", "arrived_at_place"}, {"place", "p2"}}));
    HeldCondition::Pending()[1](true);
    EXPECT_EQ(Current(h), "H_2");
    EXPECT_EQ(storage->saves, (std::vector<std::string>{"H=H_1", "H=H_2"}));
}

TEST_F(TutorialStateMachineTest, StartUpWithoutASavedStateAndNoPollableConditionRunsNothing)
{
    StartBoth();
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(storage->saves.empty());
    EXPECT_EQ(Current(a), "none");
}

TEST_F(TutorialStateMachineTest, ASavedIdNoStateHasWarnsAndStartsAgainFromTheFirstState)
{
    storage->saved["A"] = "gone";
    StartBoth();
    EXPECT_TRUE(log->Take(2, "gone"));
    EXPECT_EQ(Current(a), "none");
    EXPECT_TRUE(Fire({{"event", "go"}, {"symbol", "x"}}));
    EXPECT_EQ(Current(a), "A_1");
}

TEST_F(TutorialStateMachineTest, AnEventWithoutItsTypeIsAbandonedWithAnError)
{
    StartBoth();
    EXPECT_FALSE(Fire({{"symbol", "x"}}));
    EXPECT_TRUE(log->Take(0, Protocol::TutorialKey::kEventType));
    EXPECT_EQ(Current(a), "none");
}

TEST_F(TutorialStateMachineTest, AppendedEventsFireAfterTheRequestCallback)
{
    std::vector<std::string> order;
    const CallbackDelegate callback = CallbackDelegate::From([&](Ref<NetMsgResponse>) {
        order.push_back("callback:" + std::to_string(TutorialStateMachineManager::get_Instance()->firedEvents.size()));
    });
    const size_t before = TutorialStateMachineManager::get_Instance()->firedEvents.size();
    TutorialStateMachineManager::AppendEvent(callback, {{"event", "one"}})(nullptr);
    TutorialStateMachineManager::AppendEvents(nullptr, {{"event", "two"}}, {{"event", "three"}})(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"callback:" + std::to_string(before)}));
    const auto& fired = TutorialStateMachineManager::get_Instance()->firedEvents;
    ASSERT_EQ(fired.size(), before + 3);
    EXPECT_EQ(fired[before].at("event"), "one");
    EXPECT_EQ(fired[before + 1].at("event"), "two");
    EXPECT_EQ(fired[before + 2].at("event"), "three");
}

TEST_F(TutorialStateMachineTest, NullCommandsAndListsAreSkipped)
{
    const Ref<TutorialState> state = TutorialState::New(nullptr, nullptr, {}, 1);
    state->EnteredState(true);
    state->RestoreState();
    const TutorialCommandList list = ScriptRuntime::New<ScriptRuntime::List<Ref<TutorialCommand>>>();
    list->Add(nullptr);
    list->Add(ScriptRuntime::New<NoopCommand>());
    state->ExecuteCommands(list);
    EXPECT_EQ(Queued().size(), 1u);
}
}
}
