// The animator's bindings over real hierarchies: a hand-made one for generic curves and one that
// mirrors the test humanoid's avatar skeleton (node i named "N<i>"), full and optimized, with the
// constant-curve optimization, the writers and targets destroyed while bound.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "tests/Shared/AnimatorClips.h"
#include "tests/Shared/AnimatorFloatProbe.h"
#include "tests/Shared/ArkimoAvatar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace ScriptComponentTests;
using namespace Korvo::Animation;
using korvotest::FloatBinding;
using korvotest::TransformCurveBinding;


namespace
{
const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterClass_AnimatorFloatProbe();
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_RuntimeAnimatorController();
    };
    return true;
}();

class AnimatorBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        InitializeGenericAnimationBindingCache();
    }
    void TearDown() override
    {
        DestroyAnimatorGenericBindings(generic, alloc);
        DestroyAvatarBindingConstant(avatarBinding, alloc);
        DestroyAnimationSetBindings(set, alloc);
        arkimo::DestroyValueArray(values, alloc);
        for (AnimationClip* c : clips)
            DestroySingleObject(c);
        ScriptComponentTest::TearDown();
    }

    static Transform& Tr(Korvo::GameObject& go) { return *go.QueryComponent<Transform>(); }
    Transform& Child(Transform& parent, const char* name)
    {
        Korvo::GameObject* go = MakeGameObject(name);
        Tr(*go).SetParent(&parent);
        return Tr(*go);
    }
    GenericBinding Float(const char* path)
    {
        GenericBinding b;
        GetGenericAnimationBindingCache().CreateGenericBinding(path, AnimatorFloatProbe::GetClassIDStatic(), PPtr<Object>(),
                                                               "m_Speed", false, b);
        return b;
    }
    void BuildSet(const korvotest::AnimatorClipRecipe& recipe)
    {
        AnimationClip* clip = ProduceObject<AnimationClip>();
        clips.push_back(clip);
        ASSERT_TRUE(korvotest::FillAnimatorClip(*clip, recipe));
        set = CreateAnimationSetBindings(clips, alloc);
        ASSERT_NE(set, nullptr);
    }
    void Bind(Transform& root, const arkimo::animation::AvatarConstant* avatar = nullptr, bool optimize = false)
    {
        DestroyAnimatorGenericBindings(generic, alloc);
        arkimo::DestroyValueArray(values, alloc);
        generic = CreateAnimatorGenericBindings(*set, root, avatar, nullptr, optimize, alloc);
        ASSERT_NE(generic, nullptr);
        values = arkimo::CreateValueArray(generic->controllerBindingConstant->valueArrayConstant, alloc);
        arkimo::ValueArrayCopy(generic->controllerBindingConstant->values, values);
    }

    arkimo::memory::ArkimoAllocator alloc{kMemAnimation};
    std::vector<AnimationClip*> clips;
    AnimationSetBindings* set = nullptr;
    AnimatorGenericBindingConstant* generic = nullptr;
    AvatarBindingConstant* avatarBinding = nullptr;
    arkimo::ValueArray* values = nullptr;
};

TEST_F(AnimatorBindingTest, TheMapHashesPathsAndTheFirstOfTwoSameNamedSiblingsIsBound)
{
    Transform& root = Tr(*MakeGameObject("Root"));
    Transform& a = Child(root, "A");
    Transform& b = Child(a, "B");
    Transform& first = Child(root, "Twin");
    Transform& second = Child(root, "Twin");
    first.GetGameObject().AddComponentInternal(ProduceObject<AnimatorFloatProbe>());
    second.GetGameObject().AddComponentInternal(ProduceObject<AnimatorFloatProbe>());
    std::vector<BoundTransform> map;
    GenerateTransformBindingMapRecursive(root, 0xFFFFFFFFu, map, nullptr, true);
    ASSERT_EQ(map.size(), 5u);
    EXPECT_EQ(map[0].pathHash, 0u);
    EXPECT_EQ(map[1].pathHash, HashCurvePath("A"));
    EXPECT_EQ(map[2].pathHash, HashCurvePath("A/B"));
    EXPECT_EQ(map[2].transform, &b);
    EXPECT_EQ(map[3].skeletonIndex, -1);

    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding("Twin", kBindTransformPosition), Float("Twin")};
    r.dense = {1, 2, 3, 4};
    BuildSet(r);
    Bind(root);
    ASSERT_EQ(generic->transformBindingsCount, 1u);
    EXPECT_EQ(generic->transformBindings[0].targetObject, &first);
    ASSERT_EQ(generic->genericBindingsCount, 1u);
    EXPECT_EQ(generic->genericBindings[0].targetObject, first.GetGameObject().QueryComponent<AnimatorFloatProbe>());
    EXPECT_EQ(generic->transformChangedMask, 3);
}

