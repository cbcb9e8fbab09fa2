// The legacy Animation component on the headless frame loop: the layer rule, rotation and
// additive blending, cross-fades through the manager, play and queue, its messages, culling by
// renderer visibility, the fixed-step list, network states and its serialized form.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/ArkimoAnimation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightAnimationBinding.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace ScriptComponentTests;

void InitializeModule_Animation();
void CleanupModule_Animation();

namespace
{
Animation* s_Handled = nullptr;
AnimationClip* s_Replacement = nullptr;

// Event handlers that change the component firing them.
class AnimationEventHandlers : public VZ
{
    KORVO_SCRIPT_CLASS(AnimationEventHandlers, VZ)
public:
    void DisableIt() { Record("disable"), s_Handled->SetEnabled(false); }
    void StopIt() { Record("stop"), s_Handled->Stop(); }
    void ReplaceIt() { Record("replace"), s_Handled->AddClip(*s_Replacement, "A"); }
    void DestroyIt() { Record("destroy"), DestroyObjectHighLevel(s_Handled); }
};

void RegisterHandlerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AnimationEventHandlers>("Game", "AnimationEventHandlers")
        .Method<&AnimationEventHandlers::DisableIt>("DisableIt")
        .Method<&AnimationEventHandlers::StopIt>("StopIt")
        .Method<&AnimationEventHandlers::ReplaceIt>("ReplaceIt")
        .Method<&AnimationEventHandlers::DestroyIt>("DestroyIt");
}

const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_Animation();
        RegisterClass_Renderer();
        RegisterClass_MeshRenderer();
        RegisterClass_SkinnedMeshRenderer();
        RegisterClass_Mesh();
        Korvo::RegisterClass_Material();
        RegisterClass_Light();
    };
    return true;
}();

TEST(LegacyLayerWeights, HigherLayersTakeWeightFirst)
{
    struct Row
    {
        std::vector<int> layers;
        std::vector<float> weights;
        std::vector<bool> contributes;
        std::vector<float> expected;
    };
    const Row rows[] = {
        {{0}, {0.5f}, {true}, {1.0f}},
        {{1, 0}, {1.0f, 1.0f}, {true, true}, {1.0f, 0.0f}},
        {{1, 0, 0}, {0.25f, 1.0f, 1.0f}, {true, true, true}, {0.25f, 0.375f, 0.375f}},
        {{1, 0, 0}, {0.25f, 1.0f, 0.5f}, {true, false, true}, {0.4f, 0.0f, 0.6f}},
        {{2, 1, 0}, {0.5f, 0.5f, 1.0f}, {true, true, true}, {0.5f, 0.25f, 0.25f}},
        {{0, 0}, {0.75f, 0.75f}, {true, true}, {0.5f, 0.5f}},
        {{0}, {0.00005f}, {true}, {0.0f}},
    };
    for (const Row& row : rows)
    {
        const int count = int(row.layers.size());
        std::unique_ptr<bool[]> contributes(new bool[size_t(count)]);
        for (int i = 0; i < count; ++i)
            contributes[size_t(i)] = row.contributes[size_t(i)];
        std::vector<float> out(size_t(count), -1.0f);
        CalculateLayerWeights(row.layers.data(), row.weights.data(), contributes.get(), count, out.data());
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(row.expected[size_t(i)], out[size_t(i)], 1e-6f) << "row " << (&row - rows) << " state " << i;
    }
}

class LegacyAnimationTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        delete loop;
        loop = new HeadlessFrameLoop(0.125);
        Animation::InitializeClass();
        if (!ScriptRuntime::FindImage("LegacyAnimationGame.dll"))
            ScriptRuntime::RegisterImage("LegacyAnimationGame.dll", &RegisterHandlerClasses);
        // The clock's first frames settle; from then on every frame advances by 0.125.
        loop->Frames(3);
        root = MakeGameObject("Root");
        child = MakeGameObject("Child");
        grandChild = MakeGameObject("GrandChild");
        Tr(*child).SetParent(&Tr(*root));
        Tr(*grandChild).SetParent(&Tr(*child));
    }
    void TearDown() override
    {
        for (int id : clipIDs)
            if (Object* clip = Object::IDToPointer(id))
                DestroySingleObject(clip);
        ScriptComponentTest::TearDown();
    }

    static Transform& Tr(Korvo::GameObject& go) { return *go.QueryComponent<Transform>(); }

    AnimationClip& NewClip(const char* name, int wrapMode = kWrapLoop)
    {
        AnimationClip* clip = ProduceObject<AnimationClip>();
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->SetWrapMode(wrapMode);
        clipIDs.push_back(clip->GetInstanceID());
        return *clip;
    }
    // A position curve on the path from `from` at 0 to `to` at `length`, linear.
    static void AddPosition(AnimationClip& clip, const char* path, Vector3f from, Vector3f to, float length = 1.0f)
    {
        Vector3Curve c;
        c.path = path;
        const Vector3f slope = (to - from) / length;
        AnimationCurveVec3::Keyframe a(0.0f, from), b(length, to);
        a.inSlope = a.outSlope = slope;
        b.inSlope = b.outSlope = slope;
        c.curve.AddKey(a);
        c.curve.AddKey(b);
        clip.GetPositionCurves().push_back(c);
        clip.ClipWasModified();
    }
    static void AddRotation(AnimationClip& clip, const char* path, Quaternionf from, Quaternionf to)
    {
        QuaternionCurve c;
        c.path = path;
        c.curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, from));
        c.curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, to));
        clip.GetRotationCurves().push_back(c);
        clip.ClipWasModified();
    }

    Animation& AddAnimation(Korvo::GameObject& go, std::vector<AnimationClip*> clips)
    {
        Animation* animation = ProduceObject<Animation>();
        go.AddComponentInternal(animation);
        Animation::Animations list;
        for (AnimationClip* clip : clips)
            list.push_back(PPtr<AnimationClip>(clip));
        animation->SetClips(list);
        animation->SetPlayAutomatically(false);
        animation->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *animation;
    }
    static float Angle(const Quaternionf& q) { return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))) * 57.29578f; }

    Korvo::GameObject* root = nullptr;
    Korvo::GameObject* child = nullptr;
    Korvo::GameObject* grandChild = nullptr;
    std::vector<int> clipIDs;
};

