// Static batching as game code runs it (StaticBatchingUtility.Combine over a scene of mesh objects
// under a root): the cut into batches of at most 64,000 vertices, what is skipped, the material-count
// warning, what renderers and the combined mesh hold afterwards; the engine's combining of vertices
// and indices; and batching records with dead IDs or ranges outside the combined mesh.

#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"
#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Export/Graphics/StaticBatchingInternalCalls.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/StaticBatching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace RenderingApiTests
{
namespace
{
using ReravUveruv::StaticBatchingUtility;
using ScriptBatchMesh = ReravUveruv::Mesh;
using ScriptBatchFilter = ReravUveruv::MeshFilter;
using BatchMeshInstance = ReravUveruv::MeshSubsetCombineUtility::MeshInstance;
using BatchSubMeshInstance = ReravUveruv::MeshSubsetCombineUtility::SubMeshInstance;

// One object of a batching scene.
struct BatchObject
{
    Ref<ReravUveruv::GameObject> gameObject;
    Ref<ScriptRenderer> renderer;
    Ref<ScriptBatchFilter> filter;
    Ref<ScriptBatchMesh> mesh;
};

std::vector<uint32_t> SubMeshIndices(const ::Mesh& mesh, int subMesh)
{
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh.GetIndices(indices, subMesh);
    return std::vector<uint32_t>(indices.begin(), indices.end());
}
} // namespace

class StaticBatchingTest : public RenderingApiTest
{
protected:
    void SetUp() override
    {
        RenderingApiTest::SetUp();
        InitializeMeshVertexFormatManager();
        shader = MakeShader(kTwoPassShader);
        root = Make("Root");
    }
    void TearDown() override
    {
        objects.clear();
        root = nullptr;
        for (int id : combinedMeshes())
            assets.push_back(id);
        RenderingApiTest::TearDown();
        CleanupMeshVertexFormatManager();
    }
    // The combined meshes the objects point at now.
    std::vector<int> combinedMeshes()
    {
        std::vector<int> ids;
        dynamic_array<Object*> meshes(kMemTempAlloc);
        Object::FindObjectsOfType(::Mesh::GetClassIDStatic(), meshes, false);
        for (Object* object : meshes)
            if (std::string(static_cast<::Mesh*>(object)->GetName()).rfind("Combined Mesh", 0) == 0)
                ids.push_back(object->GetInstanceID());
        return ids;
    }
    // A mesh of vertexCount vertices on a line along x, with one triangle per sub-mesh.
    Ref<ScriptBatchMesh> MakeMesh(int vertexCount, int subMeshes = 1)
    {
        Ref<ScriptBatchMesh> mesh = ScriptBatchMesh::New();
        assets.push_back(mesh->GetInstanceID());
        ::Mesh& native = Native(mesh);
        std::vector<Vector3f> positions(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i)
            positions[size_t(i)] = Vector3f(float(i), 0, 0);
        native.SetVertices(positions.data(), positions.size());
        native.SetSubMeshCount(unsigned(subMeshes), false);
        for (int s = 0; s < subMeshes && vertexCount > 0; ++s)
        {
            const uint32_t triangle[3] = {0, uint32_t(std::min(1, vertexCount - 1)), uint32_t(std::min(2, vertexCount - 1))};
            native.SetIndices(triangle, 3, s, kPrimitiveTriangles);
        }
        return mesh;
    }
    static ::Mesh& Native(const Ref<ScriptBatchMesh>& mesh)
    {
        return *static_cast<::Mesh*>(static_cast<Object*>(mesh->GetCachedPtr()));
    }
    // An object under the root with a mesh renderer of the given materials and a filter of mesh.
    BatchObject MakeObject(const char* name, const Ref<ScriptBatchMesh>& mesh, const std::vector<Korvo::Material*>& materials)
    {
        BatchObject object;
        object.renderer = MakeRenderer(name, materials);
        object.gameObject = object.renderer->get_gameObject();
        object.gameObject->get_transform()->SetParent(root->get_transform(), false);
        object.filter = object.gameObject->AddComponent<ScriptBatchFilter>();
        object.filter->set_sharedMesh(mesh);
        object.mesh = mesh;
        objects.push_back(object);
        return object;
    }
    // n materials ordered by instance ID, so that the sort of their objects has one answer.
    std::vector<Korvo::Material*> OrderedMaterials(int n)
    {
        std::vector<Korvo::Material*> made;
        for (int i = 0; i < n; ++i)
            made.push_back(MakeMaterial(*shader, "Batch"));
        std::sort(made.begin(), made.end(),
                  [](Korvo::Material* a, Korvo::Material* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        return made;
    }
    ::Mesh* MeshOf(const BatchObject& object)
    {
        Ref<ScriptBatchMesh> mesh = object.filter->get_sharedMesh();
        return mesh ? &Native(mesh) : nullptr;
    }

    Shader* shader = nullptr;
    Ref<ReravUveruv::GameObject> root;
    std::vector<BatchObject> objects;
};

// [SECTION] Cutting into batches

TEST_F(StaticBatchingTest, BatchesHoldAtMost64000VerticesAndALoneMeshIsLeftAlone)
{
    struct Case
    {
        const char* what;
        std::vector<int> vertexCounts; // in sort order
        std::vector<int> batchOfObject; // -1: left with its own mesh
        std::vector<std::string> names;
    } cases[] = {
        {"two of 40000: one mesh per batch, nothing combined", {40000, 40000}, {-1, -1}, {}},
        {"32000 + 32000 fill one batch exactly; two of 1 vertex form the next",
         {32000, 32000, 1, 1},
         {0, 0, 1, 1},
         {"Combined Mesh (Root)", "Combined Mesh (Root) 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        objects.clear();
        const std::vector<Korvo::Material*> materials = OrderedMaterials(int(c.vertexCounts.size()));
        for (size_t i = 0; i < c.vertexCounts.size(); ++i)
            MakeObject("Part", MakeMesh(c.vertexCounts[i]), {materials[i]});

        StaticBatchingUtility::Combine(root);

        std::vector<std::string> names;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            ::Mesh* mesh = MeshOf(objects[i]);
            ASSERT_NE(mesh, nullptr);
            if (c.batchOfObject[i] < 0)
            {
                EXPECT_EQ(mesh, &Native(objects[i].mesh)) << i;
                EXPECT_EQ(objects[i].renderer->get_staticBatchIndex(), 0) << i;
                continue;
            }
            EXPECT_NE(mesh, &Native(objects[i].mesh)) << i;
            if (std::find(names.begin(), names.end(), mesh->GetName()) == names.end())
                names.push_back(mesh->GetName());
            EXPECT_EQ(mesh->GetName(), c.names[size_t(c.batchOfObject[i])]) << i;
        }
        EXPECT_EQ(names, c.names);
        for (const BatchObject& object : objects)
            ReravUveruv::Object::DestroyImmediate(object.gameObject);
    }
}

TEST_F(StaticBatchingTest, ObjectsThatCannotBeBatchedAreSkippedSilently)
{
    Shader* unbatchable = MakeShader(R"(Shader "Game/NoBatch" {
SubShader { Tags { "DisableBatching" = "True" }
  Pass { Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } } }
Fallback Off
})");
    Korvo::Material* plain = MakeMaterial(*shader, "Plain");
    BatchObject a = MakeObject("A", MakeMesh(4), {plain});
    BatchObject b = MakeObject("B", MakeMesh(4), {plain});

    std::vector<std::pair<std::string, BatchObject>> skipped;
    {
        Ref<ScriptRenderer> renderer = MakeRenderer("no filter", {plain});
        renderer->get_gameObject()->get_transform()->SetParent(root->get_transform(), false);
    }
    BatchObject noMesh = MakeObject("filter without mesh", MakeMesh(4), {plain});
    noMesh.filter->set_sharedMesh(nullptr);
    BatchObject unreadable = MakeObject("unreadable mesh", MakeMesh(4), {plain});
    Native(unreadable.mesh).SetIsReadable(false);
    BatchObject disabled = MakeObject("disabled renderer", MakeMesh(4), {plain});
    disabled.renderer->set_enabled(false);
    BatchObject batched = MakeObject("already batched", MakeMesh(4), {plain});
    batched.renderer->SetSubsetIndex(0, 0);
    BatchObject noBatching = MakeObject("shader without batching", MakeMesh(4), {MakeMaterial(*unbatchable, "NoBatch")});
    BatchObject empty = MakeObject("0 vertices", MakeMesh(0), {plain});
    for (const BatchObject& object : {noMesh, unreadable, disabled, batched, noBatching, empty})
        skipped.emplace_back(object.gameObject->get_name().ToUTF8(), object);

    BindingLogRecorder log;
    StaticBatchingUtility::Combine(root);
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().second;

    ASSERT_NE(MeshOf(a), &Native(a.mesh));
    EXPECT_EQ(MeshOf(a), MeshOf(b));
    EXPECT_EQ(MeshOf(a)->GetVertexCount(), 8u);
    for (const auto& [what, object] : skipped)
    {
        SCOPED_TRACE(what.c_str());
        if (object.filter->get_sharedMesh())
        {
            EXPECT_EQ(MeshOf(object), &Native(object.mesh));
        }
        EXPECT_TRUE(NativeOf(object.renderer).GetStaticBatchRoot().GetInstanceID() == 0);
    }
    EXPECT_FALSE(disabled.renderer->get_enabled());
}

TEST_F(StaticBatchingTest, RenderersPointIntoTheCombinedMeshWhichIsUploadedAndNoLongerReadable)
{
    const std::vector<Korvo::Material*> m = OrderedMaterials(5);
    BatchObject three = MakeObject("Three", MakeMesh(6, 3), {m[0], m[1], m[2], m[3]});
    BatchObject two = MakeObject("Two", MakeMesh(5, 3), {m[4], m[4]});

    BindingLogRecorder log;
    StaticBatchingUtility::Combine(root);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].first, LogType_Warning);
    EXPECT_EQ(log.Entries()[0].second.rfind(
                  "The renderer has 4 materials but its mesh has only 3 sub-meshes; static batching keeps the first 3.", 0),
              0u)
        << log.Entries()[0].second;
    EXPECT_EQ(NativeOf(three.renderer).GetMaterialCount(), 3);

    ::Mesh* combined = MeshOf(three);
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined, MeshOf(two));
    EXPECT_EQ(combined->GetSubMeshCount(), 5) << "three sub-meshes of the first, two of the second";
    EXPECT_EQ(combined->GetVertexCount(), 11u);
    EXPECT_FALSE(combined->CanAccessFromScript());
    EXPECT_TRUE(combined->GetKeepIndices());
    EXPECT_FALSE(combined->GetVerticesDirty()) << "uploaded";
    EXPECT_EQ(SubMeshIndices(*combined, 4), (std::vector<uint32_t>{6, 7, 8})) << "raised by the vertex offset";

    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(NativeOf(three.renderer).GetSubsetIndex(slot), slot);
    EXPECT_EQ(NativeOf(two.renderer).GetSubsetIndex(0), 3);
    EXPECT_EQ(NativeOf(two.renderer).GetSubsetIndex(1), 4);
    for (const BatchObject& object : {three, two})
    {
        EXPECT_TRUE(object.renderer->get_enabled());
        EXPECT_EQ(NativeOf(object.renderer).GetStaticBatchRoot().GetInstanceID(),
                  root->get_transform()->GetInstanceID());
        EXPECT_NE(object.renderer->get_staticBatchIndex(), 0);
    }

    // A second Combine skips what is batched already.
    StaticBatchingUtility::Combine(root);
    EXPECT_EQ(MeshOf(three), combined);
}