TEST_F(AnimatorBindingTest, WritersMoveValuesIntoTheSceneAndSkipWhatIsDestroyed)
{
    Transform& root = Tr(*MakeGameObject("Root"));
    Transform& a = Child(root, "A");
    Transform& bone = Child(root, "Bone");
    Transform& c = Child(root, "C");
    AnimatorFloatProbe* probeA = ProduceObject<AnimatorFloatProbe>();
    AnimatorFloatProbe* probeC = ProduceObject<AnimatorFloatProbe>();
    a.GetGameObject().AddComponentInternal(probeA);
    c.GetGameObject().AddComponentInternal(probeC);
    korvotest::AnimatorClipRecipe r;
    // Positions sort by path hash; the writer's per-kind counters must stay with the layout.
    r.bindings = {TransformCurveBinding("A", kBindTransformPosition), TransformCurveBinding("Bone", kBindTransformPosition),
                  TransformCurveBinding("C", kBindTransformPosition), TransformCurveBinding("Bone", kBindTransformScale),
                  TransformCurveBinding("", kBindTransformScale),     Float("A"),
                  Float("C"),                                          Float("Missing")};
    r.dense = std::vector<float>(3 * 5 + 3, 0.0f);
    BuildSet(r);
    Bind(root);
    EXPECT_EQ(generic->transformChangedMask, 11);
    EXPECT_EQ(generic->rootScaleIndex, 0) << "the root's path hash 0 sorts first";
    EXPECT_EQ(generic->rootPositionIndex, -1);
    EXPECT_TRUE(HasGenericRootTransformPropertyValues(*generic, true));
    int floatA = -1, floatC = -1, unbound = 0;
    for (uint32_t i = 0; i < generic->genericBindingsCount; i++)
    {
        const BoundCurve& curve = generic->genericBindings[i];
        floatA = curve.targetObject == probeA ? int(i) : floatA;
        floatC = curve.targetObject == probeC ? int(i) : floatC;
        unbound += curve.bindType == 0;
    }
    ASSERT_GE(floatA, 0);
    ASSERT_GE(floatC, 0);
    EXPECT_EQ(unbound, 1) << "a missing path stays unbound";

    // Value i of each position is (i + 1) × 10 along x; the layout's order is the set's.
    auto positionOf = [&](Transform& t) {
        for (uint32_t i = 0; i < generic->transformBindingsCount; i++)
            if (generic->transformBindings[i].targetObject == &t && generic->transformBindings[i].bindType == 1)
                return int(i);
        return -1;
    };
    for (uint32_t i = 0; i < values->m_PositionCount; i++)
        values->m_PositionValues[i] = math::float4(float(i + 1) * 10.0f, 0, 0, 0);
    for (uint32_t i = 0; i < values->m_FloatCount; i++)
        values->m_FloatValues[i] = 5.0f + float(i);
    const int posA = positionOf(a), posC = positionOf(c);
    ASSERT_GE(posA, 0);
    ASSERT_GE(posC, 0);

    DestroyObjectHighLevel(&bone.GetGameObject());
    DestroyObjectHighLevel(probeC);
    SetGenericTransformPropertyValues(*generic, *values, nullptr);
    SetGenericFloatPropertyValues(*generic, *values);
    EXPECT_EQ(a.GetLocalPosition().x, float(posA + 1) * 10.0f);
    EXPECT_EQ(c.GetLocalPosition().x, float(posC + 1) * 10.0f) << "the destroyed bone's slot still counts";
    EXPECT_EQ(probeA->m_Speed, 5.0f + float(floatA));
    EXPECT_EQ(probeA->awakes, 1);
    EXPECT_EQ(generic->genericBindings[floatC].bindType, 0) << "the destroyed probe's curve is cleared";
    EXPECT_EQ(generic->genericBindings[floatC].targetObject, nullptr);
    EXPECT_NE(a.GetPendingChanges() & kChangedPosition, 0);
    SetTransformPropertyApplyMainThread(root);
    EXPECT_EQ(a.GetPendingChanges(), 0);

    // Writing the same value again changes nothing and awakes nothing.
    SetGenericFloatPropertyValues(*generic, *values);
    EXPECT_EQ(probeA->awakes, 1);
}