TEST_F(LegacyAnimationTest, CrossFadeThroughTheManagerOnTheFrameLoop)
{
    AnimationClip& a = NewClip("A");
    AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AnimationClip& b = NewClip("B");
    AddPosition(b, "Child", Vector3f(0, 2, 0), Vector3f(0, 2, 0));
    Animation& animation = AddAnimation(*root, {&a, &b});
    animation.Play("A");
    animation.CrossFade("B", 0.25f, kStopSameLayer);
    AnimationState& sa = *animation.GetState("A");
    AnimationState& sb = *animation.GetState("B");
    const Vector3f& position = Tr(*child).GetLocalPosition();

    loop->Frame();
    EXPECT_FLOAT_EQ(0.5f, sa.GetWeight());
    EXPECT_FLOAT_EQ(0.5f, sb.GetWeight());
    EXPECT_NEAR(0.0625f, position.x, 1e-5f);
    EXPECT_NEAR(1.0f, position.y, 1e-5f);

    loop->Frame();
    EXPECT_FLOAT_EQ(0.0f, sa.GetWeight());
    EXPECT_TRUE(sa.GetEnabled());
    EXPECT_NEAR(0.0f, position.x, 1e-6f);
    EXPECT_NEAR(2.0f, position.y, 1e-5f);

    // A stops and is sampled once more at its final time with a weight just above the threshold.
    loop->Frame();
    EXPECT_FALSE(sa.GetEnabled());
    EXPECT_EQ(0.0, sa.GetTime());
    EXPECT_NEAR(3.75e-5f, position.x, 1e-7f);
    EXPECT_NEAR(1.9998f, position.y, 1e-5f);
    EXPECT_EQ(std::vector<Transform*>{&Tr(*child)}, animation.GetTransformRoots());
}

