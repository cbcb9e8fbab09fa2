// The animator controller playable over a test controller: one layer with Idle and Run (a "Jump"
// trigger between them, a "Speed" float), and a second fixture with an override and an additive
// layer under a mask. Memory and graph, the parameters' result codes, layer and state queries,
// GotoState and its errors, the constant's check, behaviour clones and their messages.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/AnimatorClips.h"
#include "tests/Shared/ArkimoController.h"
#include "tests/Shared/TestAnimatorController.h"

#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace ScriptComponentTests;
using namespace arkimo;
using korvotest::Parameters;
using korvotest::StateMachineRecipe;
namespace sm = arkimo::statemachine;

namespace
{
using SMB = ReravUveruv::StateMachineBehaviour;
using ScriptInfo = ReravUveruv::AnimatorStateInfo;
using ScriptAnimator = Ref<ReravUveruv::Animator>;

uint32_t Hash(const char* name)
{
    return arkimo::CRC32(name);
}

std::string StateName(int32_t fullPathHash)
{
    return uint32_t(fullPathHash) == Hash("Base Layer.Idle") ? "Idle"
           : uint32_t(fullPathHash) == Hash("Base Layer.Run") ? "Run"
                                                               : std::to_string(fullPathHash);
}

class StateRecorder : public SMB
{
    KORVO_SCRIPT_CLASS(StateRecorder, SMB)
public:
    void OnStateEnter(ScriptAnimator, ScriptInfo info, int32_t) { Record("enter " + StateName(info.m_FullPathHash)); }
    void OnStateUpdate(ScriptAnimator, ScriptInfo info, int32_t)
    {
        Record("update " + StateName(info.m_FullPathHash));
    }
    // One parameter more: the controller playable's script object too.
    void OnStateExit(ScriptAnimator, ScriptInfo info, int32_t, SMB::ControllerPlayable playable)
    {
        Record("exit " + StateName(info.m_FullPathHash) + (playable.Get() != nullptr ? " with playable" : " without playable"));
    }
};

// Runs a test's action when its state machine is entered.
class MachineEnter : public SMB
{
    KORVO_SCRIPT_CLASS(MachineEnter, SMB)
public:
    static inline std::function<void()> s_OnEnter;
    void OnStateMachineEnter(ScriptAnimator, int32_t)
    {
        Record("machine enter");
        if (s_OnEnter)
            s_OnEnter();
    }
};

void RegisterBehaviourClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StateRecorder>("Game", "StateRecorder").Messages();
    image.Class<MachineEnter>("Game", "MachineEnter").Messages();
}

const bool s_ExtraClasses = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_RuntimeAnimatorController();
        RegisterClass_TestController();
    };
    return true;
}();

std::vector<std::string>& LoggedLines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}
void RecordLogLine(const std::string& message, const std::string&, int, bool)
{
    LoggedLines().push_back(message);
}

