// The Animator component over real hierarchies driven by the frame loop's director stages: its
// stored form, the data sets it builds and frees, controller and avatar changes, the forward and IK
// passes with culling, callbacks that destroy what the pass runs on, root motion, target matching
// and the parameter, layer and IK operations.
#include "tests/Runtime/Animation/AnimatorTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/ArkimoAvatar.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ScriptComponentTests;
using namespace animatortest;
namespace sm = arkimo::statemachine;

namespace
{
const bool s_Classes = [] {
    ScriptComponentExtraClasses() = &animatortest::RegisterClasses;
    return true;
}();

// Records its OnAnimatorMove and OnAnimatorIK calls; s_OnMove may act on the animator.
class MoveListener : public VZ
{
    KORVO_SCRIPT_CLASS(MoveListener, VZ)
public:
    static inline std::function<void(::ViroZizuvadez&)> s_OnMove;
    static inline std::function<void(int)> s_OnIK;
    void OnAnimatorMove()
    {
        Record("move");
        if (s_OnMove)
            s_OnMove(*NativeOf(this));
    }
    void OnAnimatorIK(int32_t layer)
    {
        Record("ik " + std::to_string(layer));
        if (s_OnIK)
            s_OnIK(layer);
    }
};

// The target of the clips' animation events.
class EventTarget : public VZ
{
    KORVO_SCRIPT_CLASS(EventTarget, VZ)
public:
    static inline std::function<void(::ViroZizuvadez&)> s_OnHit;
    void Hit(int32_t value)
    {
        Record("hit " + std::to_string(value));
        if (s_OnHit)
            s_OnHit(*NativeOf(this));
    }
};

void RegisterAnimatorGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MoveListener>("Game", "MoveListener").Messages();
    image.Class<EventTarget>("Game", "EventTarget").Method<&EventTarget::Hit>("Hit");
}

int LiveAnimationAllocations()
{
    return int(GetMemoryManager().GetAllocator(kMemAnimation)->GetNumberOfAllocations());
}

std::vector<std::string>& LoggedLines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}
void RecordLogLine(const std::string& message, const std::string&, int, bool)
{
    LoggedLines().push_back(message);
}

int& ClearEvents()
{
    static int s_Count = 0;
    return s_Count;
}
void CountClear(void*, void*, int event)
{
    if (event == kAnimatorClearEvent)
        ++ClearEvents();
}

class AnimatorComponentTest : public AnimatorTest
{
protected:
    static void SetUpTestSuite()
    {
        InitializeScriptComponentWorld();
        if (!ScriptRuntime::FindImage("AnimatorGame.dll"))
            ScriptRuntime::RegisterImage("AnimatorGame.dll", &RegisterAnimatorGameClasses);
    }
    void SetUp() override
    {
        AnimatorTest::SetUp();
        LoggedLines().clear();
        ClearEvents() = 0;
        GlobalCallbacks::Get().logMessage.Register(&RecordLogLine);
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().logMessage.Unregister(&RecordLogLine);
        MoveListener::s_OnMove = nullptr;
        MoveListener::s_OnIK = nullptr;
        EventTarget::s_OnHit = nullptr;
        AnimatorTest::TearDown();
    }
    AnimationClip* Clip(const ClipRecipe& recipe)
    {
        AnimationClip* clip = MakeClip(recipe);
        assets.push_back(clip);
        return clip;
    }
    bool Logged(const std::string& line) const
    {
        return std::find(LoggedLines().begin(), LoggedLines().end(), line) != LoggedLines().end();
    }
};

// The stored layout before version 3: the physics flag where the update mode now is.
struct OldAnimator
{
    bool animatePhysics = false;
    bool applyRootMotion = true;
    static const char* GetTypeString() { return "Animator"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        int32_t culling = 1;
        transfer.Transfer(culling, "m_CullingMode");
        transfer.Transfer(applyRootMotion, "m_ApplyRootMotion");
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        transfer.Align();
    }
};
}

// [SECTION] The component