TEST_F(LegacyAnimationTest, RotationsBlendAsANormalisedSum)
{
    const Quaternionf identity(0, 0, 0, 1);
    const auto aboutY = [](float degrees) {
        const float r = degrees * 0.017453292f * 0.5f;
        return Quaternionf(0, std::sin(r), 0, std::cos(r));
    };
    struct Row
    {
        Quaternionf a, b;
        float wa, wb;
        Quaternionf expected;
    };
    const Row rows[] = {
        {identity, -identity, 0.5f, 0.5f, identity},
        {aboutY(90), identity, 0.5f, 0.5f, Quaternionf(0, 0.382683f, 0, 0.92388f)},
        {aboutY(170), aboutY(-170), 0.5f, 0.5f, Quaternionf(0, 1, 0, 0)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        AnimationClip& a = NewClip("A");
        AddRotation(a, "Child", row.a, row.a);
        AnimationClip& b = NewClip("B");
        AddRotation(b, "Child", row.b, row.b);
        Animation& animation = AddAnimation(*root, {&a, &b});
        for (const char* name : {"A", "B"})
        {
            AnimationState* s = animation.GetState(name);
            s->SetEnabled(true);
            s->SetWeight(std::string(name) == "A" ? row.wa : row.wb);
        }
        animation.Sample();
        const Quaternionf q = Tr(*child).GetLocalRotation();
        const float sign = Dot(q, row.expected) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(row.expected.x, sign * q.x, 1e-5f);
        EXPECT_NEAR(row.expected.y, sign * q.y, 1e-5f);
        EXPECT_NEAR(row.expected.z, sign * q.z, 1e-5f);
        EXPECT_NEAR(row.expected.w, sign * q.w, 1e-5f);
        DestroyObjectHighLevel(&animation);
    }

    // At 0.25/0.75 the normalised sum, not a slerp.
    AnimationClip& a = NewClip("A");
    AddRotation(a, "Child", aboutY(90), aboutY(90));
    AnimationClip& b = NewClip("B");
    AddRotation(b, "Child", identity, identity);
    Animation& animation = AddAnimation(*root, {&a, &b});
    animation.GetState("A")->SetEnabled(true);
    animation.GetState("A")->SetWeight(0.25f);
    animation.GetState("B")->SetEnabled(true);
    animation.GetState("B")->SetWeight(0.75f);
    animation.Sample();
    EXPECT_NEAR(21.5982f, Angle(Tr(*child).GetLocalRotation()), 1e-3f);
}

TEST_F(LegacyAnimationTest, AdditiveStatesApplyOnTopOfTheBlend)
{
    AnimationClip& base = NewClip("Base");
    AddPosition(base, "Child", Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    const auto aboutY = [](float degrees) {
        const float r = degrees * 0.017453292f * 0.5f;
        return Quaternionf(0, std::sin(r), 0, std::cos(r));
    };
    AddRotation(base, "Child", aboutY(30), aboutY(30));
    AnimationClip& add = NewClip("Add", kWrapOnce);
    AddPosition(add, "Child", Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    AddRotation(add, "Child", Quaternionf(0, 0, 0, 1), aboutY(90));
    Animation& animation = AddAnimation(*root, {&base, &add});
    AnimationState& sb = *animation.GetState("Base");
    AnimationState& sa = *animation.GetState("Add");
    sb.SetEnabled(true);
    sb.SetWeight(1.0f);
    sa.SetEnabled(true);
    sa.SetBlendMode(AnimationState::kAdditive);
    sa.SetTime(1.0f);
    struct Row
    {
        float weight;
        float y;
        float degrees;
    };
    const Row rows[] = {{0.5f, 2.5f, 75.0f}, {1.0f, 3.0f, 120.0f}, {2.0f, 3.0f, 120.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.weight);
        sa.SetWeight(row.weight);
        animation.Sample();
        const Vector3f p = Tr(*child).GetLocalPosition();
        EXPECT_NEAR(1.0f, p.x, 1e-5f);
        EXPECT_NEAR(row.y, p.y, 1e-5f);
        EXPECT_NEAR(3.0f, p.z, 1e-5f);
        EXPECT_NEAR(row.degrees, Angle(Tr(*child).GetLocalRotation()), 1e-2f);
    }
}

TEST_F(LegacyAnimationTest, ThirtyThreeStatesTakeTheGenericPathWithTheSameResult)
{
    std::vector<AnimationClip*> clips;
    for (int i = 0; i < 33; ++i)
    {
        const std::string name = "C" + std::to_string(100 + i);
        AnimationClip& clip = NewClip(name.c_str());
        AddPosition(clip, "Child", Vector3f(float(i), 0, 0), Vector3f(float(i), float(i), 0));
        AddPosition(clip, "Child/GrandChild", Vector3f(0, float(i), 0), Vector3f(0, float(i), 1));
        clips.push_back(&clip);
    }
    Animation& animation = AddAnimation(*root, clips);
    for (int i = 0; i < 33; ++i)
    {
        AnimationState* s = animation.GetStateAtIndex(i);
        s->SetEnabled(true);
        s->SetWeight(0.01f * float(i + 1));
        s->SetLayer(i % 3);
        s->SetTime(0.5f);
    }
    animation.Sample();
    EXPECT_EQ(0, animation.GetActiveStateCount());
    const Vector3f generic = Tr(*child).GetLocalPosition();
    const Vector3f genericChild = Tr(*grandChild).GetLocalPosition();

    // The same fixture through the optimized path: the 33rd state (the last after sorting) at a
    // weight too small to contribute there and here.
    Tr(*child).SetLocalPosition(Vector3f(9, 9, 9));
    animation.GetStateAtIndex(32)->SetWeight(0.0f);
    animation.Sample();
    EXPECT_EQ(32, animation.GetActiveStateCount());
    const Vector3f optimized = Tr(*child).GetLocalPosition();
    animation.SetForceGenericBlend(true);
    Tr(*child).SetLocalPosition(Vector3f(9, 9, 9));
    animation.Sample();
    const Vector3f forced = Tr(*child).GetLocalPosition();
    EXPECT_NEAR(optimized.x, forced.x, 1e-5f);
    EXPECT_NEAR(optimized.y, forced.y, 1e-5f);
    EXPECT_GT(generic.x, 0.0f);
    EXPECT_GT(genericChild.y, 0.0f);
}

TEST_F(LegacyAnimationTest, PlayStopsTheLayerAndQueuedClonesStartWhenTheOnceClipStops)
{
    AnimationClip& a = NewClip("A", kWrapOnce);
    AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AnimationClip& b = NewClip("B", kWrapOnce);
    AddPosition(b, "Child", Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    AnimationClip& loopClip = NewClip("L", kWrapLoop);
    AddPosition(loopClip, "Child", Vector3f(0, 3, 0), Vector3f(0, 3, 0));
    Animation& animation = AddAnimation(*root, {&a, &b, &loopClip});
    AnimationState& sa = *animation.GetState("A");
    AnimationState& sb = *animation.GetState("B");

    animation.Play("A");
    EXPECT_FLOAT_EQ(1.0f, sa.GetWeight());
    animation.Play("B");
    EXPECT_FALSE(sa.GetEnabled());
    EXPECT_TRUE(sb.GetEnabled());
    EXPECT_FLOAT_EQ(1.0f, sb.GetWeight());
    // Mode 4 stops the other layers too.
    sa.SetLayer(1);
    animation.Play("A");
    EXPECT_TRUE(sb.GetEnabled());
    animation.Play("A", kStopAll);
    EXPECT_FALSE(sb.GetEnabled());

    // Queue B behind A at 0.4 (of 1).
    sa.SetTime(0.375f);
    sa.SetLayer(0);
    AnimationState* clone = animation.QueueCrossFade("B", 0.0f, kCompleteOthers, kStopSameLayer);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ("B - Queued Clone", clone->GetName());
    EXPECT_FALSE(animation.IsPlaying("B"));
    const int cloneCount = animation.GetStateCount();
    loop->Frames(4); // A reaches its end at 1.0 and stops in the update after it
    EXPECT_FALSE(clone->GetEnabled());
    loop->Frame();
    EXPECT_FALSE(sa.GetEnabled());
    EXPECT_TRUE(clone->GetEnabled());
    EXPECT_TRUE(animation.IsPlaying("B"));
    EXPECT_TRUE(animation.GetQueue().empty());
    // The clone is deleted in the update in which it stops.
    int frames = 0;
    while (animation.GetStateCount() == cloneCount && frames++ < 20)
        loop->Frame();
    EXPECT_EQ(cloneCount - 1, animation.GetStateCount());
    EXPECT_FALSE(animation.IsPlaying("B"));

    // Behind a looping clip a queued play never starts; playing the layer removes it.
    animation.Play("L");
    AnimationState* waiting = animation.QueueCrossFade("B", 0.0f, kCompleteOthers, kStopSameLayer);
    loop->Frames(12);
    EXPECT_FALSE(waiting->GetEnabled());
    EXPECT_EQ(1u, animation.GetQueue().size());
    animation.Play("A");
    EXPECT_TRUE(animation.GetQueue().empty());
    EXPECT_TRUE(waiting->IsMarkedForDeletion());
    loop->Frame();
    EXPECT_EQ(cloneCount - 1, animation.GetStateCount());
}

TEST_F(LegacyAnimationTest, MessagesNameTheStateAndTheGameObject)
{
    AnimationClip& a = NewClip("A");
    AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AnimationClip& generic = NewClip("Generic");
    generic.SetLegacy(false);
    ConsoleCapture console;
    Animation& animation = AddAnimation(*root, {&a, &generic});
    EXPECT_EQ(1, animation.GetStateCount());
    EXPECT_TRUE(console.Contains(
        "The AnimationClip 'Generic' used by the Animation component 'Root' must be marked as Legacy."));
    EXPECT_EQ(2, animation.GetClipCount());

    EXPECT_FALSE(animation.Play());
    animation.SetClip(&generic);
    EXPECT_FALSE(animation.Play());
    EXPECT_TRUE(console.Contains("Default clip could not be found in attached animations list."));
    animation.SetClip(&a);
    EXPECT_TRUE(animation.Play());

    EXPECT_TRUE(animation.Play("Nope"));
    EXPECT_TRUE(console.Contains("The animation state Nope could not be played because it couldn't be found!\n"
                                 "Please attach an animation clip with the name 'Nope' or call this function only "
                                 "for existing animations."));
    EXPECT_EQ(nullptr, animation.QueueCrossFade("Nope", 0.0f, 0, 0));
    AnimationState stranger;
    stranger.SetName("Stranger");
    EXPECT_EQ(nullptr, animation.QueueCrossFade(stranger, 0.0f, 0, 0));
    EXPECT_TRUE(console.Contains("The animation state Stranger could not be played because it is not attached to the "
                                 "animation component!\nYou have to provide an animation state that is attached to "
                                 "the same animation component."));
}

TEST_F(LegacyAnimationTest, AddClipCopiesUnderANewNameAndReplacesIt)
{
    AnimationClip& a = NewClip("A");
    AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(1, 0, 0), 2.0f);
    Animation& animation = AddAnimation(*root, {&a});
    EXPECT_EQ(1, animation.GetStateCount());
    animation.AddClip(a, "Copy");
    ASSERT_EQ(2, animation.GetClipCount());
    AnimationClip* copy = animation.GetClips()[1];
    ASSERT_NE(nullptr, copy);
    clipIDs.push_back(copy->GetInstanceID());
    EXPECT_NE(&a, copy);
    EXPECT_STREQ("Copy", copy->GetName());
    EXPECT_EQ(copy, animation.GetState("Copy")->GetClip());
    // Again: the entry and its state are replaced; frames cut the copy.
    animation.AddClip(a, "Copy", 0, 30);
    ASSERT_EQ(2, animation.GetClipCount());
    AnimationClip* cut = animation.GetClips()[1];
    clipIDs.push_back(cut->GetInstanceID());
    EXPECT_NE(copy, cut);
    EXPECT_EQ(2, animation.GetStateCount());
    EXPECT_NEAR(0.5f, animation.GetState("Copy")->GetLength(), 1e-5f);
    // The same name and no cut: the clip itself.
    animation.AddClip(a, "A");
    EXPECT_EQ(&a, static_cast<AnimationClip*>(animation.GetClips()[0]));
}

TEST_F(LegacyAnimationTest, CulledComponentsCatchUpWhenARendererBecomesVisible)
{
    AnimationClip& a = NewClip("A");
    AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(10, 0, 0), 10.0f);
    MeshRenderer* renderer = ProduceObject<MeshRenderer>();
    grandChild->AddComponentInternal(renderer);
    Animation& animation = AddAnimation(*root, {&a});
    animation.SetCullingType(kCulling_BasedOnRenderers);
    animation.Play("A");
    ASSERT_EQ(1u, animation.GetContainedRenderers().size());
    EXPECT_FALSE(animation.IsVisible());
    AnimationState& s = *animation.GetState("A");
    loop->Frames(4);
    EXPECT_EQ(0.0, s.GetTime());

    renderer->InvokeEvent(0);
    EXPECT_TRUE(animation.IsVisible());
    EXPECT_DOUBLE_EQ(0.5, s.GetTime());
    EXPECT_NEAR(0.5f, Tr(*child).GetLocalPosition().x, 1e-5f);
    loop->Frame();
    EXPECT_DOUBLE_EQ(0.625, s.GetTime());

    renderer->InvokeEvent(1);
    EXPECT_FALSE(animation.IsVisible());
    loop->Frame();
    EXPECT_DOUBLE_EQ(0.625, s.GetTime());
    DestroyObjectHighLevel(renderer);
    EXPECT_TRUE(animation.GetContainedRenderers().empty());
}

TEST_F(LegacyAnimationTest, AnimatePhysicsUpdatesInEveryFixedStepOnly)
{
    AnimationClip& a = NewClip("A");
    AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(10, 0, 0), 10.0f);
    Animation& animation = AddAnimation(*root, {&a});
    animation.SetAnimatePhysics(true);
    const double playTime = GetTimeManager().GetCurTime();
    animation.Play("A");
    AnimationState& s = *animation.GetState("A");
    // Several fixed steps of 0.02 in the frame of 0.125: the state advances with the fixed time.
    loop->Frame();
    EXPECT_GE(s.GetTime(), 0.1);
    EXPECT_NEAR(GetTimeManager().GetFixedTime() - playTime, s.GetTime(), 1e-5);
    const double frameTime = GetTimeManager().GetCurTime();
    EXPECT_NE(frameTime, GetTimeManager().GetFixedTime());
    EXPECT_FALSE(GetAnimationManager().GetFixedAnimations().empty());
    EXPECT_TRUE(GetAnimationManager().GetAnimations().empty());
}

TEST_F(LegacyAnimationTest, NetworkStatesReadAndWritePerState)
{
    AnimationClip& a = NewClip("A");
    AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AnimationClip& b = NewClip("B");
    AddPosition(b, "Child", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    Animation& animation = AddAnimation(*root, {&a, &b});
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(nullptr, provider);
    ASSERT_EQ(2, provider->GetNetworkAnimationStateCount(animation));
    AnimationStateForNetwork in[2] = {{true, 0.25f, 0.5f}, {false, 0.75f, 1.5f}};
    provider->SetNetworkAnimationState(animation, in, 2);
    AnimationStateForNetwork out[2] = {};
    provider->GetNetworkAnimationState(animation, out, 2);
    EXPECT_TRUE(out[0].enabled);
    EXPECT_FLOAT_EQ(0.25f, out[0].weight);
    EXPECT_FLOAT_EQ(0.5f, out[0].time);
    EXPECT_FALSE(out[1].enabled);
    EXPECT_FLOAT_EQ(0.75f, out[1].weight);
    EXPECT_FLOAT_EQ(1.5f, out[1].time);
}
}

namespace
{
// Write then read back through the streamed transferers.
template <bool kSwap>
void RoundTrip(Animation& from, Animation& to)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    StreamedBinaryWrite<kSwap> write;
    write.Init(0, BuildTargetSelection()).InitWrite(writer);
    from.Transfer(write);
    write.GetCachedWriter().CompleteWriting();
    MemoryCacheReader reader(bytes);
    StreamedBinaryRead<kSwap> read(0);
    read.GetCachedReader().InitRead(reader, 0, bytes.size());
    to.Transfer(read);
    EXPECT_EQ(bytes.size(), read.GetCachedReader().End());
}

TEST_F(LegacyAnimationTest, SerializedFieldsRoundTripAndOldCullingTypesReadAsRenderers)
{
    AnimationClip& a = NewClip("A");
    AnimationClip& b = NewClip("B");
    for (int culling : {0, 1, 2, 3, 7})
    {
        SCOPED_TRACE(culling);
        Animation* from = ProduceObject<Animation>();
        from->SetClip(&a);
        from->SetClips({PPtr<AnimationClip>(&a), PPtr<AnimationClip>(&b)});
        from->SetWrapMode(kWrapPingPong);
        from->SetPlayAutomatically(false);
        from->SetAnimatePhysics(true);
        from->SetCullingType(culling);
        for (bool swap : {false, true})
        {
            Animation* to = ProduceObject<Animation>();
            if (swap)
                RoundTrip<true>(*from, *to);
            else
                RoundTrip<false>(*from, *to);
            EXPECT_EQ(&a, to->GetClip());
            ASSERT_EQ(2, to->GetClipCount());
            EXPECT_EQ(&b, static_cast<AnimationClip*>(to->GetClips()[1]));
            EXPECT_EQ(kWrapPingPong, to->GetWrapMode());
            EXPECT_FALSE(to->GetPlayAutomatically());
            EXPECT_TRUE(to->GetAnimatePhysics());
            // 2 and 3 read as 1; any other value is kept and animates always.
            EXPECT_EQ(culling == 2 || culling == 3 ? 1 : culling, to->GetCullingType());
            DestroySingleObject(to);
        }
        DestroySingleObject(from);
    }

    // The old field names of stored data.
    GlobalNameConversionsReader names;
    const auto* physics = GetAllowNameConversions(GetGlobalAllowNameConversions(), "Animation", "m_AnimatePhysics");
    ASSERT_NE(nullptr, physics);
    EXPECT_EQ(1u, physics->count("m_PlayFixedFrameRate"));
    const auto* visible = GetAllowNameConversions(GetGlobalAllowNameConversions(), "Animation", "m_AnimateOnlyIfVisible");
    ASSERT_NE(nullptr, visible);
    EXPECT_EQ(1u, visible->count("m_AnimateIfVisible"));
}

TEST_F(LegacyAnimationTest, LoadingPlaysTheDefaultClipStoppingEveryOtherState)
{
    AnimationClip& a = NewClip("A");
    AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    struct Row
    {
        int mode;
        bool plays;
    };
    const Row rows[] = {{0x1, true}, {0x4, true}, {0x8, true}, {0x2, false}, {0x10, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode);
        Animation* animation = ProduceObject<Animation>();
        root->AddComponentInternal(animation);
        animation->SetClips({PPtr<AnimationClip>(&a)});
        animation->SetClip(&a);
        animation->AwakeFromLoad(AwakeFromLoadMode(row.mode));
        EXPECT_EQ(row.plays, animation->IsPlaying("A"));
        DestroyObjectHighLevel(animation);
    }
}
}

