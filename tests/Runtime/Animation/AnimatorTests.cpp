// The Animator component over real hierarchies driven by the frame loop's director stages: its
// stored form, the data sets it builds and frees, controller and avatar changes, the forward and IK
// passes with culling, callbacks that destroy what the pass runs on, root motion, target matching
// and the parameter, layer and IK operations.
#include "tests/Runtime/Animation/AnimatorTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Runtime/Graphics/Mesh/SkinnedMeshTestSupport.h"
#include "tests/Shared/ArkimoAvatar.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/ArkimoAnimation.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/arkimo/generic/CRC32.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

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
    // Records the state and clip that fired it: "took <state hash> <clip id> <weight> <from animator>".
    void Took(Ref<ReravUveruv::AnimationEvent> e)
    {
        const ReravUveruv::AnimatorStateInfo state = e->get_animatorStateInfo();
        const ReravUveruv::AnimatorClipInfo clip = e->get_animatorClipInfo();
        Record("took " + std::to_string(state.m_ShortNameHash) + " " + std::to_string(clip.m_ClipInstanceID) + " " +
               std::to_string(clip.m_Weight > 0 && clip.m_Weight <= 1) + " " + std::to_string(e->get_isFiredByAnimator()));
    }
};

// A state machine behaviour that records its update and move messages.
class StateListener : public ReravUveruv::StateMachineBehaviour
{
    KORVO_SCRIPT_CLASS(StateListener, ReravUveruv::StateMachineBehaviour)
public:
    void OnStateUpdate(Ref<ReravUveruv::Animator>, ReravUveruv::AnimatorStateInfo, int32_t) override
    {
        Record("state update");
    }
    void OnStateMove(Ref<ReravUveruv::Animator>, ReravUveruv::AnimatorStateInfo, int32_t) override
    {
        Record("state move");
    }
};

void RegisterAnimatorGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StateListener>("Game", "StateListener").Messages();
    image.Class<MoveListener>("Game", "MoveListener").Messages();
    image.Class<EventTarget>("Game", "EventTarget").Method<&EventTarget::Hit>("Hit").Method<&EventTarget::Took>("Took");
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
        RegisterStateMachineBehaviourMethods();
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

TEST_F(AnimatorComponentTest, AControllerOrAvatarReferenceToAMissingOrWrongClassObjectLeavesTheAnimatorUnbound)
{
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    ClipController* controller = MakeController({machine}, {Clip({1})});
    Avatar* avatar = MakeGenericAvatar({0}, {math::trsX()}, {"B0"});
    ::Animator* written = ProduceObject<::Animator>();
    written->SetRuntimeAnimatorController(controller);
    written->SetAvatar(avatar);
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(*written);
    DestroySingleObject(written);
    AnimationClip* otherClass = Clip({1});
    const int missing = otherClass->GetInstanceID() + 1000000;
    for (const int target : {missing, otherClass->GetInstanceID()})
    {
        SCOPED_TRACE(target == missing ? "missing" : "another class");
        // The references point at the target instead.
        dynamic_array<uint8_t> patched = bytes;
        int replaced = 0;
        for (size_t at = 0; at + 4 <= patched.size(); at += 4)
        {
            int32_t id;
            std::memcpy(&id, &patched[at], 4);
            if (id == controller->GetInstanceID() || id == avatar->GetInstanceID())
            {
                std::memcpy(&patched[at], &target, 4);
                ++replaced;
            }
        }
        ASSERT_EQ(2, replaced);
        Korvo::GameObject* go = MakeHierarchy("Root", 1);
        ::Animator* animator = AddAnimator(*go, false);
        ASSERT_TRUE(serializetest::ReadFromBytes(*animator, patched));
        LoggedLines().clear();
        animator->AwakeFromLoad(kDefaultAwakeFromLoad);
        Frames(2);
        EXPECT_EQ(nullptr, animator->GetRuntimeAnimatorController());
        EXPECT_EQ(nullptr, animator->GetAvatar());
        EXPECT_EQ(kParameterNoPlayable, animator->SetTrigger(::Animator::ScriptingStringToCRC32("Jump")));
        EXPECT_EQ(0.0f, Bone(*go, 0).GetLocalPosition().y) << "nothing animates";
        // Only the object system's own notice of a reference of the wrong class, once a reference.
        int notices = 0;
        for (const std::string& line : LoggedLines())
        {
            const bool notice = line.find("the reference resolves to null.") != std::string::npos;
            notices += notice;
            EXPECT_TRUE(notice && target != missing) << "logged: " << line;
        }
        EXPECT_LE(notices, 2);
        DestroyObjectHighLevel(go);
    }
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

namespace
{
// The bits of every bone of every animator, folded frame by frame, and the events in order.
struct SceneRun
{
    uint64_t hash = 1469598103934665603ull;
    std::vector<std::string> events;
    std::vector<float> last;
};

void Fold(uint64_t& hash, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
}
}

TEST_F(AnimatorComponentTest, AHundredAnimatorsGiveTheSameBitsAndEventsOnZeroOneAndEightWorkers)
{
    constexpr int kAnimators = 100;
    constexpr int kBones = 30;
    std::vector<AnimationClip*> clips;
    for (int i = 0; i < kAnimators; i++)
    {
        AnimationClip* clip = Clip({kBones, float(i), 0.5f + 0.1f * float(i % 7)});
        AnimationEvent e;
        e.time = 0.2f;
        e.functionName = "Hit";
        e.intParameter = i;
        clip->GetEvents().push_back(e);
        clips.push_back(clip);
    }
    auto run = [&](int workers) {
        CreateJobQueue("Animator Scale Jobs", "Animator Scale Worker", workers);
        std::vector<Korvo::GameObject*> roots;
        for (int i = 0; i < kAnimators; i++)
        {
            Korvo::GameObject* root = MakeHierarchy(("A" + std::to_string(i)).c_str(), kBones);
            AddScript<EventTarget>(*root);
            PlayClip(*AddAnimator(*root), clips[size_t(i)]);
            roots.push_back(root);
        }
        SceneRun result;
        Calls().clear();
        for (int frame = 0; frame < 60; frame++)
        {
            Frames(1);
            for (Korvo::GameObject* root : roots)
                for (int b = 0; b < kBones; b++)
                {
                    const Vector3f p = Bone(*root, b).GetLocalPosition();
                    Fold(result.hash, p.x);
                    Fold(result.hash, p.y);
                    Fold(result.hash, p.z);
                }
        }
        for (Korvo::GameObject* root : roots)
            result.last.push_back(Bone(*root, kBones - 1).GetLocalPosition().y);
        result.events = Calls();
        for (Korvo::GameObject* root : roots)
            DestroyObjectHighLevel(root);
        return result;
    };
    const SceneRun alone = run(0);
    EXPECT_GT(alone.events.size(), size_t(kAnimators)) << "every clip fired its event, most of them more than once";
    EXPECT_NE(alone.last.front(), alone.last.back());
    for (int workers : {1, 8})
    {
        SCOPED_TRACE(workers);
        const SceneRun threaded = run(workers);
        EXPECT_EQ(alone.hash, threaded.hash) << "bit-identical transforms in every frame";
        EXPECT_EQ(alone.events, threaded.events);
        EXPECT_EQ(alone.last, threaded.last);
    }
}

TEST_F(AnimatorComponentTest, MoreAnimatorsThanAStackBatchHoldsAreAllEvaluated)
{
    // A batch of 16-byte jobs stays on the stack up to 124 animators; these take temporary memory.
    constexpr int kAnimators = 130;
    for (int workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        DestroyJobQueue();
        CreateJobQueue("Animator Batch Jobs", "Animator Batch Worker", workers);
        std::vector<Korvo::GameObject*> roots;
        for (int i = 0; i < kAnimators; i++)
        {
            Korvo::GameObject* root = MakeHierarchy(("A" + std::to_string(i)).c_str(), 1);
            PlayClip(*AddAnimator(*root), Clip({1, float(i + 1)}));
            roots.push_back(root);
        }
        Frames(2);
        int moved = 0;
        for (int i = 0; i < kAnimators; i++)
            moved += Bone(*roots[size_t(i)], 0).GetLocalPosition().y >= float(i + 1);
        EXPECT_EQ(kAnimators, moved);
        for (Korvo::GameObject* root : roots)
            DestroyObjectHighLevel(root);
    }
}

TEST_F(AnimatorComponentTest, AFrameFiresTheStateBehavioursThenOnAnimatorMoveThenTheMoveBehaviours)
{
    // (Events before OnAnimatorMove: AnAnimatorUnboundOrDestroyedByItsEventIsSkippedForTheRestOfThePass.)
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    ClipController* controller = MakeController({machine}, {Clip({1})});
    ::ViroZizuvadez* behaviour = ProduceObject<::ViroZizuvadez>();
    behaviour->SetClass(ScriptRuntime::ClassOf<StateListener>());
    behaviour->AwakeFromLoad(AwakeFromLoadMode(4));
    controller->behaviours.push_back(PPtr<::ViroZizuvadez>(behaviour));
    controller->description.m_StateMachineBehaviourRanges.push_back({{arkimo::CRC32("Base Layer.Idle"), 0}, {0, 1}});
    controller->description.m_StateMachineBehaviourIndices.push_back(0);
    AddScript<MoveListener>(*go);
    ::Animator* animator = AddAnimator(*go);
    animator->SetRuntimeAnimatorController(controller);
    Frames(1); // the state is entered
    for (int frame = 0; frame < 3; frame++)
    {
        Calls().clear();
        Frames(1);
        EXPECT_EQ((std::vector<std::string>{"state update", "move", "state move"}), Calls()) << frame;
    }
    DestroyObjectHighLevel(go);
    DestroySingleObject(behaviour);
}

namespace
{
AnimationEvent HitAt(float time, int32_t value)
{
    AnimationEvent e;
    e.time = time;
    e.functionName = "Hit";
    e.intParameter = value;
    return e;
}
}

TEST_F(AnimatorComponentTest, AStatesClipFiresEachEventOnceInTheFrameItsTimeIsCrossedBeforeOnAnimatorMove)
{
    // 0.02 s a frame on a clip of 1 s: 0.01 is crossed in the first frame, 0.05 in the third.
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    AnimationClip* clip = Clip({1});
    clip->GetEvents() = {HitAt(0.01f, 1), HitAt(0.05f, 2)};
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    AddScript<EventTarget>(*go);
    AddScript<MoveListener>(*go);
    ::Animator* animator = AddAnimator(*go);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {clip}));
    const std::vector<std::vector<std::string>> expected = {
        {"hit 1", "move"}, {"move"}, {"hit 2", "move"}, {"move"}, {"move"}};
    for (size_t frame = 0; frame < expected.size(); frame++)
    {
        Calls().clear();
        Frames(1);
        EXPECT_EQ(expected[frame], Calls()) << "frame " << frame;
    }
    DestroyObjectHighLevel(go);
}