// [SECTION] Combining vertices and indices

TEST_F(StaticBatchingTest, VerticesGoIntoTheRootSpaceWithDefaultsForMissingChannels)
{
    Ref<ScriptBatchMesh> full = MakeMesh(3);
    ::Mesh& fullMesh = Native(full);
    const Vector3f normals[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(1, 0, 0)};
    fullMesh.SetNormals(normals, 3);
    const Vector4f tangents[3] = {Vector4f(0, 1, 0, -1), Vector4f(0, 1, 0, -1), Vector4f(0, 1, 0, -1)};
    fullMesh.SetTangents(tangents, 3);
    const ColorRGBA32 colors[3] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4)};
    fullMesh.SetColors(colors, 3);
    Ref<ScriptBatchMesh> bare = MakeMesh(3);
    const Vector2f uv0[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1)};
    Native(bare).SetUv(0, uv0, 3);

    CombineInstances instances(2);
    instances[0].mesh = &fullMesh;
    instances[0].transform.SetScale(Vector3f(1, 2, 4)); // non-uniform
    instances[0].transform.Get(0, 3) = 10.0f;           // and moved along x
    instances[1].mesh = &Native(bare);
    instances[1].lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.0f);
    Ref<ScriptBatchMesh> target = MakeMesh(0);
    ::Mesh& combined = Native(target);
    CombineMeshVerticesForStaticBatching(instances, "Combined", combined, true);

    ASSERT_EQ(combined.GetVertexCount(), 6u);
    EXPECT_STREQ(combined.GetName(), "Combined");
    const VertexData& v = combined.GetVertexData();
    StrideIterator<Vector3f> p = v.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    EXPECT_EQ(p[1], Vector3f(11, 0, 0)) << "transformed into the root's space";
    EXPECT_EQ(p[4], Vector3f(1, 0, 0)) << "the identity leaves positions";
    StrideIterator<Vector3f> n = v.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    EXPECT_EQ(n[0], Vector3f(0, 0, 1)) << "inverse transpose of a scale along z, normalised";
    EXPECT_EQ(n[2], Vector3f(1, 0, 0));
    EXPECT_EQ(n[3], Vector3f(0, 1, 0)) << "a mesh without normals";
    StrideIterator<Vector4f> t = v.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    EXPECT_EQ(t[0], Vector4f(0, 1, 0, -1)) << "normalised, w kept";
    EXPECT_EQ(t[5], Vector4f(1, 0, 0, 1)) << "a mesh without tangents";
    StrideIterator<ColorRGBA32> c = v.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    EXPECT_EQ(c[0].b, 3);
    EXPECT_EQ(c[4].r, 255);
    EXPECT_EQ(c[4].a, 255) << "a mesh without colours is opaque white";
    ASSERT_TRUE(v.HasChannel(kShaderChannelTexCoord1)) << "uv1 made for the lightmap scale-offset";
    StrideIterator<Vector2f> uv1 = v.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
    EXPECT_EQ(uv1[3], Vector2f(0.25f, 0.0f));
    EXPECT_EQ(uv1[5], Vector2f(0.75f, 0.5f)) << "uv0 x 0.5 + (0.25, 0)";
}