namespace
{
TEST_F(LegacyAnimationTest, HandlersThatChangeTheComponentFromAnEventAreSurvived)
{
    for (const char* handler : {"DisableIt", "StopIt", "ReplaceIt", "DestroyIt"})
    {
        SCOPED_TRACE(handler);
        Korvo::GameObject* go = MakeGameObject("Animated");
        Korvo::GameObject* bone = MakeGameObject("Child");
        Tr(*bone).SetParent(&Tr(*go));
        AddScript<AnimationEventHandlers>(*go);
        AnimationClip& a = NewClip("A");
        AddPosition(a, "Child", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
        AnimationEvent e;
        e.time = 0.1f;
        e.functionName = handler;
        a.GetEvents().push_back(e);
        a.ClipWasModified();
        s_Replacement = &NewClip("B");
        AddPosition(*s_Replacement, "Child", Vector3f(0, 5, 0), Vector3f(0, 5, 0));
        // A second component, updated after the first in the same pass.
        AnimationClip& other = NewClip("Other");
        AddPosition(other, "", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
        Animation& animation = AddAnimation(*go, {&a});
        Animation& second = AddAnimation(*root, {&other});
        s_Handled = &animation;
        const int id = animation.GetInstanceID();
        animation.Play("A");
        second.Play("Other");
        Calls().clear();
        loop->Frame();
        EXPECT_EQ(1u, Calls().size());
        EXPECT_DOUBLE_EQ(0.125, second.GetState("Other")->GetTime());
        loop->Frames(2);
        if (Object::IDToPointer(id) != nullptr)
        {
            if (std::string(handler) == "DisableIt")
                EXPECT_FALSE(animation.GetManagerNode().IsInList());
            if (std::string(handler) == "ReplaceIt")
            {
                // The state plays a copy of the replacement under the old name.
                AnimationClip* copy = animation.GetState("A")->GetClip();
                ASSERT_NE(nullptr, copy);
                clipIDs.push_back(copy->GetInstanceID());
                EXPECT_NE(&a, copy);
                EXPECT_STREQ("A", copy->GetName());
                animation.Play("A");
                loop->Frame();
                EXPECT_NEAR(5.0f, Tr(*bone).GetLocalPosition().y, 1e-5f);
            }
        }
        else
            ADD_FAILURE() << "destruction from an event handler is refused, not done";
        EXPECT_GE(second.GetState("Other")->GetTime(), 0.375 - 1e-9);
        DestroyObjectHighLevel(&second);
        s_Handled = nullptr;
    }
}
}

namespace
{
// A handler that binds nothing: only its registration is looked at.
class SlotHandler final : public Korvo::Animation::IAnimationBinding
{
public:
    float GetFloatValue(const Korvo::Animation::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const Korvo::Animation::BoundCurve&, float) const override {}
    void SetPPtrValue(const Korvo::Animation::BoundCurve&, int) const override {}
    int GetPPtrValue(const Korvo::Animation::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char*, bool, Korvo::Animation::GenericBinding&) const override { return false; }
    int BindValue(Object&, const Korvo::Animation::GenericBinding&, Korvo::Animation::BoundCurve&) const override
    {
        return Korvo::Animation::kUnbound;
    }
};

TEST(LegacyAnimationModule, ItsSetUpInstallsTheInterfaceThatReachesTheBindingCache)
{
    // The library handed its functions to the module list when it was loaded.
    InitializeModule_Animation();
    IAnimation* module = GetIAnimation();
    ASSERT_NE(nullptr, module);
    // One interface serves legacy clips and animators alike.
    EXPECT_NE(nullptr, dynamic_cast<Korvo::Animation::ArkimoAnimation*>(module));
    SlotHandler handler;
    for (int slot = 20; slot <= 25; ++slot)
        module->RegisterIAnimationBinding(137, slot, &handler);
    size_t registered = 0;
    for (const auto& entry : Korvo::Animation::GetGenericAnimationBindingCache().GetCustomBindingClasses())
        registered += entry.classID == 137 && entry.customType >= 20 && entry.customType <= 25;
    EXPECT_EQ(6u, registered);
    for (int slot = 20; slot <= 25; ++slot)
        module->RegisterIAnimationBinding(137, slot, nullptr);
    CleanupModule_Animation();
    EXPECT_EQ(nullptr, GetIAnimation());
    Korvo::Animation::CleanupGenericAnimationBindingCache();
}
}

namespace
{
// The version 2 layout: the visibility flag where version 3 stores a culling type.
struct OldAnimation
{
    const char* visibleName = "m_AnimateOnlyIfVisible";
    int32_t wrapMode = kWrapPingPong;
    bool visible = true;
    bool playAutomatically = false;
    bool animatePhysics = true;
    static const char* GetTypeString() { return "Animation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(wrapMode, "m_WrapMode");
        transfer.Transfer(visible, visibleName);
        transfer.Transfer(playAutomatically, "m_PlayAutomatically");
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        transfer.Align();
    }
};

// Records every reference it is shown and moves those set by 1000.
struct ShiftingFunctor : GenerateIDFunctor
{
    std::vector<int> seen;
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        seen.push_back(instanceID);
        return instanceID != 0 ? instanceID + 1000 : 0;
    }
};
} // namespace

TEST_F(LegacyAnimationTest, VersionTwoFilesTakeTheVisibilityFlagAndTheRemapperVisitsEveryClip)
{
    struct Case
    {
        const char* name;
        bool visible;
        int culling;
    } cases[] = {{"m_AnimateOnlyIfVisible", true, kCulling_BasedOnRenderers},
                 {"m_AnimateOnlyIfVisible", false, kCulling_AlwaysAnimate},
                 {"m_AnimateIfVisible", true, kCulling_BasedOnRenderers}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.visible ? " true" : " false"));
        OldAnimation old;
        old.visibleName = c.name;
        old.visible = c.visible;
        Animation* animation = ProduceObject<Animation>();
        animation->SetCullingType(c.visible ? kCulling_AlwaysAnimate : kCulling_BasedOnRenderers);
        TypeTree tree;
        serializetest::GenerateTree(old, tree);
        dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(old);
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
        animation->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        EXPECT_FALSE(reader.HasError());
        EXPECT_EQ(c.culling, animation->GetCullingType());
        EXPECT_EQ(kWrapPingPong, animation->GetWrapMode());
        EXPECT_FALSE(animation->GetPlayAutomatically());
        EXPECT_TRUE(animation->GetAnimatePhysics());
        DestroySingleObject(animation);
    }

    AnimationClip& a = NewClip("A");
    AnimationClip& b = NewClip("B");
    for (bool writeBack : {false, true})
    {
        Animation* animation = ProduceObject<Animation>();
        animation->SetClip(&a);
        animation->SetClips({PPtr<AnimationClip>(&a), PPtr<AnimationClip>(&b)});
        ShiftingFunctor functor;
        RemapPPtrTransfer remap(0, writeBack);
        remap.SetGenerateIDFunctor(&functor);
        animation->VirtualRedirectTransfer(remap);
        const int ia = a.GetInstanceID(), ib = b.GetInstanceID();
        EXPECT_EQ((std::vector<int>{0, ia, ia, ib}), functor.seen) << "the game object (none), the default clip, the list";
        const int shift = writeBack ? 1000 : 0;
        EXPECT_EQ(ia + shift, animation->GetClips()[0].GetInstanceID());
        EXPECT_EQ(ib + shift, animation->GetClips()[1].GetInstanceID());
        DestroySingleObject(animation);
    }
}

