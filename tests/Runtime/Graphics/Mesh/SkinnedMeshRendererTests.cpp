// SkinnedMeshRenderer: its stored form, blend-shape weights and their animation binding, the active
// list that follows visibility, the bones from m_Bones or from an animator (a fake animation module),
// and bounds and transform types from the root bone.

#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{
uint32_t Crc(const std::string& text) { return CRCDone(CRCFeed(CRCBegin(), text.data(), text.size())); }

// An animation module with a skeleton: each path hash maps to its position in `paths`; poses are
// translations by (index, 0, 0).
struct SkeletonAnimation : IAnimation
{
    std::vector<uint32_t> paths;
    std::vector<std::vector<uint32_t>> lookups;
    int listeners = 0;
    void (*listener)(void*, int) = nullptr;
    void* listenerUser = nullptr;
    Korvo::Animation::IAnimationBinding* blendShapeBinding = nullptr;

    void RegisterIAnimationBinding(int classID, int customType, Korvo::Animation::IAnimationBinding* binding) override
    {
        if (classID == 137 && customType == 20)
            blendShapeBinding = binding;
    }
    bool PathHashesToIndices(Object*, const uint32_t* hashes, int count, uint16_t* out) override
    {
        lookups.emplace_back(hashes, hashes + count);
        for (int i = 0; i < count; ++i)
        {
            auto it = std::find(paths.begin(), paths.end(), hashes[i]);
            if (it == paths.end())
                return false;
            out[i] = uint16_t(it - paths.begin());
        }
        return true;
    }
    static void Fill(const CalculateSkinMatricesTask& task)
    {
        for (int i = 0; i < task.count; ++i)
        {
            task.outPoses[i] = Matrix4x4f::identity;
            task.outPoses[i].SetTranslate(Vector3f(float(task.boneIndices[i]), 0, 0));
        }
    }
    CalculateSkinMatricesFunc GetCalculateSkinMatricesFunc() override { return &Fill; }
    void AddAnimatorModifiedListener(Object*, void (*callback)(void*, int), void* user) override
    {
        ++listeners;
        listener = callback;
        listenerUser = user;
    }
    void RemoveAnimatorModifiedListener(Object*, void (*)(void*, int), void*) override { --listeners; }
};
} // namespace

class SkinnedMeshRendererTest : public RendererWorldFixture
{
protected:
    // Two bones named "Hip" and "Knee", bind poses moving by (-0, -1, 0) and (0, -2, 0), vertices at
    // (0, 1, 0) on bone 0 and (0, 2, 0) on bone 1, and three blend-shape channels.
    Mesh* MakeSkinnedMesh(bool weights = true)
    {
        Mesh* mesh = ProduceObject<Mesh>();
        meshIDs.push_back(mesh->GetInstanceID());
        mesh->ResizeVertices(2, 1u << kShaderChannelVertex);
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        p[0] = Vector3f(0, 1, 0);
        p[1] = Vector3f(0, 2, 0);
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_SubMeshes.resize_initialized(1, SubMesh());
        Matrix4x4f bind[2];
        bind[0].SetTranslate(Vector3f(0, -1, 0));
        bind[1].SetTranslate(Vector3f(0, -2, 0));
        mesh->SetBindPoses(bind, 2);
        const uint32_t hashes[2] = {Crc("Hip"), Crc("Hip/Knee")};
        mesh->SetBoneNameHashes(hashes, 2);
        if (weights)
        {
            BoneInfluence skin[2];
            skin[0].weight[0] = 1;
            skin[1].weight[0] = 1;
            skin[1].boneIndex[0] = 1;
            mesh->SetBoneWeights(skin, 2);
        }
        BlendShapeData& shapes = mesh->GetWritableBlendShapeData();
        for (const char* name : {"Smile", "Blink", "Frown"})
        {
            MeshBlendShapeChannel channel;
            channel.name.assign(name, kMemGeometry);
            channel.nameHash = Crc(name);
            shapes.channels.push_back(channel);
        }
        mesh->RecalculateBounds();
        return mesh;
    }
    SkinnedMeshRenderer* MakeSkinned(Mesh* mesh, Korvo::GameObject* go = nullptr)
    {
        SkinnedMeshRenderer* renderer = Add<SkinnedMeshRenderer>(go ? *go : *MakeObject("Skinned"));
        renderer->SetMesh(mesh);
        return renderer;
    }
    // Bones as game objects at the given positions.
    dynamic_array<PPtr<Transform>> MakeBones(std::vector<Vector3f> positions)
    {
        dynamic_array<PPtr<Transform>> bones;
        for (const Vector3f& at : positions)
        {
            Transform& t = TransformOf(*MakeObject("Bone"));
            t.SetPosition(at);
            bones.push_back(PPtr<Transform>(&t));
        }
        return bones;
    }
    ~SkinnedMeshRendererTest() override { SetIAnimation(nullptr); }
};

