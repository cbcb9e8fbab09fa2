// Hierarchy matching, the animator's side of the animation module interface and the controller
// class, over transform hierarchies that mirror a small skeleton: Root(0) -> Hips(1) -> {Spine(2),
// LegL(3)}, Spine -> Head(4).
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Runtime/Animation/ArkimoAnimation.h"
#include "Runtime/Animation/AvatarHierarchy.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ScriptComponentTests;
using namespace Korvo::Animation;

namespace
{
const char* const kPaths[] = {"", "Hips", "Hips/Spine", "Hips/LegL", "Hips/Spine/Head"};
const int32_t kParents[] = {-1, 0, 1, 1, 2};

class AvatarHierarchyTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        skeleton = arkimo::skeleton::CreateSkeleton(5, 0, alloc);
        for (int i = 0; i < 5; i++)
        {
            skeleton->m_Node[i].m_ParentId = kParents[i];
            skeleton->m_ID[i] = HashCurvePath(kPaths[i]);
        }
        avatar = alloc.Construct<arkimo::animation::AvatarConstant>(16);
        avatar->m_AvatarSkeleton.Reset(skeleton);
    }
    void TearDown() override
    {
        SetAnimatorAccess(AnimatorAccess());
        ScriptComponentTest::TearDown();
    }

    static Transform& Tr(Korvo::GameObject& go) { return *go.QueryComponent<Transform>(); }
    Transform& Node(const char* name, Transform* parent)
    {
        Transform& t = Tr(*MakeGameObject(name));
        if (parent != nullptr)
            t.SetParent(parent);
        return t;
    }
    // The skeleton below `at` (which stands for node 0); children in reverse order when asked.
    void Mirror(Transform& at, bool reversed = false, bool withHead = true)
    {
        Transform& hips = Node("Hips", &at);
        Transform* spine = nullptr;
        if (reversed)
        {
            Node("LegL", &hips);
            spine = &Node("Spine", &hips);
        }
        else
        {
            spine = &Node("Spine", &hips);
            Node("LegL", &hips);
        }
        if (withHead)
            Node("Head", spine);
    }

    arkimo::memory::ChainedAllocator alloc;
    arkimo::skeleton::Skeleton* skeleton = nullptr;
    arkimo::animation::AvatarConstant* avatar = nullptr;
};

TEST_F(AvatarHierarchyTest, PathHashesAreTheCrcOfTheJoinedNames)
{
    const arkimo::crc32 hips = AppendPathToHash(arkimo::crc32(), "Hips");
    EXPECT_EQ(hips.checksum(), arkimo::CRC32("Hips"));
    EXPECT_EQ(AppendPathToHash(hips, "Spine").checksum(), arkimo::CRC32("Hips/Spine"));
    EXPECT_EQ(arkimo::crc32().checksum(), 0u);
}

TEST_F(AvatarHierarchyTest, ChildrenInAnotherOrderStillMatchThroughTheWrapAroundSearch)
{
    Transform& root = Node("Root", nullptr);
    Mirror(root, true);
    Transform& hips = root.GetChild(0);
    arkimo::crc32 out;
    const arkimo::crc32 hipsHash = AppendPathToHash(arkimo::crc32(), "Hips");
    Transform* spine = FindChildWithID(&hips, hipsHash, HashCurvePath("Hips/Spine"), out, 0);
    ASSERT_NE(spine, nullptr);
    EXPECT_STREQ(spine->GetName(), "Spine");
    EXPECT_EQ(out.checksum(), HashCurvePath("Hips/Spine"));
    EXPECT_EQ(FindChildWithID(&hips, hipsHash, HashCurvePath("Hips/LegL"), out, 7), &hips.GetChild(0));
    EXPECT_EQ(FindChildWithID(&hips, hipsHash, HashCurvePath("Hips/Nope"), out, 0), nullptr);
    EXPECT_EQ(HiearchyMatches(&root, skeleton, 0, arkimo::crc32()), 4);
}