class ControllerPlayableTest : public ScriptComponentTest
{
protected:
    static void SetUpTestSuite()
    {
        RegisterStateMachineBehaviourMethods();
        InitializeScriptComponentWorld();
        if (!ScriptRuntime::FindImage("ControllerBehaviours.dll"))
            ScriptRuntime::RegisterImage("ControllerBehaviours.dll", &RegisterBehaviourClasses);
    }
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        LoggedLines().clear();
        GlobalCallbacks::Get().logMessage.Register(&RecordLogLine);
        controller = ProduceObject<TestController>();
        ASSERT_TRUE(controller->Is<RuntimeAnimatorController>()) << "a class ID inside the class table";
        controller->bindings.animationSet = &set;
        for (const char* name : {"Base Layer", "Additive", "Jump", "Speed", "Idle", "Run", "Pose"})
            controller->names[Hash(name)] = name;
        playable = AnimationPlayable::Create<AnimatorControllerPlayable>(playableAlloc);
    }
    void TearDown() override
    {
        playable->CleanupStateMachineBehaviours();
        playable->DeallocateResourcesRecursive();
        playable->DestroyRecursive(playableAlloc);
        GlobalCallbacks::Get().logMessage.Unregister(&RecordLogLine);
        MachineEnter::s_OnEnter = nullptr;
        for (::ViroZizuvadez* b : made)
            DestroySingleObject(b);
        DestroySingleObject(controller);
        ScriptComponentTest::TearDown();
    }

    // A behaviour of the controller's, registered under a state (or state machine) of layer 0.
    template <class T>
    void AddBehaviour(std::vector<uint32_t> keys)
    {
        auto* source = ProduceObject<::ViroZizuvadez>();
        source->SetClass(ScriptRuntime::ClassOf<T>());
        source->AwakeFromLoad(AwakeFromLoadMode(4));
        made.push_back(source);
        const uint32_t position = uint32_t(controller->behaviours.size());
        controller->behaviours.push_back(PPtr<::ViroZizuvadez>(source));
        auto& d = controller->description;
        for (uint32_t key : keys)
        {
            d.m_StateMachineBehaviourRanges.push_back({{key, 0}, {uint32_t(d.m_StateMachineBehaviourIndices.size()), 1}});
            d.m_StateMachineBehaviourIndices.push_back(position);
        }
        std::sort(d.m_StateMachineBehaviourRanges.begin(), d.m_StateMachineBehaviourRanges.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Idle (clip 0) goes to Run (clip 1) on "Jump", over a quarter of Idle.
    void OneLayer()
    {
        StateMachineRecipe machine;
        machine.AddState("Idle", 0).transitions.push_back({1, {{sm::kConditionModeIf, "Jump"}}, 0.25f});
        machine.AddState("Run", 1);
        controller->constant = korvotest::BuildController({machine}, params, {1.0f}, alloc);
        Layer(0).m_Binding = Hash("Base Layer");
    }
    // An override layer and an additive layer under a mask, each with its own machine.
    void TwoLayers()
    {
        StateMachineRecipe base;
        base.AddState("Idle", 0);
        StateMachineRecipe additive;
        additive.AddState("Pose", 2);
        controller->constant = korvotest::BuildController({base, additive}, params, {1.0f, 0.5f}, alloc);
        Layer(0).m_Binding = Hash("Base Layer");
        Layer(1).m_Binding = Hash("Additive");
        Layer(1).m_LayerBlendingMode = animation::kLayerBlendingModeAdditive;
        Layer(1).m_BodyMask = human::HumanPoseMask();
    }
    animation::LayerConstant& Layer(uint32_t i)
    {
        return *const_cast<animation::LayerConstant*>(controller->constant->m_LayerArray[i].Get());
    }
    void Frame(double dt)
    {
        FrameData data;
        data.m_UpdateId = ++updateId;
        data.m_LastTime = time;
        time += dt;
        data.m_Time = time;
        playable->PrepareFrame(data, nullptr);
    }
    // One frame as the animator runs it: advance, fire the state messages, clear the first flag.
    void AnimatorFrame(double dt)
    {
        Frame(dt);
        playable->FireBehaviours(sm::kStateEnter | sm::kStateUpdate | sm::kStateExit);
        playable->ClearFirstEvaluationFlag();
    }
    AnimatorStateInfo Current(int layer = 0)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(playable->GetAnimatorStateInfo(layer, kCurrentState, info));
        return info;
    }
    bool Logged(const std::string& line) const
    {
        return std::find(LoggedLines().begin(), LoggedLines().end(), line) != LoggedLines().end();
    }
    const sm::GotoStateInfo& Request(int layer) const
    {
        return playable->GetMemory().m_ControllerInput->m_GotoStateInfos[layer];
    }
    sm::StateMachineMemory& MachineMemory(uint32_t machine = 0) const
    {
        return *playable->GetMemory().m_ControllerMemory->m_StateMachineMemory[machine];
    }

    memory::ChainedAllocator alloc;
    memory::ArkimoAllocator playableAlloc{kMemAnimation};
    Parameters params{{{"Jump", kValueTrigger}, {"Speed", kValueFloat}}, alloc};
    korvotest::EngineClipSet set{{1.0f, 0.5f, 2.0f}};
    TestController* controller = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    std::vector<::ViroZizuvadez*> made;
    double time = 0.0;
    uint32_t updateId = 0;
};
}