// [SECTION] Stored form

TEST_F(SkinnedMeshRendererTest, StoredFieldsComeInOrderWithTheirFlagsAndOlderNamesConvert)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh());
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, renderer, int(sizeof(SkinnedMeshRenderer)));
    renderer->VirtualRedirectTransfer(proxy);
    Strings fields;
    bool ours = false;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
    {
        ours = ours || std::string(it.Name()) == "m_Quality";
        if (ours)
            fields.push_back(std::string(it.Name()) + " " + it.Type().c_str() + " " +
                             std::to_string(it.GetNode().m_MetaFlag & 0xFFFF));
    }
    EXPECT_EQ(fields, (Strings{"m_Quality int 2048", "m_UpdateWhenOffscreen bool 18432", "m_Mesh PPtr<Mesh> 0",
                               "m_Bones vector 16385", "m_BlendShapeWeights vector 0", "m_RootBone PPtr<Transform> 0",
                               "m_AABB AABB 0", "m_DirtyAABB bool 16385"}));
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);

    const AllowNameConversions::OldNames* mesh =
        GetAllowNameConversions(GetGlobalAllowNameConversions(), "SkinnedMeshRenderer", "m_Mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->count("m_LodMesh"), 1u);
}

// [SECTION] Blend shapes

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowToTheChannelsAndRefuseIndicesPastThem)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh());
    ASSERT_EQ(renderer->GetBlendShapeChannelCount(), 3);
    renderer->SetBlendShapeWeight(2, 50);
    EXPECT_EQ(std::vector<float>(renderer->GetBlendShapeWeights().begin(), renderer->GetBlendShapeWeights().end()),
              (std::vector<float>{0, 0, 50}));
    Messages().clear();
    renderer->SetBlendShapeWeight(3, 1);
    EXPECT_EQ(Messages(), (Strings{"Array index (3) is out of bounds (size=3)"}));
    EXPECT_EQ(renderer->GetBlendShapeWeight(2), 50.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(3), 0.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(-1), 0.0f);
}

TEST_F(SkinnedMeshRendererTest, BlendShapeCurvesBindByChannelNameHash)
{
    SkeletonAnimation animation;
    SetIAnimation(&animation);
    SkinnedMeshRenderer::CleanupClass();
    SkinnedMeshRenderer::InitializeClass();
    ASSERT_NE(animation.blendShapeBinding, nullptr);
    Korvo::Animation::IAnimationBinding& binding = *animation.blendShapeBinding;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh());

    Korvo::Animation::GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding("blendShape.Blink", true, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_Enabled", false, generic));
    ASSERT_TRUE(binding.GenerateBinding("blendShape.Blink", false, generic));
    EXPECT_EQ(generic.attribute, Crc("Blink"));
    Korvo::Animation::BoundCurve curve;
    curve.targetObject = renderer;
    EXPECT_EQ(binding.BindValue(*renderer, generic, curve), 100002);
    binding.SetFloatValue(curve, 30);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 30.0f);
    EXPECT_EQ(binding.GetFloatValue(curve), 30.0f);
    EXPECT_EQ(binding.CurveAttributeToSerializedPath(curve), "m_BlendShapeWeights.Array.data[1]");
    EXPECT_EQ(binding.SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[2]"),
              "blendShape.Frown");
    EXPECT_EQ(binding.SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[3]"), "");

    ASSERT_TRUE(binding.GenerateBinding("blendShape.Nowhere", false, generic));
    EXPECT_EQ(binding.BindValue(*renderer, generic, curve), -1);

    SkinnedMeshRenderer::CleanupClass();
    EXPECT_EQ(animation.blendShapeBinding, nullptr);
    SetIAnimation(nullptr);
    SkinnedMeshRenderer::InitializeClass();
}