TEST_F(AnimatorComponentTest, ATransitionFiresTheEventsOfBothStatesClips)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    AnimationClip* from = Clip({1});
    AnimationClip* to = Clip({1});
    from->GetEvents() = {HitAt(0.09f, 1)};
    to->GetEvents() = {HitAt(0.03f, 2)};
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    machine.AddState("Other", 1);
    AddScript<EventTarget>(*go);
    AddScript<MoveListener>(*go);
    ::Animator* animator = AddAnimator(*go);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {from, to}));
    Frames(1);
    animator->GotoState(int(arkimo::CRC32("Other")), 0, 0.0f, 0.5f, 0.0f);
    std::vector<std::string> hits;
    for (int frame = 0; frame < 8; frame++)
    {
        Calls().clear();
        Frames(1);
        ASSERT_TRUE(animator->IsInTransition(0)) << "frame " << frame;
        ASSERT_FALSE(Calls().empty());
        EXPECT_EQ("move", Calls().back()) << "the events come first";
        hits.insert(hits.end(), Calls().begin(), Calls().end() - 1);
    }
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ((std::vector<std::string>{"hit 1", "hit 2"}), hits) << "each clip's event once";
    DestroyObjectHighLevel(go);
}

TEST_F(AnimatorComponentTest, AnEventHandlerReadsTheStateAndClipThatFiredIt)
{
    // During a cross-fade both states' clips fire; each event carries its own state and clip.
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    AnimationClip* from = Clip({1});
    AnimationClip* to = Clip({1});
    AnimationEvent took;
    took.functionName = "Took";
    took.time = 0.09f;
    from->GetEvents() = {took};
    took.time = 0.03f;
    to->GetEvents() = {took};
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    machine.AddState("Other", 1);
    AddScript<EventTarget>(*go);
    ::Animator* animator = AddAnimator(*go);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {from, to}));
    Frames(1);
    animator->GotoState(int(arkimo::CRC32("Other")), 0, 0.0f, 0.5f, 0.0f);
    Calls().clear();
    Frames(8);
    std::vector<std::string> fired = Calls();
    std::sort(fired.begin(), fired.end());
    auto line = [](const char* state, AnimationClip* clip) {
        return "took " + std::to_string(int32_t(arkimo::CRC32(state))) + " " + std::to_string(clip->GetInstanceID()) +
               " 1 1";
    };
    std::vector<std::string> expected = {line("Idle", from), line("Other", to)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, fired);
    EXPECT_TRUE(LoggedLines().empty()) << LoggedLines().front();
    DestroyObjectHighLevel(go);
}

TEST_F(AnimatorComponentTest, AnEventHandlerThatUpdatesTheAnimatorLeavesTheFramesOtherEventsToFire)
{
    // Two layers, one clip each: two event records in the frame. The first event's handler updates
    // the animator by hand; that nested pass fires nothing and the second record still fires.
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    AnimationClip* first = Clip({1});
    AnimationClip* second = Clip({1});
    first->GetEvents() = {HitAt(0.01f, 1)};
    second->GetEvents() = {HitAt(0.01f, 2)};
    korvotest::StateMachineRecipe a, b;
    a.AddState("Idle", 0);
    b.AddState("Other", 1);
    AddScript<EventTarget>(*go);
    ::Animator* animator = AddAnimator(*go);
    animator->SetRuntimeAnimatorController(MakeController({a, b}, {first, second}));
    int handled = 0;
    EventTarget::s_OnHit = [&](::ViroZizuvadez&) {
        if (handled++ == 0)
            animator->UpdateWithDelta(0.0f);
    };
    Calls().clear();
    Frames(1);
    std::vector<std::string> hits = Calls();
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ((std::vector<std::string>{"hit 1", "hit 2"}), hits);
    Calls().clear();
    Frames(1);
    EXPECT_TRUE(Calls().empty()) << "each event once";
    DestroyObjectHighLevel(go);
}

TEST_F(AnimatorComponentTest, AForcedPassReadsNothingOfAnAnimatorItsMoveOrIKCallbackDestroyed)
{
    // The manual update and the visibility catch-up run the forward and IK parts in one pass; an
    // animator destroyed by OnAnimatorMove or OnAnimatorIK is left out of the rest of it (under the
    // sanitize build, any read of it after its callback is reported).
    struct Case
    {
        bool catchUp, inIK;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, false, {"move"}},
        {false, true, {"move", "ik 0"}},
        {true, false, {"move"}},
        {true, true, {"move", "ik 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.catchUp ? "visibility catch-up" : "manual update") << ", destroyed in "
                                        << (c.inIK ? "OnAnimatorIK" : "OnAnimatorMove"));
        Korvo::GameObject* go = nullptr;
        Avatar* avatar = MakeHumanAvatar(go);
        korvotest::StateMachineRecipe machine;
        machine.AddState("Idle", 0);
        ClipController* controller = MakeController({machine}, {Clip({1})});
        const_cast<arkimo::animation::LayerConstant*>(controller->constant->m_LayerArray[0].Get())->m_IKPass = true;
        MeshRenderer* renderer = ProduceObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        AddScript<MoveListener>(*go);
        ::Animator* animator = AddAnimator(*go);
        animator->SetCullingMode(c.catchUp ? kCullAllWhenInvisible : kAnimateAlways);
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(controller);
        ASSERT_TRUE(animator->IsHuman());
        Frames(1);
        const int id = animator->GetInstanceID();
        const auto destroy = [&] {
            if (Object::IDToPointer(id) != nullptr)
                DestroyObjectHighLevel(animator);
        };
        if (c.inIK)
            MoveListener::s_OnIK = [&](int) { destroy(); };
        else
            MoveListener::s_OnMove = [&](::ViroZizuvadez&) { destroy(); };
        Calls().clear();
        if (c.catchUp)
            renderer->InvokeEvent(kRendererBecameVisible);
        else
            animator->UpdateWithDelta(0.02f);
        EXPECT_EQ(c.calls, Calls());
        EXPECT_EQ(nullptr, Object::IDToPointer(id));
        MoveListener::s_OnMove = nullptr;
        MoveListener::s_OnIK = nullptr;
        Frames(1);
        DestroyObjectHighLevel(go);
    }
}