TEST_F(StaticBatchingTest, MirroredTrianglesAreReversedAndBoneIndicesFollowEarlierBindPoses)
{
    Ref<ScriptBatchMesh> first = MakeMesh(3), second = MakeMesh(3);
    for (const Ref<ScriptBatchMesh>& mesh : {first, second})
    {
        ::Mesh& native = Native(mesh);
        BoneInfluence influences[3];
        for (BoneInfluence& influence : influences)
        {
            influence.weight[0] = 1.0f;
            influence.boneIndex[0] = 1;
        }
        native.SetBoneWeights(influences, 3);
        const Matrix4x4f poses[2];
        native.SetBindPoses(poses, 2);
    }
    CombineInstances instances(2);
    instances[0].mesh = &Native(first);
    instances[1].mesh = &Native(second);
    instances[1].transform.SetScale(Vector3f(-1, 1, 1)); // mirrored
    instances[1].vertexOffset = 3;
    Ref<ScriptBatchMesh> target = MakeMesh(0);
    ::Mesh& combined = Native(target);
    CombineMeshVerticesForStaticBatching(instances, "Skinned", combined, true);
    CombineMeshIndicesForStaticBatching(instances, combined, false, true);

    const SharedMeshData& data = combined.GetSharedMeshData();
    ASSERT_EQ(data.m_Skin.size(), 6u);
    EXPECT_EQ(data.m_Skin[0].boneIndex[0], 1);
    EXPECT_EQ(data.m_Skin[3].boneIndex[0], 3) << "raised by the first mesh's two bind poses";
    EXPECT_EQ(data.m_BindPose.size(), 4u);
    EXPECT_EQ(SubMeshIndices(combined, 0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(SubMeshIndices(combined, 1), (std::vector<uint32_t>{5, 4, 3})) << "winding flipped";
}

// [SECTION] Bad records

TEST_F(StaticBatchingTest, RecordsWithDeadIDsOrRangesOutsideTheCombinedMeshAreSkipped)
{
    Ref<ScriptBatchMesh> mesh = MakeMesh(4, 2);
    const int32_t id = mesh->GetInstanceID();
    Ref<ScriptRuntime::Array<BatchMeshInstance>> meshes = ScriptRuntime::NewArray<BatchMeshInstance>(3);
    (*meshes)[0].meshInstanceID = id;
    (*meshes)[1].meshInstanceID = 987654; // no such object
    (*meshes)[2].meshInstanceID = id;
    (*meshes)[2].additionalVertexStreamsMeshInstanceID = -5;
    for (size_t i = 0; i < meshes->GetLength(); ++i)
        (*meshes)[i].transform = ReravUveruv::Matrix4x4::identity();
    Ref<ScriptBatchMesh> combined(static_cast<ScriptBatchMesh*>(
        StaticBatchingUtility_CUSTOM_InternalCombineVertices(meshes.Get(), String("Bad").Get())));
    ASSERT_TRUE(combined);
    assets.push_back(combined->GetInstanceID());
    EXPECT_EQ(Native(combined).GetVertexCount(), 8u) << "the dead ID adds nothing";

    struct
    {
        const char* what;
        int32_t meshID, vertexOffset, subMeshIndex;
        bool kept;
    } records[] = {
        {"good", id, 0, 0, true},
        {"dead mesh ID", 424242, 0, 0, false},
        {"sub-mesh past the count", id, 0, 2, false},
        {"negative sub-mesh", id, 0, -1, false},
        {"offset past the combined vertices", id, 6, 1, false},
        {"negative offset", id, -2, 1, false},
        {"huge offset", id, 0x7FFFFFF0, 0, false},
        {"good, second range", id, 4, 1, true},
    };
    Ref<ScriptRuntime::Array<BatchSubMeshInstance>> subMeshes =
        ScriptRuntime::NewArray<BatchSubMeshInstance>(std::size(records));
    for (size_t i = 0; i < std::size(records); ++i)
    {
        (*subMeshes)[i].meshInstanceID = records[i].meshID;
        (*subMeshes)[i].vertexOffset = records[i].vertexOffset;
        (*subMeshes)[i].subMeshIndex = records[i].subMeshIndex;
        (*subMeshes)[i].transform = ReravUveruv::Matrix4x4::identity();
    }
    StaticBatchingUtility_CUSTOM_InternalCombineIndices(subMeshes.Get(), combined.Get());
    ::Mesh& native = Native(combined);
    ASSERT_EQ(native.GetSubMeshCount(), int(std::size(records)));
    for (size_t i = 0; i < std::size(records); ++i)
        EXPECT_EQ(SubMeshIndices(native, int(i)).empty(), !records[i].kept) << records[i].what;
    EXPECT_EQ(SubMeshIndices(native, 7), (std::vector<uint32_t>{4, 5, 6}));

    // Null arrays and a null mesh do nothing; elements of another size are refused.
    StaticBatchingUtility_CUSTOM_InternalCombineIndices(nullptr, nullptr);
    Ref<ScriptRuntime::Array<int32_t>> ints = ScriptRuntime::NewArray<int32_t>(3);
    ExpectScriptException("System.ArgumentException", "The array's elements are not 108 bytes",
                          [&] { StaticBatchingUtility_CUSTOM_InternalCombineVertices(ints.Get(), nullptr); });
}

TEST(StaticBatchingNames, TheTwoInternalCallsArePinned)
{
    EXPECT_STREQ(KORVO_ICALL_SIGNATURE(ReravUveruv_StaticBatchingUtility_InternalCombineVertices),
                 "ReravUveruv.StaticBatchingUtility::InternalCombineVertices("
                 "ReravUveruv.MeshSubsetCombineUtility/MeshInstance[],System.String)");
    EXPECT_STREQ(KORVO_ICALL_SIGNATURE(ReravUveruv_StaticBatchingUtility_InternalCombineIndices),
                 "ReravUveruv.StaticBatchingUtility::InternalCombineIndices("
                 "ReravUveruv.MeshSubsetCombineUtility/SubMeshInstance[],ReravUveruv.Mesh)");
}
}