TEST_F(AnimatorBindingTest, TheRootWriterSkipsPositionAndRotationButAppliesScale)
{
    Transform& root = Tr(*MakeGameObject("Root"));
    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding("", kBindTransformPosition), TransformCurveBinding("", kBindTransformScale)};
    r.dense = std::vector<float>(6, 0.0f);
    BuildSet(r);
    Bind(root);
    EXPECT_EQ(generic->rootPositionIndex, 0);
    EXPECT_EQ(generic->rootScaleIndex, 0);
    values->m_PositionValues[0] = math::float4(4, 5, 6, 0);
    values->m_ScaleValues[0] = math::float4(2, 2, 2, 1);
    SetGenericRootTransformPropertyValues(*generic, *values, root, true);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(root.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(root.GetPendingChanges(), 0) << "the root's changes are sent";
    SetGenericRootTransformPropertyValues(*generic, *values, root, false);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(4, 5, 6));
}

TEST_F(AnimatorBindingTest, ARectTransformIsWrittenThroughTheCompareAndSetSetters)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName("Panel");
    objectIDs.push_back(go->GetInstanceID());
    UI::RectTransform* panel = ProduceObject<UI::RectTransform>();
    go->AddComponentInternal(panel);
    go->Activate();
    Transform& root = Tr(*MakeGameObject("Root"));
    panel->SetParent(&root);
    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding("Panel", kBindTransformPosition)};
    r.dense = {0, 0, 0};
    BuildSet(r);
    Bind(root);
    EXPECT_TRUE(generic->hasRectTransform);
    root.SendTransformChangedToModifiedTransforms();
    SetGenericTransformPropertyValues(*generic, *values, nullptr);
    EXPECT_EQ(panel->GetPendingChanges() & kChangedPosition, 0) << "an equal value records nothing";
    values->m_PositionValues[0] = math::float4(3, 0, 0, 0);
    SetGenericTransformPropertyValues(*generic, *values, nullptr);
    EXPECT_EQ(panel->GetLocalPosition().x, 3.0f);
    EXPECT_NE(panel->GetPendingChanges() & kChangedPosition, 0);
}

TEST_F(AnimatorBindingTest, ConstantCurvesEqualToTheHierarchyAreDroppedUntilARebind)
{
    Transform& root = Tr(*MakeGameObject("Root"));
    Transform& a = Child(root, "A");
    Transform& b = Child(root, "B");
    Transform& e = Child(root, "E");
    a.SetLocalPosition(Vector3f(1, 2, 3));
    b.SetLocalPosition(Vector3f(7, 8, 9));
    e.SetLocalRotation(EulerToQuaternion(Vector3f(0, 90.0f * 0.0174532924f, 0)));
    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding("", kBindTransformPosition), TransformCurveBinding("A", kBindTransformPosition),
                  TransformCurveBinding("E", kBindTransformEuler, 14)};
    r.dense = {0, 0, 0};
    r.constants = {1, 2, 3.000001f, 0, 90, 0};
    BuildSet(r);
    ASSERT_EQ(set->transformBindingsCount, 3u);
    ASSERT_EQ(set->animatedTransformBindingsCount, 1u);
    Bind(root, nullptr, true);
    EXPECT_EQ(generic->transformBindingsCount, 1u);
    EXPECT_TRUE(generic->allConstantCurvesOptimized);
    EXPECT_EQ(generic->controllerBindingConstant->valueArrayConstant->m_Count, 1u);
    a.SetLocalPosition(Vector3f(5, 5, 5));
    EXPECT_EQ(generic->transformBindingsCount, 1u) << "stays dropped until a rebind";
    Bind(root, nullptr, true);
    EXPECT_EQ(generic->transformBindingsCount, 2u);
    EXPECT_FALSE(generic->allConstantCurvesOptimized);
    Bind(root, nullptr, false);
    EXPECT_EQ(generic->transformBindingsCount, 3u);
    EXPECT_EQ(values->m_PositionCount, 2u);
    (void)b;
}