TEST_F(AnimatorComponentTest, AStatesSpeedSignPlaysItsClipBackwardsAndItsEventsInReverse)
{
    // 0.02 s a frame; the bone's y follows the clip's normalized time. A negative speed mirrors the
    // clip (1 s: 0.98, 0.96, ...; 0.07 s: 0.05, 0.03, 0.01, then wraps past the start to 0.06, 0.04)
    // and fires its events backwards: now <= time < last, or both sides of the start after a wrap.
    // Speed 0 holds the clip at its start; only the entry fires the event on the first key.
    // (Events in time order, as a clip keeps them.)
    struct Case
    {
        float speed, duration;
        std::vector<AnimationEvent> events;
        std::vector<float> y;
        std::vector<std::vector<std::string>> hits;
    };
    const Case cases[] = {
        {-1.0f, 1.0f, {HitAt(0.93f, 2), HitAt(0.97f, 1)}, {0.98f, 0.96f, 0.94f, 0.92f, 0.9f},
         {{}, {"hit 1"}, {}, {"hit 2"}, {}}},
        {-1.0f, 0.07f, {HitAt(0.005f, 1), HitAt(0.065f, 2)}, {5.0f / 7, 3.0f / 7, 1.0f / 7, 6.0f / 7, 4.0f / 7},
         {{"hit 2"}, {}, {}, {"hit 1", "hit 2"}, {}}},
        {0.0f, 1.0f, {HitAt(0.0f, 1), HitAt(0.5f, 2)}, {0.0f, 0.0f, 0.0f}, {{"hit 1"}, {}, {}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", clip of " << c.duration << " s");
        Korvo::GameObject* go = MakeHierarchy("Root", 1);
        AnimationClip* clip = Clip({1, 0.0f, c.duration});
        clip->GetEvents() = c.events;
        korvotest::StateMachineRecipe machine;
        machine.AddState("Idle", 0).speed = c.speed;
        AddScript<EventTarget>(*go);
        AddScript<MoveListener>(*go);
        ::Animator* animator = AddAnimator(*go);
        animator->SetRuntimeAnimatorController(MakeController({machine}, {clip}));
        for (size_t frame = 0; frame < c.y.size(); frame++)
        {
            Calls().clear();
            Frames(1);
            std::vector<std::string> expected = c.hits[frame];
            expected.push_back("move");
            EXPECT_EQ(expected, Calls()) << "frame " << frame;
            EXPECT_NEAR(c.y[frame], Bone(*go, 0).GetLocalPosition().y, 1e-4f) << "frame " << frame;
        }
        DestroyObjectHighLevel(go);
    }
}

TEST_F(AnimatorComponentTest, CullAllWhenInvisibleEvaluatesOnceThenCatchesUpWhenARendererBecomesVisible)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    MeshRenderer* renderer = ProduceObject<MeshRenderer>();
    Bone(*go, 0).GetGameObject().AddComponentInternal(renderer);
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    ::Animator* animator = AddAnimator(*go);
    animator->SetCullingMode(kCullAllWhenInvisible);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {Clip({1, 0.0f, 10.0f})}));
    ASSERT_EQ(1u, animator->GetContainedRenderers().size());
    EXPECT_FALSE(animator->IsVisible());
    Frames(1);
    const float first = Bone(*go, 0).GetLocalPosition().y;
    Frames(4);
    EXPECT_EQ(first, Bone(*go, 0).GetLocalPosition().y) << "evaluated once, then culled";

    renderer->InvokeEvent(kRendererBecameVisible);
    EXPECT_TRUE(animator->IsVisible());
    // The state machines ran all along (5 frames of 20 ms of a 10 s clip); the catch-up ticks once more.
    EXPECT_NEAR(0.012f, Bone(*go, 0).GetLocalPosition().y, 1e-4f) << "brought up to date at once";
    Frames(1);
    EXPECT_NEAR(0.014f, Bone(*go, 0).GetLocalPosition().y, 1e-4f);

    renderer->InvokeEvent(kRendererBecameInvisible);
    EXPECT_FALSE(animator->IsVisible());
    DestroyObjectHighLevel(&renderer->GetGameObject());
    EXPECT_TRUE(animator->GetContainedRenderers().empty()) << "a destroyed renderer leaves the list";
}

TEST_F(AnimatorComponentTest, CullWritesWhenInvisibleStillMovesItsRootButNotItsBones)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    MeshRenderer* renderer = ProduceObject<MeshRenderer>();
    Bone(*go, 0).GetGameObject().AddComponentInternal(renderer);
    ::Animator* animator = AddAnimator(*go);
    animator->SetCullingMode(kCullWritesWhenInvisible);
    ClipRecipe recipe{1, 0.0f, 1.0f};
    recipe.root = true;
    PlayClip(*animator, Clip(recipe));
    Frames(3);
    EXPECT_NEAR(100.0f, Tr(*go).GetLocalPosition().x, 1e-4f) << "the root's curves are applied in the forward pass";
    EXPECT_NEAR(0.06f, Tr(*go).GetLocalPosition().y, 1e-4f);
    EXPECT_EQ(Vector3f(0, 0, 0), Bone(*go, 0).GetLocalPosition()) << "no writes while invisible";
}

TEST_F(AnimatorComponentTest, TheIKCallbackRunsOncePerIKLayerInLayerOrderAndGoalsWorkOnlyInside)
{
    Korvo::GameObject* go = nullptr;
    Avatar* avatar = MakeHumanAvatar(go);
    korvotest::StateMachineRecipe a, b;
    a.AddState("Idle", 0);
    b.AddState("Pose", 0);
    ClipController* controller = MakeController({a, b, a}, {Clip({1})});
    for (uint32_t layer : {0u, 2u})
        const_cast<arkimo::animation::LayerConstant*>(controller->constant->m_LayerArray[layer].Get())->m_IKPass = true;
    ::Animator* animator = AddAnimator(*go);
    AddScript<MoveListener>(*go);
    animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsInitialized());
    ASSERT_TRUE(animator->IsHuman());

    Vector3f inside;
    MoveListener::s_OnIK = [&](int layer) {
        EXPECT_TRUE(animator->IsInIKPass());
        animator->SetGoalPosition(0, Vector3f(1, 2, 3));
        animator->SetGoalWeightPosition(0, 0.5f);
        animator->SetGoalPosition(4, Vector3f(9, 9, 9));
        inside = animator->GetGoalPosition(0);
        EXPECT_EQ(0.5f, animator->GetGoalWeightPosition(0)) << layer;
        EXPECT_EQ(Vector3f(0, 0, 0), animator->GetGoalPosition(4)) << "goal 4 is not a goal";
    };
    Calls().clear();
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"move", "ik 0", "ik 2"}), Calls());
    EXPECT_EQ(Vector3f(1, 2, 3), inside);
    EXPECT_FALSE(animator->IsInIKPass());
    animator->SetGoalPosition(0, Vector3f(4, 4, 4));
    EXPECT_EQ(Vector3f(0, 0, 0), animator->GetGoalPosition(0)) << "outside the IK pass";
}

// [SECTION] Root motion

TEST_F(AnimatorComponentTest, WorldDeltasScaleAndTurnTheAvatarSpaceMotion)
{
    Korvo::GameObject* go = nullptr;
    Avatar* avatar = MakeHumanAvatar(go);
    const_cast<arkimo::human::Human*>(avatar->GetAsset()->m_Human.Get())->m_Scale = 3.0f;
    Tr(*go).SetLocalScale(Vector3f(2, 2, 2));
    Tr(*go).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    ::Animator* animator = AddAnimator(*go);
    animator->SetAvatar(avatar);
    PlayClip(*animator, Clip({1}));
    ASSERT_TRUE(animator->Prepare());
    arkimo::animation::MotionOutput* motion = animator->GetAvatarDataSet().m_AvatarOutput->m_MotionOutput;
    ASSERT_NE(nullptr, motion);
    // Over one second, so the delta (1, 0, 0) is also the velocity.
    motion->m_DeltaTime = 1.0f;
    math::trsX dx;
    dx.t = math::float4(1, 0, 0, 0);
    arkimo::animation::MotionOutputSetDeltaTransform(motion, dx);
    animator->ComputeRootMotion();
    EXPECT_NEAR(0.0f, animator->GetDeltaPosition().x, 1e-5f);
    EXPECT_NEAR(-6.0f, animator->GetDeltaPosition().z, 1e-5f);
    EXPECT_NEAR(-6.0f, animator->GetVelocity().z, 1e-5f);

    // A generic avatar with a root-motion node: the same motion without the human scale.
    Korvo::GameObject* generic = MakeHierarchy("Generic", 1);
    Avatar* node = ProduceObject<Avatar>();
    assets.push_back(node);
    node->SetAsset(korvotest::BuildAvatar(node->GetAllocator(), false, 1, 0), 4096);
    Tr(*generic).SetLocalScale(Vector3f(2, 2, 2));
    Tr(*generic).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    ::Animator* second = AddAnimator(*generic);
    second->SetAvatar(node);
    PlayClip(*second, Clip({1}));
    ASSERT_TRUE(second->Prepare());
    arkimo::animation::MotionOutput* secondMotion = second->GetAvatarDataSet().m_AvatarOutput->m_MotionOutput;
    ASSERT_NE(nullptr, secondMotion) << "a root-motion node gives a motion output";
    secondMotion->m_DeltaTime = 1.0f;
    arkimo::animation::MotionOutputSetDeltaTransform(secondMotion, dx);
    second->ComputeRootMotion();
    EXPECT_NEAR(-2.0f, second->GetDeltaPosition().z, 1e-5f);
    EXPECT_NEAR(-2.0f, second->GetVelocity().z, 1e-5f);

    animator->SetTarget(6, 0.5f);
    EXPECT_EQ(-1, animator->GetAvatarDataSet().m_AvatarInput->m_TargetIndex) << "index 6 is ignored";
    animator->SetTarget(2, 0.5f);
    EXPECT_EQ(2, animator->GetAvatarDataSet().m_AvatarInput->m_TargetIndex);
}

