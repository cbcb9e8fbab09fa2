// The state machine behaviour player over script behaviours hosted by class 114: keys and ranges,
// the message slots and their parameter forms, disabled behaviours, a behaviour that tears the
// controller down, unknown messages; and the override controllers' resolution.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include <gtest/gtest.h>

using namespace ScriptComponentTests;
using arkimo::statemachine::StateMachineMessage;

namespace
{
using SMB = ReravUveruv::StateMachineBehaviour;
using ScriptInfo = ReravUveruv::AnimatorStateInfo;
using ScriptAnimator = Ref<ReravUveruv::Animator>;

class EnterAndExit : public SMB
{
    KORVO_SCRIPT_CLASS(EnterAndExit, SMB)
public:
    void OnStateEnter(ScriptAnimator, ScriptInfo info, int32_t layer)
    {
        Record("enter " + std::to_string(info.m_FullPathHash) + " layer " + std::to_string(layer));
    }
    void OnStateUpdate(ScriptAnimator, ScriptInfo, int32_t) { Record("update"); }
    // One parameter more: the controller playable too.
    void OnStateExit(ScriptAnimator, ScriptInfo, int32_t, SMB::ControllerPlayable playable)
    {
        Record(playable.Get() != nullptr ? "exit with playable" : "exit without playable");
    }
    void OnStateMachineEnter(ScriptAnimator, int32_t hash) { Record("machine enter " + std::to_string(hash)); }
    void OnStateMachineExit(ScriptAnimator, int32_t hash, SMB::ControllerPlayable playable)
    {
        Record("machine exit " + std::to_string(hash) + (playable.Get() != nullptr ? " with playable" : ""));
    }
};

class Teardown : public SMB
{
    KORVO_SCRIPT_CLASS(Teardown, SMB)
public:
    static inline std::function<void()> s_OnEnter;
    void OnStateEnter(ScriptAnimator, ScriptInfo, int32_t)
    {
        Record("teardown enter");
        if (s_OnEnter)
            s_OnEnter();
    }
};

class Throws : public SMB
{
    KORVO_SCRIPT_CLASS(Throws, SMB)
public:
    void OnStateEnter(ScriptAnimator, ScriptInfo, int32_t)
    {
        Record("throws enter");
        Scripting::RaiseInvalidOperationException("behaviour failed");
    }
};

// The wrong shape: never cached (it hides both forms on purpose).
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
class WrongShape : public SMB
{
    KORVO_SCRIPT_CLASS(WrongShape, SMB)
public:
    void OnStateEnter(int32_t) { Record("wrong"); }
};
#pragma clang diagnostic pop

void RegisterBehaviourClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EnterAndExit>("Game", "EnterAndExit").Messages();
    image.Class<Teardown>("Game", "Teardown").Messages();
    image.Class<Throws>("Game", "Throws").Messages();
    image.Class<WrongShape>("Game", "WrongShape").Messages();
}

class TestSender : public IStateMachineBehaviourSender
{
public:
    bool initialized = true;
    std::vector<PPtr<::ViroZizuvadez>> behaviours;
    StateMachineBehaviourVectorDescription description;