// The humanoid avatar's skeleton mirrored by transforms: node i is "N<i>" under its parent's.
class AnimatorHumanBindingTest : public AnimatorBindingTest
{
protected:
    void SetUp() override
    {
        AnimatorBindingTest::SetUp();
        avatar = korvotest::BuildAvatar(blobs, true, -1, 5);
        ASSERT_NE(avatar, nullptr);
        arkimo::skeleton::Skeleton* s = avatar->m_AvatarSkeleton.Get();
        arkimo::skeleton::Skeleton* body = avatar->m_Human->m_Skeleton.Get();
        paths.assign(s->m_Count, std::string());
        nodes.assign(s->m_Count, nullptr);
        root = &Tr(*MakeGameObject("Root"));
        nodes[0] = root;
        for (uint32_t i = 1; i < s->m_Count; i++)
        {
            const int32_t parent = s->m_Node[i].m_ParentId;
            const std::string name = "N" + std::to_string(i);
            paths[i] = paths[parent].empty() ? name : paths[parent] + "/" + name;
            s->m_ID[i] = HashCurvePath(paths[i].c_str());
            body->m_ID[i - 1] = s->m_ID[i];
            avatar->m_SkeletonNameIDArray[i] = HashCurvePath(name.c_str());
            nodes[i] = &Child(*nodes[parent], name.c_str());
        }
        hips = avatar->m_HumanSkeletonIndexArray[avatar->m_Human->m_HumanBoneIndex[0]];
        last = int32_t(s->m_Count) - 1; // an extra node under a hand: no human bone
    }

    arkimo::memory::ChainedAllocator blobs;
    arkimo::animation::AvatarConstant* avatar = nullptr;
    std::vector<std::string> paths;
    std::vector<Transform*> nodes;
    Transform* root = nullptr;
    int32_t hips = -1, last = -1;
};

TEST_F(AnimatorHumanBindingTest, HumanBonesBindToTheAvatarAndGenericCurvesOnThemDoNot)
{
    avatarBinding = CreateAvatarBindingConstant(*root, avatar, alloc);
    ASSERT_NE(avatarBinding, nullptr);
    EXPECT_EQ(avatarBinding->skeletonBindingsCount, avatar->m_AvatarSkeleton->m_Count);
    EXPECT_EQ(avatarBinding->transformChangedMask, 3);
    EXPECT_EQ(avatarBinding->skeletonBindings[hips], nodes[hips]);
    EXPECT_EQ(avatarBinding->skeletonBindings[0], root) << "the hips' ancestors are bound";
    EXPECT_EQ(avatarBinding->skeletonBindings[last], nullptr);
    nodes[hips]->SetLocalPosition(Vector3f(0, 1, 0));
    arkimo::skeleton::SkeletonPose* pose =
        arkimo::skeleton::CreateSkeletonPose<math::trsX>(avatar->m_AvatarSkeleton.Get(), alloc);
    GetHumanTransformPropertyValues(*avatarBinding, *pose);
    EXPECT_EQ(pose->m_X[hips].t.y, 1.0f);
    pose->m_X[hips].t = math::float4(0, 2, 0, 0);
    pose->m_X[hips].q = math::float4(0, 0, 0, 2);
    SetHumanTransformPropertyValues(*avatarBinding, *pose, true);
    EXPECT_EQ(nodes[hips]->GetLocalPosition().y, 2.0f);
    EXPECT_EQ(nodes[hips]->GetLocalRotation().w, 1.0f) << "normalised";
    arkimo::skeleton::DestroySkeletonPose(pose, alloc);

    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding(paths[hips].c_str(), kBindTransformPosition),
                  TransformCurveBinding(paths[last].c_str(), kBindTransformPosition)};
    r.dense = std::vector<float>(6, 0.0f);
    BuildSet(r);
    Bind(*root, avatar);
    ASSERT_EQ(generic->transformBindingsCount, 2u);
    int bound = 0;
    for (uint32_t i = 0; i < 2; i++)
    {
        EXPECT_NE(generic->transformBindings[i].targetObject, nodes[hips]);
        bound += generic->transformBindings[i].targetObject == nodes[last];
    }
    EXPECT_EQ(bound, 1);
    const arkimo::animation::SkeletonTQSMap& m = generic->controllerBindingConstant->skeletonTQSMap[last];
    EXPECT_NE(m.m_TIndex, -1);
    EXPECT_EQ(m.m_QIndex, -1);

    // A destroyed bone drops out of the avatar's bindings.
    DestroyObjectHighLevel(&nodes[last]->GetGameObject());
    EXPECT_EQ(generic->transformBindings[0].targetObject == nullptr ||
                  generic->transformBindings[1].targetObject == nullptr,
              true);
}

