// SkinnedMeshRenderer: its stored form, blend-shape weights and their animation binding, the active
// list that follows visibility, the bones from m_Bones or from an animator (a fake animation module),
// and bounds and transform types from the root bone.

#include "tests/Runtime/Graphics/Mesh/SkinnedMeshTestSupport.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"
#include "tests/Shared/BindingCacheAnimationModule.h"

#include "Runtime/Animation/ArkimoAnimation.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        skintest::ShapeTwoBoneMesh(*mesh);
        const uint32_t hashes[2] = {Crc("Hip"), Crc("Hip/Knee")};
        mesh->SetBoneNameHashes(hashes, 2);
        if (weights)
            skintest::SetTwoBoneWeights(*mesh);
        BlendShapeData& shapes = mesh->GetWritableBlendShapeData();
        for (const char* name : {"Smile", "Blink", "Frown"})
        {
            MeshBlendShapeChannel channel;
            channel.name.assign(name, kMemGeometry);
            channel.nameHash = Crc(name);
            shapes.channels.push_back(channel);
        }
        mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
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

TEST_F(SkinnedMeshRendererTest, BlendShapeCurvesReachTheChannelThroughTheBindingCache)
{
    using namespace Korvo::Animation;
    InitializeGenericAnimationBindingCache();
    BindingCacheAnimation module;
    SetIAnimation(&module);
    SkinnedMeshRenderer::CleanupClass();
    SkinnedMeshRenderer::InitializeClass();
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh());
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();

    GenericBinding generic;
    cache.CreateGenericBinding("Skinned", SkinnedMeshRenderer::GetClassIDStatic(), PPtr<Object>(), "blendShape.Blink",
                               false, generic);
    EXPECT_EQ(generic.customType, 20);
    EXPECT_EQ(generic.attribute, Crc("Blink"));
    BoundCurve curve;
    EXPECT_EQ(cache.BindGeneric(generic, TransformOf(*renderer->GetGameObjectPtr()), curve), kBindResultFloat);
    SetBoundCurveFloatValue(curve, 40);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 40.0f);
    EXPECT_EQ(GetBoundCurveFloatValue(curve), 40.0f);

    SkinnedMeshRenderer::CleanupClass();
    CleanupGenericAnimationBindingCache();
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

// The animator module's own interface: an optimized animator's avatar skeleton gives the indices.
TEST_F(SkinnedMeshRendererTest, AnOptimizedAnimatorGivesItsSkeletonIndicesThroughTheModule)
{
    arkimo::memory::ChainedAllocator alloc;
    arkimo::skeleton::Skeleton* skeleton = arkimo::skeleton::CreateSkeleton(4, 0, alloc);
    const uint32_t ids[4] = {0u, Crc("Hip"), Crc("Body"), Crc("Hip/Knee")};
    for (int i = 0; i < 4; i++)
    {
        skeleton->m_Node[i].m_ParentId = i == 0 ? -1 : 0;
        skeleton->m_ID[i] = ids[i];
    }
    static arkimo::animation::AvatarConstant* s_Constant;
    s_Constant = alloc.Construct<arkimo::animation::AvatarConstant>(16);
    s_Constant->m_AvatarSkeleton.Reset(skeleton);
    Korvo::Animation::AnimatorAccess access;
    access.avatarConstant = [](Object&) -> const arkimo::animation::AvatarConstant* { return s_Constant; };
    access.hasTransformHierarchy = [](Object&) { return false; };
    Korvo::Animation::SetAnimatorAccess(access);
    Korvo::Animation::ArkimoAnimation module;
    SetIAnimation(&module);

    Korvo::GameObject* rig = MakeObject("Rig");
    Add<AnimatorStandIn>(*rig);
    Korvo::GameObject* body = MakeObject("Body");
    TransformOf(*body).SetParent(&TransformOf(*rig));
    objects.pop_back(); // destroyed with the rig
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh(), body);
    ASSERT_TRUE(renderer->CreateCachedAnimatorBinding());
    EXPECT_EQ(renderer->GetRootSkeletonIndex(), 2);
    ASSERT_EQ(renderer->GetSkeletonIndices().size(), 2u);
    EXPECT_EQ(renderer->GetSkeletonIndices()[0], 1);
    EXPECT_EQ(renderer->GetSkeletonIndices()[1], 3);
    renderer->ClearCachedAnimatorBinding();
    Korvo::Animation::SetAnimatorAccess(Korvo::Animation::AnimatorAccess());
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

// [SECTION] Skinning: preparation, the frame's pass, drawing and baking