TEST_F(ControllerPlayableTest, MemoryAndGraphAreBuiltAndTheFirstFrameEntersTheDefaultState)
{
    EXPECT_FALSE(playable->IsInitialized());
    OneLayer();
    playable->SetAnimatorController(controller);
    ASSERT_TRUE(playable->IsInitialized());
    EXPECT_EQ(controller, playable->GetAsset());
    AnimationLayerMixerPlayable* layers = playable->GetLayerMixer();
    ASSERT_NE(nullptr, layers);
    EXPECT_EQ(1, layers->GetInputCount());
    AnimationMixerPlayable* transition = playable->GetLayerTransitionMixer(0);
    ASSERT_NE(nullptr, transition);
    EXPECT_EQ(2, transition->GetInputCount()) << "two empty slots for the state machine";
    EXPECT_FALSE(playable->GetNeedsBindingRebuild()) << "the graph is built without a topology change";

    playable->SetLayerWeight(0, 0.25f);
    Frame(0.1);
    EXPECT_EQ(1, playable->GetMemory().m_ControllerMemory->m_FirstEval);
    EXPECT_EQ(int32_t(Hash("Base Layer.Idle")), Current().fullPathHash);
    EXPECT_EQ(int32_t(Hash("Idle")), Current().shortNameHash);
    EXPECT_EQ(1.0f, layers->GetInputWeight(0)) << "layer 0 is always at full weight";
    std::vector<AnimatorControllerClipInfo> clips;
    ASSERT_TRUE(playable->GetAnimatorClipInfo(0, false, clips));
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(100, clips[0].clipInstanceID) << "Idle plays clip 0";
    EXPECT_FLOAT_EQ(1.0f, clips[0].weight);
    playable->ClearFirstEvaluationFlag();
    EXPECT_EQ(2, playable->GetMemory().m_ControllerMemory->m_FirstEval);

    // A new constant is noticed at the next frame: memory and graph are rebuilt.
    StateMachineRecipe other;
    other.AddState("Run", 1);
    controller->constant = korvotest::BuildController({other}, params, {1.0f}, alloc);
    Frame(0.1);
    EXPECT_EQ(controller->constant, playable->GetMemory().m_ControllerConstant);
    EXPECT_EQ(int32_t(Hash("Base Layer.Run")), Current().fullPathHash);
}