TEST_F(AnimatorHumanBindingTest, OptimizedHierarchiesBindThroughTheSkeleton)
{
    // Flatten: the exposed transform is a direct child of the root carrying node "last".
    Transform& exposed = Child(*root, ("N" + std::to_string(last)).c_str());
    exposed.GetGameObject().AddComponentInternal(ProduceObject<AnimatorFloatProbe>());
    avatarBinding = CreateAvatarBindingConstantOpt(*root, avatar, alloc);
    ASSERT_NE(avatarBinding, nullptr);
    EXPECT_EQ(avatarBinding->skeletonBindingsCount, 0u);
    ASSERT_GE(avatarBinding->exposedTransformCount, 1u);
    bool found = false;
    for (uint32_t i = 0; i < avatarBinding->exposedTransformCount; i++)
        found |= avatarBinding->exposedTransforms[i].transform == &exposed &&
                 avatarBinding->exposedTransforms[i].skeletonIndex == last;
    EXPECT_TRUE(found);

    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding(paths[last].c_str(), kBindTransformScale), Float(paths[last].c_str()),
                  Float("NotANode")};
    r.dense = std::vector<float>(5, 0.0f);
    BuildSet(r);
    generic = CreateAnimatorGenericBindingsOpt(*set, *root, avatar, nullptr, avatarBinding, false, alloc);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->transformBindingsCount, 0u);
    ASSERT_EQ(generic->genericBindingsCount, 2u);
    int bound = 0;
    for (uint32_t i = 0; i < 2; i++)
        bound += generic->genericBindings[i].bindType != 0;
    EXPECT_EQ(bound, 1) << "a path that is no skeleton node stays unbound";
    for (uint32_t i = 0; i < avatarBinding->exposedTransformCount; i++)
        if (avatarBinding->exposedTransforms[i].transform == &exposed)
            EXPECT_EQ(generic->exposedTransformScaleAnimated[i], 1);
    const arkimo::animation::SkeletonTQSMap& m = generic->controllerBindingConstant->skeletonTQSMap[last];
    ASSERT_EQ(m.m_SIndex, 0);
    EXPECT_EQ(generic->controllerBindingConstant->values->m_ScaleValues[0].x,
              avatar->m_AvatarSkeletonPose->m_X[last].s.x)
        << "defaults come from the avatar's pose";
}

// Hands out C heap memory and counts what is live: none of it passes the engine's allocators.
class HeapAllocator final : public arkimo::memory::Allocator
{
public:
    void* Allocate(size_t size, size_t align) override
    {
        void* p = std::aligned_alloc(align, (size + align - 1) / align * align);
        live += p != nullptr;
        return p;
    }
    void Deallocate(void* p) override
    {
        live -= p != nullptr;
        std::free(p);
    }
    int live = 0;
};