// [SECTION] Visibility

TEST_F(SkinnedMeshRendererTest, TheActiveListHoldsVisibleEnabledActiveRenderersInOrder)
{
    SkinnedMeshRenderer* a = MakeSkinned(MakeSkinnedMesh());
    SkinnedMeshRenderer* b = MakeSkinned(MakeSkinnedMesh());
    List<SkinnedMeshRenderer>& active = SkinnedMeshRenderer::GetActiveSkinnedMeshes();
    EXPECT_TRUE(active.empty());
    b->BecameVisible();
    a->BecameVisible();
    EXPECT_TRUE(a->GetSkinNeeded());
    std::vector<SkinnedMeshRenderer*> order;
    for (ListNode<SkinnedMeshRenderer>& node : active)
        order.push_back(node.GetData());
    EXPECT_EQ(order, (std::vector<SkinnedMeshRenderer*>{b, a}));

    b->BecameInvisible();
    a->SetEnabled(false);
    a->UpdateRenderer();
    EXPECT_TRUE(active.empty());
    a->SetEnabled(true);
    a->UpdateRenderer();
    EXPECT_EQ(active.begin()->GetData(), a);
    a->GetGameObjectPtr()->Deactivate(kNormalDeactivate);
    EXPECT_TRUE(active.empty());
}

// [SECTION] Bones

TEST_F(SkinnedMeshRendererTest, PosesComeFromTheListedBonesWithIdentityForMissingOnes)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh());
    dynamic_array<PPtr<Transform>> bones = MakeBones({Vector3f(5, 0, 0), Vector3f(0, 7, 0)});
    bones.push_back(PPtr<Transform>());
    renderer->SetBones(bones);
    Matrix4x4f poses[3];
    ASSERT_TRUE(renderer->CalculateAnimatedPoses(poses, 3));
    EXPECT_EQ(poses[0].GetPosition(), Vector3f(5, 0, 0));
    EXPECT_EQ(poses[2].GetPosition(), Vector3f(0, 0, 0));
    EXPECT_FALSE(renderer->CalculateAnimatedPoses(poses, 4));
    EXPECT_FALSE(renderer->CalculateAnimatedPoses(poses, 0));

    // Skinning matrices: root x pose x bind pose.
    Matrix4x4f root;
    root.SetTranslate(Vector3f(0, 0, 10));
    ASSERT_TRUE(renderer->CalculateSkinningMatrices(root, poses, 2));
    EXPECT_EQ(poses[0].GetPosition(), Vector3f(5, -1, 10));
    EXPECT_EQ(poses[1].GetPosition(), Vector3f(0, 5, 10));
}