TEST_F(AnimatorComponentTest, AGenericAvatarWithoutRootMotionReportsNothingAndMovesNothing)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    ::Animator* animator = AddAnimator(*go);
    animator->SetApplyRootMotion(true);
    PlayClip(*animator, Clip({1}));
    Tr(*go).SetPosition(Vector3f(5, 0, 0));
    Frames(2);
    EXPECT_EQ(Vector3f(0, 0, 0), animator->GetDeltaPosition());
    EXPECT_EQ(Vector3f(5, 0, 0), Tr(*go).GetPosition());
    EXPECT_EQ(Vector3f(5, 0, 0), animator->GetAvatarPosition()) << "the avatar follows the transform";
    Tr(*go).SetPosition(Vector3f(7, 1, 0));
    EXPECT_EQ(Vector3f(7, 1, 0), animator->GetAvatarPosition()) << "through the transform-changed message";
}

TEST_F(AnimatorComponentTest, OnAnimatorMoveSuppressesTheBuiltInMotionAndABodyThatAppliesItIsNotMovedTwice)
{
    Korvo::GameObject* go = nullptr;
    Avatar* avatar = MakeHumanAvatar(go);
    ::Animator* animator = AddAnimator(*go);
    animator->SetAvatar(avatar);
    animator->SetApplyRootMotion(true);
    PlayClip(*animator, Clip({1}));
    KinematicStandIn* body = ProduceObject<KinematicStandIn>();
    go->AddComponentInternal(body);
    Frames(1);
    EXPECT_EQ(1, body->moves) << "the built-in motion reached the body";
    EXPECT_EQ(animator->GetDeltaPosition(), body->lastDelta);

    // The body applied it: moving the body's transform away is not undone by the animator.
    Tr(*go).SetPosition(Vector3f(3, 0, 0));
    Frames(1);
    EXPECT_EQ(2, body->moves);
    EXPECT_NEAR(3.0f, Tr(*go).GetPosition().x, 1e-4f);

    AddScript<MoveListener>(*go);
    Calls().clear();
    Frames(1);
    EXPECT_EQ(2, body->moves) << "a script's OnAnimatorMove takes over, even doing nothing";
    EXPECT_EQ(1, std::count(Calls().begin(), Calls().end(), "move"));
}

// [SECTION] Target matching

namespace
{
struct MatchCase
{
    float now, start, target, storedStart, storedTarget;
    bool loop;
    bool accepted;
};
}

TEST_F(AnimatorComponentTest, MatchTargetPlacesItsWindowInTheStateLoops)
{
    const MatchCase cases[] = {
        {2.3f, 0.5f, 0.8f, 2.5f, 2.8f, true, true},  {2.6f, 0.5f, 0.8f, 2.6f, 2.8f, true, true},
        {2.9f, 0.5f, 0.8f, 3.5f, 3.8f, true, true},  {2.3f, 0.8f, 0.2f, 2.8f, 3.2f, true, true},
        {2.3f, 0.8f, 0.2f, 0.0f, 0.0f, false, false},
    };
    for (const MatchCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.now) + " " + std::to_string(c.start) + "-" + std::to_string(c.target));
        Korvo::GameObject* go = MakeHierarchy("Root", 1);
        korvotest::StateMachineRecipe machine;
        machine.AddState("Idle", 0).loop = c.loop;
        ::Animator* animator = AddAnimator(*go);
        animator->SetRuntimeAnimatorController(MakeController({machine}, {Clip({1})}));
        animator->GotoState(int(arkimo::CRC32("Idle")), 0, c.now, 0.0f, 0.0f);
        Frames(1);
        AnimatorStateInfo info;
        ASSERT_TRUE(animator->GetAnimatorStateInfo(0, kCurrentState, info));
        // The state's time after the jump: the test expects it at c.now (one frame of 20 ms added).
        const float drift = info.normalizedTime - c.now;
        animator->MatchTarget(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 0), 0, MatchTargetWeightMask(), c.start, c.target);
        EXPECT_EQ(c.accepted, animator->IsMatchingTarget());
        if (c.accepted)
        {
            EXPECT_NEAR(c.storedStart + (c.now == 2.6f ? drift : 0.0f), animator->GetMatchStartTime(), 1e-4f);
            EXPECT_NEAR(c.storedTarget, animator->GetAvatarDataSet().m_AvatarInput->m_TargetTime, 1e-4f);
        }
        DestroyObjectHighLevel(go);
    }
}

// [SECTION] Parameters

TEST_F(AnimatorComponentTest, ParameterOperationsAnswerWithTheirResultCodes)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    ::Animator* animator = AddAnimator(*go);
    float f = 1.0f;
    EXPECT_EQ(kParameterNoPlayable, animator->SetFloat(1, 1.0f)) << "nothing bound";
    EXPECT_EQ(kParameterNoPlayable, animator->SetTrigger(1));
    EXPECT_EQ(kParameterNoPlayable, animator->GetFloat(1, f));

    PlayClip(*animator, Clip({1}));
    EXPECT_EQ(0, animator->SetFloat(1, 1.0f)) << "a playable without controller playables";
    EXPECT_EQ(0, animator->SetBool(1, true));
    EXPECT_EQ(kParameterNoPlayable, animator->SetTrigger(1));
    EXPECT_EQ(-1.0f, animator->GetLayerWeight(0));
    EXPECT_EQ(0, animator->GetLayerCount());

    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {Clip({1})}));
    const int speed = ::Animator::ScriptingStringToCRC32("Speed");
    EXPECT_EQ(kParameterOk, animator->SetFloat(speed, 2.0f));
    EXPECT_EQ(kParameterOk, animator->GetFloat(speed, f));
    EXPECT_EQ(2.0f, f);
    EXPECT_EQ(kParameterNotFound, animator->SetFloat(12345, 1.0f));
    EXPECT_EQ(kParameterTypeMismatch, animator->SetInteger(speed, 1));
    EXPECT_EQ(kParameterOk, animator->SetTrigger(::Animator::ScriptingStringToCRC32("Jump")));
    EXPECT_EQ(1.0f, animator->GetLayerWeight(0));

    // Damping: c + |dt| (v - c) / (|dt| + d); a damp time of 0 sets the value.
    EXPECT_EQ(kParameterOk, animator->SetFloatDamp(speed, 4.0f, 0.3f, -0.1f));
    animator->GetFloat(speed, f);
    EXPECT_FLOAT_EQ(2.0f + 0.1f * 2.0f / 0.4f, f);
    animator->SetFloatDamp(speed, 7.0f, 0.0f, 0.1f);
    animator->GetFloat(speed, f);
    EXPECT_EQ(7.0f, f);
    EXPECT_EQ(0, animator->SetFloatDamp(speed, std::nanf(""), 0.3f, 0.1f)) << "no NaN into the values";
    EXPECT_EQ(0, animator->SetFloat(speed, INFINITY));
    animator->GetFloat(speed, f);
    EXPECT_EQ(7.0f, f);
    EXPECT_EQ(kParameterNoDefaults, animator->GetFloat(speed, f, true)) << "nothing fills the default data set";

    EXPECT_EQ(0, ::Animator::ScriptingStringToCRC32(""));
    EXPECT_EQ(0, ::Animator::ScriptingStringToCRC32(nullptr));
    const size_t lines = LoggedLines().size();
    EXPECT_EQ("Parameter 'Hash 12345' does not exist.", ::Animator::ValidateParameterID(4, 12345));
    EXPECT_EQ("Parameter 'Speed' is controlled by a curve.", ::Animator::ValidateParameterString(16, "Speed"));
    EXPECT_EQ("Parameter type 'Speed' does not match.", ::Animator::ValidateParameterString(2, "Speed"));
    EXPECT_EQ("", ::Animator::ValidateParameterString(1, "Speed"));
    EXPECT_EQ(lines, LoggedLines().size()) << "built, not logged";
}

