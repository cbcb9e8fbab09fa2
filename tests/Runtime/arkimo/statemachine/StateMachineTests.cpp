#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/arkimo/statemachine/StateMachine.h"
#include "Runtime/arkimo/statemachine/StateMachineTransfer.h"
#include "Runtime/Serialize/TransferFunctions/VectorTransferTraits.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/ArkimoStateMachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace arkimo;
using namespace arkimo::statemachine;
using korvotest::MockGraph;
using korvotest::Parameters;
using korvotest::StateMachineRecipe;
using korvotest::StateMachineRig;
using serializetest::LogRecorder;

namespace
{
using Condition = StateMachineRecipe::Condition;
using Transition = StateMachineRecipe::Transition;

std::vector<std::pair<std::string, ValueType>> StandardParameters()
{
    return {{"Go", kValueBool}, {"Jump", kValueTrigger}, {"Count", kValueInt}, {"Speed", kValueFloat},
            {"Back", kValueBool}, {"Mirror", kValueBool}};
}

Transition When(uint32_t destination, std::vector<Condition> conditions, float duration = 0.25f)
{
    Transition t;
    t.destination = destination;
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

Transition AtExit(uint32_t destination, float exitTime, float duration = 0.25f)
{
    Transition t;
    t.destination = destination;
    t.hasExitTime = true;
    t.exitTime = exitTime;
    t.duration = duration;
    return t;
}

// A → B on "Go" and back on "Back"; each state one clip.
StateMachineRecipe TwoStates(float duration = 0.5f)
{
    StateMachineRecipe r;
    r.AddState("A", 0).transitions.push_back(When(1, {{kConditionModeIf, "Go"}}, duration));
    r.AddState("B", 1).transitions.push_back(When(0, {{kConditionModeIf, "Back"}}, duration));
    return r;
}

struct Machine
{
    memory::ChainedAllocator alloc;
    Parameters params{StandardParameters(), alloc};
    StateMachineConstant* constant;
    std::unique_ptr<StateMachineRig> rig;

    explicit Machine(const StateMachineRecipe& r)
        : constant(r.Build(alloc)), rig(std::make_unique<StateMachineRig>(*constant, params, alloc))
    {
    }
    StateMachineMemory& Memory() { return *rig->memory; }
    StateMachineOutput& Output() { return *rig->output; }
};
}

TEST(StateMachine, MessageBitsAndDefaults)
{
    EXPECT_EQ(1u, kStateEnter);
    EXPECT_EQ(2u, kStateExit);
    EXPECT_EQ(4u, kStateUpdate);
    EXPECT_EQ(8u, kStateMove);
    EXPECT_EQ(16u, kStateIK);
    EXPECT_EQ(32u, kStateMachineEnter);
    EXPECT_EQ(64u, kStateMachineExit);
    EXPECT_EQ(128u, kNoMessage);
    EXPECT_EQ(25u, kEnterMessages);
    EXPECT_EQ(26u, kExitMessages);
    EXPECT_EQ(28u, kUpdateMessages);

    Machine m(TwoStates());
    const StateMachineMemory& mem = m.Memory();
    EXPECT_EQ(0u, mem.m_CurrentStateIndex);
    EXPECT_EQ(-1, mem.m_TransitionIndex);
    EXPECT_EQ(1u, mem.m_TransitionType);
    EXPECT_EQ(0.0f, mem.m_MotionSetAutoWeightArray[0]);
    EXPECT_EQ(kNoMessage, m.Output().m_CurrentStateMessage);
    EXPECT_EQ(kNoMessage, m.Output().m_NextStateMessage);
}

TEST(StateMachine, ConditionModesAndKinds)
{
    memory::ChainedAllocator alloc;
    Parameters p(StandardParameters(), alloc);
    p.SetBool("Go", true);
    p.SetInt("Count", 3);
    p.SetFloat("Speed", 0.5f);
    struct Case
    {
        uint32_t mode;
        const char* parameter;
        float threshold;
        bool holds;
    };
    const Case cases[] = {
        {kConditionModeIf, "Go", 0, true},         {kConditionModeIfNot, "Go", 0, false},
        {kConditionModeIf, "Jump", 0, false},      {kConditionModeIfNot, "Jump", 0, true},
        {kConditionModeGreater, "Count", 2, true}, {kConditionModeGreater, "Count", 3, false},
        {kConditionModeLess, "Count", 4, true},    {kConditionModeEquals, "Count", 3, true},
        {kConditionModeNotEqual, "Count", 3, false}, {kConditionModeNotEqual, "Count", 2, true},
        {kConditionModeGreater, "Speed", 0.25f, true}, {kConditionModeLess, "Speed", 0.25f, false},
        // Modes 0 and 5, an unknown mode, a missing parameter and every kind mismatch never hold.
        {0, "Go", 0, false}, {5, "Count", 3, false}, {9, "Go", 0, false}, {kConditionModeIf, "Nothing", 0, false},
        {kConditionModeIf, "Count", 0, false},       {kConditionModeIfNot, "Speed", 0, false},
        {kConditionModeGreater, "Go", -1, false},    {kConditionModeLess, "Go", 2, false},
        {kConditionModeEquals, "Speed", 0.5f, false}, {kConditionModeNotEqual, "Speed", 0, false},
        {kConditionModeEquals, "Go", 1, false},
        // Not-a-number compares false.
        {kConditionModeGreater, "Speed", std::numeric_limits<float>::quiet_NaN(), false},
        {kConditionModeNotEqual, "Count", std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
    {
        ConditionConstant condition;
        condition.m_ConditionMode = c.mode;
        condition.m_EventID = Parameters::Id(c.parameter);
        condition.m_EventThreshold = c.threshold;
        EXPECT_EQ(c.holds, EvaluateCondition(condition, p.constant, p.values)) << c.mode << " " << c.parameter;
    }
}

TEST(StateMachine, ExitTimesAndTheirOvershoot)
{
    struct Case
    {
        float exit, previous, current;
        bool fires;
        float overshoot;
    };
    const Case cases[] = {
        {0.95f, 0.9f, 1.1f, true, 0.15f}, {0.05f, 0.9f, 1.1f, true, 0.05f}, {0.5f, 0.9f, 1.1f, false, 0.0f},
        {1.5f, 1.4f, 1.6f, true, 0.1f},   {1.5f, 2.4f, 2.6f, false, 0.0f},  {1.5f, 1.5f, 1.6f, false, 0.0f},
        {1.5f, 1.4f, 1.5f, true, 0.0f},   {0.5f, 0.4f, 0.5f, true, 0.0f},   {0.5f, 0.5f, 0.5f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        TransitionConstant t;
        t.m_HasExitTime = true;
        t.m_ExitTime = c.exit;
        TransitionInput in;
        in.m_PreviousTime = c.previous;
        in.m_CurrentTime = c.current;
        TransitionOutput out;
        EvaluateTransition(t, in, out, TransitionMemory());
        EXPECT_EQ(c.fires, out.m_DoTransition) << c.exit << " " << c.previous << " " << c.current;
        if (c.fires)
        {
            EXPECT_NEAR(c.overshoot, out.m_ExitTimeOvershoot, 1e-5f) << c.exit;
        }
    }
    // Neither exit time nor conditions: never; a failed condition after a passed exit time: no.
    memory::ChainedAllocator alloc;
    Parameters p(StandardParameters(), alloc);
    TransitionConstant never;
    TransitionOutput out;
    EvaluateTransition(never, TransitionInput{p.values, 1, 0}, out, TransitionMemory{p.constant, false});
    EXPECT_FALSE(out.m_DoTransition);
}

TEST(StateMachine, MessageSequenceOfATransition)
{
    Machine m(TwoStates(0.5f));
    StateMachineRig& rig = *m.rig;
    rig.Evaluate(0.1f);
    EXPECT_EQ(kEnterMessages, m.Output().m_CurrentStateMessage); // the first evaluation
    EXPECT_EQ(kEnterMessages, korvotest::MessageOf(rig.Clip(true)));
    EXPECT_EQ(1.0f, m.Memory().m_MotionSetAutoWeightArray[0]);

    m.params.SetBool("Go", true);
    rig.Evaluate(0.1f);
    EXPECT_TRUE(m.Memory().m_InTransition);
    EXPECT_EQ(1u, m.Memory().m_NextStateIndex);
    EXPECT_EQ(kUpdateMessages, m.Output().m_CurrentStateMessage);
    EXPECT_EQ(kEnterMessages, m.Output().m_NextStateMessage);
    EXPECT_EQ(kUpdateMessages, korvotest::MessageOf(rig.Clip(true)));
    EXPECT_EQ(kEnterMessages, korvotest::MessageOf(rig.Clip(false)));
    EXPECT_EQ(rig.set.clips[1].get(), rig.Clip(false)->GetAsset());
    EXPECT_EQ(0.0f, m.Memory().m_TransitionTime); // a transition starting now does not advance

    rig.Evaluate(0.15f);
    EXPECT_NEAR(0.3f, m.Memory().m_TransitionTime, 1e-6f);
    EXPECT_EQ(kUpdateMessages, m.Output().m_NextStateMessage);
    EXPECT_NEAR(0.7f, rig.Layer()->GetInputWeight(0), 1e-6f);
    EXPECT_NEAR(0.3f, rig.Layer()->GetInputWeight(1), 1e-6f);

    auto* leaving = rig.Clip(true);
    rig.Evaluate(0.4f);
    EXPECT_FALSE(m.Memory().m_InTransition);
    EXPECT_EQ(kExitMessages, m.Output().m_CurrentStateMessage);
    EXPECT_EQ(kExitMessages, korvotest::MessageOf(leaving));
    EXPECT_EQ(1u, m.Memory().m_CurrentStateIndex);
    EXPECT_EQ(0u, m.Memory().m_ExitStateIndex);
    EXPECT_TRUE(m.Memory().m_PendingEndTransition);

    // The next evaluation rewires: B's mixer moves to input 0 and A's is destroyed.
    const size_t destroyed = rig.graph.Count("destroy");
    rig.Evaluate(0.1f);
    EXPECT_FALSE(m.Memory().m_PendingEndTransition);
    EXPECT_GT(rig.graph.Count("destroy"), destroyed);
    EXPECT_EQ(rig.set.clips[1].get(), rig.Clip(true)->GetAsset());
    EXPECT_EQ(nullptr, rig.Side(false));
    EXPECT_EQ(kUpdateMessages, m.Output().m_CurrentStateMessage);
    EXPECT_EQ(kNoMessage, m.Output().m_NextStateMessage);
}

TEST(StateMachine, SelfTransitionsAndTriggers)
{
    StateMachineRecipe r;
    // A's first candidate goes back to A on the trigger; the second goes to B on the bool.
    StateMachineRecipe::State& a = r.AddState("A", 0);
    a.transitions.push_back(When(0, {{kConditionModeIf, "Jump"}}));
    a.transitions.push_back(When(1, {{kConditionModeIf, "Go"}}));
    r.AddState("B", 1).transitions.push_back(When(2, {{kConditionModeIf, "Jump"}}));
    r.AddState("C", 2);
    Machine m(r);
    m.params.SetBool("Jump", true);
    m.params.SetBool("Go", true);
    m.rig->Evaluate(0.1f);
    EXPECT_TRUE(m.Memory().m_InTransition);
    EXPECT_EQ(1u, m.Memory().m_NextStateIndex);
    EXPECT_EQ(1, m.Memory().m_TransitionIndex);
    EXPECT_EQ(0, m.Memory().m_TransitionSourceStateIndex);
    // The skipped self-transition left its trigger; the bool that fired is never flagged.
    EXPECT_FALSE(m.params.ResetFlagged("Jump"));
    EXPECT_FALSE(m.params.ResetFlagged("Go"));

    // Once in B the trigger fires B → C and is flagged for reset.
    m.params.SetBool("Go", false);
    for (int i = 0; i < 4 && m.Memory().m_CurrentStateIndex != 1; i++)
        m.rig->Evaluate(0.2f);
    ASSERT_EQ(1u, m.Memory().m_CurrentStateIndex);
    if (!m.Memory().m_InTransition)
        m.rig->Evaluate(0.01f);
    EXPECT_EQ(2u, m.Memory().m_NextStateIndex);
    EXPECT_TRUE(m.params.ResetFlagged("Jump"));

    // With the flag on, the self-transition restarts A.
    StateMachineRecipe s;
    Transition self = When(0, {{kConditionModeIf, "Go"}});
    self.toSelf = true;
    s.AddState("A", 0).transitions.push_back(self);
    Machine n(s);
    n.params.SetBool("Go", true);
    n.rig->Evaluate(0.1f);
    EXPECT_TRUE(n.Memory().m_InTransition);
    EXPECT_EQ(0u, n.Memory().m_NextStateIndex);
}

TEST(StateMachine, GotoRequestsAndZeroDurations)
{
    Machine m(TwoStates(0.0f));
    StateMachineRig& rig = *m.rig;
    rig.Evaluate(0.1f);
    const StateMachineMemory before = m.Memory();
    m.Memory().m_ActiveGotoState = true;
    rig.gotoInfo.m_StateID = Parameters::Id("Nowhere");
    rig.Evaluate(0.1f);
    EXPECT_TRUE(m.Memory().m_ActiveGotoState);
    EXPECT_FALSE(m.Memory().m_InTransition);
    EXPECT_EQ(before.m_CurrentStateIndex, m.Memory().m_CurrentStateIndex);

    // A goto by full path cross-fades to B; it is dynamic and nothing interrupts it.
    rig.gotoInfo.m_StateID = StateMachineRecipe::Id("Base Layer.B");
    rig.gotoInfo.m_TransitionDuration = 0.5f;
    rig.gotoInfo.m_NormalizedTime = 0.25f;
    rig.Evaluate(0.1f);
    EXPECT_FALSE(m.Memory().m_ActiveGotoState);
    EXPECT_TRUE(m.Memory().m_InDynamicTransition);
    EXPECT_EQ(1u, m.Memory().m_NextStateIndex);
    EXPECT_EQ(-1, m.Memory().m_TransitionIndex);
    EXPECT_NEAR(0.25f, m.Memory().m_NextStatePreviousTime, 1e-6f);
    EXPECT_NEAR(0.2f, m.Memory().m_TransitionTime, 1e-6f);

    // A transition of duration 0 completes in the evaluation that starts it.
    Machine z(TwoStates(0.0f));
    z.rig->Evaluate(0.1f);
    z.params.SetBool("Go", true);
    z.rig->Evaluate(0.1f);
    EXPECT_FALSE(z.Memory().m_InTransition);
    EXPECT_EQ(1u, z.Memory().m_CurrentStateIndex);
    EXPECT_EQ(kExitMessages, z.Output().m_CurrentStateMessage);
    EXPECT_EQ(kEnterMessages, z.Output().m_NextStateMessage);
}

TEST(StateMachine, InterruptionSourcesAndPassOrder)
{
    const int32_t any = kTransitionSourceAnyState, src = kTransitionSourceState, dst = kTransitionSourceDestination;
    EXPECT_EQ(0, GetTransitionSourceIndex(kInterruptionNone, any));
    EXPECT_EQ(1, GetTransitionSourceIndex(kInterruptionSource, src));
    EXPECT_EQ(-1, GetTransitionSourceIndex(kInterruptionSource, dst));
    EXPECT_EQ(1, GetTransitionSourceIndex(kInterruptionDestination, dst));
    EXPECT_EQ(-1, GetTransitionSourceIndex(kInterruptionDestination, src));
    EXPECT_EQ(1, GetTransitionSourceIndex(kInterruptionSourceThenDestination, src));
    EXPECT_EQ(2, GetTransitionSourceIndex(kInterruptionSourceThenDestination, dst));
    EXPECT_EQ(2, GetTransitionSourceIndex(kInterruptionDestinationThenSource, src));
    EXPECT_EQ(1, GetTransitionSourceIndex(kInterruptionDestinationThenSource, dst));
    EXPECT_EQ(-1, GetTransitionSourceIndex(kInterruptionNone, src));

    // A → B runs; A's list would go to C and B's list to D, both on "Back". Which wins follows the
    // source's pass order; under kInterruptionNone neither is evaluated.
    struct Case
    {
        int32_t source;
        bool interrupted;
        uint32_t next;
    };
    const Case cases[] = {{kInterruptionNone, false, 1}, {kInterruptionSource, true, 2}, {kInterruptionDestination, true, 3},
                          {kInterruptionSourceThenDestination, true, 2}, {kInterruptionDestinationThenSource, true, 3},
                          {7, false, 1}};
    for (const Case& c : cases)
    {
        StateMachineRecipe r;
        Transition go = When(1, {{kConditionModeIf, "Go"}}, 1.0f);
        go.interruption = c.source;
        StateMachineRecipe::State& a = r.AddState("A", 0);
        a.transitions.push_back(go);
        a.transitions.push_back(When(2, {{kConditionModeIf, "Back"}}, 1.0f));
        r.AddState("B", 1).transitions.push_back(When(3, {{kConditionModeIf, "Back"}}, 1.0f));
        r.AddState("C", 2);
        r.AddState("D", 3);
        Machine m(r);
        m.params.SetBool("Go", true);
        m.rig->Evaluate(0.1f);
        ASSERT_EQ(1u, m.Memory().m_NextStateIndex);
        m.params.SetBool("Go", false);
        m.params.SetBool("Back", true);
        m.rig->Evaluate(0.1f);
        EXPECT_EQ(c.interrupted, m.Output().m_Interrupted) << c.source;
        EXPECT_EQ(c.next, m.Memory().m_NextStateIndex) << c.source;
        EXPECT_EQ(c.interrupted, m.Memory().m_InInterruptedTransition) << c.source;
        if (c.interrupted)
        {
            // The source side is frozen into a pose playable that captures the pose.
            auto* pose = m.rig->Side(true)->AsPosePlayable();
            ASSERT_NE(nullptr, pose) << c.source;
            EXPECT_TRUE(static_cast<korvotest::MockPosePlayable*>(pose)->mustCapture);
            EXPECT_EQ(1u, GetActiveChildCount(m.Output(), m.Memory(), 0, true));
        }
    }
}

TEST(StateMachine, OrderedInterruptionTakesOnlyEarlierCandidates)
{
    // A's list: [to C on Back, to B on Go (ordered, source), to D on Back]. While A → B runs, Back
    // may interrupt through C (earlier) but not D (later); with C's condition off nothing interrupts.
    for (bool earlier : {true, false})
    {
        StateMachineRecipe r;
        Transition go = When(1, {{kConditionModeIf, "Go"}}, 1.0f);
        go.interruption = kInterruptionSource;
        go.ordered = true;
        StateMachineRecipe::State& a = r.AddState("A", 0);
        a.transitions.push_back(When(2, {{kConditionModeIf, earlier ? "Back" : "Mirror"}}, 1.0f));
        a.transitions.push_back(go);
        a.transitions.push_back(When(3, {{kConditionModeIf, "Back"}}, 1.0f));
        r.AddState("B", 1);
        r.AddState("C", 2);
        r.AddState("D", 3);
        Machine m(r);
        m.params.SetBool("Go", true);
        m.rig->Evaluate(0.1f);
        m.params.SetBool("Back", true);
        m.rig->Evaluate(0.1f);
        EXPECT_EQ(earlier, m.Output().m_Interrupted);
        EXPECT_EQ(earlier ? 2u : 1u, m.Memory().m_NextStateIndex);
    }
}

TEST(StateMachine, ZeroSpeedAndADisabledPlayer)
{
    StateMachineRecipe r;
    r.AddState("A", 0).transitions.push_back(AtExit(1, 0.5f));
    r.states[0].speed = 0.0f;
    r.AddState("B", 1);
    Machine m(r);
    for (int i = 0; i < 10; i++)
        m.rig->Evaluate(0.2f);
    EXPECT_TRUE(std::isinf(m.Memory().m_CurrentStateDuration));
    EXPECT_EQ(0.0f, m.Memory().m_CurrentStatePreviousTime);
    EXPECT_FALSE(m.Memory().m_InTransition);

    // A player that reports its sender disabled stops the evaluation before the transitions.
    Machine d(TwoStates());
    d.params.SetBool("Go", true);
    d.rig->player.enabled = false;
    d.rig->Evaluate(0.1f);
    EXPECT_FALSE(d.Memory().m_InTransition);
    // Without a player the evaluation ends after the current state.
    d.rig->player.enabled = true;
    d.rig->input.m_BehaviourPlayer = nullptr;
    d.rig->Evaluate(0.1f);
    EXPECT_FALSE(d.Memory().m_InTransition);
    EXPECT_NEAR(0.2f, d.Memory().m_CurrentStatePreviousTime, 1e-6f);
}

TEST(StateMachine, SelectorsResolveTheirDestination)
{
    // A → entry selector 0 → (Count > 1: exit selector 1, else C); exit selector 1 → B.
    auto build = [](bool chainEndsNowhere) {
        StateMachineRecipe r;
        r.AddState("A", 0).transitions.push_back(When(kSelectorStateEncoding + 0, {{kConditionModeIf, "Go"}}));
        r.AddState("B", 1);
        r.AddState("C", 2);
        StateMachineRecipe::Selector entry;
        entry.entry = true;
        entry.fullPathID = 77;
        entry.transitions.push_back({kSelectorStateEncoding + 1, {{kConditionModeGreater, "Count", 1}}});
        entry.transitions.push_back({2, {}});
        StateMachineRecipe::Selector exit;
        exit.entry = false;
        exit.fullPathID = 88;
        if (!chainEndsNowhere)
            exit.transitions.push_back({1, {{kConditionModeIf, "Jump"}}});
        else
            exit.transitions.push_back({1, {{kConditionModeIf, "Back"}}});
        r.selectors = {entry, exit};
        return r;
    };
    {
        Machine m(build(false));
        m.params.SetBool("Go", true);
        m.params.SetInt("Count", 2);
        m.params.SetBool("Jump", true);
        m.rig->Evaluate(0.1f);
        EXPECT_EQ(1u, m.Memory().m_NextStateIndex);
        EXPECT_EQ(1u | 2u | 4u, m.Memory().m_TransitionType);
        ASSERT_EQ(2u, m.rig->player.fired.size());
        EXPECT_EQ(77u, m.rig->player.fired[0].fullPathID);
        EXPECT_EQ(kStateMachineEnter, m.rig->player.fired[0].message);
        EXPECT_EQ(88u, m.rig->player.fired[1].fullPathID);
        EXPECT_EQ(kStateMachineExit, m.rig->player.fired[1].message);
        EXPECT_TRUE(m.params.ResetFlagged("Jump")); // consumed by the selector transition
    }
    {
        Machine m(build(false));
        m.params.SetBool("Go", true);
        m.rig->player.wantsMessages = false;
        m.rig->Evaluate(0.1f);
        EXPECT_EQ(2u, m.Memory().m_NextStateIndex); // the unconditional second choice
        EXPECT_TRUE(m.rig->player.fired.empty());
    }
    {
        // A chain that ends nowhere gives state 0; so does 0xFFFFFFFF.
        Machine m(build(true));
        m.params.SetBool("Go", true);
        m.params.SetInt("Count", 2);
        m.rig->Evaluate(0.1f);
        EXPECT_TRUE(m.Memory().m_InTransition);
        EXPECT_EQ(0u, m.Memory().m_NextStateIndex);
        StateMachineMemory mem = m.Memory();
        EXPECT_EQ(0u, EvaluateSelectors(*m.constant, kNoState, m.rig->input, mem, *m.rig->workspace));
        EXPECT_EQ(1u, EvaluateSelectors(*m.constant, 1, m.rig->input, mem, *m.rig->workspace));
    }
    {
        // A behaviour that disables the animator from the selector's enter message stops at once.
        Machine m(build(false));
        m.params.SetBool("Go", true);
        m.params.SetInt("Count", 2);
        m.rig->player.onFire = [&](const korvotest::FakeBehaviourPlayer::Fired&) { m.rig->player.enabled = false; };
        m.rig->Evaluate(0.1f);
        EXPECT_EQ(1u, m.rig->player.fired.size());
        EXPECT_EQ(nullptr, m.rig->Side(false));
        EXPECT_EQ(kNoMessage, m.Output().m_NextStateMessage);
    }
}

TEST(StateMachine, SelectorCyclesGoNowhere)
{
    // Two entry selectors that lead to each other unconditionally: the chain ends at state 0.
    StateMachineRecipe r;
    r.AddState("A", 0).transitions.push_back(When(kSelectorStateEncoding, {{kConditionModeIf, "Go"}}));
    r.AddState("B", 1);
    StateMachineRecipe::Selector s0, s1;
    s0.transitions.push_back({kSelectorStateEncoding + 1, {}});
    s1.transitions.push_back({kSelectorStateEncoding, {}});
    r.selectors = {s0, s1};
    Machine m(r);
    m.params.SetBool("Go", true);
    m.rig->Evaluate(0.1f);
    EXPECT_EQ(0u, m.Memory().m_NextStateIndex);
    EXPECT_LE(m.rig->player.fired.size(), 3u);
}

TEST(StateMachine, OnlyAStartedTransitionsOvershootMovesTheProgress)
{
    // A → B on Go with duration 0.5 runs; B's list has an exit-time candidate whose exit time is
    // crossed while its condition fails. Its overshoot must not advance A → B.
    StateMachineRecipe r;
    Transition go = When(1, {{kConditionModeIf, "Go"}}, 0.5f);
    go.interruption = kInterruptionDestination;
    r.AddState("A", 0).transitions.push_back(go);
    Transition late = AtExit(0, 0.05f);
    late.conditions.push_back({kConditionModeIf, "Back"});
    r.AddState("B", 1).transitions.push_back(late);
    Machine m(r);
    m.params.SetBool("Go", true);
    m.rig->Evaluate(0.1f);
    m.params.SetBool("Go", false);
    ASSERT_TRUE(m.Memory().m_InTransition);
    // B starts at 0 and reaches 0.2; the next evaluation tests B's list over 0 → 0.2, which
    // passes the exit time 0.05 by 0.15 while the condition fails. Each step adds 0.2 / 0.5 alone.
    m.rig->Evaluate(0.2f);
    EXPECT_NEAR(0.4f, m.Memory().m_TransitionTime, 1e-6f);
    m.rig->Evaluate(0.2f);
    ASSERT_TRUE(m.Memory().m_InTransition);
    EXPECT_NEAR(0.8f, m.Memory().m_TransitionTime, 1e-6f);

    // A started transition's overshoot counts: exit 0.95, step 0.2 from 0.9 overshoots 0.15.
    StateMachineRecipe e;
    e.AddState("A", 0).transitions.push_back(AtExit(1, 0.95f, 0.5f));
    e.AddState("B", 1);
    Machine x(e);
    x.rig->Evaluate(0.9f);
    x.rig->Evaluate(0.2f);
    ASSERT_TRUE(x.Memory().m_InTransition);
    EXPECT_NEAR(0.15f / 0.5f, x.Memory().m_TransitionTime, 1e-5f);
    EXPECT_EQ(0.0f, x.rig->gotoInfo.m_TimeOffset);
    EXPECT_NEAR(0.15f, x.Memory().m_NextStatePreviousTime, 1e-5f); // the destination starts at its overshoot
}

TEST(StateMachine, StateMixersCarryTheBlendTreeAndTheState)
{
    StateMachineRecipe r;
    StateMachineRecipe::State s;
    s.name = "Walk";
    korvotest::BlendTreeBuilder b;
    const uint32_t root = b.Node1d(Parameters::Id("Speed"), {0, 1});
    b.nodeRecipes[root].children = {b.Leaf(0, 1.0f), b.Leaf(1, 0.5f)};
    s.trees.push_back(b);
    s.treeIndex = {0};
    s.speed = -2.0f;
    s.mirrorParam = "Mirror";
    s.cycleOffset = 0.2f;
    s.speedParam = "Speed";
    r.states.push_back(s);
    Machine m(r);
    // Clip 1 is replaced by clip 3; an entry for clip 0 that does not resolve keeps clip 0.
    const AnimationClipOverride overrides[] = {{100, nullptr}, {101, m.rig->set.clips[3].get()}};
    m.rig->input.m_ClipOverrides = overrides;
    m.rig->input.m_ClipOverrideCount = 2;
    m.params.SetFloat("Speed", 0.25f);
    m.params.SetBool("Mirror", true);
    m.rig->Evaluate(0.1f);

    auto* mixer = m.rig->Side(true);
    ASSERT_EQ(2, mixer->GetInputCount());
    EXPECT_NEAR(0.75f, mixer->GetInputWeight(0), 1e-6f);
    EXPECT_NEAR(0.25f, mixer->GetInputWeight(1), 1e-6f);
    AnimationClipPlayable* c0 = m.rig->Clip(true, 0);
    AnimationClipPlayable* c1 = m.rig->Clip(true, 1);
    EXPECT_EQ(m.rig->set.clips[0].get(), c0->GetAsset());
    EXPECT_EQ(m.rig->set.clips[3].get(), c1->GetAsset());
    EXPECT_EQ(0, static_cast<korvotest::MockClipPlayable*>(c0)->playState);
    EXPECT_EQ(-2.0f, c0->m_State.m_Speed);
    EXPECT_EQ(-4.0f, c1->m_State.m_Speed);
    EXPECT_TRUE(c0->m_State.m_Mirror);
    EXPECT_NEAR(0.7f, c0->m_State.m_CycleOffset, 1e-6f);
    EXPECT_EQ(StateMachineRecipe::Id("Walk"), c0->m_State.m_StateNameID);
    EXPECT_EQ(StateMachineRecipe::Id("Base Layer.Walk"), c0->m_State.m_StateFullPathID);
    EXPECT_TRUE(c0->m_State.m_Loop);
    // Duration 0.75 · 1 + 0.25 · 0.5 = 0.875; speed 0.25 · 2 · 1: 1.75 s. The time advances by
    // 0.5 · 0.1 / 0.875 of the state.
    EXPECT_NEAR(0.875f / 0.5f, m.Memory().m_CurrentStateDuration, 1e-5f);
    EXPECT_NEAR(0.25f, m.Memory().m_CurrentStateSpeedModifier, 1e-6f);
    const float t = 0.5f * 0.1f / 0.875f;
    EXPECT_NEAR(t, m.Memory().m_CurrentStatePreviousTime, 1e-6f);
    EXPECT_NEAR(t, c0->m_State.m_NormalizedTime, 1e-6f);
    EXPECT_NEAR(t * 1.0f, c0->m_State.m_LocalTime, 1e-6f);
    EXPECT_EQ(m.rig->memory, c0->m_State.m_StateMachineMemory);
    EXPECT_EQ(1, c0->m_State.m_FirstEvaluation);
}

TEST(StateMachine, StatesWithoutMotionHoldThePoseUnlessTheyWriteDefaults)
{
    for (bool writeDefaults : {false, true})
    {
        StateMachineRecipe r;
        StateMachineRecipe::State s;
        s.name = "Empty";
        s.treeIndex = {-1};
        s.writeDefaults = writeDefaults;
        r.states.push_back(s);
        Machine m(r);
        m.rig->Evaluate(0.1f);
        auto* mixer = m.rig->Side(true);
        ASSERT_NE(nullptr, mixer);
        EXPECT_EQ(writeDefaults ? 0 : 1, mixer->GetInputCount());
        if (!writeDefaults)
        {
            EXPECT_STREQ("pose", korvotest::KindOf(mixer->GetInput(0)));
        }
        m.rig->Evaluate(0.1f);
        EXPECT_EQ(writeDefaults ? 0 : 1, mixer->GetInputCount()); // added once
    }
}

TEST(StateMachine, ValidationRefusesBadIndices)
{
    struct Case
    {
        const char* name;
        std::function<void(StateMachineRecipe&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"good", [](StateMachineRecipe&) {}, nullptr},
        {"destination", [](StateMachineRecipe& r) { r.states[0].transitions[0].destination = 5; }, "neither a state"},
        {"selector", [](StateMachineRecipe& r) { r.states[0].transitions[0].destination = kSelectorStateEncoding + 1; },
         "neither a state"},
        {"none", [](StateMachineRecipe& r) { r.states[0].transitions[0].destination = kNoState; }, nullptr},
        {"any-state", [](StateMachineRecipe& r) { r.anyState.push_back(When(40000, {})); }, "neither a state"},
        {"selector target",
         [](StateMachineRecipe& r) {
             r.selectors.push_back({true, 0, {{9, {}}}});
         },
         "neither a state"},
        {"default", [](StateMachineRecipe& r) { r.defaultState = 2; }, "default state"},
        {"tree index", [](StateMachineRecipe& r) { r.states[1].treeIndex = {1}; }, "blend tree 1"},
        {"motion sets", [](StateMachineRecipe& r) { r.states[1].treeIndex = {0, 0}; }, "motion sets"},
        {"clip", [](StateMachineRecipe& r) { r.states[1].trees[0].nodeRecipes[0].clip = 4; }, "blend tree"},
        {"blend type",
         [](StateMachineRecipe& r) {
             korvotest::BlendTreeBuilder b;
             const uint32_t root = b.Node1d(Parameters::Id("Speed"), {0, 1});
             b.nodeRecipes[root].type = 5;
             b.nodeRecipes[root].children = {b.Leaf(0), b.Leaf(1)};
             r.states[1].trees[0] = b;
         },
         "blend type 5"},
    };
    for (const Case& c : cases)
    {
        StateMachineRecipe r = TwoStates();
        c.edit(r);
        memory::ChainedAllocator alloc;
        Parameters p(StandardParameters(), alloc);
        StateMachineConstant* constant = r.Build(alloc);
        LogRecorder log;
        EXPECT_EQ(c.message == nullptr, ValidateStateMachineConstant(*constant, p.constant, 4, memory::BlobExtent()))
            << c.name;
        if (c.message != nullptr)
        {
            EXPECT_EQ(1u, log.Count(c.message)) << c.name;
        }
    }
    // A parameter whose slot lies beyond its block is refused.
    memory::ChainedAllocator alloc;
    Parameters p(StandardParameters(), alloc);
    const_cast<ValueConstant&>(p.Value("Speed")).m_Index = 7;
    StateMachineRecipe r = TwoStates();
    r.states[0].speedParam = "Speed";
    LogRecorder log;
    EXPECT_FALSE(ValidateStateMachineConstant(*r.Build(alloc), p.constant, 4, memory::BlobExtent()));
    EXPECT_EQ(1u, log.Count("outside its block"));
}

namespace
{
struct StateHolder
{
    StateConstant* state = nullptr;
    memory::Allocator* allocator = nullptr;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        memory::SetTransferAllocator(transfer, allocator);
        if (state == nullptr)
            state = allocator->Construct<StateConstant>();
        transfer.Transfer(*state, "m_State");
        memory::SetTransferAllocator(transfer, nullptr);
    }
};
}

TEST(StateMachine, StoredStatesLoadTheirOldPathIdField)
{
    StateConstant::InitializeClass();
    memory::ChainedAllocator source;
    StateMachineRecipe r = TwoStates();
    r.states[0].speed = 1.5f;
    StateMachineConstant* written = r.Build(source);
    StateHolder holder{written->m_StateConstantArray[0].Get(), &source};
    TypeTree tree;
    serializetest::GenerateTree(holder, tree);
    const TypeTreeIterator path = serializetest::FindNode(tree, "m_State.m_PathID");
    ASSERT_TRUE(path);
    tree.AssignNameString(path, "m_ID");
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(holder);

    memory::ChainedAllocator alloc;
    StateHolder back{nullptr, &alloc};
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(back, "Base");
    reader.GetCachedReader().End();
    ASSERT_FALSE(reader.HasError());
    EXPECT_EQ(holder.state->m_PathID, back.state->m_PathID);
    EXPECT_EQ(StateMachineRecipe::Id("Base.A"), back.state->m_PathID);
    EXPECT_EQ(holder.state->m_FullPathID, back.state->m_FullPathID);
    EXPECT_EQ(1.5f, back.state->m_Speed);
    ASSERT_EQ(1u, back.state->m_TransitionConstantCount);
    EXPECT_EQ(1u, back.state->m_TransitionConstantArray[0]->m_DestinationState);
    ASSERT_EQ(1u, back.state->m_BlendTreeConstantCount);
    EXPECT_EQ(0, back.state->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipIndex);
}

namespace
{
// A 2D blend tree's points beside a plain vector: each keeps its own stored name. The constant
// lives in the allocator (its relative pointers must reach their arrays).
struct PointsHolder
{
    animation::Blend2dDataConstant* data = nullptr;
    Vector2f plain;
    memory::Allocator* allocator = nullptr;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        memory::SetTransferAllocator(transfer, allocator);
        if (data == nullptr)
            data = allocator->Construct<animation::Blend2dDataConstant>();
        transfer.Transfer(*data, "m_Data");
        transfer.Transfer(plain, "m_Plain");
        memory::SetTransferAllocator(transfer, nullptr);
    }
};
}

TEST(StateMachine, BlendTreePointsAreStoredAsFloat2AndVectorsAsVector2f)
{
    memory::ChainedAllocator source;
    PointsHolder holder;
    holder.allocator = &source;
    holder.plain = Vector2f(3.0f, 4.0f);
    holder.data = source.Construct<animation::Blend2dDataConstant>();
    math::float2* points = source.ConstructArray<math::float2>(2);
    points[0] = math::float2(0.5f, -1.0f);
    points[1] = math::float2(2.0f, 0.25f);
    holder.data->m_ChildPositionsCount = 2;
    ASSERT_TRUE(holder.data->m_ChildPositions.Reset(points));
    TypeTree tree;
    serializetest::GenerateTree(holder, tree);
    EXPECT_STREQ("float2", serializetest::FindNode(tree, "m_Data.m_ChildPositions.Array.data").Type().c_str());
    EXPECT_STREQ("Vector2f", serializetest::FindNode(tree, "m_Plain").Type().c_str());

    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(holder);
    memory::ChainedAllocator alloc;
    PointsHolder back;
    back.allocator = &alloc;
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(back, "Base");
    reader.GetCachedReader().End();
    ASSERT_FALSE(reader.HasError());
    ASSERT_EQ(2u, back.data->m_ChildPositionsCount);
    EXPECT_EQ(2.0f, back.data->m_ChildPositions[1].x);
    EXPECT_EQ(0.25f, back.data->m_ChildPositions[1].y);
    EXPECT_EQ(4.0f, back.plain.y);
}

TEST(StateMachine, RunTimeConstantsAreDestroyedWithEveryArray)
{
    // Built from a counting allocator, destroyed back to nothing. Its memory comes from one chained
    // allocator, so the relative pointers reach.
    struct Counting : memory::Allocator
    {
        memory::ChainedAllocator chain;
        int live = 0;
        void* Allocate(size_t size, size_t align) override
        {
            live++;
            return chain.Allocate(size, align);
        }
        void Deallocate(void* p) override
        {
            if (p != nullptr)
                live--;
        }
    } counting;
    StateMachineRecipe r = TwoStates();
    r.anyState.push_back(When(1, {{kConditionModeIf, "Jump"}}));
    StateMachineRecipe::Selector s;
    s.transitions.push_back({1, {{kConditionModeIf, "Go"}}});
    r.selectors.push_back(s);
    StateMachineConstant* c = r.Build(counting);
    StateMachineMemory* mem = CreateStateMachineMemory(*c, counting);
    StateMachineWorkspace* ws = CreateStateMachineWorkspace(*c, 0, counting);
    StateMachineOutput* out = CreateStateMachineOutput(*c, 0, counting);
    DestroyStateMachineOutput(out, counting);
    DestroyStateMachineWorkspace(ws, counting);
    DestroyStateMachineMemory(mem, counting);
    DestroyStateMachineConstant(c, counting);
    EXPECT_EQ(0, counting.live);
    DestroyStateMachineConstant(nullptr, counting);
    DestroyStateMachineMemory(nullptr, counting);
}