TEST_F(ControllerPlayableTest, ParametersAnswerWithTheirResultCodes)
{
    float f = 5.0f;
    bool b = true;
    int i = 3;
    EXPECT_EQ(kParameterNoDefaults, playable->SetFloat(int(Hash("Speed")), 1.0f)) << "no memory yet";
    EXPECT_EQ(kParameterNoDefaults, playable->GetFloat(int(Hash("Speed")), f));
    EXPECT_EQ(0.0f, f);

    OneLayer();
    playable->SetAnimatorController(controller);
    struct Case
    {
        const char* what;
        int result;
        int expected;
    };
    const Case cases[] = {
        {"float set", playable->SetFloat(int(Hash("Speed")), 2.5f), kParameterOk},
        {"float get", playable->GetFloat(int(Hash("Speed")), f), kParameterOk},
        {"float as int", playable->GetInteger(int(Hash("Speed")), i), kParameterTypeMismatch},
        {"float as bool", playable->SetBool(int(Hash("Speed")), true), kParameterTypeMismatch},
        {"trigger as float", playable->SetFloat(int(Hash("Jump")), 1.0f), kParameterTypeMismatch},
        {"trigger set", playable->SetTrigger(int(Hash("Jump"))), kParameterOk},
        {"trigger as bool", playable->GetBool(int(Hash("Jump")), b), kParameterOk},
        {"unknown", playable->SetFloat(int(Hash("Missing")), 1.0f), kParameterNotFound},
        {"unknown trigger", playable->SetTrigger(int(Hash("Missing"))), kParameterNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.result) << c.what;
    EXPECT_EQ(2.5f, f);
    EXPECT_EQ(0, i) << "a failed get gives zero";
    EXPECT_TRUE(b);
    EXPECT_EQ(kParameterOk, playable->ResetTrigger(int(Hash("Jump"))));
    EXPECT_EQ(kParameterOk, playable->GetBool(int(Hash("Jump")), b));
    EXPECT_FALSE(b);

    const std::vector<AnimatorControllerParameter> list = playable->GetParameters();
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("Jump", list[0].name);
    EXPECT_EQ(int32_t(kValueTrigger), list[0].type);
    EXPECT_EQ("Speed", list[1].name);
    EXPECT_EQ(int32_t(kValueFloat), list[1].type);
}

TEST_F(ControllerPlayableTest, ACurveDrivenParameterRefusesWritesAndReadsTheCurvesValue)
{
    OneLayer();
    std::vector<int32_t> map = {-1, 0}; // Speed takes output float 0
    set.parameterIndexMap = map.data();
    set.parameterCount = uint32_t(map.size());
    playable->SetAnimatorController(controller);
    EXPECT_EQ(kParameterDrivenByCurve, playable->SetFloat(int(Hash("Speed")), 9.0f));
    EXPECT_EQ(kParameterDrivenByCurve, playable->ParameterControlledByCurve(int(Hash("Speed"))));
    EXPECT_EQ(kParameterOk, playable->ParameterControlledByCurve(int(Hash("Jump"))));
    float f = -1.0f;
    EXPECT_EQ(kParameterOk, playable->GetFloat(int(Hash("Speed")), f));
    EXPECT_EQ(0.0f, f) << "unchanged by the refused write";

    // The evaluation copies the curve's value into the parameter.
    // Idle's clip has the curve: the evaluation copies its value into the parameter.
    AnimationClip* idle = ProduceObject<AnimationClip>();
    korvotest::AnimatorClipRecipe recipe;
    recipe.dense = {4.5f};
    ASSERT_TRUE(korvotest::FillAnimatorClip(*idle, recipe));
    set.assets = {AnimationClipAsset(idle)};
    playable->SetAnimatorController(nullptr);
    playable->SetAnimatorController(controller);
    int16_t floatCurves[1] = {0};
    animation::ClipBindings bindings;
    bindings.floatCurveIndices = floatCurves;
    AnimationClipBindingRecord records[] = {{idle, 1, &bindings}};
    korvotest::FloatEvaluation evaluation(1);
    evaluation.constant.m_ClipBindings = records;
    evaluation.constant.m_ClipBindingCount = 1;
    evaluation.constant.m_UseBoundCurveCount = true;
    Frame(0.1);
    EXPECT_EQ(4.5f, evaluation.Evaluate(*playable));
    EXPECT_EQ(kParameterOk, playable->GetFloat(int(Hash("Speed")), f));
    EXPECT_EQ(4.5f, f);
    playable->DeallocateResourcesRecursive();
    set.assets.clear();
    DestroySingleObject(idle);
    set.parameterIndexMap = nullptr;
    set.parameterCount = 0;
}

TEST_F(ControllerPlayableTest, ATriggerStartsTheTransitionAndResetsAfterTheMachinesRan)
{
    OneLayer();
    playable->SetAnimatorController(controller);
    Frame(0.1);
    AnimatorStateInfo next;
    EXPECT_FALSE(playable->GetAnimatorStateInfo(0, kNextState, next)) << "not in transition";
    AnimatorTransitionInfo transition;
    EXPECT_FALSE(playable->GetAnimatorTransitionInfo(0, transition));

    playable->SetTrigger(int(Hash("Jump")));
    Frame(0.1);
    bool jump = true;
    playable->GetBool(int(Hash("Jump")), jump);
    EXPECT_FALSE(jump) << "consumed by the transition";
    EXPECT_TRUE(playable->IsInTransition(0));
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, kNextState, next));
    EXPECT_EQ(int32_t(Hash("Base Layer.Run")), next.fullPathHash);
    EXPECT_TRUE(playable->GetAnimatorTransitionInfo(0, transition));
    EXPECT_EQ(0, transition.anyState);

    for (int f = 0; f < 5; f++)
        Frame(0.1);
    EXPECT_FALSE(playable->IsInTransition(0));
    EXPECT_EQ(int32_t(Hash("Base Layer.Run")), Current().fullPathHash);
}

TEST_F(ControllerPlayableTest, ATriggerConsumedByOneMachineStillReachesTheMachinesAfterIt)
{
    StateMachineRecipe machine;
    machine.AddState("Idle", 0).transitions.push_back({1, {{sm::kConditionModeIf, "Jump"}}, 0.25f});
    machine.AddState("Run", 1);
    controller->constant = korvotest::BuildController({machine, machine}, params, {1.0f, 1.0f}, alloc);
    playable->SetAnimatorController(controller);
    Frame(0.1);
    playable->SetTrigger(int(Hash("Jump")));
    Frame(0.1);
    EXPECT_TRUE(playable->IsInTransition(0));
    EXPECT_TRUE(playable->IsInTransition(1)) << "the reset waits for every machine";
    bool jump = true;
    playable->GetBool(int(Hash("Jump")), jump);
    EXPECT_FALSE(jump);
}

