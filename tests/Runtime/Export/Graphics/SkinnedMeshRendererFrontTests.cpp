// The script SkinnedMeshRenderer as game code uses it: bones with missing entries, the root bone,
// quality, mesh, local bounds, blend-shape weights and baking, with the binding conventions (dead
// receivers and dead mesh arguments raise before the engine is touched).

#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"
#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"
#include "tests/Runtime/Graphics/Mesh/SkinnedMeshTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace RenderingApiTests
{
namespace
{
using ScriptSkinned = ReravUveruv::SkinnedMeshRenderer;
using ScriptTransform = ReravUveruv::Transform;
using ScriptMesh = ReravUveruv::Mesh;
using TransformArray = ScriptRuntime::Array<Ref<ScriptTransform>>;

std::vector<float> BoundsFloats(const ReravUveruv::Bounds& b)
{
    return {b.m_Center.x, b.m_Center.y, b.m_Center.z, b.m_Extents.x, b.m_Extents.y, b.m_Extents.z};
}
} // namespace

class SkinnedMeshRendererFrontTest : public RenderingApiTest
{
protected:
    // A game object made through the script API with a skinned renderer; its script front.
    Ref<ScriptSkinned> MakeSkinned(const char* name)
    {
        Ref<ReravUveruv::GameObject> gameObject = Make(name);
        auto* native = static_cast<Korvo::GameObject*>(static_cast<Object*>(gameObject->GetCachedPtr()));
        std::string error;
        EXPECT_NE(AddComponent(*native, ::SkinnedMeshRenderer::GetClassIDStatic(), nullptr, &error), nullptr) << error;
        return gameObject->GetComponent<ScriptSkinned>();
    }
    static ::SkinnedMeshRenderer& Native(const Ref<ScriptSkinned>& renderer)
    {
        return *static_cast<::SkinnedMeshRenderer*>(static_cast<Object*>(renderer->GetCachedPtr()));
    }
    // Two vertices on two bones (bind poses moving by (0, -1, 0) and (0, -2, 0)), one triangle and
    // a blend-shape channel "Smile".
    Mesh* MakeMesh()
    {
        Mesh* mesh = ProduceObject<Mesh>();
        assets.push_back(mesh->GetInstanceID());
        skintest::ShapeTwoBoneMesh(*mesh);
        skintest::SetTwoBoneWeights(*mesh);
        MeshBlendShapeChannel smile;
        smile.name.assign("Smile", kMemGeometry);
        mesh->GetWritableBlendShapeData().channels.push_back(smile);
        mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
        mesh->RecalculateBounds();
        return mesh;
    }
    Ref<ScriptTransform> MakeBone(const char* name, const Vector3f& at)
    {
        Ref<ScriptTransform> bone = Make(name)->get_transform();
        bone->set_position(ReravUveruv::Vector3(at.x, at.y, at.z));
        return bone;
    }
};

// [SECTION] Bones

TEST_F(SkinnedMeshRendererFrontTest, BonesStoreNullElementsAsZeroAndReadThemBackAsNull)
{
    Ref<ScriptSkinned> renderer = MakeSkinned("Body");
    Ref<TransformArray> bones = ScriptRuntime::NewArray<Ref<ScriptTransform>>(3);
    (*bones)[0] = MakeBone("Hip", Vector3f(0, 0, 0));
    (*bones)[2] = MakeBone("Knee", Vector3f(0, 1, 0));
    renderer->set_bones(bones);
    const dynamic_array<PPtr<Transform>>& stored = Native(renderer).GetBones();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].GetInstanceID(), (*bones)[0]->GetInstanceID());
    EXPECT_EQ(stored[1].GetInstanceID(), 0);

    Ref<TransformArray> back = renderer->get_bones();
    ASSERT_EQ(back->GetLength(), 3u);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality((*back)[0], (*bones)[0]));
    EXPECT_FALSE((*back)[1]);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality((*back)[2], (*bones)[2]));

    // A destroyed bone reads back null; a null array stores none.
    ReravUveruv::Object::DestroyImmediate((*bones)[2]->get_gameObject());
    EXPECT_FALSE((*renderer->get_bones())[2]);
    renderer->set_bones(nullptr);
    EXPECT_TRUE(Native(renderer).GetBones().empty());
    EXPECT_EQ(renderer->get_bones()->GetLength(), 0u);
}

TEST_F(SkinnedMeshRendererFrontTest, TheRootBoneIsStoredAndTheBoundsFollowAtTheNextUpdate)
{
    Ref<ScriptSkinned> renderer = MakeSkinned("Body");
    ::SkinnedMeshRenderer& native = Native(renderer);
    native.SetMesh(MakeMesh());
    Ref<TransformArray> bones = ScriptRuntime::NewArray<Ref<ScriptTransform>>(2);
    (*bones)[0] = MakeBone("Hip", Vector3f(0, 0, 0));
    (*bones)[1] = MakeBone("Knee", Vector3f(0, 0, 0));
    renderer->set_bones(bones);
    AABB box;
    native.GetWorldAABB(box);
    const AABB before = native.GetStoredAABB();

    Ref<ScriptTransform> root = MakeBone("Root", Vector3f(0, 5, 0));
    renderer->set_rootBone(root);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(renderer->get_rootBone(), root));
    EXPECT_EQ(native.GetStoredAABB().GetCenter(), before.GetCenter()) << "nothing is recomputed yet";
    native.TransformChanged(0);
    native.GetWorldAABB(box);
    EXPECT_EQ(native.GetTransformInfo().worldMatrix.GetPosition(), Vector3f(0, 5, 0)); // the root's place

    renderer->set_rootBone(nullptr);
    EXPECT_EQ(native.GetRootBone().GetInstanceID(), 0);
    EXPECT_FALSE(renderer->get_rootBone());
}