    bool IsInitialized() const override { return initialized; }
    bool HasStateMachineBehaviour() const override { return !behaviours.empty(); }
    const std::vector<PPtr<::ViroZizuvadez>>& GetStateMachineBehaviours() const override { return behaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override
    {
        return description;
    }
    // Adds the behaviours at these positions under the key (keys must come in order).
    void Register(StateKey key, std::vector<uint32_t> positions)
    {
        StateRange range{uint32_t(description.m_StateMachineBehaviourIndices.size()), uint32_t(positions.size())};
        for (uint32_t p : positions)
            description.m_StateMachineBehaviourIndices.push_back(p);
        description.m_StateMachineBehaviourRanges.push_back({key, range});
    }
};

// A concrete controller for the resolution (the player registers none).
class PlainController : public RuntimeAnimatorController
{
    KORVO_DECLARE_OBJECT(PlainController, RuntimeAnimatorController, 325)
public:
    PlainController(MemLabelIdentifier label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}
};
KORVO_IMPLEMENT_CLASS(PlainController, false)

const bool s_ExtraClasses = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_RuntimeAnimatorController();
        RegisterClass_AnimatorOverrideController();
        RegisterClass_PlainController();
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

class BehaviourPlayerTest : public ScriptComponentTest
{
protected:
    static void SetUpTestSuite()
    {
        RegisterStateMachineBehaviourMethods();
        InitializeScriptComponentWorld();
        if (!ScriptRuntime::FindImage("Behaviours.dll"))
            ScriptRuntime::RegisterImage("Behaviours.dll", &RegisterBehaviourClasses);
    }
    void TearDown() override
    {
        for (::ViroZizuvadez* b : made)
            DestroySingleObject(b);
        made.clear();
        Teardown::s_OnEnter = nullptr;
        ScriptComponentTest::TearDown();
    }
    template <class T>
    ::ViroZizuvadez* Behaviour(bool enabled = true)
    {
        auto* b = ProduceObject<::ViroZizuvadez>();
        b->SetClass(ScriptRuntime::ClassOf<T>());
        b->AwakeFromLoad(AwakeFromLoadMode(4));
        b->SetEnabled(enabled);
        sender.behaviours.push_back(PPtr<::ViroZizuvadez>(b));
        made.push_back(b);
        return b;
    }
    AnimatorStateInfo Info(int32_t fullPathHash)
    {
        AnimatorStateInfo info;
        info.fullPathHash = fullPathHash;
        return info;
    }

    TestSender sender;
    std::vector<::ViroZizuvadez*> made;
};
}

TEST_F(BehaviourPlayerTest, KeysSortByIdThenLayerAndAMissingKeyFiresNothing)
{
    EXPECT_TRUE((StateKey{1, 5} < StateKey{2, 0}));
    EXPECT_TRUE((StateKey{2, -1} < StateKey{2, 0}));
    EXPECT_TRUE((StateKey{0x7FFFFFFF, 0} < StateKey{0x80000000u, 0})) << "ids compare unsigned";

    Behaviour<EnterAndExit>();
    sender.Register({10, 0}, {0});
    sender.Register({10, 1}, {0});
    StateMachineBehaviourPlayer player(&sender);
    EXPECT_EQ(1u, player.FindStateBehavioursRange({10, 1}).count);
    EXPECT_EQ(0u, player.FindStateBehavioursRange({10, 2}).count);
    EXPECT_FALSE(player.FireStateBehaviour(Info(11), 0, arkimo::statemachine::kStateEnter));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(player.FireStateBehaviour(Info(10), 1, arkimo::statemachine::kStateEnter));
    EXPECT_EQ(std::vector<std::string>{"enter 10 layer 1"}, Calls());
}

TEST_F(BehaviourPlayerTest, EveryMessageReachesItsMethodAndTheLongerFormGetsThePlayable)
{
    Behaviour<EnterAndExit>();
    Behaviour<EnterAndExit>(false);
    sender.Register({10, 0}, {0, 1});
    sender.Register({77, 0}, {0});
    StateMachineBehaviourPlayer player(&sender);
    ScriptingObject* playable = scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::Experimental::Director::Playable>());
    player.SetPlayableScriptObject(playable);

    EXPECT_TRUE(player.FireStateBehaviour(Info(10), 0, arkimo::statemachine::kStateEnter));
    EXPECT_TRUE(player.FireStateBehaviour(Info(10), 0, arkimo::statemachine::kStateUpdate));
    EXPECT_TRUE(player.FireStateBehaviour(Info(10), 0, arkimo::statemachine::kStateExit));
    EXPECT_FALSE(player.FireStateBehaviour(Info(10), 0, arkimo::statemachine::kStateMove)) << "no such method";
    EXPECT_TRUE(player.FireStateMachineBehaviour(77, 0, arkimo::statemachine::kStateMachineEnter));
    EXPECT_TRUE(player.FireStateMachineBehaviour(77, 0, arkimo::statemachine::kStateMachineExit));
    const std::vector<std::string> expected = {"enter 10 layer 0", "update", "exit with playable", "machine enter 77",
                                               "machine exit 77 with playable"};
    EXPECT_EQ(expected, Calls()) << "the disabled behaviour is skipped";
    player.SetPlayableScriptObject(nullptr);
}