TEST_F(ControllerPlayableTest, LayerQueriesValidateTheIndex)
{
    EXPECT_EQ(1.0f, playable->GetLayerWeight(0)) << "uninitialised";
    EXPECT_EQ(0.0f, playable->GetLayerWeight(3));
    EXPECT_EQ(0, playable->GetLayerCount());
    EXPECT_EQ(-1, playable->GetLayerIndex("Base Layer"));
    EXPECT_TRUE(LoggedLines().empty()) << "nothing is logged without memory";

    TwoLayers();
    playable->SetAnimatorController(controller);
    EXPECT_EQ(2, playable->GetLayerCount());
    EXPECT_EQ(0, playable->GetLayerIndex("Base Layer"));
    EXPECT_EQ(1, playable->GetLayerIndex("Additive"));
    EXPECT_EQ(-1, playable->GetLayerIndex("Nothing"));
    EXPECT_EQ("Additive", playable->GetLayerName(1));
    EXPECT_EQ(0.5f, playable->GetLayerWeight(1)) << "the layer's default weight";

    for (int bad : {-1, 2})
    {
        LoggedLines().clear();
        const float before = playable->GetLayerWeight(1);
        playable->SetLayerWeight(bad, 0.9f);
        EXPECT_EQ(bad == 0 ? 1.0f : 0.0f, playable->GetLayerWeight(bad));
        EXPECT_EQ("", playable->GetLayerName(bad));
        EXPECT_FALSE(playable->IsInTransition(bad));
        EXPECT_TRUE(Logged("Invalid Layer Index '" + std::to_string(bad) + "'")) << bad;
        EXPECT_EQ(before, playable->GetLayerWeight(1)) << "no change";
    }
}

TEST_F(ControllerPlayableTest, TheTwoLayerFixtureStacksAnAdditiveLayerUnderItsMask)
{
    TwoLayers();
    playable->SetAnimatorController(controller);
    Frame(0.1);
    AnimationLayerMixerPlayable* layers = playable->GetLayerMixer();
    ASSERT_EQ(2, layers->GetInputCount());
    EXPECT_FALSE(layers->GetParameters(0)->m_Additive);
    EXPECT_TRUE(layers->GetParameters(1)->m_Additive);
    EXPECT_FLOAT_EQ(0.5f, layers->GetInputWeight(1)) << "layer weight times the motion set's automatic weight";
    playable->SetLayerWeight(1, 0.2f);
    Frame(0.1);
    EXPECT_FLOAT_EQ(0.2f, layers->GetInputWeight(1));
    EXPECT_EQ(int32_t(Hash("Base Layer.Pose")), Current(1).fullPathHash);

    playable->PreProcessAnimation(nullptr, nullptr);
    EXPECT_EQ(&controller->constant->m_LayerArray[1]->m_BodyMask, layers->GetParameters(1)->m_HumanMask);
}

TEST_F(ControllerPlayableTest, GotoStateTargetsItsLayerAndRefusesWhatItCannotFind)
{
    OneLayer();
    playable->SetAnimatorController(controller);
    Frame(0.1);
    const float inf = std::numeric_limits<float>::infinity();

    playable->GotoState(-1, int(Hash("Base Layer.Idle")), -inf, 0.0f, 0.0f);
    EXPECT_FALSE(MachineMemory().m_ActiveGotoState) << "to the current state at -infinity: nothing";

    playable->GotoState(-1, 0, 0.5f, 0.0f, 0.0f);
    EXPECT_TRUE(MachineMemory().m_ActiveGotoState) << "state 0 targets layer 0";
    EXPECT_EQ(0.5f, Request(0).m_NormalizedTime);
    MachineMemory().m_ActiveGotoState = false;

    playable->GotoState(-1, int(Hash("Run")), -inf, 0.5f, 0.0f);
    EXPECT_TRUE(MachineMemory().m_ActiveGotoState);
    EXPECT_EQ(Hash("Run"), Request(0).m_StateID);
    EXPECT_EQ(0.0f, Request(0).m_NormalizedTime) << "another state starts at 0";
    EXPECT_EQ(0.5f, Request(0).m_TransitionDuration);
    Frame(0.1);
    ASSERT_TRUE(playable->IsInTransition(0));
    AnimatorStateInfo next;
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, kNextState, next));
    EXPECT_EQ(int32_t(Hash("Base Layer.Run")), next.fullPathHash);
    EXPECT_TRUE(playable->HasState(0, int(Hash("Base.Run"))));
    EXPECT_FALSE(playable->HasState(0, int(Hash("Walk"))));

    const sm::GotoStateInfo before = Request(0);
    LoggedLines().clear();
    playable->GotoState(-1, int(Hash("Walk")), 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Logged("Animator.GotoState: State could not be found"));
    playable->GotoState(4, int(Hash("Run")), 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Logged("Invalid Layer Index '4'"));
    EXPECT_EQ(before.m_StateID, Request(0).m_StateID) << "no change";
    EXPECT_FALSE(MachineMemory().m_ActiveGotoState);

    playable->GotoStateInFixedTime(0, int(Hash("Idle")), -inf, 0.2f, 0.0f);
    EXPECT_EQ(0.0f, Request(0).m_TimeOffset);
    EXPECT_TRUE(Request(0).m_FixedDuration);
}