TEST_F(AnimatorComponentTest, TheStoredFormRoundTripsAndOlderFilesTakeTheUpdateModeFromThePhysicsFlag)
{
    ::Animator* written = ProduceObject<::Animator>();
    written->SetCullingMode(kCullAllWhenInvisible);
    written->SetUpdateMode(kUnscaledTimeUpdate);
    written->SetApplyRootMotion(true);
    written->SetLinearVelocityBlending(true);
    written->SetHasTransformHierarchy(false);
    written->SetAllowConstantClipSamplingOptimization(false);
    dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(*written);
    ::Animator* read = ProduceObject<::Animator>();
    ASSERT_TRUE(serializetest::ReadFromBytes(*read, bytes));
    EXPECT_EQ(kCullAllWhenInvisible, read->GetCullingMode());
    EXPECT_EQ(kUnscaledTimeUpdate, read->GetUpdateMode());
    EXPECT_TRUE(read->GetApplyRootMotion());
    EXPECT_TRUE(read->GetLinearVelocityBlending());
    EXPECT_FALSE(read->GetHasTransformHierarchy());
    EXPECT_FALSE(read->GetAllowConstantClipSamplingOptimization());
    EXPECT_EQ(0u, bytes.size() % 4) << "aligned after each group of flags";

    TypeTree own;
    {
        ProxyTransfer proxy(own, 0, written, int(sizeof(::Animator)));
        written->VirtualRedirectTransfer(proxy);
    }
    const TypeTreeIterator root = own.Root();
    std::vector<std::string> names;
    for (TypeTreeIterator n = root.Children(); !n.IsNull(); n = n.Next())
    {
        names.push_back(n.Name());
        if (names.back() == "m_ApplyRootMotion" || names.back() == "m_LinearVelocityBlending")
            EXPECT_NE(0u, n.GetNode().m_MetaFlag & 0x800000u) << n.Name();
    }
    ASSERT_GE(names.size(), 8u);
    const std::vector<std::string> tail(names.end() - 8, names.end());
    EXPECT_EQ((std::vector<std::string>{"m_Avatar", "m_Controller", "m_CullingMode", "m_UpdateMode",
                                        "m_ApplyRootMotion", "m_LinearVelocityBlending", "m_HasTransformHierarchy",
                                        "m_AllowConstantClipSamplingOptimization"}),
              tail);
    EXPECT_EQ(3, root.GetNode().m_Version);

    for (bool physics : {true, false})
    {
        OldAnimator old;
        old.animatePhysics = physics;
        TypeTree tree;
        serializetest::GenerateTree(old, tree);
        dynamic_array<uint8_t> oldBytes = serializetest::WriteToBytes(old);
        ::Animator* animator = ProduceObject<::Animator>();
        animator->SetUpdateMode(kUnscaledTimeUpdate);
        MemoryCacheReader cacher(oldBytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, oldBytes.size(), 0).InitRead(cacher, 0, oldBytes.size());
        animator->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        EXPECT_EQ(physics ? kPhysicsUpdate : kNormalUpdate, animator->GetUpdateMode());
        EXPECT_EQ(kCullWritesWhenInvisible, animator->GetCullingMode());
        EXPECT_TRUE(animator->GetApplyRootMotion());
        DestroySingleObject(animator);
    }
    DestroySingleObject(written);
    DestroySingleObject(read);
}

TEST_F(AnimatorComponentTest, ResetKeepsLinearVelocityBlendingAndTheConstantClipFlag)
{
    ::Animator* a = ProduceObject<::Animator>();
    a->SetCullingMode(2);
    a->SetUpdateMode(1);
    a->SetApplyRootMotion(true);
    a->SetHasTransformHierarchy(false);
    a->SetLinearVelocityBlending(true);
    a->SetAllowConstantClipSamplingOptimization(false);
    a->Reset();
    EXPECT_EQ(0, a->GetCullingMode());
    EXPECT_EQ(0, a->GetUpdateMode());
    EXPECT_FALSE(a->GetApplyRootMotion());
    EXPECT_TRUE(a->GetHasTransformHierarchy());
    EXPECT_TRUE(a->GetLinearVelocityBlending());
    EXPECT_FALSE(a->GetAllowConstantClipSamplingOptimization());
    DestroySingleObject(a);
}

TEST_F(AnimatorComponentTest, TheDataSetsAreBuiltAndFreedUnderTheAnimationLabel)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 3);
    AnimationClip* clip = Clip({3});
    ::Animator* animator = AddAnimator(*go);
    EXPECT_FALSE(animator->IsInitialized()) << "nothing to bind";
    EXPECT_EQ("Not initialized", animator->GetStats());

    AnimationClipPlayable* playable = AnimationPlayable::Create<AnimationClipPlayable>(playableAlloc);
    playable->SetClip(clip);
    playables.push_back(playable);
    animator->Play(playable, nullptr);
    animator->Prepare();
    animator->ClearObject(); // the shared binding cache keeps what it learnt of the hierarchy
    const int before = LiveAnimationAllocations();
    animator->CreateObject();
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_TRUE(animator->GetAvatarDataSet().m_OwnsAvatar) << "no avatar: an empty constant of its own";
    EXPECT_EQ(nullptr, animator->GetAvatarDataSet().m_AvatarOutput->m_MotionOutput)
        << "no avatar and no root-motion curves: no motion output";
    EXPECT_GT(LiveAnimationAllocations(), before);
    const std::string stats = animator->GetStats();
    EXPECT_EQ(0u, stats.find("Clip Count: 1\nCurves Pos: ")) << stats;
    EXPECT_NE(std::string::npos, stats.find("\nCurves Count: ")) << stats;
    animator->ClearObject();
    EXPECT_FALSE(animator->IsInitialized());
    EXPECT_EQ(before, LiveAnimationAllocations()) << "every data set freed";

    // An inactive object builds nothing and answers neutral values.
    go->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(animator->Prepare());
    float value = 1.0f;
    EXPECT_EQ(-1.0f, animator->GetLayerWeight(0));
    EXPECT_EQ(kParameterNoPlayable, animator->GetFloat(1, value));
    EXPECT_EQ(0.0f, value);
    EXPECT_EQ(Vector3f(0, 0, 0), animator->GetAvatarPosition());
}