namespace
{
// A recording device that may skin on the device: it hands out pose buffers and logs the skinning.
class SkinningDevice : public RecordingGfxDevice
{
public:
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        ++poseBuffers;
        return reinterpret_cast<GPUSkinPoseBuffer*>(&poseStorage[poseBuffers % 8]); // never dereferenced
    }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*) override { --poseBuffers; }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f* poses, int boneCount) override
    {
        uploadedPoses.assign(poses, poses + boneCount);
    }
    void SkinOnGPU(const VertexStreamSource&, GfxBuffer*, GPUSkinPoseBuffer*, GfxBuffer*, int vertexCount,
                   int bonesPerVertex, unsigned channelMask, bool lastThisFrame) override
    {
        deviceSkins.push_back(std::to_string(vertexCount) + " " + std::to_string(bonesPerVertex) + " " +
                              std::to_string(channelMask) + (lastThisFrame ? " last" : ""));
    }
    void DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns& channels) override
    {
        drawnStream0.push_back(streamCount > 0 ? streams[0].buffer : nullptr);
        RecordingGfxDevice::DrawBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
    }
    void SetRendererForTest(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    std::vector<GfxBuffer*> drawnStream0;
    int poseBuffers = 0;
    int poseStorage[8] = {};
    std::vector<Matrix4x4f> uploadedPoses;
    Strings deviceSkins;
};

// A physics module with one cloth, on the game object it names.
struct ClothPhysics : IPhysics
{
    Korvo::GameObject* owner = nullptr;
    int cloth = 0;
    std::vector<Vector3f> positions;
    int stride = 0;
    bool initial = false;
    AABB bounds = AABB(Vector3f(0, 0, 3), Vector3f(1, 1, 1));
    void* GetSkinnedCloth(Korvo::GameObject& go) override { return &go == owner ? &cloth : nullptr; }
    void SetUpSkinnedBuffersOnSkinnedCloth(void*, const void* vertices, const void*, const void*, int s,
                                           bool first) override
    {
        positions.clear();
        for (int i = 0; i < 2; ++i)
            positions.push_back(*reinterpret_cast<const Vector3f*>(static_cast<const uint8_t*>(vertices) + i * s));
        stride = s;
        initial = first;
    }
    bool GetClothWorldBounds(void*, AABB& out) override
    {
        out = bounds;
        return true;
    }
};
} // namespace

class SkinnedMeshSkinningTest : public SkinnedMeshRendererTest
{
protected:
    SkinnedMeshSkinningTest()
    {
        delete device;
        skinning = new SkinningDevice();
        device = skinning;
        SetGfxDevice(device);
        CreateJobQueue("Korvo Job System", "Worker Thread", 0); // jobs run inline
        settings = ProduceObject<PlayerSettings>();
        SetManagerPtrInContext(kPlayerSettings, settings);
        savedCaps = GetGraphicsCaps();
    }
    ~SkinnedMeshSkinningTest() override
    {
        for (Korvo::GameObject* go : objects) // their pending skinning needs the job queue
            DestroyObjectHighLevel(go, true);
        objects.clear();
        SetIPhysics(nullptr);
        GetGraphicsCaps() = savedCaps;
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        DestroySingleObject(settings);
        DestroyJobQueue();
    }
    void AllowDeviceSkinning(bool allow)
    {
        settings->gpuSkinning = allow;
        GetGraphicsCaps().hasGPUSkinning = allow;
    }
    // A visible renderer on bones at the given positions.
    SkinnedMeshRenderer* MakeBoned(Mesh* mesh, std::vector<Vector3f> bones = {Vector3f(5, 0, 0), Vector3f(0, 7, 0)})
    {
        SkinnedMeshRenderer* renderer = MakeSkinned(mesh);
        renderer->SetBones(MakeBones(bones));
        renderer->SetQuality(1);
        renderer->BecameVisible();
        return renderer;
    }
    // The positions in the renderer's skinned vertex buffer.
    std::vector<Vector3f> SkinnedPositions(SkinnedMeshRenderer& renderer)
    {
        renderer.EndCurrentSkinningInstance();
        std::vector<Vector3f> out;
        const std::vector<uint8_t>& bytes = skinning->BufferBytes(renderer.GetSkinnedVertexBuffer());
        for (size_t at = 0; at + sizeof(Vector3f) <= bytes.size(); at += 12)
            out.push_back(*reinterpret_cast<const Vector3f*>(&bytes[at]));
        return out;
    }
    static Vector3f Position(const Mesh& mesh, int i)
    {
        return mesh.GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[size_t(i)];
    }

    SkinningDevice* skinning = nullptr;
    PlayerSettings* settings = nullptr;
    GraphicsCaps savedCaps;
};