TEST_F(SkinnedMeshRendererTest, AnAnimatorAboveGivesTheBonesThroughTheModule)
{
    SkeletonAnimation animation;
    animation.paths = {Crc("Rig/Body"), Crc("Hip"), Crc("Hip/Knee")};
    SetIAnimation(&animation);
    Korvo::GameObject* rig = MakeObject("Rig");
    Add<AnimatorStandIn>(*rig);
    Korvo::GameObject* body = MakeObject("Body");
    TransformOf(*body).SetParent(&TransformOf(*rig));
    objects.pop_back(); // destroyed with the rig
    Mesh* mesh = MakeSkinnedMesh();
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh, body);

    // Below the animator: the root index comes from the path "Body" (no root hash on the mesh).
    animation.paths[0] = Crc("Body");
    ASSERT_TRUE(renderer->CreateCachedAnimatorBinding());
    EXPECT_EQ(renderer->GetRootSkeletonIndex(), 0);
    EXPECT_EQ(renderer->GetSkeletonIndices().size(), 2u);
    EXPECT_EQ(renderer->GetSkeletonIndices()[1], 2);
    ASSERT_EQ(animation.lookups.size(), 2u);
    EXPECT_EQ(animation.lookups[0], (std::vector<uint32_t>{Crc("Body")}));
    Matrix4x4f poses[2];
    ASSERT_TRUE(renderer->CalculateAnimatedPoses(poses, 2));
    EXPECT_EQ(poses[1].GetPosition(), Vector3f(2, 0, 0));

    // A kind 3 modification drops the binding.
    ASSERT_EQ(animation.listeners, 1);
    animation.listener(animation.listenerUser, 3);
    EXPECT_FALSE(renderer->HasCachedAnimatorBinding());
    EXPECT_EQ(animation.listeners, 0);

    // On the animator's own object: root index 0 without looking up a path.
    SkinnedMeshRenderer* own = MakeSkinned(MakeSkinnedMesh(), rig);
    animation.lookups.clear();
    ASSERT_TRUE(own->CreateCachedAnimatorBinding());
    EXPECT_EQ(own->GetRootSkeletonIndex(), 0);
    ASSERT_EQ(animation.lookups.size(), 1u); // only the bones
    EXPECT_EQ(animation.lookups[0].size(), 2u);

    // Bone hashes that disagree with the bind poses.
    const uint32_t one = Crc("Hip");
    mesh->SetBoneNameHashes(&one, 1);
    Messages().clear();
    EXPECT_FALSE(renderer->CreateCachedAnimatorBinding());
    EXPECT_EQ(Messages(), (Strings{"Bones do not match bindpose."}));
    own->ClearCachedAnimatorBinding();
}

// [SECTION] Bounds and transform types

TEST_F(SkinnedMeshRendererTest, BoundsFollowTheBonesOnlyWhenUpdatedOffscreen)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh());
    dynamic_array<PPtr<Transform>> bones = MakeBones({Vector3f(0, 0, 0), Vector3f(0, 0, 0)});
    renderer->SetBones(bones);
    renderer->SetQuality(1);
    AABB local;
    renderer->GetSkinnedMeshLocalAABB(local);
    EXPECT_FALSE(renderer->GetDirtyAABB());
    const AABB stored = renderer->GetStoredAABB();
    EXPECT_EQ(stored.GetMin(), Vector3f(0, 0, 0)); // both vertices at their bones' origin
    Transform* knee = bones[1];
    knee->SetPosition(Vector3f(0, 0, 4));
    renderer->TransformChanged(0);
    renderer->GetSkinnedMeshLocalAABB(local);
    EXPECT_EQ(renderer->GetStoredAABB().GetMax(), stored.GetMax()); // m_AABB stays

    renderer->SetUpdateWhenOffscreen(true);
    renderer->TransformChanged(0);
    renderer->GetSkinnedMeshLocalAABB(local);
    EXPECT_EQ(local.GetMax().z, 4.0f);
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_EQ(world.GetMax().z, 4.0f);
}

TEST_F(SkinnedMeshRendererTest, TransformTypesFollowTheRootAndTheBonesPerVertex)
{
    struct Case
    {
        bool weights;
        Vector3f scale;
        int quality;
        int type;
    } cases[] = {
        {true, Vector3f(1, 1, 1), 1, kTransformNoScale},
        {true, Vector3f(1, 1, 1), 2, kTransformNonUniformScale},
        {true, Vector3f(2, 2, 2), 1, kTransformNoScale},                      // the scale is in the matrices
        {true, Vector3f(-1, 1, 1), 1, kTransformOddNegativeScale},            // mirroring is kept
        {false, Vector3f(2, 2, 2), 1, kTransformUniformScale},                // no weights: the full matrix
    };
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh(c.weights));
        renderer->SetQuality(c.quality);
        TransformOf(*renderer->GetGameObjectPtr()).SetLocalScale(c.scale);
        renderer->TransformChanged(0);
        AABB box;
        renderer->GetWorldAABB(box);
        EXPECT_EQ(renderer->GetTransformInfo().transformType, c.type)
            << c.weights << " " << c.scale.x << " " << c.quality;
    }
}