TEST_F(AnimatorComponentTest, ControllerAndAvatarChangesRebuildOnlyWhenTheReferenceChanges)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 2);
    AnimationClip* clip = Clip({2});
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    ClipController* controller = MakeController({machine}, {clip});
    ::Animator* animator = AddAnimator(*go);
    animator->AddEvent(&CountClear, nullptr);
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsInitialized());
    ASSERT_NE(nullptr, animator->GetControllerPlayable());
    EXPECT_EQ(animator->GetControllerPlayable(), animator->GetBoundPlayable());
    const int clears = ClearEvents();
    animator->SetRuntimeAnimatorController(controller);
    EXPECT_EQ(clears, ClearEvents()) << "the same controller again";
    animator->SetAvatar(nullptr);
    EXPECT_EQ(clears, ClearEvents()) << "the same (no) avatar again";

    Avatar* avatar = ProduceObject<Avatar>();
    assets.push_back(avatar);
    animator->SetAvatar(avatar);
    EXPECT_GT(ClearEvents(), clears) << "another avatar rebuilds";
    EXPECT_TRUE(animator->IsInitialized()) << "an avatar without a constant animates generically";

    // An override controller with nothing under it is refused and changes nothing.
    AnimatorOverrideController* hollow = ProduceObject<AnimatorOverrideController>();
    hollow->SetName("Hollow");
    assets.push_back(hollow);
    const int beforeRefusal = ClearEvents();
    animator->SetRuntimeAnimatorController(hollow);
    EXPECT_TRUE(Logged("Could not set Runtime Animator Controller. The controller Hollow is an "
                       "AnimatorOverrideController with no AnimatorController to override."));
    EXPECT_EQ(controller, animator->GetRuntimeAnimatorController());
    EXPECT_EQ(beforeRefusal, ClearEvents());
    animator->RemoveEvent(&CountClear, nullptr);
}

TEST_F(AnimatorComponentTest, AssetMessagesClearTheAnimatorAndTheNextPrepareRebuildsIt)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    AnimationClip* clip = Clip({1});
    ::Animator* animator = AddAnimator(*go);
    PlayClip(*animator, clip);
    ASSERT_TRUE(animator->Prepare());
    for (const MessageIdentifier* message : {&kDidModifyMotion, &kDidDeleteMotion, &kDidModifyAvatar,
                                             &kDidModifyAnimatorController})
    {
        MessageData none;
        Korvo::SendMessageDirect(*animator, *message, none);
        EXPECT_FALSE(animator->IsInitialized()) << message->messageName;
        EXPECT_TRUE(animator->Prepare()) << message->messageName;
    }
    clip->ClipWasModified();
    EXPECT_FALSE(animator->IsInitialized()) << "the clip tells its users";
}

TEST_F(AnimatorComponentTest, DisablingStopsThePlayerAndEnablingPlaysTheControllerPlayableAgain)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    AnimationClip* clip = Clip({1});
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    ::Animator* animator = AddAnimator(*go);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {clip}));
    ASSERT_NE(nullptr, animator->GetController());
    animator->SetEnabled(false);
    EXPECT_EQ(nullptr, animator->GetController());
    animator->SetEnabled(true);
    ASSERT_NE(nullptr, animator->GetController());
    EXPECT_EQ(animator->GetControllerPlayable(), animator->GetController()->GetRoot(0));
}

// [SECTION] The pipeline