TEST_F(AvatarHierarchyTest, TheFirstCompleteCopyOfTheSkeletonIsTheAvatarRoot)
{
    Transform& scene = Node("Scene", nullptr);
    Transform& partial = Node("Partial", &scene);
    Transform& first = Node("First", &scene);
    Transform& second = Node("Second", &scene);
    Mirror(partial, false, false);
    Mirror(first);
    Mirror(second, true);
    std::vector<Transform*> list;
    BuildTransformList(scene, list);
    ASSERT_EQ(list.size(), 1u + 4u + 5u + 5u);
    EXPECT_EQ(list[1], &partial);
    EXPECT_EQ(list[5], &first);
    EXPECT_EQ(FindAvatarRoot(skeleton, nullptr, scene, true), &first);
    EXPECT_EQ(FindAvatarRoot(skeleton, nullptr, Node("Lonely", nullptr), true), nullptr);

    // Flattened: the node names hang directly below the root.
    uint32_t names[5];
    for (int i = 0; i < 5; i++)
    {
        const std::string path = kPaths[i];
        names[i] = HashCurvePath(path.substr(path.rfind('/') + 1).c_str());
    }
    Transform& flat = Node("Flat", &scene);
    Node("Spine", &flat);
    Node("Head", &flat);
    Node("LegL", &flat);
    EXPECT_EQ(HiearchyMatchesOpt(&flat, skeleton, names), 3);
    EXPECT_EQ(FindAvatarRoot(skeleton, names, scene, false), &flat);
}

// A stand-in animator: the test's avatar constant, its hierarchy kind and a fence.
struct FakeAnimator
{
    static inline const arkimo::animation::AvatarConstant* constant = nullptr;
    static inline Object* avatarObject = nullptr;
    static inline bool transforms = false;
    static inline JobGroupID* fence = nullptr;
    static inline int listeners = 0;
    static AnimatorAccess Access()
    {
        AnimatorAccess a;
        a.avatarConstant = [](Object&) { return constant; };
        a.avatar = [](Object&) { return avatarObject; };
        a.hasTransformHierarchy = [](Object&) { return transforms; };
        a.globalSpaceSkeletonPoseFence = [](Object&) { return fence; };
        a.addModifiedListener = [](Object&, void (*)(void*, int), void*) { listeners++; };
        a.removeModifiedListener = [](Object&, void (*)(void*, int), void*) { listeners--; };
        return a;
    }
};