TEST_F(AnimatorComponentTest, AMatchStepMovesTheDeltaByItsWeightAndEndsAtWeightOne)
{
    Korvo::GameObject* go = nullptr;
    Avatar* avatar = MakeHumanAvatar(go);
    const_cast<arkimo::human::Human*>(avatar->GetAsset()->m_Human.Get())->m_Scale = 2.0f;
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    machine.AddState("Other", 0);
    ::Animator* animator = AddAnimator(*go);
    animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {Clip({1})}));
    Frames(1);
    AnimatorStateInfo info;
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, kCurrentState, info));
    animator->MatchTarget(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), 0, MatchTargetWeightMask(), 0.0f, 0.5f);
    ASSERT_TRUE(animator->IsMatchingTarget());

    // The goal (the root) at the avatar's origin; one step of weight 0.2 towards the target.
    const auto& set = animator->GetAvatarDataSet();
    arkimo::animation::MotionOutput& motion = *set.m_AvatarOutput->m_MotionOutput;
    motion = arkimo::animation::MotionOutput();
    motion.m_DeltaTime = 1.0f;
    set.m_AvatarMemory->m_AvatarX = math::trsX();
    const float remaining = 0.5f - info.normalizedTime;
    set.m_AvatarInput->m_DeltaTime = 0.2f * remaining * info.length;
    animator->TargetMatch();
    EXPECT_NEAR(0.1f, arkimo::animation::MotionOutputGetDeltaPosition(&motion).x, 1e-5f)
        << "0.2 of the way, divided by the human scale 2";
    EXPECT_TRUE(animator->IsMatchingTarget());

    // A step that reaches the target time takes the rest of the way (weight 1) and ends the match.
    motion = arkimo::animation::MotionOutput();
    motion.m_DeltaTime = 1.0f;
    set.m_AvatarMemory->m_AvatarX = math::trsX();
    set.m_AvatarInput->m_DeltaTime = 2.0f * remaining * info.length;
    animator->TargetMatch();
    EXPECT_NEAR(0.5f, arkimo::animation::MotionOutputGetDeltaPosition(&motion).x, 1e-5f)
        << "all the way, divided by the human scale 2";
    EXPECT_FALSE(animator->IsMatchingTarget());

    animator->MatchTarget(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), 0, MatchTargetWeightMask(), 0.0f, 0.5f);
    ASSERT_TRUE(animator->IsMatchingTarget());
    animator->InterruptMatchTarget(true);
    animator->TargetMatch();
    EXPECT_FALSE(animator->IsMatchingTarget()) << "a forced step has weight 1 and ends the match";

    // Leaving the matched state completes the match at the next evaluation.
    animator->MatchTarget(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), 0, MatchTargetWeightMask(), 0.0f, 0.9f);
    ASSERT_TRUE(animator->IsMatchingTarget());
    animator->GotoState(int(arkimo::CRC32("Other")), 0, 0.0f, 0.0f, 0.0f);
    Frames(2);
    EXPECT_FALSE(animator->IsMatchingTarget());
}

TEST_F(AnimatorComponentTest, AMatchRequestDuringATransitionIsIgnored)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    machine.AddState("Other", 0);
    ::Animator* animator = AddAnimator(*go);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {Clip({1})}));
    Frames(1);
    animator->GotoState(int(arkimo::CRC32("Other")), 0, 0.0f, 0.5f, 0.0f);
    Frames(1);
    ASSERT_TRUE(animator->IsInTransition(0));
    animator->MatchTarget(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), 0, MatchTargetWeightMask(), 0.0f, 0.9f);
    EXPECT_FALSE(animator->IsMatchingTarget());
    Frames(30); // the transition ends
    ASSERT_FALSE(animator->IsInTransition(0));
    animator->MatchTarget(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), 0, MatchTargetWeightMask(), 0.0f, 0.9f);
    EXPECT_TRUE(animator->IsMatchingTarget());
    DestroyObjectHighLevel(go);
}

TEST_F(AnimatorComponentTest, NestedAnimatorsSharingATransformLeaveItToTheFirstWithAWarning)
{
    // Outer animates "Inner/B0"; Inner, itself animated, animates its own "B0".
    Korvo::GameObject* outer = MakeGameObject("Outer");
    Korvo::GameObject* inner = MakeHierarchy("Inner", 1);
    Tr(*inner).SetParent(&Tr(*outer));
    AnimationClip* outerClip = ProduceObject<AnimationClip>();
    assets.push_back(outerClip);
    korvotest::AnimatorClipRecipe recipe;
    recipe.bindings = {korvotest::TransformCurveBinding("Inner/B0", Korvo::Animation::kBindTransformPosition)};
    recipe.dense = {7, 7, 7};
    ASSERT_TRUE(korvotest::FillAnimatorClip(*outerClip, recipe));
    ::Animator* first = AddAnimator(*outer);
    PlayClip(*first, outerClip);
    ASSERT_TRUE(first->Prepare());
    ::Animator* second = AddAnimator(*inner);
    PlayClip(*second, Clip({1, 3.0f, 1.0f}));
    ASSERT_TRUE(second->Prepare());
    EXPECT_TRUE(Logged("The transform B0 is animated by another Animator of the hierarchy; this Animator leaves the "
                       "transforms they share to it."));
    Frames(3);
    EXPECT_EQ(Vector3f(7, 7, 7), Bone(*inner, 0).GetLocalPosition()) << "one writer only";

    // Once the first lets go, a rebind of the second takes the transform.
    first->ClearObject();
    first->SetEnabled(false);
    second->Rebind();
    Frames(1);
    EXPECT_NEAR(3.0f, Bone(*inner, 0).GetLocalPosition().y, 0.1f);
}

TEST_F(AnimatorComponentTest, BonesDestroyedOrMovedByAnEventAreNeverWrittenThroughAStaleBinding)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 3);
    Korvo::GameObject* elsewhere = MakeGameObject("Elsewhere");
    AnimationClip* clip = Clip({3, 0.0f, 1.0f});
    AnimationEvent e;
    e.time = 0.01f;
    e.functionName = "Hit";
    clip->GetEvents().push_back(e);
    ::Animator* animator = AddAnimator(*go);
    AddScript<EventTarget>(*go);
    PlayClip(*animator, clip);
    Transform* moved = &Bone(*go, 2);
    Korvo::GameObject* doomed = &Bone(*go, 0).GetGameObject();
    EventTarget::s_OnHit = [&](::ViroZizuvadez&) {
        if (doomed != nullptr)
            DestroyObjectDelayed(doomed);
        doomed = nullptr;
        moved->SetParent(&Tr(*elsewhere));
    };
    Frames(5);
    EXPECT_EQ(1, Tr(*go).GetChildrenCount()) << "B0 destroyed, B2 moved away";
    EXPECT_TRUE(animator->IsInitialized());
    animator->Rebind();
    Frames(2);
    EXPECT_NEAR(1.0f, Bone(*go, 0).GetLocalPosition().x, 1e-5f) << "B1 still animated after the rebind";
}

TEST_F(AnimatorComponentTest, UnscaledTimeUpdateIgnoresTheTimeScale)
{
    Korvo::GameObject* scaled = MakeHierarchy("Scaled", 1);
    Korvo::GameObject* unscaled = MakeHierarchy("Unscaled", 1);
    AnimationClip* clip = Clip({1, 0.0f, 10.0f});
    ::Animator* a = AddAnimator(*scaled);
    ::Animator* b = AddAnimator(*unscaled);
    b->SetUpdateMode(kUnscaledTimeUpdate);
    PlayClip(*a, clip);
    PlayClip(*b, clip);
    Frames(2);
    const float slowFrom = Bone(*scaled, 0).GetLocalPosition().y;
    const float fastFrom = Bone(*unscaled, 0).GetLocalPosition().y;
    loop->time->SetTimeScale(0.5f);
    Frames(10);
    const float slow = Bone(*scaled, 0).GetLocalPosition().y - slowFrom;
    const float fast = Bone(*unscaled, 0).GetLocalPosition().y - fastFrom;
    EXPECT_GT(slow, 0.0f);
    EXPECT_NEAR(2.0f * slow, fast, 1e-4f);
    EXPECT_EQ(kUnscaledTimeUpdate, b->GetUpdateMode());
    loop->time->SetTimeScale(1.0f);
}