TEST_F(AnimatorComponentTest, StagesFollowTheUpdateMode)
{
    struct Case
    {
        int mode;
        DirectorStage fk, ik, prepare;
        DirectorUpdateMode time;
    } cases[] = {
        {kNormalUpdate, kDirectorStageUpdateAnimationBegin, kDirectorStageUpdateAnimationEnd,
         kDirectorStageUpdateAnimationBegin, kDirectorUpdateModeDeltaTime},
        {kPhysicsUpdate, kDirectorStageFixedUpdate, kDirectorStageFixedUpdatePostPhysics, kDirectorStageFixedUpdate,
         kDirectorUpdateModeDeltaTime},
        {kUnscaledTimeUpdate, kDirectorStageUpdateAnimationBegin, kDirectorStageUpdateAnimationEnd,
         kDirectorStageUpdateAnimationBegin, kDirectorUpdateModeUnscaledDeltaTime},
    };
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    AnimationClip* clip = Clip({1});
    ::Animator* animator = AddAnimator(*go);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        animator->SetUpdateMode(c.mode);
        dynamic_array<StageDesc> stages(kMemTempAlloc);
        animator->GetStages(stages);
        ASSERT_EQ(2u, stages.size());
        EXPECT_EQ(&::Animator::BatchedFKPass, stages[0].callback);
        EXPECT_EQ(c.fk, stages[0].stage);
        EXPECT_EQ(&::Animator::BatchedIKPass, stages[1].callback);
        EXPECT_EQ(c.ik, stages[1].stage);
        EXPECT_EQ(c.time, animator->GetTimeUpdateMode());
        PlayClip(*animator, clip);
        EXPECT_EQ(c.prepare, animator->GetController()->GetPrepareStage());
    }
}

TEST_F(AnimatorComponentTest, AGenericClipMovesTheBonesThroughTheDirectorStages)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 3);
    ::Animator* animator = AddAnimator(*go);
    PlayClip(*animator, Clip({3, 5.0f, 1.0f}));
    Frames(1);
    EXPECT_TRUE(animator->IsInitialized());
    for (int b = 0; b < 3; b++)
    {
        const Vector3f p = Bone(*go, b).GetLocalPosition();
        EXPECT_FLOAT_EQ(float(b), p.x);
        EXPECT_NEAR(5.02f, p.y, 1e-4f) << "one frame of 20 ms into the clip";
    }
    Frames(10);
    EXPECT_NEAR(5.22f, Bone(*go, 1).GetLocalPosition().y, 1e-4f);
    EXPECT_EQ(Vector3f(0, 0, 0), Tr(*go).GetLocalPosition()) << "the root is not animated";
}

TEST_F(AnimatorComponentTest, ADisabledAnimatorEvaluatesOnlyThroughUpdateWithDelta)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    ::Animator* animator = AddAnimator(*go);
    AnimationClipPlayable* playable = PlayClip(*animator, Clip({1, 0.0f, 1.0f}));
    Frames(1);
    animator->SetEnabled(false);
    const float y = Bone(*go, 0).GetLocalPosition().y;
    Frames(5);
    EXPECT_EQ(y, Bone(*go, 0).GetLocalPosition().y);
    playable->SetTime(0.5);
    animator->Play(playable, nullptr);
    animator->UpdateWithDelta(0.0f);
    EXPECT_NEAR(0.5f, Bone(*go, 0).GetLocalPosition().y, 1e-4f);
}

TEST_F(AnimatorComponentTest, AnAnimatorUnboundOrDestroyedByItsEventIsSkippedForTheRestOfThePass)
{
    Korvo::GameObject* first = MakeHierarchy("First", 1);
    Korvo::GameObject* second = MakeHierarchy("Second", 1);
    AnimationClip* clip = Clip({1, 0.0f, 1.0f});
    AnimationEvent e;
    e.time = 0.01f;
    e.functionName = "Hit";
    e.intParameter = 7;
    clip->GetEvents().push_back(e);
    ::Animator* a = AddAnimator(*first);
    ::Animator* b = AddAnimator(*second);
    const int aID = a->GetInstanceID();
    for (Korvo::GameObject* go : {first, second})
    {
        AddScript<EventTarget>(*go);
        AddScript<MoveListener>(*go);
    }
    PlayClip(*a, clip);
    PlayClip(*b, clip);
    // The first one's event takes its bindings away (an inactive object has none) and asks for it
    // to be destroyed: it is not moved, the second one is.
    EventTarget::s_OnHit = [&](::ViroZizuvadez& self) {
        if (&self.GetGameObject() != first)
            return;
        first->Deactivate(kNormalDeactivate);
        DestroyObjectDelayed(first);
    };
    Calls().clear();
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"hit 7", "hit 7", "move"}), Calls());
    Frames(1);
    EXPECT_EQ(nullptr, Object::IDToPointer(aID)) << "destroyed at the end of the frame";
    EXPECT_TRUE(b->IsInitialized());
}