TEST_F(BehaviourPlayerTest, TearingTheControllerDownStopsTheRestOfTheKey)
{
    Behaviour<Teardown>();
    Behaviour<EnterAndExit>();
    sender.Register({10, 0}, {0, 1});
    Teardown::s_OnEnter = [this] { sender.initialized = false; };
    StateMachineBehaviourPlayer player(&sender);
    EXPECT_TRUE(player.IsSenderEnabled());
    EXPECT_TRUE(player.FireStateBehaviour(Info(10), 0, arkimo::statemachine::kStateEnter));
    EXPECT_EQ(std::vector<std::string>{"teardown enter"}, Calls());
    EXPECT_FALSE(player.IsSenderEnabled());
}

TEST_F(BehaviourPlayerTest, UnknownMessagesAreLoggedOncePerBehaviourAndExceptionsDoNotStopTheKey)
{
    Behaviour<Throws>();
    Behaviour<EnterAndExit>();
    Behaviour<EnterAndExit>(false);
    Behaviour<WrongShape>();
    sender.Register({10, 0}, {0, 1, 2, 3, 99});
    StateMachineBehaviourPlayer player(&sender);

    LoggedLines().clear();
    GlobalCallbacks::Get().logMessage.Register(&RecordLogLine);
    EXPECT_FALSE(player.FireStateBehaviour(Info(10), 0, StateMachineMessage(128)));
    EXPECT_FALSE(player.FireStateBehaviour(Info(10), 0, arkimo::statemachine::kEnterMessages));
    GlobalCallbacks::Get().logMessage.Unregister(&RecordLogLine);
    int unknown = 0;
    for (const std::string& line : LoggedLines())
        unknown += line == "Unknow Message ID: 80" || line == "Unknow Message ID: 19";
    EXPECT_EQ(6, unknown) << "three enabled behaviours with script objects, two messages";

    EXPECT_TRUE(player.FireStateBehaviour(Info(10), 0, arkimo::statemachine::kStateEnter));
    EXPECT_EQ((std::vector<std::string>{"throws enter", "enter 10 layer 0"}), Calls())
        << "the wrong shape is not cached; an index past the behaviours is skipped";
}

TEST_F(BehaviourPlayerTest, OverrideControllersResolveToThePlainControllerTheyStandFor)
{
    PlainController* plain = ProduceObject<PlainController>();
    AnimatorOverrideController* first = ProduceObject<AnimatorOverrideController>();
    AnimatorOverrideController* second = ProduceObject<AnimatorOverrideController>();
    AnimatorOverrideController* orphan = ProduceObject<AnimatorOverrideController>();
    first->m_BaseController = PPtr<RuntimeAnimatorController>(plain);
    second->m_BaseController = PPtr<RuntimeAnimatorController>(first);

    EXPECT_EQ(nullptr, AnimatorOverrideController::GetEffectiveController(nullptr));
    EXPECT_EQ(plain, AnimatorOverrideController::GetEffectiveController(plain)) << "a plain controller as is";
    EXPECT_EQ(nullptr, AnimatorOverrideController::GetEffectiveController(orphan)) << "no base";
    EXPECT_EQ(plain, AnimatorOverrideController::GetEffectiveController(second)) << "a chain of two";

    // A loop never ends in a plain controller: null, and the walk stops.
    orphan->m_BaseController = PPtr<RuntimeAnimatorController>(second);
    first->m_BaseController = PPtr<RuntimeAnimatorController>(orphan);
    EXPECT_EQ(nullptr, AnimatorOverrideController::GetEffectiveController(second));
    for (Object* o : std::initializer_list<Object*>{plain, first, second, orphan})
        DestroySingleObject(o);
}