TEST_F(AnimatorComponentTest, TheBuiltInMotionMovesTheObjectOnlyWhenAppliedAndAUIAnimatorAtRestStays)
{
    Korvo::GameObject* go = nullptr;
    Avatar* avatar = MakeHumanAvatar(go);
    const_cast<arkimo::human::Human*>(avatar->GetAsset()->m_Human.Get())->m_Scale = 1.0f;
    ::Animator* animator = AddAnimator(*go);
    animator->SetAvatar(avatar);
    PlayClip(*animator, Clip({1}));
    ASSERT_TRUE(animator->Prepare());
    auto step = [&](float dx) {
        arkimo::animation::MotionOutput* motion = animator->GetAvatarDataSet().m_AvatarOutput->m_MotionOutput;
        *motion = arkimo::animation::MotionOutput();
        motion->m_DeltaTime = 1.0f;
        math::trsX x;
        x.t = math::float4(dx, 0, 0, 0);
        arkimo::animation::MotionOutputSetDeltaTransform(motion, x);
        animator->ComputeRootMotion();
        animator->ApplyOnAnimatorMove();
    };
    step(1.0f);
    EXPECT_NEAR(1.0f, animator->GetDeltaPosition().x, 1e-5f) << "the motion is reported";
    EXPECT_EQ(Vector3f(0, 0, 0), Tr(*go).GetPosition()) << "but not applied";
    EXPECT_EQ(Vector3f(0, 0, 0), animator->GetAvatarPosition()) << "the avatar stays with the object";

    animator->SetApplyRootMotion(true);
    step(1.0f);
    EXPECT_NEAR(1.0f, Tr(*go).GetPosition().x, 1e-5f) << "applied: the object moves";

    // A UI animator (rect transforms bound) at rest does not touch its transform.
    auto* generic = const_cast<Korvo::Animation::AnimatorGenericBindingConstant*>(
        animator->GetBindingsDataSet().m_GenericBindingConstant);
    generic->hasRectTransform = true;
    animator->SetAvatarPosition(Vector3f(5, 0, 0));
    step(0.0f);
    EXPECT_NEAR(1.0f, Tr(*go).GetPosition().x, 1e-5f);
}

TEST_F(AnimatorComponentTest, AClipConnectedWhilePlayingIsBoundAtTheNextTopologyChange)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 2);
    ::Animator* animator = AddAnimator(*go);
    // Clip a moves B0 only; clip b moves B0 and B1, from y = 4.
    AnimationClipPlayable* a = AnimationPlayable::Create<AnimationClipPlayable>(playableAlloc);
    a->SetClip(Clip({1, 0.0f, 1.0f}));
    AnimationClipPlayable* b = AnimationPlayable::Create<AnimationClipPlayable>(playableAlloc);
    b->SetClip(Clip({2, 4.0f, 1.0f}));
    AnimationMixerPlayable* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(playableAlloc);
    playables.push_back(mixer); // frees its inputs too
    ASSERT_TRUE(Playable::Connect(a, mixer, -1, -1));
    mixer->SetInputWeight(0, 1.0f);
    animator->Play(mixer, nullptr);
    Frames(2);
    EXPECT_EQ(1u, animator->GetClipsCache().size());
    EXPECT_EQ(0.0f, Bone(*go, 1).GetLocalPosition().y) << "nothing drives B1 yet";

    ASSERT_TRUE(Playable::Connect(b, mixer, -1, -1));
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.5f);
    Frames(2);
    EXPECT_EQ(2u, animator->GetClipsCache().size()) << "the bindings were rebuilt for both clips";
    EXPECT_NEAR(2.0f, Bone(*go, 1).GetLocalPosition().y, 0.05f) << "half of clip b";
}

TEST_F(AnimatorComponentTest, TheSpeedAndCullingModeSettersRefuseNonFiniteAndUnknownValues)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    ::Animator* animator = AddAnimator(*go);
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {Clip({1})}));
    animator->SetSpeed(1.5f);
    for (float bad : {std::nanf(""), INFINITY, -INFINITY})
    {
        animator->SetSpeed(bad);
        EXPECT_EQ(1.5f, animator->GetSpeed()) << bad;
    }
    EXPECT_EQ(1.5f, animator->GetControllerPlayable()->GetMemory().m_ControllerInput->m_Speed) << "nor into the controller";
    animator->SetCullingMode(kCullWritesWhenInvisible);
    for (int bad : {-1, 3, 99})
    {
        animator->SetCullingMode(bad);
        EXPECT_EQ(kCullWritesWhenInvisible, animator->GetCullingMode()) << bad;
    }
    Frames(1);
    DestroyObjectHighLevel(go);
}

// [SECTION] Recording and playback

TEST_F(AnimatorComponentTest, TheRecorderRingKeepsTheNewestFramesAndChoosesTheFrameAtOrBeforeATime)
{
    AvatarPlayback recorder(kMemAnimation);
    arkimo::animation::AvatarMemory memory;
    EXPECT_EQ(-1.0f, recorder.CursorTime());
    recorder.RecordFrame(1.0f, memory, nullptr);
    EXPECT_TRUE(Logged("Could not record Animator. Frame allocation has failed."));
    EXPECT_TRUE(recorder.GetFrames().empty());

    recorder.Init(20000);
    EXPECT_EQ(10000, recorder.GetRingSize());
    EXPECT_TRUE(Logged("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated."));

    // Frames 1 to n at times 0, 1, 2, ...; a frame count of 0 or below records without limit.
    struct Case
    {
        int frameCount, frames;
        float start, stop;
        size_t kept;
    };
    for (const Case& c : {Case{3, 5, 2.0f, 4.0f, 3}, Case{0, 20, 0.0f, 19.0f, 20}, Case{-4, 6, 0.0f, 5.0f, 6}})
    {
        recorder.Init(c.frameCount);
        EXPECT_EQ(-1.0f, recorder.StartTime());
        for (int i = 0; i < c.frames; ++i)
        {
            memory.m_PivotWeight = float(i);
            recorder.RecordFrame(1.0f, memory, nullptr);
        }
        EXPECT_EQ(c.start, recorder.StartTime()) << c.frameCount;
        EXPECT_EQ(c.stop, recorder.StopTime()) << c.frameCount;
        EXPECT_EQ(c.kept, recorder.GetFrames().size()) << c.frameCount;
    }

    recorder.Init(3);
    for (int i = 0; i < 5; ++i)
    {
        memory.m_PivotWeight = float(i);
        recorder.RecordFrame(1.0f, memory, nullptr);
    }
    arkimo::animation::AvatarMemory* avatar = nullptr;
    arkimo::animation::ControllerMemory* controller = nullptr;
    EXPECT_EQ(3.0f, recorder.PlayFrame(3.5f, avatar, controller)) << "the earlier of two frames";
    ASSERT_NE(nullptr, avatar);
    EXPECT_EQ(3.0f, avatar->m_PivotWeight);
    EXPECT_EQ(3.0f, recorder.CursorTime());
    EXPECT_EQ(2.0f, recorder.PlayFrame(-1.0f, avatar, controller)) << "before the start: the start frame";
    EXPECT_EQ(4.0f, recorder.PlayFrame(99.0f, avatar, controller)) << "after the stop: the stop frame";
    EXPECT_EQ(4.0f, avatar->m_PivotWeight);
}