TEST_F(ControllerPlayableTest, GotoStateOnASynchronizedLayerIsRefused)
{
    StateMachineRecipe machine;
    machine.motionSets = 2;
    machine.AddState("Idle", 0);
    controller->constant = korvotest::BuildController({machine}, params, {1.0f, 1.0f}, alloc);
    Layer(1).m_StateMachineMotionSetIndex = 1;
    playable->SetAnimatorController(controller);
    ASSERT_TRUE(playable->IsInitialized());
    playable->GotoState(1, int(Hash("Idle")), 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Logged("Calling Animator.GotoState on Synchronize layer"));
    EXPECT_FALSE(MachineMemory().m_ActiveGotoState);
}

TEST_F(ControllerPlayableTest, AConstantNamingSomethingOutOfRangeIsRefusedWhenBuilt)
{
    struct Case
    {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"layer machine", [this] { Layer(0).m_StateMachineIndex = 5; }},
        {"motion set", [this] { Layer(0).m_StateMachineMotionSetIndex = 3; }},
        {"default state",
         [this] {
             const_cast<sm::StateMachineConstant*>(controller->constant->m_StateMachineArray[0].Get())->m_DefaultState =
                 7;
         }},
        {"transition destination",
         [this] {
             const sm::StateConstant& idle = *controller->constant->m_StateMachineArray[0]->m_StateConstantArray[0];
             const_cast<sm::TransitionConstant*>(idle.m_TransitionConstantArray[0].Get())->m_DestinationState = 9;
         }},
        {"parameter", [this] { const_cast<animation::ControllerConstant*>(controller->constant)->m_Values.Reset(nullptr); }},
    };
    for (const Case& c : cases)
    {
        OneLayer();
        c.damage();
        LoggedLines().clear();
        playable->SetAnimatorController(controller);
        EXPECT_FALSE(playable->IsInitialized()) << c.what;
        EXPECT_EQ(nullptr, playable->GetLayerMixer()) << c.what;
        bool refused = false;
        for (const std::string& line : LoggedLines())
            refused |= line.find("The animator controller data is refused") != std::string::npos;
        EXPECT_TRUE(refused) << c.what;
        Frame(0.1); // nothing runs
        playable->SetAnimatorController(nullptr);
    }
}

TEST_F(ControllerPlayableTest, BehavioursAreClonedAndHearEnterUpdateAndExitOverIdleToRun)
{
    OneLayer();
    AddBehaviour<StateRecorder>({Hash("Base Layer.Idle"), Hash("Base Layer.Run")});
    ::ViroZizuvadez* source = made.back();
    playable->SetAnimatorController(controller);
    playable->SetupStateMachineBehaviours(nullptr);
    ASSERT_EQ(1u, playable->GetStateMachineBehaviours().size());
    ::ViroZizuvadez* clone = playable->GetStateMachineBehaviours()[0];
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(source, clone);
    EXPECT_EQ(61, clone->GetHideFlags());
    EXPECT_EQ(clone, playable->GetBehaviour(ScriptRuntime::ClassOf<StateRecorder>()));
    ScriptingObject* playableObject = scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::Experimental::Director::Playable>());
    playable->GetBehaviourPlayer().SetPlayableScriptObject(playableObject);

    Calls().clear();
    AnimatorFrame(0.1);
    AnimatorFrame(0.1);
    playable->SetTrigger(int(Hash("Jump")));
    auto exited = [] { return std::find(Calls().begin(), Calls().end(), "exit Idle with playable") != Calls().end(); };
    for (int f = 0; f < 10 && !exited(); f++)
        AnimatorFrame(0.1);
    const std::vector<std::string>& calls = Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ("enter Idle", calls[0]);
    EXPECT_EQ("update Idle", calls[1]);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "enter Run"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "exit Idle with playable"));
    EXPECT_EQ(calls.end(), std::find(calls.begin(), calls.end(), "exit Run with playable"));
    const auto enterRun = std::find(calls.begin(), calls.end(), "enter Run");
    const auto exitIdle = std::find(calls.begin(), calls.end(), "exit Idle with playable");
    EXPECT_LT(enterRun, exitIdle) << "Run is entered when the transition starts, Idle left when it ends";
    playable->GetBehaviourPlayer().SetPlayableScriptObject(nullptr);

    const int cloneID = clone->GetInstanceID();
    playable->CleanupStateMachineBehaviours();
    EXPECT_TRUE(playable->GetStateMachineBehaviours().empty());
    EXPECT_EQ(nullptr, Object::IDToPointer(cloneID)) << "the clone is destroyed";
    EXPECT_NE(nullptr, Object::IDToPointer(source->GetInstanceID())) << "the controller's own stays";
}