TEST_F(AnimatorHumanBindingTest, ABuildAllocatesFromTheAllocatorItIsGivenOnly)
{
    // Full and optimized: the animation label's allocator count does not move while a build is
    // alive, and destroying it frees all it took from the given allocator.
    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding(paths[last].c_str(), kBindTransformPosition),
                  TransformCurveBinding(paths[last].c_str(), kBindTransformScale), Float(paths[last].c_str())};
    r.dense = std::vector<float>(7, 0.0f);
    BuildSet(r);
    nodes[last]->GetGameObject().AddComponentInternal(ProduceObject<AnimatorFloatProbe>());
    // Once to fill the binding cache's table of the probe's class (kept for later builds).
    Bind(*root, avatar);
    BaseAllocator& animation = *GetMemoryManager().GetAllocator(kMemAnimation);
    HeapAllocator given;
    for (bool optimized : {false, true})
    {
        SCOPED_TRACE(optimized ? "optimized" : "full");
        const size_t before = animation.GetNumberOfAllocations();
        AvatarBindingConstant* avatarBindings =
            optimized ? CreateAvatarBindingConstantOpt(*root, avatar, given) : CreateAvatarBindingConstant(*root, avatar, given);
        ASSERT_NE(avatarBindings, nullptr);
        AnimatorGenericBindingConstant* built =
            optimized ? CreateAnimatorGenericBindingsOpt(*set, *root, avatar, nullptr, avatarBindings, false, given)
                      : CreateAnimatorGenericBindings(*set, *root, avatar, nullptr, false, given);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(animation.GetNumberOfAllocations(), before) << "nothing under the animation label";
        EXPECT_GT(given.live, 0);
        DestroyAnimatorGenericBindings(built, given);
        DestroyAvatarBindingConstant(avatarBindings, given);
        EXPECT_EQ(given.live, 0);
        EXPECT_EQ(animation.GetNumberOfAllocations(), before);
    }
}

TEST(ControllerBindingConstant, LayersCountForRootMotionByTheirMask)
{
    arkimo::memory::ChainedAllocator alloc;
    arkimo::animation::AvatarConstant* avatar = korvotest::BuildAvatar(alloc, false, 2);
    ASSERT_NE(avatar, nullptr);
    const uint32_t rootMotionID = avatar->m_AvatarSkeleton->m_ID[2];
    arkimo::animation::SkeletonMaskElement with{rootMotionID, 1.0f}, zero{rootMotionID, 0.0f}, other{12345u, 1.0f};
    arkimo::animation::LayerConstant layers[4];
    layers[1].m_SkeletonMaskCount = 1;
    layers[1].m_SkeletonMask.Reset(&with);
    layers[2].m_SkeletonMaskCount = 1;
    layers[2].m_SkeletonMask.Reset(&zero);
    layers[3].m_SkeletonMaskCount = 1;
    layers[3].m_SkeletonMask.Reset(&other);
    OffsetPtr<arkimo::animation::LayerConstant> pointers[4];
    for (int i = 0; i < 4; i++)
        pointers[i].Reset(&layers[i]);
    arkimo::animation::ControllerConstant controller;
    controller.m_LayerCount = 4;
    controller.m_LayerArray.Reset(pointers);
    arkimo::animation::ControllerBindingConstant* c =
        arkimo::animation::CreateControllerBindingConstant(&controller, nullptr, nullptr, 0, avatar, alloc);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->layerCount, 4u);
    EXPECT_TRUE(c->layerRootMotionMask[0]);
    EXPECT_TRUE(c->layerRootMotionMask[1]);
    EXPECT_FALSE(c->layerRootMotionMask[2]);
    EXPECT_FALSE(c->layerRootMotionMask[3]);
    EXPECT_EQ(c->skeletonTQSMapCount, avatar->m_AvatarSkeleton->m_Count);
    EXPECT_EQ(c->skeletonTQSMap[1].m_TIndex, -1);
    arkimo::animation::DestroyControllerBindingConstant(c, alloc);
    arkimo::animation::DestroyControllerBindingConstant(nullptr, alloc);
}
}