TEST_F(AnimatorComponentTest, EachRecordedFrameIsTheWritersBlobOfTheMemoriesAsTheyWere)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    ::Animator* animator = AddAnimator(*go);
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {Clip({1})}));
    const int speed = ::Animator::ScriptingStringToCRC32("Speed");
    auto blobOf = [](auto& memory) {
        BlobWrite::container blob;
        EXPECT_TRUE(AvatarPlayback::WriteBlob(memory, blob));
        return std::vector<unsigned char>(blob.begin(), blob.end());
    };
    auto bytesOf = [](const void* block, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        return std::vector<unsigned char>(bytes, bytes + size);
    };
    AvatarPlayback recorder(kMemAnimation);
    recorder.Init(3);
    for (int i = 0; i < 7; ++i)
    {
        animator->SetFloat(speed, float(i));
        Frames(1);
        arkimo::animation::AvatarMemory& avatar = *animator->GetAvatarDataSet().m_AvatarMemory;
        arkimo::animation::ControllerMemory* controller =
            i == 4 ? nullptr : animator->GetControllerPlayable()->GetMemory().m_ControllerMemory;
        ASSERT_TRUE(i == 4 || controller != nullptr);
        recorder.RecordFrame(0.02f, avatar, controller);
        const AvatarFrame& frame = recorder.GetFrames()[size_t(recorder.GetStopIndex())];
        EXPECT_EQ(blobOf(avatar), bytesOf(frame.m_AvatarMemory, frame.m_AvatarMemorySize)) << i;
        if (controller == nullptr)
            EXPECT_EQ(nullptr, frame.m_ControllerMemory) << i;
        else
            EXPECT_EQ(blobOf(*controller), bytesOf(frame.m_ControllerMemory, frame.m_ControllerMemorySize)) << i;
    }
}

TEST_F(AnimatorComponentTest, RecordedFramesPlayBackWithThePendingDeltaAndANegativeSpeedStepsThroughThem)
{
    Korvo::GameObject* go = MakeHierarchy("Root", 1);
    ::Animator* animator = AddAnimator(*go);
    korvotest::StateMachineRecipe machine;
    machine.AddState("Idle", 0);
    animator->SetRuntimeAnimatorController(MakeController({machine}, {Clip({1})}));
    const int speed = ::Animator::ScriptingStringToCRC32("Speed");
    Frames(1);
    EXPECT_EQ(-1.0f, animator->GetPlaybackTime());
    animator->StartRecording(0);
    ASSERT_EQ(kRecorderRecord, animator->GetRecorderMode());
    EXPECT_NE(0u, animator->GetAvatarDataSet().m_AvatarMemorySize) << "the live memory is a blob now";
    for (int i = 0; i < 5; ++i)
    {
        animator->SetFloat(speed, float(i));
        Frames(1);
    }
    const std::vector<AvatarFrame>& frames = animator->GetRecorder().GetFrames();
    ASSERT_EQ(5u, frames.size());
    EXPECT_NEAR(0.08f, animator->GetRecorderStopTime(), 1e-6f);
    EXPECT_EQ(0.0f, animator->GetRecorderStartTime());
    animator->StopRecording();

    // A frame is one block: a copy made with memcpy writes the same blob again.
    {
        const AvatarFrame& frame = frames[2];
        ASSERT_NE(nullptr, frame.m_ControllerMemory);
        BlobWrite::container copy;
        copy.resize_uninitialized(frame.m_ControllerMemorySize);
        std::memcpy(copy.data(), frame.m_ControllerMemory, frame.m_ControllerMemorySize);
        BlobWrite::container again;
        BlobWrite write(again, 0, kBuildNoTargetPlatform);
        write.Transfer(*reinterpret_cast<arkimo::animation::ControllerMemory*>(copy.data()), "Base");
        ASSERT_EQ(copy.size(), again.size());
        EXPECT_EQ(0, std::memcmp(copy.data(), again.data(), copy.size()));
    }

    // Playback: the frame at or before the time; the rest is the next evaluation's delta.
    const arkimo::animation::ControllerMemory* const& live = animator->GetControllerPlayable()->GetMemory().m_ControllerMemory;
    animator->SetPlaybackTime(0.05f);
    EXPECT_EQ(-1.0f, animator->GetPlaybackTime()) << "only while playing back";
    animator->StartPlayback();
    EXPECT_TRUE(live->m_InPlayback);
    animator->SetPlaybackTime(0.05f);
    EXPECT_FLOAT_EQ(0.05f, animator->GetPlaybackTime());
    EXPECT_NEAR(0.04f, animator->GetRecorder().CursorTime(), 1e-6f);
    EXPECT_NEAR(0.01f, animator->GetPendingPlaybackDelta(), 1e-6f);
    float value = -1.0f;
    animator->GetFloat(speed, value);
    EXPECT_EQ(2.0f, value) << "the parameters of the frame";
    animator->StartRecording(3);
    EXPECT_EQ(kRecorderPlayback, animator->GetRecorderMode()) << "no recording while playing back";
    Frames(1);
    EXPECT_EQ(0.0f, animator->GetPendingPlaybackDelta()) << "taken by the evaluation";
    EXPECT_EQ(5u, frames.size()) << "playback records nothing";
    animator->SetSpeed(-1.0f);
    animator->StopPlayback();
    EXPECT_EQ(0.0f, animator->GetSpeed());
    EXPECT_FALSE(live->m_InPlayback);
    animator->SetSpeed(2.0f);
    animator->StartPlayback();
    animator->StopPlayback();
    EXPECT_EQ(2.0f, animator->GetSpeed());

    // Recording at a negative speed adds nothing and moves the cursor by the step time each frame.
    animator->SetSpeed(1.0f);
    animator->StartRecording(0);
    Frames(4);
    ASSERT_EQ(4u, frames.size());
    animator->SetSpeed(-1.0f);
    EXPECT_TRUE(live->m_InPlayback);
    animator->SetPlaybackTimeInternal(0.0f);
    for (float expected : {0.02f, 0.04f, 0.06f, 0.06f})
    {
        Frames(1);
        EXPECT_NEAR(expected, animator->GetRecorder().CursorTime(), 1e-6f);
    }
    EXPECT_EQ(4u, frames.size());
    EXPECT_EQ(kRecorderRecord, animator->GetRecorderMode());
    animator->StartPlayback();
    EXPECT_EQ(kRecorderRecord, animator->GetRecorderMode()) << "no playback while recording";
    animator->StopRecording();
}

// [SECTION] Skin matrices

namespace
{
const Quaternionf kTurn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f);
const Vector3f kPlace(1, 2, 3);

Vector3f Column(const Matrix4x4f& m, int c)
{
    return Vector3f(m.m_Data[c * 4], m.m_Data[c * 4 + 1], m.m_Data[c * 4 + 2]);
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// The 3x3 part and the translation of m against columns and a position.
void ExpectMatrix(const Vector3f (&columns)[3], const Vector3f& position, const Matrix4x4f& m, const std::string& what)
{
    for (int c = 0; c < 3; ++c)
        ExpectNear(columns[c], Column(m, c), what + " column " + std::to_string(c));
    ExpectNear(position, m.GetPosition(), what + " position");
}

struct SkinTask
{
    uint16_t nodes[3] = {0, 1, 2};
    Matrix4x4f out[3];
    CalculateSkinMatricesTask task;
    explicit SkinTask(Object* animator, bool global)
    {
        task.animator = animator;
        task.boneIndices = nodes;
        task.rootIndex = 0;
        task.count = 3;
        task.posesOnly = global;
        task.outPoses = out;
        for (Matrix4x4f& m : out)
            m.SetScale(Vector3f(7, 7, 7));
        GetIAnimation()->GetCalculateSkinMatricesFunc()(task);
    }
};
}

class AnimatorSkinMatricesTest : public AnimatorComponentTest
{
protected:
    void SetUp() override
    {
        AnimatorComponentTest::SetUp();
        installed = GetIAnimation() == nullptr;
        if (installed)
            SetIAnimation(&module);
    }
    void TearDown() override
    {
        if (installed)
            SetIAnimation(nullptr);
        AnimatorComponentTest::TearDown();
    }
    // A generic avatar: the root, "B0" (default pose local t and q, unit scale) and "B0/Tip" one
    // unit along x below it.
    Avatar* MakeChainAvatar(const Vector3f& t, const Quaternionf& q)
    {
        const math::trsX b0(math::float4(t.x, t.y, t.z, 0), math::float4(q.x, q.y, q.z, q.w), math::float4(1.0f));
        math::trsX tip;
        tip.t = math::float4(1, 0, 0, 0);
        return MakeGenericAvatar({0, 1}, {b0, tip}, {"B0", "B0/Tip"});
    }
    // An optimized animator at kPlace, turned by kTurn, scale 2, whose "B0" lies (0, 3, 0) above
    // the root in world space, unturned.
    ::Animator* MakeOptimized(Korvo::GameObject*& go)
    {
        go = MakeHierarchy("Rig", 0);
        Tr(*go).SetPosition(kPlace);
        Tr(*go).SetRotation(kTurn);
        Tr(*go).SetLocalScale(Vector3f(2, 2, 2));
        const Quaternionf back = Inverse(kTurn);
        Avatar* avatar = MakeChainAvatar(RotateVectorByQuat(back, Vector3f(0, 1.5f, 0)), back);
        ::Animator* animator = AddAnimator(*go, false);
        animator->SetHasTransformHierarchy(false);
        animator->SetAvatar(avatar);
        animator->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(animator->GetAvatarDataSet().m_IsInitialized);
        return animator;
    }