TEST_F(ControllerPlayableTest, ABehaviourReplacingTheControllerWhileTheMachinesRunEndsTheUpdateSafely)
{
    // Idle goes through the entry of sub-machine "Sub" to Run on "Jump".
    StateMachineRecipe machine;
    machine.AddState("Idle", 0).transitions.push_back({sm::kSelectorStateEncoding, {{sm::kConditionModeIf, "Jump"}}, 0.25f});
    machine.AddState("Run", 1);
    StateMachineRecipe::Selector entry;
    entry.fullPathID = Hash("Sub");
    entry.transitions.push_back({1, {}});
    machine.selectors = {entry};
    controller->constant = korvotest::BuildController({machine}, params, {1.0f}, alloc);
    AddBehaviour<MachineEnter>({Hash("Sub")});
    playable->SetAnimatorController(controller);
    playable->SetupStateMachineBehaviours(nullptr);
    Frame(0.1);
    MachineEnter::s_OnEnter = [this] {
        playable->SetAnimatorController(nullptr);
        EXPECT_FALSE(playable->IsInitialized()) << "uninitialised at once";
    };
    playable->SetTrigger(int(Hash("Jump")));
    Frame(0.1);
    EXPECT_EQ(std::vector<std::string>{"machine enter"}, Calls());
    EXPECT_FALSE(playable->IsInitialized());
    EXPECT_EQ(nullptr, playable->GetLayerMixer()) << "memory and graph released after the update";
    Frame(0.1); // nothing left to run

    MachineEnter::s_OnEnter = nullptr;
    playable->SetAnimatorController(controller);
    ASSERT_TRUE(playable->IsInitialized());
    Frame(0.1);
    EXPECT_EQ(int32_t(Hash("Base Layer.Idle")), Current().fullPathHash) << "a fresh start";
}

TEST_F(ControllerPlayableTest, TheGraphSamplesTheClipsOfTheStatesTheMachineRuns)
{
    // Idle's clip writes 7 and Run's 3 into the one float of the layout.
    AnimationClip* idle = ProduceObject<AnimationClip>();
    AnimationClip* run = ProduceObject<AnimationClip>();
    korvotest::AnimatorClipRecipe recipe;
    recipe.dense = {7.0f};
    ASSERT_TRUE(korvotest::FillAnimatorClip(*idle, recipe));
    recipe.dense = {3.0f};
    ASSERT_TRUE(korvotest::FillAnimatorClip(*run, recipe));
    set.assets = {AnimationClipAsset(idle), AnimationClipAsset(run)};
    int16_t floatCurves[1] = {0};
    animation::ClipBindings bindings;
    bindings.floatCurveIndices = floatCurves;
    AnimationClipBindingRecord records[] = {{idle, 1, &bindings}, {run, 1, &bindings}};

    korvotest::FloatEvaluation evaluation(1);
    evaluation.constant.m_ClipBindings = records;
    evaluation.constant.m_ClipBindingCount = 2;
    evaluation.constant.m_UseBoundCurveCount = true;
    auto evaluate = [&] { return evaluation.Evaluate(*playable); };

    OneLayer();
    playable->SetAnimatorController(controller);
    Frame(0.1);
    EXPECT_FLOAT_EQ(7.0f, evaluate()) << "Idle's clip";
    AnimationMixerPlayable* transition = playable->GetLayerTransitionMixer(0);
    auto* idleMixer = dynamic_cast<AnimationPlayable*>(transition->Playable::GetInput(0));
    ASSERT_NE(nullptr, idleMixer);
    auto* idleClip = dynamic_cast<AnimationClipPlayable*>(idleMixer->Playable::GetInput(0));
    ASSERT_NE(nullptr, idleClip);
    EXPECT_EQ(idle, idleClip->GetClip());
    EXPECT_FLOAT_EQ(0.1f, idleClip->m_Time) << "the state machine's time reaches the clip playable";
    EXPECT_EQ(Hash("Base Layer.Idle"), idleClip->m_StateInfo[2]);

    playable->SetTrigger(int(Hash("Jump")));
    Frame(0.1); // the transition starts
    Frame(0.1);
    ASSERT_TRUE(playable->IsInTransition(0));
    const float blended = evaluate();
    EXPECT_LT(3.0f, blended);
    EXPECT_GT(7.0f, blended) << "both states during the transition";
    for (int f = 0; f < 5; f++)
        Frame(0.1);
    EXPECT_FLOAT_EQ(3.0f, evaluate()) << "Run's clip once the transition ended";

    playable->DeallocateResourcesRecursive();
    set.assets.clear();
    DestroySingleObject(idle);
    DestroySingleObject(run);
}