TEST_F(SkinnedMeshSkinningTest, TheFramePassSkinsEveryVisibleRendererIntoItsBufferAndDrawingUsesIt)
{
    SkinnedMeshRenderer* a = MakeBoned(MakeSkinnedMesh());
    SkinnedMeshRenderer* b = MakeBoned(MakeSkinnedMesh(), {Vector3f(0, 0, 1), Vector3f(0, 0, 2)});
    MakeSkinned(MakeSkinnedMesh()); // not visible: not skinned

    dynamic_array<SkinnedMeshRenderer*> prepared;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender, &prepared);
    EXPECT_EQ(std::vector<SkinnedMeshRenderer*>(prepared.begin(), prepared.end()),
              (std::vector<SkinnedMeshRenderer*>{a, b}));
    EXPECT_TRUE(a->HasPendingSkinning());
    EXPECT_FALSE(a->GetSkinNeeded());
    // Bone 0 at (5, 0, 0) takes (0, 1, 0) through its bind pose to (5, 0, 0); bone 1 keeps (0, 7, 0).
    EXPECT_EQ(SkinnedPositions(*a), (std::vector<Vector3f>{Vector3f(5, 0, 0), Vector3f(0, 7, 0)}));
    EXPECT_EQ(SkinnedPositions(*b), (std::vector<Vector3f>{Vector3f(0, 0, 1), Vector3f(0, 0, 2)}));
    EXPECT_EQ(a->GetSkinnedVertexBuffer()->GetMode(), kGfxBufferModeDynamic);

    // Drawn after the pass: no second skinning, stream 0 from the skinned buffer.
    skinning->Log().Clear();
    a->Render(0, renderertest::PositionChannels());
    EXPECT_EQ(skinning->Log().Count("BeginBufferWrite"), 0u);
    EXPECT_EQ(skinning->drawnStream0, (std::vector<GfxBuffer*>{a->GetSkinnedVertexBuffer()}));

    // Became visible after the pass: skinned when drawn, with the bones' new places.
    TransformOf(*static_cast<Transform*>(b->GetBones()[0])->GetGameObjectPtr()).SetPosition(Vector3f(0, 0, 9));
    b->BecameVisible();
    b->Render(0, renderertest::PositionChannels());
    EXPECT_EQ(SkinnedPositions(*b)[0], Vector3f(0, 0, 9));
}

TEST_F(SkinnedMeshSkinningTest, TheDeviceSkinsOnlyWithoutActiveBlendShapes)
{
    AllowDeviceSkinning(true);
    SkinnedMeshRenderer* renderer = MakeBoned(MakeSkinnedMesh());
    ASSERT_NE(renderer->GetPoseBuffer(), nullptr);
    EXPECT_TRUE(renderer->DoesQualifyForGPUSkinning());

    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender);
    EXPECT_EQ(skinning->deviceSkins, (Strings{"2 1 1 last"}));
    ASSERT_EQ(skinning->uploadedPoses.size(), 2u);
    EXPECT_EQ(skinning->uploadedPoses[0].GetPosition(), Vector3f(5, -1, 0));
    EXPECT_EQ(skinning->GetFrameStats().GetDeviceSkinnedVertices(), 2u);
    EXPECT_FALSE(renderer->HasPendingSkinning());
    EXPECT_EQ(renderer->GetSkinnedVertexBuffer()->GetMode(), kGfxBufferModeStreamOut);

    // A weight of 0.0001 is not active; one above it sends the renderer to the CPU.
    renderer->SetBlendShapeWeight(1, 0.0001f);
    SkinMeshInfo* info = renderer->PrepareSkinGPU(kSkinPrepareAllowGPU, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->skinOnGPU);
    EXPECT_EQ(info->blendshapeCount, 0);
    SkinMeshInfo::Deallocate(info);
    renderer->SetBlendShapeWeight(1, 0.5f);
    info = renderer->PrepareSkinGPU(kSkinPrepareAllowGPU, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->skinOnGPU);
    EXPECT_EQ(info->blendshapeCount, 2); // up to the last active channel
    SkinMeshInfo::Deallocate(info);

    // The OpenGL ES 3 device never skins immediately on the device.
    skinning->deviceSkins.clear();
    renderer->SetBlendShapeWeight(1, 0);
    skinning->SetRendererForTest(kGfxRendererGLES3);
    ASSERT_TRUE(renderer->SkinMeshImmediate());
    EXPECT_TRUE(skinning->deviceSkins.empty());
    EXPECT_TRUE(renderer->HasPendingSkinning());
}