TEST_F(LegacyAnimationTest, LightBlendShapeAndMaterialCurvesReachTheirTargets)
{
    // The player's order: the module installs the interface, then the light registers its handler.
    InitializeModule_Animation();
    InitializeLightAnimationBindingInterface();
    const bool names = !Vistrel::CommonPropertyNames::IsInitialized();
    if (names)
        Vistrel::CommonPropertyNames::StaticInitialize();

    Light* light = ProduceObject<Light>();
    child->AddComponentInternal(light);
    MeshRenderer* renderer = ProduceObject<MeshRenderer>();
    child->AddComponentInternal(renderer);
    std::vector<int> made;
    renderer->SetMaterialCount(2);
    for (int i = 0; i < 2; ++i)
    {
        Korvo::Material* material = ProduceObject<Korvo::Material>();
        made.push_back(material->GetInstanceID());
        renderer->SetMaterial(PPtr<Korvo::Material>(material), i);
    }
    Mesh* mesh = ProduceObject<Mesh>();
    made.push_back(mesh->GetInstanceID());
    for (const char* name : {"Smile", "Blink"})
    {
        MeshBlendShapeChannel channel;
        channel.name.assign(name, kMemGeometry);
        channel.nameHash = CRCDone(CRCFeed(CRCBegin(), name, std::strlen(name)));
        mesh->GetWritableBlendShapeData().channels.push_back(channel);
    }
    SkinnedMeshRenderer* skinned = ProduceObject<SkinnedMeshRenderer>();
    grandChild->AddComponentInternal(skinned);
    skinned->SetMesh(mesh);

    struct Curve
    {
        const char* path;
        int classID;
        const char* attribute;
        float value;
    };
    const Curve curves[] = {
        {"Child", 108, "m_Intensity", 2.5f},
        {"Child", 21, "_Glow", 0.75f},
        {"Child", 21, "[1]._Tint.g", 0.5f},
        {"Child", 21, "_MainTex.o.x", 0.25f},
        {"Child", 21, "[2]._Glow", 9.0f},   // no third material: binds, writes nothing
        {"Child", 21, "_Tint.rgb", 1.0f},    // a suffix that names no component
        {"Child/GrandChild", 137, "blendShape.Blink", 40.0f},
        {"Child/GrandChild", 137, "blendShape.Wink", 30.0f}, // no such channel
    };
    AnimationClip& clip = NewClip("Glow");
    for (const Curve& c : curves)
    {
        FloatCurve curve;
        curve.path = c.path;
        curve.classID = c.classID;
        curve.attribute = c.attribute;
        curve.curve.AddKey(AnimationCurve::Keyframe(0.0f, c.value));
        curve.curve.AddKey(AnimationCurve::Keyframe(1.0f, c.value));
        clip.GetFloatCurves().push_back(curve);
    }
    clip.ClipWasModified();
    Animation& animation = AddAnimation(*root, {&clip});
    animation.Play("Glow");
    animation.Sample();

    const BoundCurves& bound = animation.GetBoundCurves();
    ASSERT_EQ(8u, bound.size());
    const uint32_t kinds[] = {kLegacyGeneric,       kLegacyMaterialFloat, kLegacyMaterialColor, kLegacyMaterialScaleOffset,
                              kLegacyMaterialFloat, kLegacyUnbound,       kLegacyBlendShape,    kLegacyUnbound};
    for (size_t i = 0; i < bound.size(); ++i)
        EXPECT_EQ(kinds[i], bound[i].Kind()) << curves[i].attribute;
    EXPECT_FLOAT_EQ(2.5f, light->GetLightData().m_Intensity);
    EXPECT_EQ(2, renderer->GetMaterialCount());
    Korvo::Material& first = *static_cast<Korvo::Material*>(renderer->GetMaterial(0));
    Korvo::Material& second = *static_cast<Korvo::Material*>(renderer->GetMaterial(1));
    EXPECT_NE(made[0], first.GetInstanceID()) << "the renderer animates its own copy";
    EXPECT_FLOAT_EQ(0.75f, first.GetFloat(Vistrel::FastPropertyName("_Glow")));
    EXPECT_FLOAT_EQ(0.5f, second.GetColor(Vistrel::FastPropertyName("_Tint")).g);
    EXPECT_FLOAT_EQ(0.25f, first.GetTextureScaleAndOffset(Vistrel::FastPropertyName("_MainTex")).z);
    EXPECT_FLOAT_EQ(40.0f, skinned->GetBlendShapeWeight(1));
    EXPECT_FLOAT_EQ(0.0f, skinned->GetBlendShapeWeight(0));

    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        made.push_back(renderer->GetMaterial(i).GetInstanceID());
    DestroyObjectHighLevel(root);
    root = nullptr;
    for (int id : made)
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    CleanupLightAnimationBindingInterface();
    CleanupModule_Animation();
    Korvo::Animation::CleanupGenericAnimationBindingCache();
    if (names)
        Vistrel::CommonPropertyNames::StaticCleanup();
}