TEST_F(ControllerPlayableTest, RecordedMemoryIsPackedAndRestoredIntoPlayback)
{
    OneLayer();
    playable->SetAnimatorController(controller);
    Frame(0.1);
    playable->SetFloat(int(Hash("Speed")), 2.0f);
    playable->PrepareForPlayback(playableAlloc);
    ASSERT_NE(0u, playable->GetMemory().m_PackedSize);
    float f = 0.0f;
    playable->GetFloat(int(Hash("Speed")), f);
    EXPECT_EQ(2.0f, f) << "the packed copy keeps the values";
    EXPECT_EQ(int32_t(Hash("Base Layer.Idle")), Current().fullPathHash);
    playable->SetTrigger(int(Hash("Jump")));
    Frame(0.1);
    EXPECT_TRUE(playable->IsInTransition(0)) << "the machines run on the packed memory";

    // A second playable that reached Run records its memory; this one plays it back.
    auto* recorder = AnimationPlayable::Create<AnimatorControllerPlayable>(playableAlloc);
    recorder->SetAnimatorController(controller);
    recorder->SetTrigger(int(Hash("Jump")));
    for (int i = 0; i < 8; i++)
    {
        FrameData data;
        data.m_UpdateId = uint32_t(i + 1);
        data.m_LastTime = 0.1 * i;
        data.m_Time = 0.1 * (i + 1);
        recorder->PrepareFrame(data, nullptr);
    }
    playable->SetRecorderData(*recorder->GetMemory().m_ControllerMemory, playableAlloc);
    EXPECT_TRUE(playable->GetMemory().m_ControllerMemory->m_InPlayback);
    EXPECT_EQ(int32_t(Hash("Base Layer.Run")), Current().fullPathHash);
    AnimationMixerPlayable* transition = playable->GetLayerTransitionMixer(0);
    EXPECT_EQ(nullptr, transition->Playable::GetInput(0)) << "the state mixers are dropped";
    EXPECT_EQ(nullptr, transition->Playable::GetInput(1));
    const float before = MachineMemory().m_CurrentStatePreviousTime;
    Frame(0.1);
    EXPECT_EQ(before, MachineMemory().m_CurrentStatePreviousTime) << "playback: the frame does not advance";
    FrameData forced;
    forced.m_LastTime = time;
    forced.m_Time = time + 0.1;
    playable->PrepareFrame(forced, nullptr, true);
    EXPECT_NE(nullptr, transition->Playable::GetInput(0)) << "a forced frame rebuilds Run's mixer";

    // A memory of another shape is refused.
    TestController* other = ProduceObject<TestController>();
    other->bindings.animationSet = &set;
    std::swap(other, controller);
    TwoLayers();
    std::swap(other, controller);
    recorder->SetAnimatorController(other);
    LoggedLines().clear();
    playable->SetRecorderData(*recorder->GetMemory().m_ControllerMemory, playableAlloc);
    EXPECT_TRUE(Logged("The recorded animator controller memory does not match the controller"));
    EXPECT_EQ(int32_t(Hash("Base Layer.Run")), Current().fullPathHash);
    recorder->DeallocateResourcesRecursive();
    recorder->DestroyRecursive(playableAlloc);
    DestroySingleObject(other);
}