TEST_F(SkinnedMeshSkinningTest, BadBoneIndicesSkipTheRendererAndItIsNotDrawn)
{
    Mesh* mesh = MakeSkinnedMesh();
    SkinnedMeshRenderer* renderer = MakeBoned(mesh);
    BoneInfluence skin[2];
    skin[0].weight[0] = 1;
    skin[1].weight[0] = 1;
    skin[1].boneIndex[0] = 5; // past the two bind poses
    mesh->SetBoneWeights(skin, 2);
    Messages().clear();
    dynamic_array<SkinnedMeshRenderer*> prepared;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender, &prepared);
    EXPECT_TRUE(prepared.empty());
    EXPECT_NE(std::find(Messages().begin(), Messages().end(), "Bone influences do not match bones."), Messages().end());
    skinning->Log().Clear();
    renderer->Render(0, renderertest::PositionChannels());
    EXPECT_EQ(skinning->Log().Count("DrawBuffers"), 0u);
    RenderNodeQueue queue;
    EXPECT_EQ(renderer->AddAsRenderNode(queue), -1);
}

TEST_F(SkinnedMeshSkinningTest, BlendShapesAloneDeformAMeshWithoutWeights)
{
    Mesh* mesh = MakeSkinnedMesh(false);
    BlendShapeData& shapes = mesh->GetWritableBlendShapeData();
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0, 0, 2);
    moved.index = 1;
    shapes.vertices.push_back(moved);
    MeshBlendShape shape;
    shape.firstVertex = 0;
    shape.vertexCount = 1;
    shapes.shapes.push_back(shape);
    shapes.fullWeights.push_back(100);
    shapes.channels[0].frameIndex = 0;
    shapes.channels[0].frameCount = 1;
    SkinnedMeshRenderer* renderer = MakeBoned(mesh);
    renderer->SetBlendShapeWeight(0, 50);

    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender);
    EXPECT_EQ(SkinnedPositions(*renderer), (std::vector<Vector3f>{Vector3f(0, 1, 0), Vector3f(0, 2, 1)}));
}

TEST_F(SkinnedMeshSkinningTest, AnAnimatorsBoneMatricesRunAsAJobAfterItsPose)
{
    struct PosedAnimation : SkeletonAnimation
    {
        JobFence poseFence;
        JobGroupID* GetReadWriteGlobalSpaceSkeletonPoseFence(Object*) override { return &poseFence; }
    } animation;
    animation.paths = {Crc("Body"), Crc("Hip"), Crc("Hip/Knee")};
    SetIAnimation(&animation);
    Korvo::GameObject* rig = MakeObject("Rig");
    Add<AnimatorStandIn>(*rig);
    Korvo::GameObject* body = MakeObject("Body");
    TransformOf(*body).SetParent(&TransformOf(*rig));
    objects.pop_back(); // destroyed with the rig
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeSkinnedMesh(), body);
    renderer->SetQuality(1);
    renderer->BecameVisible();

    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender);
    EXPECT_FALSE(animation.poseFence.IsNull()); // the animator's fence is now the matrices' job
    // The module's matrices move each vertex by its skeleton index along x.
    EXPECT_EQ(SkinnedPositions(*renderer), (std::vector<Vector3f>{Vector3f(1, 1, 0), Vector3f(2, 2, 0)}));
    CompleteFenceInternal(animation.poseFence);
    renderer->ClearCachedAnimatorBinding();
}

TEST_F(SkinnedMeshSkinningTest, BakingWritesTheDeformedMeshRelativeToTheRendererAndKeepsTheRootBone)
{
    Mesh* source = MakeSkinnedMesh();
    SkinnedMeshRenderer* renderer = MakeBoned(source);
    TransformOf(*renderer->GetGameObjectPtr()).SetPosition(Vector3f(1, 0, 0));
    const PPtr<Transform> root = renderer->GetBones()[1];
    renderer->SetRootBone(root);
    Mesh* baked = ProduceObject<Mesh>();
    meshIDs.push_back(baked->GetInstanceID());

    renderer->BakeMesh(*baked);
    EXPECT_EQ(renderer->GetRootBone(), root);
    ASSERT_EQ(baked->GetVertexCount(), 2u);
    EXPECT_EQ(Position(*baked, 0), Vector3f(4, 0, 0)); // relative to the renderer at (1, 0, 0)
    EXPECT_EQ(Position(*baked, 1), Vector3f(-1, 7, 0));
    EXPECT_TRUE(baked->GetSharedMeshData().m_Skin.empty());
    EXPECT_EQ(baked->GetSubMeshCount(), 1);
    EXPECT_EQ(baked->GetSharedMeshData().m_IndexBuffer.size(), 6u);
    EXPECT_TRUE(baked->GetVerticesDirty());
    EXPECT_EQ(baked->GetLocalAABB().GetMin(), Vector3f(-1, 0, 0));
    EXPECT_EQ(baked->GetLocalAABB().GetMax(), Vector3f(4, 7, 0));
    EXPECT_EQ(Position(*source, 0), Vector3f(0, 1, 0)); // the source is untouched
}