    Korvo::Animation::ArkimoAnimation module;
    bool installed = false;
};

TEST_F(AnimatorSkinMatricesTest, MatricesAreGlobalOrRelativeToTheRootsPlaceWithItsScaleKept)
{
    EXPECT_EQ(&DoCalculateAnimatorSkinMatrices, module.GetCalculateSkinMatricesFunc());
    Korvo::GameObject* go = nullptr;
    ::Animator* animator = MakeOptimized(go);
    ASSERT_FALSE(animator->GetAvatarDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady);

    // Not evaluated yet: the default pose at the avatar's place.
    const Vector3f twice[3] = {Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 2)};
    {
        SkinTask global(animator, true);
        ExpectMatrix(twice, kPlace + Vector3f(0, 3, 0), global.out[1], "global B0");
        ExpectNear(kPlace + Vector3f(2, 3, 0), global.out[2].GetPosition(), "global tip");
    }
    // Relative to the root's rotation and position: the root itself is 2 identity.
    const Quaternionf back = Inverse(kTurn);
    Vector3f turnedTwice[3];
    for (int c = 0; c < 3; ++c)
        turnedTwice[c] = RotateVectorByQuat(back, twice[c]);
    {
        SkinTask local(animator, false);
        ExpectMatrix(twice, Vector3f(0, 0, 0), local.out[0], "root");
        ExpectMatrix(turnedTwice, RotateVectorByQuat(back, Vector3f(0, 3, 0)), local.out[1], "B0");
    }

    // A mirrored root's rotation is rebuilt from its x and y axes (the mirror is not undone, it
    // moves to z); a root of zero scale gives finite matrices.
    math::trsX& x = animator->GetAvatarDataSet().m_AvatarMemory->m_AvatarX;
    x.s = math::float4(-2, 2, 2, 1);
    {
        SkinTask local(animator, false);
        const Vector3f mirrored[3] = {Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, -2)};
        ExpectMatrix(mirrored, Vector3f(0, 0, 0), local.out[0], "mirrored root");
    }
    x.s = math::float4(0, 0, 0, 1);
    {
        SkinTask local(animator, false);
        for (const Matrix4x4f& m : local.out)
            for (float v : m.m_Data)
                EXPECT_TRUE(std::isfinite(v));
        // Unrotated: only the position is removed.
        ExpectNear(Vector3f(0, 0, 0), local.out[0].GetPosition(), "zero root");
    }
}

TEST_F(AnimatorSkinMatricesTest, AnEvaluatedPoseIsUsedUntilTheAnimatorIsCulledAndNoPoseGivesIdentity)
{
    Korvo::GameObject* go = nullptr;
    ::Animator* animator = MakeOptimized(go);
    PlayClip(*animator, Clip({1, 0.0f, 1000.0f})); // B0 near (0, 0, 0): on the root
    Frames(1);
    animator->SetCullingMode(kCullAllWhenInvisible);
    ASSERT_TRUE(animator->GetAvatarDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady);
    {
        SkinTask global(animator, true);
        ExpectNear(kPlace, global.out[1].GetPosition(), "the evaluated B0");
        const arkimo::skeleton::SkeletonPoseAffine* pose = animator->GetAvatarDataSet().m_AvatarOutput->m_LocalPoseMatrices;
        EXPECT_EQ(pose->m_X[2].t.x, global.out[2].GetPosition().x) << "the write step's matrices themselves";
    }
    Frames(1); // culled: no renderer is visible
    EXPECT_FALSE(animator->GetAvatarDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady);
    {
        SkinTask global(animator, true);
        ExpectNear(kPlace + Vector3f(0, 3, 0), global.out[1].GetPosition(), "the default pose");
    }

    // An animator with a transform hierarchy has no pose matrices; neither has no animator.
    ::Animator* plain = AddAnimator(*MakeHierarchy("Plain", 1));
    ASSERT_TRUE(plain->GetAvatarDataSet().m_IsInitialized);
    for (Object* object : {static_cast<Object*>(plain), static_cast<Object*>(nullptr)})
    {
        LoggedLines().clear();
        SkinTask none(object, false);
        EXPECT_TRUE(Logged("no animated pose. thread failure."));
        for (const Matrix4x4f& m : none.out)
            EXPECT_EQ(0, std::memcmp(m.m_Data, Matrix4x4f::identity.m_Data, sizeof m.m_Data));
    }
}

TEST_F(AnimatorSkinMatricesTest, ASkinnedMeshUnderTheOptimizedAnimatorIsSkinnedWithItsMatrices)
{
    ResetGfxDeviceGlobals();
    RecordingGfxDevice* device = new RecordingGfxDevice();
    SetGfxDevice(device);
    CleanupMeshVertexFormatManager();
    InitializeMeshVertexFormatManager();
    {
        Korvo::GameObject* go = nullptr;
        ::Animator* animator = MakeOptimized(go);
        // Vertices (0, 1, 0) on "B0" and (0, 2, 0) on "B0/Tip", bind poses taking each to its bone.
        Mesh* mesh = ProduceObject<Mesh>();
        skintest::ShapeTwoBoneMesh(*mesh);
        skintest::SetTwoBoneWeights(*mesh);
        const uint32_t hashes[2] = {Korvo::Animation::HashCurvePath("B0"), Korvo::Animation::HashCurvePath("B0/Tip")};
        mesh->SetBoneNameHashes(hashes, 2);
        mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
        mesh->RecalculateBounds();
        std::string error;
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            AddComponent(*go, SkinnedMeshRenderer::GetClassIDStatic(), nullptr, &error));
        ASSERT_NE(nullptr, renderer) << error;
        renderer->SetMesh(mesh);
        renderer->SetQuality(1);

        // The clip puts B0 (0, 1.5, 0) above the root in the root's frame: (0, 3, 0) at scale 2.
        PlayClip(*animator, Clip({1, 1.5f, 1000.0f}));
        Frames(1);
        ASSERT_TRUE(animator->GetAvatarDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady);
        renderer->BecameVisible();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender);
        renderer->EndCurrentSkinningInstance();
        const std::vector<uint8_t>& bytes = device->BufferBytes(renderer->GetSkinnedVertexBuffer());
        ASSERT_GE(bytes.size(), 2 * sizeof(Vector3f));
        Vector3f skinned[2];
        std::memcpy(skinned, bytes.data(), sizeof skinned);
        ExpectNear(Vector3f(0, 3, 0), skinned[0], "on B0");
        ExpectNear(Vector3f(0, 3, 0) + RotateVectorByQuat(Inverse(kTurn), Vector3f(2, 0, 0)), skinned[1], "on the tip");
        DestroyObjectHighLevel(go, true); // its pending skinning needs the device
        DestroySingleObject(mesh);
    }
    ResetGfxDeviceGlobals();
    CleanupMeshVertexFormatManager();
}

TEST_F(AnimatorSkinMatricesTest, ASkinJobStillRunningOnThePoseFenceIsWaitedForBeforeThePoseChanges)
{
    Korvo::GameObject* go = nullptr;
    ::Animator* animator = MakeOptimized(go);
    PlayClip(*animator, Clip({1, 0.0f, 1.0f}));
    Frames(1);
    struct SlowReader
    {
        uint16_t nodes[3] = {0, 1, 2};
        Matrix4x4f out[3];
        CalculateSkinMatricesTask task;
        std::atomic<bool> done{false};
        static void Run(void* data)
        {
            SlowReader& r = *static_cast<SlowReader*>(data);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            DoCalculateAnimatorSkinMatrices(r.task);
            r.done = true;
        }
    } reader;
    reader.task.animator = animator;
    reader.task.boneIndices = reader.nodes;
    reader.task.rootIndex = 0;
    reader.task.count = 3;
    reader.task.posesOnly = true;
    reader.task.outPoses = reader.out;
    // The job stands in for the fence, as a skinned renderer's does.
    JobFence& poseFence = animator->GetGlobalSpaceSkeletonPoseFence();
    JobFence job;
    ScheduleJobDependsInternal(job, &SlowReader::Run, &reader, poseFence);
    poseFence = job;
    Frames(1);
    EXPECT_TRUE(reader.done) << "the next pass waits for the reader before it writes the pose";
    EXPECT_NEAR(kPlace.x, reader.out[1].GetPosition().x, 1e-3f) << "it read the first frame's pose";
}