TEST_F(AvatarHierarchyTest, PathHashesToIndicesThroughTheModule)
{
    ArkimoAnimation module;
    Korvo::GameObject* animator = MakeGameObject("Animator");
    FakeAnimator::constant = avatar;
    FakeAnimator::avatarObject = nullptr;
    uint32_t hashes[] = {HashCurvePath("Hips/Spine/Head"), HashCurvePath("Hips")};
    uint16_t out[2] = {77, 77};
    EXPECT_FALSE(module.PathHashesToIndices(animator, hashes, 2, out)) << "no animator registered yet";

    SetAnimatorAccess(FakeAnimator::Access());
    serializetest::LogRecorder log;
    FakeAnimator::transforms = true;
    EXPECT_FALSE(module.PathHashesToIndices(animator, hashes, 2, out));
    EXPECT_TRUE(log.Lines().empty()) << "a transform hierarchy answers false silently";
    FakeAnimator::transforms = false;
    EXPECT_TRUE(module.PathHashesToIndices(animator, hashes, 0, out));
    ASSERT_TRUE(module.PathHashesToIndices(animator, hashes, 2, out));
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 1);

    uint32_t bad[] = {HashCurvePath("Hips"), 12345u, HashCurvePath("Hips/LegL")};
    uint16_t partial[3] = {77, 77, 77};
    EXPECT_FALSE(module.PathHashesToIndices(animator, bad, 3, partial));
    EXPECT_EQ(partial[0], 1);
    EXPECT_EQ(partial[2], 77) << "entries after the failing one stay unwritten";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("The input bones do not match the skeleton of the Avatar(NULL).\nPlease check"),
              std::string::npos);

    FakeAnimator::constant = nullptr;
    EXPECT_FALSE(module.PathHashesToIndices(animator, hashes, 2, out));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AvatarHierarchyTest, TheOtherSlotsForwardToTheBindingCacheAndTheAnimator)
{
    ArkimoAnimation module;
    Korvo::GameObject* animator = MakeGameObject("Animator");
    EXPECT_EQ(module.GetReadWriteGlobalSpaceSkeletonPoseFence(animator), nullptr);
    EXPECT_EQ(module.GetCalculateSkinMatricesFunc(), nullptr);
    SetAnimatorAccess(FakeAnimator::Access());
    JobGroupID* fence = reinterpret_cast<JobGroupID*>(&module);
    FakeAnimator::fence = fence;
    EXPECT_EQ(module.GetReadWriteGlobalSpaceSkeletonPoseFence(animator), fence);
    EXPECT_EQ(module.GetReadWriteGlobalSpaceSkeletonPoseFence(nullptr), nullptr);
    FakeAnimator::listeners = 0;
    module.AddAnimatorModifiedListener(animator, nullptr, nullptr);
    EXPECT_EQ(FakeAnimator::listeners, 1);
    module.RemoveAnimatorModifiedListener(animator, nullptr, nullptr);
    EXPECT_EQ(FakeAnimator::listeners, 0);

    struct Handler final : IAnimationBinding
    {
        float GetFloatValue(const BoundCurve&) const override { return 0; }
        void SetFloatValue(const BoundCurve&, float) const override {}
        void SetPPtrValue(const BoundCurve&, int) const override {}
        int GetPPtrValue(const BoundCurve&) const override { return 0; }
        bool GenerateBinding(const char*, bool, GenericBinding&) const override { return false; }
        int BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return kUnbound; }
    } handler;
    module.RegisterIAnimationBinding(23, 24, &handler);
    bool found = false;
    for (const auto& entry : GetGenericAnimationBindingCache().GetCustomBindingClasses())
        found |= entry.classID == 23 && entry.customType == 24;
    EXPECT_TRUE(found);
    module.RegisterIAnimationBinding(23, 24, nullptr);
}

TEST_F(AvatarHierarchyTest, TheControllerClassIsAbstractAndItsCustomConstantIsFreed)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(93);
    ASSERT_NE(rtti, nullptr);
    EXPECT_STREQ(rtti->className, "RuntimeAnimatorController");
    EXPECT_TRUE(rtti->isAbstract);
    EXPECT_EQ(rtti->factory, nullptr);
    EXPECT_EQ(Object::GetSuperClassID(93), 130);
    EXPECT_EQ(rtti->size, int(sizeof(RuntimeAnimatorController)));

    // Every part a separate allocation (kept in reach of each other): nothing is left once it is
    // destroyed.
    struct Counting final : arkimo::memory::Allocator
    {
        arkimo::memory::ChainedAllocator heap;
        int live = 0;
        void* Allocate(size_t size, size_t align) override { return live++, heap.Allocate(size, align); }
        void Deallocate(void* p) override
        {
            live -= p != nullptr;
            heap.Deallocate(p);
        }
    } counting;
    auto* constant = counting.Construct<arkimo::animation::ControllerConstant>();
    auto* layers = counting.Construct<OffsetPtr<arkimo::animation::LayerConstant>>();
    layers->Reset(counting.Construct<arkimo::animation::LayerConstant>());
    constant->m_LayerCount = 1;
    constant->m_LayerArray.Reset(layers);
    arkimo::ValueArrayConstant* values = arkimo::CreateValueArrayConstant(arkimo::kValueFloat, 2, counting);
    constant->m_Values.Reset(values);
    constant->m_DefaultValues.Reset(arkimo::CreateValueArray(values, counting));
    RuntimeAnimatorController::DestroyCustomController(constant, counting);
    EXPECT_EQ(counting.live, 0);
    RuntimeAnimatorController::DestroyCustomController(nullptr, counting);
}
}