TEST_F(SkinnedMeshSkinningTest, TheClothPassHandsSkinnedVerticesToTheClothAndUploadsThem)
{
    ClothPhysics physics;
    SetIPhysics(&physics);
    SkinnedMeshRenderer* plain = MakeBoned(MakeSkinnedMesh());
    SkinnedMeshRenderer* clothed = MakeBoned(MakeSkinnedMesh(), {Vector3f(0, 0, 1), Vector3f(0, 0, 2)});
    physics.owner = clothed->GetGameObjectPtr();

    dynamic_array<SkinnedMeshRenderer*> prepared;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateCloth, &prepared);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], clothed);
    EXPECT_EQ(physics.positions, (std::vector<Vector3f>{Vector3f(0, 0, 1), Vector3f(0, 0, 2)}));
    EXPECT_EQ(physics.stride, 12);
    EXPECT_FALSE(plain->HasPendingSkinning());

    SkinnedMeshRenderer::UploadCloths(prepared);
    EXPECT_EQ(SkinnedPositions(*clothed), (std::vector<Vector3f>{Vector3f(0, 0, 1), Vector3f(0, 0, 2)}));
    EXPECT_FALSE(clothed->GetDirtyAABB());
    EXPECT_EQ(clothed->GetStoredAABB().GetCenter(), Vector3f(0, 0, 3)); // the root is the renderer at the origin

    // The render pass leaves the clothed renderer to the cloth.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender, &prepared);
    EXPECT_EQ(std::vector<SkinnedMeshRenderer*>(prepared.begin(), prepared.end()),
              (std::vector<SkinnedMeshRenderer*>{plain}));
    clothed->UpdateClothData();
    EXPECT_TRUE(physics.initial);
}

TEST_F(SkinnedMeshSkinningTest, ARenderNodeDrawsTheMeshWithTheSkinnedStreamZero)
{
    SkinnedMeshRenderer* renderer = MakeBoned(MakeSkinnedMesh());
    RenderNodeQueue queue;
    const int index = renderer->AddAsRenderNode(queue);
    ASSERT_GE(index, 0);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(node.rendererType, kRendererSkinnedMesh);
    EXPECT_EQ(node.meshIDSmall, renderer->GetMesh()->GetMeshID());
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(queue.GetExtraData(node));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->stream0Override, renderer->GetSkinnedVertexBuffer());
    EXPECT_FALSE(renderer->HasPendingSkinning()); // finished before the node was made
    node.drawCallback(queue, index, renderertest::PositionChannels(), 0);
    EXPECT_EQ(skinning->drawnStream0, (std::vector<GfxBuffer*>{renderer->GetSkinnedVertexBuffer()}));
}

TEST_F(SkinnedMeshSkinningTest, WorkerThreadsSkinTheSameBytesAsInlineJobsForMoreRenderersThanTheStackHolds)
{
    // 40 renderers (more instructions than the 38 kept on the stack), each with its own bone places,
    // skinned inline and then by three workers.
    std::vector<SkinnedMeshRenderer*> renderers;
    for (int i = 0; i < 40; ++i)
    {
        SkinnedMeshRenderer* r = MakeBoned(MakeSkinnedMesh(), {Vector3f(float(i), 0, 0), Vector3f(0, float(i), 1)});
        renderers.push_back(r);
    }
    auto pass = [&]() {
        for (SkinnedMeshRenderer* r : renderers)
            r->BecameVisible();
        dynamic_array<SkinnedMeshRenderer*> prepared;
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender, &prepared);
        EXPECT_EQ(prepared.size(), renderers.size());
        std::vector<std::vector<Vector3f>> out;
        for (SkinnedMeshRenderer* r : renderers)
            out.push_back(SkinnedPositions(*r));
        return out;
    };
    const std::vector<std::vector<Vector3f>> inline_ = pass();
    EXPECT_EQ(inline_[39], (std::vector<Vector3f>{Vector3f(39, 0, 0), Vector3f(0, 39, 1)}));
    CreateJobQueue("Korvo Job System", "Worker Thread", 3);
    EXPECT_EQ(pass(), inline_);
}