// [SECTION] Settings, mesh and bounds

TEST_F(SkinnedMeshRendererFrontTest, QualityMeshOffscreenUpdatesAndLocalBoundsReadBack)
{
    Ref<ScriptSkinned> renderer = MakeSkinned("Body");
    ::SkinnedMeshRenderer& native = Native(renderer);
    EXPECT_EQ(renderer->get_quality(), ReravUveruv::SkinQuality::Auto);
    renderer->set_quality(ReravUveruv::SkinQuality::Bone4);
    EXPECT_EQ(native.GetQuality(), 4);

    Mesh* mesh = MakeMesh();
    EXPECT_FALSE(renderer->get_sharedMesh());
    renderer->set_sharedMesh(WrapperOf<ScriptMesh>(mesh));
    EXPECT_EQ(native.GetMesh(), mesh);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(renderer->get_sharedMesh(), WrapperOf<ScriptMesh>(mesh)));
    renderer->set_sharedMesh(nullptr);
    EXPECT_EQ(native.GetMesh(), nullptr);

    renderer->set_updateWhenOffscreen(true);
    EXPECT_TRUE(native.GetUpdateWhenOffscreen());
    renderer->set_updateWhenOffscreen(false);
    EXPECT_FALSE(renderer->get_updateWhenOffscreen());

    const ReravUveruv::Bounds set(ReravUveruv::Vector3(1, 2, 3), ReravUveruv::Vector3(4, 6, 8));
    renderer->set_localBounds(set);
    EXPECT_FALSE(native.GetDirtyAABB());
    EXPECT_EQ(BoundsFloats(renderer->get_localBounds()), BoundsFloats(set));
}

TEST_F(SkinnedMeshRendererFrontTest, BlendShapeWeightsForwardAndReportIndicesPastTheChannels)
{
    Ref<ScriptSkinned> renderer = MakeSkinned("Face");
    renderer->set_sharedMesh(WrapperOf<ScriptMesh>(MakeMesh()));
    renderer->SetBlendShapeWeight(0, 42);
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), 42.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(7), 0.0f);
    BindingLogRecorder log;
    renderer->SetBlendShapeWeight(1, 5);
    EXPECT_EQ(log.CountContaining("Array index (1) is out of bounds (size=1)"), 1);
}

// [SECTION] Baking

TEST_F(SkinnedMeshRendererFrontTest, BakeMeshWritesTheDeformedMeshAndANullOrDeadMeshRaisesFirst)
{
    Ref<ScriptSkinned> renderer = MakeSkinned("Body");
    renderer->set_sharedMesh(WrapperOf<ScriptMesh>(MakeMesh()));
    Ref<TransformArray> bones = ScriptRuntime::NewArray<Ref<ScriptTransform>>(2);
    (*bones)[0] = MakeBone("Hip", Vector3f(3, 0, 0));
    (*bones)[1] = MakeBone("Knee", Vector3f(0, 4, 0));
    renderer->set_bones(bones);
    renderer->set_quality(ReravUveruv::SkinQuality::Bone1);

    ExpectScriptException(kNullReference, "", [&] { renderer->BakeMesh(nullptr); }, "null mesh");
    Mesh* dead = ProduceObject<Mesh>();
    Ref<ScriptMesh> deadWrapper = WrapperOf<ScriptMesh>(dead);
    DestroySingleObject(dead);
    ExpectScriptException(kNullReference, "", [&] { renderer->BakeMesh(deadWrapper); }, "destroyed mesh");

    Mesh* baked = ProduceObject<Mesh>();
    assets.push_back(baked->GetInstanceID());
    renderer->BakeMesh(WrapperOf<ScriptMesh>(baked));
    ASSERT_EQ(baked->GetVertexCount(), 2u);
    StrideIterator<Vector3f> p = baked->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    EXPECT_EQ(p[0], Vector3f(3, 0, 0));
    EXPECT_EQ(p[1], Vector3f(0, 4, 0));

    ReravUveruv::Object::DestroyImmediate(renderer);
    ExpectScriptException(kNullReference, "", [&] { renderer->get_bones(); }, "bones");
    ExpectScriptException(kNullReference, "", [&] { renderer->BakeMesh(WrapperOf<ScriptMesh>(baked)); }, "bake");
    ExpectScriptException(kNullReference, "", [&] { renderer->get_localBounds(); }, "localBounds");
}
}
